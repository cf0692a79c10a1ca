/*
 * Fills a ContactRecord from the current row of a txlsj result. One table pairs each text column
 * with its field, and ContactStore builds its insert and update statements from the same table, so
 * reading and writing cover the same texts.
 */
#include "store/ContactRecord.h"

#include "data/AdoRecordset.h"

using namespace Qt::StringLiterals;

namespace {

using R = ContactRecord;
// A text column left out here would be neither read nor stored.
const ContactTextColumn kTextColumns[] = {
    {&R::xm, u"xm"},     {&R::fl, u"fl"},     {&R::nl, u"nl"},     {&R::xb, u"xb"},
    {&R::dh, u"dh"},     {&R::sj, u"sj"},     {&R::cz, u"cz"},     {&R::qq, u"qq"},
    {&R::msn, u"msn"},   {&R::yx, u"yx"},     {&R::yb, u"yb"},     {&R::zz, u"zz"},
    {&R::zjlx, u"zjlx"}, {&R::zjhm, u"zjhm"}, {&R::khyh, u"khyh"}, {&R::yhzh, u"yhzh"},
    {&R::khm, u"khm"},   {&R::gsmc, u"gsmc"}, {&R::gsdh, u"gsdh"}, {&R::gscz, u"gscz"},
    {&R::szbm, u"szbm"}, {&R::xzzw, u"xzzw"}, {&R::gslx, u"gslx"}, {&R::gsdz, u"gsdz"},
    {&R::gswz, u"gswz"}, {&R::bz, u"bz"},     {&R::kjj, u"kjj"}};

} // namespace

std::span<const ContactTextColumn> ContactTextColumns()
{
    return kTextColumns;
}

ContactRecord ReadContactRecord(const AdoRecordset& rs)
{
    ContactRecord r;
    r.编号 = rs.GetInteger(u"编号"_s);
    // The member pointer selects the field: {&R::dh, u"dh"} copies column dh into r.dh.
    for (const ContactTextColumn& column : kTextColumns)
        r.*column.field = rs.GetText(QString::fromUtf16(column.name));
    r.srdate = rs.GetDate(u"srdate"_s);
    r.time = rs.GetDate(u"time"_s);
    r.time1 = rs.GetDate(u"time1"_s);
    return r;
}
