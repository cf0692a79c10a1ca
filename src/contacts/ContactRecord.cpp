#include "contacts/ContactRecord.h"

#include "data/AdoRecordset.h"

using namespace Qt::StringLiterals;

ContactRecord ReadContactRecord(const AdoRecordset& rs)
{
    ContactRecord r;
    r.编号 = rs.GetInteger(u"编号"_s);
    QString ContactRecord::*const texts[] = {
        &ContactRecord::xm,   &ContactRecord::fl,   &ContactRecord::nl,   &ContactRecord::xb,
        &ContactRecord::dh,   &ContactRecord::sj,   &ContactRecord::cz,   &ContactRecord::qq,
        &ContactRecord::msn,  &ContactRecord::yx,   &ContactRecord::yb,   &ContactRecord::zz,
        &ContactRecord::zjlx, &ContactRecord::zjhm, &ContactRecord::khyh, &ContactRecord::yhzh,
        &ContactRecord::khm,  &ContactRecord::gsmc, &ContactRecord::gsdh, &ContactRecord::gscz,
        &ContactRecord::szbm, &ContactRecord::xzzw, &ContactRecord::gslx, &ContactRecord::gsdz,
        &ContactRecord::gswz, &ContactRecord::bz,   &ContactRecord::kjj};
    const char16_t* const names[] = {u"xm",   u"fl",   u"nl",   u"xb",   u"dh",   u"sj",   u"cz",
                                     u"qq",   u"msn",  u"yx",   u"yb",   u"zz",   u"zjlx", u"zjhm",
                                     u"khyh", u"yhzh", u"khm",  u"gsmc", u"gsdh", u"gscz", u"szbm",
                                     u"xzzw", u"gslx", u"gsdz", u"gswz", u"bz",   u"kjj"};
    static_assert(std::size(texts) == std::size(names));
    for (std::size_t i = 0; i < std::size(texts); ++i)
        r.*texts[i] = rs.GetText(QString::fromUtf16(names[i]));
    r.srdate = rs.GetDate(u"srdate"_s);
    r.time = rs.GetDate(u"time"_s);
    r.time1 = rs.GetDate(u"time1"_s);
    return r;
}
