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

using namespace Qt::StringLiterals;

namespace dav {

namespace {

using Headers = QList<std::pair<QByteArray, QByteArray>>;

const QByteArray kXml = "application/xml; charset=utf-8";

constexpr int kMaxRedirects = 5;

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
    return Failure::Other;
}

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
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// A collection's address ends in "/", so members resolve inside it.
QUrl AsCollection(QUrl url)
{
    QString path = url.path();
    if (!path.endsWith(u'/'))
        url.setPath(path + u'/');
    return url;
}

} // namespace

QString FailureText(Failure failure)
{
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
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // Each reply gets the credentials once; asked again means they were refused (401).
    QObject::connect(network_.get(), &QNetworkAccessManager::authenticationRequired,
                     [this](QNetworkReply* reply, QAuthenticator* auth) {
                         if (reply->property("hzvtxlAuthTried").toBool() || user_.isEmpty())
                             return;
                         reply->setProperty("hzvtxlAuthTried", true);
                         auth->setUser(user_);
                         auth->setPassword(password_);
                     });
    QObject::connect(network_.get(), &QNetworkAccessManager::sslErrors,
                     [this](QNetworkReply* reply, const QList<QSslError>& errors) {
                         const QSslCertificate peer =
                             errors.isEmpty() ? QSslCertificate() : errors.first().certificate();
                         const QSslCertificate cert =
                             peer.isNull() ? reply->sslConfiguration().peerCertificate() : peer;
                         if (!accepted_.isEmpty() &&
                             cert.digest(QCryptographicHash::Sha256) == accepted_) {
                             reply->ignoreSslErrors(errors);
                             return;
                         }
                         refused_ = cert;
                         reply->setProperty("hzvtxlCertificate", true);
                     });
}

Client::~Client() = default;

void Client::AcceptCertificate(const QByteArray& sha256)
{
    accepted_ = sha256;
}

QString Client::CertificateDetails(const QSslCertificate& certificate)
{
    if (certificate.isNull())
        return {};
    const auto names = [](const QStringList& list) { return list.join(u", "_s); };
    const QByteArray digest = certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper();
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
        const QUrl probe(u"http://"_s + text);
        text = (IsLocalHost(probe.host()) ? u"http://"_s : u"https://"_s) + text;
    }
    QUrl url(text, QUrl::TolerantMode);
    if (url.path().isEmpty())
        url.setPath(u"/"_s);
    return url;
}

QNetworkRequest Client::Request(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs_);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, u"hzvtxl"_s);
    // Sent with the first request, in UTF-8 (RFC 7617): a challenge that names no charset
    // would make Qt send a Chinese password in Latin-1, which no server takes.
    if (!user_.isEmpty())
        request.setRawHeader("Authorization",
                             "Basic " + (user_ + u':' + password_).toUtf8().toBase64());
    return request;
}

QNetworkReply* Client::Start(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                             const Headers& headers)
{
    QNetworkRequest request = Request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return network_->sendCustomRequest(request, verb, body);
}

void Client::Wait(const QList<QNetworkReply*>& replies)
{
    QEventLoop loop;
    int open = 0;
    for (QNetworkReply* reply : replies) {
        if (reply->isFinished())
            continue;
        ++open;
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&open, &loop] {
            if (--open == 0)
                loop.quit();
        });
    }
    if (open > 0)
        loop.exec();
}

Reply Client::Finish(QNetworkReply* reply)
{
    Reply result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.etag = reply->rawHeader("ETag");
    const QByteArray location = reply->rawHeader("Location");
    if (!location.isEmpty())
        result.location = reply->url().resolved(QUrl::fromEncoded(location));
    if (reply->property("hzvtxlCertificate").toBool())
        result.failure = Failure::Certificate;
    else if (result.status == 0)
        result.failure = Failure::Unreachable;
    else
        result.failure = FailureForStatus(result.status);
    // A redirect is no failure for the caller that follows it.
    if (result.status >= 300 && result.status < 400 && !result.location.isEmpty())
        result.failure = Failure::None;
    reply->deleteLater();
    last_ = result.failure;
    return result;
}

Reply Client::Send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                   const Headers& headers)
{
    QNetworkReply* reply = Start(verb, url, body, headers);
    Wait({reply});
    return Finish(reply);
}

std::optional<QByteArray> Client::Multistatus(const QByteArray& verb, const QUrl& start, int depth,
                                              const QByteArray& body)
{
    QUrl url = start;
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        const Reply reply =
            Send(verb, url, body, {{"Depth", QByteArray::number(depth)}, {"Content-Type", kXml}});
        if (!reply.Ok())
            return std::nullopt;
        if (reply.status >= 300 && reply.status < 400) {
            url = reply.location;
            continue;
        }
        if (reply.status != 207) {
            last_ = Failure::BadResponse;
            return std::nullopt;
        }
        return reply.body;
    }
    last_ = Failure::Other;
    return std::nullopt;
}

std::optional<QList<AddressBook>> Client::Discover(const QUrl& start)
{
    const QByteArray probe = PropfindBody(
        "<d:resourcetype/><d:displayname/><d:current-user-principal/><card:addressbook-home-set/>");

    // Where PROPFIND went, after redirects: the hrefs in the answer are relative to it.
    const auto propfind = [&](QUrl url,
                              int depth) -> std::optional<std::pair<QUrl, dav::Multistatus>> {
        for (int hop = 0; hop <= kMaxRedirects; ++hop) {
            const Reply reply =
                Send("PROPFIND", url, probe,
                     {{"Depth", QByteArray::number(depth)}, {"Content-Type", kXml}});
            if (!reply.Ok())
                return std::nullopt;
            if (reply.status >= 300 && reply.status < 400) {
                url = reply.location;
                continue;
            }
            auto parsed = reply.status == 207 ? ParseMultistatus(reply.body) : std::nullopt;
            if (!parsed) {
                last_ = Failure::BadResponse;
                return std::nullopt;
            }
            return std::pair{url, *parsed};
        }
        last_ = Failure::Other;
        return std::nullopt;
    };
    const auto isBook = [](const DavResponse& r) {
        const PropValue* type = r.Prop(DavNs, u"resourcetype");
        return type && type->children.contains(QString::fromUtf16(CardDavNs) + u"|addressbook");
    };
    const auto firstHref = [](const DavResponse& r, const char16_t* ns, const char16_t* name) {
        const PropValue* value = r.Prop(ns, name);
        return value && !value->hrefs.isEmpty() ? value->hrefs.first() : QString();
    };

    QUrl at = start;
    auto answer = propfind(at, 0);
    // A bare host, or a server that wants the well-known address first (RFC 6764).
    QString principal;
    if (answer && !answer->second.responses.isEmpty()) {
        const DavResponse& self = answer->second.responses.first();
        if (isBook(self)) {
            const PropValue* name = self.Prop(DavNs, u"displayname");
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
               last_ == Failure::Certificate) {
        return std::nullopt;
    } else {
        at = QUrl();
    }
    if (at.isEmpty()) {
        QUrl known = start;
        known.setPath(u"/.well-known/carddav"_s);
        answer = propfind(known, 0);
        if (!answer || answer->second.responses.isEmpty()) {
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
    // From a principal to its home set.
    answer = propfind(at, 0);
    if (!answer)
        return std::nullopt;
    if (!answer->second.responses.isEmpty()) {
        const QString home =
            firstHref(answer->second.responses.first(), CardDavNs, u"addressbook-home-set");
        if (!home.isEmpty())
            at = answer->first.resolved(QUrl(home));
    }
    answer = propfind(AsCollection(at), 1);
    if (!answer)
        return std::nullopt;
    QList<AddressBook> books;
    for (const DavResponse& r : answer->second.responses) {
        if (!isBook(r))
            continue;
        const PropValue* name = r.Prop(DavNs, u"displayname");
        books << AddressBook{AsCollection(answer->first.resolved(QUrl(r.href))),
                             name ? name->text : QString()};
    }
    if (books.isEmpty()) {
        last_ = Failure::NoAddressBook;
        return std::nullopt;
    }
    last_ = Failure::None;
    return books;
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
    const QString own = book.path(QUrl::FullyEncoded);
    for (const DavResponse& r : parsed->responses) {
        const QString href = book.resolved(QUrl(r.href)).path(QUrl::FullyEncoded);
        if (href == own)
            continue;
        if (r.status == 404) {
            changes.removed << href;
            continue;
        }
        const PropValue* etag = r.Prop(DavNs, u"getetag");
        if (etag)
            changes.changed << Resource{href, etag->text.toUtf8(), {}};
    }
    return changes;
}

std::optional<QList<Resource>> Client::ListEtags(const QUrl& book)
{
    const auto parsed =
        ParsedMultistatus("PROPFIND", book, 1, PropfindBody("<d:getetag/><d:resourcetype/>"));
    if (!parsed)
        return std::nullopt;
    QList<Resource> list;
    const QString own = book.path(QUrl::FullyEncoded);
    for (const DavResponse& r : parsed->responses) {
        const QString href = book.resolved(QUrl(r.href)).path(QUrl::FullyEncoded);
        const PropValue* type = r.Prop(DavNs, u"resourcetype");
        if (href == own || (type && !type->children.isEmpty()))
            continue;
        if (const PropValue* etag = r.Prop(DavNs, u"getetag"))
            list << Resource{href, etag->text.toUtf8(), {}};
    }
    return list;
}

std::optional<QList<Resource>> Client::Multiget(const QUrl& book, const QStringList& hrefs)
{
    QByteArray body = R"(<?xml version="1.0" encoding="utf-8"?>)"
                      R"(<card:addressbook-multiget xmlns:d="DAV:" )"
                      R"(xmlns:card="urn:ietf:params:xml:ns:carddav">)"
                      "<d:prop><d:getetag/><card:address-data/></d:prop>";
    for (const QString& href : hrefs)
        body += "<d:href>" + XmlEscaped(href) + "</d:href>";
    body += "</card:addressbook-multiget>";
    const auto parsed = ParsedMultistatus("REPORT", book, 1, body);
    if (!parsed)
        return std::nullopt;
    QList<Resource> list;
    for (const DavResponse& r : parsed->responses) {
        const PropValue* etag = r.Prop(DavNs, u"getetag");
        const PropValue* data = r.Prop(CardDavNs, u"address-data");
        if (!etag || !data)
            continue;
        list << Resource{book.resolved(QUrl(r.href)).path(QUrl::FullyEncoded), etag->text.toUtf8(),
                         data->text.toUtf8()};
    }
    return list;
}

Reply Client::Put(const QUrl& book, const QString& href, const QByteArray& card,
                  const QByteArray& etag)
{
    return PutAll(book, {{href, card, etag}}).first();
}

QList<Reply> Client::PutAll(const QUrl& book, const QList<PutItem>& items)
{
    QList<QNetworkReply*> started;
    started.reserve(items.size());
    for (const PutItem& item : items) {
        Headers headers{{"Content-Type", "text/vcard; charset=utf-8"}};
        if (item.etag.isEmpty())
            headers.append({QByteArray("If-None-Match"), QByteArray("*")});
        else
            headers.append({QByteArray("If-Match"), item.etag});
        started << Start("PUT", book.resolved(QUrl(item.href)), item.card, headers);
    }
    Wait(started);
    QList<Reply> replies;
    replies.reserve(started.size());
    Failure worst = Failure::None;
    for (QNetworkReply* reply : started) {
        replies << Finish(reply);
        if (worst == Failure::None)
            worst = replies.last().failure;
    }
    last_ = worst;
    return replies;
}

Reply Client::Delete(const QUrl& book, const QString& href, const QByteArray& etag)
{
    Headers headers;
    if (!etag.isEmpty())
        headers.append({QByteArray("If-Match"), etag});
    return Send("DELETE", book.resolved(QUrl(href)), {}, headers);
}

} // namespace dav
