// Contacts as vCards and back: the mapping of each property to its column, nothing lost
// on the way in, names split as Chinese names are, and cards that vobject reads and writes.
#include "exchange/ContactCards.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// GoogleTest finds this through argument-dependent lookup, so it has to stay in QString's own
// namespace, the global one. Moved into the unnamed namespace below it would no longer be found,
// and a failed comparison would print a QString in the framework's generic form instead of as
// quoted text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The macro must come from the build as a string literal, since QStringLiteral can't take a
// runtime value. It names the folder without a trailing slash; FixtureContacts adds one.
const QString kFixtures = QStringLiteral(HZVTXL_VCARD_FIXTURES);
// Handed to ContactFromCard as the time of reading. A card that gives no time of its own gets it
// in the time column, as EveryPropertyInItsColumn checks. A constant rather than the clock keeps
// that comparison exact.
const QDateTime kAdded(QDate(2026, 12, 25), QTime(10, 0, 0), Qt::UTC);

// Cards from which ContactFromCard makes no contact are skipped, so the result can be shorter than
// the list of cards, or empty. That is why callers assert the size before they index into it.
std::vector<ContactRecord> ContactsOf(const QByteArray& bytes)
{
    std::vector<ContactRecord> contacts;
    for (const vcard::Card& card : vcard::ReadCards(bytes).cards)
        if (std::optional<ContactRecord> contact = ContactFromCard(card, kAdded))
            contacts.push_back(*contact);
    return contacts;
}

// A fatal ASSERT can't be used in a function that returns a value. If the file doesn't open, the
// failure is recorded, no contacts come back, and the caller's own size assertion stops the test
// before it indexes.
std::vector<ContactRecord> FixtureContacts(const QString& name)
{
    QFile file(kFixtures + u'/' + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return ContactsOf(file.readAll());
}

// Wraps bare property lines in a 3.0 card. Each line passed in has to end with its own CRLF,
// because END:VCARD is appended directly: without it the last property and the end marker would
// run together.
ContactRecord OneContact(const QByteArray& lines)
{
    const std::vector<ContactRecord> contacts =
        ContactsOf("BEGIN:VCARD\r\nVERSION:3.0\r\n" + lines + "END:VCARD\r\n");
    EXPECT_EQ(contacts.size(), 1u);
    // The empty record keeps a failed read from calling front() on an empty vector. The
    // expectation above has already marked the test as failed.
    return contacts.empty() ? ContactRecord{} : contacts.front();
}

// A contact with every column the exchange carries, awkward values among them.
ContactRecord FullContact()
{
    ContactRecord r;
    // Together with the time column this number determines the UID. It doesn't come back from a
    // card, so tests that compare a card written a second time have to restore it first.
    r.编号 = 7;
    r.xm = u"欧阳娜娜"_s;
    // The comma belongs to a single group name. Written unescaped in CATEGORIES it would come back
    // as two groups; CardOfAContact expects one value.
    r.fl = u"同事,老乡"_s;
    r.nl = u"32"_s;
    r.xb = u"女"_s;
    r.dh = u"010-1234 5678"_s;
    r.sj = u"139 0000 1111"_s;
    r.cz = u"010-1234 5679"_s;
    r.qq = u"10001"_s;
    r.msn = u"nana@hotmail.com"_s;
    r.yx = u"nana@example.org"_s;
    r.yb = u"100080"_s;
    // The semicolon is the separator between the components of ADR, so this address survives only
    // if the writer escapes it.
    r.zz = u"北京市海淀区中关村大街1号;3层"_s;
    r.zjlx = u"身份证"_s;
    r.zjhm = u"110101199001011234"_s;
    r.khyh = u"中国银行"_s;
    r.yhzh = u"6222 0000 1111 2222"_s;
    r.khm = u"欧阳娜娜"_s;
    r.gsmc = u"岚舟科技"_s;
    r.gsdh = u"010-8888 6666"_s;
    r.gscz = u"010-8888 6667"_s;
    r.szbm = u"研发部"_s;
    r.xzzw = u"经理"_s;
    r.gslx = u"民营"_s;
    r.gsdz = u"北京市朝阳区建国路88号"_s;
    r.gswz = u"https://example.org/a,b;c"_s;
    // Puts every character that vCard text escapes into one value (line break, comma, semicolon,
    // backslash), and adds characters outside the Basic Multilingual Plane, which take two UTF-16
    // units each.
    r.bz = u"第一行\n第二行, 带逗号; 分号 \\ 反斜杠 😀 𠀀"_s;
    // BDAY is written as a bare date, 1990-01-01, so only a birthday at midnight UTC can compare
    // equal after the round trip.
    r.srdate = QDateTime(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC);
    r.time = QDateTime(QDate(2012, 3, 5), QTime(9, 5, 4), Qt::UTC);
    r.kjj = u"oynn"_s;
    return r;
}

// Goes through the ContactTextColumns table by member pointer, so a text column added to that
// table is compared without a change here. The two dates are not in text form and are compared
// apart; 编号 is left out because a card doesn't carry it.
void ExpectSameColumns(const ContactRecord& a, const ContactRecord& b)
{
    for (const ContactTextColumn& c : ContactTextColumns()) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        EXPECT_EQ(a.*c.field, b.*c.field);
    }
    EXPECT_EQ(a.srdate, b.srdate);
    EXPECT_EQ(a.time, b.time);
}

// A two-character surname is recognised only when something remains for the given name: 令狐冲 gives
// 令狐 and 冲, but 令狐 alone gives 令 and 狐. 𠀋 is a surrogate pair and must not be cut in half. Names
// with spaces split at the last one, so "Mary Ann Lee" gives Lee and "Mary Ann", and a single word
// is all family name.
TEST(SplitName, ChineseAndLatinNames)
{
    const struct {
        const char16_t* name;
        const char16_t* family;
        const char16_t* given;
    } cases[] = {
        {u"张三", u"张", u"三"},
        {u"欧阳娜娜", u"欧阳", u"娜娜"},
        {u"司马懿", u"司马", u"懿"},
        {u"令狐冲", u"令狐", u"冲"},
        {u"令狐", u"令", u"狐"},
        {u"𠀋一", u"𠀋", u"一"},
        {u"王", u"王", u""},
        {u"John Smith", u"Smith", u"John"},
        {u"Mary Ann Lee", u"Lee", u"Mary Ann"},
        {u"Madonna", u"Madonna", u""},
        {u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        const auto [family, given] = SplitName(QString::fromUtf16(c.name));
        EXPECT_EQ(family, QString::fromUtf16(c.family));
        EXPECT_EQ(given, QString::fromUtf16(c.given));
    }
}

TEST(ContactCards, CardOfAContact)
{
    const vcard::Card card = CardFromContact(FullContact());
    const auto text = [&](QStringView name) {
        const vcard::Property* p = card.Find(name);
        return p ? p->Text() : u"<none>"_s;
    };
    EXPECT_EQ(text(u"FN"), u"欧阳娜娜"_s);
    // Only family and given name are compared; the remaining components of N are cut off by mid.
    EXPECT_EQ(card.Find(u"N")->Components().mid(0, 2), (QStringList{u"欧阳"_s, u"娜娜"_s}));
    EXPECT_EQ(text(u"X-PHONETIC-LAST-NAME"), u"Ouyang"_s);
    EXPECT_EQ(text(u"X-PHONETIC-FIRST-NAME"), u"Nana"_s);
    EXPECT_EQ(text(u"SORT-STRING"), u"ou yang na na"_s);
    EXPECT_EQ(text(u"UID"), ContactUid(FullContact()));
    EXPECT_EQ(text(u"BDAY"), u"1990-01-01"_s);
    // One value, not two: the comma inside the group name was escaped.
    EXPECT_EQ(card.Find(u"CATEGORIES")->Values(), QStringList{u"同事,老乡"_s});
    EXPECT_EQ(card.Find(u"ORG")->Components(), (QStringList{u"岚舟科技"_s, u"研发部"_s}));
    // One for each filled phone column: dh, sj, cz, gsdh and gscz. The note of this contact holds
    // no line that would add another.
    EXPECT_EQ(card.FindAll(u"TEL").size(), 5u);
    EXPECT_EQ(card.FindAll(u"ADR").size(), 2u);

    // An empty contact gives only what names it.
    ContactRecord bare;
    bare.xm = u"Li Lei"_s;
    // "0" is how the age column says that no age is known, so it must not produce a property.
    // Reading a card without an age stores the same "0".
    bare.nl = u"0"_s;
    QStringList names;
    for (const vcard::Property& p : CardFromContact(bare).properties)
        names.append(p.name);
    // The list comparison fixes the order as well as the set. A UID is written even with 编号 and
    // time unset, and a Latin name gets neither phonetic names nor a SORT-STRING.
    EXPECT_EQ(names, (QStringList{u"UID"_s, u"FN"_s, u"N"_s}));
}

// 单 is usually read dan but shan as a surname. Both the phonetic name and the sort key have to use
// the surname reading, or the contact would be sorted under D.
TEST(ContactCards, PhoneticNamesUseSurnameReadings)
{
    ContactRecord r;
    r.xm = u"单田芳"_s;
    const vcard::Card card = CardFromContact(r);
    EXPECT_EQ(card.Find(u"X-PHONETIC-LAST-NAME")->Text(), u"Shan"_s);
    EXPECT_EQ(card.Find(u"SORT-STRING")->Text(), u"shan tian fang"_s);
}

TEST(ContactCards, UidIsStablePerStoredContact)
{
    ContactRecord a = FullContact();
    const QString uid = ContactUid(a);
    // The length of a UUID in its usual text form: 32 hexadecimal digits and four hyphens.
    EXPECT_EQ(uid.size(), 36);
    a.xm = u"改名"_s;
    a.bz = u"改了备注"_s;
    EXPECT_EQ(ContactUid(a), uid) << "an edit keeps the UID";
    ContactRecord other = FullContact();
    other.编号 = 8;
    EXPECT_NE(ContactUid(other), uid);
    // Starts again from the full contact so that 编号 is 7 once more and the time is the only
    // difference.
    other = FullContact();
    other.time = other.time.addSecs(1); // the same number in another database
    EXPECT_NE(ContactUid(other), uid);
}

// Goes through the written bytes rather than handing the card over directly, so escaping, line
// folding and encoding are part of what has to be reversible.
TEST(ContactCards, ContactComesBackFromItsCard)
{
    const ContactRecord original = FullContact();
    const QByteArray bytes = vcard::WriteCard(CardFromContact(original));
    const std::vector<ContactRecord> back = ContactsOf(bytes);
    ASSERT_EQ(back.size(), 1u);
    ExpectSameColumns(back[0], original);
}

// The note lines the mapping makes for values without a column of their own go out as the
// properties they came from, so a phone can dial them, and come back as the same lines.
TEST(ContactCards, NoteLinesOfTheMappingGoBackAsTheirProperties)
{
    // Each case gives a note, the text that must remain in NOTE and the exact lines that must be
    // written for the rest. A label the mapping doesn't know as a fixed type, such as 公司总机 or
    // Mobile, needs a grouped pair: itemN.TEL for the number and itemN.X-ABLABEL for the wording.
    // The group numbers count up within one card.
    const struct {
        const char16_t* note;
        QString ContactRecord::*cleared; // a column the user emptied since
        const char16_t* kept;            // the NOTE that stays
        std::vector<QByteArray> lines;   // the properties written for the rest
    } cases[] = {
        {u"met at work\n昵称: Ray\n手机: 139 0000 2222\n邮箱: lei@example.net",
         nullptr,
         u"met at work",
         {"NICKNAME:Ray", "TEL;TYPE=CELL:139 0000 2222", "EMAIL;TYPE=INTERNET:lei@example.net"}},
        {u"电话: 010-6666 1111\n传真: 010-6666 1112\n公司电话: 010-8888 1111转8\n"
         u"公司传真: 010-8888 1113\n寻呼机: 191 0000\n公司总机: 400-800\nMobile: +86 139 0000 3333",
         nullptr,
         u"",
         {"TEL;TYPE=HOME,VOICE:010-6666 1111", "TEL;TYPE=HOME,FAX:010-6666 1112",
          "TEL;TYPE=WORK,VOICE:010-8888 1111转8", "TEL;TYPE=WORK,FAX:010-8888 1113",
          "TEL;TYPE=PAGER:191 0000", "item1.TEL;TYPE=WORK:400-800", "item1.X-ABLABEL:公司总机",
          "item2.TEL;TYPE=CELL:+86 139 0000 3333", "item2.X-ABLABEL:Mobile"}},
        {u"公司地址: 上海市南京西路1号\n公司邮编: 200040\n地址: 二号\n地址邮编: 200000\n"
         u"公司邮编: 100020\n公司网址: https://blog.example.org",
         nullptr,
         u"",
         {"ADR;TYPE=WORK:;;上海市南京西路1号;;;200040;", "ADR;TYPE=HOME:;;二号;;;200000;",
          "ADR;TYPE=WORK:;;;;;100020;", "URL:https://blog.example.org"}},
        // What stays text: no number, a line above the lines taken that the mapping would
        // write below them, the column's own value, a line under a blank note, the second
        // of two equal lines, a value whose column is empty now.
        {u"手机: 不用了\n邮箱: other@example.org\n手机: 139 0000 2222",
         nullptr,
         u"手机: 不用了\n邮箱: other@example.org",
         {"TEL;TYPE=CELL:139 0000 2222"}},
        {u"身份证后四位: 1234\n手机: 139 0000 1111",
         nullptr,
         u"身份证后四位: 1234\n手机: 139 0000 1111",
         {}},
        {u" \n手机: 139 0000 2222", nullptr, u" \n手机: 139 0000 2222", {}},
        {u"手机: 139 0000 2222\n手机: 139 0000 2222",
         nullptr,
         u"手机: 139 0000 2222",
         {"TEL;TYPE=CELL:139 0000 2222"}},
        {u"手机: 139 0000 2222", &ContactRecord::sj, u"手机: 139 0000 2222", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.note).toStdString());
        ContactRecord r = FullContact();
        r.bz = QString::fromUtf16(c.note);
        // Runs after the note is set. An emptied column must keep its note line as text: written
        // as a property, the number would be read back into the column the user had cleared.
        if (c.cleared != nullptr)
            (r.*c.cleared).clear();
        const vcard::Card card = CardFromContact(r);
        const vcard::Property* note = card.Find(u"NOTE");
        // Qt treats a null and an empty QString as equal, so a kept text of "" accepts a card
        // without any NOTE.
        EXPECT_EQ(note != nullptr ? note->Text() : QString(), QString::fromUtf16(c.kept));
        const QByteArray bytes = vcard::WriteCard(card);
        // Splitting at the line feed leaves the carriage return on each piece. Looking for line +
        // '\r' therefore matches whole lines only, not a longer line that merely begins the same
        // way.
        const QList<QByteArray> written = bytes.split('\n');
        for (const QByteArray& line : c.lines)
            EXPECT_TRUE(written.contains(line + '\r')) << line.toStdString() << "\nin\n"
                                                       << bytes.toStdString();
        // No other phone: the columns' and those of the lines taken.
        qsizetype phones = 0;
        // First case: five filled columns plus one TEL line taken from the note make 6. In the
        // last case sj is cleared and no line is taken, which makes 4.
        for (const QString& column : {r.sj, r.dh, r.cz, r.gsdh, r.gscz})
            phones += column.isEmpty() ? 0 : 1;
        // "TEL;" is also found in grouped lines such as item1.TEL;TYPE=WORK, so the second case
        // adds 7 to its five columns and expects 12.
        for (const QByteArray& line : c.lines)
            phones += line.contains("TEL;") ? 1 : 0;
        EXPECT_EQ(bytes.count("TEL;"), phones);
        // Read back it is the same contact, and written again the same card: the note
        // neither loses the lines nor grows by them.
        const std::vector<ContactRecord> back = ContactsOf(bytes);
        ASSERT_EQ(back.size(), 1u);
        // The note is among the compared columns, so the lines that left as properties have to
        // return with the same labels and in the same order.
        ExpectSameColumns(back[0], r);
        ContactRecord stored = back[0];
        stored.编号 = r.编号; // its UID is made from the number it is stored under
        EXPECT_EQ(vcard::WriteCard(CardFromContact(stored)).toStdString(), bytes.toStdString());
    }
}

TEST(ContactCards, EveryPropertyInItsColumn)
{
    const ContactRecord r =
        OneContact("N:Smith;John;Q;Dr.;\r\n"
                   "TEL;TYPE=HOME:1\r\nTEL;TYPE=CELL:2\r\nTEL;TYPE=FAX:3\r\nTEL;TYPE=WORK:4\r\n"
                   "TEL;TYPE=WORK,FAX:5\r\n"
                   "EMAIL:j@example.org\r\n"
                   "ORG:Acme;Research;Lab\r\nTITLE:Chief\r\n"
                   "ADR:;Suite 5;1 Main St;Springfield;IL;62701;USA\r\n"
                   "ADR;TYPE=WORK:;;2 Work Rd;Shelbyville;;;\r\n"
                   "URL:https://example.org\r\nNOTE:hello\r\nBDAY:1985-04-12T00:00:00Z\r\n"
                   "CATEGORIES:Friends,Work\r\nX-QQ:123\r\nX-MSN:j@msn.com\r\n");
    // Without FN the name is built from N as given, additional and family name. The prefix "Dr."
    // shows up neither here nor in the note.
    EXPECT_EQ(r.xm, u"John Q Smith"_s);
    // A Latin name gives its letters in lower case without the spaces, while a Chinese one gives
    // the initials of its syllables, such as oynn.
    EXPECT_EQ(r.kjj, u"johnqsmith"_s.left(20));
    EXPECT_EQ(r.dh, u"1"_s);
    EXPECT_EQ(r.sj, u"2"_s);
    EXPECT_EQ(r.cz, u"3"_s);
    EXPECT_EQ(r.gsdh, u"4"_s);
    EXPECT_EQ(r.gscz, u"5"_s);
    EXPECT_EQ(r.yx, u"j@example.org"_s);
    EXPECT_EQ(r.gsmc, u"Acme"_s);
    // The first component of ORG is the company; the units after it are joined with a space into
    // the department.
    EXPECT_EQ(r.szbm, u"Research Lab"_s);
    EXPECT_EQ(r.xzzw, u"Chief"_s);
    // Without Chinese text the parts keep their card order and are joined with ", ". The empty
    // first component leaves no stray separator, and the postal code is taken out into yb.
    EXPECT_EQ(r.zz, u"Suite 5, 1 Main St, Springfield, IL, USA"_s);
    EXPECT_EQ(r.yb, u"62701"_s);
    EXPECT_EQ(r.gsdz, u"2 Work Rd, Shelbyville"_s);
    EXPECT_EQ(r.gswz, u"https://example.org"_s);
    EXPECT_EQ(r.srdate, QDateTime(QDate(1985, 4, 12), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(r.fl, u"Friends"_s);
    EXPECT_EQ(r.qq, u"123"_s);
    EXPECT_EQ(r.msn, u"j@msn.com"_s);
    EXPECT_EQ(r.nl, u"0"_s);
    EXPECT_EQ(r.time, kAdded);
    // The first category filled the group column, so the second one is kept as a labelled line
    // below the card's own note.
    EXPECT_EQ(r.bz, u"hello\n分组: Work"_s);
}

TEST(ContactCards, AWebMailServicesOwnGroupsAreNoGroups)
{
    // Its card export puts every contact into "myContacts" and the starred ones into
    // "starred", beside the user's own groups.
    const struct {
        // The second case joins two CATEGORIES lines: starred and MYCONTACTS are passed over in
        // either letter case, 同事 is the first group left and fills the column, and 同学 goes to the
        // note. With only service groups present both the column and the note stay empty.
        const char* categories;
        const char16_t* group;
        const char16_t* note;
    } cases[] = {
        {"CATEGORIES:myContacts,朋友\r\n", u"朋友", u""},
        {"CATEGORIES:starred\r\nCATEGORIES:MYCONTACTS,同事,同学\r\n", u"同事", u"分组: 同学"},
        {"CATEGORIES:myContacts\r\n", u"", u""},
    };
    for (const auto& c : cases) {
        const ContactRecord r = OneContact("FN:张三\r\n"_ba + c.categories);
        EXPECT_EQ(r.fl, QString::fromUtf16(c.group)) << c.categories;
        EXPECT_EQ(r.bz, QString::fromUtf16(c.note)) << c.categories;
    }
}

TEST(ContactCards, NothingIsLost)
{
    // Too long for the company column. Such a value isn't truncated there: the column stays empty
    // and the whole text goes to the note.
    const QString longCompany = QString(u"很长的公司名称"_s).repeated(10); // 70 characters
    const ContactRecord r =
        OneContact("FN:" + QString(u"名"_s).repeated(25).toUtf8() +
                   "\r\n"
                   "TEL;TYPE=CELL:139 0000 1111\r\nTEL;TYPE=CELL:139 0000 2222\r\n"
                   "TEL;TYPE=CELL:139 0000 1111\r\n" // the same number again is kept once
                   "EMAIL:a@example.org\r\nEMAIL:b@example.org\r\nEMAIL:js@example.org\r\n"
                   "NICKNAME:小名\r\n"
                   "ADR;TYPE=HOME:;;一号;;;;\r\nADR;TYPE=HOME:;;二号;;;200000;\r\n"
                   "ORG:" +
                   longCompany.toUtf8() +
                   "\r\n"
                   "BDAY:--0412\r\n"
                   "X-CUSTOM-THING:kept\r\n"
                   "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n");
    // The name is the exception to that: the first 20 of its 25 characters stay in the column, so
    // the contact still has a name, and the full text is added to the note.
    EXPECT_EQ(r.xm, QString(u"名"_s).repeated(20));
    EXPECT_EQ(r.sj, u"139 0000 1111"_s);
    EXPECT_EQ(r.yx, u"a@example.org"_s);
    EXPECT_EQ(r.zz, u"一号"_s);
    EXPECT_TRUE(r.gsmc.isEmpty());
    // Looks for each line on its own, so this test doesn't depend on the order in which the
    // mapping adds them.
    const QStringList lines = r.bz.split(u'\n');
    for (const QString& line :
         QStringList{u"手机: 139 0000 2222"_s, u"邮箱: b@example.org"_s, u"邮箱: js@example.org"_s,
                     u"昵称: 小名"_s, u"地址: 二号"_s, u"地址邮编: 200000"_s, u"生日: --0412"_s,
                     u"X-CUSTOM-THING: kept"_s, QString(u"公司名称: "_s + longCompany),
                     QString(u"姓名: "_s + QString(u"名"_s).repeated(25))})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nin\n" << r.bz.toStdString();
    // The repeated number equals the one already in the column and must not appear in the note as
    // a second phone.
    EXPECT_EQ(lines.count(u"手机: 139 0000 1111"_s), 0);
}

TEST(ContactCards, GroupedPhoneWithoutTypeIsThePhone)
{
    const ContactRecord r = OneContact("FN:a\r\nitem1.TEL:400-800\r\nitem1.X-ABLabel:总机\r\n"
                                       "item2.TEL:400-900\r\nitem2.X-ABLabel:_$!<Other>!$_\r\n"
                                       // A group in any case; its first label counts.
                                       "ITEM3.X-ABLabel:前台\r\nitem3.X-ABLabel:其他\r\n"
                                       "Item3.TEL:400-700\r\n");
    // A phone without a type goes to the home phone column, first come first served. Its label 总机
    // isn't noted, since the number has found a column.
    EXPECT_EQ(r.dh, u"400-800"_s);
    // Later numbers go to the note under their labels. The phone's built-in label for "Other" is
    // translated to 其他, and the third group is matched although its name is spelled in three
    // different cases and its label comes before the number.
    EXPECT_EQ(r.bz, u"其他: 400-900\n前台: 400-700"_s);
}

// A tel: scheme is the URI form of 4.0 and of VALUE=uri; elsewhere it is part of what the
// user typed, which an export writes as it is.
TEST(ContactCards, TelSchemeOnlyWhereTheNumberIsAUri)
{
    // The first two cases differ only in VALUE=uri, which decides for 3.0 whether "tel:" is
    // removed. In 4.0 it is removed by default, in upper case too, and a plain number marked as
    // text passes unchanged.
    const struct {
        QByteArray card;
        QString sj;
    } kCases[] = {
        {"VERSION:3.0\r\nFN:a\r\nTEL;TYPE=CELL:tel:139\r\n", u"tel:139"_s},
        {"VERSION:3.0\r\nFN:a\r\nTEL;VALUE=uri;TYPE=CELL:tel:139\r\n", u"139"_s},
        {"VERSION:4.0\r\nFN:a\r\nTEL;TYPE=cell:TEL:+86-139\r\n", u"+86-139"_s},
        {"VERSION:4.0\r\nFN:a\r\nTEL;VALUE=text;TYPE=cell:139\r\n", u"139"_s},
    };
    for (const auto& c : kCases) {
        const std::vector<ContactRecord> contacts =
            ContactsOf("BEGIN:VCARD\r\n" + c.card + "END:VCARD\r\n");
        ASSERT_EQ(contacts.size(), 1u) << c.card.constData();
        EXPECT_EQ(contacts.front().sj, c.sj) << c.card.constData();
    }
    ContactRecord typed;
    typed.xm = u"张三"_s;
    typed.sj = u"tel:139"_s;
    const std::vector<ContactRecord> back = ContactsOf(vcard::WriteCard(CardFromContact(typed)));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front().sj, u"tel:139"_s);
}

// What phones write for themselves: an iPhone's address format and its labels, the same in
// every language; an Android 2.1 export's nickname, relation and dates in its own property.
TEST(ContactCards, PhonesOwnLabelsAndPropertiesReadAsAChineseReaderWould)
{
    const ContactRecord iphone = OneContact(
        "FN:王小红\r\n"
        "item1.ADR;type=HOME:;;天河路385号;广州市;广东省;510620;中国\r\nitem1.X-ABADR:cn\r\n"
        "item2.X-ABDATE:2015-10-01\r\nitem2.X-ABLabel:_$!<Anniversary>!$_\r\n"
        "item3.X-ABRELATEDNAMES:王芳\r\nitem3.X-ABLabel:_$!<Spouse>!$_\r\n"
        "item4.URL:https://a.example\r\nitem4.X-ABLabel:_$!<HomePage>!$_\r\n"
        "item5.URL:https://b.example\r\nitem5.X-ABLabel:_$!<HomePage>!$_\r\n"
        "item6.TEL:400-800\r\nitem6.X-ABLabel:公司总机\r\n");
    // An address in Chinese is put together from the largest part to the smallest, country to
    // street, with no separators; compare the comma-joined Latin address in
    // EveryPropertyInItsColumn.
    EXPECT_EQ(iphone.zz, u"中国广东省广州市天河路385号"_s);
    EXPECT_EQ(iphone.gswz, u"https://a.example"_s);
    // The exact text also shows what must leave no line: the X-ABADR country code, the first home
    // page and the switchboard number, which went to columns.
    EXPECT_EQ(iphone.bz, u"纪念日: 2015-10-01\n配偶: 王芳\n主页: https://b.example"_s);

    // The value of X-ANDROID-CUSTOM is a semicolon list: the kind of item, its value, then a type
    // code. For the events code 1 reads as 纪念日 and code 2 as a plain 日期. The entry of another
    // app's own kind is dropped without a line in the note.
    const std::vector<ContactRecord> android = ContactsOf(
        "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:陈小明\r\n"
        "X-ANDROID-CUSTOM;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:vnd.android.cursor.item/"
        "nickname;=E5=B0=8F=E9=99=88;1;;;;;;;;;;;;;\r\n"
        "X-ANDROID-CUSTOM:vnd.android.cursor.item/relation;Wang Fang;14;;;;;;;;;;;;;\r\n"
        "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2015-10-01;1;;;;;;;;;;;;;\r\n"
        "X-ANDROID-CUSTOM:vnd.android.cursor.item/contact_event;2020-01-01;2;;;;;;;;;;;;;\r\n"
        "X-ANDROID-CUSTOM:vnd.com.example.app/profile;12345;;;;;;;;;;;;;;\r\n"
        "END:VCARD\r\n");
    ASSERT_EQ(android.size(), 1u);
    EXPECT_EQ(android[0].bz,
              u"昵称: 小陈\n关系人: Wang Fang\n纪念日: 2015-10-01\n日期: 2020-01-01"_s);
}

// A desktop mail program's 2.1 card: its business-card layout and which address is the
// postal one are its own; its gender code and IM address are the contact's.
TEST(ContactCards, AMailProgramsOwnPropertiesStayOutOfTheNote)
{
    const std::vector<ContactRecord> contacts =
        ContactsOf("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:赵敏\r\nTEL;CELL;VOICE:138 0000 3333\r\n"
                   "X-MS-OL-DEFAULT-POSTAL-ADDRESS:2\r\nX-MS-IMADDRESS:zm@im.example.cn\r\n"
                   "X-WAB-GENDER:1\r\n"
                   "X-MS-OL-DESIGN;CHARSET=utf-8:<card xmlns=\"http://schemas.microsoft.com/office/"
                   "outlook/12/electronicbusinesscards\" ver=\"1.0\"><fld xmlns=\"\" "
                   "prop=\"name\"/></card>\r\n"
                   "END:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:张无忌\r\nX-WAB-GENDER:2\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:周芷若\r\nX-WAB-GENDER:0\r\nEND:VCARD\r\n");
    ASSERT_EQ(contacts.size(), 3u);
    EXPECT_EQ(contacts[0].sj, u"138 0000 3333"_s);
    // Gender code 1 is female and 2 is male. Code 0 leaves the column empty, as the third card
    // shows, and none of them is repeated in the note.
    EXPECT_EQ(contacts[0].xb, u"女"_s);
    EXPECT_EQ(contacts[0].bz, u"即时通讯: zm@im.example.cn"_s);
    EXPECT_EQ(contacts[1].xb, u"男"_s);
    EXPECT_EQ(contacts[1].bz, QString());
    EXPECT_EQ(contacts[2].xb, QString());
    EXPECT_EQ(contacts[2].bz, QString());
}

TEST(ContactCards, NamelessCards)
{
    // The company is preferred to the phone number when both could stand in for a name.
    EXPECT_EQ(OneContact("ORG:岚舟科技;研发部\r\nTEL:1\r\n").xm, u"岚舟科技"_s);
    EXPECT_EQ(OneContact("TEL;TYPE=CELL:13900001111\r\n").xm, u"13900001111"_s);
    EXPECT_EQ(OneContact("N:张;三;;;\r\n").xm, u"张三"_s);
    // An N whose components are all empty counts as no name, so the e-mail address takes its
    // place.
    EXPECT_EQ(OneContact("N:;;;;\r\nEMAIL:a@b.c\r\n").xm, u"a@b.c"_s);
    // With no name, company, phone or e-mail address to call it by, a card gives no contact at
    // all, even though it has a note.
    EXPECT_TRUE(ContactsOf("BEGIN:VCARD\r\nNOTE:only a note\r\nEND:VCARD\r\n").empty());
}

// A conflict copy carries its mark where phones show it as part of the name, keeps the
// name's own parts in N and comes back as the same contact, the mark never twice.
TEST(ContactCards, AConflictCopysMarkIsPartOfTheNameNotOfItsParts)
{
    ContactRecord copy;
    copy.xm = u"李雷 (冲突副本)"_s;
    copy.nl = u"0"_s;
    const vcard::Card card = CardFromContact(copy);
    EXPECT_EQ(card.Find(u"FN")->Text(), u"李雷 (冲突副本)"_s);
    // The mark sits in the fifth component of N, the suffixes, so family and given name stay as
    // they were. The phonetic name and the sort key below are made without it.
    EXPECT_EQ(card.Find(u"N")->Components(),
              (QStringList{u"李"_s, u"雷"_s, u""_s, u""_s, u"(冲突副本)"_s}));
    EXPECT_EQ(card.Find(u"X-PHONETIC-FIRST-NAME")->Text(), u"Lei"_s);
    EXPECT_EQ(card.Find(u"SORT-STRING")->Text(), u"li lei"_s);

    // Read back from its card, from N alone, and through a second round.
    const QByteArray written = vcard::WriteCard(card);
    // The three inputs must all end in the same name and the same rewritten N. The last one has
    // lost its brackets, which reading puts back.
    const struct {
        const char* what;
        QByteArray bytes;
    } cards[] = {
        {"its card", written},
        {"N alone", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:李;雷;;;(冲突副本)\r\nEND:VCARD\r\n"},
        {"N without brackets", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:李;雷;;;冲突副本\r\nEND:VCARD\r\n"},
    };
    for (const auto& c : cards) {
        const std::vector<ContactRecord> read = ContactsOf(c.bytes);
        ASSERT_EQ(read.size(), 1u) << c.what;
        EXPECT_EQ(read[0].xm, u"李雷 (冲突副本)"_s) << c.what;
        EXPECT_EQ(read[0].kjj, u"ll"_s) << c.what;
        const vcard::Card again = CardFromContact(read[0]);
        EXPECT_EQ(again.Find(u"FN")->Text(), u"李雷 (冲突副本)"_s) << c.what;
        // Compares the raw text, so a mark that was doubled or moved to another component by the
        // second round would show.
        EXPECT_EQ(again.Find(u"N")->raw, u"李;雷;;;(冲突副本)"_s) << c.what;
    }
    // The mark only at the end of a name makes it a copy's.
    EXPECT_EQ(UnmarkedName(u"李雷 (冲突副本) 二"_s), u"李雷 (冲突副本) 二"_s);
    EXPECT_EQ(NameInitials(u"李雷 (冲突副本)"_s), u"ll"_s);
    // An ordinary suffix is no mark: it isn't appended to the name that FN gives.
    EXPECT_EQ(OneContact("FN:王五\r\nN:王;五;;;Jr.\r\n").xm, u"王五"_s);
}

TEST(ContactCards, FixturesFromPhonesAndMailPrograms)
{
    const std::vector<ContactRecord> gb = FixtureContacts(u"gb2312.vcf"_s);
    ASSERT_EQ(gb.size(), 3u);
    EXPECT_EQ(gb[0].xm, u"欧阳娜娜"_s);
    EXPECT_EQ(gb[0].kjj, u"oynn"_s);
    EXPECT_EQ(gb[0].gsmc, u"北京岚舟科技"_s);
    EXPECT_EQ(gb[0].szbm, u"研发部"_s);
    EXPECT_EQ(gb[0].gsdh, u"010-88886666"_s);
    EXPECT_EQ(gb[0].gscz, u"010-88886667"_s);
    EXPECT_EQ(gb[1].zz, u"中国北京市海淀区中关村大街1号"_s);
    EXPECT_EQ(gb[1].yb, u"100080"_s);
    EXPECT_EQ(gb[2].xzzw, u"经理"_s);

    const std::vector<ContactRecord> types = FixtureContacts(u"type-list.vcf"_s);
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].sj, u"111"_s);
    EXPECT_EQ(types[0].gsdh, u"221"_s);
    EXPECT_EQ(types[0].gscz, u"222"_s);
    EXPECT_EQ(types[0].cz, u"331"_s);
    EXPECT_EQ(types[0].dh, u"441"_s);
    EXPECT_EQ(types[0].yx, u"first@example.org"_s);
    // Once the first mobile number and first address have filled their columns, further ones
    // become labelled lines, grouped here as phones before e-mail addresses.
    EXPECT_EQ(types[0].bz, u"手机: 112\n公司总机: 551\n邮箱: second@example.org"_s);
    EXPECT_EQ(types[1].sj, u"13700000001"_s);
    EXPECT_EQ(types[1].gscz, u"020-1"_s);
    EXPECT_EQ(types[1].dh, u"020-2"_s);
    EXPECT_EQ(types[2].sj, u"+86-139-0000-1111"_s);
    EXPECT_EQ(types[2].gsdh, u"+86-10-6666-8888"_s);
    EXPECT_EQ(types[2].yx, u"si@example.org"_s);
    EXPECT_EQ(types[2].qq, u"123456"_s);
    EXPECT_EQ(types[2].msn, u"si@hotmail.com"_s);
    EXPECT_EQ(types[2].xb, u"女"_s);
    EXPECT_EQ(types[2].srdate, QDateTime(QDate(1985, 4, 12), QTime(0, 0), Qt::UTC));

    const std::vector<ContactRecord> photos = FixtureContacts(u"folded-photo.vcf"_s);
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0].sj, u"13911112222"_s);
    EXPECT_EQ(photos[1].dh, u"020-12345678"_s);
    EXPECT_TRUE(photos[0].bz.isEmpty());
}

TEST(ContactCards, CardWrittenByVobject)
{
    const std::vector<ContactRecord> contacts = FixtureContacts(u"vobject.vcf"_s);
    ASSERT_EQ(contacts.size(), 1u);
    const ContactRecord& r = contacts[0];
    EXPECT_EQ(r.xm, u"诸葛亮"_s);
    EXPECT_EQ(r.kjj, u"zgl"_s);
    EXPECT_EQ(r.sj, u"13512345678"_s);
    EXPECT_EQ(r.dh, u"028-5555666"_s);
    EXPECT_EQ(r.gscz, u"028-5555667"_s);
    EXPECT_EQ(r.yx, u"kongming@example.org"_s);
    EXPECT_EQ(r.gsmc, u"蜀汉丞相府"_s);
    EXPECT_EQ(r.szbm, u"军师处"_s);
    EXPECT_EQ(r.xzzw, u"丞相"_s);
    EXPECT_EQ(r.zz, u"四川省成都市武侯祠大街231号"_s);
    EXPECT_EQ(r.yb, u"610041"_s);
    EXPECT_EQ(r.gswz, u"https://example.org/kongming"_s);
    EXPECT_EQ(r.srdate, QDateTime(QDate(1981, 7, 23), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(r.fl, u"同事"_s);
    EXPECT_EQ(r.qq, u"10001"_s);
    // The card's own note comes first with its escapes undone; the lines made from the second
    // category and the nickname follow it.
    EXPECT_EQ(r.bz,
              u"鞠躬尽瘁，死而后已\n第二行; 带分号, 和逗号 \\ 反斜杠 😀\n分组: 三国\n昵称: 卧龙"_s);
}

// The cards the program writes, read by vobject (the library CardDAV servers use): every
// field as vobject understands it.
TEST(ContactCards, VobjectReadsTheExport)
{
    // Importing the module is the probe: the wait fails if Python can't be started, and the exit
    // code is non-zero if vobject is absent. Either way the test is skipped rather than failed.
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import vobject"_s});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        GTEST_SKIP() << "python3 with vobject is not installed (apt-get install python3-vobject)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"export.vcf"_s);
    ContactRecord second;
    second.编号 = 8;
    second.xm = u"Li Lei"_s;
    second.sj = u"13900000000"_s;
    // 300 characters, or 900 bytes in UTF-8, force the writer to fold the line many times. The
    // comparison at the end fails if a fold damages a character.
    second.bz = QString(u"长备注"_s).repeated(100);
    {
        // The inner block closes the file, and so flushes it, before the Python process opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(
            vcard::WriteCards(file, {CardFromContact(FullContact()), CardFromContact(second)}));
    }
    // Prints one object per card that maps a property name to a list of [types, value] pairs. N
    // and ADR are reduced to plain lists because json can't serialise vobject's own name and
    // address objects. json.dumps escapes non-ASCII characters by default, so the output doesn't
    // depend on the console encoding.
    const QString script = uR"(
import json, sys, vobject
out = []
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):
    c = {}
    for child in card.getChildren():
        v = child.value
        if child.name == 'N':
            v = [v.family, v.given]
        elif child.name == 'ADR':
            v = [v.street, v.code]
        elif child.name == 'ORG' or child.name == 'CATEGORIES':
            v = list(v)
        types = [t.upper() for t in child.params.get('TYPE', [])]
        c.setdefault(child.name, []).append([types, v])
    out.append(c)
print(json.dumps(out))
)"_s;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, path});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray cards = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(cards.size(), 2);
    const QJsonObject card = cards[0].toObject();
    // Gives the first pair stored under a property name: index 0 holds its types and index 1 its
    // value.
    const auto first = [&](const char* name) {
        return card[QLatin1String(name)].toArray()[0].toArray();
    };
    const ContactRecord r = FullContact();
    EXPECT_EQ(first("FN")[1].toString(), r.xm);
    EXPECT_EQ(first("N")[1].toArray()[0].toString(), u"欧阳"_s);
    EXPECT_EQ(first("N")[1].toArray()[1].toString(), u"娜娜"_s);
    EXPECT_EQ(first("UID")[1].toString(), ContactUid(r));
    EXPECT_EQ(first("NOTE")[1].toString(), r.bz);
    EXPECT_EQ(first("URL")[1].toString(), r.gswz);
    EXPECT_EQ(first("BDAY")[1].toString(), u"1990-01-01"_s);
    EXPECT_EQ(first("ORG")[1].toArray()[0].toString(), r.gsmc);
    EXPECT_EQ(first("ORG")[1].toArray()[1].toString(), r.szbm);
    EXPECT_EQ(first("CATEGORIES")[1].toArray()[0].toString(), r.fl);
    EXPECT_EQ(first("X-QQ")[1].toString(), r.qq);
    EXPECT_EQ(first("SORT-STRING")[1].toString(), u"ou yang na na"_s);
    const QJsonArray adrs = card[u"ADR"_s].toArray();
    ASSERT_EQ(adrs.size(), 2);
    // The indexes read: which ADR, then 1 for the value, then 0 for the street or 1 for the postal
    // code. The home address has to be written before the work one.
    EXPECT_EQ(adrs[0].toArray()[1].toArray()[0].toString(), r.zz);
    EXPECT_EQ(adrs[0].toArray()[1].toArray()[1].toString(), r.yb);
    EXPECT_EQ(adrs[1].toArray()[1].toArray()[0].toString(), r.gsdz);
    // Each phone under the types that say where it belongs.
    QMap<QString, QString> phones;
    for (const QJsonValue& tel : card[u"TEL"_s].toArray()) {
        QStringList types;
        for (const QJsonValue& t : tel.toArray()[0].toArray())
            types.append(t.toString());
        // The key is the types in written order, so "HOME,VOICE" and "VOICE,HOME" would differ.
        // Phones with equal types would overwrite each other; the five of this contact all differ.
        phones.insert(types.join(u','), tel.toArray()[1].toString());
    }
    EXPECT_EQ(phones.value(u"CELL"_s), r.sj);
    EXPECT_EQ(phones.value(u"HOME,VOICE"_s), r.dh);
    EXPECT_EQ(phones.value(u"HOME,FAX"_s), r.cz);
    EXPECT_EQ(phones.value(u"WORK,VOICE"_s), r.gsdh);
    EXPECT_EQ(phones.value(u"WORK,FAX"_s), r.gscz);
    EXPECT_EQ(cards[1].toObject()[u"NOTE"_s].toArray()[0].toArray()[1].toString(), second.bz);
}

TEST(ContactCards, VobjectReadsTheNotesPhonesAsPhones)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import vobject"_s});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        GTEST_SKIP() << "python3 with vobject is not installed (apt-get install python3-vobject)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"export.vcf"_s);
    ContactRecord r;
    r.编号 = 9;
    r.xm = u"李雷"_s;
    r.sj = u"139 0000 1111"_s;
    r.gsdh = u"010-8888 6666"_s;
    r.yx = u"li@example.org"_s;
    // Only the first line is the user's own text. The other three have the form the mapping writes
    // and should leave the note as two phones and an e-mail address.
    r.bz = u"老同学\n手机: 139 0000 2222\n公司总机: 400-800\n邮箱: lei@example.net"_s;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(vcard::WriteCards(file, {CardFromContact(r)}));
    }
    // Sorts the phones, their types and the addresses, so the expected JSON doesn't depend on the
    // order in which the card lists them. Types aren't changed to upper case here, so the card
    // itself has to write them that way.
    const QString script = uR"(
import json, sys, vobject
card = next(vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()))
print(json.dumps({
    'tel': sorted([sorted(t.params.get('TYPE', [])), t.value] for t in card.contents['tel']),
    'email': sorted(e.value for e in card.contents['email']),
    'note': card.note.value,
}))
)"_s;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, script, path});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    const auto json = [&](const QString& key) {
        return QJsonDocument(read[key].toArray()).toJson(QJsonDocument::Compact).toStdString();
    };
    // The switchboard number is a work phone to vobject, although it was written in a group with a
    // label of its own.
    EXPECT_EQ(json(u"tel"_s), R"([[["CELL"],"139 0000 1111"],[["CELL"],"139 0000 2222"],)"
                              R"([["VOICE","WORK"],"010-8888 6666"],[["WORK"],"400-800"]])");
    EXPECT_EQ(json(u"email"_s), R"(["lei@example.net","li@example.org"])");
    EXPECT_EQ(read[u"note"_s].toString(), u"老同学"_s);
}

TEST(FitContactToColumns, OverlongTextsGoToTheNote)
{
    ContactRecord r;
    r.xm = u"张三"_s;
    r.qq = QString(u"1"_s).repeated(31);
    r.nl = u"1234"_s;
    r.yx = QString(u"😀"_s).repeated(60); // 60 characters fit although 120 UTF-16 units
    r.bz = u"原有备注"_s;
    FitContactToColumns(r);
    EXPECT_TRUE(r.qq.isEmpty());
    // An age that doesn't fit is replaced by "0", the value for an unknown age, not by an empty
    // text as in the qq column.
    EXPECT_EQ(r.nl, u"0"_s);
    EXPECT_EQ(r.yx, QString(u"😀"_s).repeated(60));
    // The added lines follow the existing note, age before QQ although the test sets them the
    // other way round.
    EXPECT_EQ(r.bz, u"原有备注\n年龄: 1234\nQQ: "_s + QString(u"1"_s).repeated(31));
    // The test never sets this column: fitting also fills in the initials from the name.
    EXPECT_EQ(r.kjj, u"zs"_s);
    // Counts characters, not UTF-16 units: "a😀" has three units but a stored length of 2.
    EXPECT_EQ(StoredLength(u"a😀"_s), 2);
}

} // namespace
