// Fills a list view with 100,000 rows of the contact list's nine columns the way the contact
// list does (InsertRow, then SetCellText for the eight text cells), hidden while filling and
// shown, and reports the time and the process's peak resident memory (VmHWM).
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "toolkit/ListView.h"
#include "toolkit/Window.h"

#include "PeakMemory.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 100000;

// The texts one contact row carries: name, phones, fax, group, note.
QStringList RowTexts(int i)
{
    const QString n = QString::number(i);
    return {u"联系人"_s + n, u"0571-8"_s + n, u"0571-6"_s + n, u"1380000"_s + n,
            u"0571-5"_s + n, u"0571-4"_s + n, u"朋友"_s,       u"备注文字"_s + n};
}

void BM_FillListView(benchmark::State& state)
{
    const bool hideWhileFilling = state.range(0) != 0;
    auto* window = new tk::Window;
    window->Resize(760, 480);
    auto* list = new tk::ListView(window);
    list->SetGeometry(0, 0, 760, 480);
    list->SetColumns({u"图标"_s, u"姓名"_s, u"电话"_s, u"公司电话"_s, u"手机"_s, u"传真"_s,
                      u"公司传真"_s, u"分组"_s, u"备注"_s},
                     {20, 80, 100, 0, 100, 0, 0, 60, 200});
    window->show();
    QCoreApplication::processEvents();

    // Texts are made before timing: the fill, not QString::number, is measured.
    std::vector<QStringList> texts;
    texts.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        texts.push_back(RowTexts(i));

    for (auto _ : state) {
        if (hideWhileFilling)
            list->SetVisible(false);
        list->Clear();
        for (int i = 0; i < kRows; ++i) {
            const int row = list->InsertRow(0, i + 1);
            const QStringList& cells = texts[size_t(i)];
            for (int c = 0; c < 8; ++c)
                list->SetCellText(row, c + 1, cells[c]);
        }
        if (hideWhileFilling)
            list->SetVisible(true);
        // The batch reaches the view and is painted once.
        QCoreApplication::processEvents();
        list->viewport()->repaint();
        benchmark::DoNotOptimize(list->model()->rowCount());
    }
    if (list->model()->rowCount() != kRows)
        state.SkipWithError("not every row reached the view");
    state.counters["rows"] = kRows;
    state.counters["rows_per_s"] =
        benchmark::Counter(double(kRows), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MB"] = bench::PeakResidentBytes() / (1024.0 * 1024.0);
    delete window;
}

BENCHMARK(BM_FillListView)
    ->ArgName("hidden")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
