#pragma once

// What every import of contacts from another file shares. The rows read from the file wait
// in a temporary table with the exchanged columns; Append() then makes contacts of them
// under one set of rules, so every file format skips and counts alike:
//
// - a name is stored and compared without the white space around it (spaces, tabs, line
//   breaks, the full-width space): no sheet shows it, and "张三 " beside "张三" is one person;
// - a row whose name is then empty is no contact: it is skipped and counted as nameless
//   (the editor refuses an empty name too);
// - a row whose name some contact or an earlier row of the file already has, letter case
//   aside ("ABC" is "abc"; Unicode case folding, as the choice lists group names), is
//   skipped as a duplicate.

#include "store/ContactRecord.h"

#include <QString>
#include <QStringList>

#include <optional>

class AdoConnection;

// Whether the database can hold every text of the contact: none holds U+0000, which the
// connection refuses (and would refuse the whole import with it). A card or row that cannot
// be held is skipped and counted, the rest of the file imported.
bool CanBeStored(const ContactRecord& contact);

struct ImportTally final {
    int imported = 0;   // rows that became contacts
    int nameless = 0;   // rows skipped for an empty name
    int duplicates = 0; // rows skipped for a name already present
    friend bool operator==(const ImportTally&, const ImportTally&) = default;
};

// The temporary table of one import, created by the constructor and dropped by the
// destructor. Its columns are those of Columns() under the names and declared types txlsj
// gives them, so a sheet loaded into it converts each cell as for txlsj; it has no
// constraints, txlsj checks the values when they move over.
class StagedImport final {
public:
    explicit StagedImport(AdoConnection& connection);
    ~StagedImport();
    StagedImport(const StagedImport&) = delete;
    StagedImport& operator=(const StagedImport&) = delete;

    // The table's name, unqualified (it lives in the temp schema); fill it with the rows in
    // file order.
    static QString Table();
    // ExchangeColumns(), then the company type: a workbook has no heading for it and leaves it
    // null, but a card carries it, so a contact comes back from a card file whole.
    static QStringList Columns();
    // False when the table could not be created.
    bool Ready() const { return ready_; }
    // Moves the staged rows into txlsj in their order under the rules above, all or none;
    // nothing when txlsj refuses a value (a text longer than its column, say).
    std::optional<ImportTally> Append();

private:
    AdoConnection& connection_;
    bool ready_ = false;
};

// "导入记录数量：N", followed by "（跳过 M 条无姓名记录）" when nameless rows were skipped.
QString ImportCountText(const ImportTally& tally);
