// Reading .xlsx workbooks: the zip file through minizip's unzip, into the same Workbook the
// BIFF reader gives. The worksheets and shared strings, nearly all of the bytes, go through
// XmlScanner; a part it is unsure of, and the small parts, through QXmlStreamReader.

#include "xls/BiffReader.h"
#include "xls/SerialDate.h"
#include "xls/Workbook.h"
#include "xls/XmlScanner.h"

#include <unzip.h>

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace xls {

namespace {

// A part larger than this is no contact sheet but an attack on memory.
constexpr qint64 kMaxPartSize = 512LL * 1024 * 1024;
// As many cells as the BIFF reader keeps, over all sheets.
constexpr qsizetype kMaxCells = 20'000'000;
constexpr qsizetype kMaxRows = 1'048'576;
constexpr qsizetype kMaxColumns = 16'384;
// QXmlStreamReader compares each attribute of an element with every one before it, so a
// tag with a million of them would keep it busy for hours. No workbook part has a tag with
// more than a few dozen, nor more than a few dozen namespace declarations.
constexpr int kMaxAttributes = 1000;
const QString kCrowdedTag =
    u"A part of the workbook holds an element with more attributes than can be read"_s;

// Whether a tag of the part has more attribute values than kMaxAttributes, or the part
// more namespace declarations: what QXmlStreamReader may not be given. (It looks a prefix up
// among all the declarations in force, so thousands of them nested take as long.)
bool Crowded(const QByteArray& bytes)
{
    int values = 0;
    int declarations = 0;
    bool inTag = false;
    char quote = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '<') {
            inTag = true;
            values = 0;
        } else if (c == '>') {
            inTag = false;
        } else if (inTag && (c == '"' || c == '\'')) {
            quote = c;
            if (++values > kMaxAttributes)
                return true;
        } else if (inTag && c == 'x' && QByteArrayView(bytes).sliced(i).startsWith("xmlns") &&
                   ++declarations > kMaxAttributes) {
            return true;
        }
    }
    return false;
}

void SetError(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
}

// The zip file in memory, for minizip's unzip. (QuaZip wraps the same unzip, but exports it
// under minizip's own names with other signatures, so libxlsxwriter's calls into libminizip
// would land in QuaZip's copy; the two cannot share a process.)
struct MemoryFile {
    const QByteArray* bytes = nullptr;
    ZPOS64_T position = 0;
};

voidpf OpenMemory(voidpf opaque, const void*, int)
{
    return opaque;
}

uLong ReadMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* file = static_cast<MemoryFile*>(stream);
    const auto total = static_cast<ZPOS64_T>(file->bytes->size());
    const ZPOS64_T left = file->position < total ? total - file->position : 0;
    const uLong n = static_cast<uLong>(std::min<ZPOS64_T>(left, size));
    std::memcpy(buffer, file->bytes->constData() + file->position, n);
    file->position += n;
    return n;
}

uLong WriteMemory(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T TellMemory(voidpf, voidpf stream)
{
    return static_cast<MemoryFile*>(stream)->position;
}

long SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* file = static_cast<MemoryFile*>(stream);
    const auto total = static_cast<ZPOS64_T>(file->bytes->size());
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = file->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = total;
    if (offset > total || base + offset > total)
        return -1;
    file->position = base + offset;
    return 0;
}

int CloseMemory(voidpf, voidpf)
{
    return 0;
}

int MemoryError(voidpf, voidpf)
{
    return 0;
}

class Package {
public:
    explicit Package(const QByteArray& bytes) : bytes_(bytes)
    {
        file_.bytes = &bytes_;
        zlib_filefunc64_def functions{};
        functions.zopen64_file = OpenMemory;
        functions.zread_file = ReadMemory;
        functions.zwrite_file = WriteMemory;
        functions.ztell64_file = TellMemory;
        functions.zseek64_file = SeekMemory;
        functions.zclose_file = CloseMemory;
        functions.zerror_file = MemoryError;
        functions.opaque = &file_;
        zip_ = unzOpen2_64("", &functions);
    }
    ~Package()
    {
        if (zip_ != nullptr)
            unzClose(zip_);
    }
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool IsOpen() const { return zip_ != nullptr; }

    // Whether a part that is there could not be read: damaged or too large.
    bool Damaged() const { return damaged_; }

    // A part's bytes; nothing when it is missing, damaged or too large.
    std::optional<QByteArray> Part(const QString& name)
    {
        QString path = name;
        while (path.startsWith(u'/'))
            path.remove(0, 1);
        // 2: names compare without regard to case, as Excel finds them.
        if (zip_ == nullptr || unzLocateFile(zip_, path.toUtf8().constData(), 2) != UNZ_OK)
            return std::nullopt;
        if (unzOpenCurrentFile(zip_) != UNZ_OK) {
            damaged_ = true;
            return std::nullopt;
        }
        QByteArray bytes;
        constexpr qsizetype kChunk = 65536;
        // Room for what the directory says (as far as deflate can expand the file's bytes)
        // and one chunk more, so the part is inflated in place.
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK) {
            const auto stored = std::min<ZPOS64_T>(info.compressed_size, ZPOS64_T(bytes_.size()));
            bytes.reserve(qsizetype(std::min<ZPOS64_T>(
                              {info.uncompressed_size, stored * 1032 + kChunk, kMaxPartSize})) +
                          kChunk);
        }
        bool ok = true;
        for (;;) {
            const qsizetype at = bytes.size();
            bytes.resize(at + kChunk);
            const int n = unzReadCurrentFile(zip_, bytes.data() + at, unsigned(kChunk));
            bytes.resize(at + std::max(n, 0));
            if (n < 0 || bytes.size() > kMaxPartSize) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
        }
        // The CRC is checked on closing.
        if (unzCloseCurrentFile(zip_) != UNZ_OK)
            ok = false;
        if (!ok) {
            damaged_ = true;
            return std::nullopt;
        }
        return bytes;
    }

private:
    bool damaged_ = false;
    QByteArray bytes_;
    MemoryFile file_;
    unzFile zip_ = nullptr;
};

// An attribute by its local name, whatever its prefix (r:id, id).
QStringView Attribute(const QXmlStreamAttributes& attributes, QStringView name)
{
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == name)
            return a.value();
    return {};
}

// Excel writes characters XML cannot hold as _xHHHH_ (a carriage return as _x000D_).
QString Unescaped(const QString& text)
{
    if (!text.contains(u"_x"_s))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out.append(QChar(code));
                i += 6;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

// A part QXmlStreamReader found damaged. An empty part ends before any element, which is no
// damage: a sheet or a list of strings without entries.
bool Damaged(const QXmlStreamReader& xml, bool started)
{
    return xml.hasError() &&
           (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || started);
}

QStringView View(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size()));
}

// UTF-8 text as UTF-16: ASCII (numbers, string indices) into wide without allocating,
// other text through other.
QStringView Utf16(const std::string& utf8, std::u16string& wide, QString& other)
{
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; })) {
        wide.assign(utf8.begin(), utf8.end());
        return View(wide);
    }
    other = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return other;
}

// The text of a rich or plain string item (<si>, <is>): its <t> elements, the phonetic
// runs (<rPh>) left out. The reader stands on the item's start.
QString StringItem(QXmlStreamReader& xml)
{
    QString text;
    int phonetic = 0;
    const QString endName = xml.name().toString();
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh"_s)
                ++phonetic;
            else if (xml.name() == u"t"_s && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh"_s)
                --phonetic;
            else if (xml.name() == endName)
                break;
        }
    }
    return Unescaped(text);
}

// The same through the scanner, which stands on the item's start named endName; false
// when the scanner is unsure of the part.
bool ScannedStringItem(XmlScanner& xml, std::string_view endName, std::string& utf8, QString& text)
{
    utf8.clear();
    int phonetic = 0;
    for (;;) {
        const XmlScanner::Token token = xml.Next();
        if (token == XmlScanner::Token::StartElement) {
            if (xml.Name() == "rPh")
                ++phonetic;
            else if (xml.Name() == "t" && phonetic == 0 && !xml.ReadElementText(utf8))
                return false;
        } else if (token == XmlScanner::Token::EndElement) {
            if (xml.Name() == "rPh")
                --phonetic;
            else if (xml.Name() == endName)
                break;
        } else {
            return false;
        }
    }
    text = Unescaped(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    return true;
}

// The shared strings through the scanner; false when it is unsure of them.
bool ScanSharedStrings(const QByteArray& bytes, std::vector<QString>& strings)
{
    XmlScanner xml(bytes);
    std::string utf8;
    QString text;
    for (;;) {
        const XmlScanner::Token token = xml.Next();
        if (token == XmlScanner::Token::Done)
            return true;
        if (token == XmlScanner::Token::Unsure)
            return false;
        if (token == XmlScanner::Token::StartElement && xml.Name() == "si") {
            if (!ScannedStringItem(xml, "si", utf8, text))
                return false;
            strings.push_back(std::move(text));
        }
    }
}

// The same through QXmlStreamReader. False when the part is damaged: the cells would lose
// their texts without a word.
bool SharedStringsThroughQt(const QByteArray& bytes, std::vector<QString>& strings, QString& error)
{
    QXmlStreamReader xml(bytes);
    bool started = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        started = true;
        if (xml.name() == u"si"_s)
            strings.push_back(StringItem(xml));
    }
    if (Damaged(xml, started)) {
        error = u"The shared strings of the workbook are damaged: "_s + xml.errorString();
        return false;
    }
    return true;
}

std::optional<std::vector<QString>> SharedStrings(const QByteArray& bytes, QString& error)
{
    std::vector<QString> strings;
    if (ScanSharedStrings(bytes, strings))
        return strings;
    strings.clear();
    if (Crowded(bytes)) {
        error = kCrowdedTag;
        return std::nullopt;
    }
    if (SharedStringsThroughQt(bytes, strings, error))
        return strings;
    return std::nullopt;
}

// Whether each cell style (an index into cellXfs) shows its number as a date.
std::vector<bool> DateStyles(const QByteArray& bytes)
{
    QHash<int, QString> formats;
    std::vector<bool> dates;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"numFmt"_s) {
                formats.insert(Attribute(xml.attributes(), u"numFmtId").toInt(),
                               Attribute(xml.attributes(), u"formatCode").toString());
            } else if (xml.name() == u"cellXfs"_s) {
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == u"xf"_s) {
                const int id = Attribute(xml.attributes(), u"numFmtId").toInt();
                dates.push_back(formats.contains(id) ? IsDateFormatText(formats.value(id))
                                                     : IsDateFormatIndex(id));
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs"_s) {
            inCellXfs = false;
        }
    }
    return dates;
}

// "BC12" as column 54 and row 11 (both from 0); false when it is no cell reference.
bool CellPlace(QStringView reference, qsizetype& row, qsizetype& column)
{
    qsizetype i = 0;
    qsizetype c = 0;
    while (i < reference.size() && reference[i].isLetter()) {
        const char16_t letter = reference[i].toUpper().unicode();
        if (letter < u'A' || letter > u'Z')
            return false;
        c = c * 26 + (letter - u'A' + 1);
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    if (i == 0 || i == reference.size())
        return false;
    bool ok = false;
    const qsizetype r = reference.sliced(i).toLongLong(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    row = r - 1;
    column = c - 1;
    return true;
}

struct Context {
    bool date1904 = false;
    std::vector<QString> strings;
    std::vector<bool> dateStyles;
    qsizetype cellsLeft = kMaxCells;
};

// A cell value of type "d": an ISO 8601 date or date-time, as a serial of the workbook's
// date system.
Cell IsoDateCell(const QString& text, bool date1904)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        if (date.isValid())
            moment = QDateTime(date, QTime(0, 0), Qt::UTC);
    }
    if (moment.isValid()) {
        if (const std::optional<double> serial =
                SerialOf(QDateTime(moment.date(), moment.time(), Qt::UTC))) {
            // 1904-01-01 is day 1462 of the 1900 system.
            const double days = date1904 ? *serial - 1462 : *serial;
            if (days >= 0)
                return Cell{Cell::Kind::Date, days, {}};
        }
    }
    return Cell{Cell::Kind::Text, 0, text};
}

// The cell its type, style and value or inline string make; nothing for a cell that holds
// no value. A serial stays a serial; Workbook::DateOf knows the date system.
std::optional<Cell> MakeCell(QStringView type, int style, QStringView value, bool hasValue,
                             QString&& inlineText, bool hasInline, const Context& context)
{
    if (type == u"s"_s) {
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        if (!ok || index < 0 || index >= qsizetype(context.strings.size()))
            return std::nullopt;
        return Cell{Cell::Kind::Text, 0, context.strings[std::size_t(index)]};
    }
    if (type == u"inlineStr"_s)
        return Cell{Cell::Kind::Text, 0,
                    hasInline ? std::move(inlineText) : Unescaped(value.toString())};
    if (type == u"str"_s)
        return Cell{Cell::Kind::Text, 0, Unescaped(value.toString())};
    if (type == u"b"_s) {
        if (!hasValue)
            return std::nullopt;
        return Cell{Cell::Kind::Boolean, value.trimmed() == u"1"_s ? 1.0 : 0.0, {}};
    }
    if (type == u"e"_s)
        return Cell{Cell::Kind::Error, 0, {}};
    if (type == u"d"_s) {
        if (!hasValue)
            return std::nullopt;
        return IsoDateCell(value.trimmed().toString(), context.date1904);
    }
    if (!hasValue || value.trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const bool date = style >= 0 && style < qsizetype(context.dateStyles.size()) &&
                      context.dateStyles[std::size_t(style)];
    return Cell{date ? Cell::Kind::Date : Cell::Kind::Number, number, {}};
}

bool PlaceCell(std::optional<Cell>&& cell, qsizetype row, qsizetype column, Context& context,
               Sheet& sheet, QString& error)
{
    if (!cell)
        return true;
    if (--context.cellsLeft < 0) {
        error = u"The workbook holds more cells than can be read"_s;
        return false;
    }
    sheet.Set(row, column, std::move(*cell));
    return true;
}

enum class Scan : quint8 { Read, Refused, Unsure };

// A worksheet through the scanner: <row r>, <c r t s> with <v> or <is>, anything else
// inside a cell (a formula) passed over.
Scan ScanSheet(const QByteArray& bytes, Context& context, Sheet& sheet, QString& error)
{
    XmlScanner xml(bytes);
    std::u16string number, reference, type, style, wide;
    std::string value, utf8;
    QString other;
    qsizetype row = -1;
    qsizetype column = -1;
    for (;;) {
        const XmlScanner::Token token = xml.Next();
        if (token == XmlScanner::Token::Done)
            return Scan::Read;
        if (token == XmlScanner::Token::Unsure)
            return Scan::Unsure;
        if (token != XmlScanner::Token::StartElement)
            continue;
        if (xml.Name() == "row") {
            bool ok = false;
            const qsizetype r = View(xml.Attribute("r", number)).toLongLong(&ok);
            row = ok && r >= 1 && r <= kMaxRows ? r - 1 : row + 1;
            column = -1;
            continue;
        }
        if (xml.Name() != "c")
            continue;
        qsizetype r = row < 0 ? 0 : row;
        qsizetype c = column + 1;
        const QStringView place = View(xml.Attribute("r", reference));
        if (!place.isEmpty() && !CellPlace(place, r, c))
            continue;
        if (c >= kMaxColumns || r >= kMaxRows)
            continue;
        column = c;
        const QStringView kind = View(xml.Attribute("t", type));
        const int styleIndex = View(xml.Attribute("s", style)).toInt();

        value.clear();
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        for (;;) {
            const XmlScanner::Token inner = xml.Next();
            if (inner == XmlScanner::Token::StartElement) {
                if (xml.Name() == "v") {
                    value.clear();
                    if (!xml.ReadElementText(value))
                        return Scan::Unsure;
                    hasValue = true;
                } else if (xml.Name() == "is") {
                    if (!ScannedStringItem(xml, "is", utf8, inlineText))
                        return Scan::Unsure;
                    hasInline = true;
                } else if (!xml.SkipElement()) {
                    return Scan::Unsure; // a formula: its cached value is <v>
                }
            } else if (inner == XmlScanner::Token::EndElement) {
                if (xml.Name() == "c")
                    break;
            } else {
                return Scan::Unsure;
            }
        }
        if (!PlaceCell(MakeCell(kind, styleIndex, Utf16(value, wide, other), hasValue,
                                std::move(inlineText), hasInline, context),
                       r, c, context, sheet, error))
            return Scan::Refused;
    }
}

// The same through QXmlStreamReader, for a sheet the scanner is unsure of.
bool ReadSheetThroughQt(const QByteArray& bytes, Context& context, Sheet& sheet, QString& error)
{
    QXmlStreamReader xml(bytes);
    bool started = false;
    qsizetype row = -1;
    qsizetype column = -1;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        started = true;
        if (xml.name() == u"row"_s) {
            bool ok = false;
            const qsizetype r = Attribute(xml.attributes(), u"r").toLongLong(&ok);
            row = ok && r >= 1 && r <= kMaxRows ? r - 1 : row + 1;
            column = -1;
            continue;
        }
        if (xml.name() != u"c"_s)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        qsizetype r = row < 0 ? 0 : row;
        qsizetype c = column + 1;
        const QStringView reference = Attribute(attributes, u"r");
        if (!reference.isEmpty() && !CellPlace(reference, r, c))
            continue;
        if (c >= kMaxColumns || r >= kMaxRows)
            continue;
        column = c;
        const QString type = Attribute(attributes, u"t").toString();
        const int style = Attribute(attributes, u"s").toInt();

        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType inner = xml.readNext();
            if (inner == QXmlStreamReader::StartElement) {
                if (xml.name() == u"v"_s) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (xml.name() == u"is"_s) {
                    inlineText = StringItem(xml);
                    hasInline = true;
                } else {
                    xml.skipCurrentElement(); // a formula: its cached value is <v>
                }
            } else if (inner == QXmlStreamReader::EndElement && xml.name() == u"c"_s) {
                break;
            }
        }
        if (!PlaceCell(
                MakeCell(type, style, value, hasValue, std::move(inlineText), hasInline, context),
                r, c, context, sheet, error))
            return false;
    }
    // A sheet cut short is refused like any other damage, not read in part.
    if (Damaged(xml, started)) {
        error = u"A sheet of the workbook is damaged: "_s + xml.errorString();
        return false;
    }
    return true;
}

bool ReadSheet(const QByteArray& bytes, Context& context, Sheet& sheet, QString& error)
{
    const qsizetype cellsLeft = context.cellsLeft;
    switch (ScanSheet(bytes, context, sheet, error)) {
    case Scan::Read:
        return true;
    case Scan::Refused:
        return false;
    case Scan::Unsure:
        break;
    }
    context.cellsLeft = cellsLeft;
    sheet.rows.clear();
    if (Crowded(bytes)) {
        error = kCrowdedTag;
        return false;
    }
    return ReadSheetThroughQt(bytes, context, sheet, error);
}

QString PartPath(QStringView target)
{
    if (target.startsWith(u'/'))
        return target.sliced(1).toString();
    QString path = u"xl/"_s + target.toString();
    // "../" steps out of xl/, as some writers put it.
    while (path.contains(u"/../"_s)) {
        const qsizetype up = path.indexOf(u"/../"_s);
        const qsizetype before = path.lastIndexOf(u'/', up - 1);
        path.remove(before + 1, up + 4 - (before + 1));
    }
    return path;
}

} // namespace

std::optional<Workbook> ReadXlsxWorkbook(const QByteArray& bytes, QString* error)
{
    Package package(bytes);
    if (!package.IsOpen()) {
        SetError(error, u"The file is no Excel 2007 workbook"_s);
        return std::nullopt;
    }
    const std::optional<QByteArray> book = package.Part(u"xl/workbook.xml"_s);
    if (!book) {
        SetError(error, u"The file is no Excel 2007 workbook"_s);
        return std::nullopt;
    }
    const std::optional<QByteArray> rels = package.Part(u"xl/_rels/workbook.xml.rels"_s);
    if (Crowded(*book) || (rels && Crowded(*rels))) {
        SetError(error, kCrowdedTag);
        return std::nullopt;
    }

    Workbook workbook;
    std::vector<std::pair<QString, QString>> sheets; // name, relationship id
    {
        QXmlStreamReader xml(*book);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"workbookPr"_s) {
                const QStringView d = Attribute(xml.attributes(), u"date1904");
                workbook.date1904 = d == u"1"_s || d == u"true"_s;
            } else if (xml.name() == u"sheet"_s) {
                sheets.emplace_back(Attribute(xml.attributes(), u"name").toString(),
                                    Attribute(xml.attributes(), u"id").toString());
            }
        }
    }
    QHash<QString, QString> targets;
    QString sharedStringsPath = u"xl/sharedStrings.xml"_s;
    QString stylesPath = u"xl/styles.xml"_s;
    if (rels) {
        QXmlStreamReader xml(*rels);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship"_s)
                continue;
            const QString target = PartPath(Attribute(xml.attributes(), u"Target"));
            const QStringView type = Attribute(xml.attributes(), u"Type");
            targets.insert(Attribute(xml.attributes(), u"Id").toString(), target);
            if (type.endsWith(u"/sharedStrings"_s))
                sharedStringsPath = target;
            else if (type.endsWith(u"/styles"_s))
                stylesPath = target;
        }
    }

    Context context;
    context.date1904 = workbook.date1904;
    if (const std::optional<QByteArray> part = package.Part(sharedStringsPath)) {
        QString why;
        std::optional<std::vector<QString>> strings = SharedStrings(*part, why);
        if (!strings) {
            SetError(error, why);
            return std::nullopt;
        }
        context.strings = std::move(*strings);
    }
    if (const std::optional<QByteArray> styles = package.Part(stylesPath)) {
        if (Crowded(*styles)) {
            SetError(error, kCrowdedTag);
            return std::nullopt;
        }
        context.dateStyles = DateStyles(*styles);
    }
    // Without them the sheets would be read without their texts or dates.
    if (package.Damaged()) {
        SetError(error, u"A part of the workbook is damaged"_s);
        return std::nullopt;
    }

    for (qsizetype i = 0; i < qsizetype(sheets.size()); ++i) {
        const auto& [name, id] = sheets[std::size_t(i)];
        QString path = targets.value(id);
        if (path.isEmpty())
            path = u"xl/worksheets/sheet%1.xml"_s.arg(i + 1);
        if (!path.contains(u"worksheets/"_s, Qt::CaseInsensitive))
            continue; // a chart or dialog sheet
        const std::optional<QByteArray> part = package.Part(path);
        if (!part) {
            SetError(error, u"The sheet "_s + name + u" of the workbook is missing or damaged"_s);
            return std::nullopt;
        }
        Sheet sheet;
        sheet.name = name;
        QString why;
        if (!ReadSheet(*part, context, sheet, why)) {
            SetError(error, why);
            return std::nullopt;
        }
        workbook.sheets.push_back(std::move(sheet));
    }
    return workbook;
}

std::optional<Workbook> ReadAnyWorkbook(const QByteArray& bytes, QString* error)
{
    if (bytes.startsWith("PK"))
        return ReadXlsxWorkbook(bytes, error);
    return ReadWorkbook(bytes, error);
}

} // namespace xls
