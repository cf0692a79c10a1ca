/*
 * Checks how an open recordset is saved, in a binary form and as XML, to a device and to a file.
 * The fixture opens a small table, sorts and filters it, and each test saves that same view. The
 * binary test compares exact bytes, so a change to the layout fails here; the XML test parses the
 * output and looks at columns and cells. A closed recordset must refuse to save.
 */
#include "TestDatabase.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One column of each stored kind; the second row has an empty text and NULLs.
class RecordsetFileTest : public ::testing::Test {
protected:
    // Sorted by n descending the rows are 99, 7, -2. The filter then hides 99, so the files must
    // hold 7 first and -2 second. The filter comes last because it applies to the opened result.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(u"t.dat"_s);
        ASSERT_TRUE(testdb::Create(path, u"k"_s,
                                   {u"create table t (n integer, s varchar(5), r real, b blob)"_s,
                                    u"insert into t values (7, '岚', 0.5, x'00ff'), "
                                    u"(-2, '', null, null), (99, 'gone', 1, null)"_s}));
        ASSERT_TRUE(connection.OpenAccess(path, u"k"_s));
        ASSERT_TRUE(rs.Attach(connection));
        ASSERT_TRUE(rs.OpenSql(u"select n, s, r, b from t order by n desc"_s));
        ASSERT_TRUE(rs.SetFilter(u"n < 99"_s)); // only the visible rows are saved
    }

    // Members are destroyed in reverse order, so the recordset and the connection are gone before
    // the folder with their file is removed. Keep dir first.
    QTemporaryDir dir;
    AdoConnection connection;
    AdoRecordset rs;
};

// The binary form byte by byte: magic, version 1, then little-endian uint32 lengths and
// counts, int32 type and defined size per column, a tag byte per cell.
TEST_F(RecordsetFileTest, BinaryFormHasItsDocumentedLayout)
{
    // The tag byte tells what follows: 00 nothing, 01 an eight-byte integer, 02 an eight-byte
    // double, 03 a text and 04 a blob, both led by their length. That length counts bytes, so "岚"
    // has 3, while the size 5 of column s counts characters. -2 is in two's complement, hence FE
    // and seven FF.
    const QByteArray expected =
        QByteArray::fromHex("48 5A 52 53"                              // "HZRS"
                            "01 00 00 00"                              // version 1
                            "04 00 00 00"                              // 4 columns
                            "01 00 00 00 6E  03 00 00 00  04 00 00 00" // n: integer, 4 bytes
                            "01 00 00 00 73  CA 00 00 00  05 00 00 00" // s: varchar, 5 characters
                            "01 00 00 00 72  05 00 00 00  08 00 00 00" // r: double, 8 bytes
                            "01 00 00 00 62  CD 00 00 00  FF FF FF 3F" // b: long binary
                            "02 00 00 00"                              // 2 rows
                            "01 07 00 00 00 00 00 00 00"               // 7
                            "03 03 00 00 00 E5 B2 9A"                  // "岚" in UTF-8
                            "02 00 00 00 00 00 00 E0 3F"               // 0.5
                            "04 02 00 00 00 00 FF"                     // two bytes
                            "01 FE FF FF FF FF FF FF FF"               // -2
                            "03 00 00 00 00"                           // "" is text, not NULL
                            "00"                                       // NULL
                            "00");                                     // NULL
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(rs.SaveBinary(buffer));
    // Compared as spaced hex so that a failure shows which byte differs.
    EXPECT_EQ(buffer.data().toHex(' '), expected.toHex(' '));

    // Saving by file name must give the same bytes as saving to a device.
    const QString file = dir.filePath(u"rows.bin"_s);
    ASSERT_TRUE(rs.SaveBinary(file));
    EXPECT_EQ(testdb::FileBytes(file), expected);
}

TEST_F(RecordsetFileTest, XmlFormDescribesTheColumnsAndOmitsNulls)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(rs.SaveXml(buffer));
    QXmlStreamReader xml(buffer.data());
    QStringList columns;
    QList<QXmlStreamAttributes> rows;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"column"_s)
            columns << u"%1 %2 %3 %4"_s.arg(a.value(u"index"_s), a.value(u"name"_s),
                                            a.value(u"type"_s), a.value(u"size"_s));
        else if (xml.name() == u"row"_s)
            rows << a;
    }
    ASSERT_FALSE(xml.hasError());
    // The same type and size numbers as in the binary form: 202 is CA, 205 is CD and 1073741823 is
    // 3FFFFFFF.
    EXPECT_EQ(columns,
              (QStringList{u"0 n 3 4"_s, u"1 s 202 5"_s, u"2 r 5 8"_s, u"3 b 205 1073741823"_s}));
    ASSERT_EQ(rows.size(), 2);
    // A cell's attribute is named by its column index, with c in front for plain values and b for
    // blobs. So column 3 appears as b3, and c3 must be absent.
    EXPECT_EQ(rows[0].value(u"c0"_s), u"7"_s);
    EXPECT_EQ(rows[0].value(u"c1"_s), u"岚"_s);
    EXPECT_EQ(rows[0].value(u"c2"_s), u"0.5"_s);
    EXPECT_EQ(rows[0].value(u"b3"_s), u"AP8="_s); // blobs in base64
    EXPECT_FALSE(rows[0].hasAttribute(u"c3"_s));
    EXPECT_EQ(rows[1].value(u"c0"_s), u"-2"_s);
    EXPECT_TRUE(rows[1].hasAttribute(u"c1"_s)); // the empty text is there
    // NULL is shown by leaving the attribute out, which keeps it apart from the empty text in c1.
    EXPECT_FALSE(rows[1].hasAttribute(u"c2"_s));
    EXPECT_FALSE(rows[1].hasAttribute(u"b3"_s));
}

TEST_F(RecordsetFileTest, AClosedResultSavesNothing)
{
    const QString file = dir.filePath(u"rows.bin"_s);
    rs.Close();
    EXPECT_FALSE(rs.SaveBinary(file));
    EXPECT_FALSE(rs.SaveXml(file));
    // The refusal must come before the file is created, so not even an empty one is left.
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
