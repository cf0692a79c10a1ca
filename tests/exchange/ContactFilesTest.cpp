// Contacts to and from files of every kind the program exchanges: each format's round trip
// through a real database, the layouts of other programs' CSV files, damaged and refused
// files, and that an import is one transaction.
#include "exchange/ContactFiles.h"
#include "ExchangeDatabases.h"
#include "csv/Csv.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/TestDatabase.h"
#include "exchange/ContactCards.h"
#include "exchange/ContactExchange.h"
#include "index/PinyinInitials.h"
#include "store/Schema.h"
#include "support/DatabaseLock.h"
#include "xls/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Runs exports and imports against database files in a temporary directory and judges them by what
// the contacts table holds afterwards. A typical test opens a database with OpenFresh, fills it
// with AddContacts or plain inserts, writes it out through ExportContactFile, imports the file
// into a second fresh database and compares the two through Contacts or Column. Other tests import
// bytes written by WriteFile or files from the three fixture directories. When ImportContactFile
// returns nothing, the ImportRefusal handed to it tells why, and the contacts are then compared
// with their state before the call. A database has to be opened before anything is imported into
// it, and an exported path has to be unused, since an existing file is refused.
const QString kCsvFixtures = QStringLiteral(HZVTXL_CSV_FIXTURES);
const QString kVcardFixtures = QStringLiteral(HZVTXL_VCARD_FIXTURES);
const QString kXlsFixtures = QStringLiteral(HZVTXL_XLS_FIXTURES);

// The shared fixture of these tests. The temporary directory dir, OpenFresh and Contacts are
// inherited; what is added here is a way to look at one value of one contact and a way to put
// chosen bytes on disk.
class ContactFilesTest : public tests::ExchangeDatabases {
protected:
    // A column of one contact, unquoted.
    static QString Column(AdoConnection& connection, const QString& name, const QString& column)
    {
        AdoRecordset recordset;
        EXPECT_TRUE(recordset.Attach(connection));
        // The column goes into the statement as text, so callers may pass an expression such as
        // quote(bz), which shows NULL and '' apart. The name is bound as a parameter, so names
        // with quotes need no escaping. That also means the column must come from the test itself.
        EXPECT_TRUE(
            recordset.OpenSql(u"select "_s + column + u" from txlsj where xm = ?"_s, {name}));
        EXPECT_EQ(recordset.RecordCount(), 1) << name.toStdString();
        return recordset.RecordCount() == 1 ? recordset.GetText(0) : u"<none>"_s;
    }

    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        // The QFile is closed, and so flushed, when the function returns, which lets a caller hand
        // the returned path straight to an import. Opening with WriteOnly truncates, so a second
        // call with the same name replaces the file.
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

// Contacts as the editor stores them (kjj from the name, an age or "0"), every exchanged
// column filled, the awkward values among them.
void AddContacts(AdoConnection& connection, int count)
{
    const QStringList columns = ExchangeColumns();
    // Builds one placeholder for each exchanged column, so three columns would give "values
    // (?,?,?)". The values below are appended in the same loop order as the column names and must
    // stay in step with them.
    const QString insert = u"insert into txlsj ("_s + columns.join(u',') + u") values ("_s +
                           QStringList(columns.size(), u"?"_s).join(u',') + u')';
    // The five names repeat, and the contact's number is appended to keep each one unique: 0 gives
    // 欧阳娜娜0, 4 gives Li Lei4, 9 gives Li Lei9. Unique names matter because an import skips a name
    // that is stored already. Between them they hold quotes, a comma, an emoji and characters
    // beyond the basic plane, which take two UTF-16 units.
    const QString names[] = {u"欧阳娜娜"_s, u"O'Neil \"J\", S"_s, u"张三😀"_s, u"𠀀丂"_s,
                             u"Li Lei"_s};
    // One transaction spares the large run a commit per row. A failed ASSERT in this helper leaves
    // the helper but not the test that called it, so the caller carries on with whatever was
    // inserted.
    ASSERT_EQ(connection.BeginTrans(), 1);
    for (int i = 0; i < count; ++i) {
        QVariantList values;
        const QString name = names[i % 5] + QString::number(i);
        // The values repeat with different periods, so that empty and filled cells meet in many
        // combinations. Contact 21, for example, gets the age "21", 男, no birthday because 21
        // divides by 7, a creation time ending in 09:05:21, no note because 21 divides by 3, and
        // the group 朋友. Columns without a branch of their own are empty for the numbers 4, 9, 14
        // and so on.
        for (const QString& column : columns) {
            if (column == u"xm"_s)
                values.append(name);
            else if (column == u"kjj"_s)
                values.append(PinyinInitials(name));
            else if (column == u"nl"_s)
                values.append(i % 4 == 0 ? u"0"_s : QString::number(i % 120));
            else if (column == u"xb"_s)
                values.append(i % 2 ? u"男"_s : u"女"_s);
            else if (column == u"srdate"_s)
                values.append(i % 7 == 0 ? QVariant() : QVariant(u"1990-02-28 00:00:00"_s));
            else if (column == u"[time]"_s)
                values.append(u"2012-03-07 09:05:%1"_s.arg(i % 60, 2, 10, QChar(u'0')));
            else if (column == u"bz"_s)
                // vCard has one line break, \n: the note's breaks are LF, as the editor's.
                values.append(i % 3 ? u"第一行\n第二行, \"引号\"; 分号 \\ 😀 "_s +
                                          QString(i % 50, u'长')
                                    : QString());
            else if (column == u"fl"_s)
                values.append(i % 2 ? u"朋友"_s : u"同事,老乡"_s);
            else if (column == u"zz"_s)
                values.append(u"北京市海淀区;中关村%1号"_s.arg(i));
            else
                values.append(i % 5 == 4 ? QString() : column + u" %1 值"_s.arg(i));
        }
        ASSERT_TRUE(connection.Execute(insert, values)) << connection.LastErrorText().toStdString();
    }
    ASSERT_TRUE(connection.CommitTrans());
}

TEST_F(ContactFilesTest, EveryFormatBringsEveryColumnBack)
{
    // A whole address book, as a user moves it.
    constexpr int kCount = 10000;
    // The contact count stays under the 65536 rows that one sheet of the older workbook format can
    // hold, so the same source serves the four formats. Raising it past that limit would make the
    // Xls round a different test.
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    AddContacts(source, kCount);
    // Read once, before the first export. The comparisons below are between ordered lists, so a
    // format that brought back the right contacts in another order would fail too.
    const std::vector<QStringList> stored = Contacts(source);
    for (const ContactFileFormat format : {ContactFileFormat::Xls, ContactFileFormat::Xlsx,
                                           ContactFileFormat::VCard, ContactFileFormat::Csv}) {
        const QString path = dir.filePath(u"export"_s + ExtensionOf(format));
        SCOPED_TRACE(path.toStdString());
        // The path was built with ExtensionOf, so this checks that FormatOfPath is its inverse.
        // Later tests rely on that when they pick the import format from a file's name.
        EXPECT_EQ(FormatOfPath(path), format);
        ASSERT_TRUE(ExportContactFile(source, path, format))
            << source.LastErrorText().toStdString();
        // An existing file is refused and left alone.
        const QByteArray bytes = testdb::FileBytes(path);
        EXPECT_FALSE(ExportContactFile(source, path, format));
        EXPECT_EQ(testdb::FileBytes(path), bytes);

        AdoConnection target;
        // A fresh database for each format, named after the extension. With a shared one, the
        // second format would find its names stored by the first and its tally would show no
        // imports.
        OpenFresh(target, u"target"_s + ExtensionOf(format) + u".dat"_s);
        ImportRefusal refusal;
        const std::optional<FileImport> first = ImportContactFile(target, path, format, &refusal);
        ASSERT_TRUE(first) << int(refusal.why) << target.LastErrorText().toStdString();
        // The three numbers of a tally are the contacts imported, those left out for having no
        // name, and those left out because the name is stored already. The repeated import below
        // therefore expects the whole count in the third place.
        EXPECT_EQ(first->tally, (ImportTally{kCount, 0, 0}));
        EXPECT_EQ(Contacts(target), stored);
        // Again: every name is stored already.
        const std::optional<FileImport> again = ImportContactFile(target, path, format);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->tally, (ImportTally{0, 0, kCount}));
        EXPECT_EQ(Contacts(target).size(), std::size_t(kCount));
    }
}

TEST_F(ContactFilesTest, TheCompanyTypeComesBackFromACardFileInItsColumn)
{
    // A workbook or our CSV has no heading for it; a card file carries it, so a contact moved
    // through one keeps it where the editor shows it, the note untouched.
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    AddContacts(source, 5);
    // The row is chosen by its number, which works because the database is fresh and the first
    // contact inserted, 欧阳娜娜0, is number 1.
    ASSERT_TRUE(source.Execute(u"update txlsj set gslx = '民营😀' where 编号 = 1"_s));
    // Contact 0 is one of those whose note AddContacts leaves empty. Comparing quote(bz) instead
    // of bz makes the check strict, as it yields a different text for NULL and for an empty
    // string, while a null QString and an empty one compare equal.
    const QString sourceNote = Column(source, u"欧阳娜娜0"_s, u"quote(bz)"_s);
    const QString path = dir.filePath(u"type.vcf"_s);
    ASSERT_TRUE(ExportContactFile(source, path, ContactFileFormat::VCard));

    AdoConnection target;
    OpenFresh(target, u"target.dat"_s);
    ASSERT_TRUE(ImportContactFile(target, path, ContactFileFormat::VCard));
    EXPECT_EQ(Column(target, u"欧阳娜娜0"_s, u"gslx"_s), u"民营😀"_s);
    EXPECT_EQ(Column(target, u"欧阳娜娜0"_s, u"quote(bz)"_s), sourceNote);
    // Without a type, as every column the card does not fill.
    EXPECT_EQ(Column(target, u"Li Lei4"_s, u"quote(gslx)"_s),
              Column(target, u"Li Lei4"_s, u"quote(khyh)"_s));

    // A workbook import leaves the column as it always has.
    const QString sheet = dir.filePath(u"type.xls"_s);
    ASSERT_TRUE(ExportContactFile(source, sheet, ContactFileFormat::Xls));
    AdoConnection fromSheet;
    OpenFresh(fromSheet, u"sheet.dat"_s);
    ASSERT_TRUE(ImportContactFile(fromSheet, sheet, ContactFileFormat::Xls));
    // The expected "NULL" is the text that quote() returns for a missing value, not a string
    // stored in the column. An empty string would come out as two single quotes and fail.
    EXPECT_EQ(Column(fromSheet, u"欧阳娜娜0"_s, u"quote(gslx)"_s), u"NULL"_s);
}

TEST_F(ContactFilesTest, SelectedContactsToOneCardFile)
{
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    AddContacts(source, 5);
    const QString path = dir.filePath(u"selected.vcf"_s);
    // The list holds row numbers, and its order is the order of the cards. Number 4 is the contact
    // made with i = 3, 𠀀丂3, and number 2 the one made with i = 1. The test asks for them in
    // descending order so that an export which simply walked the table would be noticed.
    ASSERT_TRUE(ExportContactFile(source, path, ContactFileFormat::VCard, {4, 2}));
    const QByteArray bytes = testdb::FileBytes(path);
    EXPECT_EQ(bytes.count("BEGIN:VCARD\r\n"), 2);
    // The search text for the second card stops at O'Neil because the rest of that name holds a
    // comma, which vCard writes with a backslash.
    EXPECT_LT(bytes.indexOf("FN:𠀀丂3"), bytes.indexOf("FN:O'Neil"));
}

TEST_F(ContactFilesTest, AVcardExportWhileAnotherThreadMapsCards)
{
    // A sync pass maps cards on its own thread, with a connection of its own, while the
    // window thread may export: the two meet every Chinese character for the first time
    // together, so shared pinyin state would be written from both at once (ThreadSanitizer
    // reports it; without it the cards come out wrong or the run crashes).
    constexpr int kCount = 400;
    // Makes two-character names from the main block of Chinese characters: the remainder by 20000
    // keeps the code points between U+4E00 and U+9C1F. For the numbers used, i * 37 stays below
    // 20000, 399 giving 14763, so no first character repeats and the names are unique. The second
    // character does wrap around, 399 giving 40306 and from it 306.
    const auto nameOf = [](int i) {
        const char32_t han[] = {char32_t(0x4E00 + (i * 37) % 20000),
                                char32_t(0x4E00 + (i * 101 + 7) % 20000)};
        return QString::fromUcs4(han, 2);
    };
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    ASSERT_EQ(source.BeginTrans(), 1);
    for (int i = 0; i < kCount; ++i)
        ASSERT_TRUE(source.Execute(u"insert into txlsj (xm, kjj) values (?, ?)"_s,
                                   {nameOf(i), PinyinInitials(nameOf(i))}));
    ASSERT_TRUE(source.CommitTrans());

    // Both vectors get their full size before the thread starts, so the thread assigns to existing
    // elements and never makes them reallocate. The test's own thread leaves them alone until
    // after the join.
    std::vector<ContactRecord> mapped(kCount);
    std::vector<vcard::Card> cards(kCount);
    const QString sourcePath = dir.filePath(u"source.dat"_s);
    std::thread pass([&] {
        AdoConnection own;
        // If the connection cannot be opened the thread just ends. That does not go unnoticed: the
        // cards stay without properties, and the search for the phonetic names after the join then
        // finds none and fails.
        if (!own.OpenAccess(sourcePath, u"key"_s))
            return;
        // Counts down, while the names were inserted counting up, so this thread starts with the
        // characters of the last contacts.
        for (int i = kCount - 1; i >= 0; --i) {
            mapped[i].xm = nameOf(i);
            cards[i] = CardFromContact(mapped[i]);
        }
    });
    // The window's export, through a connection opened meanwhile, as after a login.
    const QString during = dir.filePath(u"during.vcf"_s);
    AdoConnection window;
    // The outcome is kept in a variable and asserted after the join. An ASSERT at this point could
    // return while the thread is still joinable, and destroying a joinable std::thread terminates
    // the whole test program.
    const bool exported = window.OpenAccess(sourcePath, u"key"_s) &&
                          ExportContactFile(window, during, ContactFileFormat::VCard);
    // From here on the test's thread is alone. The join is also what makes the vectors written by
    // the other thread readable here without a data race.
    pass.join();
    ASSERT_TRUE(exported) << window.LastErrorText().toStdString();

    // The same as each makes alone.
    const QString after = dir.filePath(u"after.vcf"_s);
    // Repeats the export with no other thread running and takes its bytes as the reference. The
    // comparison works because the two files hold the same contacts, though they were read through
    // different connections.
    ASSERT_TRUE(ExportContactFile(source, after, ContactFileFormat::VCard));
    EXPECT_EQ(testdb::FileBytes(during), testdb::FileBytes(after));
    for (int i = 0; i < kCount; ++i) {
        // Maps the same record a second time, now with nothing running beside it. The two phonetic
        // names are compared because they are derived from the pinyin of the characters, where a
        // disturbed lookup would show.
        const vcard::Card alone = CardFromContact(mapped[i]);
        for (const char16_t* name : {u"X-PHONETIC-LAST-NAME", u"X-PHONETIC-FIRST-NAME"}) {
            const vcard::Property* was = cards[i].Find(name);
            ASSERT_NE(was, nullptr) << i;
            EXPECT_EQ(was->Text(), alone.Find(name)->Text()) << i;
        }
    }
}

TEST_F(ContactFilesTest, CsvFilesOfOtherPrograms)
{
    AdoConnection connection;
    OpenFresh(connection, u"csv.dat"_s);

    // The files of this test go into one database one after the other. Their contacts must have
    // different names, or a later file would lose some as already stored. The tally counts a
    // single import, so it starts anew with each file.
    const std::optional<FileImport> mail = ImportContactFile(
        connection, kCsvFixtures + u"/mail-program-gbk.csv"_s, ContactFileFormat::Csv);
    ASSERT_TRUE(mail) << connection.LastErrorText().toStdString();
    EXPECT_EQ(mail->tally.imported, 2);
    const QString zs = u"张三"_s;
    // The note shows where a value without a column ends up. The file's own note comes first, line
    // breaks and quotes kept, followed by one line of label and value for each leftover: here the
    // hobby and the second e-mail address, the first one having taken the column yx.
    const std::pair<const char16_t*, const char16_t*> columns[] = {
        {u"kjj", u"zs"},
        {u"gsmc", u"岚舟科技"},
        {u"szbm", u"研发部"},
        {u"xzzw", u"工程师"},
        {u"gsdh", u"010-88886666"},
        {u"gscz", u"010-88886667"},
        {u"dh", u"010-66668888"},
        {u"cz", u"010-66668889"},
        {u"sj", u"13800138000"},
        {u"yx", u"zhangsan@example.org"},
        {u"srdate", u"1985-04-12 00:00:00"},
        {u"gswz", u"http://example.org"},
        {u"zz", u"北京市海淀区中关村大街1号"},
        {u"yb", u"100080"},
        {u"gsdz", u"北京市朝阳区建国路88号"},
        {u"bz", u"第一行\n第二行，带逗号,和\"引号\"\n爱好: 围棋\n邮箱: zs@example.net"},
    };
    for (const auto& [column, value] : columns)
        EXPECT_EQ(Column(connection, zs, QString::fromUtf16(column)), QString::fromUtf16(value))
            << QString::fromUtf16(column).toStdString();
    // A row that names a company but no person still becomes a contact, found under the company's
    // name. The company column keeps that name too, and the note stays empty.
    EXPECT_EQ(Column(connection, u"只有公司"_s, u"gsmc"_s), u"只有公司"_s);
    EXPECT_EQ(Column(connection, u"只有公司"_s, u"bz"_s), QString());

    const std::optional<FileImport> web =
        ImportContactFile(connection, kCsvFixtures + u"/web-mail.csv"_s, ContactFileFormat::Csv);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->tally.imported, 2);
    // A given and a family name in Latin letters are joined in that order with a space. Chinese
    // names are put family name first with nothing between, as with 张三 in the tests with short
    // hand-written rows.
    const QString li = u"Lei Li"_s;
    EXPECT_EQ(Column(connection, li, u"yx"_s), u"li@example.org"_s);
    EXPECT_EQ(Column(connection, li, u"sj"_s), u"139 0000 1111"_s);
    EXPECT_EQ(Column(connection, li, u"gscz"_s), u"020-1234"_s);
    EXPECT_EQ(Column(connection, li, u"dh"_s), u"400-800"_s);
    EXPECT_EQ(Column(connection, li, u"fl"_s), u"同学"_s);
    EXPECT_EQ(Column(connection, li, u"zz"_s), u"广州市天河路1号"_s);
    EXPECT_EQ(Column(connection, li, u"yb"_s), u"510000"_s);
    EXPECT_EQ(Column(connection, li, u"gsmc"_s), u"Example Ltd"_s);
    EXPECT_EQ(Column(connection, li, u"szbm"_s), u"Sales"_s);
    EXPECT_EQ(Column(connection, li, u"xzzw"_s), u"Manager"_s);
    EXPECT_EQ(Column(connection, li, u"srdate"_s), u"1990-01-02 00:00:00"_s);
    EXPECT_EQ(Column(connection, li, u"gswz"_s), u"https://example.org/li"_s);
    // The first mobile number and the first e-mail address have filled sj and yx, so the second of
    // each goes to the note, after the nickname, which has no column at all.
    EXPECT_EQ(Column(connection, li, u"bz"_s),
              u"met at work\n昵称: Ray\n手机: 139 0000 2222\n邮箱: lei@example.net"_s);
    EXPECT_EQ(Column(connection, u"欧阳娜"_s, u"kjj"_s), u"oyn"_s);
    EXPECT_EQ(Column(connection, u"欧阳娜"_s, u"fl"_s), QString()) << "the service's own group";

    const std::optional<FileImport> own = ImportContactFile(
        connection, kCsvFixtures + u"/own-utf16-tab.txt"_s, ContactFileFormat::Csv);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->tally.imported, 1);
    // The fields of this file are separated by tabs, yet the note holds a tab of its own. It has
    // to survive as text and must not split the row.
    EXPECT_EQ(Column(connection, u"王五"_s, u"bz"_s), u"备注\t带制表符"_s);
    EXPECT_EQ(Column(connection, u"王五"_s, u"time"_s), u"2012-03-05 09:05:04"_s);
    EXPECT_EQ(Column(connection, u"王五"_s, u"kjj"_s), u"ww"_s);
    EXPECT_EQ(Column(connection, u"王五"_s, u"nl"_s), u"40"_s);

    ImportRefusal refusal;
    // The database already holds the contacts of three files, so the refused import is measured
    // against the current number and not against zero.
    const int before = int(Contacts(connection).size());
    EXPECT_FALSE(ImportContactFile(connection, kCsvFixtures + u"/unknown.csv"_s,
                                   ContactFileFormat::Csv, &refusal));
    EXPECT_EQ(refusal.why, ImportRefusal::Why::NotRecognised);
    EXPECT_EQ(int(Contacts(connection).size()), before);
}

TEST_F(ContactFilesTest, ExtraValuesOfAnImportLeaveAsTheirPropertiesInACardFile)
{
    // A web-mail export's second mobile and e-mail, kept in the note, go out as TEL and
    // EMAIL, and come back into the same note.
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    ASSERT_TRUE(
        ImportContactFile(source, kCsvFixtures + u"/web-mail.csv"_s, ContactFileFormat::Csv));
    // The note is checked before the export as well. Without that, a change in how the CSV import
    // arranges the note would show up below as a puzzling failure of the card file.
    const QString note = Column(source, u"Lei Li"_s, u"bz"_s);
    ASSERT_EQ(note, u"met at work\n昵称: Ray\n手机: 139 0000 2222\n邮箱: lei@example.net"_s);
    const QString path = dir.filePath(u"web.vcf"_s);
    ASSERT_TRUE(ExportContactFile(source, path, ContactFileFormat::VCard));
    const QByteArray bytes = testdb::FileBytes(path);
    // The line breaks on both sides make each search match a whole line. For the last one this
    // proves more than presence: the NOTE ends right after "met at work", so the label lines were
    // taken out of it and not written twice.
    for (const char* line :
         {"\r\nTEL;TYPE=CELL:139 0000 2222\r\n", "\r\nEMAIL;TYPE=INTERNET:lei@example.net\r\n",
          "\r\nNICKNAME:Ray\r\n", "\r\nNOTE:met at work\r\n"})
        EXPECT_TRUE(bytes.contains(line)) << line;

    AdoConnection target;
    OpenFresh(target, u"target.dat"_s);
    ASSERT_TRUE(ImportContactFile(target, path, ContactFileFormat::VCard));
    // Compares the exchanged columns of every contact. The note has to be put together again from
    // four separate properties, in the same order as before, for this to hold.
    EXPECT_EQ(Contacts(target), Contacts(source));
}

TEST_F(ContactFilesTest, CellsPastTheLastHeadingStayInTheNote)
{
    // A row longer than its heading row (a hand-edited file, a program that writes a
    // trailing field): the extra cell is kept under its column number in every layout.
    const struct {
        // Each file has a heading row of a different layout and one row with one cell too many.
        // Columns are counted from 1, so two headings make the surplus cell 第3列 and three make it
        // 第4列.
        const char* file;
        QByteArray bytes;
        QString note;
    } files[] = {
        {"own.csv", "姓名,手机\r\n张三,139,多出来的\r\n", u"第3列: 多出来的"_s},
        {"web.csv", "First Name,Last Name,E-mail 1 - Value\r\n三,张,zs@example.org,多出来的\r\n",
         u"第4列: 多出来的"_s},
        {"mail.csv", "名,姓,电子邮件地址\r\n三,张,zs@example.org,多出来的\r\n",
         u"第4列: 多出来的"_s},
    };
    for (const auto& [file, bytes, note] : files) {
        SCOPED_TRACE(file);
        AdoConnection connection;
        // The three files carry the same name, 张三, so each needs its own database. In a shared one
        // the second and third would be skipped as already stored.
        OpenFresh(connection, QString::fromLatin1(file) + u".dat"_s);
        const QString path = WriteFile(QString::fromLatin1(file), bytes);
        ASSERT_TRUE(ImportContactFile(connection, path, ContactFileFormat::Csv));
        EXPECT_EQ(Column(connection, u"张三"_s, u"bz"_s), note);
    }
}

// A web-mail export of today, with every heading it writes: many of them have no column, so
// each row grows a long list of note lines.
TEST_F(ContactFilesTest, AWebMailRowWithManyHeadingsWithoutAColumn)
{
    AdoConnection connection;
    OpenFresh(connection, u"web.dat"_s);
    // The single row was chosen for what needs working out. The group cell holds two entries
    // separated by ":::", of which the one with the asterisk is the service's own and is dropped,
    // leaving 客户. The custom field brings its own label, giving the note line "微信: ljg1975". The
    // Chinese address is put together from the largest part down: region, city, street.
    const QString path = WriteFile(
        u"contacts.csv"_s,
        "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,"
        "Phonetic Last Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,"
        "Organization Title,Organization Department,Birthday,Notes,Photo,Labels,"
        "E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,"
        "Address 1 - Label,Address 1 - Street,Address 1 - City,Address 1 - Region,"
        "Address 1 - Postal Code,Relation 1 - Label,Relation 1 - Value,"
        "Custom Field 1 - Label,Custom Field 1 - Value\r\n"
        "建国,,刘,jianguo,,liu,先生,,老刘,刘建国,上海银行,行长助理,零售部,1975-11-20,"
        "推荐人：张三,https://example.org/photo,* myContacts ::: 客户,* Work,ljg@example.org,"
        "Mobile,186 2100 3300,Home,南京西路1号,上海市,静安区,200040,Spouse,王芳,"
        "微信,ljg1975\r\n"_ba);
    const std::optional<FileImport> import =
        ImportContactFile(connection, path, ContactFileFormat::Csv);
    ASSERT_TRUE(import);
    EXPECT_EQ(import->tally.imported, 1);
    const QString name = u"刘建国"_s;
    EXPECT_EQ(Column(connection, name, u"sj"_s), u"186 2100 3300"_s);
    EXPECT_EQ(Column(connection, name, u"yx"_s), u"ljg@example.org"_s);
    EXPECT_EQ(Column(connection, name, u"zz"_s), u"静安区上海市南京西路1号"_s);
    EXPECT_EQ(Column(connection, name, u"fl"_s), u"客户"_s);
    const QString note = Column(connection, name, u"bz"_s);
    // The note is split first, so each text has to be a complete line and not part of a longer
    // one. Neither the order of the lines nor the presence of further ones is checked, as this row
    // leaves many values over.
    for (const QString& line : {u"推荐人：张三"_s, u"昵称: 老刘"_s, u"微信: ljg1975"_s})
        EXPECT_TRUE(note.split(u'\n').contains(line)) << note.toStdString();
    // The name's pinyin and the picture are left out, as they are from a vCard.
    EXPECT_FALSE(note.contains(u"Phonetic"_s)) << note.toStdString();
    EXPECT_FALSE(note.contains(u"photo"_s)) << note.toStdString();
}

// The desktop mail program of the Debian desktop writes its address book's CSV with
// headings of its own, unnumbered.
TEST_F(ContactFilesTest, AMailProgramsEnglishCsvExport)
{
    AdoConnection connection;
    OpenFresh(connection, u"tb.dat"_s);
    // The heading row ends with a comma, as does the data row, so there is a last column with no
    // heading and no value. It must not add a line to the note, which is compared in full below.
    const QString path = WriteFile(
        u"thunderbird.csv"_s,
        "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,"
        "Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,"
        "Home Address 2,Home City,Home State,Home ZipCode,Home Country,Work Address,"
        "Work Address 2,Work City,Work State,Work ZipCode,Work Country,Job Title,Department,"
        "Organization,Web Page 1,Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,"
        "Custom 2,Custom 3,Custom 4,Notes,\r\n"
        "伟,王,王伟,小王,ww@example.org,wang@example.net,,010-8888 1111,010-6666 2222,"
        "010-6666 2223,,139 1111 2222,中关村大街1号,2单元,北京市,北京,100080,中国,"
        "建国路88号,,北京市,北京,100020,,工程师,研发部,岚舟科技,https://ww.example.org,"
        "https://blog.example.org,1985,4,12,,,,,老同学,\r\n"_ba);
    const std::optional<FileImport> import =
        ImportContactFile(connection, path, ContactFileFormat::Csv);
    ASSERT_TRUE(import);
    EXPECT_EQ(import->tally.imported, 1);
    const QString name = u"王伟"_s;
    // The birthday is assembled from three cells, 1985, 4 and 12, with month and day padded to two
    // digits. Where two values compete for one column, the first page goes to gswz and the home
    // postal code to yb, while the second page and the work postal code become labelled lines of
    // the note. An address leaves out empty parts without a trace, as the missing work country
    // shows.
    const std::pair<const char16_t*, const char16_t*> columns[] = {
        {u"yx", u"ww@example.org"},
        {u"gsdh", u"010-8888 1111"},
        {u"dh", u"010-6666 2222"},
        {u"cz", u"010-6666 2223"},
        {u"sj", u"139 1111 2222"},
        {u"zz", u"中国北京北京市中关村大街1号2单元"},
        {u"yb", u"100080"},
        {u"gsdz", u"北京北京市建国路88号"},
        {u"xzzw", u"工程师"},
        {u"szbm", u"研发部"},
        {u"gsmc", u"岚舟科技"},
        {u"gswz", u"https://ww.example.org"},
        {u"srdate", u"1985-04-12 00:00:00"},
        {u"bz", u"老同学\n昵称: 小王\n公司网址: https://blog.example.org\n公司邮编: 100020\n"
                u"邮箱: wang@example.net"},
    };
    for (const auto& [column, value] : columns)
        EXPECT_EQ(Column(connection, name, QString::fromUtf16(column)), QString::fromUtf16(value))
            << QString::fromUtf16(column).toStdString();
}

// The other desktop mail program's export with every heading it writes, in its English
// locale (UTF-8) and its Chinese one (GBK): each value lands in its column, the values it
// writes for "nothing" (0/0/00, Normal, False, Unspecified, 普通, 假, 未指定) nowhere.
TEST_F(ContactFilesTest, AnotherMailProgramsExportInBothLanguages)
{
    // One expected value: whose contact, which column and what it holds. The column is passed on
    // to Column as it is, so it may be an expression, as quote(srdate) is for the birthday that
    // must be NULL and not merely empty.
    struct Expected {
        const char16_t* name;
        const char16_t* column;
        const char16_t* value;
    };
    // 王伟 is in both files with the same values; only the note's own words differ.
    const std::vector<Expected> wang{
        {u"王伟", u"gsmc", u"岚舟科技"},
        {u"王伟", u"szbm", u"研发部"},
        {u"王伟", u"xzzw", u"工程师"},
        {u"王伟", u"gsdz", u"中国北京市建国路88号"},
        {u"王伟", u"zz", u"北京北京市中关村大街1号2单元"},
        {u"王伟", u"yb", u"100080"},
        {u"王伟", u"gscz", u"010-8888 1112"},
        {u"王伟", u"gsdh", u"010-8888 1111"},
        {u"王伟", u"dh", u"010-6666 2222"},
        {u"王伟", u"sj", u"139 1111 2222"},
        {u"王伟", u"yx", u"ww@example.org"},
        {u"王伟", u"gswz", u"https://ww.example.org"},
        {u"王伟", u"srdate", u"1985-04-12 00:00:00"},
        {u"王伟", u"fl", u"同学"},
        {u"王伟", u"xb", u"男"},
    };
    // John Q. Smith covers the Latin form of an address: smallest part first, separated by commas,
    // where the Chinese one runs from the largest part down without separators. He also has more
    // phone numbers than there are columns, and the extra ones go to the note with a Chinese
    // label. His birthday cell means "nothing" and must leave NULL.
    std::vector<Expected> english = wang;
    english.insert(
        english.end(),
        {
            {u"王伟", u"bz",
             u"老同学\n分组: 朋友\nHobby: 围棋\n公司邮编: 100020\n邮箱: wang@example.net"},
            {u"John Q. Smith", u"sj", u"555-0100"},
            {u"John Q. Smith", u"gsdh", u"555-0101"},
            {u"John Q. Smith", u"dh", u"555-0103"},
            {u"John Q. Smith", u"gsdz", u"1 Main St Suite 5, Springfield, IL, United States"},
            {u"John Q. Smith", u"zjhm", u"123-45-6789"},
            {u"John Q. Smith", u"yx", u"john@example.com"},
            {u"John Q. Smith", u"quote(srdate)", u"NULL"},
            {u"John Q. Smith", u"bz",
             u"Title: Dr.\n公司电话: 555-0102\n寻呼机: 555-0104\n纪念日: 2010-06-15\n"
             u"Priority: High\nPrivate: True\n公司邮编: 62701\n邮箱: js@example.org"},
            {u"只有公司", u"gsdh", u"400-800-8888"},
            {u"只有公司", u"bz", u""},
        });
    // Comparing the notes of 王伟 shows how labels are chosen. The group, the postal code and the
    // e-mail address carry the same Chinese label for both files, while the hobby keeps the
    // heading of its file, Hobby in one and 业余爱好 in the other.
    std::vector<Expected> chinese = wang;
    chinese.insert(
        chinese.end(),
        {
            {u"王伟", u"bz",
             u"老同学\n分组: 朋友\n业余爱好: 围棋\n公司邮编: 100020\n邮箱: wang@example.net"},
            {u"李雷", u"gsmc", u"岚舟科技"},
            {u"李雷", u"zz", u"广东省广州市天河路1号"},
            {u"李雷", u"yb", u"510000"},
            {u"李雷", u"gsdh", u"020-8888 0000"},
            {u"李雷", u"dh", u"138 0000 3333"},
            {u"李雷", u"zjhm", u"440101199001011234"},
            {u"李雷", u"zjlx", u"身份证"},
            {u"李雷", u"bz",
             u"中文称谓: 先生\nISDN: 020-5555 0000\n寻呼机: 191 0000\n纪念日: 2010-06-15\n"
             u"私有: 真\n缩写: LL"},
            {u"只有公司", u"gsdh", u"400-800-8888"},
            {u"只有公司", u"bz", u""},
        });
    // Imports one file into a database of its own, which is needed because 王伟 and 只有公司 occur in
    // both files. An ASSERT inside the lambda ends that call alone, so the second file is still
    // checked when the first could not be imported.
    const auto check = [this](const QString& file, const auto& expected) {
        SCOPED_TRACE(file.toStdString());
        AdoConnection connection;
        OpenFresh(connection, file + u".dat"_s);
        const std::optional<FileImport> import =
            ImportContactFile(connection, kCsvFixtures + u'/' + file, ContactFileFormat::Csv);
        ASSERT_TRUE(import);
        EXPECT_EQ(import->tally, (ImportTally{3, 0, 0}));
        for (const auto& [name, column, value] : expected)
            EXPECT_EQ(Column(connection, QString::fromUtf16(name), QString::fromUtf16(column)),
                      QString::fromUtf16(value))
                << QString::fromUtf16(name).toStdString() << " "
                << QString::fromUtf16(column).toStdString();
    };
    check(u"mail-program-english.csv"_s, english);
    check(u"mail-program-chinese-gbk.csv"_s, chinese);

    // Its older versions name the country without the region.
    AdoConnection older;
    OpenFresh(older, u"older.dat"_s);
    // This row has a city and a country but no region, and the second address lacks the city as
    // well. The address is built from the parts present, and the empty note proves that the
    // country headings were understood rather than kept as unknown ones.
    ASSERT_TRUE(ImportContactFile(older,
                                  WriteFile(u"older.csv"_s,
                                            "First Name,Last Name,Business City,Business Country,"
                                            "Other Street,Other Country\r\n"
                                            "Lei,Li,Guangzhou,China,1 Tianhe Rd,China\r\n"),
                                  ContactFileFormat::Csv));
    EXPECT_EQ(Column(older, u"Lei Li"_s, u"gsdz"_s), u"Guangzhou, China"_s);
    EXPECT_EQ(Column(older, u"Lei Li"_s, u"zz"_s), u"1 Tianhe Rd, China"_s);
    EXPECT_EQ(Column(older, u"Lei Li"_s, u"bz"_s), QString());
}

TEST_F(ContactFilesTest, DamagedCardsAreSkippedAndCounted)
{
    AdoConnection connection;
    OpenFresh(connection, u"cards.dat"_s);
    // Stored in capitals while the file has the name in small letters. The card is expected to
    // count as already stored, so names are compared without regard to case.
    ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm) values ('ABC')"_s));
    // Six cards, one for each outcome but the good one, which comes twice. "one" and "two" are
    // imported, "abc" exists, the fourth has no name, the second is damaged by a line without a
    // colon, and the last is damaged because the file ends before its END line. That gives the
    // tally 2, 1, 1 and two damaged cards.
    const QString path =
        WriteFile(u"many.vcf"_s, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:one\r\nEND:VCARD\r\n"
                                 "BEGIN:VCARD\r\nFN:broken\r\nno colon here\r\nEND:VCARD\r\n"
                                 "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:abc\r\nEND:VCARD\r\n"
                                 "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:nameless\r\nEND:VCARD\r\n"
                                 "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:two\r\nEND:VCARD\r\n"
                                 "BEGIN:VCARD\r\nFN:cut off\r\n");
    const std::optional<FileImport> import =
        ImportContactFile(connection, path, ContactFileFormat::VCard);
    ASSERT_TRUE(import);
    EXPECT_EQ(import->tally, (ImportTally{2, 1, 1}));
    EXPECT_EQ(import->damaged, 2);
    // Each reason for skipping adds its own bracketed part, and here three of them apply. An
    // import with nothing to report yields the bare count, as the mixed-encoding file in a later
    // test shows.
    EXPECT_EQ(
        FileImportCountText(*import),
        u"导入记录数量：2（跳过 1 条无姓名记录）（跳过 1 条已有姓名的记录）（跳过 2 张损坏的名片）"_s);
    // The three are ABC from before the import and the two good cards.
    EXPECT_EQ(Contacts(connection).size(), 3u);

    // The same refusal object serves both failing imports, so the second check also shows that an
    // earlier reason is overwritten. A readable file without a card and a file that cannot be
    // opened are to be told apart.
    ImportRefusal refusal;
    EXPECT_FALSE(ImportContactFile(connection, WriteFile(u"none.vcf"_s, "no cards at all\n"),
                                   ContactFileFormat::VCard, &refusal));
    EXPECT_EQ(refusal.why, ImportRefusal::Why::NotRecognised);
    EXPECT_FALSE(ImportContactFile(connection, dir.filePath(u"missing.vcf"_s),
                                   ContactFileFormat::VCard, &refusal));
    EXPECT_EQ(refusal.why, ImportRefusal::Why::Unreadable);
}

TEST_F(ContactFilesTest, AnImportThatFailsHalfWayChangesNothing)
{
    AdoConnection connection;
    OpenFresh(connection, u"atomic.dat"_s);
    ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm) values ('kept')"_s));
    // 300 cards; the database refuses the 250th, after the first rows went in.
    ASSERT_TRUE(connection.Execute(u"create trigger refuse before insert on txlsj "
                                   "when new.xm = 'c249' begin select raise(abort, 'no'); end"_s));
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:c" + QByteArray::number(i) + "\r\nEND:VCARD\r\n";
    ImportRefusal refusal;
    EXPECT_FALSE(ImportContactFile(connection, WriteFile(u"nul.vcf"_s, bytes),
                                   ContactFileFormat::VCard, &refusal));
    EXPECT_EQ(refusal.why, ImportRefusal::Why::Refused);
    const std::vector<QStringList> contacts = Contacts(connection);
    ASSERT_EQ(contacts.size(), 1u);
    // The quotes belong to the expected text, because Contacts returns values in the form of SQL
    // literals. The name is the first of the columns.
    EXPECT_EQ(contacts[0][0], u"'kept'"_s);
    // The trigger has to go before the next import, which also proves that no transaction was left
    // open by the failed one. The fixture adds a single contact, making two with the one kept.
    ASSERT_TRUE(connection.Execute(u"drop trigger refuse"_s));
    // The connection is usable afterwards and a good file imports.
    EXPECT_TRUE(ImportContactFile(connection, kVcardFixtures + u"/vobject.vcf"_s,
                                  ContactFileFormat::VCard));
    EXPECT_EQ(Contacts(connection).size(), 2u);
}

TEST_F(ContactFilesTest, ACardOrRowTheBookCannotHoldIsSkippedAlone)
{
    // A NUL byte, which the database refuses, among good cards or rows: the one that holds
    // it is left out and counted, the others come in.
    const struct {
        // The bytes are written as _ba literals on purpose: these know their length, whereas
        // building a QByteArray from a plain C string would stop at the NUL and cut off the rest
        // of the file. The messages differ by kind, counting cards for a card file and rows for a
        // CSV file.
        const char* file;
        ContactFileFormat format;
        QByteArray bytes;
        const char16_t* message;
    } files[] = {
        {"nul.vcf", ContactFileFormat::VCard,
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:张三\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:李四\r\nNOTE:a\0b\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:王五\r\nEND:VCARD\r\n"_ba,
         u"导入记录数量：2（跳过 1 张无法读取的名片）"},
        {"nul.csv", ContactFileFormat::Csv, "姓名,备注\r\n张三,\r\n李四,a\0b\r\n王五,\r\n"_ba,
         u"导入记录数量：2（跳过 1 行无法读取的记录）"},
        {"nul-web.csv", ContactFileFormat::Csv,
         "First Name,Last Name,Notes\r\n三,张,\r\n四,李,a\0b\r\n五,王,\r\n"_ba,
         u"导入记录数量：2（跳过 1 行无法读取的记录）"},
    };
    for (const auto& [file, format, bytes, message] : files) {
        SCOPED_TRACE(file);
        AdoConnection connection;
        OpenFresh(connection, QString::fromLatin1(file) + u".dat"_s);
        ImportRefusal refusal;
        const std::optional<FileImport> import = ImportContactFile(
            connection, WriteFile(QString::fromLatin1(file), bytes), format, &refusal);
        ASSERT_TRUE(import) << int(refusal.why);
        EXPECT_EQ(import->unreadable, 1);
        EXPECT_EQ(FileImportCountText(*import), QString::fromUtf16(message));
        QStringList names;
        for (const QStringList& row : Contacts(connection))
            names.append(row[0]);
        // The bad entry stands in the middle, so this shows that the import went on after it, and
        // that the order of the others is unchanged. As above, the names carry the quotes of SQL
        // literals.
        EXPECT_EQ(names, (QStringList{u"'张三'"_s, u"'王五'"_s}));
    }
}

TEST_F(ContactFilesTest, AFilesEncodingIsJudgedOnTheWholeFile)
{
    AdoConnection connection;
    OpenFresh(connection, u"encoding.dat"_s);
    // A UTF-8 file with one damaged sequence keeps its Chinese text; the sequence is counted.
    const std::optional<FileImport> damaged = ImportContactFile(
        connection, kCsvFixtures + u"/utf8-one-bad-sequence.csv"_s, ContactFileFormat::Csv);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(FileImportCountText(*damaged),
              u"导入记录数量：3（1 处无法识别的字符已换成“\uFFFD”）"_s);
    EXPECT_EQ(Column(connection, u"李四"_s, u"bz"_s), u"\uFFFD坏了一个字"_s);
    EXPECT_EQ(Column(connection, u"王五"_s, u"bz"_s), u"同事"_s);

    // A row in GBK after a UTF-8 heading row is read as GBK, and the heading still counts.
    const std::optional<FileImport> mixed = ImportContactFile(
        connection, kCsvFixtures + u"/utf8-with-gbk-row.csv"_s, ContactFileFormat::Csv);
    ASSERT_TRUE(mixed);
    EXPECT_EQ(FileImportCountText(*mixed), u"导入记录数量：2"_s);
    EXPECT_EQ(Column(connection, u"赵六"_s, u"zz"_s), u"上海市徐汇区"_s);
    EXPECT_EQ(Column(connection, u"孙七"_s, u"zz"_s), u"北京市海淀区"_s);

    // A heading row with bytes of no encoding the import reads is refused for that reason.
    ImportRefusal refusal;
    // The first heading ends in a three-byte UTF-8 sequence that lacks its last byte. Read as GBK
    // it fails too, since the byte left before the comma would need the comma as its second half,
    // which GBK does not allow.
    EXPECT_FALSE(ImportContactFile(connection,
                                   WriteFile(u"bad-heading.csv"_s,
                                             "\xE5\xA7\x93\xE5\x90,\xE6\x89\x8B\xE6\x9C\xBA\r\n"
                                             "\xE5\xBC\xA0\xE4\xB8\x89,139\r\n"),
                                   ContactFileFormat::Csv, &refusal));
    EXPECT_EQ(refusal.why, ImportRefusal::Why::UnreadableHeadings);
    // The headings of this file can be read but belong to no known layout. Asked right after the
    // damaged ones, it pins down that the two cases give different reasons.
    EXPECT_FALSE(ImportContactFile(connection, kCsvFixtures + u"/unknown.csv"_s,
                                   ContactFileFormat::Csv, &refusal));
    EXPECT_EQ(refusal.why, ImportRefusal::Why::NotRecognised);

    // A card file alike: one damaged value stays UTF-8.
    const std::optional<FileImport> card = ImportContactFile(
        connection,
        WriteFile(u"damaged.vcf"_s, "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:欧阳娜娜\r\n"
                                    "ADR;TYPE=HOME:;;北京市海淀区中关村大街\xE4\xB8号;;;;\r\n"
                                    "NOTE:大学同学，现在在岚舟科技工作\r\nEND:VCARD\r\n"_ba),
        ContactFileFormat::VCard);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->replaced, 1);
    EXPECT_EQ(Column(connection, u"欧阳娜娜"_s, u"zz"_s), u"北京市海淀区中关村大街\uFFFD号"_s);
}

TEST_F(ContactFilesTest, TextOutsideGbkSurvivesByteForByte)
{
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    const QString name = u"𠀀😀🇨🇳"_s;
    // Chosen to catch anything that rearranges or cuts text: characters made of two UTF-16 units,
    // an emoji followed by a skin tone, and a letter followed by a separate accent, which Unicode
    // normalisation could combine or reorder.
    const QString note = u"emoji 😀👍🏽 rare 𪚥 𠮷 combining é\u0301"_s;
    ASSERT_TRUE(source.Execute(u"insert into txlsj (xm, bz, kjj) values (?, ?, ?)"_s,
                               {name, note, PinyinInitials(name)}));
    for (const ContactFileFormat format :
         {ContactFileFormat::VCard, ContactFileFormat::Csv, ContactFileFormat::Xlsx}) {
        const QString path = dir.filePath(u"rare"_s + ExtensionOf(format));
        ASSERT_TRUE(ExportContactFile(source, path, format));
        AdoConnection target;
        OpenFresh(target, u"rare"_s + ExtensionOf(format) + u".dat"_s);
        ASSERT_TRUE(ImportContactFile(target, path, format));
        EXPECT_EQ(Column(target, name, u"bz"_s).toUtf8(), note.toUtf8()) << path.toStdString();
    }
}

// The CSV export as a spreadsheet reads it: LibreOffice opens it (UTF-8, commas, quotes)
// and writes it out again as CSV, which reads back to every row and field of the export.
TEST_F(ContactFilesTest, LibreOfficeReadsTheExportedCsv)
{
    // The program is looked up on the search path, and a machine without it skips the test instead
    // of failing it.
    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (apt-get install libreoffice-calc-nogui)";
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    AddContacts(source, 12);
    const QString path = dir.filePath(u"out.csv"_s);
    ASSERT_TRUE(ExportContactFile(source, path, ContactFileFormat::Csv));
    QProcess office;
    // The profile lies in the temporary directory, so neither the user's settings nor a running
    // office instance takes part. In the filter options 44 and 34 are the character codes of the
    // comma and the double quote. The result goes to a directory of its own because it is again
    // called out.csv and would otherwise meet the file it was made from.
    office.start(u"soffice"_s,
                 {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s), u"--headless"_s,
                  u"--infilter=CSV:44,34,76,1,,0,false,true"_s, u"--convert-to"_s,
                  u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true"_s, u"--outdir"_s,
                  dir.filePath(u"again"_s), path});
    ASSERT_TRUE(office.waitForFinished(120000));
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    // Both files are read by the same reader, so a difference found below comes from what the
    // spreadsheet made of the export and not from two ways of parsing.
    const csv::Table ours = csv::ReadTable(testdb::FileBytes(path));
    const csv::Table theirs = csv::ReadTable(testdb::FileBytes(dir.filePath(u"again/out.csv"_s)));
    // Twelve contacts and the heading row.
    ASSERT_EQ(ours.rows.size(), 13u);
    ASSERT_EQ(theirs.rows.size(), ours.rows.size());
    for (std::size_t r = 0; r < ours.rows.size(); ++r) {
        // A spreadsheet leaves the empty cells at a row's end out.
        QStringList expected = ours.rows[r];
        // Both sides are trimmed at the end only. An empty cell between filled ones stays, so
        // values that moved to another column are still noticed.
        while (!expected.isEmpty() && expected.back().isEmpty())
            expected.removeLast();
        QStringList got = theirs.rows[r];
        while (!got.isEmpty() && got.back().isEmpty())
            got.removeLast();
        EXPECT_EQ(got, expected) << "row " << r;
    }
}

// Texts a spreadsheet would take for formulas: LibreOffice opens the exported CSV with every
// cell as text (none a formula, each shown after its guard quote), and our own import
// brings back exactly what was stored.
TEST_F(ContactFilesTest, NoExportedCellBecomesAFormulaAndEachComesBackAsItWas)
{
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    // The values begin with the characters that start a formula, or with a quote, which is what
    // the guard itself looks like. The import has to take off exactly the quote the export added:
    // "''-1" must come back with both of its own, and "'Tis" must not lose the one it has.
    const struct {
        const char16_t* name;
        const char16_t* mobile;
        const char16_t* mail;
        const char16_t* note;
    } contacts[] = {
        {u"=HYPERLINK(\"张三\")", u"+86 138 0013 8000",
         u"=HYPERLINK(\"mailto:a@example.com\",\"张三\")", u"-"},
        {u"@李四", u"-138", u"+x@example.com", u"=SUM(1,2)\n第二行"},
        {u"'=王五", u"+", u"'Tis", u"''-1"},
    };
    for (const auto& c : contacts)
        ASSERT_TRUE(source.Execute(u"insert into txlsj (xm, sj, yx, bz) values (?, ?, ?, ?)"_s,
                                   {QString::fromUtf16(c.name), QString::fromUtf16(c.mobile),
                                    QString::fromUtf16(c.mail), QString::fromUtf16(c.note)}))
            << source.LastErrorText().toStdString();
    const QString path = dir.filePath(u"formulas.csv"_s);
    ASSERT_TRUE(ExportContactFile(source, path, ContactFileFormat::Csv));

    AdoConnection target;
    OpenFresh(target, u"target.dat"_s);
    const std::optional<FileImport> import =
        ImportContactFile(target, path, ContactFileFormat::Csv);
    ASSERT_TRUE(import) << target.LastErrorText().toStdString();
    EXPECT_EQ(import->tally, (ImportTally{3, 0, 0}));
    // These checks come before any look for the office program, so the way back through our own
    // import is tested on every machine and the skips below concern the spreadsheet part alone.
    for (const auto& c : contacts) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(Column(target, name, u"sj"_s), QString::fromUtf16(c.mobile));
        EXPECT_EQ(Column(target, name, u"yx"_s), QString::fromUtf16(c.mail));
        EXPECT_EQ(Column(target, name, u"bz"_s), QString::fromUtf16(c.note));
    }

    if (QStandardPaths::findExecutable(u"soffice"_s).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (apt-get install libreoffice-calc-nogui)";
    QProcess probe;
    // The module is tried in a process of its own first. Its absence then skips the rest, while a
    // failure of the real script further down is reported as an error.
    probe.start(u"/usr/bin/python3"_s, {u"-c"_s, u"import openpyxl"_s});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        GTEST_SKIP() << "python3 with openpyxl is not installed (apt-get install python3-openpyxl)";
    QProcess office;
    // Converted to a workbook and not to CSV again, because a workbook records for each cell
    // whether it is a formula or a text, and CSV would lose just that.
    office.start(u"soffice"_s, {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s),
                                u"--headless"_s, u"--infilter=CSV:44,34,76,1"_s, u"--convert-to"_s,
                                u"xlsx"_s, u"--outdir"_s, dir.filePath(u"office"_s), path});
    ASSERT_TRUE(office.waitForFinished(120000));
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    QProcess python;
    // The script turns the sheet into JSON, one list per row and in it a pair of type and value
    // for each cell. openpyxl marks a formula with the type "f", which is what the loop below
    // looks for.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, uR"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
rows = [[[c.data_type, c.value] for c in row] for row in sheet.iter_rows()]
sys.stdout.write(json.dumps(rows))
)"_s,
                                         dir.filePath(u"office/formulas.xlsx"_s)});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // Three contacts and the headings. The second line inside the note of @李四 must not have become
    // a row of its own.
    ASSERT_EQ(rows.size(), 4);
    const QStringList headings = ExchangeHeadings();
    // Starts at 1 to pass over the headings. Row r therefore belongs to contacts[r - 1], which
    // relies on the export keeping the order in which the contacts were inserted.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QJsonArray cell = row[c].toArray();
            EXPECT_NE(cell[0].toString(), u"f"_s)
                << "row " << r << " " << headings.value(c).toStdString() << ": "
                << cell[1].toString().toStdString();
        }
        const auto& c = contacts[r - 1];
        // The spreadsheet shows the guard quote as part of the text. For the third contact, whose
        // name begins with a quote already, the cell has to begin with two.
        EXPECT_EQ(row[headings.indexOf(u"姓名"_s)].toArray()[1].toString(),
                  u"'"_s + QString::fromUtf16(c.name));
        EXPECT_EQ(row[headings.indexOf(u"手机"_s)].toArray()[1].toString(),
                  u"'"_s + QString::fromUtf16(c.mobile));
    }
}

// The exchanged columns of every contact but the one named.
std::vector<QStringList> Without(const QString& column, std::vector<QStringList> contacts)
{
    // The name must be spelled as ExchangeColumns has it, for the creation time with its brackets,
    // "[time]", because its position there is the position in each contact's list. The contacts
    // are taken by value, so the caller's list stays whole.
    const qsizetype at = ExchangeColumns().indexOf(column);
    for (QStringList& contact : contacts)
        contact.removeAt(at);
    return contacts;
}

// A workbook another program exported (any sheet name, headings the CSV layouts know, numbers
// and dates among the texts) gives the contacts its cells give as a CSV file; our headings
// in another sheet, or some of them in 通讯录, map as our CSV layout does.
TEST_F(ContactFilesTest, WorkbooksOfOtherProgramsImportAsTheirCsvFilesWould)
{
    // Each workbook has a twin, a CSV file with the same cells, and both are held to the same
    // tally. For the first that is two contacts imported and one row left out for want of a name.
    const struct {
        const char16_t* workbook;
        const char16_t* csv; // its cells as a CSV file
        ImportTally tally;
    } cases[] = {
        {u"openpyxl-web-mail.xlsx", u"openpyxl-web-mail.csv", {2, 1, 0}},
        {u"xlwt-mail-program.xls", u"xlwt-mail-program.csv", {2, 0, 0}},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString workbook = kXlsFixtures + u'/' + QString::fromUtf16(c.workbook);
        const QString csv = kXlsFixtures + u'/' + QString::fromUtf16(c.csv);
        SCOPED_TRACE(workbook.toStdString());
        AdoConnection fromWorkbook;
        OpenFresh(fromWorkbook, u"workbook%1.dat"_s.arg(++n));
        ImportRefusal refusal;
        // The format is taken from the file's extension and the result dereferenced at once, so a
        // workbook added to the table must have an extension that FormatOfPath knows.
        const std::optional<FileImport> imported =
            ImportContactFile(fromWorkbook, workbook, *FormatOfPath(workbook), &refusal);
        ASSERT_TRUE(imported) << int(refusal.why);
        EXPECT_EQ(imported->tally, c.tally);
        AdoConnection fromCsv;
        OpenFresh(fromCsv, u"csv%1.dat"_s.arg(n));
        const std::optional<FileImport> twin =
            ImportContactFile(fromCsv, csv, ContactFileFormat::Csv);
        ASSERT_TRUE(twin);
        EXPECT_EQ(twin->tally, c.tally);
        // Both were added now, so their creation times are the import's.
        EXPECT_EQ(Without(u"[time]"_s, Contacts(fromWorkbook)),
                  Without(u"[time]"_s, Contacts(fromCsv)));
    }

    // Our headings in a sheet of another name: what our own sheet gives, creation times too,
    // but for an empty age, which the CSV layout stores as "0" as the editor does.
    AdoConnection ours;
    // Two databases again, one per sheet name, since the sheets hold the same contacts. The
    // tallies are compared with each other and not with fixed numbers, so the fixture may grow as
    // long as both files do.
    OpenFresh(ours, u"ours.dat"_s);
    const std::optional<FileImport> own =
        ImportContactFile(ours, kXlsFixtures + u"/xlwt-contacts.xls"_s, ContactFileFormat::Xls);
    ASSERT_TRUE(own);
    AdoConnection other;
    OpenFresh(other, u"other.dat"_s);
    const std::optional<FileImport> renamed =
        ImportContactFile(other, kXlsFixtures + u"/xlwt-other-sheet.xls"_s, ContactFileFormat::Xls);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->tally, own->tally);
    EXPECT_EQ(Without(u"nl"_s, Contacts(other)), Without(u"nl"_s, Contacts(ours)));

    // The cells that were numbers and dates, in their columns.
    AdoConnection connection;
    OpenFresh(connection, u"cells.dat"_s);
    ASSERT_TRUE(ImportContactFile(connection, kXlsFixtures + u"/openpyxl-web-mail.xlsx"_s,
                                  ContactFileFormat::Xlsx));
    // A telephone number typed as a number has to come out as plain digits, with neither a decimal
    // point nor an exponent, and a date cell in the form the birthday column uses. The second
    // workbook goes into the same database and adds other names.
    EXPECT_EQ(Column(connection, u"Lei Li"_s, u"sj"_s), u"13900001111"_s);
    EXPECT_EQ(Column(connection, u"Lei Li"_s, u"yb"_s), u"510000"_s);
    EXPECT_EQ(Column(connection, u"Lei Li"_s, u"srdate"_s), u"1990-01-02 00:00:00"_s);
    EXPECT_EQ(Column(connection, u"Lei Li"_s, u"bz"_s), u"第一行\n第二行"_s);
    EXPECT_EQ(Column(connection, u"欧阳娜"_s, u"sj"_s), u"+86 139 0000 2222"_s);
    ASSERT_TRUE(ImportContactFile(connection, kXlsFixtures + u"/xlwt-mail-program.xls"_s,
                                  ContactFileFormat::Xls));
    EXPECT_EQ(Column(connection, u"张三"_s, u"sj"_s), u"13800138000"_s);
    EXPECT_EQ(Column(connection, u"张三"_s, u"srdate"_s), u"1985-04-12 00:00:00"_s);
    EXPECT_EQ(Column(connection, u"张三"_s, u"gsmc"_s), u"岚舟科技"_s);
    // Some of our headings in 通讯录: the sheet maps as our CSV layout does.
    ASSERT_TRUE(ImportContactFile(connection, kXlsFixtures + u"/xlwt-missing-heading.xls"_s,
                                  ContactFileFormat::Xls));
    // The initials are worked out from the name, wxm for 王小明, as they are for the rows of a CSV
    // file.
    EXPECT_EQ(Column(connection, u"王小明"_s, u"kjj"_s), u"wxm"_s);
    EXPECT_EQ(Column(connection, u"王小明"_s, u"sj"_s), u"13912345678"_s);
}

// A workbook it cannot import says why, and changes nothing.
TEST_F(ContactFilesTest, AWorkbookItCannotImportSaysWhy)
{
    AdoConnection connection;
    OpenFresh(connection, u"txl.dat"_s);
    ASSERT_TRUE(connection.Execute(u"insert into txlsj (xm, dh) values ('张三', '1')"_s));
    // Taken once and compared after each refusal, so even a single changed value of the stored
    // contact would be noticed, not just an added row.
    const std::vector<QStringList> before = Contacts(connection);

    // A sheet part that inflates past what the reader takes, from a few hundred kilobytes.
    const QString bomb = dir.filePath(u"bomb.xlsx"_s);
    QProcess python;
    // Writes 600 blocks of one mebibyte of spaces into the sheet part, which compress to very
    // little. They go through a stream in blocks, so the script never holds the whole part in
    // memory. The XML around them is well formed, so the size of the part is what stands out.
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, uR"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("xl/workbook.xml", '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="Sheet1" sheetId="1"/></sheets></workbook>')
    with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as part:
        part.write(b'<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>')
        chunk = b" " * (1 << 20)
        for _ in range(600):
            part.write(chunk)
        part.write(b"</sheetData></worksheet>")
)"_s,
                                         bomb});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // The bound is 2 MiB. It makes sure the archive really is small on disk, so that the refusal
    // must come from what it unpacks to and not from the length of the file.
    ASSERT_LT(QFileInfo(bomb).size(), 2 << 20);

    // A real workbook, cut in half below. A zip archive keeps its directory at the end, so the
    // front half alone has none.
    const QByteArray good = testdb::FileBytes(kXlsFixtures + u"/libreoffice-contacts.xlsx"_s);
    // The two workbooks with bad values are sound apart from one cell. In the first, the row
    // before the overlong name of 21 characters is good and still must not be imported. In the
    // second, the empty cells place the text that is no date under the birthday heading, so a
    // change in the order of the headings means moving it.
    const std::pair<const char16_t*, QByteArray> made[] = {
        {u"garbage.xlsx", QByteArray("PK\x03\x04 not really a zip file")},
        {u"cut.xlsx", good.left(good.size() / 2)},
        {u"text.xls", QByteArray("姓名,电话\n张三,138\n")},
        {u"empty.xlsx", QByteArray()},
        {u"long-name.xls",
         xls::WorkbookBytes(
             {ExchangeSheetName(), ExchangeHeadings(), {{u"甲"_s}, {QString(21, u'名')}}})},
        {u"bad-birthday.xlsx",
         xls::XlsxWorkbookBytes(
             {ExchangeSheetName(),
              ExchangeHeadings(),
              {{u"甲"_s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                {},      {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, u"下周二"_s}}})},
    };
    for (const auto& [name, bytes] : made)
        WriteFile(QString::fromUtf16(name), bytes);
    using Why = ImportRefusal::Why;
    // The reasons fall into groups: headings of no known layout, bytes that do not open as a
    // workbook, a workbook with a value the book refuses, and a file that is not there. The file
    // text.xls holds good CSV under a workbook's extension and is expected to be refused, not read
    // as CSV.
    const std::pair<QString, Why> cases[] = {
        {kXlsFixtures + u"/openpyxl-unknown-headings.xlsx"_s, Why::NotRecognised},
        {dir.filePath(u"garbage.xlsx"_s), Why::NotAWorkbook},
        {dir.filePath(u"cut.xlsx"_s), Why::NotAWorkbook},
        {dir.filePath(u"text.xls"_s), Why::NotAWorkbook},
        {dir.filePath(u"empty.xlsx"_s), Why::NotAWorkbook},
        {bomb, Why::NotAWorkbook},
        {dir.filePath(u"long-name.xls"_s), Why::BadValue},
        {dir.filePath(u"bad-birthday.xlsx"_s), Why::BadValue},
        {dir.filePath(u"missing.xlsx"_s), Why::Unreadable},
    };
    for (const auto& [path, why] : cases) {
        SCOPED_TRACE(path.toStdString());
        ImportRefusal refusal;
        EXPECT_FALSE(ImportContactFile(connection, path, *FormatOfPath(path), &refusal));
        EXPECT_EQ(refusal.why, why);
        EXPECT_EQ(Contacts(connection), before);
    }
}

// Another program holding the book: the import says so, whatever the file's kind, and
// changes nothing.
TEST_F(ContactFilesTest, AnImportWhileAnotherProgramHoldsTheBookSaysSo)
{
    AdoConnection connection;
    OpenFresh(connection, u"txl.dat"_s);
    // Set before the lock is taken. The five imports below all run into the lock, and each is to
    // give up with a reason rather than hold up the test.
    ASSERT_TRUE(connection.SetTimeout(1, true));
    AdoConnection source;
    OpenFresh(source, u"source.dat"_s);
    ASSERT_TRUE(source.Execute(u"insert into txlsj (xm) values ('张三')"_s));
    QStringList paths;
    for (const ContactFileFormat format : {ContactFileFormat::Xls, ContactFileFormat::Xlsx,
                                           ContactFileFormat::VCard, ContactFileFormat::Csv}) {
        paths.append(dir.filePath(u"book"_s + ExtensionOf(format)));
        // The files are made from a second database and before the lock exists, so nothing but the
        // import has to get past it.
        ASSERT_TRUE(ExportContactFile(source, paths.back(), format));
    }
    // A workbook with another program's headings joins the four exports, so that the reason is
    // also checked for a sheet that is read by a CSV layout.
    paths.append(kXlsFixtures + u"/openpyxl-web-mail.xlsx"_s);
    tests::ExclusiveDatabaseLock lock(dir.filePath(u"txl.dat"_s), u"key"_s);
    // Without this check a lock that was not obtained would show up as five imports that
    // unexpectedly succeed.
    ASSERT_TRUE(lock.IsHeld());
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        ImportRefusal refusal;
        EXPECT_FALSE(ImportContactFile(connection, path, *FormatOfPath(path), &refusal));
        EXPECT_EQ(refusal.why, ImportRefusal::Why::Busy);
    }
    // The lock has to be released before the contacts are read, as reading them needs the same
    // database. Finding none shows that no refused import left a row behind to appear later.
    lock.Release();
    EXPECT_TRUE(Contacts(connection).empty());
}

} // namespace
