// Windows: modal loading, lifetime and lookup, caption drag fallback, controls by kind.
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "support/ModalHelpers.h"
#include "toolkit/Label.h"
#include "toolkit/PictureButton.h"
#include "toolkit/ShapeBox.h"
#include "toolkit/Window.h"

using namespace Qt::StringLiterals;

namespace {

TEST(Window, ModalLoadReturnsOnlyAfterTheWindowIsGone)
{
    // Every way of closing ends the modal call.
    const std::function<void(QWidget*)> closers[] = {
        [](QWidget* w) { w->close(); },
        [](QWidget* w) { static_cast<tk::Window*>(w)->Destroy(); },
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier), w->close(); },
    };
    for (const auto& closer : closers) {
        QPointer<tk::Window> window = new tk::Window;
        const int handle = window->Handle();
        int createdCount = 0;
        int destroyedCount = 0;
        QObject::connect(window, &tk::Window::created, [&] { ++createdCount; });
        QObject::connect(window, &tk::Window::willBeDestroyed, [&] { ++destroyedCount; });
        auto answered = tests::WhenModalShows(closer);
        window->LoadModal();
        EXPECT_TRUE(*answered);
        EXPECT_TRUE(window.isNull());
        EXPECT_FALSE(tk::Window::Exists(handle));
        EXPECT_EQ(createdCount, 1);
        EXPECT_EQ(destroyedCount, 1);
    }
}

TEST(Window, ModalWindowClosedWhileCreatedNeverRunsALoop)
{
    QPointer<tk::Window> window = new tk::Window;
    QObject::connect(window, &tk::Window::created, window, [w = window.data()] { w->close(); });
    window->LoadModal(); // would hang if it waited for a window already closed
    EXPECT_TRUE(window.isNull());
}

TEST(Window, ModelessWindowIsFoundUntilDestroyed)
{
    auto* window = new tk::Window;
    QSignalSpy shown(window, &tk::Window::shown);
    window->LoadModeless();
    EXPECT_TRUE(window->Visible());
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(tk::Window::FromHandle(window->Handle()), window);
    EXPECT_EQ(tk::Window::Find<tk::Window>(), window);
    const int handle = window->Handle();
    window->Destroy();
    EXPECT_FALSE(tk::Window::Exists(handle));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Window, CaptionDragFallbackFollowsTheMouseUntilRelease)
{
    auto* window = new tk::Window;
    window->Resize(200, 100);
    window->Move(100, 100);
    window->LoadModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCursor::setPos(window->mapToGlobal(QPoint(10, 10)));
    window->StartCaptionDrag();
    ASSERT_TRUE(window->IsDragging()); // the offscreen platform has no window manager
    const QPoint start = window->pos();
    const QPointF global = window->mapToGlobal(QPointF(40, 30));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
    const QPoint atRelease = window->pos();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    EXPECT_FALSE(window->IsDragging());
    EXPECT_EQ(window->pos(), atRelease);
    window->Destroy();
}

TEST(Window, ControlsOfOneKindComeInCreationOrder)
{
    auto* window = new tk::Window;
    auto* first = new tk::Label(window);
    auto* panel = new tk::ShapeBox(window);
    auto* inner = new tk::Label(panel);
    auto* button = new tk::PictureButton(window);
    auto* last = new tk::Label(window);
    first->SetTag(u"左上"_s);
    // Raising a control changes the stacking, not the layout order.
    first->raise();
    panel->lower();
    EXPECT_EQ(window->Controls<tk::Label>(), (QList<tk::Label*>{first, inner, last}));
    EXPECT_EQ(window->Controls<tk::PictureButton>(), (QList<tk::PictureButton*>{button}));
    EXPECT_EQ(window->Controls<tk::Label>().first()->Tag(), u"左上"_s);
    delete window;
}

TEST(Window, GeometryCaptionColourAndScreen)
{
    auto* window = new tk::Window;
    window->Resize(249, 153);
    window->SetLeft((tk::Window::ScreenWidth() - window->Width()) / 2);
    EXPECT_EQ(window->Width(), 249);
    EXPECT_EQ(window->Left(), (tk::Window::ScreenWidth() - 249) / 2);
    EXPECT_GT(tk::Window::ScreenHeight(), 0);
    window->SetCaption(u"提示"_s);
    EXPECT_EQ(window->Caption(), u"提示"_s);
    window->SetBackgroundColor(QColor(1, 2, 3));
    EXPECT_EQ(window->BackgroundColor(), QColor(1, 2, 3));
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    window->SetAlwaysOnTop(true);
    EXPECT_TRUE(window->AlwaysOnTop());
    window->SetAlwaysOnTop(false);
    EXPECT_FALSE(window->AlwaysOnTop());
    delete window;
}

} // namespace

TEST(Window, JoinedWindowsComeInRankOrderAndLeaveWhenDestroyed)
{
    // Joined out of order, one rank shared, one window that never joins.
    QPointer<tk::Window> late = new tk::Window;
    QPointer<tk::Window> first = new tk::Window;
    QPointer<tk::Window> sharedA = new tk::Window;
    QPointer<tk::Window> bystander = new tk::Window;
    QPointer<tk::Window> sharedB = new tk::Window;
    late->FollowSkinChanges(5);
    late->JoinShutdown(0);
    first->FollowSkinChanges(0);
    first->JoinShutdown(3);
    sharedA->FollowSkinChanges(2);
    sharedB->FollowSkinChanges(2);
    EXPECT_EQ(tk::Window::SkinFollowers(), (QList<tk::Window*>{first, sharedA, sharedB, late}));
    EXPECT_EQ(tk::Window::ShutdownOrder(), (QList<tk::Window*>{late, first}));

    sharedA->Destroy();
    late->Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tk::Window::SkinFollowers(), (QList<tk::Window*>{first, sharedB}));
    EXPECT_EQ(tk::Window::ShutdownOrder(), QList<tk::Window*>{first});
    for (QPointer<tk::Window> w : {first, bystander, sharedB})
        delete w.data();
}
