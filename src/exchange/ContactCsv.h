#pragma once

// Contacts in CSV files: the three heading layouts the import recognises and the one the
// export writes. A web-mail or mail-program row becomes a vCard first, so it maps to the
// columns as a card does (exchange/ContactCards.h); the program's own layout maps heading by
// heading as the Excel exchange does. A column no layout knows goes to the note as
// "heading: value".

#include "store/ContactRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The English headings of the desktop mail programs' exports (First Name, Mobile Number,
// Home City ...; Business Street, Mobile Phone, E-mail Address ...) read as the web-mail
// layout, their Chinese ones (名, 单位, 住宅地址 街道, 商务电话 ...) as the mail-program one;
// the values such a program writes for "nothing" (0/0/00, Normal, False, Unspecified and
// their Chinese words) are dropped.
enum class CsvLayout {
    Own,         // the 28 headings of the Excel exchange (姓名, 年龄 ...)
    WebMail,     // First Name, Last Name, E-mail 1 - Value, Phone 1 - Label ...
    MailProgram, // 名, 中间名, 姓, 公司, 商务电话, 移动电话, 电子邮件地址 ...
};

// The layout of a heading row; nothing when it is none of the three.
std::optional<CsvLayout> RecogniseCsvLayout(const QStringList& headings);

// The headings that tell each layout, for the refusal of a file with none of them.
QStringList CsvLayoutMarks();

// The contacts of the rows under the headings, each ready to be stored (FitContactToColumns
// applied; the own layout keeps its 首拼 when it has one that fits). A row without any name,
// organisation, phone or e-mail gives no contact and is counted in `nameless`; a row with a
// text the database cannot hold (CanBeStored) is counted in `unreadable`.
struct CsvContacts {
    std::vector<ContactRecord> contacts;
    int nameless = 0;
    int unreadable = 0;
};
CsvContacts ContactsFromCsv(CsvLayout layout, const QStringList& headings,
                            const std::vector<QStringList>& rows, const QDateTime& added);

// The program's own layout: the exchange headings, then one row per contact with every
// exchanged column as text (生日 as yyyy-MM-dd, 创建时间 as yyyy-MM-dd HH:mm:ss, no date
// as empty).
std::vector<QStringList> CsvRowsFromContacts(const std::vector<ContactRecord>& contacts);
