/*
 * Converts between date-times and Excel's day serials, counting whole days from a base date and
 * the time of day in seconds; only the reading direction knows the 1904 system.
 */
#include "xls/SerialDate.h"

#include <cmath>

namespace xls {

namespace {

const QDate kBase1900(1899, 12, 30);
const QDate kBase1904(1904, 1, 1);
constexpr qint64 kSecondsPerDay = 86400;
constexpr double kLastSerial = 2958466.0; // the first day after 9999-12-31

} // namespace

std::optional<double> SerialOf(const QDateTime& moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        return std::nullopt;
    qint64 days = kBase1900.daysTo(date);
    // 1900-01-01 lies 2 days after the base and becomes 1; 1900-03-01 lies 61 days after it and
    // stays 61, leaving 60 unused.
    if (date < QDate(1900, 3, 1))
        --days; // before the phantom leap day
    const int seconds = time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0;
    return static_cast<double>(days) + static_cast<double>(seconds) / kSecondsPerDay;
}

QDateTime MomentOf(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial)
        return {};
    // Whole seconds first, so 23:59:59.7 rounds into the next day rather than to 24:00:00.
    const qint64 total = std::llround(serial * kSecondsPerDay);
    qint64 days = total / kSecondsPerDay;
    const int seconds = static_cast<int>(total % kSecondsPerDay);
    QDate date;
    if (date1904) {
        date = kBase1904.addDays(days);
    } else if (days >= 61) {
        date = kBase1900.addDays(days);
    } else if (days == 60) {
        date = QDate(1900, 2, 28);
    } else {
        // Undoes the decrement in SerialOf: serial 59 becomes base plus 60, 28 February 1900.
        date = kBase1900.addDays(days + 1);
    }
    // Catches rounding up into year 10000 and 1904 serials past 9999.
    if (!date.isValid() || date.year() > 9999)
        return {};
    return QDateTime(date, QTime(0, 0).addSecs(seconds), Qt::UTC);
}

} // namespace xls
