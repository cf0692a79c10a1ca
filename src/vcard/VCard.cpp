#include "vcard/VCard.h"

#include "base/Charset.h"

#include <QHash>

#include <optional>

using namespace Qt::StringLiterals;

namespace vcard {

namespace {

// ---- reading ----

bool IsFoldSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Physical lines without their line ends (LF, CRLF; a lone CR as well).
std::vector<QByteArrayView> PhysicalLines(QByteArrayView bytes)
{
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(bytes.sliced(start, i - start));
            if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        lines.push_back(bytes.sliced(start));
    return lines;
}

// Where the value begins: the first colon outside double quotes; -1 when there is none.
qsizetype ValueColon(QByteArrayView line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

bool IsQuotedPrintableHead(QByteArrayView head)
{
    // Anywhere in the head, any case; looked for in place, since every line asks.
    constexpr QByteArrayView kEncoding = "QUOTED-PRINTABLE";
    for (qsizetype i = 0; i + kEncoding.size() <= head.size(); ++i)
        if ((head[i] == 'Q' || head[i] == 'q') &&
            head.sliced(i, kEncoding.size()).compare(kEncoding, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Splits at a separator outside double quotes.
std::vector<QByteArrayView> SplitOutsideQuotes(QByteArrayView text, char separator)
{
    std::vector<QByteArrayView> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == separator && !quoted) {
            parts.push_back(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.sliced(start));
    return parts;
}

QString HeadText(QByteArrayView bytes)
{
    return charset::DecodeUtf8OrGb18030(bytes);
}

QString Unquoted(QByteArrayView value)
{
    QByteArrayView v = value.trimmed();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.sliced(1, v.size() - 2);
    return HeadText(v);
}

bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool IsName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name)
        if (!IsNameCharacter(c))
            return false;
    return true;
}

// The name a version 2.1 parameter without "=" stands for.
QString BareParameterName(const QString& upperValue)
{
    if (upperValue == u"QUOTED-PRINTABLE"_s || upperValue == u"BASE64"_s || upperValue == u"B"_s ||
        upperValue == u"8BIT"_s || upperValue == u"7BIT"_s)
        return u"ENCODING"_s;
    if (upperValue == u"INLINE"_s || upperValue == u"URL"_s || upperValue == u"CID"_s ||
        upperValue == u"CONTENT-ID"_s)
        return u"VALUE"_s;
    return u"TYPE"_s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Quoted-printable: =XX is a byte; a '=' that begins no pair is kept as it is. Soft line
// breaks were joined before.
QByteArray FromQuotedPrintable(QByteArrayView value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '=' && i + 2 < value.size()) {
            const int high = HexDigit(value[i + 1]);
            const int low = HexDigit(value[i + 2]);
            if (high >= 0 && low >= 0) {
                out.append(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// What the head of a property line (all before the value's colon) says.
struct Head {
    QString group;
    QString name;
    std::vector<Parameter> parameters;
    QByteArray charsetName; // empty when the head names none
    QString encoding;       // upper case; empty when the head names none
};

// Nothing when the head is no property's.
std::optional<Head> ParseHead(QByteArrayView text)
{
    const std::vector<QByteArrayView> parts = SplitOutsideQuotes(text, ';');
    QByteArrayView fullName = parts.front().trimmed();
    Head head;
    const qsizetype dot = fullName.lastIndexOf('.');
    if (dot >= 0) {
        const QByteArrayView group = fullName.first(dot);
        if (!IsName(group))
            return std::nullopt;
        head.group = QString::fromLatin1(group);
        fullName = fullName.sliced(dot + 1);
    }
    if (!IsName(fullName))
        return std::nullopt;
    head.name = QString::fromLatin1(fullName).toUpper();

    for (std::size_t i = 1; i < parts.size(); ++i) {
        const QByteArrayView part = parts[i].trimmed();
        if (part.isEmpty())
            continue;
        const qsizetype equals = part.indexOf('=');
        Parameter parameter;
        if (equals < 0) {
            const QString bare = Unquoted(part);
            parameter.name = BareParameterName(bare.toUpper());
            parameter.values.append(bare);
        } else {
            parameter.name = HeadText(part.first(equals).trimmed()).toUpper();
            for (const QByteArrayView v : SplitOutsideQuotes(part.sliced(equals + 1), ','))
                parameter.values.append(Unquoted(v));
        }
        if (parameter.name == u"CHARSET"_s && !parameter.values.isEmpty())
            head.charsetName = parameter.values.front().toLatin1();
        if (parameter.name == u"ENCODING"_s && !parameter.values.isEmpty())
            head.encoding = parameter.values.front().toUpper();
        head.parameters.push_back(std::move(parameter));
    }
    return head;
}

// The heads of one file, each parsed once: cards repeat the same few (TEL;TYPE=CELL,
// EMAIL;TYPE=INTERNET), and their names and parameter values are then shared, not made
// again for every card.
class HeadCache {
public:
    // Null when the text is no property's head.
    const Head* Find(QByteArrayView text)
    {
        // The key for the look-up borrows the line's bytes; only a new head is copied.
        auto it = heads_.constFind(QByteArray::fromRawData(text.data(), text.size()));
        if (it == heads_.cend())
            it = heads_.insert(text.toByteArray(), ParseHead(text));
        const std::optional<Head>& head = *it;
        return head ? &*head : nullptr;
    }

private:
    QHash<QByteArray, std::optional<Head>> heads_;
};

// One logical line parsed, its ValueColon() given; nothing when it is no property.
std::optional<Property> ParseProperty(QByteArrayView line, qsizetype colon, HeadCache& heads,
                                      const charset::FileEncoding& encoding, int& replaced)
{
    if (colon <= 0)
        return std::nullopt;
    const Head* head = heads.Find(line.first(colon));
    if (head == nullptr)
        return std::nullopt;
    Property property;
    property.group = head->group;
    property.name = head->name;
    property.parameters = head->parameters;
    if (head->encoding == u"B"_s || head->encoding == u"BASE64"_s) {
        property.binary = true;
        return property;
    }
    const QByteArrayView value = line.sliced(colon + 1);
    QByteArray unquoted;
    if (head->encoding == u"QUOTED-PRINTABLE"_s)
        unquoted = FromQuotedPrintable(value);
    const QByteArrayView bytes = unquoted.isNull() ? value : QByteArrayView(unquoted);
    std::optional<QString> text;
    if (!head->charsetName.isEmpty())
        text = charset::Decode(bytes, head->charsetName);
    property.raw = text ? *text : encoding.Decode(bytes, replaced);
    return property;
}

bool IsBase64Line(QByteArrayView line)
{
    for (const char c : line) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=' ||
                        IsFoldSpace(c);
        if (!ok)
            return false;
    }
    return true;
}

bool IsCardLine(const Property& property, QStringView name)
{
    return property.name == u"BEGIN"_s || property.name == u"END"_s
               ? property.raw.trimmed().compare(name, Qt::CaseInsensitive) == 0
               : false;
}

// ---- escapes ----

QString Unescape(QStringView text)
{
    if (!text.contains(u'\\'))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == u'n' || next == u'N') {
                out.append(u'\n');
                ++i;
                continue;
            }
            if (next == u'\\' || next == u',' || next == u';' || next == u':') {
                out.append(next);
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Splits at a separator that no backslash escapes, then unescapes each part.
QStringList SplitEscaped(QStringView text, QChar separator)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == separator) {
            parts.append(Unescape(text.sliced(start, i - start)));
            start = i + 1;
        }
    }
    parts.append(Unescape(text.sliced(std::min(start, text.size()))));
    return parts;
}

// ---- writing ----

// A parameter value in quotes when it holds a character that would end it.
QString ParameterValueText(const QString& value)
{
    if (value.contains(u':') || value.contains(u';') || value.contains(u','))
        return u'"' + QString(value).remove(u'"') + u'"';
    return value;
}

// Appends one content line, folded at 75 octets; a continuation line begins with a space,
// and a cut never falls inside a UTF-8 sequence.
void AppendFolded(QByteArray& out, const QByteArray& line)
{
    constexpr qsizetype kLimit = 75;
    qsizetype start = 0;
    qsizetype room = kLimit;
    while (line.size() - start > room) {
        qsizetype cut = start + room;
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut == start) // not UTF-8 after all: cut where the room ends
            cut = start + room;
        out.append(line.constData() + start, cut - start);
        out.append("\r\n ");
        start = cut;
        room = kLimit - 1;
    }
    out.append(line.constData() + start, line.size() - start);
    out.append("\r\n");
}

QByteArray PropertyLine(const Property& property)
{
    QString head;
    if (!property.group.isEmpty())
        head = property.group + u'.';
    head += property.name.toUpper();
    for (const Parameter& parameter : property.parameters) {
        QStringList values;
        for (const QString& v : parameter.values)
            values.append(ParameterValueText(v));
        head += u';' + parameter.name.toUpper() + u'=' + values.join(u',');
    }
    // A value read from quoted-printable may hold real line breaks, which would end the
    // line: they go as the escape that means a line break.
    QString value = property.raw;
    if (value.contains(u'\n') || value.contains(u'\r'))
        value.replace(u"\r\n"_s, u"\\n"_s).replace(u'\r', u"\\n"_s).replace(u'\n', u"\\n"_s);
    return (head + u':' + value).toUtf8();
}

} // namespace

// ---- Property ----

QStringList Property::ParameterValues(QStringView wanted) const
{
    QStringList values;
    for (const Parameter& parameter : parameters)
        if (parameter.name.compare(wanted, Qt::CaseInsensitive) == 0)
            values += parameter.values;
    return values;
}

namespace {

// Calls `word` with each TYPE word until it answers true, and says whether one did; a PREF
// parameter counts as the word PREF. Writers quote lists (TYPE="work,voice") or run them
// together with spaces; each word is a type.
template <typename Word> bool AnyTypeWord(const std::vector<Parameter>& parameters, Word word)
{
    for (const Parameter& parameter : parameters) {
        if (parameter.name == u"TYPE"_s) {
            for (const QString& v : parameter.values) {
                qsizetype start = 0;
                for (qsizetype i = 0; i <= v.size(); ++i) {
                    if (i < v.size() && v[i] != u',' && v[i] != u' ')
                        continue;
                    if (i > start && word(QStringView(v).mid(start, i - start).trimmed()))
                        return true;
                    start = i + 1;
                }
            }
        } else if (parameter.name == u"PREF"_s && word(QStringView(u"PREF"))) {
            return true;
        }
    }
    return false;
}

} // namespace

QStringList Property::Types() const
{
    QStringList types;
    AnyTypeWord(parameters, [&types](QStringView word) {
        types.append(word.toString().toUpper());
        return false;
    });
    return types;
}

bool Property::HasType(QStringView type) const
{
    // Asked many times a card: the words are compared in place rather than listed by Types().
    return AnyTypeWord(parameters, [type](QStringView word) {
        for (const QChar c : word)
            if (c.unicode() >= 0x80) // case mappings beyond ASCII: exactly as Types() makes them
                return word.toString().toUpper() == type.toString().toUpper();
        // Letter case aside, a word can only match a type of its length; most differ in that.
        return word.size() == type.size() && word.compare(type, Qt::CaseInsensitive) == 0;
    });
}

QString Property::Text() const
{
    // Most values hold no escape: they are given as they are, shared rather than copied.
    if (!raw.contains(u'\\'))
        return raw;
    return Unescape(raw);
}

QStringList Property::Components() const
{
    return SplitEscaped(raw, u';');
}

QStringList Property::Values() const
{
    return SplitEscaped(raw, u',');
}

void Property::SetText(const QString& text)
{
    raw = Escape(text);
}

void Property::SetComponents(const QStringList& components)
{
    QStringList escaped;
    for (const QString& c : components)
        escaped.append(Escape(c));
    raw = escaped.join(u';');
}

void Property::SetValues(const QStringList& values)
{
    QStringList escaped;
    for (const QString& v : values)
        escaped.append(Escape(v));
    raw = escaped.join(u',');
}

void Property::AddParameter(const QString& name, const QStringList& values)
{
    parameters.push_back(Parameter{name.toUpper(), values});
}

// ---- Card ----

namespace {

// Letter case aside, names of different lengths never match; most are told apart by that.
bool SameName(const QString& name, QStringView wanted)
{
    return name.size() == wanted.size() && name.compare(wanted, Qt::CaseInsensitive) == 0;
}

} // namespace

const Property* Card::Find(QStringView name) const
{
    for (const Property& property : properties)
        if (SameName(property.name, name))
            return &property;
    return nullptr;
}

std::vector<const Property*> Card::FindAll(QStringView name) const
{
    std::vector<const Property*> found;
    for (const Property& property : properties)
        if (SameName(property.name, name))
            found.push_back(&property);
    return found;
}

Property& Card::Add(const QString& name)
{
    Property& property = properties.emplace_back();
    property.name = name.toUpper();
    return property;
}

// ---- reading ----

namespace {

// The physical lines first to last (indices into `lines`), each ended by CRLF.
QByteArray SourceLines(const std::vector<QByteArrayView>& lines, std::size_t first,
                       std::size_t last)
{
    QByteArray out;
    for (std::size_t l = first; l <= last; ++l) {
        out.append(lines[l]);
        out.append("\r\n");
    }
    return out;
}

int ReadCardsWith(QByteArrayView input, bool keepSource, const std::function<void(Card&&)>& take,
                  int* replaced)
{
    // A UTF-16 file is read as the UTF-8 of its text.
    const std::optional<QString> utf16 = charset::Utf16FileText(input);
    const QByteArray fromUtf16 = utf16 ? utf16->toUtf8() : QByteArray();
    QByteArrayView bytes = fromUtf16.isNull() ? input : QByteArrayView(fromUtf16);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const std::vector<QByteArrayView> lines = PhysicalLines(bytes);
    HeadCache heads;
    const charset::FileEncoding encoding(bytes);
    int bad = 0;
    int damaged = 0;
    std::optional<Card> card;
    bool broken = false;
    bool afterBinary = false;

    std::size_t i = 0;
    QByteArray joined; // a logical line of several physical ones
    while (i < lines.size()) {
        const std::size_t first = i;
        QByteArrayView line = lines[i++];
        if (line.trimmed().isEmpty()) {
            if (keepSource && afterBinary && card && !card->properties.empty())
                card->properties.back().source.append("\r\n");
            afterBinary = false; // the empty line that ends a version 2.1 base64 value
            continue;
        }
        qsizetype colon = ValueColon(line);
        const bool quotedPrintable = colon > 0 && IsQuotedPrintableHead(line.first(colon));
        const auto continues = [&](QByteArrayView sofar) {
            return i < lines.size() && ((!lines[i].isEmpty() && IsFoldSpace(lines[i].front())) ||
                                        (quotedPrintable && sofar.endsWith('=')));
        };
        // Most lines are whole and read where they are; only the others are joined.
        if (continues(line)) {
            joined = line.toByteArray();
            while (continues(joined)) {
                if (!lines[i].isEmpty() && IsFoldSpace(lines[i].front())) {
                    joined.append(lines[i].sliced(1));
                } else {
                    joined.chop(1);
                    joined.append(lines[i]);
                }
                ++i;
            }
            line = joined;
            colon = ValueColon(line); // the head itself may have been folded
        }

        // A version 2.1 base64 value may run on over unindented lines up to an empty one;
        // whole lines are judged, so a property folded after such a value is still one.
        if (card && afterBinary && colon < 0 && IsBase64Line(line)) {
            if (keepSource && !card->properties.empty())
                card->properties.back().source.append(SourceLines(lines, first, i - 1));
            continue;
        }
        afterBinary = false;
        std::optional<Property> property = ParseProperty(line, colon, heads, encoding, bad);
        if (property && IsCardLine(*property, u"VCARD")) {
            if (property->name == u"BEGIN"_s) {
                if (card)
                    ++damaged; // the one before never ended
                card.emplace();
                broken = false;
            } else if (card) {
                if (broken)
                    ++damaged;
                else
                    take(std::move(*card));
                card.reset();
            }
            continue;
        }
        if (!card)
            continue; // text between cards
        if (!property) {
            broken = true;
            continue;
        }
        if (property->name == u"VERSION"_s) {
            card->version = property->Text().trimmed();
            continue;
        }
        afterBinary = property->binary;
        if (keepSource)
            property->source = SourceLines(lines, first, i - 1);
        card->properties.push_back(std::move(*property));
    }
    if (card)
        ++damaged;
    if (replaced != nullptr)
        *replaced = bad;
    return damaged;
}

} // namespace

int ReadCards(QByteArrayView input, const std::function<void(Card&&)>& take, int* replaced)
{
    return ReadCardsWith(input, false, take, replaced);
}

ReadResult ReadCardsWithSource(QByteArrayView bytes)
{
    ReadResult result;
    result.damaged = ReadCardsWith(
        bytes, true, [&result](Card&& card) { result.cards.push_back(std::move(card)); },
        &result.replaced);
    return result;
}

ReadResult ReadCards(QByteArrayView bytes)
{
    ReadResult result;
    result.damaged = ReadCards(
        bytes, [&result](Card&& card) { result.cards.push_back(std::move(card)); },
        &result.replaced);
    return result;
}

ReadResult ReadCards(QIODevice& device)
{
    return ReadCards(device.readAll());
}

// ---- writing ----

QString Escape(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'\\':
            out.append(u"\\\\");
            break;
        case u',':
            out.append(u"\\,");
            break;
        case u';':
            out.append(u"\\;");
            break;
        case u'\r':
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out.append(u"\\n");
            break;
        case u'\n':
            out.append(u"\\n");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

QByteArray WriteCard(const Card& card)
{
    QByteArray out;
    out.append("BEGIN:VCARD\r\nVERSION:3.0\r\n");
    for (const Property& property : card.properties) {
        const QString upper = property.name.toUpper();
        if (upper == u"BEGIN"_s || upper == u"END"_s || upper == u"VERSION"_s)
            continue;
        AppendFolded(out, PropertyLine(property));
    }
    out.append("END:VCARD\r\n");
    return out;
}

QByteArray WriteProperty(const Property& property)
{
    QByteArray out;
    AppendFolded(out, PropertyLine(property));
    return out;
}

QByteArray WriteCards(const std::vector<Card>& cards)
{
    QByteArray out;
    for (const Card& card : cards)
        out.append(WriteCard(card));
    return out;
}

bool WriteCards(QIODevice& device, const std::vector<Card>& cards)
{
    for (const Card& card : cards) {
        const QByteArray bytes = WriteCard(card);
        if (device.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace vcard
