// vCard files as phones, mail programs and servers write them: unfolding, encodings,
// character sets, parameters in every spelling, damaged cards; the writer's folding.
#include "vcard/VCard.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Lets a failed comparison show readable text. It stands outside the unnamed namespace because
// GoogleTest finds it by argument-dependent lookup, in the namespace where QString itself is
// declared.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The macro comes from the build and must expand to a string literal, as QStringLiteral accepts
// nothing else.
const QString kFixtures = QStringLiteral(HZVTXL_VCARD_FIXTURES);

vcard::ReadResult ReadFixture(const QString& name)
{
    QFile file(kFixtures + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return vcard::ReadCards(file);
}

// The one card of the bytes.
vcard::Card OnlyCard(QByteArrayView bytes)
{
    const vcard::ReadResult result = vcard::ReadCards(bytes);
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a wrong
    // count is recorded and the test goes on. With no card, an empty one is returned and lookups
    // in it find nothing.
    EXPECT_EQ(result.cards.size(), 1u);
    EXPECT_EQ(result.damaged, 0);
    return result.cards.empty() ? vcard::Card{} : result.cards.front();
}

// The marker tells a missing property from one that is present with an empty value.
QString TextOf(const vcard::Card& card, QStringView name)
{
    const vcard::Property* p = card.Find(name);
    return p ? p->Text() : u"<none>"_s;
}

struct ValueCase {
    const char* what;
    QByteArray card; // the lines between BEGIN and END
    const char16_t* property;
    const char16_t* text;
};

// The case's own words where ctest lists it, not its bytes.
void PrintTo(const ValueCase& c, std::ostream* out)
{
    *out << c.what;
}

class ValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(ValueTest, ReadsTheValue)
{
    const ValueCase& c = GetParam();
    // Each case runs with both line endings. The card is put together with bare line feeds and
    // then converted, so a soft break "=\n" is also tried as "=\r\n".
    for (const char* end : {"\r\n", "\n"}) {
        QByteArray bytes = "BEGIN:VCARD\nVERSION:3.0\n" + c.card + "END:VCARD\n";
        bytes.replace("\n", end);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TextOf(OnlyCard(bytes), c.property), QString::fromUtf16(c.text));
    }
}

// Unfolding drops the line break and one space or tab, and has to happen on bytes before decoding:
// E5 BC and A0 sit on two lines but form one character. An unknown escape such as \x keeps its
// backslash. Bytes that are not UTF-8 and name no charset are read as Chinese text in a GB
// encoding, and UTF-8 bytes labelled US-ASCII still come out right.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueTest,
    testing::Values(
        ValueCase{"folded with a space", "NOTE:ab\n c\n\tde\n", u"NOTE", u"abcde"},
        ValueCase{"folded inside a character", "FN:\xE5\xBC\n \xA0\xE4\xB8\x89\n", u"FN", u"张三"},
        ValueCase{"escapes", "NOTE:a\\, b\\; c\\nd\\Ne\\\\f\\:g\\x\n", u"NOTE",
                  u"a, b; c\nd\ne\\f:g\\x"},
        ValueCase{"quoted-printable with soft breaks",
                  "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E5=BC=A0=\n=E4=B8=89=0D=0A=\nx\n",
                  u"NOTE", u"张三\r\nx"},
        ValueCase{"bare QUOTED-PRINTABLE of 2.1", "FN;QUOTED-PRINTABLE:caf=C3=A9 =3D\n", u"FN",
                  u"café ="},
        ValueCase{"GB2312 charset", "FN;CHARSET=GB2312:\xD5\xC5\xC8\xFD\n", u"FN", u"张三"},
        ValueCase{"GB18030 beyond GBK", "FN;CHARSET=GB18030:\x95\x32\x82\x36\n", u"FN", u"𠀀"},
        ValueCase{"no charset and not UTF-8", "FN:\xC0\xEE\xCB\xC4\n", u"FN", u"李四"},
        ValueCase{"a wrong charset", "FN;CHARSET=US-ASCII:\xE5\xBC\xA0\n", u"FN", u"张"},
        ValueCase{"colon in a quoted parameter", "X-A;X-P=\"a:b\":value\n", u"X-A", u"value"},
        ValueCase{"group and lower-case name", "item1.email:a@b.c\n", u"EMAIL", u"a@b.c"},
        ValueCase{"emoji survive", "NOTE:\xF0\x9F\x98\x80 \xE4\xB8\x82\n", u"NOTE", u"😀 丂"}));

// Types come back in upper case and in file order, whether given as TYPE values, repeated
// parameters, a quoted comma list, bare words or a list split by spaces. PREF=1 counts as the type
// PREF.
TEST(VCardReader, TypesInEverySpelling)
{
    const vcard::Card card = OnlyCard("BEGIN:VCARD\nVERSION:3.0\n"
                                      "TEL;TYPE=cell:1\n"
                                      "TEL;type=CELL;type=VOICE:2\n"
                                      "TEL;TYPE=\"work,voice\":3\n"
                                      "TEL;CELL;VOICE:4\n"
                                      "TEL;PREF=1:5\n"
                                      "TEL;TYPE=HOME VOICE:6\n"
                                      "END:VCARD\n");
    const std::vector<const vcard::Property*> tels = card.FindAll(u"TEL");
    // The numbers 1 to 6 in the card match indexes 0 to 5 here. The size is asserted first because
    // the lines below index without a check.
    ASSERT_EQ(tels.size(), 6u);
    EXPECT_EQ(tels[0]->Types(), QStringList{u"CELL"_s});
    EXPECT_EQ(tels[1]->Types(), (QStringList{u"CELL"_s, u"VOICE"_s}));
    EXPECT_EQ(tels[2]->Types(), (QStringList{u"WORK"_s, u"VOICE"_s}));
    EXPECT_EQ(tels[3]->Types(), (QStringList{u"CELL"_s, u"VOICE"_s}));
    EXPECT_EQ(tels[4]->Types(), QStringList{u"PREF"_s});
    EXPECT_EQ(tels[5]->Types(), (QStringList{u"HOME"_s, u"VOICE"_s}));
    // The lookup ignores case: "Cell" matches the stored CELL.
    EXPECT_TRUE(tels[0]->HasType(u"Cell"));
    EXPECT_FALSE(tels[0]->HasType(u"WORK"));
}

TEST(VCardReader, StructuredAndListValues)
{
    // Values are split before escapes are resolved, so "\\;" and "\\," stay inside their part. The
    // address has six bare semicolons and so seven components, empty ones included, which keeps
    // each part at its fixed position.
    const vcard::Card card = OnlyCard("BEGIN:VCARD\nVERSION:3.0\n"
                                      "ADR;TYPE=HOME:;;街道\\;一号;城市;;100000;\n"
                                      "CATEGORIES:朋友,同事\\,老乡\n"
                                      "END:VCARD\n");
    EXPECT_EQ(card.Find(u"ADR")->Components(),
              (QStringList{QString(), QString(), u"街道;一号"_s, u"城市"_s, QString(), u"100000"_s,
                           QString()}));
    EXPECT_EQ(card.Find(u"CATEGORIES")->Values(), (QStringList{u"朋友"_s, u"同事,老乡"_s}));
}

TEST(VCardReader, ManyCardsAndDamagedOnes)
{
    // Five cards begin here and two are whole. The second is damaged because a new BEGIN comes
    // before its END, the third because one line has no colon, and the last because the input
    // ends. The byte order mark and the text between cards are skipped without being counted.
    const QByteArray bytes =
        "\xEF\xBB\xBF"
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:one\r\nEND:VCARD\r\n"
        "some text between cards\r\n"
        "BEGIN:VCARD\r\nFN:no end\r\n"                                  // damaged
        "BEGIN:VCARD\r\nFN:two\r\nthis is no property\r\nEND:VCARD\r\n" // damaged
        "begin:vcard\r\nversion:4.0\r\nfn:three\r\nend:vcard\r\n"
        "BEGIN:VCARD\r\nFN:cut off"; // damaged
    const vcard::ReadResult result = vcard::ReadCards(bytes);
    ASSERT_EQ(result.cards.size(), 2u);
    EXPECT_EQ(TextOf(result.cards[0], u"FN"), u"one"_s);
    EXPECT_EQ(result.cards[0].version, u"2.1"_s);
    EXPECT_EQ(TextOf(result.cards[1], u"FN"), u"three"_s);
    // The version is held in a field of the card, also when its line is written in lower case.
    EXPECT_EQ(result.cards[1].version, u"4.0"_s);
    EXPECT_EQ(result.damaged, 3);
}

TEST(VCardReader, APropertyFoldedAfterABase64ValueIsStillOne)
{
    // The first physical line looks like more base64; the whole line is a property.
    const vcard::Card card = OnlyCard("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                      "PHOTO;ENCODING=BASE64:AAAA\r\nBBBB\r\n"
                                      "XABC\r\n ;TYPE=A:value\r\nEND:VCARD\r\n");
    // XABC alone consists of base64 characters, so the reader must join the folded line to it
    // before deciding where the photo ends. Otherwise the photo would swallow it and one property
    // would be left. VERSION is not counted among the properties.
    ASSERT_EQ(card.properties.size(), 2u);
    EXPECT_EQ(TextOf(card, u"XABC"), u"value"_s);
}

// Each property keeps the lines it was read from, so that a card written back unchanged
// is the card that was read: folds, soft line breaks, base64 runs and their end.
TEST(VCardReader, PropertiesKeepTheirOwnLines)
{
    // Each entry is both the input and the expected source of one property. The blank line that
    // ends the base64 run belongs to the photo, so joining the sources gives back the body without
    // a gap.
    const QByteArray lines[] = {
        "FN:Li\r\n Lei\r\n",
        "NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nb\r\n",
        "PHOTO;ENCODING=BASE64;JPEG:AAAA\r\nBBBB\r\n\r\n",
        "item1.TEL;type=pref:1\r\n",
        "X-EMPTY:\r\n",
    };
    QByteArray card = "BEGIN:VCARD\r\nVERSION:2.1\r\n";
    for (const QByteArray& line : lines)
        card += line;
    card += "END:VCARD\r\n";
    // The second pass reads bare line feeds but expects the same sources, so kept lines come out
    // with CRLF whatever the input used.
    for (const QByteArray& bytes : {card, QByteArray(card).replace("\r\n", "\n")}) {
        const vcard::ReadResult read = vcard::ReadCardsWithSource(bytes);
        ASSERT_EQ(read.cards.size(), 1u);
        const auto& properties = read.cards[0].properties;
        ASSERT_EQ(properties.size(), std::size(lines));
        for (std::size_t i = 0; i < properties.size(); ++i)
            EXPECT_EQ(properties[i].source, lines[i]) << i;
        // Keeping the source does not change the value: the fold is still removed from the text.
        EXPECT_EQ(properties[0].Text(), u"LiLei"_s);
    }
    // Reading for an import keeps no lines.
    EXPECT_TRUE(vcard::ReadCards(card).cards[0].properties[0].source.isEmpty());
    // A property built in code has no source lines, so its line is composed from the fields:
    // group, dot, name, parameters, colon and value.
    vcard::Property tel;
    tel.group = u"item2"_s;
    tel.name = u"TEL"_s;
    tel.AddParameter(u"TYPE"_s, {u"CELL"_s});
    tel.SetText(u"139"_s);
    EXPECT_EQ(vcard::WriteProperty(tel), "item2.TEL;TYPE=CELL:139\r\n");
}

TEST(VCardReader, Utf16File)
{
    const QString text = u"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nEND:VCARD\r\n"_s;
    // FF FE marks little-endian UTF-16. The text is appended in the machine's own byte order,
    // which agrees with the mark on little-endian machines. Each unit takes two bytes, hence the
    // doubled size.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(TextOf(OnlyCard(bytes), u"FN"), u"张三"_s);
}

// Damage is counted for cards that have begun. Empty input, blank lines, an END without its BEGIN
// and plain garbage therefore give neither cards nor damage.
TEST(VCardReader, NothingToRead)
{
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\n\n"), QByteArray("END:VCARD\n"), QByteArray(1000, '\xFF')}) {
        const vcard::ReadResult result = vcard::ReadCards(bytes);
        EXPECT_TRUE(result.cards.empty());
        EXPECT_EQ(result.damaged, 0);
    }
}

TEST(VCardFixtures, QuotedPrintableSoftBreaks)
{
    const vcard::ReadResult result = ReadFixture(u"qp-soft-break.vcf"_s);
    ASSERT_EQ(result.cards.size(), 1u);
    EXPECT_EQ(TextOf(result.cards[0], u"FN"), u"张三"_s);
    // Just the first two components are compared, so empty ones after them do not matter.
    EXPECT_EQ(result.cards[0].Find(u"N")->Components().mid(0, 2), (QStringList{u"张"_s, u"三"_s}));
    // A line break encoded in the value stays CRLF in the decoded text, while the soft breaks
    // vanish.
    EXPECT_EQ(TextOf(result.cards[0], u"NOTE"),
              u"第一行备注\r\n第二行：很长的一段文字，需要好几行才能写完"_s);
}

TEST(VCardFixtures, Gb2312Cards)
{
    const vcard::ReadResult result = ReadFixture(u"gb2312.vcf"_s);
    ASSERT_EQ(result.cards.size(), 3u);
    EXPECT_EQ(TextOf(result.cards[0], u"FN"), u"欧阳娜娜"_s);
    EXPECT_EQ(result.cards[0].Find(u"ORG")->Components(),
              (QStringList{u"北京岚舟科技"_s, u"研发部"_s}));
    EXPECT_EQ(TextOf(result.cards[1], u"FN"), u"李四"_s);
    // Index 2 is the street. value() gives an empty string when there are too few components, so a
    // short list fails the comparison and does not stop the run.
    EXPECT_EQ(result.cards[1].Find(u"ADR")->Components().value(2), u"中关村大街1号"_s);
    EXPECT_EQ(TextOf(result.cards[2], u"FN"), u"王五"_s);
    EXPECT_EQ(TextOf(result.cards[2], u"TITLE"), u"经理"_s);
}

// The photo property stays in the card, marked as binary, but its data is dropped. The phone
// numbers show that the photo's many lines do not disturb the reading of other properties.
TEST(VCardFixtures, PhotosAreSkipped)
{
    const vcard::ReadResult result = ReadFixture(u"folded-photo.vcf"_s);
    ASSERT_EQ(result.cards.size(), 2u);
    EXPECT_EQ(result.damaged, 0);
    for (const vcard::Card& card : result.cards) {
        const vcard::Property* photo = card.Find(u"PHOTO");
        ASSERT_NE(photo, nullptr);
        EXPECT_TRUE(photo->binary);
        EXPECT_TRUE(photo->raw.isEmpty());
    }
    EXPECT_EQ(TextOf(result.cards[0], u"TEL"), u"13911112222"_s);
    EXPECT_EQ(TextOf(result.cards[1], u"TEL"), u"020-12345678"_s);
}

TEST(VCardWriter, FoldsAt75OctetsWithoutSplittingACharacter)
{
    vcard::Card card;
    card.Add(u"FN"_s).SetText(u"张"_s);
    // The limit falls inside a character: "NOTE:aaa" takes 8 bytes and 22 characters of 3 bytes
    // make 74, so one more would reach 77. The first line has to break at 74.
    const QString note =
        QString(u"a"_s).repeated(3) + QString(u"岚舟通讯录"_s).repeated(40) + u"😀, b; c\r\nd"_s;
    card.Add(u"NOTE"_s).SetText(note);
    const QByteArray bytes = vcard::WriteCard(card);
    EXPECT_TRUE(bytes.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:\xE5\xBC\xA0\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\nEND:VCARD\r\n"));
    QList<QByteArray> lines = bytes.split('\n');
    // The bytes end with a line feed, so the split leaves an empty last piece. It is removed
    // because the loop expects a CR at the end of each line.
    EXPECT_TRUE(lines.takeLast().isEmpty());
    for (const QByteArray& line : lines) {
        EXPECT_LE(line.size(), 76); // 75 octets and the CR
        EXPECT_TRUE(line.endsWith("\r")) << line.toStdString();
        // A leading space marks a continuation line. In UTF-8 the bytes inside a character have
        // the form 10xxxxxx, so masking with C0 gives 80; the first byte after the space must not
        // be one of them.
        if (line.size() > 1 && line.startsWith(' ')) {
            EXPECT_NE(static_cast<unsigned char>(line[1]) & 0xC0, 0x80) << "a cut character";
        }
    }
    const vcard::Card back = OnlyCard(bytes);
    // A line break is written as the escape \n, which does not record the CR, so CRLF comes back
    // as a single line feed.
    EXPECT_EQ(TextOf(back, u"NOTE"), QString(note).replace(u"\r\n"_s, u"\n"_s));
    EXPECT_EQ(back.version, u"3.0"_s);
}

TEST(VCardWriter, ParametersAndGroupsComeBack)
{
    vcard::Card card;
    // The reference is used up before the next Add, which could move the stored properties.
    vcard::Property& tel = card.Add(u"TEL"_s);
    tel.group = u"item1"_s;
    tel.AddParameter(u"type"_s, {u"WORK"_s, u"VOICE"_s});
    // The colon and semicolon would end the parameter early if written bare, so this value comes
    // back whole only if the writer quotes it.
    tel.AddParameter(u"X-LABEL"_s, {u"a:b;c"_s});
    tel.SetText(u"010-1"_s);
    // Here the separator characters are part of the data. The writer must escape them, or "公司;名"
    // would be read back as two components and "a,b" as two values.
    card.Add(u"ORG"_s).SetComponents({u"公司;名"_s, u"部门"_s});
    card.Add(u"CATEGORIES"_s).SetValues({u"a,b"_s, u"c"_s});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The same card is written twice and the second copy is checked, which also shows that the
    // first one was closed properly.
    ASSERT_TRUE(vcard::WriteCards(buffer, {card, card}));
    const vcard::ReadResult back = vcard::ReadCards(buffer.data());
    ASSERT_EQ(back.cards.size(), 2u);
    const vcard::Property* p = back.cards[1].Find(u"TEL");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->group, u"item1"_s);
    EXPECT_EQ(p->Types(), (QStringList{u"WORK"_s, u"VOICE"_s}));
    // Parameter names are matched without regard to case, as with the lower-case "type" above.
    EXPECT_EQ(p->ParameterValues(u"x-label"), QStringList{u"a:b;c"_s});
    EXPECT_EQ(p->Text(), u"010-1"_s);
    EXPECT_EQ(back.cards[1].Find(u"ORG")->Components(), (QStringList{u"公司;名"_s, u"部门"_s}));
    EXPECT_EQ(back.cards[1].Find(u"CATEGORIES")->Values(), (QStringList{u"a,b"_s, u"c"_s}));
}

TEST(VCardWriter, ACardReadFromQuotedPrintableWritesBackWhole)
{
    // The decoded note holds real line breaks; written as they are they would end the line.
    const vcard::Card read = OnlyCard("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:a\r\n"
                                      "NOTE;ENCODING=QUOTED-PRINTABLE:one=0D=0Atwo=0Athree\r\n"
                                      "END:VCARD\r\n");
    // The note is decoded to text with one CRLF and one bare line feed. The writer turns both into
    // the same escape, so the second reading has two plain line feeds. FN is checked to show that
    // its neighbour stayed intact.
    const vcard::Card back = OnlyCard(vcard::WriteCard(read));
    EXPECT_EQ(TextOf(back, u"NOTE"), u"one\ntwo\nthree"_s);
    EXPECT_EQ(TextOf(back, u"FN"), u"a"_s);
}

} // namespace
