/*
 * Converts date-times to text and back by their wall-clock fields, with no zone conversion in
 * either direction. Formatting pads numbers through Two and joins them by style; reading cuts
 * fixed positions out of the text through Digits and lets QDate and QTime reject impossible
 * values. Style 0 output with a four-digit year reads back to the same second.
 */
#include "store/DateTimeText.h"

using namespace Qt::StringLiterals;

namespace {

QString Two(int n)
{
    // Written out for the fields' own range: every date an import or export moves comes here.
    if (n >= 0 && n <= 99) {
        const QChar digits[] = {QChar(char16_t(u'0' + n / 10)), QChar(char16_t(u'0' + n % 10))};
        return QString(digits, 2);
    }
    // Reached for an invalid time, whose fields are -1: that is already two characters wide and
    // comes out as "-1".
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

QString FormatDateTime(const QDateTime& value, int style)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const QString year = QString::number(date.year());
    switch (style) {
    case 0:
        return year + u'-' + Two(date.month()) + u'-' + Two(date.day()) + u' ' + Two(time.hour()) +
               u':' + Two(time.minute()) + u':' + Two(time.second());
    case 1:
        return year + u'-' + Two(date.month()) + u'-' + Two(date.day());
    case 2:
        return Two(time.hour()) + u':' + Two(time.minute()) + u':' + Two(time.second());
    case 3:
        return year + u"年"_s + Two(date.month()) + u"月"_s + Two(date.day()) + u"日"_s;
    case 4:
        return Two(time.hour()) + u"时"_s + Two(time.minute()) + u"分"_s + Two(time.second()) +
               u"秒"_s;
    case 5:
        return year + Two(date.month()) + Two(date.day());
    case 6:
        return year + u"年"_s + QString::number(date.month()) + u"月"_s +
               QString::number(date.day()) + u"日"_s;
    default:
        return QString();
    }
}

namespace {

// The number of `count` digits at `at`; -1 when they are not all digits.
int Digits(QStringView text, qsizetype at, qsizetype count)
{
    // Checked before any character is touched, so a text that is too short counts as unreadable
    // instead of being indexed past its end.
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

std::optional<QDateTime> ReadDateTimeText(QStringView text)
{
    text = text.trimmed();
    if (text.endsWith(u'Z') || text.endsWith(u'z'))
        text.chop(1);
    int year = -1, month = -1, day = -1;
    qsizetype next = 0;
    // The dashes at positions 4 and 7 choose the layout. A text under eight characters matches
    // neither branch, keeps the -1 values and is refused below.
    if (text.size() >= 10 && text[4] == u'-' && text[7] == u'-') {
        year = Digits(text, 0, 4);
        month = Digits(text, 5, 2);
        day = Digits(text, 8, 2);
        next = 10;
    } else if (text.size() >= 8) {
        // "20120307" splits into 2012, 03 and 07. "2012-3-7" also has eight characters and lands
        // here, but its month would be "-3", which Digits refuses.
        year = Digits(text, 0, 4);
        month = Digits(text, 4, 2);
        day = Digits(text, 6, 2);
        next = 8;
    }
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    // A date without a clock part stands for midnight.
    QTime time(0, 0);
    if (next < text.size()) {
        if (text[next] != u' ' && text[next] != u'T' && text[next] != u't')
            return std::nullopt;
        // next is below the size, so the slice is valid even when the separator ends the text:
        // "20120307T" leaves an empty clock, whose hour reads as -1.
        const QStringView clock = text.sliced(next + 1);
        const int hour = Digits(clock, 0, 2);
        // The size test must come first, as it guards clock[2]. "09:05" is enough for a time and
        // keeps the seconds at 0.
        const int minute = clock.size() >= 5 && clock[2] == u':' ? Digits(clock, 3, 2) : -1;
        int second = 0;
        if (clock.size() > 5) {
            second = clock[5] == u':' ? Digits(clock, 6, 2) : -1;
            // Fractions of a second and a zone offset go; anything else is no time.
            if (clock.size() > 8 && clock[8] != u'.' && clock[8] != u',' && clock[8] != u'+' &&
                clock[8] != u'-')
                return std::nullopt;
        }
        if (hour < 0 || minute < 0 || second < 0)
            return std::nullopt;
        time = QTime(hour, minute, second);
        if (!time.isValid())
            return std::nullopt;
    }
    // UTC here only keeps the fields fixed: "2012-03-07T09:05:04+08:00" gives 09:05:04, with the
    // offset dropped and not applied.
    return QDateTime(date, time, Qt::UTC);
}
