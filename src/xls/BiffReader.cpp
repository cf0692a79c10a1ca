#include "xls/BiffReader.h"

#include "xls/SerialDate.h"

#include <QHash>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace xls {

namespace {

enum RecordId : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kContinue = 0x003C,
    kFilePass = 0x002F,
    kDateMode = 0x0022,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kLabel = 0x0204,
    kRString = 0x00D6,
    kNumber = 0x0203,
    kRk = 0x027E,
    kMulRk = 0x00BD,
    kBoolErr = 0x0205,
    kFormula = 0x0006,
    kString = 0x0207,
    kDimensions = 0x0200,
    kRow = 0x0208,
};

// The longest record body BIFF8 allows; a longer one comes from a damaged length, which
// would hide the records that follow inside it.
constexpr quint16 kLongestRecord = 8224;

constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kGlobalsType = 0x0005;
constexpr quint16 kWorksheetType = 0x0010;
constexpr int kColumnLimit = 256;
// How many row and cell places all sheets together may take: half the places of a full
// sheet. A cell far down and to the right costs every place before it, so a few bytes
// (or many sheet entries naming one small sheet) could otherwise ask for gigabytes.
constexpr qsizetype kPlaceBudget = qsizetype(1) << 23;

quint16 U16(const char* p)
{
    return static_cast<quint16>(static_cast<quint8>(p[0]) | static_cast<quint8>(p[1]) << 8);
}

quint32 U32(const char* p)
{
    return static_cast<quint32>(U16(p)) | static_cast<quint32>(U16(p + 2)) << 16;
}

double F64(const char* p)
{
    const quint64 bits = static_cast<quint64>(U32(p)) | static_cast<quint64>(U32(p + 4)) << 32;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double RkValue(quint32 rk)
{
    double value = 0;
    if (rk & 2) {
        value = static_cast<double>(static_cast<qint32>(rk) >> 2);
    } else {
        const quint64 bits = static_cast<quint64>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

// One record, with the bytes of the CONTINUE records that follow it joined on.
struct Record {
    quint16 id = 0;
    const char* data = nullptr;
    qsizetype size = 0;
    std::vector<qsizetype> pieces; // where in data each CONTINUE's bytes begin
    QByteArray joined;             // owns data when CONTINUE records were joined
};

class RecordStream final {
public:
    explicit RecordStream(const QByteArray& stream) : stream_(stream) {}

    qsizetype Position() const { return pos_; }

    // Whether the bytes from here up to end are zero bytes, the padding some writers put
    // after the last substream.
    bool OnlyPaddingUpTo(qsizetype end) const
    {
        if (end < pos_ || end > stream_.size())
            return false;
        return std::all_of(stream_.constData() + pos_, stream_.constData() + end,
                           [](char c) { return c == 0; });
    }

    bool Seek(qsizetype offset)
    {
        if (offset < 0 || offset > stream_.size())
            return false;
        pos_ = offset;
        return true;
    }

    // False at the end of the stream, or with error set when a record runs past it.
    bool Next(Record& record, QString& error)
    {
        quint16 length = 0;
        if (!Header(record.id, length, error))
            return false;
        record.data = stream_.constData() + pos_ + 4;
        record.size = length;
        record.pieces.clear();
        record.joined.clear();
        pos_ += 4 + length;
        quint16 nextId = 0;
        quint16 nextLength = 0;
        while (Peek(nextId, nextLength) && nextId == kContinue) {
            if (pos_ + 4 + nextLength > stream_.size() || nextLength > kLongestRecord)
                break; // reported by the next call
            if (record.joined.isEmpty())
                record.joined = QByteArray(record.data, record.size);
            record.pieces.push_back(record.joined.size());
            record.joined.append(stream_.constData() + pos_ + 4, nextLength);
            pos_ += 4 + nextLength;
        }
        if (!record.pieces.empty()) {
            record.data = record.joined.constData();
            record.size = record.joined.size();
        }
        return true;
    }

private:
    bool Peek(quint16& id, quint16& length) const
    {
        if (pos_ + 4 > stream_.size())
            return false;
        id = U16(stream_.constData() + pos_);
        length = U16(stream_.constData() + pos_ + 2);
        return true;
    }

    bool Header(quint16& id, quint16& length, QString& error) const
    {
        if (pos_ >= stream_.size())
            return false;
        if (!Peek(id, length) || pos_ + 4 + length > stream_.size()) {
            error = u"The workbook is truncated"_s;
            return false;
        }
        if (length > kLongestRecord) {
            error = u"A record of the workbook is damaged"_s;
            return false;
        }
        return true;
    }

    const QByteArray& stream_;
    qsizetype pos_ = 0;
};

// Reads a record's fields in order. Strings whose characters run into a CONTINUE record
// find there one byte that tells how the rest of their characters are stored.
class Cursor final {
public:
    explicit Cursor(const Record& record, qsizetype start = 0) : record_(record), pos_(start) {}

    qsizetype Remaining() const { return record_.size - pos_; }
    bool AtEnd() const { return pos_ >= record_.size; }

    bool Skip(qsizetype count)
    {
        if (count < 0 || count > Remaining())
            return false;
        pos_ += count;
        return true;
    }

    bool U8(quint8& value)
    {
        if (Remaining() < 1)
            return false;
        value = static_cast<quint8>(record_.data[pos_++]);
        return true;
    }

    bool U16(quint16& value)
    {
        if (Remaining() < 2)
            return false;
        value = xls::U16(record_.data + pos_);
        pos_ += 2;
        return true;
    }

    bool U32(quint32& value)
    {
        if (Remaining() < 4)
            return false;
        value = xls::U32(record_.data + pos_);
        pos_ += 4;
        return true;
    }

    // A string whose character count takes countBytes (1 or 2), then its option flags,
    // optional formatting runs and phonetic data.
    bool String(int countBytes, QString& out)
    {
        quint16 count = 0;
        quint8 count8 = 0;
        if (countBytes == 1) {
            if (!U8(count8))
                return false;
            count = count8;
        } else if (!U16(count)) {
            return false;
        }
        quint8 flags = 0;
        if (!U8(flags))
            return false;
        quint16 runs = 0;
        quint32 extra = 0;
        if ((flags & 0x08) && !U16(runs))
            return false;
        if ((flags & 0x04) && !U32(extra))
            return false;
        if (!Characters(count, flags & 0x01, out) || !WholeCharacters(out))
            return false;
        return Skip(4 * qsizetype(runs)) && Skip(qsizetype(extra));
    }

private:
    // No writer splits a character in two; half a surrogate pair is a damaged byte.
    static bool WholeCharacters(const QString& text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            else if (text[i].isSurrogate())
                return false;
        }
        return true;
    }

    bool Characters(qsizetype count, bool wide, QString& out)
    {
        out.clear();
        out.reserve(std::min(count, Remaining()));
        auto piece = std::lower_bound(record_.pieces.begin(), record_.pieces.end(), pos_);
        while (count > 0) {
            const qsizetype end = piece != record_.pieces.end() ? *piece : record_.size;
            if (pos_ == end) {
                if (piece == record_.pieces.end())
                    return false; // the record ends inside the string
                quint8 flags = 0;
                if (!U8(flags))
                    return false;
                wide = flags & 0x01;
                ++piece;
                continue;
            }
            const qsizetype width = wide ? 2 : 1;
            const qsizetype available = std::min(count, (end - pos_) / width);
            if (available == 0)
                return false; // half a character before a CONTINUE
            const char* p = record_.data + pos_;
            if (wide) {
                for (qsizetype i = 0; i < available; ++i)
                    out.append(QChar(xls::U16(p + 2 * i)));
            } else {
                for (qsizetype i = 0; i < available; ++i)
                    out.append(QChar(static_cast<char16_t>(static_cast<quint8>(p[i]))));
            }
            pos_ += available * width;
            count -= available;
        }
        return true;
    }

    const Record& record_;
    qsizetype pos_ = 0;
};

struct SheetEntry {
    QString name;
    quint32 offset = 0;
};

struct Globals {
    bool date1904 = false;
    std::vector<bool> xfIsDate;
    std::vector<QString> strings;
    std::vector<SheetEntry> sheets;
    std::vector<qsizetype> substreams; // where every sheet's substream begins, charts too
};

bool ParseSst(const Record& record, std::vector<QString>& strings, QString& error)
{
    Cursor cursor(record);
    quint32 total = 0;
    quint32 unique = 0;
    if (!cursor.U32(total) || !cursor.U32(unique)) {
        error = u"The shared string table is damaged"_s;
        return false;
    }
    // Each string takes at least three bytes; a larger count can only be damage.
    strings.reserve(std::min<qsizetype>(unique, cursor.Remaining() / 3 + 1));
    for (quint32 i = 0; i < unique; ++i) {
        QString text;
        if (!cursor.String(2, text)) {
            error = u"The shared string table is damaged"_s;
            return false;
        }
        strings.push_back(std::move(text));
    }
    return true;
}

bool ParseGlobals(RecordStream& records, Globals& globals, QString& error)
{
    Record record;
    if (!records.Next(record, error) || record.id != kBof || record.size < 4) {
        if (error.isEmpty())
            error = u"The workbook stream does not begin a workbook"_s;
        return false;
    }
    if (U16(record.data) != kBiff8 || U16(record.data + 2) != kGlobalsType) {
        error = u"The workbook was written by an Excel older than 97"_s;
        return false;
    }
    QHash<int, bool> formatIsDate;
    std::vector<int> xfFormats;
    while (true) {
        if (!records.Next(record, error)) {
            if (error.isEmpty())
                error = u"The workbook is truncated"_s;
            return false;
        }
        Cursor cursor(record);
        switch (record.id) {
        case kEof: {
            globals.xfIsDate.reserve(xfFormats.size());
            for (const int format : xfFormats)
                globals.xfIsDate.push_back(formatIsDate.contains(format)
                                               ? formatIsDate.value(format)
                                               : IsDateFormatIndex(format));
            return true;
        }
        case kFilePass:
            error = u"The workbook is protected by a password"_s;
            return false;
        case kDateMode:
            globals.date1904 = record.size >= 2 && U16(record.data) == 1;
            break;
        case kFormat: {
            quint16 index = 0;
            QString text;
            if (cursor.U16(index) && cursor.String(2, text))
                formatIsDate.insert(index, IsDateFormatText(text));
            break;
        }
        case kXf:
            if (record.size >= 4)
                xfFormats.push_back(U16(record.data + 2));
            break;
        case kBoundSheet: {
            quint32 offset = 0;
            quint8 state = 0;
            quint8 type = 0;
            SheetEntry entry;
            if (!cursor.U32(offset) || !cursor.U8(state) || !cursor.U8(type) ||
                !cursor.String(1, entry.name)) {
                error = u"A sheet entry is damaged"_s;
                return false;
            }
            entry.offset = offset;
            globals.substreams.push_back(offset);
            if (type == 0) // a worksheet; charts and macro sheets hold no cells
                globals.sheets.push_back(std::move(entry));
            break;
        }
        case kSst:
            if (!ParseSst(record, globals.strings, error))
                return false;
            break;
        default:
            break;
        }
    }
}

class SheetReader final {
public:
    SheetReader(const Globals& globals, Sheet& sheet, qsizetype& placesLeft)
        : globals_(globals), sheet_(sheet), placesLeft_(placesLeft)
    {}

    bool Read(RecordStream& records, QString& error)
    {
        Record record;
        if (!records.Next(record, error) || record.id != kBof || record.size < 4 ||
            U16(record.data + 2) != kWorksheetType) {
            if (error.isEmpty())
                error = u"Sheet "_s + sheet_.name + u" is damaged"_s;
            return false;
        }
        int depth = 1; // charts embedded in the sheet come as BOF ... EOF of their own
        while (depth > 0) {
            if (!records.Next(record, error)) {
                if (error.isEmpty())
                    error = u"The workbook is truncated"_s;
                return false;
            }
            if (record.id == kBof) {
                ++depth;
            } else if (record.id == kEof) {
                --depth;
            } else if (depth == 1 && !Cells(record)) {
                error = u"A cell of sheet "_s + sheet_.name + u" is damaged"_s;
                return false;
            }
            if (overBudget_) {
                error = u"The workbook holds more cells than can be read"_s;
                return false;
            }
            if (outsideDimensions_) {
                error = u"A cell of sheet "_s + sheet_.name + u" lies outside the sheet's range"_s;
                return false;
            }
        }
        return true;
    }

private:
    bool Cells(const Record& record)
    {
        Cursor cursor(record);
        quint16 row = 0;
        quint16 column = 0;
        quint16 xf = 0;
        const auto position = [&] {
            return cursor.U16(row) && cursor.U16(column) && cursor.U16(xf);
        };
        switch (record.id) {
        case kLabelSst: {
            quint32 index = 0;
            if (record.size != 10 || !position() || !cursor.U32(index) ||
                index >= globals_.strings.size())
                return false;
            Put(row, column, Text(globals_.strings[index]));
            return true;
        }
        case kLabel:
        case kRString: {
            QString text;
            // A label is its string and nothing more; a rich string has its runs after it.
            if (!position() || !cursor.String(2, text) || (record.id == kLabel && !cursor.AtEnd()))
                return false;
            Put(row, column, Text(std::move(text)));
            return true;
        }
        case kNumber:
            if (record.size != 14 || !position())
                return false;
            Put(row, column, Number(F64(record.data + 6), xf));
            return true;
        case kRk: {
            quint32 rk = 0;
            if (record.size != 10 || !position() || !cursor.U32(rk))
                return false;
            Put(row, column, Number(RkValue(rk), xf));
            return true;
        }
        case kMulRk: {
            if (!cursor.U16(row) || !cursor.U16(column) || (record.size - 6) % 6 != 0)
                return false;
            const qsizetype count = (record.size - 6) / 6;
            for (qsizetype i = 0; i < count; ++i) {
                quint32 rk = 0;
                if (!cursor.U16(xf) || !cursor.U32(rk))
                    return false;
                Put(row, column + i, Number(RkValue(rk), xf));
            }
            return true;
        }
        case kBoolErr: {
            quint8 value = 0;
            quint8 isError = 0;
            if (record.size != 8 || !position() || !cursor.U8(value) || !cursor.U8(isError))
                return false;
            Put(row, column,
                Cell{isError ? Cell::Kind::Error : Cell::Kind::Boolean, double(value), {}});
            return true;
        }
        case kFormula:
            return Formula(record);
        case kDimensions:
            // First and one-past-last row (32 bits each), then the same for columns (16 bits):
            // no cell lies outside. An empty range is taken as none given, as some writers
            // leave it so.
            if (record.size != 14)
                return false;
            if (U32(record.data + 4) > U32(record.data) &&
                U16(record.data + 10) > U16(record.data + 8)) {
                rowEnd_ = U32(record.data + 4);
                columnEnd_ = U16(record.data + 10);
            }
            return true;
        case kRow: // one per row of cells: a damaged length here would swallow them
            return record.size == 16;
        case kString: {
            if (!pendingString_)
                return true;
            QString text;
            if (!cursor.String(2, text))
                return false;
            Put(pendingRow_, pendingColumn_, Text(std::move(text)));
            return true;
        }
        default:
            return true;
        }
    }

    // A formula's cell keeps the result the writing program cached; a text result follows
    // in a STRING record.
    bool Formula(const Record& record)
    {
        if (record.size < 14)
            return false;
        const quint16 row = U16(record.data);
        const quint16 column = U16(record.data + 2);
        const quint16 xf = U16(record.data + 4);
        const char* result = record.data + 6;
        if (U16(result + 6) != 0xFFFF) {
            Put(row, column, Number(F64(result), xf));
            return true;
        }
        switch (static_cast<quint8>(result[0])) {
        case 0:
            pendingString_ = true;
            pendingRow_ = row;
            pendingColumn_ = column;
            return true;
        case 1:
            Put(row, column, Cell{Cell::Kind::Boolean, double(quint8(result[2])), {}});
            return true;
        case 2:
            Put(row, column, Cell{Cell::Kind::Error, double(quint8(result[2])), {}});
            return true;
        default: // an empty text
            Put(row, column, Cell{});
            return true;
        }
    }

    static Cell Text(QString text) { return Cell{Cell::Kind::Text, 0, std::move(text)}; }

    Cell Number(double value, quint16 xf) const
    {
        const bool date = xf < globals_.xfIsDate.size() && globals_.xfIsDate[xf] &&
                          MomentOf(value, globals_.date1904).isValid();
        return Cell{date ? Cell::Kind::Date : Cell::Kind::Number, value, {}};
    }

    void Put(qsizetype row, qsizetype column, Cell cell)
    {
        pendingString_ = false;
        if (rowEnd_ && (row >= qsizetype(*rowEnd_) || column >= qsizetype(*columnEnd_))) {
            outsideDimensions_ = true; // a damaged row or column number
            return;
        }
        if (column >= kColumnLimit)
            return; // beyond what a BIFF8 sheet addresses
        const qsizetype rows = qsizetype(sheet_.rows.size());
        const qsizetype newRows = std::max<qsizetype>(0, row + 1 - rows);
        const qsizetype length = row < rows ? qsizetype(sheet_.rows[row].size()) : 0;
        const qsizetype newPlaces = newRows + std::max<qsizetype>(0, column + 1 - length);
        if (newPlaces > placesLeft_) {
            overBudget_ = true;
            return;
        }
        placesLeft_ -= newPlaces;
        sheet_.Set(row, column, std::move(cell));
    }

    const Globals& globals_;
    Sheet& sheet_;
    qsizetype& placesLeft_;
    bool overBudget_ = false;
    // The sheet's range from its DIMENSIONS record, when it has one.
    std::optional<quint32> rowEnd_;
    std::optional<quint16> columnEnd_;
    bool outsideDimensions_ = false;
    bool pendingString_ = false;
    quint16 pendingRow_ = 0;
    quint16 pendingColumn_ = 0;
};

} // namespace

bool IsDateFormatIndex(int index)
{
    // 14-22 dates and times everywhere; 27-36 and 50-58 the dates and times of the
    // Chinese, Japanese and Korean editions; 45-47 minutes and seconds.
    return (index >= 14 && index <= 22) || (index >= 27 && index <= 36) ||
           (index >= 45 && index <= 47) || (index >= 50 && index <= 58);
}

bool IsDateFormatText(const QString& format)
{
    // Only the first section (positive numbers) counts. Quoted text, escaped characters,
    // colours, conditions and locale tags are no part of the pattern; [h], [m] and [s]
    // are elapsed times.
    QString kept;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            const qsizetype close = format.indexOf(u'"', i + 1);
            i = close < 0 ? format.size() : close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype close = format.indexOf(u']', i + 1);
            const QString inner = format.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            if (!inner.isEmpty() && (inner.count(inner[0]) == inner.size()) &&
                (inner[0] == u'h' || inner[0] == u'm' || inner[0] == u's'))
                kept += u'h';
            i = close < 0 ? format.size() : close;
        } else if (c == u';') {
            break;
        } else {
            kept += c.toLower();
        }
    }
    kept.remove(u"am/pm"_s);
    kept.remove(u"a/p"_s);
    if (kept.trimmed() == u"general"_s)
        return false;
    int dateLetters = 0;
    int digits = 0;
    for (const QChar c : std::as_const(kept)) {
        if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's')
            ++dateLetters;
        else if (c == u'0' || c == u'#' || c == u'?')
            ++digits;
    }
    return dateLetters > 0 && digits <= dateLetters;
}

std::optional<Workbook> ParseBiffStream(const QByteArray& stream, QString& error)
{
    RecordStream records(stream);
    Globals globals;
    if (!ParseGlobals(records, globals, error))
        return std::nullopt;
    // The substreams lie one after the other. A substream whose EOF comes before the next
    // one begins was cut short by damage: a changed record length makes the reader take
    // the following bytes as records, and one of them may read as an EOF. Its rows would
    // otherwise be lost without a word.
    std::sort(globals.substreams.begin(), globals.substreams.end());
    const auto endsWhereTheNextBegins = [&](qsizetype start, const QString& what) {
        const auto next =
            std::upper_bound(globals.substreams.begin(), globals.substreams.end(), start);
        if (records.OnlyPaddingUpTo(next != globals.substreams.end() ? *next : stream.size()))
            return true;
        error = what + u" does not end where the workbook says: the workbook is damaged"_s;
        return false;
    };
    if (!endsWhereTheNextBegins(0, u"The workbook globals"_s))
        return std::nullopt;
    Workbook workbook;
    workbook.date1904 = globals.date1904;
    qsizetype placesLeft = kPlaceBudget;
    for (const SheetEntry& entry : globals.sheets) {
        Sheet sheet;
        sheet.name = entry.name;
        if (!records.Seek(entry.offset)) {
            error = u"Sheet "_s + entry.name + u" lies outside the workbook"_s;
            return std::nullopt;
        }
        if (!SheetReader(globals, sheet, placesLeft).Read(records, error) ||
            !endsWhereTheNextBegins(entry.offset, u"Sheet "_s + entry.name))
            return std::nullopt;
        workbook.sheets.push_back(std::move(sheet));
    }
    return workbook;
}

} // namespace xls
