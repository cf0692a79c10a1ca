// List view: large fills, row values, selection, removal, activation.
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "toolkit/ListView.h"
#include "toolkit/Window.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the list inside a real, exposed window, built afresh for each test, so that painting,
// clicks and row rectangles behave as on screen. Fill appends rows whose value, name and phone all
// derive from one index, which lets a test tell what a row was after others have moved. The checks
// go through the list's own calls and in places through its Qt model, and the two must agree. One
// test swaps the filled rows for a row source that counts how often its cells are read.
struct ListViewTest : ::testing::Test {
    tk::Window* window = new tk::Window;
    tk::ListView* list = new tk::ListView(window);
    void SetUp() override
    {
        window->Resize(500, 300);
        list->SetGeometry(0, 0, 500, 300);
        // The widths add up to 443 of 500 pixels, so x = 480 in the background test lies past
        // them. Width 0 starts the fourth column hidden.
        list->SetColumns({u"图标"_s, u"姓名"_s, u"电话"_s, u"公司电话"_s, u"备注"_s},
                         {20, 100, 130, 0, 193});
        window->show();
        // A fatal failure in SetUp keeps gtest from running the test body, so no test works on an
        // unexposed window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The list is a child of the window and goes with it.
    void TearDown() override { delete window; }

    void Fill(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Without a third argument the row goes to the end, behind rows already there, and the
            // result is the index it got.
            const int row = list->InsertRow(0, 1000 + i);
            list->SetCellText(row, 1, u"姓名"_s + QString::number(i));
            list->SetCellText(row, 2, QString::number(13800000000LL + i));
        }
    }
};

// Speed and memory of large fills are measured by bench/ListViewBench.cpp; this checks that
// every row of a large fill reaches the view intact, hidden or shown while filling.
TEST_F(ListViewTest, HundredThousandRowsAllReachTheView)
{
    for (const bool hideWhileFilling : {true, false}) {
        SCOPED_TRACE(hideWhileFilling ? "hidden while filling" : "shown while filling");
        if (hideWhileFilling)
            list->SetVisible(false);
        // The second pass starts with the first pass's 100,000 rows still in the list, so the
        // counts below also depend on Clear dropping them.
        list->Clear();
        Fill(100000);
        list->SetVisible(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->RowCount(), 100000);
        EXPECT_EQ(list->model()->rowCount(), 100000);
        EXPECT_EQ(list->RowValue(99999), 100999);
        EXPECT_EQ(list->CellText(54321, 1), u"姓名54321"_s);
        EXPECT_EQ(list->model()->index(54321, 2).data().toString(), u"13800054321"_s);
        list->SelectRows({99999, 0});
        EXPECT_EQ(list->SelectedRows(), (QList<int>{0, 99999}));
        list->SetCurrentRow(77777);
        EXPECT_EQ(list->CurrentRow(), 77777);
        EXPECT_EQ(list->RowValue(list->CurrentRow()), 78777);
    }
}

// Rows from a source: cells read on demand (only the rows painted), values taken at once; a
// written cell, an inserted or removed row and a clear leave the other rows as they read.
class CountingRows final : public tk::RowSource {
public:
    explicit CountingRows(int rows) : rows_(rows) {}
    int RowCount() const override { return rows_; }
    int RowValue(int row) const override { return 5000 + row; }
    QString CellText(int row, int column) const override
    {
        ++reads;
        // Each cell names its own place, so a row read from the wrong source row shows up in the
        // text.
        return column == 0 ? QString() : u"r%1c%2"_s.arg(row).arg(column);
    }
    // Mutable because CellText is const and still has to count.
    mutable int reads = 0;

private:
    int rows_;
};

TEST_F(ListViewTest, RowsFromASourceAreReadWhenNeeded)
{
    auto source = std::make_shared<CountingRows>(100000);
    list->SetRows(source, 0);
    EXPECT_EQ(list->RowCount(), 100000);
    EXPECT_EQ(list->model()->rowCount(), 100000);
    EXPECT_EQ(list->RowValue(99999), 104999);
    list->viewport()->repaint();
    // A few screens of cells at most, not 100,000 rows of them.
    EXPECT_GT(source->reads, 0);
    // At five columns, 2,000 reads are 400 rows; the whole source would take 500,000.
    EXPECT_LT(source->reads, 2000);
    EXPECT_EQ(list->CellText(54321, 2), u"r54321c2"_s);

    list->SetCellText(10, 1, u"改过"_s);
    EXPECT_EQ(list->CellText(10, 1), u"改过"_s);
    EXPECT_EQ(list->CellText(10, 2), u"r10c2"_s); // the row keeps its other cells
    EXPECT_EQ(list->model()->index(10, 1).data().toString(), u"改过"_s);

    // The row lands at index 100000 behind the source's rows. The index is used before the removal
    // below, which shifts it to 99997.
    const int added = list->InsertRow(0, 7);
    list->SetCellText(added, 1, u"新"_s);
    // Each remaining row moves up by three: source row 3 becomes row 0, and the cell written in
    // row 10 is found in row 7. A row number is therefore no longer the source's row number.
    list->RemoveRows({0, 1, 2});
    EXPECT_EQ(list->RowCount(), 100000 - 3 + 1);
    EXPECT_EQ(list->CellText(0, 2), u"r3c2"_s);
    EXPECT_EQ(list->RowValue(0), 5003);
    EXPECT_EQ(list->CellText(7, 1), u"改过"_s);
    EXPECT_EQ(list->CellText(list->RowCount() - 1, 1), u"新"_s);
    EXPECT_EQ(list->RowValue(list->RowCount() - 1), 7);

    list->Clear();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(source.use_count(), 1); // the list lets the source go
}

TEST_F(ListViewTest, RowsValuesSelectionAndRemoval)
{
    Fill(6);
    EXPECT_EQ(list->CurrentRow(), -1);
    EXPECT_TRUE(list->SelectedRows().isEmpty());
    EXPECT_EQ(list->RowValue(3), 1003);
    // A row past the end reads as value 0 and empty text instead of failing, so value 0 alone does
    // not prove that a row exists.
    EXPECT_EQ(list->RowValue(99), 0);
    EXPECT_EQ(list->CellText(99, 1), QString());

    list->SelectRows({4, 1, 2});
    EXPECT_EQ(list->SelectedRows(), (QList<int>{1, 2, 4}));
    // Making a row current replaces the whole selection, here 1, 2 and 4, with that row.
    list->SetCurrentRow(3);
    EXPECT_EQ(list->CurrentRow(), 3);
    EXPECT_EQ(list->SelectedRows(), (QList<int>{3}));

    list->RemoveRow(1);
    EXPECT_EQ(list->RowCount(), 5);
    EXPECT_EQ(list->RowValue(1), 1002);
    EXPECT_EQ(list->CurrentRow(), 2); // the same contact, one row up
    EXPECT_EQ(list->RowValue(list->CurrentRow()), 1003);

    // The third argument is the position; the row that was first moves down to index 1.
    const int inserted = list->InsertRow(0, 7, 0);
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(list->RowValue(0), 7);
    EXPECT_EQ(list->RowValue(1), 1000);

    list->SetCurrentRow(-1);
    EXPECT_EQ(list->CurrentRow(), -1);
    list->Clear();
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(list->CurrentRow(), -1);
}

TEST_F(ListViewTest, SeveralRowsGoAtOnceAndTheOthersKeepTheirCells)
{
    struct Case {
        QList<int> removed;
    };
    // A run at the top, scattered rows around a run, the last row alone, nothing at all, and both
    // ends.
    const Case cases[] = {{{0, 1, 2}}, {{1, 3, 4, 5, 9}}, {{9}}, {{}}, {{0, 9}}};
    for (const Case& c : cases) {
        list->Clear();
        Fill(10);
        list->RemoveRows(c.removed);
        // The original indices that stay, in order. Removing 1, 3, 4, 5 and 9 leaves 0, 2, 6, 7,
        // 8, so row 2 must then read 1006.
        QList<int> expected;
        for (int i = 0; i < 10; ++i)
            if (!c.removed.contains(i))
                expected.append(i);
        // Asserted, because the loop below indexes expected by row and would run past its end if
        // too many rows were left.
        ASSERT_EQ(list->RowCount(), expected.size());
        EXPECT_EQ(list->model()->rowCount(), expected.size());
        for (int row = 0; row < list->RowCount(); ++row) {
            EXPECT_EQ(list->RowValue(row), 1000 + expected[row]);
            EXPECT_EQ(list->CellText(row, 1), u"姓名"_s + QString::number(expected[row]));
        }
    }
    // A long run out of a long list is one removal.
    list->Clear();
    Fill(100000);
    QList<int> most;
    // Leaves out 0 and 99999, so the old last row becomes row 1 and keeps its value 1000 + 99999.
    for (int i = 1; i < 99999; ++i)
        most.append(i);
    list->RemoveRows(most);
    ASSERT_EQ(list->RowCount(), 2);
    EXPECT_EQ(list->RowValue(1), 100999);
}

TEST_F(ListViewTest, ZeroWidthHidesAColumn)
{
    EXPECT_EQ(list->ColumnWidth(3), 0);
    EXPECT_TRUE(list->isColumnHidden(3));
    // Width 0 hides a shown column, and a positive width brings a hidden one back.
    list->SetColumnWidth(2, 0);
    list->SetColumnWidth(3, 130);
    EXPECT_TRUE(list->isColumnHidden(2));
    EXPECT_EQ(list->ColumnWidth(3), 130);
    EXPECT_EQ(list->ColumnsText(), u"图标:20;姓名:100;电话:0;公司电话:130;备注:193"_s);
}

TEST_F(ListViewTest, DoubleClickOrEnterOnARowActivatesIt)
{
    Fill(3);
    list->Flush();
    QSignalSpy activated(list, &tk::ListView::itemActivated);
    const QRect second = list->visualRect(list->model()->index(1, 1));
    // Through the window, so the press before the double-click arrives as it would for real.
    auto doubleClick = [&](QPoint inViewport) {
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                           list->viewport()->mapTo(window, inViewport));
    };
    doubleClick(second.center());
    // Asserted before at(0) is read. The signal's first argument is the row, counted from 0.
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toInt(), 1);
    EXPECT_EQ(second.height(), tk::ListView::RowHeight);

    // Empty space below the rows opens nothing.
    doubleClick(QPoint(50, 250));
    EXPECT_EQ(activated.count(), 1);

    list->SetCurrentRow(2);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).toInt(), 2);
}

TEST_F(ListViewTest, TiledBackgroundShowsThroughRows)
{
    // One tile is 40 pixels high, white in rows 0 to 19 and blue in 20 to 39.
    QImage stripes(1, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        stripes.setPixelColor(0, y, y < 20 ? QColor(255, 255, 255) : QColor(200, 220, 255));
    const QString path = QDir::temp().filePath(u"stripes.bmp"_s);
    ASSERT_TRUE(stripes.save(path, "BMP"));
    EXPECT_FALSE(list->SetBackgroundPicture(path + u".missing"_s));
    EXPECT_TRUE(list->BackgroundPicture().isNull());
    ASSERT_TRUE(list->SetBackgroundPicture(path));
    Fill(4);
    list->Flush();
    list->SetHeaderVisible(false);
    const QImage shot = list->viewport()->grab().toImage();
    // With the header hidden the tiles start at the viewport's top: y = 5 is white, 25 is blue,
    // and 45 is row 5 of the second tile, white again.
    EXPECT_EQ(shot.pixelColor(480, 5), QColor(255, 255, 255));
    EXPECT_EQ(shot.pixelColor(480, 25), QColor(200, 220, 255));
    EXPECT_EQ(shot.pixelColor(480, 45), QColor(255, 255, 255));
    // The rows still draw their text over the picture.
    const QRect name = list->visualRect(list->model()->index(1, 1));
    // The darker stripe has a grey value of 218, far above 128, so the background adds nothing to
    // this count and only drawn text can.
    int dark = 0;
    for (int y = name.top(); y <= name.bottom(); ++y)
        for (int x = name.left(); x <= name.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10);
}

} // namespace
