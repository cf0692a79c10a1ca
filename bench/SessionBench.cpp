// A session over 100,000 contacts as the user meets it: start-up to the splash, login to the
// list drawn, the view button after a search, the group filter, and the peak memory of a
// whole session. Every figure has its raw reference beside it: the same statement stepped
// on the bare SQLCipher handle, reading the nine cells a list row shows.
//
// Run the session alone for its peak memory: --benchmark_filter=BM_SessionPeakMemory

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include "access/MainLogin.h"
#include "app/ProgramWindows.h"
#include "app/SkinChoice.h"
#include "app/StartUp.h"
#include "help/AboutWindow.h"
#include "mainwindow/ContactEditor.h"
#include "mainwindow/ContactList.h"
#include "mainwindow/EditorPanel.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SearchStrip.h"
#include "search/MainSearch.h"
#include "search/QueryWindow.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/ListView.h"

#include "BenchBook.h"
#include "PeakMemory.h"

using namespace Qt::StringLiterals;

namespace {

using bench::Book;

using bench::BM_Raw;

BENCHMARK_CAPTURE(BM_Raw, list_all, "select * from txlsj order by xm", nullptr)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Raw, list15_walk,
                  "select 编号, xm, kjj, fl, dh, cz, gsdh, gscz, sj, zjhm, yhzh, gsmc, bz, zjlx, "
                  "gslx from txlsj order by xm",
                  nullptr)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Raw, list15_sort,
                  "select 编号, xm, kjj, fl, dh, cz, gsdh, gscz, sj, zjhm, yhzh, gsmc, bz, zjlx, "
                  "gslx from txlsj order by +xm, 编号",
                  nullptr)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(
    BM_Raw, list15_scan,
    "select 编号, xm, kjj, fl, dh, cz, gsdh, gscz, sj, zjhm, yhzh, gsmc, bz, zjlx, gslx from txlsj",
    nullptr)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Raw, group_family, "select * from txlsj where fl = ? order by xm", "家人")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Raw, quick_fuzzy_name,
                  "select * from txlsj where xm like ?1 or kjj like ?1 or fl like ?1 or dh like "
                  "?1 or cz like ?1 or gsdh like ?1 or gscz like ?1 or sj like ?1 or zjhm like "
                  "?1 or yhzh like ?1 or gsmc like ?1 order by xm",
                  "%张伟%")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The main window as the program loads it, logged out.
MainWindow& OpenMainWindow()
{
    Program().LoggedIn = false;
    MainWindow& window = LoadMainWindow(true);
    QCoreApplication::processEvents();
    return window;
}

void Paint(MainWindow& window)
{
    QCoreApplication::processEvents();
    window.通讯录列表框().viewport()->repaint();
    window.repaint();
}

void CloseWindows()
{
    for (tk::Window* window : tk::Window::All())
        window->Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void LogIn(MainWindow& window)
{
    window.findChild<tk::EditBox*>(u"密码框"_s)->SetText(u"907918"_s);
    MainLogin(window);
}

// The initial password typed, 登录 to the rows painted.
void BM_Login(benchmark::State& state)
{
    Book book;
    MainWindow& window = OpenMainWindow();
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Logout();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        LogIn(window);
        Paint(window);
        rows = window.通讯录列表框().RowCount();
    }
    state.counters["rows"] = rows;
    CloseWindows();
}

BENCHMARK(BM_Login)->Unit(benchmark::kMillisecond)->Iterations(5);

// 查看 after a search: the whole list again.
void BM_ViewAfterSearch(benchmark::State& state)
{
    Book book;
    MainWindow& window = OpenMainWindow();
    LogIn(window);
    window.SwitchPanel(u"查询"_s);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window.查询外形框().SetText(u"张伟"_s);
        RunMainSearch(window);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::mouseClick(window.findChild<QAbstractButton*>(u"查看按钮"_s), Qt::LeftButton);
        Paint(window);
        rows = window.通讯录列表框().RowCount();
    }
    state.counters["rows"] = rows;
    CloseWindows();
}

BENCHMARK(BM_ViewAfterSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

// An item of the group filter chosen, to the rows painted.
void BM_GroupFilter(benchmark::State& state, const QString& group)
{
    Book book;
    MainWindow& window = OpenMainWindow();
    LogIn(window);
    tk::ComboBox& filter = window.分类选择框();
    const int index = filter.FindItem(group);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FilterByGroup(window, index == 0 ? filter.FindItem(u"同事"_s) : 0);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        FilterByGroup(window, index);
        Paint(window);
        rows = window.通讯录列表框().RowCount();
    }
    state.counters["rows"] = rows;
    CloseWindows();
}

BENCHMARK_CAPTURE(BM_GroupFilter, family, u"家人"_s)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_GroupFilter, all, u"全部"_s)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the start-up does before the splash shows: the database opened (and checked or
// upgraded as HostWindow asks), the main window loaded hidden, the splash painted; the damage
// check that follows the splash runs untimed. A blank book beside the
// large one.
void BM_StartToSplash(benchmark::State& state)
{
    Book book(int(state.range(0)));
    bench::SilentMessages messages;
    for (auto _ : state) {
        state.PauseTiming();
        CloseWindows();
        MainRecordset().Close();
        MainConnection().Close();
        Program().LoggedIn = false;
        state.ResumeTiming();
        const bool checkLater = UpgradeSchema(messages, true) == UpgradeOutcome::UpToDate;
        LoadMainWindow(false);
        OpenSplash();
        QCoreApplication::processEvents();
        if (auto* splash = tk::Window::Find<AboutWindow>())
            splash->repaint();
        state.PauseTiming();
        if (checkLater)
            CheckForDamage(Program().DataFilePath, Program().DatabasePassword, messages);
        state.ResumeTiming();
    }
    CloseWindows();
}

BENCHMARK(BM_StartToSplash)
    ->ArgName("contacts")
    ->Arg(0)
    ->Arg(bench::kContacts)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Login, searches in both windows, both filters, an edit saved, a skin switch: the process's
// peak resident memory afterwards.
void BM_SessionPeakMemory(benchmark::State& state)
{
    Book book;
    for (auto _ : state) {
        MainWindow& window = OpenMainWindow();
        LogIn(window);
        Paint(window);
        window.SwitchPanel(u"查询"_s);
        for (const QString& text : {u"张伟"_s, u"138"_s, u"李"_s}) {
            window.查询外形框().SetText(text);
            RunMainSearch(window);
            Paint(window);
        }
        QueryWindow* query = QueryWindow::Open();
        query->ShowLoggedInLook();
        auto* box = query->findChild<tk::EditBox*>(u"查询框"_s);
        for (const QString& text : {u"张伟"_s, u"王"_s}) {
            box->SetText(text);
            QTest::keyClick(box->Editor(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        FilterByGroup(window, window.分类选择框().FindItem(u"家人"_s));
        Paint(window);
        FilterByGroup(window, 0);
        Paint(window);
        window.通讯录列表框().SetCurrentRow(10);
        LoadContactForEdit(window);
        window.添加通讯录框().findChild<tk::EditBox*>(u"备注框"_s)->SetText(u"改过的备注"_s);
        SaveContact(window);
        ChooseSkin(u"橙色"_s);
        Paint(window);
    }
    state.counters["peak_rss_MB"] = bench::PeakResidentBytes() / (1024.0 * 1024.0);
    CloseWindows();
}

BENCHMARK(BM_SessionPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
