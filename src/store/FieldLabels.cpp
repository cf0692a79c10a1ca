/*
 * Finds the txlsj column for a caption by walking a fixed table of pairs until one matches
 * exactly. The columns gslx and kjj have no caption here, so no label leads to them.
 */
#include "store/FieldLabels.h"

#include <array>
#include <utility>

QString ColumnForLabel(const QString& label)
{
    // The size must follow the rows: an extra row does not compile, and a missing one leaves a
    // pair of null pointers at the end.
    static constexpr std::array<std::pair<char16_t const*, char16_t const*>, 25> kLabels{{
        {u"姓 名 ：", u"xm"},     {u"电 话 ：", u"dh"},     {u"手 机 ：", u"sj"},
        {u"传 真 ：", u"cz"},     {u"性 别 ：", u"xb"},     {u"年 龄 ：", u"nl"},
        {u"分 组 ：", u"fl"},     {u" Q  Q  ：", u"qq"},    {u"M S N ：", u"msn"},
        {u"家庭地址：", u"zz"},   {u"邮 箱 ：", u"yx"},     {u"邮 编 ：", u"yb"},
        {u"证件类型：", u"zjlx"}, {u"证件号码：", u"zjhm"}, {u"开户银行：", u"khyh"},
        {u"银行帐号：", u"yhzh"}, {u"开户名 ：", u"khm"},   {u"公司名称：", u"gsmc"},
        {u"公司电话：", u"gsdh"}, {u"公司传真：", u"gscz"}, {u"部门名称：", u"szbm"},
        {u"职位名称：", u"xzzw"}, {u"公司地址：", u"gsdz"}, {u"公司网址：", u"gswz"},
        {u"备 注 ：", u"bz"},
    }};
    for (const auto& [text, column] : kLabels) {
        if (label == QStringView(text))
            return QString::fromUtf16(column);
    }
    return QString();
}
