#include "exchange/ContactImport.h"

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "exchange/ContactExchange.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The white space a name loses: space, tab, the line breaks, no-break and full-width space.
const QString kSpaceChars = u"char(32, 9, 10, 11, 12, 13, 160, 12288)"_s;

QString Trimmed(const QString& column)
{
    return u"trim("_s + column + u", "_s + kSpaceChars + u')';
}

QString BareName(const QString& column)
{
    return column.startsWith(u'[') ? column.mid(1, column.size() - 2) : column;
}

// The declared type of each txlsj column, by lower-case name.
QHash<QString, QString> ContactColumnTypes(AdoConnection& connection)
{
    QHash<QString, QString> types;
    AdoRecordset recordset;
    if (!recordset.Attach(connection) || !recordset.OpenSql(u"pragma table_info(txlsj)"_s))
        return types;
    for (int r = 0; r < recordset.RecordCount(); ++r, recordset.MoveNext())
        types.insert(recordset.GetText(1).toLower(), recordset.GetText(2));
    recordset.Close();
    return types;
}

} // namespace

bool CanBeStored(const ContactRecord& contact)
{
    for (const ContactTextColumn& c : ContactTextColumns())
        if ((contact.*c.field).contains(QChar(u'\0')))
            return false;
    return true;
}

QString StagedImport::Table()
{
    return u"hzvtxl_import"_s;
}

QStringList StagedImport::Columns()
{
    return ExchangeColumns() << u"gslx"_s;
}

StagedImport::StagedImport(AdoConnection& connection) : connection_(connection)
{
    const QHash<QString, QString> types = ContactColumnTypes(connection);
    QStringList definitions;
    for (const QString& column : Columns()) {
        const QString name = BareName(column);
        if (!types.contains(name))
            return; // not a contact table this import can fill
        definitions.append(u'"' + name + u"\" "_s + types.value(name));
    }
    // The rule's bookkeeping: the folded name and whether the row becomes a contact.
    definitions << u"hzvtxl_key"_s << u"hzvtxl_chosen"_s;
    ready_ = connection.Execute(u"drop table if exists temp."_s + Table()) &&
             connection.Execute(u"create temp table "_s + Table() + u" ("_s +
                                definitions.join(u", "_s) + u')');
}

StagedImport::~StagedImport()
{
    if (ready_)
        connection_.Execute(u"drop table if exists temp."_s + Table());
}

std::optional<ImportTally> StagedImport::Append()
{
    if (!ready_)
        return std::nullopt;
    const QString staged = u"temp."_s + Table();
    const QString columns = Columns().join(u',');
    // The first row of each folded name is chosen unless a contact has that name already;
    // the set-wise test keeps a large import from comparing every row with every contact.
    const QString name = Trimmed(u"xm"_s);
    const QStringList statements{
        u"update "_s + staged + u" set xm = "_s + name + u", hzvtxl_key = foldcase(nullif("_s +
            name + u", ''))"_s,
        u"update "_s + staged +
            u" set hzvtxl_chosen = 1 where rowid in (select min(rowid) from "_s + staged +
            u" where hzvtxl_key is not null group by hzvtxl_key) and hzvtxl_key not in "
            u"(select foldcase("_s +
            name + u") from txlsj where xm is not null)"_s,
        u"insert into txlsj ("_s + columns + u") select "_s + columns + u" from "_s + staged +
            u" where hzvtxl_chosen = 1 order by rowid"_s,
    };
    if (!connection_.Execute(statements.join(u';')))
        return std::nullopt;

    AdoRecordset recordset;
    if (!recordset.Attach(connection_) ||
        !recordset.OpenSql(u"select count(*), count(hzvtxl_key), count(hzvtxl_chosen) from "_s +
                           staged) ||
        recordset.RecordCount() != 1)
        return std::nullopt;
    const int rows = recordset.GetInteger(0);
    const int named = recordset.GetInteger(1);
    const int chosen = recordset.GetInteger(2);
    recordset.Close();
    return ImportTally{chosen, rows - named, named - chosen};
}

QString ImportCountText(const ImportTally& tally)
{
    QString text = u"导入记录数量："_s + QString::number(tally.imported);
    if (tally.nameless > 0)
        text += u"（跳过 %1 条无姓名记录）"_s.arg(tally.nameless);
    return text;
}
