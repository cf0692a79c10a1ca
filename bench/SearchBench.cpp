// Searching a large address book from the keyboard: Enter in the search box of the
// quick-query window and of the main window's search strip, timed until the rows found are
// painted. 100,000 contacts; the quick search reads eleven columns of each.

#include <QCoreApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include "base/ProgramState.h"
#include "data/MainData.h"
#include "mainwindow/MainWindow.h"
#include "search/IndexSearch.h"
#include "search/MainSearch.h"
#include "search/QueryWindow.h"
#include "toolkit/EditBox.h"
#include "toolkit/ListView.h"

#include "BenchBook.h"

using namespace Qt::StringLiterals;

namespace {

using bench::BM_Raw;
using bench::Book;
using bench::kContacts;

// Enter in the box, then the rows reach the view and the window is painted.
template <class Window> void EnterAndPaint(Window& window, QWidget* box, tk::ListView& list)
{
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    list.viewport()->repaint();
    window.repaint();
}

// Times searches for `text` in the window's 查询框 until the rows are painted; `reset` runs
// untimed before each one. The window is destroyed afterwards.
template <class Window, class Reset>
void TimeSearches(benchmark::State& state, Window& window, tk::ListView& list, const QString& text,
                  Reset reset)
{
    auto* box = window.template findChild<tk::EditBox*>(u"查询框"_s);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset();
        box->SetText(text);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        EnterAndPaint(window, box->Editor(), list);
        rows = list.RowCount();
    }
    state.counters["rows"] = rows;
    window.Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool BookReady(benchmark::State& state, const Book& book)
{
    if (!book.Ready())
        state.SkipWithError("could not create the benchmark database");
    return book.Ready();
}

// The statements stepped on the bare handle: the raw references.
constexpr const char* kQuickFuzzySql =
    "select * from txlsj where xm like ?1 or kjj like ?1 or fl like ?1 or dh like ?1 or cz like "
    "?1 or gsdh like ?1 or gscz like ?1 or sj like ?1 or zjhm like ?1 or yhzh like ?1 or gsmc "
    "like ?1 order by xm";
BENCHMARK_CAPTURE(BM_Raw, quick_fuzzy_name, kQuickFuzzySql, "%张伟%")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// The statements of the two widened searches below find nothing: pinyin is not in the file,
// the numbers are written with a dash.
BENCHMARK_CAPTURE(BM_Raw, quick_fuzzy_pinyin, kQuickFuzzySql, "%zhangwei%")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Raw, quick_fuzzy_digits, kQuickFuzzySql, "%0106123%")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_Raw, quick_exact_group,
                  "select * from txlsj where xm = ?1 collate nocase or kjj = ?1 collate nocase or "
                  "fl = ?1 collate nocase or dh = ?1 collate nocase or cz = ?1 collate nocase or "
                  "gsdh = ?1 collate nocase or gscz = ?1 collate nocase or sj = ?1 collate nocase "
                  "or zjhm = ?1 collate nocase or yhzh = ?1 collate nocase or gsmc = ?1 collate "
                  "nocase order by xm",
                  "家人")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The search over the copy in memory alone, without a window.
void BM_SearchInMemory(benchmark::State& state, const QString& text, int exact)
{
    Book book;
    if (!BookReady(state, book))
        return;
    bench::LoadContactsAsLoginDoes();
    std::size_t rows = 0;
    for (auto _ : state)
        rows = FindContacts(text, u"快速查询："_s, MatchModeOf(exact == 1), true)
                   .value_or(std::vector<int>())
                   .size();
    state.counters["rows"] = double(rows);
}

BENCHMARK_CAPTURE(BM_SearchInMemory, quick_fuzzy_name, u"张伟"_s, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_SearchInMemory, quick_fuzzy_pinyin, u"zhangwei"_s, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_SearchInMemory, quick_exact_group, u"家人"_s, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_QueryWindowSearch(benchmark::State& state, const QString& text, int exact)
{
    Book book;
    if (!BookReady(state, book))
        return;
    bench::LoadContactsAsLoginDoes();
    Program().QueryExactSearch = exact;
    QueryWindow* window = QueryWindow::Open();
    window->ShowLoggedInLook();
    QCoreApplication::processEvents();
    auto* list = window->findChild<tk::ListView*>(u"联系人列表框"_s);
    TimeSearches(state, *window, *list, text, [window] { window->CollapseToStrip(); });
}

// A common name part (fuzzy, a few hundred found); a group name (exact, a fifth of the book).
BENCHMARK_CAPTURE(BM_QueryWindowSearch, quick_fuzzy_name, u"张伟"_s, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_QueryWindowSearch, quick_exact_group, u"家人"_s, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// Widened: a name by its full pinyin, a number by its digits across the dash.
BENCHMARK_CAPTURE(BM_QueryWindowSearch, quick_fuzzy_pinyin, u"zhangwei"_s, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_QueryWindowSearch, quick_fuzzy_digits, u"0106123"_s, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_MainWindowSearch(benchmark::State& state, const QString& text, int exact)
{
    Book book;
    if (!BookReady(state, book))
        return;
    bench::LoadContactsAsLoginDoes();
    Program().MainExactSearch = exact;
    auto* window = new MainWindow;
    AttachSearch(*window);
    window->LoadModeless(true);
    window->SwitchPanel(u"查询"_s);
    QCoreApplication::processEvents();
    tk::ListView& list = window->通讯录列表框();
    TimeSearches(state, *window, list, text, [&list] { list.Clear(); });
}

BENCHMARK_CAPTURE(BM_MainWindowSearch, quick_fuzzy_name, u"张伟"_s, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_MainWindowSearch, quick_exact_group, u"家人"_s, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// Widened: a name by its full pinyin, a number by its digits across the dash.
BENCHMARK_CAPTURE(BM_MainWindowSearch, quick_fuzzy_pinyin, u"zhangwei"_s, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_MainWindowSearch, quick_fuzzy_digits, u"0106123"_s, 0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
