#pragma once

// Excel's day serials. In the 1900 system day 1 is 1900-01-01 and day 60 stands for a
// 29 February 1900 that never was, so from 1 March 1900 on a serial counts days since
// 1899-12-30; in the 1904 system day 0 is 1904-01-01. The fraction is the time of day.

#include <QDateTime>

#include <optional>

namespace xls {

// The 1900-system serial of a moment, to the second; nothing before 1900-01-01 or
// after 9999-12-31. The moment's date and clock time count, not its time zone.
std::optional<double> SerialOf(const QDateTime& moment);

// The moment of a serial, rounded to the nearest second, as a UTC date-time (so no
// daylight-saving gap can move it); invalid when the serial lies outside 0 to 9999-12-31.
// The phantom 29 February 1900 reads as 28 February.
QDateTime MomentOf(double serial, bool date1904);

} // namespace xls
