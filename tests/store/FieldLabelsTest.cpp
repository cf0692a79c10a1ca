/*
 * Checks the lookup that turns a caption into the name of a column, with one table for captions
 * that have a column and for those that must give an empty name.
 */
#include "store/FieldLabels.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ColumnForLabel, MapsEveryCaptionExactly)
{
    // The match is on the whole string: inner spaces, the full-width colon and the exact
    // characters all count, so 姓 名 ： gives xm while 姓名： or the same caption with a plain colon
    // gives nothing.
    const struct {
        QString label;
        QString column;
    } cases[] = {
        {u"姓 名 ："_s, u"xm"_s},
        {u"电 话 ："_s, u"dh"_s},
        {u"手 机 ："_s, u"sj"_s},
        {u"传 真 ："_s, u"cz"_s},
        {u"性 别 ："_s, u"xb"_s},
        {u"年 龄 ："_s, u"nl"_s},
        {u"分 组 ："_s, u"fl"_s},
        {u" Q  Q  ："_s, u"qq"_s},
        {u"M S N ："_s, u"msn"_s},
        {u"家庭地址："_s, u"zz"_s},
        {u"邮 箱 ："_s, u"yx"_s},
        {u"邮 编 ："_s, u"yb"_s},
        {u"证件类型："_s, u"zjlx"_s},
        {u"证件号码："_s, u"zjhm"_s},
        {u"开户银行："_s, u"khyh"_s},
        {u"银行帐号："_s, u"yhzh"_s},
        {u"开户名 ："_s, u"khm"_s},
        {u"公司名称："_s, u"gsmc"_s},
        {u"公司电话："_s, u"gsdh"_s},
        {u"公司传真："_s, u"gscz"_s},
        {u"部门名称："_s, u"szbm"_s},
        {u"职位名称："_s, u"xzzw"_s},
        {u"公司地址："_s, u"gsdz"_s},
        {u"公司网址："_s, u"gswz"_s},
        {u"备 注 ："_s, u"bz"_s},
        // Anything else, near misses included, names no column.
        {u"快速查询："_s, QString()},
        {u"姓名："_s, QString()},
        {u"姓 名 :"_s, QString()},
        {u"姓 名 "_s, QString()},
        {u"银行账号："_s, QString()},
        {u"Q Q ："_s, QString()},
        {u"公司类型："_s, QString()},
        {QString(), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnForLabel(c.label), c.column) << c.label.toStdString();
}
