// Selections and scroll bars take their colours from the skin that painted the window.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyleOptionSlider>

#include <cstdlib>
#include <memory>

#include "skin/BuiltinSkins.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinFile.h"
#include "skin/SkinPainter.h"
#include "toolkit/ListView.h"
#include "toolkit/Window.h"

using namespace Qt::StringLiterals;

namespace {

// Asks the bar's own style where it puts the slider. The option is filled by hand from public
// getters because QScrollBar::initStyleOption is protected; range, position and page step decide
// the slider's length and place.
QRect SliderOf(const QScrollBar& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                       &bar);
}

// Compares channel by channel with an inclusive limit and ignores alpha: with tolerance 12, red
// 240 matches 228 but not 227.
bool Near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(SelectionLook, SelectedRowsAndScrollBarsFollowTheSkin)
{
    for (const char* name : {"blue", "orange"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(
            skin::LoadSkin(skin::BuiltinSkin(QString::fromLatin1(name)), skin::SkinVersionText()));
        const QColor highlight = skin::GetEntryColour(u"点燃颜色"_s);
        const QColor text = skin::GetEntryColour(u"标签文本颜色"_s);
        const QColor background = skin::GetEntryColour(u"窗口底色"_s);

        auto window = std::make_unique<tk::Window>();
        window->Resize(300, 200);
        auto* list = new tk::ListView(window.get());
        list->setGeometry(10, 30, 260, 120);
        list->SetHeaderVisible(false);
        list->SetColumns({u"姓名"_s}, {200});
        // Forty rows need more than the list's 120 pixels, so the vertical bar appears; the checks
        // on the bar below depend on that.
        for (int row = 0; row < 40; ++row)
            list->SetCellText(list->InsertRow(0, row), 0, u"张三"_s);
        skin::SkinPainter painter;
        painter.PaintWindowFrame(*window, 300, 200, true);
        window->show();
        list->SetCurrentRow(1);

        const QImage rows = list->viewport()->grab().toImage();
        // With the header hidden, this is the middle of the second row, which SetCurrentRow(1)
        // selected. At x = 150 the pixel is still inside the 200-pixel column but right of the
        // short name, so it shows the selection fill and not text.
        const int y = tk::ListView::RowHeight + tk::ListView::RowHeight / 2;
        EXPECT_EQ(QColor(rows.pixel(150, y)), highlight);
        EXPECT_EQ(list->palette().color(QPalette::HighlightedText), text);

        QScrollBar* bar = list->verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        const QImage drawn = bar->grab().toImage();
        const QRect slider = SliderOf(*bar);
        ASSERT_FALSE(slider.isEmpty());
        EXPECT_EQ(QColor(drawn.pixel(slider.center())), highlight);
        // The track: the window's own background, barely darkened.
        const QPoint track(bar->width() / 2,
                           slider.bottom() + (bar->height() - slider.bottom()) / 2);
        // Row 1 is current, so the list is still near its top and there is track below the slider
        // to sample.
        EXPECT_TRUE(Near(QColor(drawn.pixel(track)), background, 12))
            << QColor(drawn.pixel(track)).name().toStdString();
        // The entry table is shared by the whole process, so this skin is removed before the next
        // one is tried.
        skin::SkinEntries().Clear();
    }
}

} // namespace
