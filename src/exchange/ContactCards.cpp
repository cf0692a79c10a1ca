#include "exchange/ContactCards.h"

#include "exchange/CardNoteLines.h"
#include "exchange/ContactExchange.h"
#include "index/PinyinInitials.h"
#include "store/ContactStore.h"
#include "store/DateTimeText.h"
#include "store/Schema.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// ---- names ----

bool IsHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x20000 && c <= 0x3134F) || (c >= 0xF900 && c <= 0xFAFF) || c == 0x3007;
}

// The character at i, a surrogate pair as one.
char32_t CodePointAt(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    return text[i].unicode();
}

bool HoldsHan(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = CodePointAt(text, i);
        if (IsHan(c))
            return true;
        if (c > 0xFFFF)
            ++i;
    }
    return false;
}

bool BeginsWithHan(QStringView text)
{
    text = text.trimmed();
    return !text.isEmpty() && IsHan(CodePointAt(text, 0));
}

const char16_t* const kCompoundSurnames[] = {
    u"欧阳", u"司马", u"诸葛", u"上官", u"东方", u"皇甫", u"尉迟", u"公孙",
    u"慕容", u"长孙", u"宇文", u"司徒", u"夏侯", u"轩辕", u"令狐",
};

std::unique_ptr<icu::Transliterator> MakeTransliterator(const char* id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance(id, UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        return nullptr;
    return made;
}

// Transliterators are costly to make, so each thread keeps one of each: a sync pass maps cards
// on its own thread while the window thread may export, and an ICU transliterator is not
// safe to share (transliterate() changes its state).
icu::Transliterator* Transliterator(bool familyName)
{
    struct Transliterators final {
        std::unique_ptr<icu::Transliterator> names =
            MakeTransliterator("Han-Latin/Names; Latin-ASCII");
        std::unique_ptr<icu::Transliterator> plain = MakeTransliterator("Han-Latin; Latin-ASCII");
    };
    thread_local const Transliterators made;
    return (familyName ? made.names : made.plain).get();
}

QString Capitalised(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

// ---- columns and labels ----

using Field = QString ContactRecord::*;

struct ColumnOfField {
    Field field;
    const char16_t* column;
};

// The label of a column in the note: its exchange heading.
QString LabelOf(const QString& column)
{
    const QStringList columns = ExchangeColumns();
    const qsizetype index = columns.indexOf(column);
    if (index >= 0)
        return ExchangeHeadings().at(index);
    if (column == u"gslx"_s)
        return u"公司类型"_s;
    return column;
}

QString ColumnOf(Field field)
{
    for (const ContactTextColumn& c : ContactTextColumns())
        if (c.field == field)
            return QString::fromUtf16(c.name);
    return QString();
}

// Collects the values of a card: the first of each kind goes to its column, the others
// (and any that does not fit) to lines of the note.
class Collector {
public:
    explicit Collector(ContactRecord& record) : record_(record) {}

    // Puts the value into the field when it is empty, otherwise notes it under the label
    // (the field's own when none is given). The same value twice is kept once.
    void Put(Field field, const QString& value, const QString& label = QString())
    {
        const QString text = value.trimmed();
        if (text.isEmpty())
            return;
        QString& slot = record_.*field;
        if (slot.isEmpty()) {
            slot = text;
            return;
        }
        if (slot == text)
            return;
        Note(label.isEmpty() ? LabelOf(ColumnOf(field)) : label, text);
    }

    void Note(const QString& label, const QString& value)
    {
        const QString text = value.trimmed();
        if (text.isEmpty())
            return;
        const QString line = label + u": "_s + text;
        if (noted_.contains(line))
            return;
        noted_.insert(line);
        lines_.append(line);
    }

    QStringList& NoteLines() { return lines_; }

private:
    ContactRecord& record_;
    QStringList lines_;
    QSet<QString> noted_; // lines_ again, looked up in one step: a card may note thousands
};

// Apple's own labels are the same in every language; they read as the phone shows them.
QString AppleLabel(const QString& label)
{
    static const std::pair<const char16_t*, const char16_t*> kLabels[] = {
        {u"HomePage", u"主页"},    {u"Home", u"住宅"},          {u"Work", u"工作"},
        {u"Other", u"其他"},       {u"Main", u"主要"},          {u"Mobile", u"手机"},
        {u"HomeFAX", u"住宅传真"}, {u"WorkFAX", u"工作传真"},   {u"OtherFAX", u"其他传真"},
        {u"Pager", u"寻呼机"},     {u"Anniversary", u"纪念日"}, {u"Assistant", u"助理"},
        {u"Father", u"父亲"},      {u"Mother", u"母亲"},        {u"Parent", u"父母"},
        {u"Brother", u"兄弟"},     {u"Sister", u"姐妹"},        {u"Child", u"子女"},
        {u"Friend", u"朋友"},      {u"Spouse", u"配偶"},        {u"Partner", u"伴侣"},
        {u"Manager", u"上司"},
    };
    for (const auto& [apple, chinese] : kLabels)
        if (label == QString::fromUtf16(apple))
            return QString::fromUtf16(chinese);
    return label;
}

// The Apple labels of a card's groups (item1.X-ABLabel:公司总机), without their
// _$!<...>!$_ wrapping, the first of each group. Found in one pass: a card may hold
// thousands of labelled values.
class GroupLabels {
public:
    explicit GroupLabels(const vcard::Card& card)
    {
        for (const vcard::Property& p : card.properties) {
            if (p.group.isEmpty() || p.name != u"X-ABLABEL"_s)
                continue;
            const QString group = p.group.toCaseFolded();
            if (labels_.contains(group))
                continue;
            const QString label = p.Text().trimmed();
            labels_.insert(group, label.startsWith(u"_$!<"_s) && label.endsWith(u">!$_"_s)
                                      ? AppleLabel(label.mid(4, label.size() - 8))
                                      : label);
        }
    }

    // The label of a grouped property; empty when its group has none.
    QString Of(const vcard::Property& property) const
    {
        if (property.group.isEmpty() || labels_.isEmpty())
            return QString();
        return labels_.value(property.group.toCaseFolded());
    }

private:
    QHash<QString, QString> labels_; // by group, case folded
};

QString Labelled(const QString& own, const QString& fallback)
{
    return own.isEmpty() ? fallback : own;
}

// A phone number as written, without the scheme when it is a tel: URI (VALUE=uri, or a 4.0
// card's number without VALUE=text); elsewhere "tel:" is part of what the user typed.
QString PhoneNumber(const vcard::Card& card, const vcard::Property& property)
{
    QString number = property.Text().trimmed();
    const QStringList value = property.ParameterValues(u"VALUE");
    const bool uri = value.contains(u"uri"_s, Qt::CaseInsensitive) ||
                     (card.version == u"4.0"_s && !value.contains(u"text"_s, Qt::CaseInsensitive));
    if (uri && number.startsWith(u"tel:"_s, Qt::CaseInsensitive))
        number = number.mid(4);
    return number;
}

// A birthday in extended (1985-04-12) or basic (19850412) form, a time part ignored.
std::optional<QDate> BirthdayDate(const QString& value)
{
    const std::optional<QDateTime> moment = ReadDateTimeText(value);
    if (!moment || moment->date().year() < 1900)
        return std::nullopt;
    return moment->date();
}

// An address in the order a Chinese reader writes it (country, region, locality, street,
// extension), run together when it is Chinese; a Latin one from the street outwards,
// separated by commas.
QString AddressText(const QStringList& c)
{
    const auto part = [&](qsizetype i) { return i < c.size() ? c[i].trimmed() : QString(); };
    const QString pobox = part(0), extended = part(1), street = part(2), locality = part(3),
                  region = part(4), country = part(6);
    const QString chinese = country + region + locality + street + extended + pobox;
    if (HoldsHan(chinese))
        return chinese;
    QStringList latin;
    for (const QString& p : {pobox, extended, street, locality, region, country})
        if (!p.isEmpty())
            latin.append(p);
    return latin.join(u", "_s);
}

// Properties that carry nothing for the note: structure, photos, what other properties
// say again, and the private notes phones keep for themselves.
bool IsIgnored(const QString& name)
{
    static const QStringList kIgnored{u"FN"_s,
                                      u"N"_s,
                                      u"UID"_s,
                                      u"REV"_s,
                                      u"PRODID"_s,
                                      u"PHOTO"_s,
                                      u"LOGO"_s,
                                      u"SOUND"_s,
                                      u"KEY"_s,
                                      u"LABEL"_s,
                                      u"SORT-STRING"_s,
                                      u"CLASS"_s,
                                      u"SOURCE"_s,
                                      u"NAME"_s,
                                      u"KIND"_s,
                                      u"X-ABLABEL"_s,
                                      u"X-ABUID"_s,
                                      u"X-ABSHOWAS"_s,
                                      u"X-ABADR"_s, // the address's country again, as a code
                                      u"MAILER"_s,
                                      u"X-PHONETIC-FIRST-NAME"_s,
                                      u"X-PHONETIC-LAST-NAME"_s,
                                      u"X-PHONETIC-MIDDLE-NAME"_s,
                                      u"CLIENTPIDMAP"_s,
                                      u"PROFILE"_s,
                                      u"X-MS-OL-DESIGN"_s, // its business card's layout
                                      u"X-MS-OL-DEFAULT-POSTAL-ADDRESS"_s,
                                      u"XML"_s};
    return kIgnored.contains(name);
}

// The note's label for a property without a column.
QString LabelOfProperty(const QString& name)
{
    static const std::pair<const char16_t*, const char16_t*> kLabels[] = {
        {u"NICKNAME", u"昵称"},
        {u"ROLE", u"角色"},
        {u"ANNIVERSARY", u"纪念日"},
        {u"X-ANNIVERSARY", u"纪念日"},
        {u"X-ABDATE", u"日期"},
        {u"IMPP", u"即时通讯"},
        {u"X-MS-IMADDRESS", u"即时通讯"},
        {u"RELATED", u"关系人"},
        {u"X-ABRELATEDNAMES", u"关系人"},
        {u"X-SPOUSE", u"配偶"},
        {u"TZ", u"时区"},
        {u"GEO", u"位置"},
        {u"X-SKYPE", u"Skype"},
        {u"X-JABBER", u"Jabber"},
        {u"X-AIM", u"AIM"},
        {u"X-ICQ", u"ICQ"},
        {u"X-YAHOO", u"Yahoo"},
        {u"X-GOOGLE-TALK", u"Google Talk"},
        {u"X-WECHAT", u"微信"},
        {u"GENDER", u"性别"},
        {u"LANG", u"语言"},
        {u"MEMBER", u"成员"},
        {u"FBURL", u"日程"},
        {u"CALURI", u"日程"},
        {u"CALADRURI", u"日程"},
    };
    for (const auto& [property, label] : kLabels)
        if (name == QStringView(property))
            return QString::fromUtf16(label);
    return name;
}

// Own properties for the columns vCard has no property for.
struct OwnProperty {
    QStringView name;
    Field field;
};

const OwnProperty kOwnProperties[] = {
    {u"X-HZVTXL-AGE", &ContactRecord::nl},
    {u"X-HZVTXL-SEX", &ContactRecord::xb},
    {u"X-HZVTXL-ID-TYPE", &ContactRecord::zjlx},
    {u"X-HZVTXL-ID-NUMBER", &ContactRecord::zjhm},
    {u"X-HZVTXL-BANK", &ContactRecord::khyh},
    {u"X-HZVTXL-BANK-ACCOUNT", &ContactRecord::yhzh},
    {u"X-HZVTXL-ACCOUNT-NAME", &ContactRecord::khm},
    {u"X-HZVTXL-COMPANY-TYPE", &ContactRecord::gslx},
};
const QString kCreatedProperty = u"X-HZVTXL-CREATED"_s;

bool ValidDate(const QDateTime& moment)
{
    return moment.isValid() && moment.date().year() >= 1900;
}

// Emails with PREF before the others, each group in card order.
// The groups a web-mail service puts every contact into, or its starred ones, in its card
// export: no group of the user's (its CSV export marks them with "* ").
bool IsServiceGroup(const QString& group)
{
    const QString g = group.trimmed();
    return g.compare(u"myContacts"_s, Qt::CaseInsensitive) == 0 ||
           g.compare(u"starred"_s, Qt::CaseInsensitive) == 0;
}

std::vector<const vcard::Property*> PreferredFirst(std::vector<const vcard::Property*> found)
{
    std::stable_partition(found.begin(), found.end(),
                          [](const vcard::Property* p) { return p->HasType(u"PREF"); });
    return found;
}

} // namespace

QString ContactUid(const ContactRecord& contact)
{
    static const QUuid kNamespace(u"6f0c2b8e-3d4a-5b1c-9e7f-2a8d4c6b1e30"_s);
    QString name = QString::number(contact.编号);
    if (ValidDate(contact.time))
        name += u'/' + FormatDateTime(contact.time, 0);
    return QUuid::createUuidV5(kNamespace, name).toString(QUuid::WithoutBraces);
}

std::pair<QString, QString> SplitName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (BeginsWithHan(trimmed)) {
        for (const char16_t* surname : kCompoundSurnames) {
            const QString s = QString::fromUtf16(surname);
            if (trimmed.startsWith(s) && trimmed.size() > s.size())
                return {s, trimmed.mid(s.size()).trimmed()};
        }
        // One character, which may be two UTF-16 units.
        const qsizetype first = trimmed.front().isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
        return {trimmed.left(first), trimmed.mid(first).trimmed()};
    }
    const qsizetype space = trimmed.lastIndexOf(u' ');
    if (space < 0)
        return {trimmed, QString()};
    return {trimmed.mid(space + 1), trimmed.left(space).trimmed()};
}

QString NamePinyin(const QString& text, bool familyName)
{
    icu::Transliterator* transliterator = Transliterator(familyName);
    if (transliterator == nullptr || !HoldsHan(text))
        return text;
    // The transliterator reads a character at a time; its reading of each is kept, since an
    // export of many contacts meets the same characters again and again. Per thread, like the
    // transliterator.
    thread_local QHash<char32_t, QString> readings[2];
    QHash<char32_t, QString>& known = readings[familyName ? 1 : 0];
    QStringList words;
    QString other;
    for (const char32_t c : text.toUcs4()) {
        if (!IsHan(c)) {
            other += QString::fromUcs4(&c, 1);
            continue;
        }
        if (!other.isEmpty())
            words.append(std::exchange(other, QString()));
        auto it = known.find(c);
        if (it == known.end()) {
            const QString one = QString::fromUcs4(&c, 1);
            icu::UnicodeString value(reinterpret_cast<const UChar*>(one.utf16()),
                                     static_cast<int32_t>(one.size()));
            transliterator->transliterate(value);
            it = known.insert(
                c, QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length())
                       .trimmed());
        }
        words.append(*it);
    }
    if (!other.isEmpty())
        words.append(other);
    return words.join(u' ').simplified();
}

QString ConflictMark()
{
    return u" (冲突副本)"_s;
}

QString UnmarkedName(const QString& name)
{
    return name.endsWith(ConflictMark()) ? name.chopped(ConflictMark().size()) : name;
}

QString NameInitials(const QString& name)
{
    return PinyinInitials(UnmarkedName(name));
}

vcard::Card CardFromContact(const ContactRecord& r)
{
    vcard::Card card;
    card.version = u"3.0"_s;
    card.Add(u"UID"_s).SetText(ContactUid(r));
    card.Add(u"FN"_s).SetText(r.xm);
    const QString name = UnmarkedName(r.xm);
    const auto [family, given] = SplitName(name);
    card.Add(u"N"_s).SetComponents(
        {family, given, QString(), QString(), name == r.xm ? QString() : ConflictMark().trimmed()});
    if (HoldsHan(name)) {
        // Phones sort Chinese names by these, so 张三 files under Z, not by stroke count.
        const QString familyPinyin = NamePinyin(family, true);
        const QString givenPinyin = NamePinyin(given, false);
        if (!family.isEmpty())
            card.Add(u"X-PHONETIC-LAST-NAME"_s)
                .SetText(Capitalised(QString(familyPinyin).remove(u' ')));
        if (!given.isEmpty())
            card.Add(u"X-PHONETIC-FIRST-NAME"_s)
                .SetText(Capitalised(QString(givenPinyin).remove(u' ')));
        card.Add(u"SORT-STRING"_s).SetText(QString(familyPinyin + u' ' + givenPinyin).trimmed());
    }
    const auto phone = [&](const QString& number, const QStringList& types) {
        if (number.isEmpty())
            return;
        vcard::Property& p = card.Add(u"TEL"_s);
        p.AddParameter(u"TYPE"_s, types);
        p.SetText(number);
    };
    phone(r.sj, {u"CELL"_s});
    phone(r.dh, {u"HOME"_s, u"VOICE"_s});
    phone(r.cz, {u"HOME"_s, u"FAX"_s});
    phone(r.gsdh, {u"WORK"_s, u"VOICE"_s});
    phone(r.gscz, {u"WORK"_s, u"FAX"_s});
    if (!r.yx.isEmpty()) {
        vcard::Property& p = card.Add(u"EMAIL"_s);
        p.AddParameter(u"TYPE"_s, {u"INTERNET"_s});
        p.SetText(r.yx);
    }
    if (!r.gsmc.isEmpty() || !r.szbm.isEmpty()) {
        QStringList org{r.gsmc};
        if (!r.szbm.isEmpty())
            org.append(r.szbm);
        card.Add(u"ORG"_s).SetComponents(org);
    }
    if (!r.xzzw.isEmpty())
        card.Add(u"TITLE"_s).SetText(r.xzzw);
    if (!r.zz.isEmpty() || !r.yb.isEmpty()) {
        vcard::Property& p = card.Add(u"ADR"_s);
        p.AddParameter(u"TYPE"_s, {u"HOME"_s});
        p.SetComponents({QString(), QString(), r.zz, QString(), QString(), r.yb, QString()});
    }
    if (!r.gsdz.isEmpty()) {
        vcard::Property& p = card.Add(u"ADR"_s);
        p.AddParameter(u"TYPE"_s, {u"WORK"_s});
        p.SetComponents({QString(), QString(), r.gsdz, QString(), QString(), QString(), QString()});
    }
    if (!r.gswz.isEmpty())
        card.Add(u"URL"_s).SetText(r.gswz);
    if (ValidDate(r.srdate))
        card.Add(u"BDAY"_s).SetText(FormatDateTime(r.srdate, 1));
    if (!r.fl.isEmpty())
        card.Add(u"CATEGORIES"_s).SetValues({r.fl});
    if (!r.qq.isEmpty())
        card.Add(u"X-QQ"_s).SetText(r.qq);
    if (!r.msn.isEmpty())
        card.Add(u"X-MSN"_s).SetText(r.msn);
    for (const OwnProperty& own : kOwnProperties) {
        const QString& value = r.*own.field;
        // An age of "0" is how the program stores no age.
        if (value.isEmpty() || (own.field == &ContactRecord::nl && AgeForDisplay(value).isEmpty()))
            continue;
        card.Add(own.name.toString()).SetText(value);
    }
    if (ValidDate(r.time))
        card.Add(kCreatedProperty)
            .SetText(FormatDateTime(r.time, 1) + u'T' + FormatDateTime(r.time, 2));
    // The note's lines for a second phone, e-mail or address go as those properties, so a
    // phone can dial them; the rest is the note.
    NoteProperties note = PropertiesOfNoteLines(r);
    for (vcard::Property& p : note.properties)
        card.properties.push_back(std::move(p));
    if (!note.note.isEmpty())
        card.Add(u"NOTE"_s).SetText(note.note);
    return card;
}

std::optional<ContactRecord> ContactFromCard(const vcard::Card& card, const QDateTime& added)
{
    ContactRecord r;
    Collector collect(r);
    QStringList notes;
    const GroupLabels groupLabels(card);

    // The name: FN, else N.
    if (const vcard::Property* fn = card.Find(u"FN"))
        r.xm = fn->Text().trimmed();
    if (r.xm.isEmpty()) {
        if (const vcard::Property* n = card.Find(u"N")) {
            const QStringList c = n->Components();
            const auto part = [&](qsizetype i) {
                return i < c.size() ? c[i].trimmed() : QString();
            };
            const QString family = part(0), given = part(1), middle = part(2);
            if (HoldsHan(QString(family + given + middle))) {
                r.xm = family + given + middle;
            } else {
                QStringList words;
                for (const QString& w : {given, middle, family})
                    if (!w.isEmpty())
                        words.append(w);
                r.xm = words.join(u' ');
            }
            // A conflict copy whose card lost its FN still reads as the copy.
            const QString mark = ConflictMark().trimmed();
            const QString suffix = part(4);
            if (!r.xm.isEmpty() && (suffix == mark || suffix == mark.mid(1, mark.size() - 2)))
                r.xm += ConflictMark();
        }
    }

    bool homeAddress = false;
    for (const vcard::Property& p : card.properties) {
        const QString& name = p.name;
        if (p.binary)
            continue;
        if (name == u"TEL"_s) {
            const QString number = PhoneNumber(card, p);
            const QString own = groupLabels.Of(p);
            const auto has = [&p](const char16_t* type) { return p.HasType(type); };
            const bool fax = has(u"FAX");
            const bool work = has(u"WORK");
            const bool cell = has(u"CELL") || has(u"IPHONE") || has(u"MOBILE");
            if (fax && work)
                collect.Put(&ContactRecord::gscz, number, own);
            else if (fax)
                collect.Put(&ContactRecord::cz, number, own);
            else if (cell)
                collect.Put(&ContactRecord::sj, number, own);
            else if (work)
                collect.Put(&ContactRecord::gsdh, number, own);
            else if (has(u"PAGER"))
                collect.Note(Labelled(own, u"寻呼机"_s), number);
            else
                collect.Put(&ContactRecord::dh, number, own);
        } else if (name == u"EMAIL"_s) {
            // Handled below, preferred ones first.
        } else if (name == u"ORG"_s) {
            const QStringList c = p.Components();
            collect.Put(&ContactRecord::gsmc, c.value(0));
            collect.Put(&ContactRecord::szbm, c.mid(1).join(u' ').trimmed());
        } else if (name == u"TITLE"_s) {
            collect.Put(&ContactRecord::xzzw, p.Text());
        } else if (name == u"ADR"_s) {
            const QStringList c = p.Components();
            const QString text = AddressText(c);
            const QString code = c.value(5).trimmed();
            const QString own = groupLabels.Of(p);
            if (p.HasType(u"WORK")) {
                collect.Put(&ContactRecord::gsdz, text, own);
                collect.Note(u"公司邮编"_s, code);
            } else if (!homeAddress) {
                homeAddress = true;
                collect.Put(&ContactRecord::zz, text, own);
                collect.Put(&ContactRecord::yb, code);
            } else {
                collect.Note(Labelled(own, u"地址"_s), text);
                collect.Note(Labelled(own, u"地址"_s) + u"邮编"_s, code);
            }
        } else if (name == u"URL"_s) {
            collect.Put(&ContactRecord::gswz, p.Text(), groupLabels.Of(p));
        } else if (name == u"NOTE"_s) {
            const QString text = p.Text();
            if (!text.trimmed().isEmpty())
                notes.append(text);
        } else if (name == u"BDAY"_s) {
            if (const std::optional<QDate> date = BirthdayDate(p.Text());
                date && !ValidDate(r.srdate))
                r.srdate = QDateTime(*date, QTime(0, 0), Qt::UTC);
            else
                collect.Note(u"生日"_s, p.Text());
        } else if (name == u"CATEGORIES"_s) {
            for (const QString& group : p.Values())
                if (!IsServiceGroup(group))
                    collect.Put(&ContactRecord::fl, group);
        } else if (name == u"X-QQ"_s) {
            collect.Put(&ContactRecord::qq, p.Text());
        } else if (name == u"X-MSN"_s) {
            collect.Put(&ContactRecord::msn, p.Text());
        } else if (name == u"IMPP"_s) {
            const QString value = p.Text().trimmed();
            const QString service = p.ParameterValues(u"X-SERVICE-TYPE").join(u' ').toUpper();
            const qsizetype colon = value.indexOf(u':');
            const QString scheme = colon > 0 ? value.left(colon).toLower() : QString();
            const QString account = colon > 0 ? value.mid(colon + 1) : value;
            if (scheme == u"qq"_s || service == u"QQ"_s)
                collect.Put(&ContactRecord::qq, account);
            else if (scheme == u"msnim"_s || scheme == u"msn"_s || service == u"MSN"_s)
                collect.Put(&ContactRecord::msn, account);
            else
                collect.Note(LabelOfProperty(name), value);
        } else if (name == kCreatedProperty) {
            if (const std::optional<QDateTime> moment = ReadDateTimeText(p.Text()))
                r.time = *moment;
        } else if (name.startsWith(u"X-HZVTXL-"_s)) {
            bool known = false;
            for (const OwnProperty& own : kOwnProperties)
                if (name == own.name) {
                    collect.Put(own.field, p.Text());
                    known = true;
                }
            if (!known)
                collect.Note(name, p.Text());
        } else if (name == u"GENDER"_s || name == u"X-WAB-GENDER"_s) {
            // 4.0's M and F; a mail program's 2 and 1, its 0 for none given.
            const bool wab = name == u"X-WAB-GENDER"_s;
            const QString sex = p.Components().value(0).trimmed().toUpper();
            if (sex == (wab ? u"2"_s : u"M"_s))
                collect.Put(&ContactRecord::xb, u"男"_s);
            else if (sex == (wab ? u"1"_s : u"F"_s))
                collect.Put(&ContactRecord::xb, u"女"_s);
            else if (!wab)
                collect.Note(LabelOfProperty(name), p.Text());
        } else if (name == u"X-ANDROID-CUSTOM"_s) {
            // An Android 2.1 export's kinds of value: a type, then its data fields. Those a
            // user entered are noted; the rest are the phone's and its apps' own.
            const QStringList c = p.Components();
            const QString kind = c.value(0).trimmed();
            if (kind == u"vnd.android.cursor.item/nickname"_s)
                collect.Note(LabelOfProperty(u"NICKNAME"_s), c.value(1));
            else if (kind == u"vnd.android.cursor.item/relation"_s)
                collect.Note(LabelOfProperty(u"RELATED"_s), c.value(1));
            else if (kind == u"vnd.android.cursor.item/contact_event"_s)
                collect.Note(c.value(2).trimmed() == u"1"_s ? LabelOfProperty(u"ANNIVERSARY"_s)
                                                            : LabelOfProperty(u"X-ABDATE"_s),
                             c.value(1));
        } else if (!IsIgnored(name)) {
            const QString own = groupLabels.Of(p);
            collect.Note(Labelled(own, LabelOfProperty(name)), p.Text());
        }
    }
    for (const vcard::Property* p : PreferredFirst(card.FindAll(u"EMAIL")))
        collect.Put(&ContactRecord::yx, p->Text(), groupLabels.Of(*p));

    if (r.xm.isEmpty())
        r.xm = !r.gsmc.isEmpty()   ? r.gsmc
               : !r.sj.isEmpty()   ? r.sj
               : !r.dh.isEmpty()   ? r.dh
               : !r.gsdh.isEmpty() ? r.gsdh
                                   : r.yx;
    if (r.xm.isEmpty())
        return std::nullopt;

    notes += collect.NoteLines();
    r.bz = notes.join(u'\n');
    r.nl = AgeForStorage(r.nl);
    if (!ValidDate(r.time))
        r.time = added;
    FitContactToColumns(r);
    return r;
}

qsizetype StoredLength(const QString& text)
{
    qsizetype length = 0;
    for (const QChar c : text)
        if (!c.isLowSurrogate())
            ++length;
    return length;
}

namespace {

// The text columns with their widths, the note and kjj left out; made once.
struct FittedColumn {
    QString ContactRecord::*field;
    QString name;
    int width;
};

const std::vector<FittedColumn>& FittedColumns()
{
    static const std::vector<FittedColumn> columns = [] {
        std::vector<FittedColumn> out;
        for (const ContactTextColumn& c : ContactTextColumns()) {
            const QString name = QString::fromUtf16(c.name);
            const int width = ContactTextWidth(name);
            if (width > 0 && name != u"kjj"_s)
                out.push_back({c.field, name, width});
        }
        return out;
    }();
    return columns;
}

} // namespace

void FitContactToColumns(ContactRecord& r)
{
    QStringList lines;
    for (const FittedColumn& c : FittedColumns()) {
        const QString& column = c.name;
        const int width = c.width;
        QString& value = r.*c.field;
        if (StoredLength(value) <= width)
            continue;
        lines.append(LabelOf(column) + u": "_s + value);
        if (column == u"xm"_s) {
            // A contact needs a name: keep as much of it as fits.
            QString cut;
            for (const QChar ch : value) {
                if (!ch.isLowSurrogate() && StoredLength(cut) == width)
                    break;
                cut.append(ch);
            }
            value = cut.trimmed();
        } else if (column == u"nl"_s) {
            value = u"0"_s;
        } else {
            value.clear();
        }
    }
    if (!lines.isEmpty())
        r.bz = r.bz.isEmpty() ? lines.join(u'\n') : r.bz + u'\n' + lines.join(u'\n');
    r.kjj = NameInitials(r.xm);
}
