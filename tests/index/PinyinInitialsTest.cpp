#include "index/PinyinInitials.h"

#include "base/Gbk.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PinyinInitials, Table)
{
    const struct {
        QString name;
        QString initials;
    } cases[] = {
        {u"张三"_s, u"zs"_s},
        {u"王安"_s, u"wa"_s}, // no initial consonant: the first vowel
        {u"Li 4号"_s, u"li4h"_s},
        {u"诸葛亮"_s, u"zgl"_s}, // zh, g, l
        {u"常春"_s, u"cc"_s},
        {u"史"_s, u"s"_s},
        {QString(), QString()},
        {u"，。！?- ·（）"_s, QString()},
        {u"ＡＢ１"_s, u"1"_s},    // full-width capitals are not lowered
        {u"ａｂ"_s, u"ab"_s},     // full-width small letters count
        {u"ｚ０９"_s, u"z09"_s},  // the last letter and the digits at both ends
        {u"Ｘ\u3000y"_s, u"y"_s}, // ideographic space gives nothing
        // Polyphones of level 1 take the reading they are filed under.
        {u"长"_s, u"c"_s}, // Unihan: zhang
        {u"厦"_s, u"x"_s}, // Unihan's first reading is sha
        {u"曾"_s, u"z"_s}, // and ceng
        {u"单"_s, u"d"_s},
        // Level 2: the first reading.
        {u"亍丌"_s, u"cj"_s},
        {u"佟邝芈冼"_s, u"tkmx"_s},
        {u"鑫淼"_s, u"xm"_s},
        // GBK but not GB2312, Japanese kana, a character outside the BMP: nothing.
        {u"犇あ😀"_s, QString()},
        {u"a😀b"_s, u"ab"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinyinInitials(c.name), c.initials) << c.name.toStdString();
}

TEST(PinyinInitials, EveryGb2312ChineseCharacterGivesOneLetter)
{
    // Level 1 (rows 0xB0-0xD7) is in pinyin order, so its letters never go back.
    QChar previous = u'a';
    int lettered = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9)
                continue; // no characters there
            const char code[] = {char(lead), char(trail)};
            const QString initials = PinyinInitials(gbk::Decode(QByteArray(code, 2)));
            ASSERT_EQ(initials.size(), 1) << std::hex << lead << trail;
            if (lead <= 0xD7) {
                EXPECT_GE(initials[0], previous) << std::hex << lead << trail;
                previous = initials[0];
            }
            ++lettered;
        }
    }
    EXPECT_EQ(lettered, 6763);
}
