#pragma once

// A CardDAV client (RFC 6352) over Qt Network: finds a user's address books from a bare
// host or any address, lists a book's cards (sync-collection of RFC 6578, else by ETag),
// fetches them with addressbook-multiget and writes and deletes them under ETag
// preconditions. Calls are synchronous: each waits in a local event loop, so the client
// belongs to one thread (the sync runs off the GUI thread). Failures come back as values.
//
// What a server may make it do is bounded: the user's credentials go only to the origin
// (scheme, host, port) a call starts from, which no redirect or discovery href leaves; the
// hrefs it reads and writes stay inside the book; every request ends by its deadline and
// the pass's; no answer is read past kMaxAnswer bytes.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace dav {

enum class Failure {
    None,
    Unreachable,         // no connection, a reset or a timeout
    Unauthorized,        // 401: wrong user name or password
    Forbidden,           // 403
    NotFound,            // 404: no such address book or resource
    PreconditionFailed,  // 412: the ETag no longer matches
    InsufficientStorage, // 507: the server is full
    ServerError,         // any other 5xx
    BadResponse,         // an answer that is not the XML it should be
    Certificate,         // a certificate the user has not accepted
    NoAddressBook,       // discovery found no address book
    Other,               // any other status
    Cancelled,           // the user stopped the sync (Client::Cancel)
    TimedOut,            // a request or the whole pass ran past its deadline
    TooLarge,            // an answer larger than the client takes
    Redirected,          // a redirect to another origin, or from https to http, refused
    OutsideBook,         // an href outside the address book's collection
};

// What the user is told about a failure, in the program's words.
QString FailureText(Failure failure);

struct Reply final {
    int status = 0;
    Failure failure = Failure::None;
    QByteArray body;
    QByteArray etag;
    QUrl location; // a redirect's target
    bool Ok() const { return failure == Failure::None; }
};

struct AddressBook final {
    QUrl url;
    QString name;
    friend bool operator==(const AddressBook&, const AddressBook&) = default;
};

// A book's change markers: getctag (calendarserver.org) and sync-token, either may be
// empty; syncCollection says whether the book offers the sync-collection report.
struct BookState final {
    QByteArray ctag;
    QByteArray syncToken;
    bool syncCollection = false;
};

// One card on the server: href is its path, percent-encoded as the server wrote it.
struct Resource final {
    QString href;
    QByteArray etag;
    QByteArray card; // empty when only the ETag was listed
};

struct Changes final {
    QList<Resource> changed; // ETags only
    QStringList removed;
    QByteArray syncToken;
};

struct Multistatus;

class Client final {
public:
    // The largest answer read, and the largest card taken from a multiget.
    static constexpr qint64 kMaxAnswer = 64 << 20;
    static constexpr qint64 kMaxCard = 4 << 20;

    Client(const QString& user, const QString& password);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Accepts a server certificate with this SHA-256 digest despite its errors.
    void AcceptCertificate(const QByteArray& sha256);
    // The certificate refused by the last call (Failure::Certificate), and its details.
    QSslCertificate RefusedCertificate() const { return refused_; }
    static QString CertificateDetails(const QSslCertificate& certificate);
    // Seconds one request may take in all, however steadily the server trickles
    // (Failure::TimedOut).
    void SetTimeout(int seconds) { timeoutMs_ = qint64(seconds) * 1000; }
    // When the whole pass must have ended: a request under way then is cut and every later
    // one fails at once (Failure::TimedOut). No limit unless set.
    void SetPassDeadline(QDeadlineTimer deadline) { passDeadline_ = deadline; }
    QDeadlineTimer PassDeadline() const { return passDeadline_; }

    // The address as a user types it: a bare host becomes http:// for this machine and
    // https:// for any other.
    static QUrl ServerUrl(const QString& typed);
    // Whether signing in as `user` at `server` would show the password to anyone on the
    // way: plain http to an address other than this machine's own.
    static bool SendsPasswordInClear(const QUrl& server, const QString& user);

    // The address books reachable from `start`: the address itself when it is one, else
    // through /.well-known/carddav, current-user-principal and addressbook-home-set.
    std::optional<QList<AddressBook>> Discover(const QUrl& start);
    std::optional<BookState> State(const QUrl& book);
    // What changed since `token` (all cards for an empty one). A token the server no
    // longer knows gives Failure::Forbidden or a 409 (Failure::Other): list again from empty.
    std::optional<Changes> SyncCollection(const QUrl& book, const QByteArray& token);
    // Every card's href and ETag (PROPFIND depth 1).
    std::optional<QList<Resource>> ListEtags(const QUrl& book);
    // The cards at these hrefs, with their ETags; a missing one is left out, and so is one
    // larger than kMaxCard, whose href goes to `tooLarge`.
    std::optional<QList<Resource>> Multiget(const QUrl& book, const QStringList& hrefs,
                                            QStringList* tooLarge = nullptr);
    // Writes a card: If-Match `etag`, or If-None-Match: * when `etag` is empty.
    Reply Put(const QUrl& book, const QString& href, const QByteArray& card,
              const QByteArray& etag);
    // Deletes a card if its ETag still is `etag`.
    Reply Delete(const QUrl& book, const QString& href, const QByteArray& etag);
    // Writes many cards at once (several connections), one reply per card in order.
    struct PutItem final {
        QString href;
        QByteArray card;
        QByteArray etag;
    };
    QList<Reply> PutAll(const QUrl& book, const QList<PutItem>& items);

    Failure LastFailure() const { return last_; }

    // Whether `href` names a card inside `book` (same origin, no way out through dot
    // segments); every request the client sends passes this check.
    static bool InBook(const QUrl& book, const QString& href);

    // Ends the request under way and every later one with Failure::Cancelled. The one call
    // that may come from another thread: the request's own thread sees the flag within a
    // few tens of milliseconds.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }

private:
    struct Transfer;
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    QNetworkRequest Request(const QUrl& url) const;
    bool OnOrigin(const QUrl& url) const;
    // Failure::Cancelled or TimedOut when no request may start now.
    Failure Refusal() const;
    Reply Send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
               const Headers& headers);
    QNetworkReply* Start(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                         const Headers& headers);
    Reply Finish(Transfer& transfer);
    void Wait(QList<Transfer>& transfers);
    // The path `href` names inside `book`, percent-encoded with its dot segments gone; empty
    // for the book itself; nothing when it leads out of the book (last_ = OutsideBook).
    std::optional<QString> Member(const QUrl& book, const QString& href);
    std::optional<QList<Resource>> MultigetBatch(const QUrl& book, const QStringList& hrefs,
                                                 QStringList& tooLarge);
    // A 207 answer's body, after the redirects within the origin; `where` gets the address
    // that gave it (the hrefs in it are relative to that).
    std::optional<QByteArray> Multistatus(const QByteArray& verb, const QUrl& url, int depth,
                                          const QByteArray& body, QUrl* where = nullptr);
    // The same, read; an answer that is no multistatus is a BadResponse.
    std::optional<dav::Multistatus> ParsedMultistatus(const QByteArray& verb, const QUrl& url,
                                                      int depth, const QByteArray& body);

    std::unique_ptr<QNetworkAccessManager> network_;
    QString user_, password_;
    QByteArray accepted_;
    QSslCertificate refused_;
    QUrl origin_; // where the call under way started: the only place credentials go
    qint64 timeoutMs_ = 30000;
    QDeadlineTimer passDeadline_{QDeadlineTimer::Forever};
    Failure last_ = Failure::None;
    std::atomic<bool> cancelled_ = false;
};

} // namespace dav
