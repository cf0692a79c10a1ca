#include "help/HelpWindow.h"
#include "help/AboutWindow.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "base/ProgramState.h"
#include "skin/BuiltinSkins.h"
#include "skin/SkinEntryTable.h"
#include "skin/SkinFile.h"
#include "support/Controls.h"
#include "toolkit/PictureBox.h"
#include "toolkit/PictureButton.h"
#include "toolkit/TransparentLabel.h"

namespace {

using namespace Qt::StringLiterals;

class HelpAndAbout : public ::testing::Test {
protected:
    void SetUp() override
    {
        Program() = ProgramState{};
        ASSERT_TRUE(skin::LoadSkin(skin::BuiltinSkin(u"orange"), skin::SkinVersionText()));
    }
    void TearDown() override
    {
        // An ASSERT that fails leaves its test early, so windows may still be open here; they go
        // before the skin entries and program state are cleared.
        for (tk::Window* window : tk::Window::All())
            window->Destroy();
        Settle();
        skin::SkinEntries().Clear();
        Program() = ProgramState{};
    }
    static void Settle()
    {
        QCoreApplication::processEvents();
        // processEvents() alone doesn't carry out a deleteLater() called outside a running event
        // loop, so those deletions are delivered explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Sends only the press, without a release, so what it triggers must hang on the button going down.
// sendEvent delivers directly, and the effect can be checked as soon as this returns.
void PressLeft(QWidget* widget)
{
    const QPoint at(4, 4);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

TEST_F(HelpAndAbout, HelpPagesSwitchAndColourTheirNumbers)
{
    HelpWindow* help = HelpWindow::Open();
    EXPECT_EQ(HelpWindow::Open(), help); // one help window at a time
    EXPECT_EQ(tk::Window::All().size(), 1);
    EXPECT_EQ(help->Caption(), u"帮助说明"_s);
    EXPECT_EQ(help->size(), QSize(800, 622));
    EXPECT_EQ(tests::Named<tk::PictureButton>(*help, u"关闭按钮")->pos(), QPoint(800 - 21, 5));

    tk::TransparentLabel* numbers[] = {tests::Named<tk::TransparentLabel>(*help, u"透明标签1"),
                                       tests::Named<tk::TransparentLabel>(*help, u"透明标签2"),
                                       tests::Named<tk::TransparentLabel>(*help, u"透明标签3"),
                                       tests::Named<tk::TransparentLabel>(*help, u"透明标签5")};
    const QColor red(255, 0, 0);
    const QColor violet(144, 0, 255);
    auto expectPage = [&](int page) {
        EXPECT_EQ(help->CurrentPage(), page);
        EXPECT_EQ(tests::Named<tk::PictureBox>(*help, u"图片框1")->Picture().size(),
                  QSize(800, 600));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(numbers[i]->TextColor(), i + 1 == page ? red : violet) << "label " << i + 1;
    };
    expectPage(1);
    QList<QImage> pictures{tests::Named<tk::PictureBox>(*help, u"图片框1")->Picture().toImage()};
    // The page shown already, then each other page in turn.
    for (int page : {1, 2, 3, 4, 4, 1, 2}) {
        SCOPED_TRACE(page);
        PressLeft(numbers[page - 1]);
        expectPage(page);
        if (pictures.size() < page)
            pictures.append(tests::Named<tk::PictureBox>(*help, u"图片框1")->Picture().toImage());
    }
    ASSERT_EQ(pictures.size(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(pictures[i - 1], pictures[i]) << "page " << i + 1;

    tests::Named<tk::PictureButton>(*help, u"关闭按钮")->click();
    Settle();
    EXPECT_EQ(tk::Window::Find<HelpWindow>(), nullptr);
}

TEST_F(HelpAndAbout, SplashEndsOnTheFourthTickAndIgnoresClicks)
{
    auto* splash = new AboutWindow;
    QSignalSpy ended(splash, &AboutWindow::splashEnded);
    // Becomes null when the window is deleted, so it can be asked after the splash has ended.
    QPointer<AboutWindow> alive(splash);
    splash->LoadModeless();
    EXPECT_TRUE(splash->TimerRunning());
    EXPECT_EQ(splash->时钟1.Interval(), 1000);
    // The count already stands at 1 after loading, before any tick.
    EXPECT_EQ(AboutWindow::SplashTicks(), 1);

    // Pressed before the ticks, so a splash that closed on a click would be missed at the first
    // check in the loop.
    PressLeft(splash);
    for (int tick = 1; tick <= 3; ++tick) {
        // Ticks are called by hand, which spares the test the one-second interval of the real
        // timer.
        splash->Tick();
        Settle();
        ASSERT_FALSE(alive.isNull()) << "tick " << tick;
    }
    EXPECT_EQ(ended.count(), 0);
    splash->Tick();
    // The signal has to come from within the fourth Tick() itself; the window need only be gone
    // after Settle().
    EXPECT_EQ(ended.count(), 1);
    Settle();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(Program().AboutFromMenu, 0);
}

} // namespace
