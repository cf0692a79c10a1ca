// The multistatus answers as Radicale and xandikos give them (tests/sync/fixtures, made by
// tools/davfixtures/make_fixtures.py), and the answers a hostile server could send.
#include "sync/DavXml.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using dav::CardDavNs;
using dav::DavNs;

namespace {

// A file that cannot be opened gives an empty array, which Parsed reports under the name of the
// fixture.
QByteArray Fixture(const QString& name)
{
    QFile file(QStringLiteral(HZVTXL_SYNC_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT macros work only in functions that return void, so this one records failures with EXPECT
// and hands back an empty answer. The size check in the calling test then stops it.
dav::Multistatus Parsed(const QString& name)
{
    const QByteArray xml = Fixture(name);
    EXPECT_FALSE(xml.isEmpty()) << name.toStdString();
    const auto parsed = dav::ParseMultistatus(xml);
    EXPECT_TRUE(parsed) << name.toStdString();
    return parsed.value_or(dav::Multistatus{});
}

// A property that is absent reads as a marker, so a check such as startsWith a quotation mark
// fails for it without a null pointer being followed.
QString Text(const dav::DavResponse& response, const char16_t* ns, const char16_t* name)
{
    const dav::PropValue* value = response.Prop(ns, name);
    return value ? value->text : u"<missing>"_s;
}

// Comparing only the end of the href makes the search independent of the folders each server puts
// before it. The first match wins, and the pointer leads into answer, which must outlive it.
const dav::DavResponse* Find(const dav::Multistatus& answer, const QString& file)
{
    for (const dav::DavResponse& response : answer.responses)
        if (response.href.endsWith(file))
            return &response;
    return nullptr;
}

// Element names are held as namespace, a bar and the local name, in the same form as
// "DAV:|sync-collection" below.
const QString kBook = QString::fromUtf16(CardDavNs) + u"|addressbook"_s;

class ServerAnswers : public ::testing::TestWithParam<const char*> {
protected:
    dav::Multistatus Answer(const char* kind)
    {
        // The server name and the kind of answer make the file name: "radicale" and "multiget"
        // give radicale-multiget.xml.
        return Parsed(QString::fromLatin1(GetParam()) + u'-' + QString::fromLatin1(kind) +
                      u".xml"_s);
    }
};

TEST_P(ServerAnswers, TheBookStateNamesItsTokenTagAndReports)
{
    const dav::Multistatus answer = Answer("propfind-state");
    // The count is asserted, not just expected, because first() must not be called on an empty
    // list.
    ASSERT_EQ(answer.responses.size(), 1);
    const dav::DavResponse& book = answer.responses.first();
    ASSERT_TRUE(book.Prop(DavNs, u"resourcetype"));
    EXPECT_TRUE(book.Prop(DavNs, u"resourcetype")->children.contains(kBook));
    EXPECT_FALSE(Text(book, dav::CalendarServerNs, u"getctag").isEmpty());
    EXPECT_FALSE(Text(book, DavNs, u"sync-token").isEmpty());
    ASSERT_TRUE(book.Prop(DavNs, u"supported-report-set"));
    const QStringList reports = book.Prop(DavNs, u"supported-report-set")->reports;
    EXPECT_TRUE(reports.contains(u"DAV:|sync-collection"_s)) << reports.join(u' ').toStdString();
    EXPECT_TRUE(reports.contains(QString::fromUtf16(CardDavNs) + u"|addressbook-multiget"_s));
}

TEST_P(ServerAnswers, TheListingGivesTheBookAndEachCardWithItsEtag)
{
    const dav::Multistatus answer = Answer("propfind-depth1");
    // Four responses are the book itself and its three cards.
    ASSERT_EQ(answer.responses.size(), 4);
    for (const char* file : {"a.vcf", "b.vcf", "c.vcf"}) {
        const dav::DavResponse* card = Find(answer, QString::fromLatin1(file));
        ASSERT_TRUE(card) << file;
        EXPECT_TRUE(Text(*card, DavNs, u"getetag").startsWith(u'"')) << file;
        ASSERT_TRUE(card->Prop(DavNs, u"resourcetype")) << file;
        // A card does have the resourcetype property, but with nothing in it; a book lists its
        // types there. That is how the two are told apart.
        EXPECT_TRUE(card->Prop(DavNs, u"resourcetype")->children.isEmpty()) << file;
    }
    // Only the book's href ends in a slash, as those of the cards end in .vcf.
    const dav::DavResponse* book = Find(answer, u"/"_s);
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->Prop(DavNs, u"resourcetype")->children.contains(kBook));
}

TEST_P(ServerAnswers, TheChangesSinceATokenGiveTheNewTokenAndTheRemovedCard)
{
    const dav::Multistatus answer = Answer("sync-collection");
    EXPECT_FALSE(answer.syncToken.isEmpty());
    // One card was changed and one removed since the token. An unchanged card must not appear at
    // all.
    ASSERT_EQ(answer.responses.size(), 2);
    const dav::DavResponse* removed = Find(answer, u"c.vcf"_s);
    ASSERT_TRUE(removed);
    // A removed card carries 404 on the response itself and has no properties, while the changed
    // card below shows 0 there and brings its ETag as a property.
    EXPECT_EQ(removed->status, 404);
    EXPECT_TRUE(removed->props.isEmpty());
    const dav::DavResponse* changed = Find(answer, u"b.vcf"_s);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 0);
    EXPECT_TRUE(Text(*changed, DavNs, u"getetag").startsWith(u'"'));
}

TEST_P(ServerAnswers, TheMultigetGivesEachCardWhole)
{
    const dav::Multistatus answer = Answer("multiget");
    ASSERT_EQ(answer.responses.size(), 2);
    const dav::DavResponse* card = Find(answer, u"a.vcf"_s);
    ASSERT_TRUE(card);
    const QString data = Text(*card, CardDavNs, u"address-data");
    // An XML parser turns CRLF into a single LF, so the card has bare line feeds here, whatever
    // line ends the server stores. The text must stop at END:VCARD, with no line break after it.
    EXPECT_TRUE(data.startsWith(u"BEGIN:VCARD\n"_s)) << data.toStdString();
    EXPECT_TRUE(data.contains(u"FN:张三\n"_s)) << data.toStdString();
    EXPECT_TRUE(data.endsWith(u"END:VCARD"_s)) << data.toStdString();
}

// The values are the first part of the fixture file names, so a further server needs its own set
// of files under its name.
INSTANTIATE_TEST_SUITE_P(DavXml, ServerAnswers, ::testing::Values("radicale", "xandikos"));

TEST(DavXml, PrefixesDefaultNamespacesAndCdataReadAsAnyOther)
{
    const dav::Multistatus answer = Parsed(u"prefixes-multistatus.xml"_s);
    ASSERT_EQ(answer.responses.size(), 3);
    EXPECT_EQ(answer.syncToken, "http://example.org/ns/sync/43");
    const dav::DavResponse& book = answer.responses[0];
    EXPECT_TRUE(book.Prop(DavNs, u"resourcetype")->children.contains(kBook));
    EXPECT_EQ(Text(book, dav::CalendarServerNs, u"getctag"), u"42"_s);
    EXPECT_EQ(book.Prop(DavNs, u"displayname"), nullptr) << "its propstat said 404";
    const dav::DavResponse& card = answer.responses[1];
    EXPECT_EQ(Text(card, DavNs, u"getetag"), u"\"a-1\""_s);
    // The ampersand and the angle brackets must arrive as plain characters, with no XML escaping
    // left in the card.
    EXPECT_TRUE(Text(card, CardDavNs, u"address-data").contains(u"FN:张三 & <小张>\n"_s));
    EXPECT_EQ(answer.responses[2].status, 404);
}

// Internal entities expand without a limit on how often they are used: a 600 KB answer made
// 800 million characters here. Servers send no document type, so one refuses the answer.
TEST(DavXml, AnAnswerWithADocumentTypeIsRefused)
{
    // The body uses the entity 1000 times and the entity holds 1000 characters, so about 4 KB of
    // input would grow to a million characters if it were expanded.
    const QByteArray body = "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>" +
                            QByteArray("&a;").repeated(1000) +
                            "</d:href></d:response></d:multistatus>";
    const QByteArray entity = "<!ENTITY a \"" + QByteArray(1000, 'x') + "\">";
    const struct {
        const char* what;
        QByteArray xml;
    } cases[] = {
        {"internal entity", "<!DOCTYPE d:multistatus [" + entity + "]>" + body},
        {"after the declaration",
         "<?xml version=\"1.0\"?>\n<!-- x -->\n<!DOCTYPE d:multistatus [" + entity + "]>" + body},
        {"external entity",
         "<!DOCTYPE d:multistatus [<!ENTITY a SYSTEM \"file:///etc/passwd\">]>" + body},
        {"external subset", "<!DOCTYPE d:multistatus SYSTEM \"http://127.0.0.1:9/dav.dtd\">"
                            "<d:multistatus xmlns:d=\"DAV:\"/>"},
    };
    // The last row refers to no entity at all, so the refusal has to rest on the document type
    // itself and not on an entity being used.
    for (const auto& c : cases)
        EXPECT_FALSE(dav::ParseMultistatus(c.xml)) << c.what;
    // Without the document type the same answer is read; a bare entity stays unexpanded.
    const auto plain = dav::ParseMultistatus(
        "<d:multistatus xmlns:d=\"DAV:\"><d:response><d:href>/a&amp;b</d:href></d:response>"
        "</d:multistatus>");
    // The reference &amp; is built into XML and needs no document type, so refusing document types
    // must not stop an href that uses it from being read.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->responses.first().href, u"/a&b"_s);
}

} // namespace
