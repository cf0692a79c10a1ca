/*
 * Routes an export or import by file format and brings the formats onto a common path into the
 * database. Workbook exports go to ExportContacts, while cards and CSV rows are built in memory
 * and written in one atomic step. A workbook import first tries the sheet exchange; cards, CSV
 * rows and other programs' workbooks become ContactRecords instead, which ImportRecords stages and
 * appends inside one transaction. Records dropped while mapping are counted on the way and join
 * the final tally, and a refused import leaves its reason in the ImportRefusal the caller may
 * pass.
 */
#include "exchange/ContactFiles.h"

#include "base/AtomicFile.h"
#include "csv/Csv.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/ExcelExchange.h"
#include "exchange/ContactCards.h"
#include "exchange/ContactCsv.h"
#include "exchange/ContactExchange.h"
#include "store/ContactRecord.h"
#include "store/ContactStore.h"
#include "store/DateTimeText.h"
#include "vcard/VCard.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The local clock reading labelled as UTC, not converted to it: 14:30 in a UTC+8 zone gives 14:30
// UTC, not 06:30. The stored digits thus match the user's clock.
QDateTime Now()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

// The contacts to export: every one in 编号 order, or those of the numbers in that order.
std::optional<std::vector<ContactRecord>> ReadContacts(AdoConnection& connection,
                                                       const std::vector<int>& ids)
{
    AdoRecordset recordset;
    if (!recordset.Attach(connection))
        return std::nullopt;
    std::vector<ContactRecord> contacts;
    // An empty list stands for every contact, so a caller with nothing selected must not expect an
    // empty file from it.
    if (ids.empty()) {
        if (!recordset.OpenSql(u"select * from txlsj order by 编号"_s))
            return std::nullopt;
        // A negative count cast to size_t would ask for an enormous reserve, so it is raised to 0
        // first.
        contacts.reserve(std::size_t(std::max(recordset.RecordCount(), 0)));
        for (int r = 0; r < recordset.RecordCount(); ++r, recordset.MoveNext())
            contacts.push_back(ReadContactRecord(recordset));
    } else {
        // A number that OpenContact fails on is passed over without an error, so the result can be
        // shorter than the list.
        for (const int id : ids)
            if (OpenContact(recordset, id))
                contacts.push_back(ReadContactRecord(recordset));
    }
    recordset.Close();
    return contacts;
}

// An invalid moment or a year before 1900 is stored as null: 1899-12-31 gives no date, 1900-01-01
// is kept.
QVariant DateValue(const QDateTime& moment)
{
    if (!moment.isValid() || moment.date().year() < 1900)
        return QVariant();
    return FormatDateTime(moment, 0);
}

// Moves the contacts into the import's table, one statement prepared for all of them.
bool StageContacts(AdoConnection& connection, const std::vector<ContactRecord>& contacts)
{
    const QStringList columns = StagedImport::Columns();
    QStringList names;
    // Square brackets around a reserved word become double quotes, so [time] is written "time" and
    // every name is quoted the same way.
    for (const QString& column : columns)
        names.append(u'"' + (column.startsWith(u'[') ? column.mid(1, column.size() - 2) : column) +
                     u'"');
    // One placeholder per column, in the order of the names; each row's values must follow that
    // same order.
    const QString insert = u"insert into temp."_s + StagedImport::Table() + u" ("_s +
                           names.join(u',') + u") values ("_s +
                           QStringList(columns.size(), u"?"_s).join(u',') + u')';
    // The field of each exchanged text column; null for the two dates.
    std::vector<QString ContactRecord::*> fields;
    // Resolved once for the whole import, so the loop over the contacts needs no name lookups. The
    // result runs parallel to the columns: position c in both means the same column.
    for (const QString& column : columns) {
        QString ContactRecord::*field = nullptr;
        for (const ContactTextColumn& c : ContactTextColumns())
            if (column == QString::fromUtf16(c.name))
                field = c.field;
        fields.push_back(field);
    }
    std::vector<QVariantList> rows;
    rows.reserve(contacts.size());
    for (const ContactRecord& r : contacts) {
        QVariantList values;
        values.reserve(columns.size());
        for (std::size_t c = 0; c < fields.size(); ++c) {
            // A column that is neither a text column nor srdate ends in the last branch and
            // receives the creation time. Another column without a text field would need a branch
            // of its own here.
            if (fields[c] != nullptr)
                values.append(r.*fields[c]);
            else if (columns[qsizetype(c)] == u"srdate"_s)
                values.append(DateValue(r.srdate));
            else
                values.append(DateValue(r.time));
        }
        rows.push_back(std::move(values));
    }
    return connection.ExecuteRows(insert, rows);
}

// Callers may pass null when they do not want the reason, so refusals are reported through here
// and not by writing to the pointer directly.
void Refuse(ImportRefusal* refusal, ImportRefusal::Why why)
{
    if (refusal != nullptr)
        refusal->why = why;
}

// The contacts into txlsj, all or none; on failure why: another connection's lock, or a
// refusal.
std::optional<ImportTally> ImportRecords(AdoConnection& connection,
                                         const std::vector<ContactRecord>& contacts,
                                         ImportRefusal* refusal)
{
    const auto fail = [&] {
        // Asked before anything else runs: the next statement would answer for itself.
        Refuse(refusal, connection.LastFailureWasLock() ? ImportRefusal::Why::Busy
                                                        : ImportRefusal::Why::Refused);
        return std::nullopt;
    };
    // Declared before the transaction begins, so the temporary table is created outside it and
    // dropped only when the function returns, after the commit or rollback.
    StagedImport staged(connection);
    if (!staged.Ready() || connection.BeginTrans() <= 0)
        return fail();
    std::optional<ImportTally> tally;
    if (StageContacts(connection, contacts))
        tally = staged.Append();
    // A failed commit is handled like a failed append: the rollback undoes whatever was moved and
    // ends the transaction, so the connection can be used again.
    if (!tally || !connection.CommitTrans()) {
        fail();
        connection.RollbackTrans();
        return std::nullopt;
    }
    return tally;
}

// Whether a heading row holds every exchange heading, as the sheet import finds them.
bool HasExchangeHeadings(const QStringList& row)
{
    // Order and additional columns do not matter, only that each exchange heading occurs
    // somewhere: a cell " qq " counts as QQ.
    QStringList found;
    for (const QString& cell : row)
        found.append(cell.trimmed());
    const QStringList headings = ExchangeHeadings();
    return std::all_of(headings.begin(), headings.end(), [&](const QString& heading) {
        return found.contains(heading, Qt::CaseInsensitive);
    });
}

// A workbook: its 通讯录 sheet of the exchange headings as ever; failing that, why, or the
// contacts of the first sheet whose heading row the CSV layouts know (another program's
// export, saved as a workbook).
std::optional<FileImport> ImportWorkbook(AdoConnection& connection, const QString& path,
                                         const QDateTime& added, ImportRefusal* refusal)
{
    bool busy = false;
    if (const std::optional<ImportTally> tally = ImportContacts(connection, path, &busy))
        return FileImport{*tally, 0};
    // The mapped route below writes to the same database, so a lock ends the import here and the
    // file is not examined.
    if (busy) {
        Refuse(refusal, ImportRefusal::Why::Busy);
        return std::nullopt;
    }
    // Opened only as a probe, to tell a file that cannot be opened from one that opens but is no
    // workbook.
    if (!QFile(path).open(QIODevice::ReadOnly)) {
        Refuse(refusal, ImportRefusal::Why::Unreadable);
        return std::nullopt;
    }
    QString error;
    const std::optional<std::vector<data::SheetTexts>> sheets =
        data::ReadWorkbookTexts(path, error);
    if (!sheets) {
        Refuse(refusal, ImportRefusal::Why::NotAWorkbook);
        return std::nullopt;
    }
    // Only explains the failure of the sheet import above. A sheet that has the name but not all
    // the headings is left for the layout search below.
    for (const data::SheetTexts& sheet : *sheets)
        if (sheet.name.compare(ExchangeSheetName(), Qt::CaseInsensitive) == 0 &&
            !sheet.rows.empty() && HasExchangeHeadings(sheet.rows.front())) {
            // The sheet was there with its headings, so a value stopped it; unless the name
            // held what the sheet import has always refused in a workbook's name.
            const bool badName = path.contains(u']') || path.contains(u';');
            Refuse(refusal, badName ? ImportRefusal::Why::Refused : ImportRefusal::Why::BadValue);
            return std::nullopt;
        }
    // The first sheet with a known layout decides the result: if its rows are refused the import
    // ends, and later sheets are not tried.
    for (const data::SheetTexts& sheet : *sheets) {
        if (sheet.rows.empty())
            continue;
        const std::optional<CsvLayout> layout = RecogniseCsvLayout(sheet.rows.front());
        if (!layout)
            continue;
        const std::vector<QStringList> rows(sheet.rows.begin() + 1, sheet.rows.end());
        const CsvContacts read = ContactsFromCsv(*layout, sheet.rows.front(), rows, added);
        std::optional<ImportTally> tally = ImportRecords(connection, read.contacts, refusal);
        if (!tally)
            return std::nullopt;
        tally->nameless += read.nameless;
        FileImport import;
        import.tally = *tally;
        import.unreadable = read.unreadable;
        import.rows = true;
        return import;
    }
    Refuse(refusal, ImportRefusal::Why::NotRecognised);
    return std::nullopt;
}

} // namespace

// Only the part after the last dot counts: "friends.old.VCF" is a vCard file, and a name without a
// dot has no format.
std::optional<ContactFileFormat> FormatOfPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"xls"_s)
        return ContactFileFormat::Xls;
    if (suffix == u"xlsx"_s)
        return ContactFileFormat::Xlsx;
    if (suffix == u"vcf"_s || suffix == u"vcard"_s)
        return ContactFileFormat::VCard;
    if (suffix == u"csv"_s)
        return ContactFileFormat::Csv;
    return std::nullopt;
}

// The switch has no default, so a compiler can warn when a new format lacks a case; the empty
// string is reached only by a value outside the enumeration.
QString ExtensionOf(ContactFileFormat format)
{
    switch (format) {
    case ContactFileFormat::Xls:
        return u".xls"_s;
    case ContactFileFormat::Xlsx:
        return u".xlsx"_s;
    case ContactFileFormat::VCard:
        return u".vcf"_s;
    case ContactFileFormat::Csv:
        return u".csv"_s;
    }
    return QString();
}

bool ExportContactFile(AdoConnection& connection, const QString& path, ContactFileFormat format,
                       const std::vector<int>& ids)
{
    if (QFileInfo::exists(path))
        return false;
    // The explicit conversion folds the outcome to a bool, so too many contacts and a failed write
    // both come back as false.
    if (format == ContactFileFormat::Xls || format == ContactFileFormat::Xlsx)
        return static_cast<bool>(ExportContacts(connection, path));
    const std::optional<std::vector<ContactRecord>> contacts = ReadContacts(connection, ids);
    if (!contacts)
        return false;
    QByteArray bytes;
    if (format == ContactFileFormat::VCard) {
        std::vector<vcard::Card> cards;
        cards.reserve(contacts->size());
        for (const ContactRecord& contact : *contacts)
            cards.push_back(CardFromContact(contact));
        bytes = vcard::WriteCards(cards);
    } else {
        // Only CSV reaches this branch, as both workbook formats have returned above; a new format
        // would need its own.
        bytes = csv::WriteTable(CsvRowsFromContacts(*contacts));
    }
    // The check above and the rename below are apart; refuse a file that came between.
    return !QFileInfo::exists(path) && WriteFileAtomically(path, bytes);
}

std::optional<FileImport> ImportContactFile(AdoConnection& connection, const QString& path,
                                            ContactFileFormat format, ImportRefusal* refusal)
{
    if (format == ContactFileFormat::Xls || format == ContactFileFormat::Xlsx)
        return ImportWorkbook(connection, path, Now(), refusal);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Refuse(refusal, ImportRefusal::Why::Unreadable);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // Taken once, so all contacts of the file share one added time.
    const QDateTime added = Now();
    std::vector<ContactRecord> contacts;
    int nameless = 0;
    FileImport import;
    if (format == ContactFileFormat::VCard) {
        // Each card becomes a contact as it is read: a large file is never held as cards.
        int cards = 0;
        // Called by ReadCards for each card it could read. A card ends in exactly one of three
        // places: the nameless count, the unreadable count or the list of contacts.
        const auto take = [&](vcard::Card&& card) {
            ++cards;
            std::optional<ContactRecord> contact = ContactFromCard(card, added);
            if (!contact)
                ++nameless;
            else if (!CanBeStored(*contact))
                ++import.unreadable;
            else
                contacts.push_back(std::move(*contact));
        };
        import.damaged = vcard::ReadCards(bytes, take, &import.replaced);
        // A file with nothing but damaged cards is still a card file: it goes on and reports zero
        // imported with the damaged count, where one without any card is refused.
        if (cards == 0 && import.damaged == 0) {
            Refuse(refusal, ImportRefusal::Why::NotRecognised);
            return std::nullopt;
        }
    } else {
        csv::Table table = csv::ReadTable(bytes);
        // The export guards cells a spreadsheet would run as formulas; they come back bare.
        csv::StripGuards(table);
        // An empty file gives a table without rows, and front() on it would be undefined, so that
        // case counts as an unknown layout.
        const std::optional<CsvLayout> layout =
            table.rows.empty() ? std::nullopt : RecogniseCsvLayout(table.rows.front());
        if (!layout) {
            // Say so when the heading row holds bytes no encoding read: that is the fault.
            const bool unreadable =
                !table.rows.empty() &&
                table.rows.front().join(QString()).contains(QChar::ReplacementCharacter);
            Refuse(refusal, unreadable ? ImportRefusal::Why::UnreadableHeadings
                                       : ImportRefusal::Why::NotRecognised);
            return std::nullopt;
        }
        // The heading row is left out, since ContactsFromCsv takes it separately and would
        // otherwise map it as a contact.
        const std::vector<QStringList> rows(table.rows.begin() + 1, table.rows.end());
        CsvContacts read = ContactsFromCsv(*layout, table.rows.front(), rows, added);
        contacts = std::move(read.contacts);
        nameless = read.nameless;
        import.unreadable = read.unreadable;
        import.replaced = table.replaced;
        import.rows = true;
    }
    // Cards and CSV rows meet here. On failure the counts gathered so far are dropped with the
    // import, and only the refusal tells the caller what happened.
    std::optional<ImportTally> tally = ImportRecords(connection, contacts, refusal);
    if (!tally)
        return std::nullopt;
    // Added, not assigned, because Append counts empty names as well: 2 records dropped while
    // mapping and 1 skipped by Append are reported as 3.
    tally->nameless += nameless;
    import.tally = *tally;
    return import;
}

// Each part appears only when its count is above zero. With 5 imported, 1 nameless and 2
// duplicates the text is "导入记录数量：5（跳过 1 条无姓名记录）（跳过 2 条已有姓名的记录）"; the nameless part comes from
// ImportCountText.
QString FileImportCountText(const FileImport& import)
{
    QString text = ImportCountText(import.tally);
    if (import.tally.duplicates > 0)
        text += u"（跳过 %1 条已有姓名的记录）"_s.arg(import.tally.duplicates);
    if (import.damaged > 0)
        text += u"（跳过 %1 张损坏的名片）"_s.arg(import.damaged);
    // The rows flag picks the measure word: 行 for table rows, 张 for cards.
    if (import.unreadable > 0)
        text +=
            (import.rows ? u"（跳过 %1 行无法读取的记录）"_s : u"（跳过 %1 张无法读取的名片）"_s)
                .arg(import.unreadable);
    if (import.replaced > 0)
        text += u"（%1 处无法识别的字符已换成“\uFFFD”）"_s.arg(import.replaced);
    return text;
}
