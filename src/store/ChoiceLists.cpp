#include "store/ChoiceLists.h"

#include "data/AdoRecordset.h"
#include "data/MainData.h"
#include "index/ContactIndex.h"
#include "store/ChoiceList.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

void FillItems(ChoiceList& box, const QStringList& values, const QString& firstItem,
               const QString& fallback)
{
    box.Clear();
    if (!firstItem.isEmpty())
        box.AddItem(firstItem);
    if (values.isEmpty() && !fallback.isEmpty())
        box.AddItem(fallback);
    for (const QString& value : values)
        box.AddItem(value);
    box.SetText(box.Count() > 0 ? box.ItemText(0) : QString());
}

void FillDistinct(AdoRecordset& rs, ChoiceList& box, const QString& column,
                  const QString& firstItem, const QString& fallback)
{
    // Jet's DISTINCT: values that differ only in case are one, in the database's Chinese
    // order. Beside min(rowid) the value comes from that row: the first one stored.
    const QString query = u"select %1, min(rowid) from txlsj group by foldcase(%1) "
                          u"order by %1 collate zh"_s.arg(column);
    const int count = rs.OpenSql(query) ? rs.RecordCount() : 0;
    QStringList values;
    for (int i = 0; i < count; ++i) {
        // The result's one column is read by position: its name is the expression.
        values.append(rs.GetText(0));
        rs.MoveNext();
    }
    FillItems(box, values, firstItem, fallback);
}

// The contacts kept in memory give the same values without a query, as long as they are
// the contacts of the open file.
void FillDistinctMain(ChoiceList& box, ContactColumn column, const QString& firstItem,
                      const QString& fallback)
{
    if (LoadedContactsCurrent())
        FillItems(box, LoadedContacts().DistinctValues(column), firstItem, fallback);
    else
        FillDistinct(MainRecordset(), box, ContactIndex::ColumnName(column), firstItem, fallback);
}

} // namespace

void FillGroupList(AdoRecordset& recordset, ChoiceList& box, bool withAll)
{
    FillDistinct(recordset, box, u"fl"_s, withAll ? u"全部"_s : QString(), u"朋友"_s);
}

void FillIdTypeList(AdoRecordset& recordset, ChoiceList& box)
{
    FillDistinct(recordset, box, u"zjlx"_s, QString(), u"身份证"_s);
}

void FillCompanyTypeList(AdoRecordset& recordset, ChoiceList& box)
{
    FillDistinct(recordset, box, u"gslx"_s, QString(), QString());
}

void FillGroupList(ChoiceList& box, bool withAll)
{
    FillDistinctMain(box, ContactColumn::fl, withAll ? u"全部"_s : QString(), u"朋友"_s);
}

void FillIdTypeList(ChoiceList& box)
{
    FillDistinctMain(box, ContactColumn::zjlx, QString(), u"身份证"_s);
}

void FillCompanyTypeList(ChoiceList& box)
{
    FillDistinctMain(box, ContactColumn::gslx, QString(), QString());
}

void OfferDefaultChoices(ChoiceList& filter, ChoiceList& group, ChoiceList& idType)
{
    if (filter.Count() == 0)
        FillItems(filter, {}, u"全部"_s, u"朋友"_s);
    if (group.Count() == 0)
        FillItems(group, {}, QString(), u"朋友"_s);
    if (idType.Count() == 0)
        FillItems(idType, {}, QString(), u"身份证"_s);
}
