/*
 * Pairs each sheet heading with its txlsj column in one table, and moves contacts between that
 * database table and an Excel workbook through it. The heading list and the column list are built
 * from the same rows, so the same position in both belongs together; export and import hand both
 * lists to the connection, which does the workbook work. Export counts the contacts first and
 * stops when the sheet is too small for them. Import loads the sheet into the temporary table of
 * StagedImport, whose Append then turns the rows into contacts.
 */
#include "exchange/ContactExchange.h"

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "data/ExcelExchange.h"

using namespace Qt::StringLiterals;

namespace {

// StagedImport builds its temporary table from these columns too, and is not ready when txlsj
// lacks one of them.
struct ExchangeColumn {
    const char16_t* heading;
    const char16_t* column;
};

// "time" is a reserved word, hence the brackets.
constexpr ExchangeColumn kColumns[] = {
    {u"姓名", u"xm"},       {u"年龄", u"nl"},       {u"性别", u"xb"},
    {u"分组", u"fl"},       {u"电话", u"dh"},       {u"手机", u"sj"},
    {u"传真", u"cz"},       {u"QQ", u"qq"},         {u"MSN", u"msn"},
    {u"邮箱", u"yx"},       {u"邮编", u"yb"},       {u"证件类型", u"zjlx"},
    {u"证件号码", u"zjhm"}, {u"银行帐号", u"yhzh"}, {u"开户银行", u"khyh"},
    {u"开户名", u"khm"},    {u"家庭地址", u"zz"},   {u"公司名称", u"gsmc"},
    {u"公司电话", u"gsdh"}, {u"公司传真", u"gscz"}, {u"部门名称", u"szbm"},
    {u"职位名称", u"xzzw"}, {u"公司地址", u"gsdz"}, {u"公司网址", u"gswz"},
    {u"备注", u"bz"},       {u"生日", u"srdate"},   {u"创建时间", u"[time]"},
    {u"首拼", u"kjj"},
};

} // namespace

QStringList ExchangeHeadings()
{
    QStringList headings;
    for (const ExchangeColumn& c : kColumns)
        headings.append(QString::fromUtf16(c.heading));
    return headings;
}

QStringList ExchangeColumns()
{
    QStringList columns;
    for (const ExchangeColumn& c : kColumns)
        columns.append(QString::fromUtf16(c.column));
    return columns;
}

QString ExchangeSheetName()
{
    return u"通讯录"_s;
}

ExportOutcome ExportContacts(AdoConnection& connection, const QString& path)
{
    ExportOutcome outcome;
    AdoRecordset recordset;
    if (!recordset.Attach(connection))
        return outcome;
    const int contacts = recordset.CountRows(u"txlsj"_s);
    recordset.Close();
    // A negative count means the query failed; the outcome still holds its default, Failed.
    if (contacts < 0)
        return outcome;
    // A count equal to the limit still passes; one more stops here, before any file is created.
    if (contacts > data::WorkbookRowLimit(path)) {
        outcome.result = ExportOutcome::Result::TooManyContacts;
        return outcome;
    }
    if (connection.ExportToExcelMapped(path, u"txlsj"_s, ExchangeColumns(), ExchangeHeadings(),
                                       QString(), ExchangeSheetName())) {
        outcome.result = ExportOutcome::Result::Written;
        outcome.cutNotes = connection.LastExportCutTexts();
    }
    return outcome;
}

std::optional<ImportTally> ImportContacts(AdoConnection& connection, const QString& path,
                                          bool* busy)
{
    StagedImport staged(connection);
    // Every sheet row is staged ("where 0" finds no row to skip it for); the rules of what
    // becomes a contact are applied by Append.
    std::optional<ImportTally> tally;
    // The sheet is loaded only into a table that exists, and Append runs only once the load has
    // succeeded; a false at either step leaves the tally empty.
    if (staged.Ready() &&
        connection.ImportFromExcelMapped(path, StagedImport::Table(), ExchangeColumns(),
                                         u"where 0"_s, ExchangeSheetName(), ExchangeHeadings()))
        tally = staged.Append();
    // Asked before the staged table goes, which is a statement of its own.
    if (!tally && busy != nullptr)
        *busy = connection.LastFailureWasLock();
    return tally;
}
