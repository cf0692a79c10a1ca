#include "exchange/CardNoteLines.h"

#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using Field = QString ContactRecord::*;

enum class Kind : std::uint8_t {
    Phone,
    Email,
    Url,
    WorkAddress,
    WorkCode,
    Address,
    Code,
    Nickname
};

// A note line the card mapping made, as the property it came from.
struct Taken {
    Kind kind = Kind::Phone;
    QString value;
    QStringList types;
    QString ownLabel; // carried as the group's X-ABLABEL; empty for the mapping's own labels
};

// The labels the card mapping gives a value that found its column filled: the column's
// exchange heading, or a name of its own for what has no column.
struct OwnLabel {
    const char16_t* label;
    Kind kind;
    Field column; // the column that must hold another value; null when none must
    const char16_t* types;
};

const OwnLabel kLabels[] = {
    {u"手机", Kind::Phone, &ContactRecord::sj, u"CELL"},
    {u"电话", Kind::Phone, &ContactRecord::dh, u"HOME,VOICE"},
    {u"传真", Kind::Phone, &ContactRecord::cz, u"HOME,FAX"},
    {u"公司电话", Kind::Phone, &ContactRecord::gsdh, u"WORK,VOICE"},
    {u"公司传真", Kind::Phone, &ContactRecord::gscz, u"WORK,FAX"},
    {u"寻呼机", Kind::Phone, nullptr, u"PAGER"},
    {u"邮箱", Kind::Email, &ContactRecord::yx, u"INTERNET"},
    {u"公司网址", Kind::Url, &ContactRecord::gswz, u""},
    {u"公司地址", Kind::WorkAddress, &ContactRecord::gsdz, u""},
    {u"公司邮编", Kind::WorkCode, nullptr, u""},
    {u"地址", Kind::Address, nullptr, u""},
    {u"地址邮编", Kind::Code, nullptr, u""},
    {u"昵称", Kind::Nickname, nullptr, u""},
};

bool HasAny(const QString& text, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* word : words)
        if (text.contains(QStringView(word), Qt::CaseInsensitive))
            return true;
    return false;
}

// Digits with what phones write between them: spaces, + - ( ) . / # *, a pause (p, w), an
// extension (x, 转).
bool IsPhoneNumber(const QString& value)
{
    bool digit = false;
    for (const QChar c : value) {
        if (c.isDigit() && c.unicode() < 0x80)
            digit = true;
        else if (!QStringView(u" +-()./#*pPwWxX转").contains(c))
            return false;
    }
    return digit;
}

bool IsOneWord(const QString& value)
{
    for (const QChar c : value)
        if (c.isSpace())
            return false;
    return true;
}

bool Filled(const ContactRecord& r, Field column, const QString& other)
{
    const QString held = (r.*column).trimmed();
    return !held.isEmpty() && held != other;
}

// The column the card mapping puts a phone of these types into, as ContactFromCard decides.
Field PhoneColumn(const QStringList& types)
{
    const bool fax = types.contains(u"FAX"_s);
    const bool work = types.contains(u"WORK"_s);
    if (fax && work)
        return &ContactRecord::gscz;
    if (fax)
        return &ContactRecord::cz;
    if (types.contains(u"CELL"_s))
        return &ContactRecord::sj;
    if (work)
        return &ContactRecord::gsdh;
    if (types.contains(u"PAGER"_s))
        return nullptr;
    return &ContactRecord::dh;
}

// The property a line came from, when it is one the mapping would note again in its place.
std::optional<Taken> TakenLine(const ContactRecord& r, const QString& line)
{
    const qsizetype colon = line.indexOf(u": "_s);
    if (colon <= 0)
        return std::nullopt;
    const QString label = line.left(colon);
    const QString value = line.mid(colon + 2);
    // The mapping notes values trimmed, one line each.
    if (value.isEmpty() || value != value.trimmed() || value.contains(u'\r'))
        return std::nullopt;
    for (const OwnLabel& own : kLabels) {
        if (label != QStringView(own.label))
            continue;
        if (own.column != nullptr && !Filled(r, own.column, value))
            return std::nullopt;
        const QStringList types = QString::fromUtf16(own.types).split(u',', Qt::SkipEmptyParts);
        switch (own.kind) {
        case Kind::Phone:
            if (!IsPhoneNumber(value))
                return std::nullopt;
            break;
        case Kind::Email:
            if (!value.contains(u'@') || !IsOneWord(value))
                return std::nullopt;
            break;
        case Kind::Url:
            if (!IsOneWord(value))
                return std::nullopt;
            break;
        case Kind::Address:
        case Kind::Code:
            // Noted only after the first address, which the card gives when the contact
            // has one.
            if (r.zz.trimmed().isEmpty() && r.yb.trimmed().isEmpty())
                return std::nullopt;
            break;
        default:
            break;
        }
        return Taken{own.kind, value, types, QString()};
    }
    // A label of its own (a phone's, a web-mail export's) that says it is a phone or an
    // e-mail address; a phone's own wrapped label would read back as another word.
    if (label.startsWith(u"_$!<"_s) || label != label.trimmed())
        return std::nullopt;
    const bool phoneLabel = HasAny(label, {u"电话", u"手机", u"传真", u"总机", u"寻呼", u"phone",
                                           u"fax", u"mobile", u"cell", u"pager"}) ||
                            label.compare(u"tel"_s, Qt::CaseInsensitive) == 0;
    if (phoneLabel && IsPhoneNumber(value)) {
        QStringList types;
        if (HasAny(label, {u"公司", u"商务", u"工作", u"单位", u"work", u"business", u"office"}))
            types.append(u"WORK"_s);
        if (HasAny(label, {u"手机", u"移动", u"mobile", u"cell"}))
            types.append(u"CELL"_s);
        if (HasAny(label, {u"传真", u"fax"}))
            types.append(u"FAX"_s);
        if (HasAny(label, {u"寻呼", u"pager"}))
            types.append(u"PAGER"_s);
        // Where the types lead to an empty column, the plain phone's does as well.
        const Field column = PhoneColumn(types);
        if (column != nullptr && !Filled(r, column, value)) {
            if (!Filled(r, &ContactRecord::dh, value))
                return std::nullopt;
            types.clear();
        }
        return Taken{Kind::Phone, value, types, label};
    }
    if (HasAny(label, {u"邮箱", u"邮件", u"mail"}) && value.contains(u'@') && IsOneWord(value) &&
        Filled(r, &ContactRecord::yx, value))
        return Taken{Kind::Email, value, {u"INTERNET"_s}, label};
    return std::nullopt;
}

} // namespace

NoteProperties PropertiesOfNoteLines(const ContactRecord& r)
{
    NoteProperties out;
    out.note = r.bz;
    const QStringList lines = r.bz.split(u'\n');
    // From the end up, while each line is one the mapping makes again there: the card
    // mapping notes e-mail addresses after every other value, so none may come above one
    // that is not, and a line it notes twice it keeps once.
    std::vector<Taken> taken;
    QStringList seen;
    bool otherAbove = false;
    qsizetype start = lines.size();
    while (start > 0) {
        const QString& line = lines[start - 1];
        const std::optional<Taken> t = TakenLine(r, line);
        if (!t || seen.contains(line))
            break;
        const bool email = t->kind == Kind::Email;
        if (email && otherAbove)
            break;
        otherAbove = otherAbove || !email;
        seen.append(line);
        taken.insert(taken.begin(), *t);
        --start;
    }
    if (taken.empty())
        return out;
    // A note of blank lines above would not come back.
    QString rest = lines.mid(0, start).join(u'\n');
    if (rest.endsWith(u'\r')) // of a CRLF before the lines taken; a card's breaks are LF
        rest.chop(1);
    if (start > 0 && rest.trimmed().isEmpty())
        return out;
    out.note = start > 0 ? rest : QString();

    int groups = 0;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const Taken& t = taken[i];
        // An address and its postal code are one address, noted as two lines.
        const auto codeAfter = [&](Kind code) {
            if (i + 1 < taken.size() && taken[i + 1].kind == code)
                return taken[++i].value;
            return QString();
        };
        vcard::Property p;
        switch (t.kind) {
        case Kind::Phone:
        case Kind::Email:
            p.name = t.kind == Kind::Phone ? u"TEL"_s : u"EMAIL"_s;
            if (!t.types.isEmpty())
                p.AddParameter(u"TYPE"_s, t.types);
            p.SetText(t.value);
            break;
        case Kind::Url:
            p.name = u"URL"_s;
            p.SetText(t.value);
            break;
        case Kind::Nickname:
            p.name = u"NICKNAME"_s;
            p.SetText(t.value);
            break;
        case Kind::WorkAddress:
        case Kind::Address: {
            const bool work = t.kind == Kind::WorkAddress;
            const QString code = codeAfter(work ? Kind::WorkCode : Kind::Code);
            p.name = u"ADR"_s;
            p.AddParameter(u"TYPE"_s, {work ? u"WORK"_s : u"HOME"_s});
            p.SetComponents({QString(), QString(), t.value, QString(), QString(), code, QString()});
            break;
        }
        case Kind::WorkCode:
        case Kind::Code:
            p.name = u"ADR"_s;
            p.AddParameter(u"TYPE"_s, {t.kind == Kind::WorkCode ? u"WORK"_s : u"HOME"_s});
            p.SetComponents(
                {QString(), QString(), QString(), QString(), QString(), t.value, QString()});
            break;
        }
        if (!t.ownLabel.isEmpty()) {
            p.group = u"item%1"_s.arg(++groups);
            vcard::Property label;
            label.group = p.group;
            label.name = u"X-ABLABEL"_s;
            label.SetText(t.ownLabel);
            out.properties.push_back(std::move(p));
            out.properties.push_back(std::move(label));
        } else {
            out.properties.push_back(std::move(p));
        }
    }
    return out;
}
