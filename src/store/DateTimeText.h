#pragma once

#include <QDateTime>
#include <QStringView>

#include <QString>
#include <optional>

// A date-time as text, in one of seven styles (7 March 2012 09:05:04):
// 0 "2012-03-07 09:05:04" (the form statements carry), 1 "2012-03-07", 2 "09:05:04",
// 3 "2012年03月07日", 4 "09时05分04秒", 5 "20120307", 6 "2012年3月7日" (no padding).
// Any other style gives the empty text.
QString FormatDateTime(const QDateTime& value, int style);

// The wall-clock moment of a text in the forms files of other programs use for dates:
// year-MM-DD, yyyyMMdd, either followed by " HH:MM:SS" or "THH:MM:SS" (a trailing Z,
// fractions of a second and a zone offset ignored). Nothing for any other text or a day that does
// not exist.
std::optional<QDateTime> ReadDateTimeText(QStringView text);
