/*
 * Checks the BIFF8 reader against workbook streams written one record at a time, so each test
 * decides the exact bytes the parser meets. Book writes the globals when constructed; a test then
 * adds its Sheet entries, closes the globals with an EOF, and for each sheet calls BeginSheet,
 * appends cell records and writes another EOF. A sheet entry holds the sheet's stream offset,
 * which is unknown until the sheet starts, so BeginSheet patches it in afterwards. The tests for
 * good streams compare the parsed cells with what was encoded; those for bad streams expect no
 * workbook and a non-empty error text.
 */
#include "BiffBuilder.h"
#include "xls/BiffReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using biff::At;
using biff::Bytes;
using Kind = xls::Cell::Kind;

namespace {

// A workbook stream built record by record: globals, then the sheets in order.
class Book {
public:
    // xfFormats: the number format of each XF, by index.
    explicit Book(const std::vector<int>& xfFormats,
                  const std::vector<std::pair<int, QString>>& formats = {}, bool date1904 = false)
    {
        s.bof(0x0005);
        // The record is written just for 1904 books, so the other books rely on the reader's
        // default when it is absent.
        if (date1904)
            s.record(0x0022, Bytes().u16(1));
        for (const auto& [index, text] : formats)
            s.record(0x041E, Bytes().u16(index).str16(text, false));
        // XF records carry no number of their own: a cell refers to them by position. At gives
        // cells XF 15 unless told otherwise, which is why the books here have at least sixteen.
        for (const int format : xfFormats)
            s.record(0x00E0,
                     Bytes().u16(0).u16(format).u16(1).u8(0x20).u8(0).u8(0).u8(0).u32(0).u32(0).u16(
                         0x20C0));
    }

    // Adds the entry that names a sheet, and belongs before the EOF that ends the globals. Type 0
    // is a worksheet, 2 a chart. The order of these calls gives the index that BeginSheet and
    // PointSheetAt take.
    void Sheet(const QString& name, int type = 0)
    {
        // Must be taken before the record is appended: four bytes of record header follow the
        // current end, and the offset field is the first thing in the body. It is written as 0
        // until patched.
        offsets_.push_back(s.size() + 4);
        s.record(0x0085, Bytes().u32(0).u8(0).u8(type).str8(name, true));
    }

    // Starts the substream of a sheet already named with Sheet; the caller adds the records and
    // the closing EOF.
    void BeginSheet(std::size_t index, int type = 0x0010)
    {
        // The entry has to hold the position of the BOF, so the size is read before bof adds to
        // the stream.
        s.patch32(offsets_.at(index), static_cast<quint32>(s.size()));
        s.bof(type);
    }

    // Sets an entry's offset without writing a BOF, for entries that share one substream or point
    // nowhere.
    void PointSheetAt(std::size_t index, quint32 offset) { s.patch32(offsets_.at(index), offset); }

    std::optional<xls::Workbook> Parse(QString* error = nullptr) const
    {
        // The parser takes its error text by reference, so a local stands in when the caller
        // passes no pointer. A given pointer is overwritten on success too.
        QString why;
        auto workbook = xls::ParseBiffStream(s.data(), why);
        if (error)
            *error = why;
        return workbook;
    }

    biff::Stream s;

private:
    // Stream positions of the four-byte offset fields, one per Sheet call. They are read with
    // at(), so an index without an entry throws instead of patching some other bytes.
    std::vector<qsizetype> offsets_;
};

// An RK number holding an integer: the value sits in the upper 30 bits, bit 1 marks it as an
// integer and bit 0 asks for division by 100. For example -32 becomes 0xFFFFFF82. The shift drops
// the top two bits, so values must fit in 30 signed bits.
quint32 RkInteger(int value)
{
    return (static_cast<quint32>(value) << 2) | 2;
}

// An RK number holding the upper half of a double: 0.5 gives 0x3FE00000, and 150.0 with hundredths
// gives 0x4062C001, which reads as 1.5. The lower 32 bits are dropped and the two lowest kept bits
// are flags that are not masked here, so the value needs its low 34 bits to be zero.
quint32 RkDouble(double value, bool hundredths)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<quint32>(bits >> 32) | (hundredths ? 1 : 0);
}

TEST(BiffStream, SharedStringsSplitAcrossContinueRecordsReadWhole)
{
    // String 0 starts one byte a character and goes on in UTF-16 after the split; string 1
    // the other way round; string 2 carries formatting runs and phonetic data whose bytes
    // straddle the next split; string 3 begins exactly at a record start.
    Book book({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    book.Sheet(u"Sheet1"_s);
    const QString first = u"Zhang San 张三"_s;
    const QString second = u"李四 Li Si"_s;
    // The count says 12 characters but just the 10 of "Zhang San " fit here, so the reader must
    // carry the remaining two over into the next record.
    book.s.record(0x00FC,
                  Bytes().u32(4).u32(4).u16(int(first.size())).u8(0).chars(first.left(10), false));
    // When a split falls inside the characters, the continuation opens with a fresh flag byte,
    // here 1 for UTF-16, that applies to the rest of that string. The second string then starts in
    // the same record with 3 of its 8 characters.
    book.s.record(0x003C, Bytes()
                              .u8(1)
                              .chars(first.mid(10), true)
                              .u16(int(second.size()))
                              .u8(1)
                              .chars(second.left(3), true));
    // After the flag byte and the last 5 characters comes string 2. Its flags 0x0C announce both
    // extras: 2 formatting runs of four bytes each and 6 bytes of phonetic data, 14 bytes after
    // "abc". The first run alone fits in this record.
    book.s.record(0x003C, Bytes()
                              .u8(0)
                              .chars(second.mid(3), false)
                              .u16(3)
                              .u8(0x0C)
                              .u16(2)
                              .u32(6)
                              .chars(u"abc"_s, false)
                              .u32(0x00010000));
    // The other 10 of those 14 bytes. This split lies outside the characters, so no flag byte
    // comes first; a reader that expected one would be a byte off for string 3.
    book.s.record(0x003C, Bytes().u32(0x00020001).u16(0).u32(0));
    // A new string at a record start begins with its own count, again without an extra flag byte.
    book.s.record(0x003C, Bytes().str16(u"末"_s, true));
    book.s.eof();
    book.BeginSheet(0);
    for (int i = 0; i < 4; ++i)
        book.s.record(0x00FD, At(i, 0).u32(i));
    book.s.eof();

    QString error;
    const auto workbook = book.Parse(&error);
    ASSERT_TRUE(workbook) << error.toStdString();
    const xls::Sheet& sheet = workbook->sheets.at(0);
    EXPECT_EQ(sheet.At(0, 0).text, first);
    EXPECT_EQ(sheet.At(1, 0).text, second);
    EXPECT_EQ(sheet.At(2, 0).text, u"abc"_s);
    EXPECT_EQ(sheet.At(3, 0).text, u"末"_s);
}

TEST(BiffStream, EveryKindOfCellRecordGivesItsValue)
{
    // XF 15 general, 16 the built-in date 14, 17 a workbook format that shows a date, 18 a
    // workbook format that shows a number, 19 a time-only built-in.
    std::vector<int> xfs(15, 0);
    // These land at indices 15 to 19, after the fifteen general formats.
    xfs.insert(xfs.end(), {0, 14, 200, 201, 20});
    Book book(xfs, {{200, u"yyyy\"年\"m\"月\"d\"日\""_s}, {201, u"#,##0.00\"元\""_s}});
    book.Sheet(u"数据"_s);
    book.s.record(0x00FC, Bytes().u32(1).u32(1).str16(u"共享"_s, true));
    book.s.eof();
    book.BeginSheet(0);
    // The upper bounds are one past the end: rows 0 to 19 and columns 0 to 5, which covers each
    // cell written below.
    book.s.record(0x0200, Bytes().u32(0).u32(20).u16(0).u16(6).u16(0)); // DIMENSIONS
    book.s.record(0x0208, Bytes().u16(0).u16(0).u16(6).u16(255).u16(0).u16(0).u16(0x100).u16(15));
    book.s.record(0x0203, At(0, 0).f64(13800138000.0));         // NUMBER
    // A negative value shows that the reader keeps the sign when it shifts the flags out.
    book.s.record(0x027E, At(0, 1).u32(RkInteger(-32)));        // RK integer
    // 1234 with both flag bits set is stored as 4939 and reads as 12.34.
    book.s.record(0x027E, At(0, 2).u32(RkInteger(1234) | 1));   // RK integer / 100
    book.s.record(0x027E, At(0, 3).u32(RkDouble(0.5, false)));  // RK double
    book.s.record(0x027E, At(0, 4).u32(RkDouble(150.0, true))); // RK double / 100
    // One row and first column, then a pair of format and RK value per cell, then the last column.
    // Each cell has its own XF, so 7 stays a number while 35124 and 36526 become dates.
    book.s.record(0x00BD, Bytes()
                              .u16(1)
                              .u16(1) // MULRK B2:D2
                              .u16(15)
                              .u32(RkInteger(7))
                              .u16(16)
                              .u32(RkInteger(35124))
                              .u16(17)
                              .u32(RkInteger(36526))
                              .u16(3));
    book.s.record(0x0201, At(1, 5));                                     // BLANK
    book.s.record(0x00BE, Bytes().u16(2).u16(0).u16(15).u16(15).u16(1)); // MULBLANK A3:B3
    // The second byte tells the two uses of this record apart: 0 for a Boolean, 1 for an error
    // code.
    book.s.record(0x0205, At(2, 2).u8(1).u8(0));                         // TRUE
    book.s.record(0x0205, At(2, 3).u8(0x07).u8(1));                      // #DIV/0!
    book.s.record(0x0204, At(2, 4).str16(u"标签 label"_s, true));        // LABEL
    book.s.record(0x00FD, At(2, 5).u32(0));                              // LABELSST
    book.s.record(0x0203, At(3, 0, 18).f64(1234.5));                     // number format, no date
    book.s.record(0x0203, At(3, 1, 19).f64(0.75));                       // a time of day
    // FORMULA results: a number, a text in the STRING record after a shared formula, a
    // Boolean, an error, an empty text.
    const auto formula = [](int column, const Bytes& result) {
        // The result takes the eight bytes after row, column and format; the zeros that follow
        // stand for the options, a reserved field and a formula of length 0.
        return std::move(At(4, column).raw(result.data()).u16(0).u32(0).u16(0));
    };
    book.s.record(0x0006, formula(0, Bytes().f64(42.25)));
    // A result ending in 0xFFFF is not a double. Its first byte gives the type, 0 text, 1 Boolean,
    // 2 error, 3 empty text, and its third byte holds the Boolean or error code. Text comes later,
    // in a STRING record.
    book.s.record(0x0006, formula(1, Bytes().u8(0).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF)));
    // Stands between the formula and its STRING record, so the reader has to remember which cell
    // still waits for text.
    book.s.record(0x04BC, Bytes().u16(4).u16(4).u8(1).u8(1).u16(0).u16(0)); // SHRFMLA
    book.s.record(0x0207, Bytes().str16(u"公式结果"_s, true));
    book.s.record(0x0006, formula(2, Bytes().u8(1).u8(0).u8(1).u8(0).u16(0).u16(0xFFFF)));
    book.s.record(0x0006, formula(3, Bytes().u8(2).u8(0).u8(0x2A).u8(0).u16(0).u16(0xFFFF)));
    book.s.record(0x0006, formula(4, Bytes().u8(3).u8(0).u8(0).u8(0).u16(0).u16(0xFFFF)));
    book.s.eof();

    QString error;
    const auto workbook = book.Parse(&error);
    ASSERT_TRUE(workbook) << error.toStdString();
    const xls::Sheet& sheet = workbook->sheets.at(0);
    struct Expected {
        int row, column;
        Kind kind;
        double number;
        QString text;
    };
    const Expected expected[] = {
        {0, 0, Kind::Number, 13800138000.0, {}},
        {0, 1, Kind::Number, -32, {}},
        {0, 2, Kind::Number, 12.34, {}},
        {0, 3, Kind::Number, 0.5, {}},
        {0, 4, Kind::Number, 1.5, {}},
        {1, 1, Kind::Number, 7, {}},
        {1, 2, Kind::Date, 35124, {}},
        {1, 3, Kind::Date, 36526, {}},
        {1, 5, Kind::Empty, 0, {}},
        {2, 0, Kind::Empty, 0, {}},
        {2, 2, Kind::Boolean, 1, {}},
        {2, 3, Kind::Error, 7, {}},
        {2, 4, Kind::Text, 0, u"标签 label"_s},
        {2, 5, Kind::Text, 0, u"共享"_s},
        {3, 0, Kind::Number, 1234.5, {}},
        {3, 1, Kind::Date, 0.75, {}},
        {4, 0, Kind::Number, 42.25, {}},
        {4, 1, Kind::Text, 0, u"公式结果"_s},
        {4, 2, Kind::Boolean, 1, {}},
        {4, 3, Kind::Error, 0x2A, {}},
        {4, 4, Kind::Empty, 0, {}},
    };
    // Number and text are compared for every kind, so an error cell must keep its code in number,
    // and text and empty cells must leave number at 0.
    for (const Expected& e : expected) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.column);
        const xls::Cell& cell = sheet.At(e.row, e.column);
        EXPECT_EQ(cell.kind, e.kind);
        EXPECT_NEAR(cell.number, e.number, 1e-9);
        EXPECT_EQ(cell.text, e.text);
    }
    // The 1900 date system counts a 29 February 1900 that never existed. Day 35124 therefore
    // counts from 1899-12-30, while 0.75, before that day, counts from 1899-12-31 and gives 18:00
    // on it.
    EXPECT_EQ(workbook->DateOf(sheet.At(1, 2)),
              QDateTime(QDate(1996, 2, 29), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(workbook->DateOf(sheet.At(3, 1)),
              QDateTime(QDate(1899, 12, 31), QTime(18, 0), Qt::UTC));
}

TEST(BiffStream, SheetsComeInTabOrderWithoutChartsAndTheirEmbeddedCharts)
{
    Book book(std::vector<int>(16, 0), {}, true);
    book.Sheet(u"第一"_s);
    // Placed between the two worksheets, so that leaving it out shifts the index of the one after
    // it.
    book.Sheet(u"Chart1"_s, 2);
    book.Sheet(u"第二"_s);
    book.s.eof();
    book.BeginSheet(0);
    book.s.record(0x0203, At(0, 0).f64(1));
    book.s.bof(0x0020); // a chart inside the sheet: its records are not cells of the sheet
    book.s.record(0x0203, At(5, 5).f64(99));
    book.s.eof();
    // The EOF above closes just the embedded chart; this cell still belongs to the sheet and must
    // not be lost.
    book.s.record(0x0203, At(1, 0).f64(2));
    book.s.eof();
    book.BeginSheet(1, 0x0020);
    book.s.eof();
    book.BeginSheet(2);
    book.s.record(0x0204, At(0, 0).str16(u"二"_s, true));
    book.s.eof();

    const auto workbook = book.Parse();
    ASSERT_TRUE(workbook);
    EXPECT_TRUE(workbook->date1904);
    ASSERT_EQ(workbook->sheets.size(), 2u);
    EXPECT_EQ(workbook->sheets[0].name, u"第一"_s);
    // Two rows, not six: the chart's cell in row 5 must not lengthen the sheet. At answers for a
    // place beyond the stored rows with an empty cell.
    EXPECT_EQ(workbook->sheets[0].rows.size(), 2u);
    EXPECT_EQ(workbook->sheets[0].At(5, 5).kind, Kind::Empty);
    EXPECT_EQ(workbook->sheets[0].At(1, 0).number, 2);
    EXPECT_EQ(workbook->sheets[1].At(0, 0).text, u"二"_s);
    EXPECT_EQ(workbook->FindSheet(u"第二"_s), &workbook->sheets[1]);
}

TEST(BiffStream, StreamsThatAreNoReadableWorkbookFail)
{
    // Gives a book whose globals are still open after one sheet entry; each case closes them or,
    // in the "cut short" case, leaves them so.
    const auto globalsThen = [](const std::function<void(Book&)>& rest) {
        Book book(std::vector<int>(16, 0));
        book.Sheet(u"S"_s);
        rest(book);
        return book;
    };
    struct Case {
        const char* what;
        // Holds the bytes itself, because the Book they come from is a temporary that is gone once
        // the table is built.
        QByteArray stream;
    };
    biff::Stream excel95;
    excel95.bof(0x0005, 0x0500).eof();
    const Case cases[] = {
        {"empty", {}},
        {"no BOF first", biff::Stream().record(0x0042, Bytes().u16(1200)).data()},
        {"Excel 95", excel95.data()},
        {"encrypted", globalsThen([](Book& b) {
                          b.s.record(0x002F, Bytes().u16(1));
                          b.s.eof();
                      }).s.data()},
        {"globals cut short", globalsThen([](Book&) {}).s.data()},
        {"record longer than the stream", globalsThen([](Book& b) {
                                              b.s.eof();
                                              // The bytes appended after this BOF are a NUMBER
                                              // header claiming 64 bytes of body, with a single
                                              // byte behind it.
                                              b.BeginSheet(0);
                                          }).s.data() +
                                              QByteArray("\x03\x02\x40\x00\x01", 5)},
        {"sheet outside the stream", globalsThen([](Book& b) {
                                         b.s.eof();
                                         b.PointSheetAt(0, 0x7FFFFFFF);
                                     }).s.data()},
        {"string index past the table", globalsThen([](Book& b) {
                                            b.s.eof();
                                            b.BeginSheet(0);
                                            // The book has no shared string table, so any index is
                                            // out of range.
                                            b.s.record(0x00FD, At(0, 0).u32(3));
                                            b.s.eof();
                                        }).s.data()},
        {"sheet without EOF", globalsThen([](Book& b) {
                                  b.s.eof();
                                  b.BeginSheet(0);
                                  b.s.record(0x0203, At(0, 0).f64(1));
                              }).s.data()},
        {"half a surrogate pair in a text",
         globalsThen([](Book& b) {
             b.s.eof();
             b.BeginSheet(0);
             b.s.record(0x0204, At(0, 0).str16(u"张"_s + QChar(0xD83D) + u"三"_s, true));
             b.s.eof();
         }).s.data()},
        {"string longer than its table",
         globalsThen([](Book& b) {
             // Claims 50 characters but holds 5, and the next record is an EOF, not a CONTINUE
             // that could supply the rest.
             b.s.record(0x00FC, Bytes().u32(1).u32(1).u16(50).u8(0).chars(u"short"_s, false));
             b.s.eof();
         }).s.data()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(xls::ParseBiffStream(c.stream, error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(BiffStream, DamageThatWouldHideCellsMakesTheStreamUnreadable)
{
    // A sheet of three rows: its range, a ROW record per row, a text and a number in each.
    // Each case changes it as a few damaged bytes would.
    struct Change {
        // The defaults describe the undamaged sheet, so a case sets just the field it is about.
        int dimensionsRows = 3;
        int rowLength = 16;       // the length of the second ROW record
        int labelLength = 10;     // the length of the second row's LABELSST
        bool earlyEof = false;    // an EOF between the rows
        int farRow = -1;          // a number cell in this row too
        int longRecord = 0;       // an unknown record of this length among the cells
        QByteArray afterTheSheet; // bytes after the sheet's EOF
    };
    const auto bookWith = [](const Change& c) {
        Book book(std::vector<int>(16, 0));
        book.s.record(0x00FC, Bytes().u32(1).u32(1).str16(u"张三"_s, true));
        book.Sheet(u"S"_s);
        book.s.eof();
        book.BeginSheet(0);
        book.s.record(0x0200, Bytes().u32(0).u32(quint32(c.dimensionsRows)).u16(0).u16(2).u16(0));
        for (int row = 0; row < 3; ++row) {
            Bytes body = Bytes().u16(row).u16(0).u16(2).u16(0x00FF).u16(0).u16(0).u32(0x000F0100);
            book.s.record(0x0208, body);
        }
        for (int row = 0; row < 3; ++row) {
            // The sheet would end after its first row, with the cells of the other two left over
            // behind it.
            if (row == 1 && c.earlyEof)
                book.s.eof();
            book.s.record(0x00FD, At(row, 0).u32(0));
            book.s.record(0x0203, At(row, 1).f64(row));
        }
        if (c.longRecord > 0)
            book.s.record(0x0099, Bytes().raw(QByteArray(c.longRecord, 'x')));
        if (c.farRow >= 0)
            book.s.record(0x0203, At(c.farRow, 1).f64(9));
        book.s.eof();
        QByteArray stream = book.s.data() + c.afterTheSheet;
        // Lengths changed in place, as one damaged byte pair would.
        const auto setLength = [&stream](qsizetype record, int length) {
            // A record starts with a two-byte id, so its length is at bytes 2 and 3, low byte
            // first.
            stream[record + 2] = char(length & 0xFF);
            stream[record + 3] = char(length >> 8);
        };
        // Finds the first ROW record by its id and length of 16; the second lies 20 bytes on, past
        // four bytes of header and the body. Writing the default length changes nothing.
        const qsizetype firstRow = stream.indexOf(QByteArray("\x08\x02\x10\x00", 4));
        setLength(firstRow + 20, c.rowLength);
        // The second LABELSST is searched for, not computed from the first, since an early EOF
        // between the rows moves it by four bytes.
        const qsizetype firstLabel = stream.indexOf(QByteArray("\xFD\x00\x0A\x00", 4));
        setLength(stream.indexOf(QByteArray("\xFD\x00\x0A\x00", 4), firstLabel + 1), c.labelLength);
        return stream;
    };

    QString error;
    // The undamaged sheet has to read first; otherwise the refusals below could have some cause
    // other than the damage.
    const auto good = xls::ParseBiffStream(bookWith(Change{}), error);
    ASSERT_TRUE(good) << error.toStdString();
    EXPECT_EQ(good->sheets.at(0).At(2, 0).text, u"张三"_s);
    EXPECT_EQ(good->sheets.at(0).At(2, 1).number, 2);

    struct Case {
        const char* what;
        Change change;
        bool read;
    };
    const auto changed = [](const std::function<void(Change&)>& edit) {
        Change c;
        edit(c);
        return c;
    };
    // Both swallowing cases take in exactly one whole record: 20 bytes are the next ROW with its
    // header, 18 the NUMBER beside the label. Reading would then resume on a record boundary and
    // the lost record would go unnoticed, so the wrong length itself must be caught. The cases
    // also sit on limits: 8224 bytes of body pass and 8225 do not, and row 3 is the first outside
    // a range of three rows.
    const Case cases[] = {
        {"zero padding after the sheet",
         changed([](Change& c) { c.afterTheSheet = QByteArray(300, 0); }), true},
        {"a cell after an empty range", changed([](Change& c) {
             // A range of zero rows sets no limit on the cells, unlike the range of three in the
             // last case.
             c.dimensionsRows = 0;
             c.farRow = 900;
         }),
         true},
        {"a longest record", changed([](Change& c) { c.longRecord = 8224; }), true},
        {"a ROW record swallowing what follows", changed([](Change& c) { c.rowLength = 16 + 20; }),
         false},
        {"a cell record swallowing the next cell",
         changed([](Change& c) { c.labelLength = 10 + 18; }), false},
        {"a record longer than BIFF8 allows", changed([](Change& c) { c.longRecord = 8225; }),
         false},
        {"an EOF among the rows", changed([](Change& c) { c.earlyEof = true; }), false},
        {"records after the last sheet",
         changed([](Change& c) { c.afterTheSheet = QByteArray("\x03\x02\x00\x00", 4); }), false},
        {"a cell below the sheet's range", changed([](Change& c) { c.farRow = 3; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Keeps the message of an earlier case from satisfying the check for a reason.
        error.clear();
        EXPECT_EQ(xls::ParseBiffStream(bookWith(c.change), error).has_value(), c.read)
            << error.toStdString();
        if (!c.read) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(BiffStream, AFarCellReadsButAFewBytesCannotAskForGigabytes)
{
    // One cell in the last row and column of a sheet costs every place before it; named by
    // many sheet entries, the same small sheet would be laid out again for each.
    const auto bookOf = [](int entries) {
        Book book(std::vector<int>(16, 0));
        for (int i = 0; i < entries; ++i)
            book.Sheet(u"S"_s + QString::number(i));
        book.s.eof();
        // Taken before BeginSheet, so it is the position of the BOF that the other entries are
        // pointed at.
        const auto sheetAt = static_cast<quint32>(book.s.size());
        book.BeginSheet(0);
        // The last place of a sheet of 65536 rows and 256 columns, 16,777,216 cells if all are
        // laid out. One such sheet must read; 300 entries naming it would ask for about five
        // billion cells and must be refused.
        book.s.record(0x0203, At(65535, 255).f64(7));
        book.s.eof();
        for (int i = 1; i < entries; ++i)
            book.PointSheetAt(std::size_t(i), sheetAt);
        return book;
    };

    const auto one = bookOf(1).Parse();
    ASSERT_TRUE(one);
    EXPECT_EQ(one->sheets.at(0).At(65535, 255).number, 7);

    QString error;
    EXPECT_FALSE(bookOf(300).Parse(&error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(BiffStream, FormatTextsThatShowDates)
{
    // Date letters count when they are format codes, including elapsed time such as [h]. They do
    // not count inside quotes, after a backslash or in a colour name: the d in "day", in 0\d and
    // in [Red] makes no date, and neither does the E of an exponent.
    const std::pair<const char16_t*, bool> cases[] = {
        {u"yyyy-mm-dd", true},
        {u"yyyy\"年\"m\"月\"d\"日\"", true},
        {u"[$-804]yyyy年m月d日", true},
        {u"h:mm AM/PM", true},
        {u"上午/下午h\"时\"mm\"分\"", true},
        {u"[h]:mm:ss", true},
        {u"mm:ss.0", true},
        {u"d-mmm-yy;@", true},
        {u"General", false},
        {u"0.00", false},
        {u"#,##0.00\"元\"", false},
        {u"0.00E+00", false},
        {u"\"day \"0", false},
        {u"[Red]0.00;[Blue]-0.00", false},
        {u"0\\d", false},
        {u"@", false},
    };
    for (const auto& [format, date] : cases)
        EXPECT_EQ(xls::IsDateFormatText(QString::fromUtf16(format)), date)
            << QString::fromUtf16(format).toStdString();
}

} // namespace
