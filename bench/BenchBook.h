#pragma once

// The address book of the window benchmarks: 100,000 contacts in a run folder of their own,
// opened as the program opens it (MainConnection, the blue skin), logged in.

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlcipher/sqlite3.h>

#include <benchmark/benchmark.h>

#include "base/Gbk.h"
#include "base/ProgramState.h"
#include "base/UserMessages.h"
#include "data/DbHandle.h"
#include "data/MainData.h"
#include "index/ContactIndex.h"
#include "index/PinyinInitials.h"
#include "skin/BuiltinSkins.h"
#include "skin/SkinFile.h"
#include "store/DatabaseKey.h"
#include "store/UpgradeSchema.h"

#include "SampleNames.h"

namespace bench {

using namespace Qt::StringLiterals;

inline constexpr int kContacts = 100000;

class SilentMessages final : public UserMessages {
public:
    void ShowMessage(const QString&, const QString&) override {}
    bool AskConfirm(const QString&, const QString&) override { return false; }
};

// The address book in a run folder of its own, opened as the program opens it.
class Book final {
public:
    // contacts 0 leaves the blank book the program writes.
    explicit Book(int contacts = kContacts)
    {
        Program() = ProgramState{};
        Program().RunDirectory = dir_.path();
        QDir(dir_.path()).mkpath(u"data"_s);
        Program().DataFilePath = dir_.filePath(u"data/txl.dat"_s);
        Program().DatabasePassword = DefaultDatabasePassword();
        Program().SkinName = u"蓝色"_s;
        skin::LoadSkin(skin::BuiltinSkin(u"blue"), skin::SkinVersionText());
        SilentMessages messages;
        const UpgradeOutcome outcome = UpgradeSchema(messages);
        ready_ = outcome == UpgradeOutcome::Upgraded || outcome == UpgradeOutcome::UpToDate;
        if (ready_)
            ready_ = Fill(contacts);
        Program().LoggedIn = true;
    }
    ~Book()
    {
        MainRecordset().Close();
        MainConnection().Close();
    }
    bool Ready() const { return ready_; }
    QString Path() const { return dir_.filePath(u"data/txl.dat"_s); }

private:
    static bool Fill(int contacts)
    {
        QRandomGenerator random(bench::kBookSeed);
        AdoConnection& connection = MainConnection();
        if (connection.BeginTrans() == 0)
            return false;
        for (int i = 0; i < contacts; ++i) {
            const QString name = bench::RandomName(random);
            const QVariantList values = {
                name,
                PinyinInitials(name),
                bench::RandomGroup(random),
                QString(u"010-6"_s + QString::number(1000000 + random.bounded(8999999))),
                QString(u"13"_s + QString::number(100000000 + random.bounded(899999999))),
                random.bounded(4) == 0
                    ? QString(u"021-5"_s + QString::number(random.bounded(8999999)))
                    : QString(),
                random.bounded(3) == 0 ? u"某某科技有限公司"_s : QString(),
                random.bounded(5) == 0 ? u"生日前提醒，周末联系"_s : QString(),
            };
            if (!connection.Execute(u"insert into txlsj (xm, kjj, fl, dh, sj, gsdh, gsmc, bz) "
                                    u"values (?,?,?,?,?,?,?,?)"_s,
                                    values))
                return false;
        }
        return connection.CommitTrans();
    }

    QTemporaryDir dir_;
    bool ready_ = false;
};

// The statement stepped on its own handle of the file; every row's 编号 and eight list cells
// are read as text. Gives the rows.
inline int StepRaw(sqlite3* db, const char* sql, const char* parameter)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    if (parameter != nullptr)
        sqlite3_bind_text(statement, 1, parameter, -1, SQLITE_STATIC);
    int columns[9] = {};
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        static const char* const names[] = {"编号", "xm",   "dh", "gsdh", "sj",
                                            "cz",   "gscz", "fl", "bz"};
        for (int c = 0; c < 9; ++c)
            if (qstrcmp(sqlite3_column_name(statement, i), names[c]) == 0)
                columns[c] = i;
    }
    int rows = 0;
    qsizetype characters = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        characters += sqlite3_column_int(statement, columns[0]);
        for (int c = 1; c < 9; ++c)
            characters += sqlite3_column_bytes(statement, columns[c]) +
                          (sqlite3_column_text(statement, columns[c]) != nullptr);
        ++rows;
    }
    benchmark::DoNotOptimize(characters);
    sqlite3_finalize(statement);
    return rows;
}

// The raw references, each on a handle opened before timing starts (the key derivation is
// no part of a query).
inline void BM_Raw(benchmark::State& state, const char* sql, const char* parameter)
{
    Book book;
    if (!book.Ready()) {
        state.SkipWithError("could not create the benchmark database");
        return;
    }
    data::DbHandle handle;
    if (!handle.Open(book.Path(), gbk::Encode(Program().DatabasePassword), true, 0)) {
        state.SkipWithError("could not open the benchmark database");
        return;
    }
    int rows = 0;
    for (auto _ : state)
        rows = StepRaw(handle.Db(), sql, parameter);
    state.counters["rows"] = rows;
}

// What a login reads into memory, as FillContactList does it.
inline void LoadContactsAsLoginDoes()
{
    AdoRecordset& recordset = MainRecordset();
    if (recordset.OpenSql(u"select "_s + ContactIndex::SelectList() + u" from txlsj"_s))
        LoadMainContacts(recordset);
}

} // namespace bench
