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

// Takes windows through their whole life: loaded modal or modeless, dragged, asked for their
// controls, ranked in the skin and shutdown lists, and destroyed. A window may be gone after it is
// closed, so tests keep a QPointer or the handle to ask about it afterwards. Where destruction is
// deferred, they deliver the pending deletions themselves. Drags are played with hand-made mouse
// events, which fix the position and the held buttons exactly.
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
        // Read now, because the window no longer exists when the handle is checked.
        const int handle = window->Handle();
        int createdCount = 0;
        int destroyedCount = 0;
        QObject::connect(window, &tk::Window::created, [&] { ++createdCount; });
        QObject::connect(window, &tk::Window::willBeDestroyed, [&] { ++destroyedCount; });
        // Has to be arranged before LoadModal, which blocks: the closer runs from inside that
        // call. The result tells whether it got its turn.
        auto answered = tests::WhenModalShows(closer);
        window->LoadModal();
        EXPECT_TRUE(*answered);
        EXPECT_TRUE(window.isNull());
        EXPECT_FALSE(tk::Window::Exists(handle));
        EXPECT_EQ(createdCount, 1);
        // The third closer sends Alt+F4 and then calls close as well, and the signal must still
        // come only once.
        EXPECT_EQ(destroyedCount, 1);
    }
}

TEST(Window, ModalWindowClosedWhileCreatedNeverRunsALoop)
{
    QPointer<tk::Window> window = new tk::Window;
    // The handler runs inside LoadModal, before any waiting starts.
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
    // This asks for the base type, so a window left over from an earlier test could be found
    // instead.
    EXPECT_EQ(tk::Window::Find<tk::Window>(), window);
    const int handle = window->Handle();
    window->Destroy();
    EXPECT_FALSE(tk::Window::Exists(handle));
    // The handle is already unknown before this runs. Delivering the deferred deletion here keeps
    // the object from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Window, CaptionDragFallbackFollowsTheMouseUntilRelease)
{
    auto* window = new tk::Window;
    window->Resize(200, 100);
    window->Move(100, 100);
    window->LoadModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // StartCaptionDrag takes no position, so the pointer is first put where the press would be.
    // From 10, 10 to 40, 30 the window has to shift by 30, 20.
    QCursor::setPos(window->mapToGlobal(QPoint(10, 10)));
    window->StartCaptionDrag();
    ASSERT_TRUE(window->IsDragging()); // the offscreen platform has no window manager
    const QPoint start = window->pos();
    // Mapped before the window moves; afterwards the same local point would give a global one 30,
    // 20 further on.
    const QPointF global = window->mapToGlobal(QPointF(40, 30));
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
    const QPoint atRelease = window->pos();
    // The pointer has not moved on screen, but the window has, so the local point is now 40 - 30,
    // 30 - 20. The release must not shift the window again.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &release);
    EXPECT_FALSE(window->IsDragging());
    EXPECT_EQ(window->pos(), atRelease);
    window->Destroy();
}

// A window manager asked to move a window after the button is already up keeps moving it with
// the pointer until the next click (openbox does). So a click asks nothing; the first move with
// the button held asks once, and a refusal leaves the window following the mouse by hand.
TEST(Window, WindowManagerIsAskedOnlyWhenTheMouseMovesWithTheButtonHeld)
{
    // Plays the window manager: it counts the requests and answers as the case says, but moves
    // nothing itself. A drag that was taken over therefore leaves the window where it was.
    class Managed final : public tk::Window {
    public:
        bool accepts = false;
        int asked = 0;

    protected:
        bool AskWindowManagerToMove() override
        {
            ++asked;
            return accepts;
        }
    };
    const struct {
        const char* name;
        bool moves;
        // Whether the move event reports the left button as down. False stands for a release that
        // never reached the window.
        bool held;
        bool accepts;
        int asked;
        // The shift from the starting position expected after the release.
        QPoint moved;
    } cases[] = {
        {"click", false, true, true, 0, {0, 0}},
        {"drag, taken over", true, true, true, 1, {0, 0}},
        {"drag, refused", true, true, false, 1, {30, 20}},
        {"move after the release was lost", true, false, true, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        auto* window = new Managed;
        window->accepts = c.accepts;
        window->Resize(200, 100);
        window->Move(100, 100);
        window->LoadModeless();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QCursor::setPos(window->mapToGlobal(QPoint(10, 10)));
        const QPoint start = window->pos();
        window->StartCaptionDrag();
        EXPECT_EQ(window->asked, 0) << c.name;
        // 30, 20 from the press; the mouse stays there until the release.
        const QPointF global = window->mapToGlobal(QPointF(40, 30));
        if (c.moves) {
            QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), global, Qt::NoButton,
                             c.held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &move);
            QCoreApplication::sendEvent(window, &move); // a second move asks no second time
        }
        // A click lets go where it pressed.
        const QPointF at = c.moves ? global : window->mapToGlobal(QPointF(10, 10));
        // The local point is worked out only now, as the window may have moved: in the refused
        // drag the global point that was 40, 30 is 10, 10 by this time.
        QMouseEvent release(QEvent::MouseButtonRelease, window->mapFromGlobal(at), at,
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        EXPECT_EQ(window->asked, c.asked) << c.name;
        EXPECT_EQ(window->pos() - start, c.moved) << c.name;
        EXPECT_FALSE(window->IsDragging()) << c.name;
        window->Destroy();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(Window, ControlsOfOneKindComeInCreationOrder)
{
    auto* window = new tk::Window;
    auto* first = new tk::Label(window);
    auto* panel = new tk::ShapeBox(window);
    // Sits inside the panel, not directly in the window, and still has to be listed.
    auto* inner = new tk::Label(panel);
    auto* button = new tk::PictureButton(window);
    auto* last = new tk::Label(window);
    first->SetTag(u"左上"_s);
    // Raising a control changes the stacking, not the layout order.
    first->raise();
    // Qt reorders the child list itself on raise and lower. Walking that list would now give
    // inner, last, first, so the creation order has to come from somewhere else.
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
    // The test repeats the same integer division below, so an odd remainder cannot make the two
    // differ.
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
    // The skin ranks are 0, 2, 2, 5, and the two windows that share rank 2 stay in the order they
    // joined.
    EXPECT_EQ(tk::Window::SkinFollowers(), (QList<tk::Window*>{first, sharedA, sharedB, late}));
    // The two rankings are independent: late comes last for skins with 5 and first for shutdown
    // with 0.
    EXPECT_EQ(tk::Window::ShutdownOrder(), (QList<tk::Window*>{late, first}));

    sharedA->Destroy();
    late->Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tk::Window::SkinFollowers(), (QList<tk::Window*>{first, sharedB}));
    EXPECT_EQ(tk::Window::ShutdownOrder(), QList<tk::Window*>{first});
    // The two others are already gone. These three were never destroyed, and without this they
    // would stay in the lists for later tests.
    for (QPointer<tk::Window> w : {first, bystander, sharedB})
        delete w.data();
}
