#pragma once

#include <QString>
#include <QStringList>

// The tables of a blank contact database: txlsj (47 columns; the upgrade adds srdate and
// nldate), mmsj, fxsj, gslxsj and js, with their indexes. Text widths are in characters
// and enforced by CHECK constraints, so an over-long value is rejected rather than kept.
// xm sorts by pinyin through the "zh" collation the data layer registers.
QStringList BlankDatabaseStatements();

// Columns of txlsj in a blank database, and from which count on it is up to date.
inline constexpr int kBlankContactColumnCount = 47;
inline constexpr int kCurrentContactColumnCount = 48;

// The name order of every contact list and search: the pinyin order of xm, equal names by
// 编号 as the xm index holds them. The unary + keeps the engine from walking that index, which
// fetches every row in name order before the condition can skip it; sorting what passes is
// far cheaper when a filter or a search keeps few rows.
inline const QString kNameOrder = QStringLiteral(" order by +xm, 编号");

// The width in characters of a text column of txlsj ("xm" 20); 0 for any other column.
int ContactTextWidth(const QString& column);

// The names of the txlsj columns of a blank database, 编号 first: what any contact database
// of this program holds, since the upgrade adds only the columns after them.
QStringList BlankContactColumnNames();

// The side tables of the CardDAV sync, which leave txlsj as it is. tbsj links a contact's
// 编号 to its card on the server: href, ETag, UID and zt, the digest of the contact as it
// was last synced (empty while its first upload is unconfirmed), and mp, the card as last
// read from the server or written to it (NULL before the first), which a local change
// patches. A row whose contact is gone marks a deletion the server has not seen yet.
// tbzt holds the sync's own values by name (mc): the address book it belongs to, its sync
// token and getctag, and "reconcile" while the book waits for a pass that makes it a new
// starting point.
QStringList SyncTableStatements();
// Adds mp to a tbsj made before it existed.
QString KeptCardColumnStatement();

// The initial login password, whose digest the blank database holds.
QString InitialLoginPassword();
