#include "contacts/ChoiceLists.h"

#include "contacts/ChoiceList.h"
#include "data/AdoRecordset.h"
#include "data/MainData.h"

using namespace Qt::StringLiterals;

namespace {

void FillDistinct(AdoRecordset& rs, ChoiceList& box, const QString& column,
                  const QString& firstItem, const QString& fallback)
{
    // Jet's DISTINCT: values that differ only in case are one, in the database's Chinese
    // order. Beside min(rowid) the value comes from that row: the first one stored.
    const QString query = u"select %1, min(rowid) from txlsj group by foldcase(%1) "
                          u"order by %1 collate zh"_s.arg(column);
    const int count = rs.OpenSql(query) ? rs.RecordCount() : 0;
    box.Clear();
    if (!firstItem.isEmpty())
        box.AddItem(firstItem);
    if (count <= 0) {
        if (!fallback.isEmpty())
            box.AddItem(fallback);
    } else {
        for (int i = 0; i < count; ++i) {
            // The result's one column is read by position: its name is the expression.
            box.AddItem(rs.GetText(0));
            rs.MoveNext();
        }
    }
    box.SetText(box.Count() > 0 ? box.ItemText(0) : QString());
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
    FillGroupList(MainRecordset(), box, withAll);
}

void FillIdTypeList(ChoiceList& box)
{
    FillIdTypeList(MainRecordset(), box);
}

void FillCompanyTypeList(ChoiceList& box)
{
    FillCompanyTypeList(MainRecordset(), box);
}
