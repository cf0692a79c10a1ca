// The CardDAV client against real Radicale and xandikos servers, and against a scripted
// server for the answers a healthy server does not give.
#include "sync/DavClient.h"
#include "sync/DavServer.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using dav::Failure;

namespace {

// The two-argument arg() fills %1 and both uses of %2 in one pass, so a name that itself holds
// "%1" is not replaced again. Card("a1", "张三") gives UID:a1, FN:张三 and N:张三;;;;, with the whole
// name in the first part of N.
QByteArray Card(const QString& uid, const QString& name)
{
    return u"BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\nEND:VCARD\r\n"_s
        .arg(uid, name)
        .toUtf8();
}

// Each test runs once per server kind. GoogleTest builds a new fixture for every run, so each test
// gets its own server and storage, and the exact counts below can rely on a book that starts out
// empty.
class DavClientTest : public ::testing::TestWithParam<tests::DavKind> {
protected:
    void SetUp() override
    {
        // A skip inside SetUp also keeps the test body from running, so the bodies may assume a
        // server that answers.
        if (!server_.Start())
            GTEST_SKIP() << server_.MissingReason().toStdString();
    }
    dav::Client Client() { return dav::Client(server_.User(), server_.Password()); }

    // GetParam() is already usable in a member initializer, because GoogleTest sets the parameter
    // before it constructs the fixture.
    tests::DavServer server_{GetParam()};
};

TEST_P(DavClientTest, FindsTheAddressBooksFromAnyAddress)
{
    // The starts are the server root, the well-known path and the book itself. A path with a
    // leading slash replaces the whole path of the base address when it is resolved.
    for (const QUrl& start :
         {server_.BaseUrl(), server_.BaseUrl().resolved(QUrl(u"/.well-known/carddav"_s)),
          server_.BookUrl()}) {
        dav::Client client(server_.User(), server_.Password());
        const auto books = client.Discover(start);
        ASSERT_TRUE(books) << start.toString().toStdString() << " " << int(client.LastFailure());
        QList<QUrl> urls;
        for (const dav::AddressBook& book : *books)
            urls << book.url;
        EXPECT_TRUE(urls.contains(server_.BookUrl())) << start.toString().toStdString();
        // Only the root has to lead to both books; from the other two starts the first book is
        // enough.
        if (start == server_.BaseUrl()) {
            EXPECT_TRUE(urls.contains(server_.SecondBookUrl()));
            for (const dav::AddressBook& book : *books) {
                // The expected name is the display name given when the server is set up: in a
                // property file for Radicale, in the MKCOL body for xandikos.
                if (book.url == server_.SecondBookUrl()) {
                    EXPECT_EQ(book.name, u"工作"_s);
                }
            }
        }
    }
}

TEST_P(DavClientTest, WritesListsFetchesAndDeletesUnderEtags)
{
    dav::Client client = Client();
    const QUrl book = server_.BookUrl();
    const auto state = client.State(book);
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->syncCollection);
    const QString href = book.path() + u"a1.vcf"_s;

    // An empty ETag means "create", so this succeeds only while nothing exists at href.
    const dav::Reply created = client.Put(book, href, Card(u"a1"_s, u"张三"_s), {});
    ASSERT_TRUE(created.Ok()) << created.status;
    // A second create of the same resource is refused, as is a change under an old ETag.
    EXPECT_EQ(client.Put(book, href, Card(u"a1"_s, u"张三"_s), {}).failure,
              Failure::PreconditionFailed);
    EXPECT_EQ(client.Put(book, href, Card(u"a1"_s, u"李四"_s), "\"stale\"").failure,
              Failure::PreconditionFailed);

    const auto listed = client.ListEtags(book);
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed->size(), 1);
    EXPECT_EQ(listed->first().href, href);
    const QByteArray etag = listed->first().etag;
    // A server may leave the ETag out of its answer to a PUT, so the two are compared only when
    // one came. The ETag from the listing is the one used from here on.
    if (!created.etag.isEmpty()) {
        EXPECT_EQ(created.etag, etag);
    }

    // An empty token asks for the whole book, here the one card. The token that comes back marks
    // this moment and is used again after the next change.
    const auto initial = client.SyncCollection(book, {});
    ASSERT_TRUE(initial);
    ASSERT_EQ(initial->changed.size(), 1);
    EXPECT_FALSE(initial->syncToken.isEmpty());

    const dav::Reply changed = client.Put(book, href, Card(u"a1"_s, u"张三丰"_s), etag);
    ASSERT_TRUE(changed.Ok()) << changed.status;
    // Two cards are asked for and one exists. The missing one must drop out of the result without
    // failing the call.
    const auto fetched = client.Multiget(book, {href, book.path() + u"missing.vcf"_s});
    ASSERT_TRUE(fetched);
    ASSERT_EQ(fetched->size(), 1);
    EXPECT_TRUE(fetched->first().card.contains("张三丰"));
    const QByteArray newEtag = fetched->first().etag;
    EXPECT_NE(newEtag, etag);

    // The token predates the second PUT, so the card must be reported once, under its new ETag.
    const auto since = client.SyncCollection(book, initial->syncToken);
    ASSERT_TRUE(since);
    ASSERT_EQ(since->changed.size(), 1);
    EXPECT_EQ(since->changed.first().etag, newEtag);

    // The refused delete has to come first: it must leave the card in place, or the delete with
    // the current ETag would have nothing to remove.
    EXPECT_EQ(client.Delete(book, href, etag).failure, Failure::PreconditionFailed);
    EXPECT_TRUE(client.Delete(book, href, newEtag).Ok());
    // This starts from the token of the previous sync, which already covered the changed card, so
    // the removal is the only news.
    const auto afterDelete = client.SyncCollection(book, since->syncToken);
    ASSERT_TRUE(afterDelete);
    EXPECT_EQ(afterDelete->removed, QStringList{href});
    EXPECT_TRUE(afterDelete->changed.isEmpty());
}

TEST_P(DavClientTest, NamesAMissingBookAndAnUnreachableServer)
{
    dav::Client client = Client();
    EXPECT_FALSE(client.State(server_.BaseUrl().resolved(QUrl(u"/nobody/nothing/"_s))));
    // Either failure will do. Radicale runs with owner_only rights, so a path outside the user's
    // own tree can be refused instead of being reported as missing.
    EXPECT_TRUE(client.LastFailure() == Failure::NotFound ||
                client.LastFailure() == Failure::Forbidden)
        << int(client.LastFailure());

    // Kill keeps the port and the storage folder, so after the restart the same client finds the
    // same book under the same URL.
    server_.Kill();
    EXPECT_FALSE(client.State(server_.BookUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Unreachable);
    ASSERT_TRUE(server_.Start());
    EXPECT_TRUE(client.State(server_.BookUrl()));
}

INSTANTIATE_TEST_SUITE_P(Servers, DavClientTest,
                         ::testing::Values(tests::DavKind::Radicale, tests::DavKind::Xandikos),
                         [](const auto& info) {
                             // The returned text becomes the end of the test name, as in
                             // Servers/DavClientTest.X/Radicale, where GoogleTest accepts only
                             // letters, digits and underscores.
                             return info.param == tests::DavKind::Radicale ? "Radicale"
                                                                           : "Xandikos";
                         });

// Radicale alone is used here because the xandikos server is started without any account, so no
// password could be wrong for it.
TEST(DavClientFailures, AWrongPasswordIsUnauthorized)
{
    tests::DavServer server(tests::DavKind::Radicale);
    if (!server.Start())
        GTEST_SKIP() << server.MissingReason().toStdString();
    dav::Client client(server.User(), u"wrong"_s);
    EXPECT_FALSE(client.Discover(server.BaseUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Unauthorized);
    EXPECT_FALSE(client.State(server.BookUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Unauthorized);
}

TEST(DavClientFailures, ScriptedAnswersMapToTheirFailures)
{
    // The first three rows fail by their status. The last three carry a success status, and there
    // it is the body that cannot be taken as a multistatus answer: cut off, not XML, or a web
    // page.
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
    for (const auto& c : cases) {
        tests::ScriptedServer server(c.status, c.body);
        if (!server.Start())
            GTEST_SKIP() << "python3 is missing";
        // A new client for each row keeps the failure of one row from being read as the result of
        // the next.
        dav::Client client({}, {});
        const QUrl book = server.BaseUrl().resolved(QUrl(u"/book/"_s));
        EXPECT_FALSE(client.SyncCollection(book, {})) << c.status;
        EXPECT_EQ(client.LastFailure(), c.expected) << c.status << " " << c.body.constData();
        EXPECT_FALSE(client.Discover(server.BaseUrl())) << c.status;
        // Discover above only has to fail. The kind of failure is compared again after this call,
        // which must give the same one as SyncCollection did.
        EXPECT_FALSE(client.ListEtags(book));
        EXPECT_EQ(client.LastFailure(), c.expected) << c.status;
    }
    dav::Client client({}, {});
    EXPECT_FALSE(client.Discover(tests::DeadUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Unreachable);
}

TEST(DavClientFailures, AnUnknownCertificateIsRefusedWithItsDetailsUntilAccepted)
{
    // The second argument turns on TLS with a self-signed certificate, which no certificate
    // authority of the system vouches for.
    tests::DavServer server(tests::DavKind::Radicale, true);
    if (!server.Start())
        GTEST_SKIP() << server.MissingReason().toStdString();
    dav::Client client(server.User(), server.Password());
    EXPECT_FALSE(client.Discover(server.BaseUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Certificate);
    const QSslCertificate refused = client.RefusedCertificate();
    ASSERT_FALSE(refused.isNull());
    const QString details = dav::Client::CertificateDetails(refused);
    EXPECT_TRUE(details.contains(u"颁发给：127.0.0.1"_s)) << details.toStdString();
    EXPECT_TRUE(details.contains(u"SHA-256："_s));

    // Another certificate accepted is no licence for this one.
    client.AcceptCertificate(QByteArray(32, 'x'));
    // The 32 bytes accepted above have the length of a SHA-256 digest, so the value is well formed
    // and fails only because it does not match this certificate.
    EXPECT_FALSE(client.State(server.BookUrl()));
    EXPECT_EQ(client.LastFailure(), Failure::Certificate);

    // The raw digest is passed, not its hex text. The same client then has to connect, so the
    // acceptance must take effect without building a new one.
    client.AcceptCertificate(refused.digest(QCryptographicHash::Sha256));
    const auto books = client.Discover(server.BaseUrl());
    ASSERT_TRUE(books) << int(client.LastFailure());
    EXPECT_TRUE(client.State(server.BookUrl()));
}

TEST(DavClientFailures, ABareHostIsPlainHttpOnlyOnThisMachine)
{
    EXPECT_EQ(dav::Client::ServerUrl(u"127.0.0.1:5232"_s), QUrl(u"http://127.0.0.1:5232/"_s));
    EXPECT_EQ(dav::Client::ServerUrl(u"localhost:5232"_s), QUrl(u"http://localhost:5232/"_s));
    // Surrounding spaces are dropped, and a host other than this machine gets https. An address
    // that names its scheme, as in the next check, keeps both scheme and path.
    EXPECT_EQ(dav::Client::ServerUrl(u" cloud.example.org "_s),
              QUrl(u"https://cloud.example.org/"_s));
    EXPECT_EQ(dav::Client::ServerUrl(u"http://nas.lan/dav/"_s), QUrl(u"http://nas.lan/dav/"_s));
}

} // namespace
