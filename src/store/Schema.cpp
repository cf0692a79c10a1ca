/*
 * Composes the SQLite statements that create the database's tables and indexes; nothing is
 * executed here. The list of txlsj columns feeds the create statement, the width lookup and the
 * list of column names, so the three stay in step. Names are joined into the SQL unquoted and must
 * therefore be plain identifiers.
 */
#include "store/Schema.h"

using namespace Qt::StringLiterals;

namespace {

struct Column {
    const char16_t* name;
    const char16_t* type; // "text" columns carry a width
    int width = 0;
};

// SQLite does not enforce the width of a varchar, so the CHECK does: Text("fl", 20) gives "fl
// varchar(20) CHECK(length(fl) <= 20)". The length counts characters, not bytes, and a NULL
// passes. extra lands between the type and the CHECK.
QString Text(const QString& name, int width, const QString& extra = QString())
{
    return name + u" varchar("_s + QString::number(width) + u')' + extra + u" CHECK(length("_s +
           name + u") <= "_s + QString::number(width) + u')';
}

QString Table(const QString& name, const QStringList& columns)
{
    return u"create table "_s + name + u" ("_s + columns.join(u", "_s) + u')';
}

// Index names share one namespace across the database, so the table name goes in front: txlsj and
// xm give txlsj_xm.
QString Index(const QString& table, const QString& column)
{
    return u"create index "_s + table + u'_' + column + u" on "_s + table + u" ("_s + column + u')';
}

// The columns of txlsj after 编号, in stored order; width 0 with a type names a non-text
// column.
const Column kColumns[] = {
    {u"xm", nullptr, 20},    {u"xb", nullptr, 2},     {u"nl", nullptr, 3},
    {u"sr", u"DATETIME"},    {u"fl", nullptr, 20},    {u"dh", nullptr, 50},
    {u"cz", nullptr, 50},    {u"sj", nullptr, 50},    {u"qq", nullptr, 30},
    {u"msn", nullptr, 30},   {u"zz", nullptr, 100},   {u"yx", nullptr, 60},
    {u"yb", nullptr, 20},    {u"zjlx", nullptr, 30},  {u"zjhm", nullptr, 60},
    {u"khyh", nullptr, 100}, {u"yhzh", nullptr, 60},  {u"khm", nullptr, 60},
    {u"gsmc", nullptr, 60},  {u"gsdh", nullptr, 50},  {u"gscz", nullptr, 50},
    {u"szbm", nullptr, 30},  {u"xzzw", nullptr, 30},  {u"gslx", nullptr, 50},
    {u"gsdz", nullptr, 100}, {u"gswz", nullptr, 60},  {u"xp", u"BLOB"},
    {u"bz", u"TEXT"},        {u"bz1", nullptr, 50},   {u"bz2", nullptr, 50},
    {u"time", u"DATETIME"},  {u"tplj", nullptr, 255}, {u"time1", u"DATETIME"},
    {u"yh", nullptr, 20},    {u"kjj", nullptr, 20},   {u"szgj", nullptr, 30},
    {u"szsf", nullptr, 30},  {u"szcs", nullptr, 30},  {u"gsyx", nullptr, 60},
    {u"wz", nullptr, 60},    {u"sr1", u"DATETIME"},   {u"byyx", nullptr, 50},
    {u"sxzy", nullptr, 50},  {u"bz3", nullptr, 50},   {u"bz4", nullptr, 50},
    {u"bz5", nullptr, 50},
};

QStringList ContactColumns()
{
    // AUTOINCREMENT keeps the number of a deleted contact from being given out again, so the
    // highest 编号 is the row added last.
    QStringList columns{u"编号 INTEGER PRIMARY KEY AUTOINCREMENT"_s};
    for (const Column& c : kColumns) {
        const QString name = QString::fromUtf16(c.name);
        if (c.type)
            columns.append(name + u' ' + QString::fromUtf16(c.type));
        else
            // The name compares exactly but sorts by pinyin.
            columns.append(Text(name, c.width, name == u"xm"_s ? u" COLLATE zh"_s : QString()));
    }
    return columns;
}

} // namespace

QStringList BlankDatabaseStatements()
{
    QStringList statements{Table(u"txlsj"_s, ContactColumns())};
    // The table has to exist before its indexes. The one on xm inherits the column's zh collation,
    // so the connection that runs it must have that collation registered.
    for (const char16_t* column :
         {u"dh", u"fl", u"gscz", u"gsdh", u"gsmc", u"kjj", u"sj", u"xm", u"zjhm"})
        statements.append(Index(u"txlsj"_s, QString::fromUtf16(column)));

    statements.append(Table(u"mmsj"_s, {Text(u"yh"_s, 50), Text(u"mm"_s, 50), u"time DATETIME"_s,
                                        Text(u"lx"_s, 10), Text(u"wt"_s, 50), Text(u"da"_s, 50)}));
    statements.append(Table(u"fxsj"_s, {Text(u"fl"_s, 20)}));
    statements.append(Table(u"gslxsj"_s, {Text(u"gslx"_s, 20)}));
    statements.append(
        Table(u"js"_s, {u"编号 INTEGER PRIMARY KEY AUTOINCREMENT"_s, Text(u"bt"_s, 50),
                        u"nr TEXT"_s, u"time DATETIME"_s, u"time1 DATETIME"_s}));
    statements.append(Index(u"js"_s, u"bt"_s));
    return statements;
}

// These can run again on a database that already has the tables, which then stay as they are, even
// if their columns differ. UNIQUE on href refuses a second row with the same value.
QStringList SyncTableStatements()
{
    return {
        u"create table if not exists tbsj (编号 INTEGER PRIMARY KEY, href TEXT NOT NULL UNIQUE, "
        u"etag TEXT NOT NULL DEFAULT '', uid TEXT NOT NULL, zt TEXT NOT NULL DEFAULT '', "
        u"mp BLOB)"_s,
        u"create table if not exists tbzt (mc TEXT PRIMARY KEY, z TEXT NOT NULL)"_s};
}

// For a tbsj that lacks mp. SQLite refuses to add a column that is already there, so this fails on
// a table made by SyncTableStatements().
QString KeptCardColumnStatement()
{
    return u"alter table tbsj add mp BLOB"_s;
}

// 0 means that no width applies, not that the text must be empty: dh gives 50, while bz, a TEXT
// column without a limit, and an unknown name both give 0.
int ContactTextWidth(const QString& column)
{
    for (const Column& c : kColumns)
        if (!c.type && column == QString::fromUtf16(c.name))
            return c.width;
    return 0;
}

// The order is that of the create statement, 编号 first.
QStringList BlankContactColumnNames()
{
    QStringList names{u"编号"_s};
    for (const Column& c : kColumns)
        names.append(QString::fromUtf16(c.name));
    return names;
}

QString InitialLoginPassword()
{
    return u"907918"_s;
}
