#include "store/ContactStore.h"

#include <QStringList>
#include <QVariantList>

#include <cmath>

#include "base/Settings.h"
#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "store/ContactRecord.h"
#include "store/DateTimeText.h"

using namespace Qt::StringLiterals;

namespace {

// The texts, a value for every text column, never null: an empty box is stored as "".
QVariantList TextValues(const ContactRecord& r)
{
    QVariantList values;
    for (const ContactTextColumn& column : ContactTextColumns())
        values.append(QVariant((r.*column.field).isNull() ? u""_s : r.*column.field));
    return values;
}

QStringList TextColumnNames()
{
    QStringList names;
    for (const ContactTextColumn& column : ContactTextColumns())
        names.append(QString::fromUtf16(column.name));
    return names;
}

// A date-time as a statement carries it: NULL for no date. An invalid QDateTime spelled as
// text would be "0-00-00 -1:-1:-1", which no reader takes for a date.
QVariant StoredDate(const QDateTime& moment)
{
    if (!moment.isValid() || moment.date().year() < 1900)
        return QVariant();
    return FormatDateTime(moment, 0);
}

// A box's number as the settings read numbers: empty or non-numeric text is 0.
double BoxNumber(const QString& text)
{
    return SettingNumber(text);
}

} // namespace

QString AgeForStorage(const QString& text)
{
    return BoxNumber(text) > 0 ? text : u"0"_s;
}

QString AgeForDisplay(const QString& stored)
{
    return BoxNumber(stored) > 0 ? stored : QString();
}

bool BirthdayEmpty(const BirthdayTexts& texts)
{
    return texts.year.trimmed().isEmpty() && texts.month.trimmed().isEmpty() &&
           texts.day.trimmed().isEmpty();
}

std::optional<QDateTime> BirthdayFrom(const BirthdayTexts& texts)
{
    const double year = std::trunc(BoxNumber(texts.year));
    const double month = std::trunc(BoxNumber(texts.month));
    const double day = std::trunc(BoxNumber(texts.day));
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    const QDate date{int(year), int(month), int(day)};
    if (!date.isValid())
        return std::nullopt;
    // A wall-clock value: midnight exists on every day, also where a zone skips it.
    return QDateTime(date, QTime(0, 0, 0), Qt::UTC);
}

BirthdayTexts BirthdayForDisplay(const QDateTime& stored)
{
    const QDate date = stored.date();
    if (!date.isValid() || date.year() < 1900)
        return {};
    return {QString::number(date.year()), QString::number(date.month()),
            QString::number(date.day())};
}

int CountContactsNamed(AdoRecordset& rs, const QString& name)
{
    if (!rs.OpenSql(u"select 编号 from txlsj where xm = ?"_s, {name}))
        return -1;
    return rs.RecordCount();
}

bool OpenContact(AdoRecordset& rs, int id)
{
    return rs.OpenSql(u"select * from txlsj where 编号 = ?"_s, {id}) && rs.RecordCount() > 0;
}

bool OpenLastAddedContact(AdoRecordset& rs)
{
    return rs.OpenSql(u"select * from txlsj order by 编号 desc limit 1"_s) && rs.RecordCount() > 0;
}

QString StoredContactName(AdoRecordset& rs, int id)
{
    if (!rs.OpenSql(u"select xm from txlsj where 编号 = ?"_s, {id}) || rs.RecordCount() <= 0)
        return QString();
    return rs.GetText(u"xm"_s);
}

bool InsertContact(AdoConnection& connection, const ContactRecord& r)
{
    QStringList columns = TextColumnNames();
    columns << u"srdate"_s << u"time"_s;
    QVariantList values = TextValues(r);
    // Date-times travel as wall-clock text, so no time zone can shift them.
    values << StoredDate(r.srdate) << StoredDate(r.time);
    const QString marks = QStringList(qsizetype(columns.size()), u"?"_s).join(u", "_s);
    return connection.Execute(
        u"insert into txlsj ("_s + columns.join(u", "_s) + u") values ("_s + marks + u')', values);
}

bool UpdateContact(AdoConnection& connection, const ContactRecord& r)
{
    QStringList columns = TextColumnNames();
    columns << u"srdate"_s << u"time1"_s;
    QVariantList values = TextValues(r);
    values << StoredDate(r.srdate) << StoredDate(r.time1) << r.编号;
    return connection.Execute(
        u"update txlsj set "_s + columns.join(u" = ?, "_s) + u" = ? where 编号 = ?"_s, values);
}

bool DeleteContact(AdoConnection& connection, int id)
{
    return connection.Execute(u"delete from txlsj where 编号 = ?"_s, {id});
}
