#pragma once

// Contacts to and from Excel workbooks: the exchange columns (a sheet heading and the
// txlsj column under it) and the two calls of the connection that move them.

#include "exchange/ContactImport.h"

#include <QString>
#include <QStringList>

#include <optional>

class AdoConnection;

// The 28 headings in the order export writes them; import finds them in any order.
QStringList ExchangeHeadings();
// The txlsj column under each heading, in the same order.
QStringList ExchangeColumns();
// The sheet that export creates and import reads.
QString ExchangeSheetName();

struct ExportOutcome final {
    enum class Result {
        Written,
        TooManyContacts, // more than the workbook's sheet holds: nothing written
        Failed,          // the path exists or cannot be written, or the query failed
    };
    Result result = Result::Failed;
    int cutNotes = 0; // notes longer than a cell holds, written cut at its limit
    explicit operator bool() const { return result == Result::Written; }
};

// Every contact into a new workbook at path (an Excel 97-2003 one unless the name ends in
// .xlsx). A workbook whose sheet cannot hold every contact is not written at all: a part of
// the book would pass for all of it.
ExportOutcome ExportContacts(AdoConnection& connection, const QString& path);
// The sheet's rows into txlsj under the rules of StagedImport (ContactImport.h): nameless
// rows and names already present are skipped and counted; all or nothing. On failure, busy
// (when given) says whether another connection's lock was the cause.
std::optional<ImportTally> ImportContacts(AdoConnection& connection, const QString& path,
                                          bool* busy = nullptr);
