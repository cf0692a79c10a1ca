// libFuzzer entry for the mapping from exchange files to contact rows, as an import runs it
// up to the database: any bytes are read as vCards and as a CSV file (under the layout its
// headings have, and under each of the three), and every contact made must be ready to be
// stored: a name, every text within its column, no broken UTF-16, the fitting done for
// good. What the mapping promises to keep must be somewhere in the row: each value of the
// properties that have a column or a note line, each cell of the program's own layout.

#include "csv/Csv.h"
#include "exchange/ContactCards.h"
#include "exchange/ContactCsv.h"
#include "exchange/ContactExchange.h"
#include "exchange/ContactImport.h"
#include "store/ContactRecord.h"
#include "store/DateTimeText.h"
#include "store/Schema.h"
#include "vcard/VCard.h"

#include <QDateTime>
#include <QHash>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A check that failed: a trap, so libFuzzer and the smoke run both stop at it.
void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

bool ValidUtf16(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate()) {
            if (i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (text[i].isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// What every contact the mapping hands to the store must be.
void CheckStorable(const ContactRecord& contact)
{
    Require(!contact.xm.trimmed().isEmpty() && CanBeStored(contact));
    for (const ContactTextColumn& c : ContactTextColumns()) {
        const QString& text = contact.*c.field;
        Require(ValidUtf16(text));
        const int width = ContactTextWidth(QString::fromUtf16(c.name));
        if (width > 0)
            Require(StoredLength(text) <= width);
    }
    // Fitting a fitted contact changes nothing (kjj aside: the own layout keeps the file's).
    ContactRecord again = contact;
    FitContactToColumns(again);
    for (const ContactTextColumn& c : ContactTextColumns())
        if (QStringView(c.name) != u"kjj")
            Require(again.*c.field == contact.*c.field);
}

// Every text of the contact, the note last, one per line.
QString AllText(const ContactRecord& contact)
{
    QString all;
    for (const ContactTextColumn& c : ContactTextColumns())
        all += contact.*c.field + u'\n';
    return all;
}

void RequireKept(const QString& all, const QString& value)
{
    const QString text = value.trimmed();
    if (!text.isEmpty())
        Require(all.contains(text));
}

// The values of a card that the mapping puts into a column or a note line. Left out: what
// it reads into dates and fixed choices (BDAY, GENDER, age, creation time), what it
// ignores by design (photos, sort strings, an Android export's own rows, FN after the
// first), and the components of an address beyond the seven of vCard.
void CheckCardKept(const vcard::Card& card, const ContactRecord& contact)
{
    const QString all = AllText(contact);
    if (const vcard::Property* fn = card.Find(u"FN"))
        RequireKept(all, fn->Text());
    for (const vcard::Property& p : card.properties) {
        if (p.binary)
            continue;
        const QString& name = p.name;
        if (name == u"TEL"_s) {
            QString number = p.Text().trimmed();
            if (number.startsWith(u"tel:"_s, Qt::CaseInsensitive))
                number = number.mid(4);
            RequireKept(all, number);
        } else if (name == u"EMAIL"_s || name == u"TITLE"_s || name == u"URL"_s ||
                   name == u"NOTE"_s || name == u"X-QQ"_s || name == u"X-MSN"_s) {
            RequireKept(all, p.Text());
        } else if (name == u"ORG"_s) {
            for (const QString& part : p.Components())
                RequireKept(all, part);
        } else if (name == u"ADR"_s) {
            const QStringList parts = p.Components();
            for (qsizetype i = 0; i < parts.size() && i < 7; ++i)
                RequireKept(all, parts[i]);
        } else if (name == u"CATEGORIES"_s) {
            for (const QString& group : p.Values())
                RequireKept(all, group);
        } else if (name == u"IMPP"_s) {
            const QString value = p.Text().trimmed();
            const qsizetype colon = value.indexOf(u':');
            RequireKept(all, colon > 0 ? value.mid(colon + 1) : value);
        } else if (name == u"NICKNAME"_s || name == u"ROLE"_s || name == u"X-SKYPE"_s ||
                   name == u"X-WECHAT"_s || name == u"X-HZVTXL-BANK-ACCOUNT"_s ||
                   name == u"X-HZVTXL-ID-NUMBER"_s) {
            RequireKept(all, p.Text());
        }
    }
}

// The cells of a row of the program's own layout that land in a text column or the note:
// every cell but the dates, 年龄, 首拼 and a second cell of the same column, which takes
// the place of the first as in the Excel import.
void CheckOwnRowKept(const QStringList& headings, const QStringList& row,
                     const ContactRecord& contact)
{
    const QStringList exchangeHeadings = ExchangeHeadings();
    const QStringList exchangeColumns = ExchangeColumns();
    QHash<QString, int> uses;
    QStringList columns;
    for (const QString& heading : headings) {
        const qsizetype index = exchangeHeadings.indexOf(heading.trimmed());
        columns.append(index >= 0 ? exchangeColumns[index] : QString());
        if (index >= 0)
            ++uses[columns.back()];
    }
    const QString all = AllText(contact);
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QString column = i < columns.size() ? columns[i] : QString();
        if (column == u"srdate"_s || column == u"[time]"_s || column == u"nl"_s ||
            column == u"kjj"_s || (!column.isEmpty() && uses.value(column) > 1))
            continue;
        RequireKept(all, row[i]);
    }
}

// With HZVTXL_FUZZ_EXPLAIN set, a column that differs is named on standard error.
void Explain(const char16_t* column, const QString& left, const QString& right)
{
    static const bool explain = qEnvironmentVariableIsSet("HZVTXL_FUZZ_EXPLAIN");
    if (explain && left != right)
        std::fprintf(stderr, "%s: \"%s\" against \"%s\"\n",
                     QString::fromUtf16(column).toUtf8().constData(), left.toUtf8().constData(),
                     right.toUtf8().constData());
}

// Two contacts the same in every column an export writes: texts (line breaks compared as
// vCard writes them, each as LF), the birthday's day and the creation time to the second.
// A card has no 首拼: its kjj is made from the name again.
bool SameContact(const ContactRecord& a, const ContactRecord& b, bool withKjj)
{
    for (const ContactTextColumn& c : ContactTextColumns()) {
        if (!withKjj && QStringView(c.name) == u"kjj")
            continue;
        QString left = a.*c.field;
        QString right = b.*c.field;
        left.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        right.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
        if (left != right) {
            Explain(c.name, left, right);
            return false;
        }
    }
    Explain(u"srdate", FormatDateTime(a.srdate, 1), FormatDateTime(b.srdate, 1));
    Explain(u"time", FormatDateTime(a.time, 0), FormatDateTime(b.time, 0));
    return FormatDateTime(a.srdate, 1) == FormatDateTime(b.srdate, 1) &&
           FormatDateTime(a.time, 0) == FormatDateTime(b.time, 0);
}

// What the import makes, exported and imported again, is the same contact: as a vCard and
// as a CSV file of the program's own layout.
void CheckRoundTrips(const ContactRecord& contact, const QDateTime& added)
{
    const vcard::ReadResult cards = vcard::ReadCards(vcard::WriteCard(CardFromContact(contact)));
    Require(cards.cards.size() == 1 && cards.damaged == 0);
    const std::optional<ContactRecord> fromCard = ContactFromCard(cards.cards.front(), added);
    Require(fromCard && SameContact(*fromCard, contact, false));

    csv::Table table = csv::ReadTable(csv::WriteTable(CsvRowsFromContacts({contact})));
    csv::StripGuards(table); // as the import does
    Require(table.rows.size() == 2 && RecogniseCsvLayout(table.rows[0]) == CsvLayout::Own);
    const CsvContacts fromCsv =
        ContactsFromCsv(CsvLayout::Own, table.rows[0], {table.rows[1]}, added);
    Require(fromCsv.contacts.size() == 1 && SameContact(fromCsv.contacts.front(), contact, true));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime added(QDate(2026, 12, 25), QTime(9, 30), Qt::UTC);

    (void)vcard::ReadCards(bytes, [&](vcard::Card&& card) {
        // The import skips a card the database cannot hold (U+0000), as the CSV mapping does.
        if (const std::optional<ContactRecord> contact = ContactFromCard(card, added);
            contact && CanBeStored(*contact)) {
            CheckStorable(*contact);
            CheckCardKept(card, *contact);
            CheckRoundTrips(*contact, added);
        }
    });

    csv::Table table = csv::ReadTable(bytes);
    csv::StripGuards(table);
    if (table.rows.empty())
        return 0;
    const QStringList& headings = table.rows.front();
    const std::vector<QStringList> rows(table.rows.begin() + 1, table.rows.end());
    const std::optional<CsvLayout> recognised = RecogniseCsvLayout(headings);
    for (const CsvLayout layout : {CsvLayout::Own, CsvLayout::WebMail, CsvLayout::MailProgram}) {
        // The import maps only under the layout it recognises; the others still must hold
        // for any headings.
        const CsvContacts read = ContactsFromCsv(layout, headings, rows, added);
        Require(read.contacts.size() + std::size_t(read.nameless) + std::size_t(read.unreadable) ==
                rows.size());
        for (const ContactRecord& contact : read.contacts) {
            CheckStorable(contact);
            CheckRoundTrips(contact, added);
        }
        if (layout == CsvLayout::Own && recognised == CsvLayout::Own)
            for (const QStringList& row : rows) {
                const CsvContacts one = ContactsFromCsv(layout, headings, {row}, added);
                if (!one.contacts.empty())
                    CheckOwnRowKept(headings, row, one.contacts.front());
            }
    }
    return 0;
}
