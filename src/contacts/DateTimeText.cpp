#include "contacts/DateTimeText.h"

using namespace Qt::StringLiterals;

namespace {

QString Two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

QString FormatDateTime(const QDateTime& value, int style)
{
    const QDate date = value.date();
    const QTime time = value.time();
    // The year is not padded, so year 100 gives "100-01-01" in style 1.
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
