#include "index/FullPinyin.h"

#include "base/Gbk.h"
#include "index/PinyinInitials.h"

#include <QString>
#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;

namespace {

struct MatchCase {
    QString name;
    QString typed;
    bool found;
};

void ExpectMatches(std::initializer_list<MatchCase> cases)
{
    for (const MatchCase& c : cases)
        EXPECT_EQ(PinyinMatches(c.name, c.typed), c.found)
            << c.name.toStdString() << " / " << c.typed.toStdString() << " key "
            << FullPinyin(c.name);
}

} // namespace

TEST(FullPinyin, SyllablesInFullAsStartsOrInitials)
{
    ExpectMatches({
        {u"张伟"_s, u"zhangwei"_s, true},
        {u"张伟"_s, u"zhang w"_s, true},
        {u"张伟"_s, u"zw"_s, true},
        {u"张伟"_s, u"zhwei"_s, true},  // any syllable may be shortened, not only the last
        {u"张伟"_s, u"zhanwe"_s, true}, // "zhan" is a start of zhang
        {u"张伟"_s, u"ZhangWei"_s, true},
        {u"张伟"_s, u"zhang'wei"_s, true},
        {u"张伟"_s, u" z  h a n g w "_s, true},
        {u"张伟"_s, u"ｚｈａｎｇ"_s, true},
        {u"张伟"_s, u"wei"_s, true}, // from any character on, as the initials are searched
        {u"王小明"_s, u"xiaom"_s, true},
        {u"王小明"_s, u"wxm"_s, true},
        // What must not match.
        {u"张伟"_s, u"zhangweii"_s, false},
        {u"张伟"_s, u"hang"_s, false}, // not the start of a syllable
        {u"张伟"_s, u"wz"_s, false},   // the characters' order
        {u"王小明"_s, u"wm"_s, false}, // characters next to each other only
        {u"张伟"_s, u"zgw"_s, false},
        {u"张刚伟"_s, u"zhangwei"_s, false}, // zhang is typed in full, gang is missing
        {u"张刚伟"_s, u"zhgwei"_s, true},
        {u"张伟"_s, u"zhawei"_s, true},     // zha, then no more of zhang
        {u"张伟"_s, u"zhnwei"_s, false},    // not a start of zhang
        {u"张伟"_s, u"zhangwei3"_s, false}, // digits, Chinese and signs are no pinyin
        {u"张伟"_s, u"张w"_s, false},
        {u"张伟"_s, u"zhang-wei"_s, false},
        {u"张伟"_s, u""_s, false},
        {u"张伟"_s, u"  "_s, false},
        {QString(), u"a"_s, false},
    });
}

TEST(FullPinyin, EveryReadingOfAPolyphone)
{
    ExpectMatches({
        {u"长江"_s, u"changjiang"_s, true},
        {u"长江"_s, u"zhangjiang"_s, true},
        {u"重庆"_s, u"chongq"_s, true},
        {u"李行"_s, u"lihang"_s, true},
        {u"李行"_s, u"lixing"_s, true},
        {u"吕布"_s, u"lvbu"_s, true}, // ü as pinyin keyboards type it, or as u
        {u"吕布"_s, u"lubu"_s, true},
        {u"女娲"_s, u"nvwa"_s, true},
        {u"李四"_s, u"livsi"_s, false}, // v stands only for ü
    });
}

TEST(FullPinyin, SurnamesByTheirSurnameReadings)
{
    ExpectMatches({
        {u"曾志伟"_s, u"zengzhiwei"_s, true},
        {u"曾志伟"_s, u"zzw"_s, true},
        {u"曾志伟"_s, u"cengzhiwei"_s, true}, // the other reading still counts
        {u"单田芳"_s, u"shantf"_s, true},
        {u"解晓东"_s, u"xiexiaodong"_s, true},
        {u"仇英"_s, u"qiuying"_s, true},
        {u"区志明"_s, u"ouzhiming"_s, true},
        {u"查良镛"_s, u"zhaliangyong"_s, true},
        {u"乐嘉"_s, u"yuejia"_s, true},
        {u"朴树"_s, u"piaoshu"_s, true},
        {u"尉迟恭"_s, u"yuchigong"_s, true},
        {u"尉迟恭"_s, u"ycg"_s, true},
        {u"尉迟恭"_s, u"yuchi"_s, true},
        {u"万俟卨"_s, u"moqi"_s, true},
        {u"澹台灭明"_s, u"tantai"_s, true},
        // 能 is read nai only as a surname.
        {u"能静"_s, u"naijing"_s, true},
        {u"王能"_s, u"wangnai"_s, false},
        {u"王能"_s, u"wangneng"_s, true},
    });
    // A compound surname reads as one: 尉 takes yu first, 迟 chi.
    EXPECT_EQ(FullPinyin(u"尉迟恭"), "yu,wei chi gong ");
    EXPECT_EQ(FullPinyin(u"曾曾"), "zeng,ceng ceng,zeng ");
}

TEST(FullPinyin, OtherCharactersOfTheName)
{
    ExpectMatches({
        {u"Tony张"_s, u"tonyzhang"_s, true}, // a Latin run counts as one syllable
        {u"Tony张"_s, u"tz"_s, true},
        {u"ＴＯＮＹ张"_s, u"tonyz"_s, true},
        {u"Tony张"_s, u"onyz"_s, false},
        {u"欧阳·娜娜"_s, u"ouyangnana"_s, true}, // signs, spaces and digits are passed over
        {u"张 伟"_s, u"zhangwei"_s, true},
        {u"张3伟"_s, u"zw"_s, true},
        {u"张あ伟"_s, u"zhangwei"_s, false}, // a letter without a reading breaks the run
        {u"张あ伟"_s, u"wei"_s, true},
        {u"张😀伟"_s, u"zw"_s, true}, // a sign outside the BMP is passed over
    });
    EXPECT_EQ(FullPinyin(u"张长江"), "zhang zhang,chang jiang ");
    EXPECT_EQ(FullPinyin(u"Li 4号"), "li hao ");
    EXPECT_EQ(FullPinyin(u"张あ"), "zhang  ");
    for (const QString& name : {u"Tony张"_s, u"张😀伟"_s, u"ＴＯＮＹ·尉迟"_s, u"é"_s}) {
        const QByteArray utf8 = name.toUtf8();
        EXPECT_EQ(FullPinyinOfUtf8(std::string_view(utf8.constData(), utf8.size())),
                  FullPinyin(name))
            << name.toStdString();
    }
}

TEST(FullPinyin, TypedTextOfSixtyFourLettersAtMost)
{
    QString name;
    for (int i = 0; i < 16; ++i)
        name += u"张伟"_s;
    QString typed;
    for (int i = 0; i < 8; ++i)
        typed += u"zhangwei"_s; // 64 letters
    const QString longer = typed + u"z"_s;
    EXPECT_TRUE(PinyinMatches(name, typed));
    EXPECT_FALSE(PinyinMatches(name, longer));
    EXPECT_FALSE(PinyinQuery(longer).IsValid());
}

TEST(FullPinyin, EveryGb2312CharacterHasTheReadingOfItsInitial)
{
    // Each character of GB2312 has a reading, and the pinyin initials (kjj) take the first
    // letter of one of them, so the two searches never disagree about a character.
    int read = 0;
    for (int lead = 0xB0; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9)
                continue;
            const char code[] = {char(lead), char(trail)};
            const QString character = gbk::Decode(QByteArray(code, 2));
            const std::string key = FullPinyin(character);
            ASSERT_GE(key.size(), 2u) << std::hex << lead << trail;
            EXPECT_TRUE(PinyinMatches(character, PinyinInitials(character)))
                << character.toStdString() << " " << key;
            ++read;
        }
    }
    EXPECT_EQ(read, 6763);
}
