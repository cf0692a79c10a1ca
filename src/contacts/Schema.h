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

// The initial login password, whose digest the blank database holds.
QString InitialLoginPassword();
