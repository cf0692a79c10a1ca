/*
 * Speaks HTTP with a CardDAV server: it finds address books, asks for changes, reads cards in
 * batches, and writes or deletes them under ETag conditions. Requests go through Start, Wait and
 * Finish: Wait blocks in a nested event loop, reading bodies under a size cap until the replies
 * end or are cut, and Finish turns a reply into one Failure value. Calls that return an optional
 * leave the reason for an empty one in last_. Calls that talk to the server set origin_ before
 * they send, and credentials go only to that origin. Hrefs from the server pass through
 * MemberPath, which normalises them and rejects what lies outside the book.
 */
#include "sync/DavClient.h"

#include "sync/DavXml.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace dav {

namespace {

const QByteArray kXml = "application/xml; charset=utf-8";

// Multistatus counts hops from 0 to this value inclusive, so it sends at most six requests; a
// sixth redirect in a row ends the call with Failure::Other.
constexpr int kMaxRedirects = 5;
// Qt opens this many connections to one server; a batch beyond it waits for its turn.
constexpr int kConnections = 6;
// How often a waiting call looks at Cancel() and the deadlines.
constexpr int kWatchMs = 20;
// What Qt holds unread of an answer; past it, it stops reading from the socket.
constexpr qint64 kReadBuffer = 1 << 20;

// The listed codes must be met before the ranges: 507 would otherwise fall under the 500 test and
// a full server would read as an internal error. Codes in no list or range, such as 405 or 409,
// become Other.
Failure FailureForStatus(int status)
{
    switch (status) {
    case 401:
        return Failure::Unauthorized;
    case 403:
        return Failure::Forbidden;
    case 404:
        return Failure::NotFound;
    case 410:
        return Failure::NotFound;
    case 412:
        return Failure::PreconditionFailed;
    case 507:
        return Failure::InsufficientStorage;
    default:
        break;
    }
    if (status >= 500)
        return Failure::ServerError;
    if (status >= 200 && status < 300)
        return Failure::None;
    // Followed by the callers that may follow one (within the origin), refused elsewhere.
    if (status >= 300 && status < 400)
        return Failure::Redirected;
    return Failure::Other;
}

// The props are pasted in as raw XML, so they must be well formed and use only the prefixes bound
// here: d, card and cs.
QByteArray PropfindBody(const QByteArray& props)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>)"
           R"(<d:propfind xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav" )"
           R"(xmlns:cs="http://calendarserver.org/ns/"><d:prop>)" +
           props + "</d:prop></d:propfind>";
}

bool IsLocalHost(const QString& host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    // A host name does not parse as an address and gives a null one, so it counts as remote. Only
    // loopback addresses pass; one in the local network, such as a 192.168 address, does not.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A collection's address ends in "/", so members resolve inside it.
QUrl AsCollection(QUrl url)
{
    // Without the slash, resolving replaces the last segment: "a.vcf" against "/dav/book" gives
    // "/dav/a.vcf", but against "/dav/book/" it gives "/dav/book/a.vcf".
    QString path = url.path();
    if (!path.endsWith(u'/'))
        url.setPath(path + u'/');
    return url;
}

int DefaultPort(const QString& scheme)
{
    // Lets an address with the port written out match one without it, so https with port 443 and
    // https with no port are one origin. Any scheme but https gets 80, which does no harm in
    // SameOrigin as the schemes must match too.
    return scheme.compare(u"https"_s, Qt::CaseInsensitive) == 0 ? 443 : 80;
}

// Scheme, host and port alike: https and http on one host are two origins.
bool SameOrigin(const QUrl& a, const QUrl& b)
{
    // The empty host is ruled out so that two addresses without a host never count as one origin;
    // an origin_ not yet set therefore matches nothing and gets no password.
    return a.isValid() && b.isValid() && !a.host().isEmpty() &&
           a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(DefaultPort(a.scheme())) == b.port(DefaultPort(b.scheme()));
}

// An encoded path without "." and ".." segments (RFC 3986, 5.2.4), dots written as %2E
// counted as dots, as a server may decode them. Nothing when a segment hides a "/" or "\"
// in percent-encoding, which a server may split on.
std::optional<QString> NormalPath(QString path)
{
    path.replace(u"%2e"_s, u"."_s, Qt::CaseInsensitive);
    const QStringList segments = path.split(u'/');
    QStringList kept;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& segment = segments[i];
        const bool last = i + 1 == segments.size();
        if (segment == u"."_s || segment == u".."_s) {
            // The first entry is the empty string before the leading "/", and it must stay, so
            // ".." cannot climb above the root. "/a/b/../c" keeps "", "a", "c" and gives "/a/c";
            // "/../x" gives "/x".
            if (segment == u".."_s && kept.size() > 1)
                kept.removeLast();
            // A path that ends in a dot segment names a folder, so an empty last segment keeps its
            // slash: "/a/b/.." becomes "/a/", not "/a".
            if (last)
                kept << QString();
            continue;
        }
        // Only the check uses the decoded text; the segment is kept as it was encoded. "x%2Fy"
        // decodes to "x/y" and makes the whole path fail.
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded.contains(u'/') || decoded.contains(u'\\'))
            return std::nullopt;
        kept << segment;
    }
    QString normal = kept.join(u'/');
    if (!normal.startsWith(u'/'))
        normal.prepend(u'/');
    return normal;
}

// Stands in for the answer of a request that was never sent, so callers handle a refusal like a
// server's failure.
Reply Failed(Failure failure)
{
    Reply reply;
    reply.failure = failure;
    return reply;
}

} // namespace

QString FailureText(Failure failure)
{
    // Without a default branch the compiler can warn when a new Failure value has no text here; a
    // value outside the enum falls through to the empty string.
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::Unreachable:
        return u"无法连接同步服务器！"_s;
    case Failure::Unauthorized:
        return u"同步服务器拒绝了用户名或密码！"_s;
    case Failure::Forbidden:
        return u"同步服务器拒绝了访问！"_s;
    case Failure::NotFound:
        return u"同步服务器上没有这个通讯录！"_s;
    case Failure::PreconditionFailed:
        return u"通讯录在服务器上被同时修改，请再同步一次！"_s;
    case Failure::InsufficientStorage:
        return u"同步服务器空间已满！"_s;
    case Failure::ServerError:
        return u"同步服务器内部出错！"_s;
    case Failure::BadResponse:
        return u"同步服务器的应答无法识别！"_s;
    case Failure::Certificate:
        return u"同步服务器的证书不受信任！"_s;
    case Failure::NoAddressBook:
        return u"同步服务器上找不到通讯录！"_s;
    case Failure::Other:
        return u"同步失败！"_s;
    case Failure::Cancelled:
        return u"同步已停止。"_s;
    case Failure::TimedOut:
        return u"同步服务器应答太慢，同步已中止！"_s;
    case Failure::TooLarge:
        return u"同步服务器的应答太大，同步已中止！"_s;
    case Failure::Redirected:
        return u"同步服务器把请求转到了另一个地址，为保护密码，同步已中止！"_s;
    case Failure::OutsideBook:
        return u"同步服务器的应答指向通讯录以外的地址，同步已中止！"_s;
    }
    return {};
}

Client::Client(const QString& user, const QString& password)
    : network_(std::make_unique<QNetworkAccessManager>()), user_(user), password_(password)
{
    // Redirects come back as plain 3xx answers instead of being followed by Qt, so Multistatus can
    // compare the target with the origin before another request goes out.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Each reply gets the credentials once, and only from the origin the call started
    // from; asked again means they were refused (401).
    QObject::connect(network_.get(), &QNetworkAccessManager::authenticationRequired,
                     [this](QNetworkReply* reply, QAuthenticator* auth) {
                         // Leaving auth untouched makes Qt give up on the challenge and finish the
                         // reply with its 401. The mark sits on the reply, not on the client, so
                         // the next request has its own try.
                         if (reply->property("hzvtxlAuthTried").toBool() || user_.isEmpty() ||
                             !OnOrigin(reply->url()))
                             return;
                         reply->setProperty("hzvtxlAuthTried", true);
                         auth->setUser(user_);
                         auth->setPassword(password_);
                     });
    QObject::connect(network_.get(), &QNetworkAccessManager::sslErrors,
                     [this](QNetworkReply* reply, const QList<QSslError>& errors) {
                         // An SSL error need not carry a certificate; then the peer certificate
                         // from the reply's TLS configuration is used, so there is something to
                         // compare and to show.
                         const QSslCertificate peer =
                             errors.isEmpty() ? QSslCertificate() : errors.first().certificate();
                         const QSslCertificate cert =
                             peer.isNull() ? reply->sslConfiguration().peerCertificate() : peer;
                         // Runs only when Qt's own verification has failed, so a certificate that
                         // verifies is not compared with the accepted one. The digest covers the
                         // whole certificate: a renewed one has to be accepted again.
                         if (!accepted_.isEmpty() &&
                             cert.digest(QCryptographicHash::Sha256) == accepted_) {
                             // This has to be called inside the signal's handler; once the handler
                             // returns without it, Qt breaks off the handshake.
                             reply->ignoreSslErrors(errors);
                             return;
                         }
                         // The certificate is kept so it can be shown to the user. The mark on the
                         // reply lets Finish report Certificate, since a broken handshake has no
                         // HTTP status and would otherwise pass for Unreachable.
                         refused_ = cert;
                         reply->setProperty("hzvtxlCertificate", true);
                     });
}

Client::~Client() = default;

void Client::AcceptCertificate(const QByteArray& sha256)
{
    // Takes the raw digest bytes as QSslCertificate::digest returns them; the hex form shown by
    // CertificateDetails would never match. An empty value accepts no certificate that fails
    // verification.
    accepted_ = sha256;
}

QString Client::CertificateDetails(const QSslCertificate& certificate)
{
    if (certificate.isNull())
        return {};
    const auto names = [](const QStringList& list) { return list.join(u", "_s); };
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper();
    // The arg call with all values at once replaces the markers in a single pass, so a "%2" inside
    // a certificate's name stays text and is not filled with the next value.
    return u"颁发给：%1\n颁发者：%2\n有效期：%3 至 %4\nSHA-256：%5"_s.arg(
        names(certificate.subjectInfo(QSslCertificate::CommonName)),
        names(certificate.issuerInfo(QSslCertificate::CommonName)),
        certificate.effectiveDate().toString(u"yyyy-MM-dd"_s),
        certificate.expiryDate().toString(u"yyyy-MM-dd"_s), QString::fromLatin1(digest));
}

QUrl Client::ServerUrl(const QString& typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return {};
    if (!text.contains(u"://"_s)) {
        // The scheme is put in front just to read the host: "localhost:8080" alone would parse
        // with "localhost" as the scheme. A loopback host then gets http and any other https,
        // while a scheme the user typed is kept, http included.
        const QUrl probe(u"http://"_s + text);
        text = (IsLocalHost(probe.host()) ? u"http://"_s : u"https://"_s) + text;
    }
    QUrl url(text, QUrl::TolerantMode);
    // An address with a host alone gets the root path, so the first PROPFIND has a path to ask
    // for.
    if (url.path().isEmpty())
        url.setPath(u"/"_s);
    return url;
}

// Plain http to this computer does not count, as that traffic never reaches a network. This only
// answers the question; Send does not ask it, so it belongs before the first call with a new
// address.
bool Client::SendsPasswordInClear(const QUrl& server, const QString& user)
{
    return !user.isEmpty() && server.scheme().compare(u"http"_s, Qt::CaseInsensitive) == 0 &&
           !IsLocalHost(server.host());
}

// One request on its way from Start to Finish. Wait fills body and cut, and its handlers hold
// references to these objects, so a list of them must not grow or shrink while Wait runs.
struct Client::Transfer final {
    QNetworkReply* reply = nullptr;
    QByteArray body;
    Failure cut = Failure::None; // why the client ended it before the server did
};

bool Client::OnOrigin(const QUrl& url) const
{
    return SameOrigin(url, origin_);
}

Failure Client::Refusal() const
{
    // Cancelling is tested before the deadline, so a pass the user stopped is reported as stopped
    // even when its time has run out as well.
    if (cancelled_)
        return Failure::Cancelled;
    if (passDeadline_.hasExpired())
        return Failure::TimedOut;
    return Failure::None;
}

QNetworkRequest Client::Request(const QUrl& url) const
{
    QNetworkRequest request(url);
    // An answer from a cache could carry an old ETag or sync token, and the pass would compare
    // against a state the server no longer has.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, u"hzvtxl"_s);
    // Sent with the first request, in UTF-8 (RFC 7617): a challenge that names no charset
    // would make Qt send a Chinese password in Latin-1, which no server takes. Only to the
    // origin the user gave: any other server could keep it.
    if (!user_.isEmpty() && OnOrigin(url))
        request.setRawHeader("Authorization",
                             "Basic " + (user_ + u':' + password_).toUtf8().toBase64());
    return request;
}

QNetworkReply* Client::Start(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                             const Headers& headers)
{
    // Starts the request and returns at once, without asking Refusal; callers do that first. The
    // reply must then go through Wait and Finish, which reads its result and schedules its
    // deletion.
    QNetworkRequest request = Request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return network_->sendCustomRequest(request, verb, body);
}

void Client::Wait(QList<Transfer>& transfers)
{
    // The deadline counts from the start, not from the last byte: a server that trickles
    // is cut as surely as a silent one.
    const qint64 rounds = (transfers.size() + kConnections - 1) / kConnections;
    // A batch gets one timeout for each round of connections, rounded up: 6 transfers make 1
    // round, 13 make (13 + 5) / 6 = 3, and an empty list still counts as 1. The deadline of the
    // whole pass shortens this but never extends it.
    QDeadlineTimer deadline(timeoutMs_ * std::max<qint64>(rounds, 1));
    if (passDeadline_ < deadline)
        deadline = passDeadline_;

    QEventLoop loop;
    int open = 0;
    const auto cut = [](Transfer& t, Failure why) {
        // The first reason wins. It must be set before abort(), because aborting makes the reply
        // emit finished, whose handler calls take again; with cut set, take returns at once
        // instead of reading on.
        if (t.cut == Failure::None)
            t.cut = why;
        if (!t.reply->isFinished())
            t.reply->abort();
    };
    // Read as it comes, so nothing larger than the cap is ever held.
    const auto take = [&cut](Transfer& t) {
        if (t.cut != Failure::None)
            return;
        // A declared length over the cap ends the transfer before its body is read. The header may
        // be absent or wrong, so the next test also counts what has really arrived.
        const QVariant length = t.reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxAnswer)
            return cut(t, Failure::TooLarge);
        if (t.reply->bytesAvailable() > kMaxAnswer - t.body.size())
            return cut(t, Failure::TooLarge);
        t.body += t.reply->readAll();
    };
    for (Transfer& t : transfers) {
        // A reply that has already finished will not emit finished again; counting it as open
        // would leave the loop waiting for it until the deadline.
        if (t.reply->isFinished()) {
            take(t);
            continue;
        }
        ++open;
        // The loop is the context object of these connections, so they end with it when Wait
        // returns and no handler can reach the locals they refer to afterwards.
        QObject::connect(t.reply, &QNetworkReply::metaDataChanged, &loop, [&t, &take] { take(t); });
        // Qt limits what it reads ahead only once its HTTP thread holds the request; a limit
        // set before is lost, and a fast server would fill memory faster than it is read.
        const auto throttle = [&t] { t.reply->setReadBufferSize(kReadBuffer); };
        QObject::connect(t.reply, &QNetworkReply::socketStartedConnecting, &loop, throttle);
        QObject::connect(t.reply, &QNetworkReply::requestSent, &loop, throttle);
        QObject::connect(t.reply, &QNetworkReply::readyRead, &loop, [&t, &take] { take(t); });
        QObject::connect(t.reply, &QNetworkReply::finished, &loop, [&t, &take, &open, &loop] {
            take(t);
            if (--open == 0)
                loop.quit();
        });
    }
    // Covers an empty list as well as replies that were all finished: no signal would come to quit
    // the loop.
    if (open == 0)
        return;
    QTimer watch;
    watch.setInterval(kWatchMs);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        // A timer polls because neither Cancel() nor a passed deadline wakes the loop by itself.
        // The cut aborts the open replies, and their finished signals bring the count to zero and
        // end the loop.
        const Failure why = cancelled_              ? Failure::Cancelled
                            : deadline.hasExpired() ? Failure::TimedOut
                                                    : Failure::None;
        if (why == Failure::None)
            return;
        for (Transfer& t : transfers)
            cut(t, why);
    });
    watch.start();
    loop.exec();
}

Reply Client::Finish(Transfer& transfer)
{
    QNetworkReply* reply = transfer.reply;
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = std::move(transfer.body);
    result.etag = reply->rawHeader("ETag");
    const QByteArray location = reply->rawHeader("Location");
    // A server may send a relative Location, so it is resolved against the address that answered
    // and callers get a complete one to check.
    if (!location.isEmpty())
        result.location = reply->url().resolved(QUrl::fromEncoded(location));
    // The order matters. An answer cut for its size may already have status 200, so the cut comes
    // first; a refused certificate leaves status 0, so it is tested before Unreachable.
    if (transfer.cut != Failure::None)
        result.failure = transfer.cut;
    else if (reply->property("hzvtxlCertificate").toBool())
        result.failure = Failure::Certificate;
    else if (result.status == 0)
        result.failure = Failure::Unreachable;
    else
        result.failure = FailureForStatus(result.status);
    reply->deleteLater();
    last_ = result.failure;
    return result;
}

Reply Client::Send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                   const Headers& headers)
{
    // Checked before each request, so after a cancel or past the deadline the remaining steps of a
    // pass fail at once without touching the network.
    if (const Failure refused = Refusal(); refused != Failure::None) {
        last_ = refused;
        return Failed(refused);
    }
    QList<Transfer> transfers(1);
    transfers.first().reply = Start(verb, url, body, headers);
    Wait(transfers);
    return Finish(transfers.first());
}

std::optional<QByteArray> Client::Multistatus(const QByteArray& verb, const QUrl& start, int depth,
                                              const QByteArray& body, QUrl* where)
{
    QUrl url = start;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        const Reply reply =
            Send(verb, url, body, {{"Depth", QByteArray::number(depth)}, {"Content-Type", kXml}});
        if (reply.failure == Failure::Redirected) {
            // Within the origin only, and never from https down to http (another origin).
            if (reply.location.isEmpty() || !OnOrigin(reply.location))
                return std::nullopt;
            url = reply.location;
            continue;
        }
        if (!reply.Ok())
            return std::nullopt;
        // Another success code, such as 200 with a login page, is not the answer these requests
        // ask for and must not reach the XML parser as one.
        if (reply.status != 207) {
            last_ = Failure::BadResponse;
            return std::nullopt;
        }
        // Set only on success. Callers resolve the hrefs of the answer against this address, which
        // differs from start after a redirect.
        if (where)
            *where = url;
        return reply.body;
    }
    // Overwrites the Redirected left by the last Send: these redirects stayed within the origin,
    // there were just too many of them.
    last_ = Failure::Other;
    return std::nullopt;
}

// Walks from the typed address to the list of books: the address may be a book itself, or name a
// home set or a principal; failing that, the well-known address is asked. The principal leads to
// the home set, whose members are then listed.
std::optional<QList<AddressBook>> Client::Discover(const QUrl& start)
{
    origin_ = start;
    const QByteArray probe = PropfindBody(
        "<d:resourcetype/><d:displayname/><d:current-user-principal/><card:addressbook-home-set/>");

    // Where PROPFIND went, after redirects: the hrefs in the answer are relative to it.
    const auto propfind = [&](const QUrl& url,
                              int depth) -> std::optional<std::pair<QUrl, dav::Multistatus>> {
        QUrl where;
        const auto body = Multistatus("PROPFIND", url, depth, probe, &where);
        if (!body)
            return std::nullopt;
        auto parsed = ParseMultistatus(*body);
        if (!parsed) {
            last_ = Failure::BadResponse;
            return std::nullopt;
        }
        return std::pair{where, *parsed};
    };
    const auto isBook = [](const DavResponse& r) {
        const PropValue* type = r.Prop(DavNs, u"resourcetype");
        // The parser gives child elements as "namespace|name", so the test does not depend on the
        // prefix a server chose.
        return type && type->children.contains(QString::fromUtf16(CardDavNs) + u"|addressbook");
    };
    const auto firstHref = [](const DavResponse& r, const char16_t* ns, const char16_t* name) {
        const PropValue* value = r.Prop(ns, name);
        return value && !value->hrefs.isEmpty() ? value->hrefs.first() : QString();
    };
    // An href the server points to: followed only within the origin, as no credentials
    // may go anywhere else.
    const auto onOrigin = [this](const QUrl& url) {
        if (OnOrigin(url))
            return true;
        last_ = Failure::Redirected;
        return false;
    };

    QUrl at = start;
    auto answer = propfind(at, 0);
    // A bare host, or a server that wants the well-known address first (RFC 6764).
    QString principal;
    // At depth 0 the answer describes the asked address alone, so its first response is enough.
    if (answer && !answer->second.responses.isEmpty()) {
        const DavResponse& self = answer->second.responses.first();
        if (isBook(self)) {
            const PropValue* name = self.Prop(DavNs, u"displayname");
            // A typed address that is a book ends the search with that one; its neighbours are not
            // looked for.
            return QList<AddressBook>{{AsCollection(answer->first), name ? name->text : QString()}};
        }
        QString home = firstHref(self, CardDavNs, u"addressbook-home-set");
        if (!home.isEmpty())
            at = answer->first.resolved(QUrl(home));
        principal = firstHref(self, DavNs, u"current-user-principal");
        if (home.isEmpty() && !principal.isEmpty())
            at = answer->first.resolved(QUrl(principal));
        else if (home.isEmpty())
            at = QUrl();
    } else if (last_ == Failure::Unauthorized || last_ == Failure::Unreachable ||
               last_ == Failure::Certificate || last_ == Failure::Redirected ||
               last_ == Failure::Cancelled || last_ == Failure::TimedOut ||
               last_ == Failure::TooLarge) {
        // These failures end the search, so the user sees the real reason. Others, such as 404 or
        // an unreadable answer, may only mean that this path is not served, and the well-known
        // address is still tried.
        return std::nullopt;
    } else {
        at = QUrl();
    }
    if (at.isEmpty()) {
        QUrl known = start;
        known.setPath(u"/.well-known/carddav"_s);
        answer = propfind(known, 0);
        if (!answer || answer->second.responses.isEmpty()) {
            // last_ is None here when the server answered properly but listed nothing; a real
            // failure keeps its own reason.
            if (last_ == Failure::None)
                last_ = Failure::NoAddressBook;
            return std::nullopt;
        }
        const DavResponse& self = answer->second.responses.first();
        QString target = firstHref(self, CardDavNs, u"addressbook-home-set");
        if (target.isEmpty())
            target = firstHref(self, DavNs, u"current-user-principal");
        if (target.isEmpty()) {
            last_ = Failure::NoAddressBook;
            return std::nullopt;
        }
        at = answer->first.resolved(QUrl(target));
    }
    if (!onOrigin(at))
        return std::nullopt;
    // From a principal to its home set.
    answer = propfind(at, 0);
    if (!answer)
        return std::nullopt;
    // When the address is already the home set, the answer may name no other, and the address
    // stays as it is.
    if (!answer->second.responses.isEmpty()) {
        const QString home =
            firstHref(answer->second.responses.first(), CardDavNs, u"addressbook-home-set");
        if (!home.isEmpty())
            at = answer->first.resolved(QUrl(home));
    }
    if (!onOrigin(at))
        return std::nullopt;
    answer = propfind(AsCollection(at), 1);
    if (!answer)
        return std::nullopt;
    QList<AddressBook> books;
    // At depth 1 the home set itself and its other collections are listed too; only those typed as
    // address books are kept.
    for (const DavResponse& r : answer->second.responses) {
        if (!isBook(r))
            continue;
        const PropValue* name = r.Prop(DavNs, u"displayname");
        const QUrl url = AsCollection(answer->first.resolved(QUrl(r.href)));
        // A single book on another origin fails the whole search instead of being dropped from the
        // list, so the user learns why.
        if (!onOrigin(url))
            return std::nullopt;
        books << AddressBook{url, name ? name->text : QString()};
    }
    if (books.isEmpty()) {
        last_ = Failure::NoAddressBook;
        return std::nullopt;
    }
    last_ = Failure::None;
    return books;
}

namespace {

// Has three results: nothing for an href outside the book, an empty string for the book itself,
// and the normalised, encoded path for something inside it. Host and scheme are dropped, so
// absolute and relative hrefs of one card give the same path.
std::optional<QString> MemberPath(const QUrl& book, const QString& href)
{
    const QUrl base = AsCollection(book);
    const QUrl url = base.resolved(QUrl(href));
    const auto path =
        SameOrigin(url, base) ? NormalPath(url.path(QUrl::FullyEncoded)) : std::nullopt;
    const auto folder = NormalPath(base.path(QUrl::FullyEncoded));
    if (path && folder) {
        // Compared decoded: a server may encode what Qt leaves plain, or the other way.
        const QString decoded = QUrl::fromPercentEncoding(path->toUtf8());
        const QString inside = QUrl::fromPercentEncoding(folder->toUtf8());
        // Servers may name the book without its closing slash, so "/dav/book" is matched to
        // "/dav/book/" too.
        if (decoded == inside || decoded + u'/' == inside)
            return QString(u""_s);
        // The folder ends in "/", which keeps a neighbour out: "/dav/book2/a.vcf" does not start
        // with "/dav/book/".
        if (decoded.startsWith(inside))
            return path;
    }
    return std::nullopt;
}

} // namespace

bool Client::InBook(const QUrl& book, const QString& href)
{
    const auto path = MemberPath(book, href);
    return path && !path->isEmpty();
}

std::optional<QString> Client::Member(const QUrl& book, const QString& href)
{
    auto path = MemberPath(book, href);
    // Unlike InBook this records the reason, so callers can return nothing straight away. An empty
    // path is no failure here; each caller decides what the book itself means.
    if (!path)
        last_ = Failure::OutsideBook;
    return path;
}

std::optional<dav::Multistatus> Client::ParsedMultistatus(const QByteArray& verb, const QUrl& url,
                                                          int depth, const QByteArray& body)
{
    const auto answer = Multistatus(verb, url, depth, body);
    if (!answer)
        return std::nullopt;
    auto parsed = ParseMultistatus(*answer);
    if (!parsed)
        last_ = Failure::BadResponse;
    return parsed;
}

std::optional<BookState> Client::State(const QUrl& book)
{
    origin_ = book;
    const auto body = Multistatus(
        "PROPFIND", book, 0,
        PropfindBody("<cs:getctag/><d:sync-token/><d:supported-report-set/><d:resourcetype/>"));
    if (!body)
        return std::nullopt;
    const auto parsed = ParseMultistatus(*body);
    if (!parsed || parsed->responses.isEmpty()) {
        last_ = Failure::BadResponse;
        return std::nullopt;
    }
    const DavResponse& r = parsed->responses.first();
    const PropValue* type = r.Prop(DavNs, u"resourcetype");
    // The address answers but is not an address book, so it is reported like a missing one.
    if (!type || !type->children.contains(QString::fromUtf16(CardDavNs) + u"|addressbook")) {
        last_ = Failure::NotFound;
        return std::nullopt;
    }
    BookState state;
    if (const PropValue* ctag = r.Prop(CalendarServerNs, u"getctag"))
        state.ctag = ctag->text.toUtf8();
    if (const PropValue* token = r.Prop(DavNs, u"sync-token"))
        state.syncToken = token->text.toUtf8();
    if (const PropValue* reports = r.Prop(DavNs, u"supported-report-set"))
        state.syncCollection = reports->reports.contains(u"DAV:|sync-collection"_s);
    return state;
}

std::optional<Changes> Client::SyncCollection(const QUrl& book, const QByteArray& token)
{
    origin_ = book;
    // The token is the server's own text and may hold characters such as "&", so it is escaped. An
    // empty token asks for the whole book as a first sync.
    const QByteArray body = R"(<?xml version="1.0" encoding="utf-8"?>)"
                            R"(<d:sync-collection xmlns:d="DAV:"><d:sync-token>)" +
                            XmlEscaped(QString::fromUtf8(token)) +
                            "</d:sync-token><d:sync-level>1</d:sync-level>"
                            "<d:prop><d:getetag/></d:prop></d:sync-collection>";
    const auto parsed = ParsedMultistatus("REPORT", book, 0, body);
    if (!parsed)
        return std::nullopt;
    Changes changes;
    changes.syncToken = parsed->syncToken;
    for (const DavResponse& r : parsed->responses) {
        const auto href = Member(book, r.href);
        // One href outside the book discards the whole answer: a part of the changes together with
        // the new token would make the next pass miss the rest.
        if (!href)
            return std::nullopt;
        if (href->isEmpty())
            continue;
        // A member reported with 404 is gone from the server. The others carry only an ETag here;
        // the card field stays empty and the text is fetched with Multiget.
        if (r.status == 404) {
            changes.removed << *href;
            continue;
        }
        const PropValue* etag = r.Prop(DavNs, u"getetag");
        if (etag)
            changes.changed << Resource{*href, etag->text.toUtf8(), {}};
    }
    return changes;
}

std::optional<QList<Resource>> Client::ListEtags(const QUrl& book)
{
    origin_ = book;
    const auto parsed =
        ParsedMultistatus("PROPFIND", book, 1, PropfindBody("<d:getetag/><d:resourcetype/>"));
    if (!parsed)
        return std::nullopt;
    QList<Resource> list;
    for (const DavResponse& r : parsed->responses) {
        const auto href = Member(book, r.href);
        if (!href)
            return std::nullopt;
        const PropValue* type = r.Prop(DavNs, u"resourcetype");
        // Leaves out the book itself and anything with a resource type, such as a folder. A card
        // has an empty type, and a missing one is taken as a card.
        if (href->isEmpty() || (type && !type->children.isEmpty()))
            continue;
        if (const PropValue* etag = r.Prop(DavNs, u"getetag"))
            list << Resource{*href, etag->text.toUtf8(), {}};
    }
    return list;
}

std::optional<QList<Resource>> Client::Multiget(const QUrl& book, const QStringList& hrefs,
                                                QStringList* tooLarge)
{
    origin_ = book;
    QStringList members;
    for (const QString& href : hrefs) {
        // Every href is checked before anything is sent, so a single bad one stops the call
        // without a request.
        const auto member = Member(book, href);
        if (!member || member->isEmpty()) {
            last_ = Failure::OutsideBook;
            return std::nullopt;
        }
        members << *member;
    }
    QStringList large;
    auto cards = MultigetBatch(book, members, large);
    // The list is handed over only when the whole call succeeded; after a failure the caller's own
    // list is unchanged.
    if (cards && tooLarge)
        *tooLarge << large;
    return cards;
}

std::optional<QList<Resource>> Client::MultigetBatch(const QUrl& book, const QStringList& hrefs,
                                                     QStringList& tooLarge)
{
    if (hrefs.isEmpty())
        return QList<Resource>{};
    QByteArray body = R"(<?xml version="1.0" encoding="utf-8"?>)"
                      R"(<card:addressbook-multiget xmlns:d="DAV:" )"
                      R"(xmlns:card="urn:ietf:params:xml:ns:carddav">)"
                      "<d:prop><d:getetag/><card:address-data/></d:prop>";
    for (const QString& href : hrefs)
        body += "<d:href>" + XmlEscaped(href) + "</d:href>";
    body += "</card:addressbook-multiget>";
    const auto parsed = ParsedMultistatus("REPORT", book, 1, body);
    if (!parsed && last_ == Failure::TooLarge) {
        // Cards with large photos can fill one answer past the cap together: ask for
        // halves, until a single card's answer is too large and that card is left out.
        if (hrefs.size() == 1) {
            tooLarge << hrefs.first();
            last_ = Failure::None;
            return QList<Resource>{};
        }
        // With a, b, c, d where only b is too large by itself and c and d fit together, the
        // requests are abcd, ab, a, b, cd: a, c and d come back and b lands in tooLarge. An odd
        // count splits unevenly, 5 into 2 and 3, so neither half is ever empty.
        const qsizetype half = hrefs.size() / 2;
        auto first = MultigetBatch(book, hrefs.first(half), tooLarge);
        if (!first)
            return std::nullopt;
        const auto second = MultigetBatch(book, hrefs.sliced(half), tooLarge);
        if (!second)
            return std::nullopt;
        *first << *second;
        return first;
    }
    if (!parsed)
        return std::nullopt;
    QList<Resource> list;
    for (const DavResponse& r : parsed->responses) {
        const auto href = Member(book, r.href);
        if (!href)
            return std::nullopt;
        const PropValue* etag = r.Prop(DavNs, u"getetag");
        const PropValue* data = r.Prop(CardDavNs, u"address-data");
        // A card that vanished since it was listed has no data and is passed over, so the result
        // can be shorter than the request and must be matched by href, not by position.
        if (href->isEmpty() || !etag || !data)
            continue;
        QByteArray card = data->text.toUtf8();
        if (card.size() > kMaxCard) {
            tooLarge << *href;
            continue;
        }
        list << Resource{*href, etag->text.toUtf8(), std::move(card)};
    }
    return list;
}

Reply Client::Put(const QUrl& book, const QString& href, const QByteArray& card,
                  const QByteArray& etag)
{
    // One item always yields one reply, even when it is refused before sending, so first() has
    // something to return.
    return PutAll(book, {{href, card, etag}}).first();
}

// Replies stand in the order of the items, including those never sent. A redirect is not followed;
// it comes back as the item's failure.
QList<Reply> Client::PutAll(const QUrl& book, const QList<PutItem>& items)
{
    origin_ = book;
    QList<Reply> replies(items.size());
    QList<Transfer> started;
    QList<qsizetype> at; // the item each transfer writes
    const Failure refused = Refusal();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PutItem& item = items[i];
        const auto member = refused == Failure::None ? Member(book, item.href) : std::nullopt;
        if (!member || member->isEmpty()) {
            replies[i].failure = refused == Failure::None ? Failure::OutsideBook : refused;
            continue;
        }
        Headers headers{{"Content-Type", "text/vcard; charset=utf-8"}};
        // Without an ETag the card is meant to be new, and the condition makes the server refuse
        // if something already exists there. With one, the write succeeds only if the card is
        // still the version last seen. Either way a clash comes back as 412, PreconditionFailed.
        if (item.etag.isEmpty())
            headers.append({QByteArray("If-None-Match"), QByteArray("*")});
        else
            headers.append({QByteArray("If-Match"), item.etag});
        started.append(Transfer());
        started.last().reply = Start("PUT", book.resolved(QUrl(*member)), item.card, headers);
        // Refused items start no transfer, so positions shift: if item 1 of 0, 1, 2 is refused, at
        // holds 0 and 2, and the second transfer's reply goes to item 2.
        at << i;
    }
    Wait(started);
    for (qsizetype j = 0; j < started.size(); ++j)
        replies[at[j]] = Finish(started[j]);
    // Each Finish overwrote last_, so a success at the end could hide an earlier failure. It is
    // set again to the first failure in item order.
    last_ = Failure::None;
    for (const Reply& reply : replies) {
        if (!reply.Ok()) {
            last_ = reply.failure;
            break;
        }
    }
    return replies;
}

Reply Client::Delete(const QUrl& book, const QString& href, const QByteArray& etag)
{
    origin_ = book;
    const auto member = Member(book, href);
    if (!member || member->isEmpty()) {
        last_ = Failure::OutsideBook;
        return Failed(Failure::OutsideBook);
    }
    Headers headers;
    // With an ETag the server deletes the card only if it has not changed since, otherwise it
    // answers 412; with an empty one the deletion is unconditional.
    if (!etag.isEmpty())
        headers.append({QByteArray("If-Match"), etag});
    return Send("DELETE", book.resolved(QUrl(*member)), {}, headers);
}

} // namespace dav
