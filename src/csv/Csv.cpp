#include "csv/Csv.h"

#include "base/Charset.h"

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace csv {

namespace {

// A surrogate without its partner (a damaged UTF-16 file) as U+FFFD, so the text is one
// that UTF-8 can hold and a file written from it reads back the same.
QString WithoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A proper pair is stepped over whole, otherwise its low half would be met alone on the
        // next pass and replaced. D83D DE00 stays as it is, while D83D followed by "A", or at the
        // very end, becomes U+FFFD.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

QString DecodeText(QByteArrayView bytes, int* replaced)
{
    int bad = 0;
    if (replaced != nullptr)
        *replaced = 0;
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    if (marked)
        bytes = bytes.sliced(3);
    if (!marked) {
        if (std::optional<QString> text = charset::Utf16FileText(bytes))
            return WithoutLoneSurrogates(std::move(*text));
    }
    if (charset::IsUtf8(bytes))
        return charset::Utf8Text(bytes);
    const charset::FileEncoding encoding(bytes, marked);
    QString text;
    text.reserve(bytes.size());
    // Line by line: a line feed is the same byte in every encoding read here.
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        text += encoding.Decode(bytes.sliced(start, end - start), bad);
        start = end;
    }
    if (replaced != nullptr)
        *replaced = bad;
    return text;
}

QChar DetectSeparator(QStringView text)
{
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u',')
            ++commas;
        else if (c == u';')
            ++semicolons;
        else if (c == u'\t')
            ++tabs;
    }
    // A tab wins a tie with semicolons but not one with commas, and a comma wins a tie with
    // either. Two tabs, one comma and two semicolons give a tab; one of each gives a comma.
    if (tabs > commas && tabs >= semicolons)
        return u'\t';
    if (semicolons > commas)
        return u';';
    return u',';
}

std::vector<QStringList> ParseRows(QStringView text, QChar separator)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the field began with a quote
    bool rowHasText = false; // any field of the row holds something
    const auto endField = [&] {
        rowHasText = rowHasText || !field.isEmpty();
        row.append(field);
        field.clear();
        wasQuoted = false;
    };
    const auto endRow = [&] {
        endField();
        if (rowHasText)
            rows.push_back(row);
        row.clear();
        rowHasText = false;
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes inside a quoted field stand for one, so "a""b" gives a"b. A single
                // one closes the field, and text up to the next separator is still added to it:
                // "a"b gives ab.
                if (i + 1 < size && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == separator) {
            endField();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            field.append(c);
        }
    }
    // The last record may lack a line break. A text ending in "a," still has one field in the row,
    // so the empty second field is added; after a final line break nothing is pending and no extra
    // row appears.
    if (!field.isEmpty() || !row.isEmpty() || wasQuoted)
        endRow();
    return rows;
}

Table ReadTable(QByteArrayView bytes)
{
    Table table;
    const QString text = DecodeText(bytes, &table.replaced);
    table.separator = DetectSeparator(text);
    table.rows = ParseRows(text, table.separator);
    return table;
}

Table ReadTable(QIODevice& device)
{
    return ReadTable(device.readAll());
}

namespace {

// What a spreadsheet takes for the start of a formula (or, for tab and CR, drops before one).
bool StartsFormula(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Whether a field needs the guard quote: it begins with a formula character, perhaps after
// quotes of its own (which are guarded too, so that reading strips exactly one).
bool NeedsGuard(QStringView field)
{
    qsizetype i = 0;
    while (i < field.size() && field[i] == u'\'')
        ++i;
    return i < field.size() && StartsFormula(field[i]);
}

} // namespace

QString Unguarded(const QString& field)
{
    if (field.startsWith(u'\'') && NeedsGuard(QStringView(field).sliced(1)))
        return field.sliced(1);
    return field;
}

void StripGuards(Table& table)
{
    for (QStringList& row : table.rows)
        for (QString& field : row)
            if (field.startsWith(u'\''))
                field = Unguarded(field);
}

QByteArray WriteTable(const std::vector<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text.append(u',');
            const bool guard = NeedsGuard(row[i]);
            const QString field = guard ? u'\'' + row[i] : row[i];
            // A semicolon or a tab is quoted too, so no reader takes it for the separator,
            // and a byte order mark, which a reader would drop at the start of the file.
            const bool quote = guard || field.contains(u',') || field.contains(u'"') ||
                               field.contains(u'\n') || field.contains(u'\r') ||
                               field.contains(u';') || field.contains(u'\t') ||
                               field.contains(QChar::ByteOrderMark) || field.startsWith(u' ') ||
                               field.endsWith(u' ');
            if (quote) {
                text.append(u'"');
                text.append(QString(field).replace(u"\""_s, u"\"\""_s));
                text.append(u'"');
            } else {
                text.append(field);
            }
        }
        text.append(u"\r\n");
    }
    return "\xEF\xBB\xBF" + text.toUtf8();
}

} // namespace csv
