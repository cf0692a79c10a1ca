/*
 * Turns one sheet of typed values into the bytes of a BIFF8 workbook stream, held in memory
 * throughout. BuildBiffStream first checks the sheet against Excel's limits, then collects the
 * texts of its cells in a StringTable, and notes per row which column shows which string. The
 * workbook-wide records come next, then the sheet's own records, whose text cells refer to the
 * table by index. Several records hold absolute stream positions, so the pieces are sized before
 * they are joined, and the order of joining has to match the order of that sum. The Put helpers
 * append little-endian fields to a growing buffer, and PutRecord frames a finished body.
 */
#include "xls/BiffWriter.h"

#include "xls/SerialDate.h"

#include <QHash>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace xls {

namespace {

// The limit for a record's body, without the 4 bytes of id and size before it.
constexpr qsizetype kMaxRecordData = 8224;
// The heading row counts as one of these, so the highest row index is 65535 and still fits the
// 16-bit row fields.
constexpr qsizetype kMaxRows = 65536;
constexpr qsizetype kMaxColumns = 256;

// The cell formats this writer uses; 0-14 are the style formats every workbook has.
enum Xf : quint16 {
    // Each value is the position of an XF record in the stream: the 15 style formats take 0 to 14,
    // and the CellXf calls in BuildBiffStream follow in this order. A format added or moved here
    // must be added or moved there too, or cells take on another format's look.
    kXfGeneral = 15,
    kXfText = 16,
    kXfTextWrapped = 17,
    kXfDateTime = 18,
    kXfDate = 19,
};
// The workbook's own formats, numbered from 164; each needs a FORMAT record under the same index.
// The text format below is built in and needs none.
constexpr quint16 kFormatDateTime = 164;
constexpr quint16 kFormatDate = 165;
constexpr quint16 kFormatText = 49; // "@"

void Put8(QByteArray& out, quint8 value)
{
    out.append(static_cast<char>(value));
}

// Low byte first whatever the host's byte order: 0x0809 becomes 09 08.
void Put16(QByteArray& out, quint16 value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void Put32(QByteArray& out, quint32 value)
{
    Put16(out, static_cast<quint16>(value & 0xFFFF));
    Put16(out, static_cast<quint16>(value >> 16));
}

// The bits are copied into an integer and written low half first, so the result does not depend on
// the host's byte order: 1.0 ends up as six zero bytes, F0, 3F.
void PutDouble(QByteArray& out, double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put32(out, static_cast<quint32>(bits & 0xFFFFFFFFu));
    Put32(out, static_cast<quint32>(bits >> 32));
}

// Characters below U+0100 are stored one byte each ("compressed"), others as UTF-16.
bool NeedsWide(QStringView text)
{
    // A single character above U+00FF makes the whole string wide, as one flag covers all the
    // characters that follow it.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

// Narrow output keeps just the low byte of a character, so wide may be false only for text that
// NeedsWide has turned down.
void PutChars(QByteArray& out, QStringView text, bool wide)
{
    for (const QChar c : text) {
        if (wide)
            Put16(out, c.unicode());
        else
            Put8(out, static_cast<quint8>(c.unicode()));
    }
}

// A string with a one-byte (short) or two-byte character count.
void PutString(QByteArray& out, const QString& raw, bool shortCount)
{
    // Must come before the width test: a replaced surrogate becomes U+FFFD, which needs wide
    // storage.
    const QString text = WithoutLoneSurrogates(raw);
    const bool wide = NeedsWide(text);
    // The count is in UTF-16 units, not bytes, so the short form suits texts of up to 255 units.
    if (shortCount)
        Put8(out, static_cast<quint8>(text.size()));
    else
        Put16(out, static_cast<quint16>(text.size()));
    Put8(out, wide ? 1 : 0);
    PutChars(out, text, wide);
}

// The size field counts the body alone. Data that may exceed kMaxRecordData has to be split by the
// caller, as StringTable::Records does.
void PutRecord(QByteArray& out, quint16 id, const QByteArray& body)
{
    Q_ASSERT(body.size() <= kMaxRecordData);
    Put16(out, id);
    Put16(out, static_cast<quint16>(body.size()));
    out.append(body);
}

QByteArray Body16(quint16 value)
{
    QByteArray body;
    Put16(body, value);
    return body;
}

QByteArray Font()
{
    QByteArray body;
    Put16(body, 240);    // 12 points, in twips
    Put16(body, 0);      // no italics, strike-out, outline
    Put16(body, 0x7FFF); // the window text colour
    Put16(body, 400);    // normal weight
    Put16(body, 0);      // no super- or subscript
    Put8(body, 0);       // no underline
    Put8(body, 0);       // family
    Put8(body, 134);     // GB2312 character set
    Put8(body, 0);
    PutString(body, u"宋体"_s, true);
    return body;
}

QByteArray Format(quint16 index, const QString& text)
{
    QByteArray body;
    Put16(body, index);
    PutString(body, text, false);
    return body;
}

// The alignment byte 0x20 means bottom-aligned; 0x28 adds the wrap bit, 0x08. Without that bit
// Excel shows a text with line breaks on one line.
QByteArray CellXf(quint16 format, quint8 alignment)
{
    QByteArray body;
    Put16(body, 0);                        // font
    Put16(body, format);                   // number format
    Put16(body, 0x0001);                   // locked, parent style 0
    Put8(body, alignment);                 // horizontal general, vertical bottom, wrap as asked
    Put8(body, 0);                         // no rotation
    Put8(body, 0);                         // no indent
    Put8(body, format == 0 ? 0x00 : 0xFC); // attributes of its own, not the style's
    Put32(body, 0);                        // no borders
    Put32(body, 0);
    Put16(body, 0x20C0); // pattern colours: automatic
    return body;
}

// The first style format is the one that the cell formats name as their parent and that the Normal
// style record points to, so its attribute flags differ from those of the rest.
QByteArray StyleXf(bool first)
{
    QByteArray body;
    Put16(body, 0);
    Put16(body, 0);
    Put16(body, 0xFFF5); // locked, a style, no parent
    Put8(body, 0x20);
    Put8(body, 0);
    Put8(body, 0);
    Put8(body, first ? 0x00 : 0xF4);
    Put32(body, 0);
    Put32(body, 0);
    Put16(body, 0x20C0);
    return body;
}

// The shared string table, split into CONTINUE records where it outgrows one record,
// with the positions that the EXTSST index needs.
struct StringTable {
    // Maps a text to its place in strings; the two grow together, so strings[index[text]] is the
    // text itself.
    QHash<QString, quint32> index;
    std::vector<QString> strings; // shared copies, in index order
    // Counts every use, repeats included. Three cells with "A", "A" and "B" give 3 references but
    // 2 strings, and the SST record starts with both numbers.
    quint32 references = 0;

    // Returns the index that a text cell stores, adding the text on its first use. Records writes
    // the text unchanged, so the caller replaces lone surrogates beforehand.
    quint32 Add(const QString& text)
    {
        ++references;
        const auto found = index.constFind(text);
        if (found != index.constEnd())
            return found.value();
        const quint32 i = static_cast<quint32>(strings.size());
        index.insert(text, i);
        strings.push_back(text);
        return i;
    }

    // The records; starts receives, for every bucketSize-th string, its offset from the
    // start of the SST record and from the start of the record holding it.
    QByteArray Records(quint16 bucketSize, std::vector<std::pair<qsizetype, quint16>>& starts) const
    {
        // Record bodies without their headers: the first becomes the SST record, the others
        // CONTINUE records. One piece exists from the start, so a sheet without texts still gets a
        // table, with two zero counts.
        std::vector<QByteArray> pieces(1);
        Put32(pieces[0], references);
        Put32(pieces[0], static_cast<quint32>(strings.size()));
        qsizetype before = 0; // bytes of the records before the current piece
        const auto newPiece = [&] {
            // The 4 is the header that PutRecord will put before the piece.
            before += 4 + pieces.back().size();
            pieces.emplace_back();
        };
        for (std::size_t i = 0; i < strings.size(); ++i) {
            const QString& text = strings[i];
            const bool wide = NeedsWide(text);
            const qsizetype width = wide ? 2 : 1;
            // The count, the flags and the first character stay together.
            if (kMaxRecordData - pieces.back().size() < 3 + (text.isEmpty() ? 0 : width))
                newPiece();
            // Taken after the possible change of piece, or the position would point at the end of
            // the previous record. The first string lies 12 bytes in by both measures: 4 of header
            // and 8 of counts. A string opening the second record after a full first one lies at
            // 8228 + 4 = 8232 from the table's start, but at 4 within its record.
            if (i % bucketSize == 0)
                starts.emplace_back(before + 4 + pieces.back().size(),
                                    static_cast<quint16>(4 + pieces.back().size()));
            // Good for the count and flags only: newPiece may reallocate the vector and leave this
            // reference dangling, so the loop below asks for pieces.back() each time.
            QByteArray& piece = pieces.back();
            Put16(piece, static_cast<quint16>(text.size()));
            Put8(piece, wide ? 1 : 0);
            qsizetype done = 0;
            while (done < text.size()) {
                // Room in characters, not bytes. The division rounds down, so a wide character is
                // not cut in half; an odd last byte stays unused.
                qsizetype room = (kMaxRecordData - pieces.back().size()) / width;
                if (room == 0) {
                    newPiece();
                    // A string broken in the middle repeats its flag byte in the next record,
                    // while one that starts there has its own. If the table's first string has
                    // 10,000 narrow characters, 8 + 3 bytes precede it and 8,213 characters fit;
                    // the other 1,787 follow this byte in a CONTINUE record.
                    Put8(pieces.back(), wide ? 1 : 0); // how the rest of the string is stored
                    room = (kMaxRecordData - 1) / width;
                }
                const qsizetype count = std::min(room, text.size() - done);
                PutChars(pieces.back(), QStringView(text).mid(done, count), wide);
                done += count;
            }
        }
        QByteArray out;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            PutRecord(out, i == 0 ? 0x00FC : 0x003C, pieces[i]);
        return out;
    }
};

// Display width in character cells: CJK and other wide characters count twice.
int DisplayWidth(QStringView text)
{
    // Only the first line of a text with line breaks is measured.
    const qsizetype lineEnd = text.indexOf(u'\n');
    const QStringView line = lineEnd < 0 ? text : text.left(lineEnd);
    int width = 0;
    // "宋体 12" gives 2 + 2 + 1 + 1 + 1 = 7.
    for (const QChar c : line)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// The type tells what the following records describe: 0x0005 the workbook as a whole, 0x0010 a
// worksheet.
QByteArray BofRecord(quint16 type)
{
    QByteArray body;
    Put16(body, 0x0600); // BIFF8
    Put16(body, type);
    Put16(body, 0x0DBB); // build
    Put16(body, 0x07CC); // year
    Put32(body, 0);
    Put32(body, 0x00000006); // lowest BIFF version that reads it
    QByteArray out;
    PutRecord(out, 0x0809, body);
    return out;
}

// Writes the worksheet's records from BOF to EOF. textCells has one list per row, headings first,
// sorted by column, with indexes into table. Row and column numbers are cut to 16 bits unchecked,
// so the sheet must have passed the limits in BuildBiffStream.
QByteArray SheetStream(const SheetToWrite& sheet, const StringTable& table,
                       const std::vector<std::vector<std::pair<quint16, quint32>>>& textCells)
{
    // Rows may differ in length, so the widest one, headings included, sets the column count.
    const qsizetype rowCount = 1 + qsizetype(sheet.rows.size());
    qsizetype columnCount = sheet.headings.size();
    for (const auto& row : sheet.rows)
        columnCount = std::max(columnCount, qsizetype(row.size()));

    QByteArray out = BofRecord(0x0010);
    PutRecord(out, 0x000D, Body16(1));   // CALCMODE: automatic
    PutRecord(out, 0x000C, Body16(100)); // CALCCOUNT
    PutRecord(out, 0x000F, Body16(1));   // REFMODE: A1
    PutRecord(out, 0x0011, Body16(0));   // ITERATION: off
    {
        QByteArray delta;
        PutDouble(delta, 0.001);
        PutRecord(out, 0x0010, delta); // DELTA
    }
    PutRecord(out, 0x005F, Body16(1)); // SAVERECALC
    PutRecord(out, 0x002A, Body16(0)); // PRINTHEADERS
    PutRecord(out, 0x002B, Body16(0)); // PRINTGRIDLINES
    PutRecord(out, 0x0082, Body16(1)); // GRIDSET
    {
        QByteArray guts;
        Put32(guts, 0);
        Put32(guts, 0);
        PutRecord(out, 0x0080, guts); // GUTS: no outline
    }
    {
        QByteArray height;
        Put16(height, 0);
        Put16(height, 285);             // 14.25 points
        PutRecord(out, 0x0225, height); // DEFAULTROWHEIGHT
    }
    PutRecord(out, 0x0081, Body16(0x04C1)); // WSBOOL
    PutRecord(out, 0x0055, Body16(10));     // DEFCOLWIDTH

    // Columns as wide as their headings and first rows, within reason.
    for (qsizetype column = 0; column < columnCount; ++column) {
        const int width = ColumnWidth(sheet, column);
        QByteArray info;
        Put16(info, static_cast<quint16>(column));
        Put16(info, static_cast<quint16>(column));
        // Widths are in 1/256 of a character; ColumnWidth stops at 60, so the largest value,
        // 15,360, fits the field.
        Put16(info, static_cast<quint16>(width * 256));
        Put16(info, kXfGeneral);
        Put16(info, 0);
        Put16(info, 0);
        PutRecord(out, 0x007D, info); // COLINFO
    }

    // The DIMENSIONS record gives the first row and one past the last, then the same for columns:
    // headings over 10 rows of 3 columns give 0, 11, 0, 3. The row end needs 32 bits, as a full
    // sheet has 65,536.
    QByteArray dimensions;
    Put32(dimensions, 0);
    Put32(dimensions, static_cast<quint32>(rowCount));
    Put16(dimensions, 0);
    Put16(dimensions, static_cast<quint16>(columnCount));
    Put16(dimensions, 0);
    PutRecord(out, 0x0200, dimensions);

    // The ROW record likewise gives the first column and one past the last.
    const auto rowRecord = [&](qsizetype row, qsizetype columns) {
        QByteArray body;
        Put16(body, static_cast<quint16>(row));
        Put16(body, 0);
        Put16(body, static_cast<quint16>(columns));
        Put16(body, 0x00FF); // default height
        Put16(body, 0);
        Put16(body, 0);
        Put16(body, 0x0100);
        Put16(body, kXfGeneral);
        PutRecord(out, 0x0208, body);
    };
    const auto labelSst = [&](qsizetype row, quint16 column, quint16 xf, quint32 index) {
        QByteArray body;
        Put16(body, static_cast<quint16>(row));
        Put16(body, column);
        Put16(body, xf);
        Put32(body, index);
        PutRecord(out, 0x00FD, body);
    };
    const auto number = [&](qsizetype row, quint16 column, quint16 xf, double value) {
        QByteArray body;
        Put16(body, static_cast<quint16>(row));
        Put16(body, column);
        Put16(body, xf);
        PutDouble(body, value);
        PutRecord(out, 0x0203, body);
    };

    // Row 0 holds the headings, so sheet row r comes from sheet.rows[r - 1], while textCells
    // already counts the headings.
    for (qsizetype r = 0; r < rowCount; ++r) {
        const auto& texts = textCells[r];
        const qsizetype width =
            r == 0 ? sheet.headings.size() : qsizetype(sheet.rows[r - 1].size());
        rowRecord(r, width);
        std::size_t nextText = 0;
        for (qsizetype column = 0; column < width; ++column) {
            // Both sides ascend by column, so one cursor is enough. This test comes before the
            // look at the value because a date that Excel cannot hold has its text listed here and
            // must not be tried as a number.
            if (nextText < texts.size() && texts[nextText].first == column) {
                const quint32 index = texts[nextText++].second;
                const bool wrapped = table.strings[index].contains(u'\n');
                labelSst(r, static_cast<quint16>(column), wrapped ? kXfTextWrapped : kXfText,
                         index);
                continue;
            }
            // A heading that got no text is empty, and row 0 has no entry in sheet.rows to look
            // at.
            if (r == 0)
                continue;
            // Empty values and empty texts match no branch and leave no cell record.
            const Value& value = sheet.rows[r - 1][column];
            if (const auto* d = std::get_if<double>(&value)) {
                number(r, static_cast<quint16>(column), kXfGeneral, *d);
            } else if (const auto* moment = std::get_if<QDateTime>(&value)) {
                if (const std::optional<double> serial = SerialOf(*moment)) {
                    // A time within the first second of the day counts as midnight and shows the
                    // date alone: 00:00:00.400 does, 00:00:01 does not.
                    const bool midnight = moment->time().msecsSinceStartOfDay() < 1000;
                    number(r, static_cast<quint16>(column), midnight ? kXfDate : kXfDateTime,
                           *serial);
                }
            }
        }
    }

    QByteArray window;
    Put16(window, 0x06B6); // grid, headers, zeros, outline symbols; selected and shown
    Put16(window, 0);
    Put16(window, 0);
    Put16(window, 0x0040);
    Put16(window, 0);
    Put16(window, 0);
    Put16(window, 0);
    Put32(window, 0);
    PutRecord(out, 0x023E, window); // WINDOW2
    PutRecord(out, 0x000A, {});     // EOF
    return out;
}

// What Excel shows for a date-time it cannot hold as a date.
QString MomentText(const QDateTime& moment)
{
    // The same layout as the kFormatDateTime cell format, so such a text looks like the real dates
    // around it.
    return moment.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace

QString WithoutLoneSurrogates(const QString& text)
{
    QString out = text; // shared, copied only when a character changes
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A proper pair is stepped over as a whole. A high half without its partner is replaced
        // alone and the next unit is judged afresh: D83D D83D DE00 becomes FFFD D83D DE00. One
        // unit replaces one, so the length stays the same.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

int ColumnWidth(const SheetToWrite& sheet, qsizetype column)
{
    int width = column < sheet.headings.size() ? DisplayWidth(sheet.headings[column]) : 0;
    // A cap on the rows looked at keeps the cost per column small on long sheets; longer texts
    // further down do not widen the column.
    const qsizetype sample = std::min<qsizetype>(qsizetype(sheet.rows.size()), 200);
    for (qsizetype r = 0; r < sample; ++r) {
        const auto& row = sheet.rows[r];
        if (column >= qsizetype(row.size()))
            continue;
        // A date-time counts as 19 characters, the length of yyyy-mm-dd hh:mm:ss, and a number as
        // a flat 12, whatever its digits.
        if (const auto* text = std::get_if<QString>(&row[column]))
            width = std::max(width, DisplayWidth(*text));
        else if (std::holds_alternative<QDateTime>(row[column]))
            width = std::max(width, 19);
        else if (std::holds_alternative<double>(row[column]))
            width = std::max(width, 12);
    }
    // Two characters of margin, then the limits: the heading "ID" alone gives 4 and is raised to
    // 8, a column of dates gives 21, and a text 300 wide is held to 60.
    width = std::clamp(width + 2, 8, 60);
    return width;
}

bool IsValidSheetName(const QString& name)
{
    // The length is in UTF-16 units, so a character outside the basic plane uses two of the 31.
    // This limit also keeps the name within the one-byte count of its BOUNDSHEET record.
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' ||
               c == u']';
    });
}

// Returns nothing and sets error when the sheet breaks a limit; on success error is left alone.
// The limits on name, rows and columns are checked before any text is collected.
std::optional<QByteArray> BuildBiffStream(const SheetToWrite& sheet, QString& error)
{
    // The check below uses the raw name, but the result holds for this one: replacement keeps the
    // length and brings in no forbidden character.
    const QString sheetName = WithoutLoneSurrogates(sheet.name);
    if (!IsValidSheetName(sheet.name)) {
        error = u"Excel does not accept the sheet name "_s + sheet.name;
        return std::nullopt;
    }
    if (1 + qsizetype(sheet.rows.size()) > kMaxRows) {
        error = u"A sheet holds at most 65,535 rows under its headings"_s;
        return std::nullopt;
    }
    bool tooWide = sheet.headings.size() > kMaxColumns;
    for (const auto& row : sheet.rows)
        tooWide = tooWide || qsizetype(row.size()) > kMaxColumns;
    if (tooWide) {
        error = u"A sheet holds at most 256 columns"_s;
        return std::nullopt;
    }

    // Every text goes into the shared string table; dates Excel cannot show become texts.
    StringTable table;
    // One list per sheet row, headings at 0, of column and string index. The loops below visit
    // columns in ascending order, which SheetStream relies on.
    std::vector<std::vector<std::pair<quint16, quint32>>> textCells(1 + sheet.rows.size());
    // Returns false only for a text that is too long. An empty text succeeds without an entry, so
    // its cell stays empty and the table gets no empty string.
    const auto addText = [&](qsizetype row, qsizetype column, const QString& text) {
        if (text.size() > kMaxCellText) {
            error = u"A text is longer than an Excel cell holds"_s;
            return false;
        }
        if (!text.isEmpty())
            textCells[row].emplace_back(static_cast<quint16>(column),
                                        table.Add(WithoutLoneSurrogates(text)));
        return true;
    };
    for (qsizetype column = 0; column < sheet.headings.size(); ++column)
        if (!addText(0, column, sheet.headings[column]))
            return std::nullopt;
    for (qsizetype r = 0; r < qsizetype(sheet.rows.size()); ++r) {
        const auto& row = sheet.rows[r];
        for (qsizetype column = 0; column < qsizetype(row.size()); ++column) {
            const Value& value = row[column];
            if (const auto* text = std::get_if<QString>(&value)) {
                if (!addText(r + 1, column, *text))
                    return std::nullopt;
            } else if (const auto* moment = std::get_if<QDateTime>(&value)) {
                // The text is added only for a valid moment without a serial, such as 1850-06-01
                // 08:30:00, and an error needs addText to fail on it. Other dates are left for
                // SheetStream to write as numbers.
                if (moment->isValid() && !SerialOf(*moment) &&
                    !addText(r + 1, column, MomentText(*moment)))
                    return std::nullopt;
            }
        }
    }

    // Eight strings per bucket up to 1,024 strings, then more, so that the EXTSST index fits one
    // record: 5,000 strings make buckets of 40, hence 125 entries of 8 bytes.
    const quint16 bucketSize =
        static_cast<quint16>(std::max<std::size_t>(8, (table.strings.size() + 127) / 128));
    std::vector<std::pair<qsizetype, quint16>> bucketStarts;
    // The bucket positions are relative to the table, since its place in the stream is not known
    // yet.
    const QByteArray sst = table.Records(bucketSize, bucketStarts);

    QByteArray before = BofRecord(0x0005);
    PutRecord(before, 0x00E1, Body16(0x04B0)); // INTERFACEHDR
    PutRecord(before, 0x00C1, Body16(0));      // MMS
    PutRecord(before, 0x00E2, {});             // INTERFACEEND
    {
        QByteArray access;
        PutString(access, u"hzvtxl"_s, false);
        // The user name field has a fixed 112 bytes: 3 for count and flags, 6 for the name, and
        // 103 spaces.
        access.append(QByteArray(112 - access.size(), ' '));
        PutRecord(before, 0x005C, access); // WRITEACCESS
    }
    PutRecord(before, 0x0042, Body16(0x04B0)); // CODEPAGE: UTF-16
    PutRecord(before, 0x0161, Body16(0));      // DSF
    PutRecord(before, 0x013D, Body16(1));      // TABID
    PutRecord(before, 0x009C, Body16(14));     // FNGROUPCOUNT
    PutRecord(before, 0x0019, Body16(0));      // WINDOWPROTECT
    PutRecord(before, 0x0012, Body16(0));      // PROTECT
    PutRecord(before, 0x0013, Body16(0));      // PASSWORD
    PutRecord(before, 0x01AF, Body16(0));      // PROT4REV
    PutRecord(before, 0x01BC, Body16(0));      // PROT4REVPASS
    {
        QByteArray window;
        for (const quint16 v : {0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258})
            Put16(window, static_cast<quint16>(v));
        PutRecord(before, 0x003D, window); // WINDOW1
    }
    PutRecord(before, 0x0040, Body16(0)); // BACKUP
    PutRecord(before, 0x008D, Body16(0)); // HIDEOBJ
    PutRecord(before, 0x0022, Body16(0)); // DATEMODE: 1900
    PutRecord(before, 0x000E, Body16(1)); // PRECISION: as stored
    PutRecord(before, 0x01B7, Body16(0)); // REFRESHALL
    PutRecord(before, 0x00DA, Body16(0)); // BOOKBOOL
    for (int i = 0; i < 5; ++i)           // fonts 0-3 and 5; there is no font 4
        PutRecord(before, 0x0031, Font());
    PutRecord(before, 0x041E, Format(kFormatDateTime, u"yyyy-mm-dd hh:mm:ss"_s));
    PutRecord(before, 0x041E, Format(kFormatDate, u"yyyy-mm-dd"_s));
    // XF records carry no number of their own and are known by their order, so all the style
    // formats have to precede the cell formats.
    for (int i = 0; i < 15; ++i)
        PutRecord(before, 0x00E0, StyleXf(i == 0));
    PutRecord(before, 0x00E0, CellXf(0, 0x20));
    PutRecord(before, 0x00E0, CellXf(kFormatText, 0x20));
    PutRecord(before, 0x00E0, CellXf(kFormatText, 0x28));
    PutRecord(before, 0x00E0, CellXf(kFormatDateTime, 0x20));
    PutRecord(before, 0x00E0, CellXf(kFormatDate, 0x20));
    {
        QByteArray style;
        Put16(style, 0x8000); // built-in style on XF 0
        Put8(style, 0);       // Normal
        Put8(style, 0xFF);
        PutRecord(before, 0x0293, style); // STYLE
    }
    PutRecord(before, 0x0160, Body16(1)); // USESELFS

    // Kept apart because it stands between the BOUNDSHEET record and the string table, and its
    // size enters the sum below.
    QByteArray country;
    {
        QByteArray body;
        Put16(body, 86);
        Put16(body, 86);
        PutRecord(country, 0x008C, body); // COUNTRY: PRC
    }
    // BOUNDSHEET holds the sheet's position, which depends on this record's own size, so the size
    // is worked out first: header, position with visibility and type, count with flag, then two
    // bytes per character. The name "Data" gives 4 + 6 + 2 + 8 = 20.
    const qsizetype boundSheetSize = 4 + 6 + 2 + 2 * sheetName.size();
    const qsizetype sstStart = before.size() + boundSheetSize + country.size();
    QByteArray extSst;
    {
        QByteArray body;
        Put16(body, bucketSize);
        // Each entry gives a bucket's position in the whole stream, then within the record that
        // holds it.
        for (const auto& [offset, inRecord] : bucketStarts) {
            Put32(body, static_cast<quint32>(sstStart + offset));
            Put16(body, inRecord);
            Put16(body, 0);
        }
        PutRecord(extSst, 0x00FF, body);
    }
    // The final 4 is the EOF record that closes the workbook part, a header without a body.
    const qsizetype sheetStart = sstStart + sst.size() + extSst.size() + 4;

    QByteArray boundSheet;
    Put32(boundSheet, static_cast<quint32>(sheetStart));
    Put8(boundSheet, 0); // visible
    Put8(boundSheet, 0); // worksheet
    Put8(boundSheet, static_cast<quint8>(sheetName.size()));
    // The name is stored wide even when it could be narrow, which the size worked out above counts
    // on.
    Put8(boundSheet, 1);
    PutChars(boundSheet, sheetName, true);

    // The order here must be the one the positions were summed in; a record put in between would
    // shift the table and the sheet away from where BOUNDSHEET and EXTSST point.
    QByteArray stream = before;
    PutRecord(stream, 0x0085, boundSheet);
    stream += country;
    stream += sst;
    stream += extSst;
    PutRecord(stream, 0x000A, {});
    Q_ASSERT(stream.size() == sheetStart);
    stream += SheetStream(sheet, table, textCells);
    return stream;
}

} // namespace xls
