/*
 * Turns the rows of a CSV file into contacts ready to be stored, and stored contacts back into
 * rows. The headings decide the path: RecogniseCsvLayout names a layout and ContactsFromCsv reads
 * the rows by it. Rows in the program's own layout go cell by cell into a ContactRecord, while
 * rows of other programs are gathered in a CardBuilder, finished as a vCard and turned into a
 * contact by ContactFromCard. Tables keyed by normalised headings say what a cell fills, and a
 * cell under an unknown heading becomes a labelled note instead of being dropped.
 * CsvRowsFromContacts goes the other way, using the same headings and columns that OwnColumns
 * matches on reading.
 */
#include "exchange/ContactCsv.h"

#include "exchange/ContactCards.h"
#include "exchange/ContactExchange.h"
#include "exchange/ContactImport.h"
#include "index/PinyinInitials.h"
#include "store/ContactStore.h"
#include "store/DateTimeText.h"
#include "store/Schema.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Makes headings comparable whatever their case or outer padding: " First Name" and "first name"
// give the same key. Spaces inside the heading stay; SpacelessKey is the variant that removes them
// too.
QString Key(const QString& heading)
{
    return heading.trimmed().toLower();
}

// Normalises both sides, so callers may pass a heading in its display spelling. Whole headings are
// compared, which means a file with 姓名 does not count as having 姓.
bool Has(const QStringList& headings, const QString& wanted)
{
    for (const QString& h : headings)
        if (Key(h) == Key(wanted))
            return true;
    return false;
}

// A date as spreadsheets and mail programs write it, at its time of day; nothing for no
// date (empty, Outlook's 0/0/00) or text that is none.
std::optional<QDateTime> DateText(const QString& value)
{
    // Accepts what ReadDateTimeText can read first, then tries the listed forms on the date part
    // and the time part separately. Callers tell a missing date from a broken one themselves,
    // because both come back as nothing.
    const QString text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The program's own forms first, read by hand: a spreadsheet of thousands of rows.
    if (const std::optional<QDateTime> moment = ReadDateTimeText(text))
        return moment->date().year() >= 1900 ? moment : std::nullopt;
    // A mail program writes its locale's short date: month first in English, day first
    // where the month cannot be first.
    static const QStringList kDates{u"yyyy-MM-dd"_s, u"yyyy/M/d"_s,     u"yyyy-M-d"_s,
                                    u"yyyy.M.d"_s,   u"yyyy年M月d日"_s, u"yyyyMMdd"_s,
                                    u"M/d/yyyy"_s,   u"d/M/yyyy"_s,     u"d.M.yyyy"_s};
    // The form without seconds comes last. A time that fits none of the three makes the whole
    // value unreadable further down.
    static const QStringList kTimes{u"HH:mm:ss"_s, u"H:mm:ss"_s, u"H:mm"_s};
    QString datePart = text;
    QString timePart;
    // A space takes precedence over a T as the separator, and either must stand after the first
    // character. With neither, the whole text is the date and the time stays midnight.
    const qsizetype space = text.indexOf(u' ');
    const qsizetype t = text.indexOf(u'T');
    const qsizetype split = space > 0 ? space : (t > 0 ? t : -1);
    if (split > 0) {
        datePart = text.left(split);
        timePart = text.mid(split + 1).trimmed();
    }
    // The first form that gives a valid date wins, so the order of the list settles ambiguous
    // dates: "3/4/2001" is read as 4 March by M/d/yyyy, while "25/4/2001" fails there, having no
    // month 25, and is read as 25 April by d/M/yyyy.
    QDate date;
    for (const QString& form : kDates) {
        date = QDate::fromString(datePart, form);
        if (date.isValid())
            break;
    }
    // The same lower bound as for the program's own forms above, and the one CsvRowsFromContacts
    // applies when writing.
    if (!date.isValid() || date.year() < 1900)
        return std::nullopt;
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        // The mark is dropped without any conversion: the time of day is taken as written, and the
        // result is labelled UTC whether or not the mark was there.
        if (timePart.endsWith(u'Z'))
            timePart.chop(1);
        // Reset to an invalid time, so that the check after the loop can tell that no form
        // matched; the midnight set above would pass as a valid result.
        time = QTime();
        for (const QString& form : kTimes) {
            time = QTime::fromString(timePart, form);
            if (time.isValid())
                break;
        }
        // A date followed by something that is no time, such as "2001-02-03 noon", is refused as a
        // whole. The caller can then keep the original text instead of a silently shortened date.
        if (!time.isValid())
            return std::nullopt;
    }
    // UTC has no daylight-saving gaps, so the date and time of day read above stand in the result
    // unchanged.
    return QDateTime(date, time, Qt::UTC);
}

// A mail program's date that stands for none: every number in it zero ("0/0/00").
bool IsNoDate(const QString& value)
{
    // Remembers that at least one zero was seen. Without it a text of separators alone, such as
    // "--", or an empty one would pass as a date that stands for none.
    bool digit = false;
    for (const QChar c : value) {
        if (c.isDigit()) {
            if (c != u'0')
                return false;
            digit = true;
        } else if (c != u'/' && c != u'-' && c != u'.' && !c.isSpace()) {
            // Any other character means the text is something else, so Fill goes on to read or
            // keep it instead of discarding it.
            return false;
        }
    }
    return digit;
}

// ---- the program's own layout ----

QString ContactRecord::*TextField(const QString& column)
{
    // Built once, on the first call, from the store's own list of text columns, so a text column
    // added there is found here without a change.
    static const QHash<QString, QString ContactRecord::*> fields = [] {
        QHash<QString, QString ContactRecord::*> byName;
        for (const ContactTextColumn& c : ContactTextColumns())
            byName.insert(QString::fromUtf16(c.name), c.field);
        return byName;
    }();
    // A null member pointer means the column is no text column; OwnRow and CsvRowsFromContacts
    // both test for it before they dereference it.
    return fields.value(column, nullptr);
}

// The exchange column under each heading of the file; empty for a heading of none.
QStringList OwnColumns(const QStringList& headings)
{
    // The two lists are read in parallel: the heading at an index belongs to the column at the
    // same index, so they must keep the same order and length.
    const QStringList exchangeHeadings = ExchangeHeadings();
    const QStringList exchangeColumns = ExchangeColumns();
    // Gets one entry per heading, an empty one for an unknown heading, so that cell i of a row
    // belongs to entry i here.
    QStringList columns;
    for (const QString& heading : headings) {
        const qsizetype index = exchangeHeadings.indexOf(heading.trimmed());
        columns.append(index >= 0 ? exchangeColumns[index] : QString());
    }
    return columns;
}

// Reads one row of the program's own layout. Cells that fit no column, and dates that cannot be
// read, are collected as "heading: value" lines and added to the note at the end. A row without a
// name gives nothing, whatever else it holds.
std::optional<ContactRecord> OwnRow(const QStringList& headings, const QStringList& columns,
                                    const QStringList& row, const QDateTime& added)
{
    ContactRecord r;
    QStringList notes;
    QString kjj;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QString value = row[i];
        // Skipping blank cells here means a blank date is not noted as unreadable and a blank cell
        // leaves its field at the default.
        if (value.trimmed().isEmpty())
            continue;
        // A row may be longer than the heading line. Such a cell has neither heading nor column,
        // and is noted below under its position counted from one: index 4 becomes 第5列.
        const QString heading = i < headings.size() ? headings[i].trimmed() : QString();
        const QString column = i < columns.size() ? columns[i] : QString();
        if (column == u"srdate"_s || column == u"[time]"_s) {
            // A date that cannot be read is not lost: its text goes to the note under its heading.
            // A birthday keeps its date but not its time of day, so "1980-05-06 13:00" is stored
            // as midnight of 6 May 1980.
            const std::optional<QDateTime> moment = DateText(value);
            if (!moment)
                notes.append(heading + u": "_s + value.trimmed());
            else if (column == u"srdate"_s)
                r.srdate = QDateTime(moment->date(), QTime(0, 0), Qt::UTC);
            else
                r.time = *moment;
        } else if (column == u"kjj"_s) {
            // Held back instead of being stored at once, because FitContactToColumns makes kjj
            // again from the name and would overwrite it.
            kjj = value.trimmed();
        } else if (QString ContactRecord::*field = TextField(column)) {
            // The note keeps its line breaks and spaces; a short text loses only the spaces
            // a spreadsheet pads it with.
            r.*field = column == u"bz"_s ? value : value.trimmed();
        } else {
            notes.append((heading.isEmpty() ? u"第%1列"_s.arg(i + 1) : heading) + u": "_s +
                         value.trimmed());
        }
    }
    // Checked before the notes are joined: leftover cells alone do not make a contact.
    // ContactsFromCsv counts the row as nameless.
    if (r.xm.trimmed().isEmpty())
        return std::nullopt;
    // The file's own note comes first and the collected lines follow it. This has to happen before
    // the fitting below, which needs the finished texts.
    if (!notes.isEmpty())
        r.bz = r.bz.isEmpty() ? notes.join(u'\n') : r.bz + u'\n' + notes.join(u'\n');
    r.nl = AgeForStorage(r.nl);
    // Covers both a missing creation time and one that could not be read; the unreadable text is
    // already among the notes.
    if (!r.time.isValid())
        r.time = added;
    // Must run before the file's kjj is put back, since it replaces that field. A kjj longer than
    // its column is passed over, which leaves the one made from the name.
    FitContactToColumns(r);
    // Kept as the Excel import keeps it; made from the name when the file has none.
    if (!kjj.isEmpty() && StoredLength(kjj) <= ContactTextWidth(u"kjj"_s))
        r.kjj = kjj;
    return r;
}

// ---- rows that become cards ----

// A CSV row seen as a card's properties, added one by one.
class CardBuilder {
public:
    // Name parts are collected here and written as a single N in Finish, because the columns of
    // one name can stand anywhere in the row.
    void Name(int part, const QString& value) { name_[part] = value; }

    // Adds a new property on each call, so two columns mapped to the same property give two
    // properties on the card.
    void Text(const QString& property, const QString& value) { card_.Add(property).SetText(value); }

    // Puts the values into one property as a list, unlike repeated calls of Text, which would make
    // a property for each.
    void List(const QString& property, const QStringList& values)
    {
        card_.Add(property).SetValues(values);
    }

    // Adds a property with optional TYPE values and an optional label. Empty types leave the TYPE
    // parameter out altogether.
    void Typed(const QString& property, const QString& value, const QStringList& types,
               const QString& label = QString())
    {
        vcard::Property& p = card_.Add(property);
        if (!types.isEmpty())
            p.AddParameter(u"TYPE"_s, types);
        // Everything set through p has to be set before Label, which adds another property and may
        // leave p dangling.
        p.SetText(value);
        Label(p, label);
    }

    // The components must come in the order of vCard's ADR: post office box, extended address,
    // street, city, region, postal code, country. Both callers pass all seven, blank ones
    // included.
    void Address(const QStringList& components, const QStringList& types,
                 const QString& label = QString())
    {
        vcard::Property& p = card_.Add(u"ADR"_s);
        if (!types.isEmpty())
            p.AddParameter(u"TYPE"_s, types);
        p.SetComponents(components);
        Label(p, label);
    }

    // Kept until Finish for the same reason as the name's parts: company and department share one
    // ORG but come from separate columns.
    void Organisation(int part, const QString& value) { org_[part] = value; }

    // A mail program's initials, noted unless they are only those of the name's parts.
    void Initials(const QString& heading, const QString& value) { initials_ = {heading, value}; }

    void Note(const QString& label, const QString& value)
    {
        // Through a grouped property, so the card mapping notes it under this label.
        vcard::Property& p = card_.Add(u"X-CSV"_s);
        // The text goes in before the label, for the reason given in Typed.
        p.SetText(value);
        Label(p, label);
    }

    // Writes what had to wait for the whole row: the initials, N and ORG. It moves the card out,
    // so it must be the last call on a builder, and each row needs a builder of its own.
    vcard::Card Finish()
    {
        // The initials can only be judged now, because their column may come before those of the
        // name.
        if (!initials_.second.isEmpty() && !AreInitialsOfName(initials_.second))
            Note(initials_.first, initials_.second);
        // N has five components: family, given, middle, prefix and suffix. The last two have no
        // source here and stay empty, and a part without a column reads as empty from the map.
        if (!name_.isEmpty()) {
            card_.Add(u"N"_s).SetComponents(
                {name_.value(0), name_.value(1), name_.value(2), QString(), QString()});
        }
        if (!org_.isEmpty())
            card_.Add(u"ORG"_s).SetComponents({org_.value(0), org_.value(1)});
        // card_ is a member, so a plain return would copy it; the explicit move avoids that.
        return std::move(card_);
    }

private:
    // "Z.S.", "J. Q. S.": a letter of each part of the name, in any order, dots and
    // spaces between.
    bool AreInitialsOfName(const QString& initials) const
    {
        // Compares letters as a set with repetitions. For the parts Smith, John and Quincy,
        // "J.Q.S." becomes JQS, and each letter finds and uses up one of s, j, q, so the initials
        // say nothing new. "J.J.S." fails at its second J and is noted.
        QString letters = initials;
        letters.remove(u'.').remove(u' ');
        QStringList firsts;
        for (const QString& part : name_)
            if (!part.trimmed().isEmpty())
                firsts.append(part.trimmed().left(1).toCaseFolded());
        // More letters than name parts cannot all be matched. A value of dots and spaces alone
        // also counts as no initials of the name, so it is noted.
        if (letters.isEmpty() || letters.size() > firsts.size())
            return false;
        for (const QChar c : letters) {
            const qsizetype at = firsts.indexOf(QString(c).toCaseFolded());
            if (at < 0)
                return false;
            // Each name part may answer for one letter only, so a matched one is taken out.
            firsts.removeAt(at);
        }
        return true;
    }

    // Ties a label to a property the way vCard groups do: both carry the same group name, and
    // X-ABLABEL holds the label's text. An empty label leaves the property ungrouped.
    void Label(vcard::Property& p, const QString& label)
    {
        if (label.isEmpty())
            return;
        // The counter rises before use, so the groups of a card are item1, item2 and so on. The
        // number must be unique within the card, or a label would apply to two properties.
        const QString group = u"item%1"_s.arg(++groups_);
        p.group = group;
        // Adding may move the card's properties, p among them.
        vcard::Property& l = card_.Add(u"X-ABLABEL"_s);
        l.group = group;
        l.SetText(label);
    }

    // Receives properties in the order the cells are read; the name, the organisation and the
    // initials wait in the members below until Finish.
    vcard::Card card_;
    // A map instead of fixed strings, so that an empty map tells Finish that no part was given and
    // no N is due.
    QMap<int, QString> name_;              // 0 family, 1 given, 2 middle
    QMap<int, QString> org_;               // 0 company, 1 department
    std::pair<QString, QString> initials_; // heading, value
    int groups_ = 0;
};

// What a heading of another program's file fills on the card when its value is all it needs.
struct CardField {
    // Selects the branch in Fill, which reads just the members that kind uses. Gender, Choice and
    // Initials also need the column's heading, since their values can end up as labelled notes.
    enum class Kind : std::uint8_t {
        Name,
        Organisation,
        Text,
        Typed,
        Ignored,    // says nothing another heading does not (an e-mail's type, display name)
        Date,       // the property in ISO form when the value is a date; none for "0/0/00"
        Categories, // ';' between the groups
        Gender,     // GENDER M or F; `types` the values that stand for none
        Choice,     // noted unless one of `types`, the values that stand for the default
        Initials,
        IdNumber, // X-HZVTXL-ID-NUMBER, and X-HZVTXL-ID-TYPE when `types` names the kind
    };
    Kind kind = Kind::Text;
    int part = 0;           // of the name (0 family, 1 given, 2 middle) or the organisation
    QString property;       // Text, Typed, Date
    QStringList types;      // Typed (TYPE values), Gender and Choice (values meaning none)
    bool asWritten = false; // the value with its spaces and line breaks (notes), else trimmed
    QString label;          // Typed: the label of a phone no TYPE names
};

// These small makers keep the tables below readable and fill the members in declaration order; a
// new member of CardField has to be given a place in each of them.
CardField NamePart(int part)
{
    return {CardField::Kind::Name, part, {}, {}, false, {}};
}

CardField OrganisationPart(int part)
{
    return {CardField::Kind::Organisation, part, {}, {}, false, {}};
}

CardField TextOf(const QString& property, bool asWritten = false)
{
    return {CardField::Kind::Text, 0, property, {}, asWritten, {}};
}

CardField TypedOf(const QString& property, const QStringList& types, const QString& label = {})
{
    return {CardField::Kind::Typed, 0, property, types, false, label};
}

// For the kinds whose `types` are no TYPE values but values with a meaning of their own: the
// defaults to leave out, or the name of an identity document.
CardField Of(CardField::Kind kind, const QString& property = {}, const QStringList& types = {})
{
    return {kind, 0, property, types, false, {}};
}

// The headings a desktop mail program's export has in both of its languages (its English
// and its Chinese locale), beyond those every export shares; addresses are read with each
// language's own address headings. Keys as Key() makes them, spaces removed.
const QHash<QString, CardField>& MailProgramFields()
{
    using Kind = CardField::Kind;
    // Written in lower case because Fill lowers the value before it looks it up; an entry with a
    // capital letter would not match.
    static const QStringList kNormal{u"normal"_s, u"普通"_s, u"中"_s};
    // Listed as groups of headings that share one meaning and spread into a hash with one entry
    // per heading, once per run. Each key has to be lower case and without spaces, as SpacelessKey
    // makes it, or it will not be found.
    static const QHash<QString, CardField> fields = [] {
        const std::pair<QStringList, CardField> entries[] = {
            {{u"e-mailaddress"_s, u"e-mail2address"_s, u"e-mail3address"_s},
             TypedOf(u"EMAIL"_s, {})},
            {{u"e-mailtype"_s, u"e-mail2type"_s, u"e-mail3type"_s, u"e-maildisplayname"_s,
              u"e-mail2displayname"_s, u"e-mail3displayname"_s},
             Of(Kind::Ignored)},
            {{u"mobilephone"_s, u"移动电话"_s}, TypedOf(u"TEL"_s, {u"CELL"_s})},
            {{u"businessphone"_s, u"businessphone2"_s, u"companymainphone"_s, u"单位主要电话"_s},
             TypedOf(u"TEL"_s, {u"WORK"_s})},
            {{u"homephone"_s, u"homephone2"_s}, TypedOf(u"TEL"_s, {u"HOME"_s})},
            {{u"businessfax"_s}, TypedOf(u"TEL"_s, {u"WORK"_s, u"FAX"_s})},
            {{u"homefax"_s}, TypedOf(u"TEL"_s, {u"HOME"_s, u"FAX"_s})},
            {{u"otherfax"_s, u"其他传真"_s}, TypedOf(u"TEL"_s, {u"FAX"_s})},
            {{u"pager"_s}, TypedOf(u"TEL"_s, {u"PAGER"_s})},
            {{u"assistant'sphone"_s}, TypedOf(u"TEL"_s, {}, u"助理的电话"_s)},
            {{u"callback"_s}, TypedOf(u"TEL"_s, {}, u"回电话"_s)},
            {{u"carphone"_s}, TypedOf(u"TEL"_s, {}, u"车载电话"_s)},
            {{u"isdn"_s}, TypedOf(u"TEL"_s, {u"ISDN"_s}, u"ISDN"_s)},
            {{u"otherphone"_s}, TypedOf(u"TEL"_s, {}, u"其他电话"_s)},
            {{u"primaryphone"_s}, TypedOf(u"TEL"_s, {}, u"主要电话"_s)},
            {{u"radiophone"_s}, TypedOf(u"TEL"_s, {}, u"无绳电话"_s)},
            {{u"tty/tddphone"_s}, TypedOf(u"TEL"_s, {}, u"TTY/TDD 电话"_s)},
            {{u"webpage"_s}, TypedOf(u"URL"_s, {})},
            {{u"单位"_s}, OrganisationPart(0)},
            {{u"birthday"_s, u"生日"_s}, Of(Kind::Date, u"BDAY"_s)},
            {{u"anniversary"_s, u"纪念日"_s}, Of(Kind::Date, u"X-ANNIVERSARY"_s)},
            {{u"categories"_s, u"类别"_s}, Of(Kind::Categories)},
            {{u"gender"_s, u"性别"_s}, Of(Kind::Gender, {}, {u"unspecified"_s, u"未指定"_s})},
            {{u"priority"_s, u"优先级"_s}, Of(Kind::Choice, {}, kNormal)},
            {{u"sensitivity"_s, u"敏感度"_s}, Of(Kind::Choice, {}, kNormal)},
            {{u"private"_s, u"私有"_s},
             Of(Kind::Choice, {}, {u"false"_s, u"假"_s, u"否"_s, u"关"_s})},
            {{u"initials"_s, u"缩写"_s}, Of(Kind::Initials)},
            {{u"governmentidnumber"_s}, Of(Kind::IdNumber)},
            {{u"身份证编号"_s}, Of(Kind::IdNumber, {}, {u"身份证"_s})},
        };
        QHash<QString, CardField> byKey;
        for (const auto& [keys, field] : entries)
            for (const QString& key : keys)
                byKey.insert(key, field);
        return byKey;
    }();
    return fields;
}

// Lets one table key serve several spellings: "E-mail 2 Address" and "E-mail2Address" both become
// "e-mail2address".
QString SpacelessKey(const QString& heading)
{
    return Key(heading).remove(u' ');
}

// Puts one cell on the card as its field describes. Callers skip blank cells first. The heading
// may be left out where the table holds none of the kinds that note a value under it, as with the
// kFields tables of both row readers.
void Fill(CardBuilder& card, const CardField& field, const QString& value,
          const QString& heading = QString())
{
    // Notes keep their line breaks and outer spaces; other values lose their padding, which also
    // matters for the comparisons below.
    const QString v = field.asWritten ? value : value.trimmed();
    // Whether the value is one of those that stand for none.
    const auto none = [&] { return field.types.contains(v.toLower()); };
    switch (field.kind) {
    case CardField::Kind::Name:
        card.Name(field.part, v);
        break;
    case CardField::Kind::Organisation:
        card.Organisation(field.part, v);
        break;
    case CardField::Kind::Text:
        card.Text(field.property, v);
        break;
    case CardField::Kind::Typed:
        card.Typed(field.property, v, field.types, field.label);
        break;
    case CardField::Kind::Ignored:
        break;
    case CardField::Kind::Date:
        // Tested before the date is read, so that a placeholder leaves no property at all instead
        // of falling through to the branch that keeps unreadable text.
        if (IsNoDate(v))
            break;
        if (const std::optional<QDateTime> date = DateText(v))
            card.Text(field.property, FormatDateTime(*date, 1));
        else
            card.Text(field.property, v); // noted by the card mapping as it is
        break;
    case CardField::Kind::Categories: {
        // Blank pieces are dropped: "Friends; ;Work" gives the two groups Friends and Work, and a
        // cell of separators alone gives no CATEGORIES.
        QStringList groups;
        for (const QString& g : v.split(u';'))
            if (!g.trimmed().isEmpty())
                groups.append(g.trimmed());
        if (!groups.isEmpty())
            card.List(u"CATEGORIES"_s, groups);
        break;
    }
    case CardField::Kind::Gender: {
        const QString l = v.toLower();
        if (l == u"male"_s || l == u"男"_s)
            card.Text(u"GENDER"_s, u"M"_s);
        else if (l == u"female"_s || l == u"女"_s)
            card.Text(u"GENDER"_s, u"F"_s);
        else if (!none())
            card.Note(heading, v);
        break;
    }
    case CardField::Kind::Choice:
        // A default says nothing about the contact: "Normal" under Priority is dropped, while
        // "High" is noted under that heading.
        if (!none())
            card.Note(heading, v);
        break;
    case CardField::Kind::Initials:
        card.Initials(heading, v);
        break;
    case CardField::Kind::IdNumber:
        // The kind of document is added just when the heading itself names it: 身份证编号 gives number
        // and type, "Government ID Number" the number alone.
        card.Text(u"X-HZVTXL-ID-NUMBER"_s, v);
        if (!field.types.isEmpty())
            card.Text(u"X-HZVTXL-ID-TYPE"_s, field.types.front());
        break;
    }
}

// Several values in one web-mail cell are separated by " ::: ".
QStringList WebMailValues(const QString& cell)
{
    // A cell without the separator gives one value, and "123 ::: 456" gives two. Blank pieces are
    // left out, so callers add no empty properties.
    QStringList values;
    for (const QString& v : cell.split(u" ::: "_s))
        if (!v.trimmed().isEmpty())
            values.append(v.trimmed());
    return values;
}

// The vCard types of a web-mail label ("Mobile", "* Work", "Home Fax"); a label of its own
// stays a label.
QStringList WebMailTypes(QString label, QString& own)
{
    // Returns the TYPE values and writes to `own` just for a label that matches no known word, so
    // the caller must pass it in empty. "* Work" gives PREF and WORK; "* School" gives PREF, with
    // School in `own`.
    label = label.trimmed();
    QStringList types;
    if (label.startsWith(u"* "_s)) { // the primary value
        types.append(u"PREF"_s);
        label = label.mid(2).trimmed();
    }
    // Lowered for the comparisons alone; a label of its own keeps the case it has in the file.
    const QString l = label.toLower();
    if (l == u"mobile"_s || l == u"cell"_s)
        types.append(u"CELL"_s);
    else if (l == u"home"_s)
        types.append(u"HOME"_s);
    else if (l == u"work"_s)
        types.append(u"WORK"_s);
    else if (l == u"home fax"_s)
        types << u"HOME"_s << u"FAX"_s;
    else if (l == u"work fax"_s)
        types << u"WORK"_s << u"FAX"_s;
    else if (l == u"fax"_s || l == u"other fax"_s)
        types.append(u"FAX"_s);
    else if (l == u"pager"_s)
        types.append(u"PAGER"_s);
    else if (l != u"other"_s && l != u"main"_s && !l.isEmpty())
        own = label;
    return types;
}

// Reads rows with English headings, whether from a web-mail service or a desktop program. Single
// cells go to the card at once. Addresses, birthday parts and numbered groups are spread over
// several columns, so the first pass collects them and the code after the loop writes them.
void WebMailRow(CardBuilder& card, const QStringList& headings, const QStringList& row)
{
    // Keys are lower case with their inner spaces kept, as the loop makes them. This table is
    // asked after MailProgramFields, so an entry there decides when both know a heading.
    static const QHash<QString, CardField> kFields{
        {u"first name"_s, NamePart(1)},
        {u"given name"_s, NamePart(1)},
        {u"middle name"_s, NamePart(2)},
        {u"additional name"_s, NamePart(2)},
        {u"last name"_s, NamePart(0)},
        {u"family name"_s, NamePart(0)},
        {u"name"_s, TextOf(u"FN"_s)},
        {u"display name"_s, TextOf(u"FN"_s)},
        {u"nickname"_s, TextOf(u"NICKNAME"_s, true)},
        // The name's pinyin and a link to the service's picture: what a card has for them.
        {u"phonetic first name"_s, TextOf(u"X-PHONETIC-FIRST-NAME"_s)},
        {u"phonetic middle name"_s, TextOf(u"X-PHONETIC-MIDDLE-NAME"_s)},
        {u"phonetic last name"_s, TextOf(u"X-PHONETIC-LAST-NAME"_s)},
        {u"photo"_s, TextOf(u"PHOTO"_s)},
        {u"organization name"_s, OrganisationPart(0)},
        {u"company"_s, OrganisationPart(0)},
        {u"organization department"_s, OrganisationPart(1)},
        {u"department"_s, OrganisationPart(1)},
        {u"organization title"_s, TextOf(u"TITLE"_s)},
        {u"job title"_s, TextOf(u"TITLE"_s)},
        {u"notes"_s, TextOf(u"NOTE"_s, true)},
        // A desktop mail program's export: its own headings, not numbered.
        {u"primary email"_s, TypedOf(u"EMAIL"_s, {u"PREF"_s})},
        {u"secondary email"_s, TypedOf(u"EMAIL"_s, {})},
        {u"work phone"_s, TypedOf(u"TEL"_s, {u"WORK"_s})},
        {u"home phone"_s, TypedOf(u"TEL"_s, {u"HOME"_s})},
        {u"fax number"_s, TypedOf(u"TEL"_s, {u"FAX"_s})},
        {u"pager number"_s, TypedOf(u"TEL"_s, {u"PAGER"_s})},
        {u"mobile number"_s, TypedOf(u"TEL"_s, {u"CELL"_s})},
        {u"organization"_s, OrganisationPart(0)},
        {u"web page 1"_s, TypedOf(u"URL"_s, {})},
        {u"web page 2"_s, TypedOf(u"URL"_s, {})},
    };
    // Its addresses come in parts, which join the numbered groups as their parts would.
    static const QHash<QString, std::pair<QString, QString>> kAddressParts{
        {u"home address"_s, {u"Address home"_s, u"street"_s}},
        {u"home address 2"_s, {u"Address home"_s, u"extended address"_s}},
        {u"home city"_s, {u"Address home"_s, u"city"_s}},
        {u"home state"_s, {u"Address home"_s, u"region"_s}},
        {u"home zipcode"_s, {u"Address home"_s, u"postal code"_s}},
        {u"home country"_s, {u"Address home"_s, u"country"_s}},
        {u"work address"_s, {u"Address work"_s, u"street"_s}},
        {u"work address 2"_s, {u"Address work"_s, u"extended address"_s}},
        {u"work city"_s, {u"Address work"_s, u"city"_s}},
        {u"work state"_s, {u"Address work"_s, u"region"_s}},
        {u"work zipcode"_s, {u"Address work"_s, u"postal code"_s}},
        {u"work country"_s, {u"Address work"_s, u"country"_s}},
        // The other desktop mail program's: three kinds, each street in up to three lines.
        {u"home street"_s, {u"Address home"_s, u"street"_s}},
        {u"home street 2"_s, {u"Address home"_s, u"extended address"_s}},
        {u"home street 3"_s, {u"Address home"_s, u"extended address"_s}},
        {u"home postal code"_s, {u"Address home"_s, u"postal code"_s}},
        {u"home country/region"_s, {u"Address home"_s, u"country"_s}},
        {u"home address po box"_s, {u"Address home"_s, u"po box"_s}},
        {u"business street"_s, {u"Address work"_s, u"street"_s}},
        {u"business street 2"_s, {u"Address work"_s, u"extended address"_s}},
        {u"business street 3"_s, {u"Address work"_s, u"extended address"_s}},
        {u"business city"_s, {u"Address work"_s, u"city"_s}},
        {u"business state"_s, {u"Address work"_s, u"region"_s}},
        {u"business postal code"_s, {u"Address work"_s, u"postal code"_s}},
        {u"business country/region"_s, {u"Address work"_s, u"country"_s}},
        {u"business country"_s, {u"Address work"_s, u"country"_s}}, // its older versions
        {u"business address po box"_s, {u"Address work"_s, u"po box"_s}},
        {u"other street"_s, {u"Address other"_s, u"street"_s}},
        {u"other street 2"_s, {u"Address other"_s, u"extended address"_s}},
        {u"other street 3"_s, {u"Address other"_s, u"extended address"_s}},
        {u"other city"_s, {u"Address other"_s, u"city"_s}},
        {u"other state"_s, {u"Address other"_s, u"region"_s}},
        {u"other postal code"_s, {u"Address other"_s, u"postal code"_s}},
        {u"other country/region"_s, {u"Address other"_s, u"country"_s}},
        {u"other country"_s, {u"Address other"_s, u"country"_s}},
        {u"other address po box"_s, {u"Address other"_s, u"po box"_s}},
    };
    // And its birthday in three columns.
    static const QStringList kBirthParts{u"birth year"_s, u"birth month"_s, u"birth day"_s};
    // Three empty slots for year, month and day, in the order of kBirthParts, so the index found
    // there is the slot to fill.
    QStringList birth(3);
    // Splits "E-mail 1 - Value" into "E-mail", "1" and "Value". The first two make the group
    // "E-mail 1", and the third becomes the key "value" within it.
    static const QRegularExpression kNumbered(u"^(.+?) (\\d+) - (.+)$"_s);
    // Numbered groups: "Phone 1" → {"Label": ..., "Value": ...}.
    QMap<QString, QMap<QString, QString>> groups;
    // The map sorts its keys as text, which would put "Phone 10" before "Phone 2". This list keeps
    // the order in which the groups first appear in the file.
    QStringList groupOrder;
    // Stops at the shorter of row and headings. Cells past the last heading are noted by
    // ContactsFromCsv.
    for (qsizetype i = 0; i < row.size() && i < headings.size(); ++i) {
        const QString value = row[i];
        const QString heading = headings[i].trimmed();
        if (value.trimmed().isEmpty())
            continue;
        const QString key = heading.toLower();
        // The tests run from the most specific to the most general, and the first match takes the
        // cell: address parts, birthday parts, numbered groups, the shared table, this layout's
        // table, group memberships, and a note for the rest.
        if (const auto part = kAddressParts.constFind(key); part != kAddressParts.cend()) {
            const QString& group = part->first;
            // Asked before groups[...] is used, because that access creates the entry. The label
            // is the last word of the group, so "Address home" gets "home", which WebMailTypes
            // later turns into HOME.
            if (!groups.contains(group)) {
                groupOrder.append(group);
                groups[group][u"label"_s] = group.section(u' ', -1);
            }
            // A street's second and third lines join the first extension; a street of
            // several lines becomes one.
            QString& slot = groups[group][part->second];
            // Turns line breaks and runs of spaces into single spaces, so a street typed over two
            // lines fits one component.
            const QString line = value.simplified();
            slot = slot.isEmpty() ? line : slot + u' ' + line;
            continue;
        }
        if (const qsizetype b = kBirthParts.indexOf(key); b >= 0) {
            birth[b] = value.trimmed();
            continue;
        }
        if (const QRegularExpressionMatch m = kNumbered.match(heading); m.hasMatch()) {
            const QString group = m.captured(1) + u' ' + m.captured(2);
            if (!groups.contains(group))
                groupOrder.append(group);
            // The part's name is lowered so that "Label" and "Value" are found under the
            // lower-case keys used after the loop.
            groups[group][m.captured(3).toLower()] = value;
            continue;
        }
        if (const auto field = MailProgramFields().constFind(SpacelessKey(heading));
            field != MailProgramFields().cend())
            Fill(card, *field, value, heading);
        else if (const auto field = kFields.constFind(key); field != kFields.cend())
            Fill(card, *field, value);
        else if (key == u"labels"_s || key == u"group membership"_s) {
            // A cell such as "* myContacts ::: Friends" leaves Friends alone. When nothing is
            // left, no CATEGORIES is added.
            QStringList groupsOfContact;
            for (const QString& g : WebMailValues(value))
                if (!g.startsWith(u'*')) // "* myContacts", "* starred": the service's own
                    groupsOfContact.append(g);
            if (!groupsOfContact.isEmpty())
                card.List(u"CATEGORIES"_s, groupsOfContact);
        } else
            card.Note(heading, value.trimmed());
    }
    // Month and day are enough for a birthday. 1980, 5 and 6 give "1980-05-06"; without the year
    // the result is "--05-06", vCard's form for a date of no particular year. The padding to two
    // digits is part of that form.
    if (!birth[1].isEmpty() && !birth[2].isEmpty())
        card.Text(u"BDAY"_s, (birth[0].isEmpty() ? u"-"_s : birth[0]) + u'-' +
                                 birth[1].rightJustified(2, u'0') + u'-' +
                                 birth[2].rightJustified(2, u'0'));
    else if (!birth.join(QString()).isEmpty()) // part of a date: kept as it is
        card.Note(u"生日"_s, birth.join(u'-'));
    // Writes the collected groups in file order. By now a group holds its non-blank cells,
    // whichever columns they came from.
    for (const QString& group : groupOrder) {
        const QMap<QString, QString>& g = groups[group];
        // The group's name without its last word: "Phone 1" gives "phone", "Address home" gives
        // "address", "Custom Field 2" gives "custom field".
        const QString kind = group.section(u' ', 0, -2).toLower();
        QString own;
        // A group's label may stand under "label" or "type"; "label" is preferred where both are
        // filled.
        const QStringList types = WebMailTypes(g.value(u"label"_s, g.value(u"type"_s)), own);
        if (kind == u"phone"_s) {
            // One cell can hold several numbers; each becomes a TEL of its own with the same types
            // and label.
            for (const QString& v : WebMailValues(g.value(u"value"_s)))
                card.Typed(u"TEL"_s, v, types, own);
        } else if (kind == u"e-mail"_s || kind == u"email"_s) {
            for (const QString& v : WebMailValues(g.value(u"value"_s)))
                card.Typed(u"EMAIL"_s, v, types, own);
        } else if (kind == u"website"_s) {
            for (const QString& v : WebMailValues(g.value(u"value"_s)))
                card.Typed(u"URL"_s, v, types, own);
        } else if (kind == u"address"_s) {
            // The ready-made "formatted" text is used as the street just when street, city and
            // region are all blank. Using it beside them would put the same address on the card
            // twice.
            QString street = g.value(u"street"_s).trimmed();
            const bool parts = !street.isEmpty() || !g.value(u"city"_s).trimmed().isEmpty() ||
                               !g.value(u"region"_s).trimmed().isEmpty();
            if (!parts)
                street = g.value(u"formatted"_s).trimmed();
            // In the component order that Address requires.
            card.Address({g.value(u"po box"_s).trimmed(), g.value(u"extended address"_s).trimmed(),
                          street, g.value(u"city"_s).trimmed(), g.value(u"region"_s).trimmed(),
                          g.value(u"postal code"_s).trimmed(), g.value(u"country"_s).trimmed()},
                         types, own);
        } else if (kind == u"organization"_s) {
            card.Organisation(0, g.value(u"name"_s).trimmed());
            card.Organisation(1, g.value(u"department"_s).trimmed());
            if (!g.value(u"title"_s).trimmed().isEmpty())
                card.Text(u"TITLE"_s, g.value(u"title"_s).trimmed());
        } else if (kind == u"im"_s) {
            // QQ and MSN have properties of their own and are recognised in any case. Other
            // services are noted under their name, or under 即时通讯 when the file gives none.
            const QString service = g.value(u"service"_s).trimmed();
            for (const QString& v : WebMailValues(g.value(u"value"_s))) {
                if (service.compare(u"QQ"_s, Qt::CaseInsensitive) == 0)
                    card.Text(u"X-QQ"_s, v);
                else if (service.compare(u"MSN"_s, Qt::CaseInsensitive) == 0)
                    card.Text(u"X-MSN"_s, v);
                else
                    card.Note(service.isEmpty() ? u"即时通讯"_s : service, v);
            }
        } else {
            // Relations, events, custom fields: each value under its label.
            const QString label = g.value(u"label"_s, g.value(u"type"_s)).trimmed();
            // Label and type serve as the caption, so they are not noted as values. Without
            // either, the group's own name, such as "Relation 1", is the caption.
            for (auto it = g.begin(); it != g.end(); ++it)
                if (it.key() != u"label"_s && it.key() != u"type"_s)
                    card.Note(label.isEmpty() ? group : label, it.value().trimmed());
        }
    }
}

// The headings of a Chinese desktop mail program's export and the property each fills.
void MailProgramRow(CardBuilder& card, const QStringList& headings, const QStringList& row)
{
    // Looked up with the trimmed heading as it stands, neither lowered nor stripped of spaces,
    // which is why QQ and MSN are in capitals here.
    static const QHash<QString, CardField> kFields{
        {u"名"_s, NamePart(1)},
        {u"中间名"_s, NamePart(2)},
        {u"姓"_s, NamePart(0)},
        {u"姓名"_s, TextOf(u"FN"_s)},
        {u"显示名称"_s, TextOf(u"FN"_s)},
        {u"昵称"_s, TextOf(u"NICKNAME"_s)},
        {u"公司"_s, OrganisationPart(0)},
        {u"部门"_s, OrganisationPart(1)},
        {u"职务"_s, TextOf(u"TITLE"_s)},
        {u"职位"_s, TextOf(u"TITLE"_s)},
        {u"公司主要电话"_s, TypedOf(u"TEL"_s, {u"WORK"_s})},
        {u"移动电话"_s, TypedOf(u"TEL"_s, {u"CELL"_s})},
        {u"手机"_s, TypedOf(u"TEL"_s, {u"CELL"_s})},
        {u"寻呼机"_s, TypedOf(u"TEL"_s, {u"PAGER"_s})},
        {u"备注"_s, TextOf(u"NOTE"_s, true)},
        {u"附注"_s, TextOf(u"NOTE"_s, true)},
        {u"网页"_s, TypedOf(u"URL"_s, {})},
        {u"个人网页"_s, TypedOf(u"URL"_s, {})},
        {u"QQ"_s, TextOf(u"X-QQ"_s)},
        {u"MSN"_s, TextOf(u"X-MSN"_s)},
    };
    // Its addresses in parts, after 住宅, 商务 or 其他, in either of the two programs'
    // spellings (spaces left out): one program's 住宅所在街道 ..., the other's 住宅地址 街道 ...
    enum Part : std::uint8_t { PoBox, Extended, Street, City, Region, Code, Country, Whole };
    // What remains of a heading after its two-character prefix: 住宅所在街道 leaves 所在街道, and 其他地址街道
    // leaves 地址街道. Spaces are removed before the comparison, so these entries must not contain
    // any.
    static const std::pair<const char16_t*, Part> kAddressParts[] = {
        {u"所在街道", Street},
        {u"所在地的市/县", City},
        {u"所在地的省/市/自治区", Region},
        {u"所在地的邮政编码", Code},
        {u"所在国家/地区", Country},
        {u"地址", Whole},
        {u"地址街道", Street},
        {u"地址街道2", Extended},
        {u"地址街道3", Extended},
        {u"地址市/县", City},
        {u"地址省/市/自治区", Region},
        {u"地址邮政编码", Code},
        {u"地址国家/地区", Country},
        {u"地址-邮箱", PoBox},
    };
    // Compares the whole remainder, not its beginning, so 地址 does not also catch 地址街道 and the
    // order of the table does not matter.
    const auto addressPart = [](const QString& spaceless) -> std::optional<Part> {
        for (const auto& [name, part] : kAddressParts)
            if (QStringView(spaceless).mid(2) == QStringView(name))
                return part;
        return std::nullopt;
    };
    // One slot for each of the eight values of Part, which index the lists directly; a new Part
    // needs a larger list. The outer index is the `kind` worked out for each heading below.
    QStringList addresses[3] = {QStringList(8), QStringList(8), QStringList(8)}; // 住宅 商务 其他
    for (qsizetype i = 0; i < row.size() && i < headings.size(); ++i) {
        const QString value = row[i];
        const QString h = headings[i].trimmed();
        if (value.trimmed().isEmpty())
            continue;
        const QString v = value.trimmed();
        const QString spaceless = QString(h).remove(u' ');
        // 其他 must be followed by 地址 to count as an address. A heading such as 住宅电话 also gets a
        // kind here, but no address part matches it, so it goes on to the phone tests.
        const qsizetype kind = spaceless.startsWith(u"住宅"_s)       ? 0
                               : spaceless.startsWith(u"商务"_s)     ? 1
                               : spaceless.startsWith(u"其他地址"_s) ? 2
                                                                     : -1;
        const std::optional<Part> part = kind >= 0 ? addressPart(spaceless) : std::nullopt;
        // The shared table comes first, then this layout's own, then the address parts. The prefix
        // tests for phones follow last, because they would catch more than the exact headings do.
        if (const auto field = MailProgramFields().constFind(spaceless.toLower());
            field != MailProgramFields().cend())
            Fill(card, *field, value, h);
        else if (const auto field = kFields.constFind(h); field != kFields.cend())
            Fill(card, *field, value);
        else if (part) {
            // Lines that map to the same part, such as 地址街道2 and 地址街道3, are joined with a space in
            // the order of the columns.
            QString& slot = addresses[kind][*part];
            slot = slot.isEmpty() ? value.simplified() : slot + u' ' + value.simplified();
        } else if (h.startsWith(u"商务传真"_s))
            card.Typed(u"TEL"_s, v, {u"WORK"_s, u"FAX"_s});
        else if (h.startsWith(u"住宅传真"_s))
            card.Typed(u"TEL"_s, v, {u"HOME"_s, u"FAX"_s});
        else if (h.startsWith(u"商务电话"_s))
            card.Typed(u"TEL"_s, v, {u"WORK"_s});
        else if (h.startsWith(u"住宅电话"_s))
            card.Typed(u"TEL"_s, v, {u"HOME"_s});
        else if (h.endsWith(u"电话"_s) || h == u"ISDN"_s)
            card.Typed(u"TEL"_s, v, {}, h); // 其他电话, 主要电话, 车载电话 ...
        else if (h.startsWith(u"电子邮件"_s) && h.endsWith(u"地址"_s))
            card.Typed(u"EMAIL"_s, v, {});
        else if (h.startsWith(u"电子邮件"_s)) // its type and display name say nothing new
            continue;
        else
            card.Note(h, v);
    }
    // Adds one collected address, or nothing when its slots are all empty, so a row without
    // addresses puts no blank ADR on the card.
    const auto address = [&](const QStringList& a, const QStringList& types) {
        if (std::all_of(a.begin(), a.end(), [](const QString& s) { return s.isEmpty(); }))
            return;
        // A whole address when the file has one, its parts otherwise.
        const bool whole = !a[Whole].isEmpty();
        // With a whole address in the street's place, extension, city, region and country are left
        // blank, so they do not appear a second time. The post office box and the postal code are
        // passed on in either case.
        const auto part = [&](Part p) { return whole ? QString() : a[p]; };
        card.Address({a[PoBox], part(Extended), whole ? a[Whole] : a[Street], part(City),
                      part(Region), a[Code], part(Country)},
                     types);
    };
    // The indices follow `kind` in the loop: 0 for 住宅, 1 for 商务, 2 for 其他, which has no matching
    // TYPE and goes without one.
    address(addresses[0], {u"HOME"_s});
    address(addresses[1], {u"WORK"_s});
    address(addresses[2], {});
}

} // namespace

// The order of the tests matters. A mail program's file can have 姓名 beside 姓 and 名, so 姓名 means
// the program's own layout just when neither of those is there. English name headings come next,
// separate Chinese ones last. Headings with none of these give nothing.
std::optional<CsvLayout> RecogniseCsvLayout(const QStringList& headings)
{
    if (Has(headings, u"姓名"_s) && !Has(headings, u"姓"_s) && !Has(headings, u"名"_s))
        return CsvLayout::Own;
    for (const QString& mark : {u"First Name"_s, u"Last Name"_s, u"Given Name"_s, u"Family Name"_s})
        if (Has(headings, mark))
            return CsvLayout::WebMail;
    if (Has(headings, u"姓"_s) || Has(headings, u"名"_s))
        return CsvLayout::MailProgram;
    return std::nullopt;
}

// Any one of these headings by itself is enough for RecogniseCsvLayout to name a layout, so a
// change to the tests there has to be matched here.
QStringList CsvLayoutMarks()
{
    return {u"姓名"_s, u"First Name"_s, u"Last Name"_s, u"姓"_s, u"名"_s};
}

// Reads data rows, without the heading line. Each row ends in exactly one place: among the
// contacts, or in the count of nameless or unreadable ones. The three together therefore add up to
// the number of rows, and a blank row counts as nameless.
CsvContacts ContactsFromCsv(CsvLayout layout, const QStringList& headings,
                            const std::vector<QStringList>& rows, const QDateTime& added)
{
    CsvContacts result;
    // Worked out once, because it depends on the headings and not on the row.
    const QStringList ownColumns = layout == CsvLayout::Own ? OwnColumns(headings) : QStringList();
    for (const QStringList& row : rows) {
        std::optional<ContactRecord> contact;
        if (layout == CsvLayout::Own) {
            contact = OwnRow(headings, ownColumns, row, added);
        } else {
            // A new builder for each row: Finish moves the card out, and the parts collected for
            // one contact must not reach the next.
            CardBuilder builder;
            if (layout == CsvLayout::WebMail)
                WebMailRow(builder, headings, row);
            else
                MailProgramRow(builder, headings, row);
            // Cells past the last heading, as the program's own layout keeps them.
            for (qsizetype i = headings.size(); i < row.size(); ++i)
                if (!row[i].trimmed().isEmpty())
                    builder.Note(u"第%1列"_s.arg(i + 1), row[i].trimmed());
            // Finish comes after the notes for surplus cells, since nothing can be added to the
            // card once it has been moved out.
            contact = ContactFromCard(builder.Finish(), added);
        }
        // A row that gave no contact is counted first, because CanBeStored needs a record to look
        // at.
        if (!contact)
            ++result.nameless;
        else if (!CanBeStored(*contact))
            ++result.unreadable;
        else
            result.contacts.push_back(std::move(*contact));
    }
    return result;
}

// Writes the heading line and then one row per contact, with the cells in the order of
// ExchangeColumns. OwnColumns relies on the same pairing of headings and columns when such a file
// is read again.
std::vector<QStringList> CsvRowsFromContacts(const std::vector<ContactRecord>& contacts)
{
    std::vector<QStringList> rows;
    rows.reserve(contacts.size() + 1);
    rows.push_back(ExchangeHeadings());
    const QStringList columns = ExchangeColumns();
    // The member pointers are looked up once per column instead of once per cell. Entry c belongs
    // to column c, and is null for a column that holds no text field.
    std::vector<QString ContactRecord::*> fields;
    for (const QString& column : columns)
        fields.push_back(TextField(column));
    for (const ContactRecord& r : contacts) {
        QStringList row;
        row.reserve(columns.size());
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QString& column = columns[c];
            // Dates are picked by column name before the text fields are tried. A date that is
            // invalid or before 1900 is written as an empty cell; DateText refuses such years, so
            // on reading back it would end up as a note line.
            if (column == u"srdate"_s)
                row.append(r.srdate.isValid() && r.srdate.date().year() >= 1900
                               ? FormatDateTime(r.srdate, 1)
                               : QString());
            else if (column == u"[time]"_s)
                row.append(r.time.isValid() && r.time.date().year() >= 1900
                               ? FormatDateTime(r.time, 0)
                               : QString());
            else if (QString ContactRecord::*field = fields[std::size_t(c)])
                row.append(r.*field);
            else
                row.append(QString());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
