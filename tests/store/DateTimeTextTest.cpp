/*
 * Checks both directions of date text with tables of cases. One table turns a date and time into
 * text by a style number and covers numbers outside the range 0 to 6; the other reads text back,
 * where a good reading is a QDateTime in UTC and a bad one is no value. Each loop prints the
 * failing case.
 */
#include "store/DateTimeText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(FormatDateTime, EveryStyle)
{
    const QDateTime moment(QDate(2012, 3, 7), QTime(9, 5, 4));
    const QDateTime midnight(QDate(1980, 1, 1), QTime(0, 0, 0));
    const QDateTime late(QDate(2023, 12, 25), QTime(23, 59, 58));
    const struct {
        QDateTime value;
        int style;
        QString text;
    } cases[] = {
        {moment, 0, u"2012-03-07 09:05:04"_s},
        {moment, 1, u"2012-03-07"_s},
        {moment, 2, u"09:05:04"_s},
        {moment, 3, u"2012年03月07日"_s},
        {moment, 4, u"09时05分04秒"_s},
        {moment, 5, u"20120307"_s},
        {moment, 6, u"2012年3月7日"_s},
        {midnight, 0, u"1980-01-01 00:00:00"_s},
        {midnight, 6, u"1980年1月1日"_s},
        {late, 0, u"2023-12-25 23:59:58"_s},
        {late, 6, u"2023年12月25日"_s},
        // The date a NULL column reads as keeps its plain year.
        {QDateTime(QDate(100, 1, 1), QTime(0, 0)), 0, u"100-01-01 00:00:00"_s},
        {moment, 7, QString()},
        {moment, -1, QString()},
    };
    // A style without a format gives empty text; QString compares null and empty as equal, so the
    // rows for 7 and -1 accept either.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDateTime(c.value, c.style), c.text) << c.style;
}

TEST(ReadDateTimeText, TheFormsOtherProgramsWrite)
{
    // Expected values are in UTC because the reader keeps the written clock and drops fraction and
    // offset: 09:05:04.250+08:00 must read as 09:05:04 UTC, not as 01:05:04.
    const QDateTime birthday(QDate(1985, 4, 12), QTime(0, 0), Qt::UTC);
    const QDateTime moment(QDate(2012, 3, 5), QTime(9, 5, 4), Qt::UTC);
    const struct {
        const char16_t* text;
        std::optional<QDateTime> read;
    } cases[] = {
        {u"1985-04-12", birthday},
        {u"19850412", birthday},
        {u" 1985-04-12T00:00:00Z ", birthday},
        {u"2012-03-05 09:05:04", moment},
        {u"2012-03-05T09:05:04.250+08:00", moment},
        {u"20120305T09:05:04", moment},
        {u"1948-05-01 00:00:00",
         QDateTime(QDate(1948, 5, 1), QTime(0, 0), Qt::UTC)}, // a gap in Shanghai
        {u"1985-02-30", std::nullopt},
        {u"1985-4-12", std::nullopt},
        {u"--0412", std::nullopt},
        {u"2012-03-05 25:00:00", std::nullopt},
        {u"2012-03-05 09:05x", std::nullopt},
        {u"", std::nullopt},
        {u"一九八五", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadDateTimeText(QString::fromUtf16(c.text)), c.read)
            << QString::fromUtf16(c.text).toStdString();
}
