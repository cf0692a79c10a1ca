#pragma once

// Contacts to and from Excel workbooks: the exchange columns (a sheet heading and the
// txlsj column under it) and the two calls of the connection that move them.

#include "contacts/ContactImport.h"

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

// Every contact into a new workbook at path; 0 when the path exists or cannot be written.
bool ExportContacts(AdoConnection& connection, const QString& path);
// The sheet's rows into txlsj under the rules of StagedImport (ContactImport.h): nameless
// rows and names already present are skipped and counted; all or nothing.
std::optional<ImportTally> ImportContacts(AdoConnection& connection, const QString& path);
