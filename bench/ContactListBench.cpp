// Filling the contact list from a large address book: open every contact ordered by
// name and read the list's columns of every row, as the main window does. Reports the
// time per fill and the process's peak memory.

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"

#ifdef HZVTXL_BENCH_USE_SCHEMA
#include "index/PinyinInitials.h"
#include "store/BlankDatabase.h"
#include "store/ChoiceList.h"
#include "store/ChoiceLists.h"
#include "store/ContactRecord.h"
#include "store/ContactStore.h"
#endif

#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "PeakMemory.h"
#include "SampleNames.h"

using namespace Qt::StringLiterals;

namespace {

// Also the upper bound on the ids BM_DeleteThousandContacts may use: its five iterations take
// 5,000 of the 100,000.
constexpr int kContacts = 100000;
// Used twice per book, by CreateDatabase when it makes the file and by OpenNewBook when it opens
// the file again, so both must pass the same value.
const QString kPassword = u"bench"_s;

#ifndef HZVTXL_BENCH_USE_SCHEMA
// Column definitions of txlsj for the build without the program's schema: the two declared first
// and 47 plain text columns, 49 together. Because the fill selects every column, this is also the
// number its "fields" counter reports in this build.
QStringList ContactColumnsWithoutSchema()
{
    // An INTEGER PRIMARY KEY lets SQLite hand out 编号 when an insert leaves it out, as the one
    // below does. The zh collation is not built into SQLite, so the connection has to provide it
    // before the table, its index and "order by xm" can work.
    QStringList columns{u"编号 INTEGER PRIMARY KEY AUTOINCREMENT"_s,
                        u"xm varchar(20) COLLATE zh"_s};
    const char16_t* texts[] = {u"xb",   u"nl",   u"sr",   u"fl",     u"dh",    u"cz",   u"sj",
                               u"qq",   u"msn",  u"zz",   u"yx",     u"yb",    u"zjlx", u"zjhm",
                               u"khyh", u"yhzh", u"khm",  u"gsmc",   u"gsdh",  u"gscz", u"szbm",
                               u"xzzw", u"gslx", u"gsdz", u"gswz",   u"xp",    u"bz",   u"bz1",
                               u"bz2",  u"time", u"tplj", u"time1",  u"yh",    u"kjj",  u"szgj",
                               u"szsf", u"szcs", u"gsyx", u"wz",     u"sr1",   u"byyx", u"sxzy",
                               u"bz3",  u"bz4",  u"bz5",  u"srdate", u"nldate"};
    // SQLite does not enforce the length in varchar(50); it only gives the column text affinity.
    for (const char16_t* name : texts)
        columns << QString::fromUtf16(name) + u" varchar(50)"_s;
    return columns;
}
#endif

// Builds the file in one of two ways, then fills it with the same insert either way. The
// connection is local to this function; the benchmark later opens the finished file through its
// own.
bool CreateDatabase(const QString& path)
{
    AdoConnection connection;
#ifdef HZVTXL_BENCH_USE_SCHEMA
    // srdate and nldate are added on top of the blank database, so the table has them in both
    // builds. The chain stops at the first step that fails.
    if (!WriteBlankDatabase(path, kPassword) || !connection.OpenAccess(path, kPassword) ||
        !connection.Execute(u"alter table txlsj add srdate DATETIME"_s) ||
        !connection.Execute(u"alter table txlsj add nldate varchar(15) NULL"_s))
        return false;
#else
    // Leaves a file of zero length for the connection to open; SQLite takes an empty file as a
    // new, empty database.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.close();
    // The index exists before the rows do, so every insert below also maintains it. It takes the
    // collation of xm, which is what allows "order by xm" to be answered from it.
    if (!connection.OpenAccess(path, kPassword) ||
        !connection.Execute(u"create table txlsj ("_s + ContactColumnsWithoutSchema().join(u","_s) +
                            u")"_s) ||
        !connection.Execute(u"create index txlsj_xm on txlsj (xm)"_s))
        return false;
#endif
    // The seed is constant, so the draws repeat from run to run and results stay comparable.
    // Adding, removing or reordering a draw changes all the contacts after it.
    QRandomGenerator random(bench::kBookSeed);
    // One transaction holds all the inserts; without it each of the 100,000 would be committed on
    // its own. A result of 0 means that none was started.
    if (connection.BeginTrans() == 0)
        return false;
    for (int i = 0; i < kContacts; ++i) {
        const QString name = bench::RandomName(random);
        // bounded() excludes its limit, so the number lies between 100000000 and 999999998. It
        // always has nine digits, which with "13" makes eleven.
        const QString mobile = u"13"_s + QString::number(100000000 + random.bounded(899999999));
        // Twelve values in the order of the column list in the insert below; the two must be
        // changed together. A braced list is evaluated from left to right, so the order of the
        // draws is fixed too. Ages run from 18 to 77, and about a third of the rows get a phone,
        // half a qq, a quarter a gsdh and a fifth a note.
        const QVariantList values = {
            name,
            random.bounded(2) != 0 ? u"男"_s : u"女"_s,
            QString::number(18 + random.bounded(60)),
            bench::RandomGroup(random),
            random.bounded(3) == 0 ? u"010-6"_s + QString::number(1000000 + random.bounded(8999999))
                                   : QString(),
            mobile,
            QString(),
            random.bounded(2) != 0 ? QString::number(10000 + random.bounded(999999999)) : QString(),
            QString(),
            random.bounded(4) == 0 ? u"021-5"_s + QString::number(1000000 + random.bounded(8999999))
                                   : QString(),
            QString(),
            random.bounded(5) == 0 ? u"生日前提醒，周末联系"_s : QString(),
        };
        if (!connection.Execute(u"insert into txlsj (xm, xb, nl, fl, dh, sj, cz, qq, msn, gsdh, "
                                u"gscz, bz) values (?,?,?,?,?,?,?,?,?,?,?,?)"_s,
                                values))
            return false;
    }
    return connection.CommitTrans();
}

// A new book of kContacts contacts in dir, opened; false after marking the benchmark skipped.
bool OpenNewBook(benchmark::State& state, const QTemporaryDir& dir, AdoConnection& connection,
                 AdoRecordset& recordset)
{
    const QString path = dir.filePath(u"txl.dat"_s);
    if (!CreateDatabase(path)) {
        state.SkipWithError("could not create the benchmark database");
        return false;
    }
    // The recordset is attached to the caller's connection, so queries through either of them
    // reach the same open book.
    if (!connection.OpenAccess(path, kPassword) || !recordset.Attach(connection)) {
        state.SkipWithError("could not open the benchmark database");
        return false;
    }
    return true;
}

// Reads the current row as the contact list does: its row value 编号 and its eight cells.
// Gives a number that depends on all of them, for DoNotOptimize.
qsizetype ReadListRow(const AdoRecordset& recordset)
{
    static const char* const kListColumns[] = {"xm", "dh", "gsdh", "sj", "cz", "gscz", "fl", "bz"};
    // The id and the text lengths are simply added up. Row 7 with a two-character name, an
    // eleven-digit mobile and no other text gives 7 + 2 + 11 = 20.
    qsizetype characters = recordset.GetInteger("编号");
    for (const char* column : kListColumns)
        characters += recordset.GetText(column).size();
    return characters;
}

// Times the query and the walk over its rows separately, adds both up over the iterations and
// reports the averages as counters beside the library's own time.
void BM_FillContactList(benchmark::State& state)
{
    // Declared first so that it is destroyed last: the recordset and the connection go before the
    // folder with the database file is removed.
    QTemporaryDir dir;
    AdoConnection connection;
    AdoRecordset recordset;
    if (!OpenNewBook(state, dir, connection, recordset))
        return;
    int rows = 0;
    double openNanoseconds = 0;
    double walkNanoseconds = 0;
    for (auto _ : state) {
        // One clock serves both figures. It is read once after the query has opened, and the walk
        // is the total elapsed time minus that reading.
        QElapsedTimer timer;
        timer.start();
        if (!recordset.OpenSql(u"select * from txlsj order by xm"_s)) {
            state.SkipWithError("query failed");
            return;
        }
        const qint64 opened = timer.nsecsElapsed();
        qsizetype characters = 0;
        // Reset in each iteration, so the counter shows the rows of one fill and not the sum of
        // five.
        rows = 0;
        for (; !recordset.IsEof(); recordset.MoveNext()) {
            characters += ReadListRow(recordset);
            ++rows;
        }
        // Without this use of the sum the compiler could drop work whose result nobody needs.
        benchmark::DoNotOptimize(characters);
        openNanoseconds += static_cast<double>(opened);
        walkNanoseconds += static_cast<double>(timer.nsecsElapsed() - opened);
    }
    // Turns summed nanoseconds into milliseconds per fill: 1,500,000,000 ns over 5 iterations
    // gives 300 ms.
    const double iterations = static_cast<double>(state.iterations());
    state.counters["open_ms"] = openNanoseconds / iterations / 1e6;
    state.counters["walk_ms"] = walkNanoseconds / iterations / 1e6;
    state.counters["rows"] = rows;
    state.counters["fields"] = recordset.FieldCount();
    // A peak belongs to the whole process, so it also covers building the book and whatever ran
    // earlier.
    state.counters["peak_rss_MB"] = bench::PeakResidentBytes() / (1024.0 * 1024.0);
}

// A fixed count keeps the library from calling the function again with growing counts to find one,
// which would build a new book of 100,000 contacts each time.
BENCHMARK(BM_FillContactList)->Unit(benchmark::kMillisecond)->Iterations(5);

#ifdef HZVTXL_BENCH_USE_SCHEMA
// Saving one new contact in a large address book as the editor does: the duplicate-name
// count, the insert with every value bound, the read-back of the row added last and the
// list row's cells. Reports the time per save beside the fill above.
void BM_SaveContact(benchmark::State& state)
{
    QTemporaryDir dir;
    AdoConnection connection;
    AdoRecordset recordset;
    if (!OpenNewBook(state, dir, connection, recordset))
        return;
    // Fields that are the same for each save are set once, outside the timing; only the name and
    // what goes with it change in the loop.
    ContactRecord record;
    record.fl = u"同事"_s;
    record.xb = u"男"_s;
    record.nl = u"35"_s;
    record.sj = u"13800000000"_s;
    record.bz = u"新加的联系人"_s;
    record.srdate = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    int saved = 0;
    qsizetype characters = 0;
    for (auto _ : state) {
        // The running number makes each name new: 赵伟0, 赵伟1 and so on to 赵伟49. After the loop,
        // saved equals the number of saves, so the counter shows 100,050.
        record.xm = u"赵伟"_s + QString::number(saved++);
        record.kjj = PinyinInitials(record.xm);
        record.time = QDateTime::currentDateTime();
        // The count is not acted on; it is there for its cost. It uses the same recordset as the
        // read-back, so it has to come before OpenLastAddedContact, whose row ReadListRow then
        // reads.
        characters += CountContactsNamed(recordset, record.xm);
        if (!InsertContact(connection, record) || !OpenLastAddedContact(recordset)) {
            state.SkipWithError("save failed");
            return;
        }
        characters += ReadListRow(recordset);
    }
    benchmark::DoNotOptimize(characters);
    state.counters["contacts"] = kContacts + saved;
}

BENCHMARK(BM_SaveContact)->Unit(benchmark::kMillisecond)->Iterations(50);

// Deleting 1,000 selected contacts of 100,000 as the main window does: one delete per
// contact inside one transaction.
void BM_DeleteThousandContacts(benchmark::State& state)
{
    QTemporaryDir dir;
    AdoConnection connection;
    AdoRecordset recordset;
    if (!OpenNewBook(state, dir, connection, recordset))
        return;
    // Runs on across the iterations: ids 1 to 1000 first, then 1001 to 2000, up to 5000 after the
    // fifth. No contact is deleted twice, and more than 100 iterations would run past the end of
    // the book.
    int next = 1;
    for (auto _ : state) {
        // Begin and commit are both inside the timed loop, so the cost of writing the deletions
        // out is part of the figure.
        if (connection.BeginTrans() == 0) {
            state.SkipWithError("no transaction");
            return;
        }
        for (int i = 0; i < 1000; ++i) {
            if (!DeleteContact(connection, next++)) {
                state.SkipWithError("delete failed");
                return;
            }
        }
        if (!connection.CommitTrans()) {
            state.SkipWithError("commit failed");
            return;
        }
    }
}

BENCHMARK(BM_DeleteThousandContacts)->Unit(benchmark::kMillisecond)->Iterations(5);

// The group list over a large address book, refilled after every login and deletion:
// values that differ only in case count as one, in pinyin order.
class CountingChoiceList final : public ChoiceList {
public:
    // The same list object is filled ten times, so clearing has to set the count back for it to
    // describe a single fill.
    void Clear() override { items = 0; }
    void AddItem(const QString&) override { ++items; }
    void SetText(const QString&) override {}
    // Texts are counted but not kept, so reading an item back gives an empty string whatever was
    // added.
    QString ItemText(int) const override { return QString(); }
    int Count() const override { return items; }
    int items = 0;
};

void BM_FillGroupList(benchmark::State& state)
{
    QTemporaryDir dir;
    AdoConnection connection;
    AdoRecordset recordset;
    if (!OpenNewBook(state, dir, connection, recordset))
        return;
    CountingChoiceList groups;
    for (auto _ : state)
        FillGroupList(recordset, groups, true);
    state.counters["items"] = groups.items;
}

BENCHMARK(BM_FillGroupList)->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

} // namespace

// Supplies main and runs what the BENCHMARK lines registered: four benchmarks with the schema,
// only the list fill without it.
BENCHMARK_MAIN();
