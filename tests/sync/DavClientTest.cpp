// The CardDAV client against real Radicale and xandikos servers, and against scripted
// servers for the answers a healthy server does not give, among them one that tries to get
// the password, lead the client out of the book, hold it forever or fill its memory.
#include "sync/DavClient.h"
#include "sync/DavServer.h"
#include "sync/SyncDevice.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace Qt::StringLiterals;
using dav::Failure;

namespace {

// Builds a minimal vCard 3.0 whose name fills both FN and the family part of N. The two-argument
// arg() substitutes both values in one pass, so a percent sign in uid is not expanded again. extra
// goes in as raw bytes just before END:VCARD, so it must consist of whole lines, each ending in
// CRLF.
QByteArray Card(const QString& uid, const QString& name, const QByteArray& extra = {})
{
    return u"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\n"_s.arg(uid, name)
               .toUtf8() +
           extra + "END:VCARD\r\n";
}

// Runs its tests once per server kind. Every test gets its own fixture object, and with it its own
// server, so no book content carries over from one test to the next.
class DavClientTest : public ::testing::TestWithParam<tests::DavKind> {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests can rely on a
    // started server.
    void SetUp() override
    {
        if (!server_.Start())
            GTEST_SKIP() << server_.MissingReason().toStdString();
    }
    // Returned by value without a named object, so C++17 builds the client directly in the
    // caller's variable.
    dav::Client Client() { return dav::Client(server_.User(), server_.Password()); }

    // GetParam() is usable in a member initializer because GoogleTest sets the parameter before it
    // constructs the fixture.
    tests::DavServer server_{GetParam()};
};

TEST_P(DavClientTest, FindsTheAddressBooksFromAnyAddress)
{
    // Three starting points: the root, the well-known path (absolute, so resolved() replaces the
    // whole path of the base) and the address of a book itself. Each must lead to the list that
    // holds the main book.
    for (const QUrl& start :
         {server_.BaseUrl(), server_.BaseUrl().resolved(QUrl(u"/.well-known/carddav"_s)),
          server_.BookUrl()}) {
        // A new client for each start, so nothing learnt in one round can help the next.
        dav::Client client(server_.User(), server_.Password());
        const auto books = client.Discover(start);
        // Fatal, because the optional is dereferenced right below.
        ASSERT_TRUE(books) << start.toString().toStdString() << " " << int(client.LastFailure());
        QList<QUrl> urls;
        for (const dav::AddressBook& book : *books)
            urls << book.url;
        EXPECT_TRUE(urls.contains(server_.BookUrl())) << start.toString().toStdString();
        // Only the start at the root is held to list the second book as well. Its display name is
        // not ASCII, so the comparison also covers the decoding of the property.
        if (start == server_.BaseUrl()) {
            EXPECT_TRUE(urls.contains(server_.SecondBookUrl()));
            for (const dav::AddressBook& book : *books) {
                if (book.url == server_.SecondBookUrl()) {
                    EXPECT_EQ(book.name, u"工作"_s);
                }
            }
        }
    }
}

// The steps depend on each other: the ETag from the listing permits the change, the token from the
// first sync must be older than that change, and the token from the second sync older than the
// deletion. Moving a step changes what the later reports contain.
TEST_P(DavClientTest, WritesListsFetchesAndDeletesUnderEtags)
{
    dav::Client client = Client();
    const QUrl book = server_.BookUrl();
    const auto state = client.State(book);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->syncCollection);
    const QString href = book.path() + u"a1.vcf"_s;

    // An empty ETag makes Put a create, which succeeds only while the resource does not exist.
    const dav::Reply created = client.Put(book, href, Card(u"a1"_s, u"张三"_s), {});
    ASSERT_TRUE(created.Ok()) << created.status;
    // A second create of the same resource is refused, as is a change under an old ETag.
    EXPECT_EQ(client.Put(book, href, Card(u"a1"_s, u"张三"_s), {}).failure,
              Failure::PreconditionFailed);
    // The quotation marks are part of the ETag, here and wherever one is passed to Put or Delete.
    EXPECT_EQ(client.Put(book, href, Card(u"a1"_s, u"李四"_s), "\"stale\"").failure,
              Failure::PreconditionFailed);

    // Exactly one entry, still under the first href: the two refused writes added nothing to the
    // book.
    const auto listed = client.ListEtags(book);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1);
    EXPECT_EQ(listed->first().href, href);
    const QByteArray etag = listed->first().etag;
    // A server may leave the ETag out of its answer to a PUT. The listing is then the only source
    // for it, so the two are compared only when both exist.
    if (!created.etag.isEmpty()) {
        EXPECT_EQ(created.etag, etag);
    }

    // An empty token asks for the whole book, so the one card counts as changed, and the answer
    // brings the token for the next round.
    const auto initial = client.SyncCollection(book, {});
    ASSERT_TRUE(initial);
    ASSERT_EQ(initial->changed.size(), 1);
    EXPECT_FALSE(initial->syncToken.isEmpty());

    // The ETag from the listing is still current, so this is an accepted overwrite, unlike the
    // attempt with the stale one.
    const dav::Reply changed = client.Put(book, href, Card(u"a1"_s, u"张三丰"_s), etag);
    ASSERT_TRUE(changed.Ok()) << changed.status;
    // missing.vcf was never written. It is left out of the result and does not fail the call, so
    // two hrefs give one card.
    const auto fetched = client.Multiget(book, {href, book.path() + u"missing.vcf"_s});
    ASSERT_TRUE(fetched);
    ASSERT_EQ(fetched->size(), 1);
    EXPECT_TRUE(fetched->first().card.contains("张三丰"));
    const QByteArray newEtag = fetched->first().etag;
    EXPECT_NE(newEtag, etag);

    // Asks with the token from before the overwrite, so the card is reported once, under its new
    // ETag.
    const auto since = client.SyncCollection(book, initial->syncToken);
    ASSERT_TRUE(since);
    ASSERT_EQ(since->changed.size(), 1);
    EXPECT_EQ(since->changed.first().etag, newEtag);

    // The overwrite made this ETag outdated. The refusal leaves the card in place, which the
    // successful deletion on the next line needs.
    EXPECT_EQ(client.Delete(book, href, etag).failure, Failure::PreconditionFailed);
    EXPECT_TRUE(client.Delete(book, href, newEtag).Ok());
    // This token was taken after the overwrite and before the deletion, so the href appears among
    // the removed ones and nothing is listed as changed.
    const auto afterDelete = client.SyncCollection(book, since->syncToken);
    ASSERT_TRUE(afterDelete);
    EXPECT_EQ(afterDelete->removed, QStringList{href});
    EXPECT_TRUE(afterDelete->changed.isEmpty());
}

TEST_P(DavClientTest, NamesAMissingBookAndAnUnreachableServer)
{
    dav::Client client = Client();
    // Servers differ in how they answer for a path that does not exist, so both NotFound and
    // Forbidden are accepted.
    EXPECT_FALSE(client.State(server_.BaseUrl().resolved(QUrl(u"/nobody/nothing/"_s))));
    EXPECT_TRUE(client.LastFailure() == Failure::NotFound ||
                client.LastFailure() == Failure::Forbidden)
        << int(client.LastFailure());

    // The same client is used before, during and after the outage: a failed connection must not
    // keep it from reaching the server once that runs again.
    server_.Kill();
    EXPECT_FALSE(client.State(server_.BookUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Unreachable);
    // Fatal, since the last check means nothing unless the server is back.
    ASSERT_TRUE(server_.Start());
    EXPECT_TRUE(client.State(server_.BookUrl()));
}

// The lambda supplies the last part of each test name, as in
// Servers/DavClientTest.FindsTheAddressBooksFromAnyAddress/Radicale. GoogleTest requires these
// suffixes to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Servers, DavClientTest,
                         ::testing::Values(tests::DavKind::Radicale, tests::DavKind::Xandikos),
                         [](const auto& info) {
                             return info.param == tests::DavKind::Radicale ? "Radicale"
                                                                           : "Xandikos";
                         });

TEST(DavClientFailures, AWrongPasswordIsUnauthorized)
{
    tests::DavServer server(tests::DavKind::Radicale);
    if (!server.Start())
        GTEST_SKIP() << server.MissingReason().toStdString();
    // The user is right and only the password is wrong. Discovery and a direct call on the book
    // must both report it in the same way.
    dav::Client client(server.User(), u"wrong"_s);
    EXPECT_FALSE(client.Discover(server.BaseUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Unauthorized);
    EXPECT_FALSE(client.State(server.BookUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Unauthorized);
}

TEST(DavClientFailures, ScriptedAnswersMapToTheirFailures)
{
    // Success codes are in the table too: a 207 with XML cut off in the middle, a 207 without any
    // XML and a 200 with an HTML page all count as BadResponse. The status alone does not make an
    // answer usable.
    const struct {
        int status;
        QByteArray body;
        Failure expected;
    } cases[] = {
        {500, "oops", Failure::ServerError},
        {507, "", Failure::InsufficientStorage},
        {401, "", Failure::Unauthorized},
        {207, "<multistatus xmlns=\"DAV:\"><response><href>/a</hr", Failure::BadResponse},
        {207, "this is no XML at all", Failure::BadResponse},
        {200, "<html>a login page</html>", Failure::BadResponse},
    };
    // Each case has its own server and client, so LastFailure() cannot hold a value from an
    // earlier case.
    for (const auto& c : cases) {
        tests::ScriptedServer server(c.status, c.body);
        if (!server.Start())
            GTEST_SKIP() << "python3 is missing";
        dav::Client client({}, {});
        const QUrl book = server.BaseUrl().resolved(QUrl(u"/book/"_s));
        EXPECT_FALSE(client.SyncCollection(book, {})) << c.status;
        EXPECT_EQ(client.LastFailure(), c.expected) << c.status << " " << c.body.constData();
        // For discovery only the refusal is checked, not its kind. The listing after it is checked
        // for the exact failure again.
        EXPECT_FALSE(client.Discover(server.BaseUrl())) << c.status;
        EXPECT_FALSE(client.ListEtags(book));
        EXPECT_EQ(client.LastFailure(), c.expected) << c.status;
    }
    // No server is scripted here: with nothing answering at the address, the failure is
    // Unreachable and not one derived from a status.
    dav::Client client({}, {});
    EXPECT_FALSE(client.Discover(tests::DeadUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Unreachable);
}

TEST(DavClientFailures, AnUnknownCertificateIsRefusedWithItsDetailsUntilAccepted)
{
    tests::DavServer server(tests::DavKind::Radicale, true);
    if (!server.Start())
        GTEST_SKIP() << server.MissingReason().toStdString();
    dav::Client client(server.User(), server.Password());
    EXPECT_FALSE(client.Discover(server.BaseUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Certificate);
    // Kept in a variable because its digest is what gets accepted further down, after more calls
    // have been made on the client.
    const QSslCertificate refused = client.RefusedCertificate();
    ASSERT_FALSE(refused.isNull());
    // The details are text for the user: the name the certificate was issued to, here the server's
    // address, and its SHA-256 fingerprint.
    const QString details = dav::Client::CertificateDetails(refused);
    EXPECT_TRUE(details.contains(u"颁发给：127.0.0.1"_s)) << details.toStdString();
    EXPECT_TRUE(details.contains(u"SHA-256："_s));

    // Another certificate accepted is no licence for this one.
    client.AcceptCertificate(QByteArray(32, 'x'));
    // The 32 bytes just accepted have the length of a SHA-256 digest, so it is the content of the
    // digest that must decide, not its size.
    EXPECT_FALSE(client.State(server.BookUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Certificate);

    // Acceptance goes by the SHA-256 digest of the certificate. It takes effect on the existing
    // client, whose next discovery succeeds.
    client.AcceptCertificate(refused.digest(QCryptographicHash::Sha256));
    const auto books = client.Discover(server.BaseUrl());
    ASSERT_TRUE(books) << int(client.LastFailure());
    EXPECT_TRUE(client.State(server.BookUrl()));
}

TEST(DavClientFailures, ABareHostIsPlainHttpOnlyOnThisMachine)
{
    EXPECT_EQ(dav::Client::ServerUrl(u"127.0.0.1:5232"_s), QUrl(u"http://127.0.0.1:5232/"_s));
    EXPECT_EQ(dav::Client::ServerUrl(u"localhost:5232"_s), QUrl(u"http://localhost:5232/"_s));
    EXPECT_EQ(dav::Client::ServerUrl(u" cloud.example.org "_s),
              QUrl(u"https://cloud.example.org/"_s));
    EXPECT_EQ(dav::Client::ServerUrl(u"http://nas.lan/dav/"_s), QUrl(u"http://nas.lan/dav/"_s));
}

TEST(DavClientFailures, APasswordGoesInClearOnlyOverPlainHttpToAnotherMachine)
{
    const struct {
        const char16_t* url;
        const char16_t* user;
        bool clear;
    } cases[] = {
        {u"http://nas.lan/dav/", u"alice", true},
        {u"http://192.168.1.20:5232/", u"alice", true},
        {u"HTTP://cloud.example.org/", u"alice", true},
        {u"https://cloud.example.org/", u"alice", false},
        {u"http://127.0.0.1:5232/", u"alice", false},
        {u"http://127.0.0.2:5232/", u"alice", false},
        {u"http://localhost:5232/", u"alice", false},
        {u"http://[::1]:5232/", u"alice", false},
        {u"http://nas.lan/dav/", u"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dav::Client::SendsPasswordInClear(QUrl(QString::fromUtf16(c.url)),
                                                    QString::fromUtf16(c.user)),
                  c.clear)
            << QString::fromUtf16(c.url).toStdString();
    }
}

// hostile_dav.py beside the tests: a book at /book/ behind /, /principal/ and /home/, which
// records every request it gets (method, path, Authorization) for the test to read.
class HostileServer final {
public:
    explicit HostileServer(const QStringList& arguments, const QString& host = u"127.0.0.2"_s)
        : arguments_(arguments), host_(host)
    {}
    // Kills the script and waits up to five seconds for its end, so it is normally gone before the
    // members, among them the directory with its log, are destroyed.
    ~HostileServer()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    // False, with the reason in Missing(), when python3 is missing or it cannot listen.
    bool Start()
    {
        if (!QFileInfo::exists(u"/usr/bin/python3"_s)) {
            missing_ = "python3 is missing";
            return false;
        }
        // Runs in the child between fork and exec and has the kernel kill the script when the
        // thread that started it dies. A crashed test run therefore leaves no server behind,
        // although the destructor never ran.
        process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        // Errors of the script go straight to the test's own stderr, which leaves stdout for the
        // line with the port.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Host and log path come first, then the arguments of the single test, which select how
        // the script misbehaves.
        process_.start(u"/usr/bin/python3"_s,
                       QStringList{QStringLiteral(HZVTXL_SYNC_TEST_DIR "/hostile_dav.py"),
                                   u"--host"_s, host_, u"--log"_s, LogPath()} +
                           arguments_);
        // The script reports its port as the first line on stdout, and that line may arrive in
        // pieces. Each wait lasts at most ten seconds. If the script exits early, the wait fails
        // and the loop ends with whatever has been read.
        QByteArray line;
        while (!line.contains('\n') && process_.waitForReadyRead(10000))
            line += process_.readAllStandardOutput();
        // toUShort gives 0 for empty text, for anything that is not a number and for values above
        // 65535, so 0 serves as the mark of a failed start: "43817\n" gives 43817, an empty line
        // gives 0.
        port_ = line.trimmed().toUShort();
        if (port_ == 0)
            missing_ = "the scripted server does not listen on " + host_.toStdString();
        return port_ != 0;
    }
    // Empty until Start() has failed.
    const std::string& Missing() const { return missing_; }

    QUrl Url(const QString& path = u"/"_s) const
    {
        const QString scheme = arguments_.contains(u"--tls"_s) ? u"https"_s : u"http"_s;
        // The path is substituted last, so a percent escape in it, such as %2F, is not mistaken
        // for a placeholder.
        return QUrl(u"%1://%2:%3%4"_s.arg(scheme, host_).arg(port_).arg(path));
    }

    // authorization is empty when the log entry has no string under that key, which the tests read
    // as a request without credentials.
    struct Request final {
        QString method, path, authorization;
    };
    // Reads the whole log again on each call, one JSON object per line, so the result is a
    // snapshot and two calls can be compared to see whether anything was sent in between. A log
    // that cannot be opened gives an empty list.
    QList<Request> Requests() const
    {
        QList<Request> requests;
        QFile log(LogPath());
        if (!log.open(QIODevice::ReadOnly))
            return requests;
        while (!log.atEnd()) {
            const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
            requests << Request{entry[u"method"].toString(), entry[u"path"].toString(),
                                entry[u"authorization"].toString()};
        }
        return requests;
    }
    // Each request as "METHOD path", for the failure messages.
    std::string Seen() const
    {
        std::string seen;
        for (const Request& r : Requests()) {
            // Shows only that credentials were sent, not what they were.
            const QString line = r.method + u' ' + r.path +
                                 (r.authorization.isEmpty() ? u""_s : u" (auth)"_s) + u"; "_s;
            seen += line.toStdString();
        }
        return seen;
    }

private:
    // The directory belongs to this object, so servers running side by side keep separate logs.
    QString LogPath() const { return dir_.filePath(u"requests.log"_s); }

    QStringList arguments_;
    QString host_;
    // Declared before process_ and therefore destroyed after it, so the directory exists for as
    // long as the process object does.
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    std::string missing_;
};

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test body
// itself. Inside a loop it therefore ends the whole test and not just the round. The do/while
// makes it one statement.
#define START_OR_SKIP(server)                                                                      \
    do {                                                                                           \
        if (!(server).Start())                                                                     \
            GTEST_SKIP() << (server).Missing();                                                    \
    } while (false)

const QString kUser = u"alice"_s;
const QString kPassword = u"密码 s3cret"_s;

// Every call a pass makes, on one book; each gives its failure.
QList<std::pair<const char*, Failure>> EveryCall(dav::Client& client, const QUrl& book)
{
    // Goes through all six calls even when earlier ones fail, so a test sees the failure of each.
    // The writes are included: a Put that creates a.vcf and a Delete under the ETag "1".
    const QString card = book.path() + u"a.vcf"_s;
    QList<std::pair<const char*, Failure>> failures;
    // The call is made while the arguments of add are evaluated, so LastFailure() is read right
    // after it and before the next call can replace it. Put and Delete carry their failure in the
    // reply and do not need this.
    const auto add = [&](const char* call, bool ok) {
        failures.append({call, ok ? Failure::None : client.LastFailure()});
    };
    add("State", client.State(book).has_value());
    add("SyncCollection", client.SyncCollection(book, {}).has_value());
    add("ListEtags", client.ListEtags(book).has_value());
    add("Multiget", client.Multiget(book, {card}).has_value());
    failures.append({"Put", client.Put(book, card, Card(u"a"_s, u"甲"_s), {}).failure});
    failures.append({"Delete", client.Delete(book, card, "\"1\"").failure});
    return failures;
}

TEST(DavClientHostile, RedirectsToAnotherOriginAreRefusedAndGetNoCredentials)
{
    // Another host (127.0.0.1) and another port on the same host.
    HostileServer elsewhere({}, u"127.0.0.1"_s), otherPort({});
    START_OR_SKIP(elsewhere);
    START_OR_SKIP(otherPort);
    // Built only after both targets have started, because Url() contains the port that Start()
    // learnt. Each --target gives a name and an address, and the paths below refer to the name:
    // /302-port/book/ asks for a 302 to the target "port".
    HostileServer server({u"--target"_s, u"host="_s + elsewhere.Url().toString(), u"--target"_s,
                          u"port="_s + otherPort.Url().toString()});
    START_OR_SKIP(server);

    // Four statuses and two targets make eight rounds, each with a new client, the six calls on
    // the book and a discovery.
    for (const int status : {301, 302, 307, 308}) {
        for (const QString& target : {u"host"_s, u"port"_s}) {
            const QString prefix = u"/%1-%2"_s.arg(status).arg(target);
            dav::Client client(kUser, kPassword);
            for (const auto& [call, failure] : EveryCall(client, server.Url(prefix + u"/book/"_s)))
                EXPECT_EQ(failure, Failure::Redirected) << status << " " << call;
            EXPECT_FALSE(client.Discover(server.Url(prefix + u"/"_s)));
            EXPECT_EQ(client.LastFailure(), Failure::Redirected) << status;
        }
    }
    // Checked once after all rounds. An empty log means that not even a request without
    // credentials arrived.
    EXPECT_TRUE(elsewhere.Requests().isEmpty()) << elsewhere.Seen();
    EXPECT_TRUE(otherPort.Requests().isEmpty()) << otherPort.Seen();
    // The origin itself gets the credentials from the first request on.
    const auto asked = server.Requests();
    // Without this the loop below would pass on an empty list without checking anything.
    ASSERT_FALSE(asked.isEmpty());
    for (const auto& request : asked)
        EXPECT_FALSE(request.authorization.isEmpty()) << request.path.toStdString();

    // Within the origin a redirect is followed.
    dav::Client client(kUser, kPassword);
    EXPECT_TRUE(client.State(server.Url(u"/301-self/book/"_s))) << int(client.LastFailure());
    // The book is reported under its real address, /book/, and not under the redirecting prefix
    // where discovery began.
    const auto books = client.Discover(server.Url(u"/307-self/"_s));
    ASSERT_TRUE(books) << int(client.LastFailure());
    EXPECT_EQ(books->size(), 1);
    EXPECT_EQ(books->first().url, server.Url(u"/book/"_s));
}

TEST(DavClientHostile, DiscoveryHrefsOnAnotherOriginAreNotFollowed)
{
    HostileServer elsewhere({}, u"127.0.0.1"_s), otherPort({});
    START_OR_SKIP(elsewhere);
    START_OR_SKIP(otherPort);
    // Each of the three links that discovery follows (principal, home, book) is pointed once at
    // another host and once at another port. The path on the stranger is one it really serves, so
    // following the link would show up in its log.
    const struct {
        const char16_t* option;
        HostileServer& stranger;
        const char16_t* path;
    } cases[] = {
        {u"--principal", elsewhere, u"/principal/"}, {u"--principal", otherPort, u"/principal/"},
        {u"--home", elsewhere, u"/home/"},           {u"--home", otherPort, u"/home/"},
        {u"--book-href", elsewhere, u"/book/"},      {u"--book-href", otherPort, u"/book/"},
    };
    for (const auto& c : cases) {
        // An absolute URL, so resolving it against the server's own address cannot bring it back
        // to the right origin.
        const QString href = c.stranger.Url(QString::fromUtf16(c.path)).toString();
        HostileServer server({QString::fromUtf16(c.option), href});
        START_OR_SKIP(server);
        dav::Client client(kUser, kPassword);
        EXPECT_FALSE(client.Discover(server.Url())) << href.toStdString();
        EXPECT_EQ(client.LastFailure(), Failure::Redirected) << href.toStdString();
    }
    EXPECT_TRUE(elsewhere.Requests().isEmpty()) << elsewhere.Seen();
    EXPECT_TRUE(otherPort.Requests().isEmpty()) << otherPort.Seen();
}

TEST(DavClientHostile, AnHttpsServerIsNeverFollowedDownToPlainHttp)
{
    QTemporaryDir dir;
    QProcess openssl;
    openssl.start(u"openssl"_s,
                  {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s,
                   u"2"_s, u"-subj"_s, u"/CN=127.0.0.2"_s, u"-keyout"_s, dir.filePath(u"key.pem"_s),
                   u"-out"_s, dir.filePath(u"cert.pem"_s)});
    // waitForFinished also returns false when openssl could not be started, so a missing program
    // and a failed run both end in the skip.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        GTEST_SKIP() << "openssl is missing";
    const auto certificates = QSslCertificate::fromPath(dir.filePath(u"cert.pem"_s));
    ASSERT_EQ(certificates.size(), 1);

    HostileServer plain({});
    START_OR_SKIP(plain);
    // The --tls argument also makes Url() return https addresses, so the requests below start on
    // an encrypted origin.
    HostileServer server({u"--tls"_s, dir.filePath(u"cert.pem"_s), dir.filePath(u"key.pem"_s),
                          u"--target"_s, u"plain="_s + plain.Url().toString()});
    START_OR_SKIP(server);

    dav::Client client(kUser, kPassword);
    client.AcceptCertificate(certificates.first().digest(QCryptographicHash::Sha256));
    // Shows that the accepted certificate works before the redirects are tried. The failures after
    // it can then come only from the step down to http and not from the certificate.
    ASSERT_TRUE(client.State(server.Url(u"/book/"_s))) << int(client.LastFailure());
    for (const auto& [call, failure] : EveryCall(client, server.Url(u"/301-plain/book/"_s)))
        EXPECT_EQ(failure, Failure::Redirected) << call;
    EXPECT_FALSE(client.Discover(server.Url(u"/302-plain/"_s)));
    EXPECT_EQ(client.LastFailure(), Failure::Redirected);
    EXPECT_TRUE(plain.Requests().isEmpty()) << plain.Seen();
}

TEST(DavClientHostile, HrefsOutsideTheBookAreRefusedAndNothingIsWrittenThere)
{
    HostileServer elsewhere({}, u"127.0.0.1"_s);
    START_OR_SKIP(elsewhere);
    // The refused forms climb out with "..", plain or percent-encoded in part or whole, hide the
    // slash as %2F, name another path or origin, or merely share the letters of the prefix, as
    // /bookish/ does. The accepted ones are normalised first: /book/sub/../c.vcf becomes
    // /book/c.vcf, while /book/sub/../../escape.vcf becomes /escape.vcf and is outside. The
    // escapes of a non-ASCII name stay as they are.
    const struct {
        QString href;
        QString inside; // the member it names; empty: outside the book
    } cases[] = {
        {u"../escape.vcf"_s, {}},
        {u"/escape.vcf"_s, {}},
        {u"/other/x.vcf"_s, {}},
        {u"%2e%2e/escape.vcf"_s, {}},
        {u"/book/%2E%2E/escape.vcf"_s, {}},
        {u"/book/.%2e/escape.vcf"_s, {}},
        {u"/book/sub/../../escape.vcf"_s, {}},
        {u"/book/..%2Fescape.vcf"_s, {}},
        {u"/bookish/x.vcf"_s, {}},
        {elsewhere.Url(u"/book/c.vcf"_s).toString(), {}},
        {u"c.vcf"_s, u"/book/c.vcf"_s},
        {u"/book/./c.vcf"_s, u"/book/c.vcf"_s},
        {u"/book/sub/../c.vcf"_s, u"/book/c.vcf"_s},
        {u"/book/%E5%BC%A0.vcf"_s, u"/book/%E5%BC%A0.vcf"_s},
    };
    for (const auto& c : cases) {
        // The script adds the href to the members it reports, so it reaches the client through the
        // listing, the sync and the multiget alike.
        HostileServer server({u"--member"_s, c.href});
        START_OR_SKIP(server);
        const QUrl book = server.Url(u"/book/"_s);
        dav::Client client(kUser, kPassword);
        const std::string what = c.href.toStdString();
        const auto listed = client.ListEtags(book);
        const auto changes = client.SyncCollection(book, {});
        const auto fetched = client.Multiget(book, {u"/book/a.vcf"_s});
        // One bad href fails the whole answer and is not just dropped from it. LastFailure() here
        // is that of the multiget, the last of the three calls.
        if (c.inside.isEmpty()) {
            EXPECT_FALSE(listed) << what;
            EXPECT_FALSE(changes) << what;
            EXPECT_FALSE(fetched) << what;
            EXPECT_EQ(client.LastFailure(), Failure::OutsideBook) << what;
        } else {
            ASSERT_TRUE(listed && changes && fetched) << what << " " << int(client.LastFailure());
            // The member under test comes after two others, which is why last() is compared.
            EXPECT_EQ(listed->size(), 3) << what;
            EXPECT_EQ(listed->last().href, c.inside) << what;
            EXPECT_EQ(changes->changed.last().href, c.inside) << what;
            EXPECT_EQ(fetched->last().href, c.inside) << what;
        }
        // Whatever a server or an old link says, no write leaves the book.
        if (c.inside.isEmpty()) {
            EXPECT_EQ(client.Put(book, c.href, Card(u"x"_s, u"乙"_s), {}).failure,
                      Failure::OutsideBook)
                << what;
            EXPECT_EQ(client.Delete(book, c.href, "\"1\"").failure, Failure::OutsideBook) << what;
            // A refused item does not stop the batch: the good card before it is written, and the
            // replies are in the order of the items.
            const auto replies = client.PutAll(book, {{u"/book/a.vcf"_s, Card(u"a"_s, u"甲"_s), {}},
                                                      {c.href, Card(u"x"_s, u"乙"_s), {}}});
            ASSERT_EQ(replies.size(), 2);
            EXPECT_TRUE(replies[0].Ok()) << what;
            EXPECT_EQ(replies[1].failure, Failure::OutsideBook) << what;
            EXPECT_EQ(client.Multiget(book, {c.href}), std::nullopt) << what;
        }
        // Checks the paths that actually reached the server, in the accepted cases as well. "%2"
        // covers encoded dots and slashes (%2e, %2F) and does not occur in the permitted
        // %E5%BC%A0.
        for (const auto& request : server.Requests()) {
            EXPECT_TRUE(request.path.startsWith(u"/book/"_s) && !request.path.contains(u".."_s) &&
                        !request.path.contains(u"%2"_s, Qt::CaseInsensitive))
                << what << ": " << server.Seen();
        }
    }
    EXPECT_TRUE(elsewhere.Requests().isEmpty()) << elsewhere.Seen();
}

// The peak of this process's resident memory since ResetPeakMemory, in MiB.
qint64 PeakMemoryMiB()
{
    // The kernel keeps the peak in the VmHWM line, in kB: "VmHWM:  123456 kB" gives 123456 / 1024
    // = 120 after integer division. -1 means that the file or the line is not available.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() / 1024;
    }
    return -1;
}

bool ResetPeakMemory()
{
    // Writing 5 to clear_refs sets the recorded peak back to the current resident size. QFile
    // flushes at the latest when it is destroyed on return, so the reset is done before the caller
    // reads the peak.
    QFile clear(u"/proc/self/clear_refs"_s);
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

TEST(DavClientHostile, AnAnswerLargerThanTheCapEndsTheCallAndMemoryStaysSmall)
{
    if (!ResetPeakMemory() || PeakMemoryMiB() < 0)
        GTEST_SKIP() << "/proc/self cannot tell the peak memory";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr qint64 allowedMiB = 1024; // the sanitizers shadow every byte
#else
    constexpr qint64 allowedMiB = 256; // the 64 MiB cap and room for Qt's own buffers
#endif
    for (const QString& answer : {u"endless"_s, u"huge"_s}) {
        HostileServer server({u"--answer"_s, answer});
        START_OR_SKIP(server);
        const QUrl book = server.Url(u"/book/"_s);
        dav::Client client(kUser, kPassword);
        ASSERT_TRUE(ResetPeakMemory());
        // Read right after the reset, so it is about the memory in use now. The check at the end
        // of the round measures growth from here, not the size of the whole test process.
        const qint64 before = PeakMemoryMiB();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(client.ListEtags(book)) << answer.toStdString();
        EXPECT_EQ(client.LastFailure(), Failure::TooLarge) << answer.toStdString();
        EXPECT_FALSE(client.SyncCollection(book, {})) << answer.toStdString();
        EXPECT_EQ(client.LastFailure(), Failure::TooLarge) << answer.toStdString();
        // A multiget too large for one card leaves that card out and goes on.
        QStringList skipped;
        const auto fetched = client.Multiget(book, {u"/book/a.vcf"_s}, &skipped);
        // The call succeeds with an empty list: the optional has a value, and the card that was
        // left out is named in skipped.
        EXPECT_TRUE(fetched && fetched->isEmpty())
            << answer.toStdString() << " " << int(client.LastFailure());
        EXPECT_EQ(skipped, QStringList{u"/book/a.vcf"_s});
        // One limit for the three calls of the round together. An answer without end would
        // otherwise keep the test running.
        EXPECT_LT(clock.elapsed(), 20000) << answer.toStdString();
        EXPECT_LT(PeakMemoryMiB() - before, allowedMiB) << answer.toStdString();
    }
}

TEST(DavClientHostile, AServerThatTricklesIsCutAtTheDeadline)
{
    HostileServer server({u"--answer"_s, u"slow"_s});
    START_OR_SKIP(server);
    const QUrl book = server.Url(u"/book/"_s);
    // Both kinds of limit are tried on a listing and on a multiget. Either must end the call as
    // TimedOut.
    const struct {
        const char* call;
        bool passDeadline; // else the request's own
    } cases[] = {
        {"ListEtags", false}, {"Multiget", false}, {"ListEtags", true}, {"Multiget", true}};
    for (const auto& c : cases) {
        // A new client for each case, since a pass deadline stays in force for all later calls on
        // the same one.
        dav::Client client(kUser, kPassword);
        if (c.passDeadline)
            client.SetPassDeadline(QDeadlineTimer(1500));
        else
            client.SetTimeout(2);
        QElapsedTimer clock;
        clock.start();
        // string_view compares the text; comparing the two char pointers would compare addresses.
        const bool ok = std::string_view(c.call) == "ListEtags"
                            ? client.ListEtags(book).has_value()
                            : client.Multiget(book, {u"/book/a.vcf"_s}).has_value();
        EXPECT_FALSE(ok) << c.call;
        EXPECT_EQ(client.LastFailure(), Failure::TimedOut) << c.call;
        EXPECT_LT(clock.elapsed(), 3500) << c.call << " " << c.passDeadline;
        if (c.passDeadline) {
            // Past the pass's deadline nothing more is sent.
            const qsizetype sent = server.Requests().size();
            // The clock starts again so that the 500 ms below cover only the two calls made after
            // the deadline, which must fail without waiting on the network.
            clock.restart();
            EXPECT_FALSE(client.State(book));
            EXPECT_EQ(client.LastFailure(), Failure::TimedOut);
            EXPECT_EQ(client.Put(book, u"/book/a.vcf"_s, Card(u"a"_s, u"甲"_s), {}).failure,
                      Failure::TimedOut);
            EXPECT_LT(clock.elapsed(), 500);
            EXPECT_EQ(server.Requests().size(), sent) << server.Seen();
        }
    }
}

TEST(DavClientHostile, CancelFromAnotherThreadEndsTheCallAndEveryLaterOne)
{
    HostileServer server({u"--answer"_s, u"slow"_s});
    START_OR_SKIP(server);
    const QUrl book = server.Url(u"/book/"_s);
    dav::Client client(kUser, kPassword);
    QElapsedTimer clock;
    clock.start();
    // Captures the client by reference and cancels it after 300 ms, while the main thread is
    // blocked in the multiget. The thread must be joined before the client goes out of scope.
    std::thread stopper([&client] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        client.Cancel();
    });
    EXPECT_FALSE(client.Multiget(book, {u"/book/a.vcf"_s}));
    // Taken before the join, so it measures the multiget alone. The limit of 1300 ms leaves one
    // second after the cancellation for the call to return.
    const qint64 ended = clock.elapsed();
    stopper.join();
    EXPECT_EQ(client.LastFailure(), Failure::Cancelled);
    EXPECT_LT(ended, 1300);
    EXPECT_TRUE(client.Cancelled());

    // The request that was cancelled is already counted here, so an equal count at the end shows
    // that the later calls sent nothing.
    const qsizetype sent = server.Requests().size();
    clock.restart();
    EXPECT_FALSE(client.State(book));
    EXPECT_EQ(client.LastFailure(), Failure::Cancelled);
    EXPECT_EQ(client.Delete(book, u"/book/a.vcf"_s, "\"1\"").failure, Failure::Cancelled);
    // PutAll gives a reply for the item even when nothing was sent, so first() has something to
    // read.
    EXPECT_EQ(client.PutAll(book, {{u"/book/b.vcf"_s, Card(u"b"_s, u"乙"_s), {}}}).first().failure,
              Failure::Cancelled);
    EXPECT_LT(clock.elapsed(), 200);
    EXPECT_EQ(server.Requests().size(), sent) << server.Seen();
}

TEST(DavClientLargeCards, ACardTooLargeIsSkippedAndNamedWhileTheRestArrive)
{
    tests::DavServer server(tests::DavKind::Radicale);
    if (!server.Start())
        GTEST_SKIP() << server.MissingReason().toStdString();
    dav::Client client(server.User(), server.Password());
    const QUrl book = server.BookUrl();
    const QString big = book.path() + u"big.vcf"_s;
    // 5 << 20 is 5,242,880 bytes, or 5 MiB, of the letter A. That is a multiple of four and so
    // well-formed base64. The line brings its own CRLF, as Card requires of its extra part.
    const QByteArray photo = "PHOTO;ENCODING=b;TYPE=JPEG:" + QByteArray(5 << 20, 'A') + "\r\n";
    // The large card stands between two small ones, so the test shows that both the card before it
    // and the one after it arrive.
    const QList<dav::Client::PutItem> items{
        {book.path() + u"a.vcf"_s, Card(u"a"_s, u"张三"_s), {}},
        {big, Card(u"big"_s, u"李四"_s, photo), {}},
        {book.path() + u"c.vcf"_s, Card(u"c"_s, u"王五"_s), {}},
    };
    // Writing the large card succeeds; the size limit shows only when cards are fetched.
    for (const dav::Reply& reply : client.PutAll(book, items))
        ASSERT_TRUE(reply.Ok()) << reply.status;

    QStringList skipped;
    const auto fetched =
        client.Multiget(book, {items[0].href, items[1].href, items[2].href}, &skipped);
    ASSERT_TRUE(fetched) << int(client.LastFailure());
    // Leaving out the large card is not a failure: the call has a value, with the two small cards,
    // and skipped holds the href of the third.
    EXPECT_EQ(fetched->size(), 2);
    EXPECT_EQ(skipped, QStringList{big});

    // The same book through a whole sync: the report is Ok although a card was skipped, names that
    // card, and the device ends up with the other two.
    tests::SyncDevice device;
    const SyncReport report = device.Sync(book, server.User(), server.Password());
    EXPECT_TRUE(report.Ok()) << int(report.failure) << " " << report.error.toStdString();
    EXPECT_EQ(report.skipped, QStringList{big});
    EXPECT_EQ(device.Names(), (QStringList{u"王五"_s, u"张三"_s}));
}

} // namespace
