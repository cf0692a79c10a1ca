#pragma once

// One contact at a time in txlsj: the rules that turn the editor's texts into stored values
// and back, and the statements that read, add, change and delete a contact. Every value
// travels as a bound parameter; failures come back as results, never as messages.

#include <QDateTime>
#include <QString>

#include <optional>

class AdoConnection;
class AdoRecordset;
struct ContactRecord;

// The age as stored: the text itself when its number is above 0, otherwise "0" (empty
// text, letters, zero and negative numbers all mean "no age").
QString AgeForStorage(const QString& text);
// The age as shown: the stored text when its number is above 0, otherwise empty.
QString AgeForDisplay(const QString& stored);

// The three birthday boxes of the editor and the card.
struct BirthdayTexts final {
    QString year, month, day;
    friend bool operator==(const BirthdayTexts&, const BirthdayTexts&) = default;
};

// The user gave no birthday: all three boxes are empty (or hold only spaces). The contact
// is then stored without one (NULL), never with a made-up day.
bool BirthdayEmpty(const BirthdayTexts& texts);
// The birthday at midnight, or nothing when the numbers make no real date: month 13,
// 30 February, an empty month or day, a year outside 1900-9999. Such a birthday is
// refused rather than stored as some other day.
std::optional<QDateTime> BirthdayFrom(const BirthdayTexts& texts);
// The boxes for a stored birthday: plain numbers (3, not 03); all empty when its year is
// below 1900, which is how a missing date reads.
BirthdayTexts BirthdayForDisplay(const QDateTime& stored);

// Rows of txlsj whose name is exactly `name`; -1 when the query fails.
int CountContactsNamed(AdoRecordset& recordset, const QString& name);
// Opens `recordset` on the contact with that 编号; false when there is no such row.
bool OpenContact(AdoRecordset& recordset, int id);
// Opens `recordset` on the row added last (the highest 编号); false on an empty table.
bool OpenLastAddedContact(AdoRecordset& recordset);
// The stored name of a contact; empty when it is gone.
QString StoredContactName(AdoRecordset& recordset, int id);

// Adds a row from the 26 texts, srdate, time and kjj of `record` (its 编号 and time1 are
// not used). A date-time that is invalid or before 1900 is stored as NULL. False when the
// database refuses it, e.g. a text longer than its column.
bool InsertContact(AdoConnection& connection, const ContactRecord& record);
// Rewrites the contact record.编号 from the same texts, srdate, time1 and kjj; its time
// stays as it was.
bool UpdateContact(AdoConnection& connection, const ContactRecord& record);
// Deletes one contact.
bool DeleteContact(AdoConnection& connection, int id);
