#include "data/CellConvert.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace data {

QString CellText(const Cell& cell)
{
    switch (cell.type) {
    case CellType::Null:
        return QString();
    case CellType::Integer:
        return QString::number(cell.integer);
    case CellType::Real:
        return QString::number(cell.real, 'G', 15);
    case CellType::Text:
    case CellType::Blob:
        return QString::fromUtf8(cell.bytes.data(), static_cast<qsizetype>(cell.bytes.size()));
    }
    return QString();
}

std::optional<double> CellNumber(const Cell& cell)
{
    switch (cell.type) {
    case CellType::Integer:
        return static_cast<double>(cell.integer);
    case CellType::Real:
        return cell.real;
    case CellType::Text: {
        bool ok = false;
        const double value = CellText(cell).trimmed().toDouble(&ok);
        if (ok && std::isfinite(value))
            return value;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Wall-clock values are kept as UTC date-times: UTC has no gaps and no repeated hours, so
// every stored date and time of day exists and arithmetic on it never shifts.
static QDateTime WallClock(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime NoDate()
{
    return WallClock(QDate(100, 1, 1), QTime(0, 0, 0));
}

// The form the program stores, "yyyy-MM-dd HH:mm:ss" or the date alone, read digit by digit:
// a list or an export reads two of them a contact, and the pattern below costs several times
// as much. Anything else is left to the pattern.
static std::optional<QDateTime> StoredFormDate(std::string_view text)
{
    if (text.size() != 19 && text.size() != 10)
        return std::nullopt;
    const auto number = [&](std::size_t from, std::size_t length) {
        int value = 0;
        for (std::size_t i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    if (text[4] != '-' || text[7] != '-' ||
        (text.size() == 19 && (text[10] != ' ' || text[13] != ':' || text[16] != ':')))
        return std::nullopt;
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = text.size() == 19 ? number(11, 2) : 0;
    const int minute = text.size() == 19 ? number(14, 2) : 0;
    const int second = text.size() == 19 ? number(17, 2) : 0;
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return WallClock(date, time);
}

std::optional<QDateTime> CellDate(const Cell& cell)
{
    if (cell.type == CellType::Integer || cell.type == CellType::Real) {
        // An OLE date: days since 1899-12-30, the fraction being the time of day.
        const double days =
            cell.type == CellType::Integer ? static_cast<double>(cell.integer) : cell.real;
        if (!std::isfinite(days) || std::fabs(days) > 3e6)
            return std::nullopt;
        const double whole = std::trunc(days);
        const double fraction = std::fabs(days - whole);
        const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
        const int seconds = static_cast<int>(std::lround(fraction * 86400.0));
        return WallClock(date, QTime(0, 0, 0)).addSecs(seconds);
    }
    if (cell.type != CellType::Text)
        return std::nullopt;
    if (const std::optional<QDateTime> stored = StoredFormDate(cell.bytes))
        return stored;
    static const QRegularExpression pattern(
        u"^\\s*(\\d{1,4})[-/](\\d{1,2})[-/](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"_s);
    const QRegularExpressionMatch match = pattern.match(CellText(cell));
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return WallClock(date, time);
}

std::optional<bool> CellBool(const Cell& cell)
{
    if (cell.type == CellType::Text) {
        const QString text = CellText(cell).trimmed();
        if (text.compare(u"true"_s, Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"false"_s, Qt::CaseInsensitive) == 0)
            return false;
    }
    if (const std::optional<double> number = CellNumber(cell))
        return *number != 0;
    return std::nullopt;
}

} // namespace data
