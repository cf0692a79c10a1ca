// The Excel operations of AdoConnection: rows of a table to and from a sheet of an
// Excel 97-2003 workbook.

#include "data/AdoConnection.h"

#include "data/ExcelExchange.h"
#include "data/SqlSupport.h"

using namespace Qt::StringLiterals;

namespace {

// Jet names the workbook inside brackets, where "]" and ";" would end the name early;
// such a path is refused as it always was.
bool IsAcceptedWorkbookPath(const QString& path)
{
    return !path.isEmpty() && !path.contains(u']') && !path.contains(u';');
}

} // namespace

// Both exports end here. The arguments are checked first, then one select is built and handed to
// the exchange code together with the sheet name. Table, columns and clause go into the SQL
// exactly as given, so a name that needs quoting must arrive quoted; only captions are quoted
// here.
bool AdoConnection::ExportRows(const QString& workbookPath, const QString& table,
                               const std::optional<QStringList>& columns,
                               const std::optional<QStringList>& captions,
                               const QString& trailingClause, const QString& sheetName)
{
    // Reset before the checks, so that a refused export reports 0 and not the count of the one
    // before.
    lastExportCutTexts_ = 0;
    if (!IsAcceptedWorkbookPath(workbookPath))
        return Fail(u"The workbook path cannot be used"_s);
    // No list means every column, but a list without entries would leave nothing between "select"
    // and "from".
    if (columns && columns->isEmpty())
        return Fail(u"The column list is empty"_s);
    // The loop below reads both lists with one index, so they must be equally long.
    if (columns && captions && captions->size() != columns->size())
        return Fail(u"Each column needs one caption"_s);
    if (!handle_->IsOpen())
        return Fail(u"The connection is closed"_s);
    QString selected = u"*"_s;
    if (columns) {
        QStringList items;
        for (qsizetype i = 0; i < columns->size(); ++i)
            items.append(captions ? columns->at(i) + u" AS "_s + data::Quoted(captions->at(i))
                                  : columns->at(i));
        selected = items.join(u',');
    }
    // Columns a and b, table t and the clause "where a>1" give "select a,b from t where a>1".
    // Without a list the star stays, and an empty clause only leaves a space at the end.
    const QString query = u"select "_s + selected + u" from "_s + table + u' ' + trailingClause;
    QString error;
    if (!data::ExportQueryToWorkbook(handle_->Db(), query, sheetName, workbookPath, error,
                                     &lastExportCutTexts_))
        return Fail(error);
    lastError_.clear();
    return true;
}

// Both imports end here. The n-th entry of sheetColumns feeds the n-th entry of columns, which is
// why their sizes are compared. Without a column list that comparison is skipped.
bool AdoConnection::ImportRows(const QString& workbookPath, const QString& table,
                               const std::optional<QStringList>& columns,
                               const QString& trailingClause, const QString& sheetName,
                               const QStringList& sheetColumns)
{
    if (!IsAcceptedWorkbookPath(workbookPath))
        return Fail(u"The workbook path cannot be used"_s);
    if (columns && columns->isEmpty())
        return Fail(u"The column list is empty"_s);
    if (columns && sheetColumns.size() != columns->size())
        return Fail(u"Each column needs one sheet column"_s);
    if (!handle_->IsOpen())
        return Fail(u"The connection is closed"_s);
    QString error;
    // The values in braces are matched by position, and several have the same type, so swapping
    // two of them could still compile and send a text to the wrong place.
    if (!data::ImportWorkbookSheet(handle_->Db(), workbookPath,
                                   {table, columns, sheetColumns, trailingClause, sheetName},
                                   error))
        return Fail(error);
    lastError_.clear();
    return true;
}

bool AdoConnection::ExportToExcel(const QString& workbookPath, const QString& table,
                                  const std::optional<QStringList>& columns,
                                  const QString& trailingClause)
{
    // The table's name serves as the sheet's name too. Without captions the query has no AS parts,
    // so its columns keep their own names.
    return ExportRows(workbookPath, table, columns, std::nullopt, trailingClause, table);
}

bool AdoConnection::ImportFromExcel(const QString& workbookPath, const QString& table,
                                    const std::optional<QStringList>& columns,
                                    const QString& trailingClause,
                                    const std::optional<QString>& sheetName)
{
    // The column names double as the sheet's headings, so the two lists are equally long and pass
    // the size check. Without a list the headings are empty as well.
    return ImportRows(workbookPath, table, columns, trailingClause, sheetName.value_or(table),
                      columns.value_or(QStringList()));
}

bool AdoConnection::ImportFromExcelMapped(const QString& workbookPath, const QString& table,
                                          const std::optional<QStringList>& columns,
                                          const QString& trailingClause,
                                          const std::optional<QString>& sheetName,
                                          const QStringList& sheetColumns)
{
    // Here the caller names the sheet's columns, so headings may differ from the table's column
    // names. An absent sheet name falls back to the table's, as in the other import.
    return ImportRows(workbookPath, table, columns, trailingClause, sheetName.value_or(table),
                      sheetColumns);
}

bool AdoConnection::ExportToExcelMapped(const QString& workbookPath, const QString& table,
                                        const std::optional<QStringList>& columns,
                                        const QStringList& captions, const QString& trailingClause,
                                        const std::optional<QString>& sheetName)
{
    // Captions are passed on only with a column list, since "select *" names no single column to
    // put one on. With a list, ExportRows requires one caption for each column.
    return ExportRows(workbookPath, table, columns,
                      columns ? std::optional<QStringList>(captions) : std::nullopt, trailingClause,
                      sheetName.value_or(table));
}
