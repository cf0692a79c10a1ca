// Export and import of 10,000 contacts with every exchanged field filled, as the maintenance
// panel's buttons run them: Excel 97-2003, and each of the four file kinds, beside the raw
// references of reading every row and adding every row in one transaction; and the mapping
// of one card of many labelled values beside reading it.

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"
#include "exchange/ContactCards.h"
#include "exchange/ContactExchange.h"
#include "exchange/ContactFiles.h"
#include "store/BlankDatabase.h"
#include "store/ContactRecord.h"
#include "vcard/VCard.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kContacts = 10000;
const QString kPassword = u"bench"_s;

// Leaves an empty contact table, open on the caller's connection. srdate, one of the columns
// ContactValues has a value for, is not in the blank database and is added here.
bool CreateDatabase(const QString& path, AdoConnection& connection)
{
    if (!WriteBlankDatabase(path, kPassword) || !connection.OpenAccess(path, kPassword) ||
        !connection.Execute(u"alter table txlsj add srdate DATETIME"_s) ||
        !connection.Execute(u"alter table txlsj add nldate varchar(15) NULL"_s))
        return false;
    return true;
}

// The value of each exchanged column of the i-th benchmark contact.
QStringList ContactValues(int i)
{
    // The two lists run in parallel: headings[c] belongs to columns[c]. The loop is bounded by the
    // columns, so there must be at least as many headings.
    const QStringList headings = ExchangeHeadings();
    const QStringList columns = ExchangeColumns();
    QStringList values;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        // Names are compared exactly as the column list spells them. The brackets of [time] belong
        // to the name here because the same text is joined into the insert statement, where SQLite
        // reads them as quoting.
        const QString& column = columns[c];
        // Names are unique through i, which matters because the import looks contacts up by name.
        // Ages cycle from 0 to 99, an even i gives 女 and an odd one 男, and the note has a line
        // break the file formats must carry. Any other column gets its heading followed by i, cut
        // to 18 characters, so a very long heading would lose digits.
        if (column == u"srdate"_s)
            values.append(u"1990-05-01 00:00:00"_s);
        else if (column == u"[time]"_s)
            values.append(u"2012-03-07 09:05:04"_s);
        else if (column == u"xm"_s)
            values.append(u"联系人%1"_s.arg(i));
        else if (column == u"nl"_s)
            values.append(QString::number(i % 100));
        else if (column == u"xb"_s)
            values.append(i % 2 ? u"男"_s : u"女"_s);
        else if (column == u"bz"_s)
            values.append(u"第一行备注 %1\n第二行"_s.arg(i));
        else
            values.append(QString(headings[c] + QString::number(i)).left(18));
    }
    return values;
}

// Adds all contacts in one transaction. It serves as setup for most benchmarks here and is itself
// the timed work of BM_RawInsertContacts, so a change to it also moves that reference.
bool FillContacts(AdoConnection& connection)
{
    const QStringList columns = ExchangeColumns();
    const QStringList placeholders(columns.size(), u"?"_s);
    // One placeholder per column: three columns a, b and c would give "(a,b,c) values (?,?,?)".
    // ContactValues walks the same ExchangeColumns list, which keeps each value on its own column.
    const QString insert = u"insert into txlsj ("_s + columns.join(u',') + u") values ("_s +
                           placeholders.join(u',') + u')';
    if (connection.BeginTrans() == 0)
        return false;
    for (int i = 0; i < kContacts; ++i) {
        QVariantList values;
        for (const QString& value : ContactValues(i))
            values.append(value);
        if (!connection.Execute(insert, values))
            return false;
    }
    return connection.CommitTrans();
}

// Everything before the loop is setup and is not timed; only the export to the workbook is.
void BM_ExportContacts(benchmark::State& state)
{
    QTemporaryDir dir;
    AdoConnection connection;
    if (!CreateDatabase(dir.filePath(u"txl.dat"_s), connection) || !FillContacts(connection)) {
        state.SkipWithError("could not create the benchmark database");
        return;
    }
    const QString workbook = dir.filePath(u"out.xls"_s);
    qint64 bytes = 0;
    for (auto _ : state) {
        // The previous workbook is removed with the clock stopped, so each export starts without a
        // file at that path.
        state.PauseTiming();
        QFile::remove(workbook);
        state.ResumeTiming();
        if (!ExportContacts(connection, workbook)) {
            state.SkipWithError("export failed");
            return;
        }
        bytes = QFile(workbook).size();
    }
    state.counters["contacts"] = kContacts;
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
// No iteration count is fixed, so the library may call the function several times while it looks
// for one, and each call builds its database anew.
BENCHMARK(BM_ExportContacts)->Unit(benchmark::kMillisecond);

// Uses two databases: the source only produces the workbook, and the target receives the imports.
void BM_ImportContacts(benchmark::State& state)
{
    QTemporaryDir dir;
    AdoConnection source;
    if (!CreateDatabase(dir.filePath(u"source.dat"_s), source) || !FillContacts(source)) {
        state.SkipWithError("could not create the benchmark database");
        return;
    }
    const QString workbook = dir.filePath(u"in.xls"_s);
    AdoConnection target;
    if (!ExportContacts(source, workbook) ||
        !CreateDatabase(dir.filePath(u"target.dat"_s), target)) {
        state.SkipWithError("could not prepare the workbook");
        return;
    }
    AdoRecordset recordset;
    recordset.Attach(target);
    for (auto _ : state) {
        // The target is emptied outside the timing. If the contacts of the last round stayed,
        // their names would be found and the import would add nothing, which is the case
        // BM_ImportContactsAllPresent measures.
        state.PauseTiming();
        target.Execute(u"delete from txlsj"_s);
        state.ResumeTiming();
        if (!ImportContacts(target, workbook)) {
            state.SkipWithError("import failed");
            return;
        }
    }
    // Counted in the table after the last import, so it shows what was really stored.
    state.counters["contacts"] = recordset.CountRows(u"txlsj"_s);
}
BENCHMARK(BM_ImportContacts)->Unit(benchmark::kMillisecond);

// A second import of the same workbook: every name is found, nothing is added.
void BM_ImportContactsAllPresent(benchmark::State& state)
{
    QTemporaryDir dir;
    AdoConnection connection;
    if (!CreateDatabase(dir.filePath(u"txl.dat"_s), connection) || !FillContacts(connection)) {
        state.SkipWithError("could not create the benchmark database");
        return;
    }
    const QString workbook = dir.filePath(u"in.xls"_s);
    if (!ExportContacts(connection, workbook)) {
        state.SkipWithError("could not prepare the workbook");
        return;
    }
    // The workbook came from this same database, so every name in it is already there. Nothing has
    // to be reset between iterations, as an import that adds nothing leaves the table as it was.
    for (auto _ : state) {
        if (!ImportContacts(connection, workbook)) {
            state.SkipWithError("import failed");
            return;
        }
    }
}
BENCHMARK(BM_ImportContactsAllPresent)->Unit(benchmark::kMillisecond);

// Indexed by the benchmark argument together with kFormatNames. A new format needs an entry at the
// same position in both arrays and a higher limit in the two DenseRange calls.
constexpr ContactFileFormat kFormats[] = {ContactFileFormat::Xls, ContactFileFormat::Xlsx,
                                          ContactFileFormat::VCard, ContactFileFormat::Csv};
const char* const kFormatNames[] = {"xls", "xlsx", "vcf", "csv"};

void BM_ExportFile(benchmark::State& state)
{
    const ContactFileFormat format = kFormats[state.range(0)];
    // The label puts the format's name beside the result, which would otherwise show only the
    // argument 0 to 3.
    state.SetLabel(kFormatNames[state.range(0)]);
    QTemporaryDir dir;
    AdoConnection connection;
    if (!CreateDatabase(dir.filePath(u"txl.dat"_s), connection) || !FillContacts(connection)) {
        state.SkipWithError("could not create the benchmark database");
        return;
    }
    const QString path = dir.filePath(u"out"_s + ExtensionOf(format));
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
        if (!ExportContactFile(connection, path, format)) {
            state.SkipWithError("export failed");
            return;
        }
        bytes = QFile(path).size();
    }
    state.counters["contacts"] = kContacts;
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
// DenseRange includes both ends, so this makes four runs, one for each entry of kFormats.
BENCHMARK(BM_ExportFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ImportFile(benchmark::State& state)
{
    const ContactFileFormat format = kFormats[state.range(0)];
    state.SetLabel(kFormatNames[state.range(0)]);
    QTemporaryDir dir;
    AdoConnection source;
    AdoConnection target;
    const QString path = dir.filePath(u"in"_s + ExtensionOf(format));
    // The order matters: the source must be filled before it is exported, and the file must exist
    // before the timed loop reads it.
    if (!CreateDatabase(dir.filePath(u"source.dat"_s), source) || !FillContacts(source) ||
        !ExportContactFile(source, path, format) ||
        !CreateDatabase(dir.filePath(u"target.dat"_s), target)) {
        state.SkipWithError("could not prepare the file");
        return;
    }
    int imported = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // As in BM_ImportContacts, each round has to start from an empty table.
        target.Execute(u"delete from txlsj"_s);
        state.ResumeTiming();
        const std::optional<FileImport> import = ImportContactFile(target, path, format);
        if (!import) {
            state.SkipWithError("import failed");
            return;
        }
        // Taken from the import's own tally, unlike BM_ImportContacts, which counts the rows of
        // the table.
        imported = import->tally.imported;
    }
    state.counters["contacts"] = imported;
}
BENCHMARK(BM_ImportFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Reference: every row read as the exports read it, nothing written.
void BM_RawReadContacts(benchmark::State& state)
{
    QTemporaryDir dir;
    AdoConnection connection;
    if (!CreateDatabase(dir.filePath(u"txl.dat"_s), connection) || !FillContacts(connection)) {
        state.SkipWithError("could not create the benchmark database");
        return;
    }
    AdoRecordset recordset;
    recordset.Attach(connection);
    for (auto _ : state) {
        recordset.OpenSql(u"select * from txlsj order by 编号"_s);
        // Counts the contacts with a name, 10,000 here. The number is passed to DoNotOptimize so
        // that the reads cannot be dropped as unused.
        int n = 0;
        for (int r = 0; r < recordset.RecordCount(); ++r, recordset.MoveNext())
            n += ReadContactRecord(recordset).xm.size() > 0 ? 1 : 0;
        // Closing is inside the timing, so each iteration covers the full life of one result, from
        // opening to release.
        recordset.Close();
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_RawReadContacts)->Unit(benchmark::kMillisecond);

// Reference: every row added in one transaction, one statement a row.
void BM_RawInsertContacts(benchmark::State& state)
{
    QTemporaryDir dir;
    AdoConnection connection;
    if (!CreateDatabase(dir.filePath(u"txl.dat"_s), connection)) {
        state.SkipWithError("could not create the benchmark database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        connection.Execute(u"delete from txlsj"_s);
        state.ResumeTiming();
        // The timed part includes making the texts in ContactValues and wrapping them in QVariant.
        // BM_RawPreparedInsertContacts leaves both out of its timing, so the gap between the two
        // is more than the cost of preparing statements.
        if (!FillContacts(connection)) {
            state.SkipWithError("insert failed");
            return;
        }
    }
}
BENCHMARK(BM_RawInsertContacts)->Unit(benchmark::kMillisecond);

// Reference: the floor of the database write — one statement prepared once and reused for
// every row, texts bound without conversion through QVariant, one transaction.
void BM_RawPreparedInsertContacts(benchmark::State& state)
{
    QTemporaryDir dir;
    AdoConnection connection;
    if (!CreateDatabase(dir.filePath(u"txl.dat"_s), connection)) {
        state.SkipWithError("could not create the benchmark database");
        return;
    }
    const QStringList columns = ExchangeColumns();
    // Converted to UTF-8 because sqlite3_prepare_v2 takes its statement in that encoding.
    const QByteArray insert = (u"insert into txlsj ("_s + columns.join(u',') + u") values ("_s +
                               QStringList(columns.size(), u"?"_s).join(u',') + u')')
                                  .toUtf8();
    // All texts are made before the timing. They are bound below as SQLITE_STATIC, which means
    // SQLite keeps the pointer and does not copy, so rows must stay alive and unchanged while the
    // statement runs.
    std::vector<std::vector<QByteArray>> rows;
    for (int i = 0; i < kContacts; ++i) {
        std::vector<QByteArray> row;
        for (const QString& value : ContactValues(i))
            row.push_back(value.toUtf8());
        rows.push_back(std::move(row));
    }
    // The handle still belongs to the connection; it is borrowed here and must not be closed.
    sqlite3* db = connection.GetComObject()->Db();
    for (auto _ : state) {
        state.PauseTiming();
        connection.Execute(u"delete from txlsj"_s);
        state.ResumeTiming();
        // Starts as null because a failed "begin" skips the prepare; sqlite3_finalize accepts a
        // null statement and does nothing.
        sqlite3_stmt* statement = nullptr;
        bool ok = sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(db, insert.constData(), int(insert.size()), &statement,
                                     nullptr) == SQLITE_OK;
        for (std::size_t r = 0; ok && r < rows.size(); ++r) {
            // SQLite numbers parameters from 1, so column c is bound at c + 1.
            for (std::size_t c = 0; c < rows[r].size(); ++c)
                sqlite3_bind_text(statement, int(c) + 1, rows[r][c].constData(),
                                  int(rows[r][c].size()), SQLITE_STATIC);
            // An insert returns no rows, so success is SQLITE_DONE. The reset is needed before the
            // next row can be bound; it keeps the old bindings, but the loop replaces each of
            // them.
            ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_reset(statement) == SQLITE_OK;
        }
        sqlite3_finalize(statement);
        // The commit is reached only if every row went in, and it is timed like the commit in
        // FillContacts.
        if (!ok || sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("insert failed");
            return;
        }
    }
}
BENCHMARK(BM_RawPreparedInsertContacts)->Unit(benchmark::kMillisecond);

// One card of many labelled values (item1.X-FOO, item1.X-ABLabel), as one huge contact of a
// phone's export: its mapping to a contact beside the reference of reading it.
QByteArray LabelledCard(int values)
{
    // Every line ends in CRLF, as vCard requires. With 2 values the card has 8 lines: three to
    // open, two for each value and one to close.
    QByteArray bytes = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Big\r\n";
    for (int i = 0; i < values; ++i) {
        const QByteArray n = QByteArray::number(i);
        // The shared prefix ties a value to its label: item0.X-FOO belongs with item0.X-ABLabel.
        // Each pair has its own number, so the mapping has as many groups to match as there are
        // values.
        bytes +=
            "item" + n + ".X-FOO:value " + n + "\r\nitem" + n + ".X-ABLabel:label " + n + "\r\n";
    }
    return bytes + "END:VCARD\r\n";
}

void BM_MapLabelledCard(benchmark::State& state)
{
    // The card is read once before the loop, so only the mapping is timed. The text holds a single
    // card, which is the one front() takes.
    const std::vector<vcard::Card> cards =
        vcard::ReadCards(LabelledCard(int(state.range(0)))).cards;
    // Fixed before the loop, so reading the clock is not part of the figure.
    const QDateTime added = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        benchmark::DoNotOptimize(ContactFromCard(cards.front(), added));
}
// The sizes are ten times apart to show how the cost grows: linear work takes about ten times as
// long for the larger card, quadratic work about a hundred times.
BENCHMARK(BM_MapLabelledCard)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Reference: the same card read from its bytes.
void BM_RawReadLabelledCard(benchmark::State& state)
{
    // The text is built outside the loop, so only the parsing is timed.
    const QByteArray bytes = LabelledCard(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vcard::ReadCards(bytes));
}
// The same sizes as BM_MapLabelledCard, so each mapping time has its reading time to stand beside.
BENCHMARK(BM_RawReadLabelledCard)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main for the registrations above, eighteen runs when each format and card size is
// counted.
BENCHMARK_MAIN();
