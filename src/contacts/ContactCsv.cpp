/*
 * Turns the rows of a CSV file into contact records, and contact records back into rows.
 * RecogniseCsvLayout picks one of three layouts from the headings, and ContactsFromCsv then reads
 * the rows with that choice. A row of the program's own layout goes straight into a record through
 * OwnRow; the other two layouts first fill a CardBuilder, whose finished card ContactFromCard
 * turns into a record. Cells are tied to their meaning by position alone, so headings and rows
 * must keep the same column order. CsvRowsFromContacts is the way back and writes the own layout
 * only.
 */
#include "contacts/ContactCsv.h"

#include "contacts/ContactCards.h"
#include "contacts/ContactExchange.h"
#include "contacts/ContactImport.h"
#include "contacts/ContactStore.h"
#include "contacts/DateTimeText.h"
#include "contacts/PinyinInitials.h"
#include "contacts/Schema.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The form in which Has compares headings: " First Name " and "first name" give the same key.
// OwnColumns and MailProgramRow don't use it; they trim a heading but match its case exactly.
QString Key(const QString& heading)
{
    return heading.trimmed().toLower();
}

// A heading must match as a whole, not in part: 姓名 does not count as having 姓 or 名, which
// RecogniseCsvLayout depends on to tell two layouts apart.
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
    const QString text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The program's own forms first, read by hand: a spreadsheet of thousands of rows.
    if (const std::optional<QDateTime> moment = ReadDateTimeText(text))
        return moment->date().year() >= 1900 ? moment : std::nullopt;
    // Tried in this order, for values that ReadDateTimeText did not take. Static, so the lists are
    // built once and not for each cell.
    static const QStringList kDates{u"yyyy-MM-dd"_s, u"yyyy/M/d"_s,     u"yyyy-M-d"_s,
                                    u"yyyy.M.d"_s,   u"yyyy年M月d日"_s, u"yyyyMMdd"_s};
    static const QStringList kTimes{u"HH:mm:ss"_s, u"H:mm:ss"_s, u"H:mm"_s};
    QString datePart = text;
    QString timePart;
    // The time starts after the first space or, without a space, after the first T: "2020/3/5
    // 8:05" splits into "2020/3/5" and "8:05". A T at the very start does not split, as no date
    // would be left before it.
    const qsizetype space = text.indexOf(u' ');
    const qsizetype t = text.indexOf(u'T');
    const qsizetype split = space > 0 ? space : (t > 0 ? t : -1);
    if (split > 0) {
        datePart = text.left(split);
        timePart = text.mid(split + 1).trimmed();
    }
    QDate date;
    for (const QString& form : kDates) {
        date = QDate::fromString(datePart, form);
        if (date.isValid())
            break;
    }
    // Years before 1900 count as no date here as well as in the program's own forms above, and
    // CsvRowsFromContacts writes none of them either.
    if (!date.isValid() || date.year() < 1900)
        return std::nullopt;
    // A date without a time stands for midnight.
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        // The Z is only dropped. No time zone is converted, so the hour stays as the file has it.
        if (timePart.endsWith(u'Z'))
            timePart.chop(1);
        time = QTime();
        for (const QString& form : kTimes) {
            time = QTime::fromString(timePart, form);
            if (time.isValid())
                break;
        }
        // A time that fits no form rejects the whole value, so that the callers can keep the text
        // as a note and not lose the time silently.
        if (!time.isValid())
            return std::nullopt;
    }
    // UTC has no daylight-saving gaps, so every time of day read from a file stays valid and
    // unchanged.
    return QDateTime(date, time, Qt::UTC);
}

// ---- the program's own layout ----

QString ContactRecord::*TextField(const QString& column)
{
    // Maps column names to the record's members, built on the first call and kept. A column that
    // is not among the text columns gives a null member pointer, so callers must test the result
    // before using it.
    static const QHash<QString, QString ContactRecord::*> fields = [] {
        QHash<QString, QString ContactRecord::*> byName;
        for (const ContactTextColumn& c : ContactTextColumns())
            byName.insert(QString::fromUtf16(c.name), c.field);
        return byName;
    }();
    return fields.value(column, nullptr);
}

// The exchange column under each heading of the file; empty for a heading of none.
QStringList OwnColumns(const QStringList& headings)
{
    // The result has one entry per heading, so OwnRow can use one index for the cell, its heading
    // and its column. The lookup relies on ExchangeHeadings and ExchangeColumns listing the same
    // columns in the same order.
    const QStringList exchangeHeadings = ExchangeHeadings();
    const QStringList exchangeColumns = ExchangeColumns();
    QStringList columns;
    for (const QString& heading : headings) {
        const qsizetype index = exchangeHeadings.indexOf(heading.trimmed());
        columns.append(index >= 0 ? exchangeColumns[index] : QString());
    }
    return columns;
}

// Reads one row of the program's own layout, or gives nothing when the row has no name. `columns`
// must come from OwnColumns for the same headings. Cells that have no place in the record are
// gathered in `notes` and end up in bz, so their text is kept.
std::optional<ContactRecord> OwnRow(const QStringList& headings, const QStringList& columns,
                                    const QStringList& row, const QDateTime& added)
{
    ContactRecord r;
    QStringList notes;
    QString kjj;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QString value = row[i];
        // A blank cell leaves the field as it is; when two columns share a heading, a blank second
        // one does not erase the first.
        if (value.trimmed().isEmpty())
            continue;
        // A row may be longer than the heading line. The extra cells get an empty heading and
        // column and so fall through to the notes.
        const QString heading = i < headings.size() ? headings[i].trimmed() : QString();
        const QString column = i < columns.size() ? columns[i] : QString();
        if (column == u"srdate"_s || column == u"[time]"_s) {
            // A date that can't be read becomes a note such as "heading: text" and leaves the
            // field unset. For srdate the time of day is cut to midnight; [time] keeps it.
            const std::optional<QDateTime> moment = DateText(value);
            if (!moment)
                notes.append(heading + u": "_s + value.trimmed());
            else if (column == u"srdate"_s)
                r.srdate = QDateTime(moment->date(), QTime(0, 0), Qt::UTC);
            else
                r.time = *moment;
        } else if (column == u"kjj"_s) {
            // Set aside and not stored yet: it goes into the record only after FitContactToColumns
            // has run, and only if it fits its column.
            kjj = value.trimmed();
        } else if (QString ContactRecord::*field = TextField(column)) {
            // The note keeps its line breaks and spaces; a short text loses only the spaces
            // a spreadsheet pads it with.
            r.*field = column == u"bz"_s ? value : value.trimmed();
        } else {
            // Columns without a heading are named by their position counted from one: the cell at
            // index 4 is noted as 第5列.
            notes.append((heading.isEmpty() ? u"第%1列"_s.arg(i + 1) : heading) + u": "_s +
                         value.trimmed());
        }
    }
    if (r.xm.trimmed().isEmpty())
        return std::nullopt;
    // Joined after the loop because the bz column may come after the cells that were noted; adding
    // them earlier would let its assignment overwrite them. The file's own note stays first, with
    // the others on new lines below it.
    if (!notes.isEmpty())
        r.bz = r.bz.isEmpty() ? notes.join(u'\n') : r.bz + u'\n' + notes.join(u'\n');
    r.nl = AgeForStorage(r.nl);
    // Covers both a missing time and one that could not be read; in the second case the original
    // text is already in the notes.
    if (!r.time.isValid())
        r.time = added;
    // Runs after the notes are joined, so that it works on the final bz.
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
    // Name parts wait in name_ until Finish, because the card holds them in a single N property
    // while the file may have their columns in any order. A second value for the same part
    // replaces the first.
    void Name(int part, const QString& value) { name_[part] = value; }

    // Each call adds another property, so two cells for the same property both reach the card.
    void Text(const QString& property, const QString& value) { card_.Add(property).SetText(value); }

    void List(const QString& property, const QStringList& values)
    {
        card_.Add(property).SetValues(values);
    }

    // Adds a property with optional types and an optional label. The label has to come last: Label
    // adds to the card, after which `p` may no longer be valid.
    void Typed(const QString& property, const QString& value, const QStringList& types,
               const QString& label = QString())
    {
        vcard::Property& p = card_.Add(property);
        if (!types.isEmpty())
            p.AddParameter(u"TYPE"_s, types);
        p.SetText(value);
        Label(p, label);
    }

    // `components` follows the order of a vCard address: post office box, extended address,
    // street, city, region, postal code, country. Both callers pass all seven, with empty strings
    // for the parts they lack.
    void Address(const QStringList& components, const QStringList& types,
                 const QString& label = QString())
    {
        vcard::Property& p = card_.Add(u"ADR"_s);
        if (!types.isEmpty())
            p.AddParameter(u"TYPE"_s, types);
        p.SetComponents(components);
        Label(p, label);
    }

    // Kept like the name parts, since company and department form one ORG property.
    void Organisation(int part, const QString& value) { org_[part] = value; }

    void Note(const QString& label, const QString& value)
    {
        // Through a grouped property, so the card mapping notes it under this label.
        vcard::Property& p = card_.Add(u"X-CSV"_s);
        p.SetText(value);
        Label(p, label);
    }

    // Adds the gathered name and organisation and moves the card out, so it must be the last call
    // on a builder. ContactsFromCsv makes a new builder for each row.
    vcard::Card Finish()
    {
        // Without any name part no N is added. A part that is missing beside others becomes an
        // empty string: a given name alone gives N an empty family name, then the given name. The
        // last two components, prefix and suffix, stay empty.
        if (!name_.isEmpty()) {
            card_.Add(u"N"_s).SetComponents(
                {name_.value(0), name_.value(1), name_.value(2), QString(), QString()});
        }
        if (!org_.isEmpty())
            card_.Add(u"ORG"_s).SetComponents({org_.value(0), org_.value(1)});
        return std::move(card_);
    }

private:
    // Ties a label to a property the vCard way: both carry the same group name, item1 for the
    // first labelled property of the card, item2 for the next. An empty label adds nothing.
    // Callers must not touch `p` afterwards.
    void Label(vcard::Property& p, const QString& label)
    {
        if (label.isEmpty())
            return;
        const QString group = u"item%1"_s.arg(++groups_);
        // Set before the label property is added, while `p` still refers to the right property.
        p.group = group;
        // Adding may move the card's properties, p among them.
        vcard::Property& l = card_.Add(u"X-ABLABEL"_s);
        l.group = group;
        l.SetText(label);
    }

    vcard::Card card_;
    QMap<int, QString> name_; // 0 family, 1 given, 2 middle
    QMap<int, QString> org_;  // 0 company, 1 department
    int groups_ = 0;
};

// What a heading of another program's file fills on the card when its value is all it needs.
struct CardField {
    // Decides which CardBuilder call Fill makes, and with it which of the members below are read.
    enum class Kind : std::uint8_t { Name, Organisation, Text, Typed };
    Kind kind = Kind::Text;
    int part = 0;           // of the name (0 family, 1 given, 2 middle) or the organisation
    QString property;       // Text, Typed
    QStringList types;      // Typed
    bool asWritten = false; // the value with its spaces and line breaks (notes), else trimmed
};

// This and the next three functions keep the heading tables short. They fill CardField by position
// (kind, part, property, types, asWritten), so a change to the order of its members must be made
// here too.
CardField NamePart(int part)
{
    return {CardField::Kind::Name, part, {}, {}, false};
}

CardField OrganisationPart(int part)
{
    return {CardField::Kind::Organisation, part, {}, {}, false};
}

CardField TextOf(const QString& property, bool asWritten = false)
{
    return {CardField::Kind::Text, 0, property, {}, asWritten};
}

CardField TypedOf(const QString& property, const QStringList& types)
{
    return {CardField::Kind::Typed, 0, property, types, false};
}

// Takes the cell as the file has it and trims it here, unless the field asks for the text as
// written. Callers have already skipped blank cells.
void Fill(CardBuilder& card, const CardField& field, const QString& value)
{
    const QString v = field.asWritten ? value : value.trimmed();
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
        card.Typed(field.property, v, field.types);
        break;
    }
}

// Several values in one web-mail cell are separated by " ::: ".
QStringList WebMailValues(const QString& cell)
{
    // "a ::: b" gives two values and a plain cell gives one. Blank pieces are dropped, so a blank
    // cell gives an empty list.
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
    // `own` is set only for a label that matches no known type and is otherwise left alone, so the
    // caller passes it in empty. "* Work" gives PREF and WORK; "* Assistant" gives PREF and the
    // own label "Assistant".
    label = label.trimmed();
    QStringList types;
    if (label.startsWith(u"* "_s)) { // the primary value
        types.append(u"PREF"_s);
        label = label.mid(2).trimmed();
    }
    // Only the comparison is in lower case; a label of its own keeps its capitals.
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

// Works in two passes. The first goes through the cells: those that stand alone go to the card at
// once, while those that belong together (address parts, birthday parts, numbered groups) are
// collected. The second pass writes each collection as a whole, because its cells may lie in any
// order in the row.
void WebMailRow(CardBuilder& card, const QStringList& headings, const QStringList& row)
{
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
        {u"birthday"_s, TextOf(u"BDAY"_s)},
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
    };
    // And its birthday in three columns.
    static const QStringList kBirthParts{u"birth year"_s, u"birth month"_s, u"birth day"_s};
    QStringList birth(3);
    // "E-mail 1 - Value" splits into "E-mail", "1" and "Value". The first two form the group name
    // "E-mail 1"; the third, in lower case, is the key inside the group.
    static const QRegularExpression kNumbered(u"^(.+?) (\\d+) - (.+)$"_s);
    // Numbered groups: "Phone 1" → {"Label": ..., "Value": ...}.
    QMap<QString, QMap<QString, QString>> groups;
    // The map sorts its keys as text, which puts "Phone 10" before "Phone 2"; this list keeps the
    // order of the file.
    QStringList groupOrder;
    // Stops at the last heading. ContactsFromCsv notes the cells beyond it, for both foreign
    // layouts.
    for (qsizetype i = 0; i < row.size() && i < headings.size(); ++i) {
        const QString value = row[i];
        const QString heading = headings[i].trimmed();
        if (value.trimmed().isEmpty())
            continue;
        const QString key = heading.toLower();
        if (const auto part = kAddressParts.constFind(key); part != kAddressParts.cend()) {
            const QString& group = part->first;
            if (!groups.contains(group)) {
                groupOrder.append(group);
                // The last word of the group name serves as its label, so "Address home" gets
                // "home" and later the type HOME, just as a numbered address labelled Home would.
                groups[group][u"label"_s] = group.section(u' ', -1);
            }
            groups[group][part->second] = value;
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
            groups[group][m.captured(3).toLower()] = value;
            continue;
        }
        if (const auto field = kFields.constFind(key); field != kFields.cend())
            Fill(card, *field, value);
        else if (key == u"labels"_s || key == u"group membership"_s) {
            QStringList groupsOfContact;
            // "Friends ::: * myContacts" leaves only "Friends" as a category.
            for (const QString& g : WebMailValues(value))
                if (!g.startsWith(u'*')) // "* myContacts", "* starred": the service's own
                    groupsOfContact.append(g);
            if (!groupsOfContact.isEmpty())
                card.List(u"CATEGORIES"_s, groupsOfContact);
        } else
            card.Note(heading, value.trimmed());
    }
    // Month and day are enough. Both are padded to two digits: 1980, 3 and 5 give "1980-03-05".
    // Without a year the result is "--03-05", the vCard form of a birthday with no year.
    if (!birth[1].isEmpty() && !birth[2].isEmpty())
        card.Text(u"BDAY"_s, (birth[0].isEmpty() ? u"-"_s : birth[0]) + u'-' +
                                 birth[1].rightJustified(2, u'0') + u'-' +
                                 birth[2].rightJustified(2, u'0'));
    else if (!birth.join(QString()).isEmpty()) // part of a date: kept as it is
        card.Note(u"生日"_s, birth.join(u'-'));
    for (const QString& group : groupOrder) {
        const QMap<QString, QString>& g = groups[group];
        // Everything before the last word: "Phone 1" gives "phone", "Address home" gives "address"
        // and "Custom Field 1" gives "custom field".
        const QString kind = group.section(u' ', 0, -2).toLower();
        QString own;
        // Some files name the cell "Label", others "Type". Blank cells never enter a group, so an
        // empty label also falls back to the type.
        const QStringList types = WebMailTypes(g.value(u"label"_s, g.value(u"type"_s)), own);
        if (kind == u"phone"_s) {
            // One group can hold several numbers; each becomes a property of its own with the same
            // types and label.
            for (const QString& v : WebMailValues(g.value(u"value"_s)))
                card.Typed(u"TEL"_s, v, types, own);
        } else if (kind == u"e-mail"_s || kind == u"email"_s) {
            for (const QString& v : WebMailValues(g.value(u"value"_s)))
                card.Typed(u"EMAIL"_s, v, types, own);
        } else if (kind == u"website"_s) {
            for (const QString& v : WebMailValues(g.value(u"value"_s)))
                card.Typed(u"URL"_s, v, types, own);
        } else if (kind == u"address"_s) {
            QString street = g.value(u"street"_s).trimmed();
            // The formatted address is used as the street only when street, city and region are
            // all blank; beside those parts it would repeat them.
            const bool parts = !street.isEmpty() || !g.value(u"city"_s).trimmed().isEmpty() ||
                               !g.value(u"region"_s).trimmed().isEmpty();
            if (!parts)
                street = g.value(u"formatted"_s).trimmed();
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
            // QQ and MSN have properties of their own. Other services become notes under the
            // service's name, or under 即时通讯 when the file names none.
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
            // A group with neither label nor type is noted under its own name, such as "Relation
            // 1".
            for (auto it = g.begin(); it != g.end(); ++it)
                if (it.key() != u"label"_s && it.key() != u"type"_s)
                    card.Note(label.isEmpty() ? group : label, it.value().trimmed());
        }
    }
}

// The headings of a Chinese desktop mail program's export and the property each fills.
void MailProgramRow(CardBuilder& card, const QStringList& headings, const QStringList& row)
{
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
    // After 住宅 or 商务: street, city, region, code, country, and the whole address when the
    // file has one.
    static const QStringList kAddressParts{
        u"所在街道"_s,         u"所在地的市/县"_s, u"所在地的省/市/自治区"_s,
        u"所在地的邮政编码"_s, u"所在国家/地区"_s, u"地址"_s};
    // Six slots each for the home and the work address, at the same indexes as kAddressParts. They
    // are filled during the loop and written after it.
    QStringList home(6), work(6);
    for (qsizetype i = 0; i < row.size() && i < headings.size(); ++i) {
        const QString value = row[i];
        const QString h = headings[i].trimmed();
        if (value.trimmed().isEmpty())
            continue;
        const QString v = value.trimmed();
        // Both prefixes are two characters long, so 商务所在街道 is looked up as 所在街道 and gives index 0.
        // Other headings with these prefixes, such as 商务电话, give -1.
        const qsizetype addressPart = h.startsWith(u"住宅"_s) || h.startsWith(u"商务"_s)
                                          ? kAddressParts.indexOf(h.mid(2))
                                          : -1;
        // The order of these tests matters. Exact headings come first, so that 公司主要电话 gets its
        // type from the table and is not caught by the general 电话 ending; the home and work
        // numbers come before that ending for the same reason. Prefix tests also take numbered
        // headings such as "商务电话 2".
        if (const auto field = kFields.constFind(h); field != kFields.cend())
            Fill(card, *field, value);
        else if (h.startsWith(u"商务传真"_s))
            card.Typed(u"TEL"_s, v, {u"WORK"_s, u"FAX"_s});
        else if (h.startsWith(u"住宅传真"_s) || h.startsWith(u"其他传真"_s))
            card.Typed(u"TEL"_s, v, {u"HOME"_s, u"FAX"_s});
        else if (h.startsWith(u"商务电话"_s))
            card.Typed(u"TEL"_s, v, {u"WORK"_s});
        else if (h.startsWith(u"住宅电话"_s))
            card.Typed(u"TEL"_s, v, {u"HOME"_s});
        else if (h.endsWith(u"电话"_s))
            card.Typed(u"TEL"_s, v, {}, h); // 其他电话, 主要电话, 车载电话 ...
        else if (h.startsWith(u"电子邮件"_s) && h.endsWith(u"地址"_s))
            card.Typed(u"EMAIL"_s, v, {});
        else if (h.startsWith(u"电子邮件"_s)) // its type and display name say nothing new
            continue;
        else if (h == u"生日"_s) {
            // A birthday that can't be read is kept as a note and not dropped, except for the
            // placeholder that means none.
            if (const std::optional<QDateTime> date = DateText(v))
                card.Text(u"BDAY"_s, FormatDateTime(*date, 1));
            else if (v != u"0/0/00"_s) // Outlook's no birthday
                card.Note(h, v);
        } else if (h == u"类别"_s)
            card.List(u"CATEGORIES"_s, v.split(u';', Qt::SkipEmptyParts));
        else if (addressPart >= 0)
            (h.startsWith(u"住宅"_s) ? home : work)[addressPart] = v;
        else
            card.Note(h, v);
    }
    // Writes one collected address to the card, or nothing when all six slots are empty, so a
    // contact without an address gets no empty one.
    const auto address = [&](const QStringList& a, const QString& type) {
        if (std::all_of(a.begin(), a.end(), [](const QString& s) { return s.isEmpty(); }))
            return;
        // A whole address when the file has one, its parts otherwise.
        const QString street = a[5].isEmpty() ? a[0] : a[5];
        // With a whole address in slot 5, that text becomes the street, and city, region and
        // country are left out so they don't appear twice. The postal code in slot 3 is passed in
        // both cases.
        const bool whole = !a[5].isEmpty();
        card.Address({QString(), QString(), street, whole ? QString() : a[1],
                      whole ? QString() : a[2], a[3], whole ? QString() : a[4]},
                     {type});
    };
    address(home, u"HOME"_s);
    address(work, u"WORK"_s);
}

} // namespace

// The order decides mixed files. 姓名 alone means the own layout, but 姓名 beside 姓 or 名 is left to
// the later tests and ends as the mail program's, unless an English name heading is there too.
// Headings without any of these names give nothing.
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

// A separate list from the tests in RecogniseCsvLayout: a heading added there does not appear here
// by itself.
QStringList CsvLayoutMarks()
{
    return {u"姓名"_s, u"First Name"_s, u"Last Name"_s, u"姓"_s, u"名"_s};
}

// `layout` should be the one recognised from the same `headings`. Each row ends in exactly one
// place, as a contact or in one of the two counts, so the three together equal the number of rows.
// `added` is handed on to both ways of making a record.
CsvContacts ContactsFromCsv(CsvLayout layout, const QStringList& headings,
                            const std::vector<QStringList>& rows, const QDateTime& added)
{
    CsvContacts result;
    // Worked out once for the whole file, as the headings are the same for each row; the other
    // layouts look up their headings row by row.
    const QStringList ownColumns = layout == CsvLayout::Own ? OwnColumns(headings) : QStringList();
    for (const QStringList& row : rows) {
        std::optional<ContactRecord> contact;
        if (layout == CsvLayout::Own) {
            contact = OwnRow(headings, ownColumns, row, added);
        } else {
            CardBuilder builder;
            if (layout == CsvLayout::WebMail)
                WebMailRow(builder, headings, row);
            else
                MailProgramRow(builder, headings, row);
            // Cells past the last heading, as the program's own layout keeps them.
            for (qsizetype i = headings.size(); i < row.size(); ++i)
                if (!row[i].trimmed().isEmpty())
                    builder.Note(u"第%1列"_s.arg(i + 1), row[i].trimmed());
            // Finish empties the builder, so the extra cells had to be noted before this call.
            contact = ContactFromCard(builder.Finish(), added);
        }
        // No record at all means the row had no usable name; a record that exists but fails
        // CanBeStored is counted apart from those.
        if (!contact)
            ++result.nameless;
        else if (!CanBeStored(*contact))
            ++result.unreadable;
        else
            result.contacts.push_back(std::move(*contact));
    }
    return result;
}

// The first row holds the headings, so the result has one row more than there are contacts. Cells
// follow the order of ExchangeColumns, which OwnColumns finds again by heading on import.
std::vector<QStringList> CsvRowsFromContacts(const std::vector<ContactRecord>& contacts)
{
    std::vector<QStringList> rows;
    rows.reserve(contacts.size() + 1);
    rows.push_back(ExchangeHeadings());
    const QStringList columns = ExchangeColumns();
    // Looked up once per column and not again for each contact; the index is the same as in
    // `columns`.
    std::vector<QString ContactRecord::*> fields;
    for (const QString& column : columns)
        fields.push_back(TextField(column));
    for (const ContactRecord& r : contacts) {
        QStringList row;
        row.reserve(columns.size());
        // Each column appends exactly one cell, an empty one when there is nothing to write;
        // leaving one out would shift the later cells under the wrong headings.
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QString& column = columns[c];
            // The dates are not text members and are formatted here. An unset date, or one before
            // 1900, gives an empty cell, since DateText would not accept it on the way back.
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
