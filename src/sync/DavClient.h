#pragma once

// A CardDAV client (RFC 6352) over Qt Network: finds a user's address books from a bare
// host or any address, lists a book's cards (sync-collection of RFC 6578, else by ETag),
// fetches them with addressbook-multiget and writes and deletes them under ETag
// preconditions. Calls are synchronous: each waits in a local event loop, so the client
// belongs to one thread (the sync runs off the GUI thread). Failures come back as values.

#include <QByteArray>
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
    Client(const QString& user, const QString& password);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Accepts a server certificate with this SHA-256 digest despite its errors.
    void AcceptCertificate(const QByteArray& sha256);
    // The certificate refused by the last call (Failure::Certificate), and its details.
    QSslCertificate RefusedCertificate() const { return refused_; }
    static QString CertificateDetails(const QSslCertificate& certificate);
    // Seconds a request may stay silent before it counts as unreachable.
    void SetTimeout(int seconds) { timeoutMs_ = seconds * 1000; }

    // The address as a user types it: a bare host becomes http:// for this machine and
    // https:// for any other.
    static QUrl ServerUrl(const QString& typed);

    // The address books reachable from `start`: the address itself when it is one, else
    // through /.well-known/carddav, current-user-principal and addressbook-home-set.
    std::optional<QList<AddressBook>> Discover(const QUrl& start);
    std::optional<BookState> State(const QUrl& book);
    // What changed since `token` (all cards for an empty one). A token the server no
    // longer knows gives Failure::Forbidden or a 409 (Failure::Other): list again from empty.
    std::optional<Changes> SyncCollection(const QUrl& book, const QByteArray& token);
    // Every card's href and ETag (PROPFIND depth 1).
    std::optional<QList<Resource>> ListEtags(const QUrl& book);
    // The cards at these hrefs, with their ETags; a missing one is left out.
    std::optional<QList<Resource>> Multiget(const QUrl& book, const QStringList& hrefs);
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

    // Ends the request under way and every later one with Failure::Cancelled. The one call
    // that may come from another thread.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }

private:
    QNetworkRequest Request(const QUrl& url) const;
    Reply Send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
               const QList<std::pair<QByteArray, QByteArray>>& headers);
    QNetworkReply* Start(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                         const QList<std::pair<QByteArray, QByteArray>>& headers);
    Reply Finish(QNetworkReply* reply);
    void Wait(const QList<QNetworkReply*>& replies);
    std::optional<QByteArray> Multistatus(const QByteArray& verb, const QUrl& url, int depth,
                                          const QByteArray& body);
    // The same, read; an answer that is no multistatus is a BadResponse.
    std::optional<dav::Multistatus> ParsedMultistatus(const QByteArray& verb, const QUrl& url,
                                                      int depth, const QByteArray& body);

    std::unique_ptr<QNetworkAccessManager> network_;
    QString user_, password_;
    QByteArray accepted_;
    QSslCertificate refused_;
    int timeoutMs_ = 30000;
    Failure last_ = Failure::None;
    std::atomic<bool> cancelled_ = false;
};

} // namespace dav
