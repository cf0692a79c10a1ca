#include "search/SearchStatement.h"

#include "store/FieldLabels.h"
#include "store/Schema.h"

using namespace Qt::StringLiterals;

namespace {

const QString kQuickSearchCaption = u"快速查询："_s;

} // namespace

QStringList SearchColumns(const QString& caption)
{
    if (caption == kQuickSearchCaption)
        return {u"xm"_s,   u"kjj"_s, u"fl"_s,   u"dh"_s,   u"cz"_s,  u"gsdh"_s,
                u"gscz"_s, u"sj"_s,  u"zjhm"_s, u"yhzh"_s, u"gsmc"_s};
    const QString column = ColumnForLabel(caption);
    if (column.isEmpty())
        return {};
    if (column == u"xm"_s)
        return {column, u"kjj"_s};
    return {column};
}

SearchStatement BuildSearchStatement(const QString& text, const QString& caption, MatchMode mode,
                                     bool ordered)
{
    const QStringList columns = SearchColumns(caption);
    if (columns.isEmpty())
        return {};
    if (caption == kQuickSearchCaption)
        ordered = true;

    const bool whole = mode == MatchMode::Exact;
    const QString value = whole ? text : u'%' + text + u'%';
    // Column names come from the fixed list above, never from the user. Whole values are
    // compared without regard to the case of ASCII letters, as LIKE already does.
    QStringList matches;
    SearchStatement statement;
    for (const QString& column : columns) {
        matches.append(column + (whole ? u" = ? collate nocase"_s : u" like ?"_s));
        statement.values.append(value);
    }
    statement.sql = u"select * from txlsj where "_s + matches.join(u" or "_s);
    if (ordered)
        statement.sql += kNameOrder;
    return statement;
}
