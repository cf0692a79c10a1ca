/*
 * Checks the phone search in two tables: how typed text becomes a string of digits, and whether a
 * stored number holds those digits. Separators are ignored on both sides, while any other
 * character spoils the typed text or breaks the run in the stored number. Fewer than three digits
 * give an empty string, which matches no number.
 */
#include "index/PhoneDigits.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PhoneDigits, TypedDigits)
{
    const struct {
        QString typed;
        std::string digits;
    } cases[] = {
        {u"1380013"_s, "1380013"},
        {u"138-0013"_s, "1380013"},
        {u" 138 0013 "_s, "1380013"},
        {u"+86(10)"_s, "8610"},
        {u"１３８"_s, "138"}, // full-width digits, as a Chinese keyboard may give them
        {u"138"_s, "138"},
        {u"13"_s, ""}, // too few to mean a number
        {u"1-3"_s, ""},
        {u"138a"_s, ""},
        {u"138转"_s, ""},
        {u""_s, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedPhoneDigits(c.typed), c.digits) << c.typed.toStdString();
}

TEST(PhoneDigits, NumbersHoldingTheDigits)
{
    // For 11381-0013 and 1381001 the run begins at the second digit, so a search has to go back
    // after its false start at the first one.
    const struct {
        QString phone;
        QString typed;
        bool found;
    } cases[] = {
        {u"138-0013-8000"_s, u"1380013"_s, true},
        {u"138 0013 8000"_s, u"1380013"_s, true},
        {u"+86 (138) 0013.8000"_s, u"861380013"_s, true},
        {u"13800138000"_s, u"0013800"_s, true},
        {u"138-0013-8000"_s, u"0138000"_s, true},
        {u"138-0013-8000"_s, u"138-00"_s, true},
        {u"138-0013-8000"_s, u"8000"_s, true},
        {u"11381-0013"_s, u"1381001"_s, true}, // a false start before the run
        {u"138-0013-8000"_s, u"1380014"_s, false},
        {u"138-0013-8000"_s, u"80001"_s, false},
        {u"010-6123转801"_s, u"6123801"_s, false}, // other characters break the run
        {u"010-6123转801"_s, u"801"_s, true},
        {u"138/0013"_s, u"1380013"_s, false},
        {u""_s, u"138"_s, false},
        {u"13-8"_s, u"13"_s, false}, // fewer than three digits widen nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigitsMatch(c.phone, c.typed), c.found)
            << c.phone.toStdString() << " / " << c.typed.toStdString();
}
