#include "toolkit/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "base/DisplayServer.h"
#include "toolkit/Fonts.h"

namespace tk {

namespace {

QList<Window*>& Registry()
{
    static QList<Window*> windows;
    return windows;
}

int nextHandle = 1;

} // namespace

// A caption drag from its press to the release of the left button. The first move with the
// button held hands the drag to the window manager; where it does not take it (offscreen, bare X
// server) the window follows the mouse by hand. Asking only then matters: a window manager asked
// after the button is already up (a quick click or a tap) would keep moving the window with the
// pointer until the next click.
class ManualDrag final : public QObject {
public:
    explicit ManualDrag(Window* window)
        : QObject(window), window_(window), startMouse_(QCursor::pos()), startWindow_(window->pos())
    {
        qApp->installEventFilter(this);
        if (CanGrab())
            window->grabMouse();
    }
    ~ManualDrag() override
    {
        // A finished drag waits for its deferred delete with nothing left to undo; when the
        // window goes first, that delete comes from QObject's destructor, past ~Window.
        if (finished_)
            return;
        if (CanGrab())
            window_->releaseMouse();
        if (window_->manualDrag_ == this)
            window_->manualDrag_ = nullptr;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (!(me->buttons() & Qt::LeftButton)) {
                Finish();
                return false;
            }
            const QPoint delta = me->globalPosition().toPoint() - startMouse_;
            if (askWindowManager_ && !delta.isNull()) {
                askWindowManager_ = false;
                // The window manager needs the pointer that the drag holds.
                if (CanGrab())
                    window_->releaseMouse();
                if (window_->AskWindowManagerToMove()) {
                    Finish();
                    return true;
                }
                if (CanGrab())
                    window_->grabMouse();
            }
            window_->move(startWindow_ + delta);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) {
                const QPoint delta = me->globalPosition().toPoint() - startMouse_;
                window_->move(startWindow_ + delta);
                Finish();
            }
        }
        return false;
    }

private:
    static bool CanGrab() { return QGuiApplication::platformName() != u"offscreen"; }

    void Finish()
    {
        finished_ = true;
        qApp->removeEventFilter(this);
        window_->manualDrag_ = nullptr;
        if (CanGrab())
            window_->releaseMouse();
        deleteLater();
    }

    Window* window_;
    bool finished_ = false;
    QPoint startMouse_;
    QPoint startWindow_;
    bool askWindowManager_ = true;
};

Window::Window(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    handle_ = nextHandle++;
    Registry().append(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // The program ends through an explicit exit, never because its last window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(UiFont());
}

Window::~Window()
{
    // A drag in progress ends here, while the window is still whole: the drag writes back to it.
    delete manualDrag_;
    Registry().removeAll(this);
}

void Window::EmitCreated()
{
    if (createdEmitted_)
        return;
    createdEmitted_ = true;
    QPointer<Window> self(this);
    OnCreated();
    if (self)
        Q_EMIT created();
}

void Window::EmitWillBeDestroyed()
{
    if (destroyEmitted_)
        return;
    destroyEmitted_ = true;
    Registry().removeAll(this);
    Q_EMIT willBeDestroyed();
}

void Window::LoadModeless(bool visible)
{
    QPointer<Window> self(this);
    EmitCreated();
    if (self && visible && !destroyEmitted_)
        show();
}

void Window::LoadModal()
{
    QPointer<Window> self(this);
    EmitCreated();
    if (!self)
        return;
    if (!destroyEmitted_) {
        QEventLoop loop;
        connect(this, &Window::willBeDestroyed, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        setWindowModality(Qt::ApplicationModal);
        modalRunning_ = true;
        show();
        if (self && !destroyEmitted_)
            loop.exec(QEventLoop::DialogExec);
        if (self)
            modalRunning_ = false;
    }
    // The caller continues only after the window is gone.
    if (self) {
        self->hide();
        delete self.data();
    }
}

void Window::Destroy()
{
    EmitWillBeDestroyed();
    hide();
    deleteLater();
}

Window* Window::FromHandle(int handle)
{
    for (Window* w : Registry())
        if (w->handle_ == handle)
            return w;
    return nullptr;
}

QList<Window*> Window::All()
{
    return Registry();
}

void Window::FollowSkinChanges(int rank)
{
    skinRank_ = std::max(0, rank);
}

void Window::JoinShutdown(int rank)
{
    shutdownRank_ = std::max(0, rank);
}

namespace {

QList<Window*> Ranked(int (*rankOf)(const Window*))
{
    QList<Window*> out;
    for (Window* w : Registry())
        if (rankOf(w) >= 0)
            out.append(w);
    std::stable_sort(out.begin(), out.end(),
                     [rankOf](const Window* a, const Window* b) { return rankOf(a) < rankOf(b); });
    return out;
}

} // namespace

QList<Window*> Window::SkinFollowers()
{
    return Ranked([](const Window* w) { return w->skinRank_; });
}

QList<Window*> Window::ShutdownOrder()
{
    return Ranked([](const Window* w) { return w->shutdownRank_; });
}

void Window::SetVisible(bool visible)
{
    setVisible(visible);
}

bool Window::IsMinimized() const
{
    return windowState() & Qt::WindowMinimized;
}

void Window::SetMinimized(bool minimized)
{
    setWindowState(minimized ? (windowState() | Qt::WindowMinimized)
                             : (windowState() & ~Qt::WindowMinimized));
}

double Window::Opacity() const
{
    return RunsOnWayland() ? waylandOpacity_ : windowOpacity();
}

void Window::SetOpacity(double opacity)
{
    if (RunsOnWayland()) {
        waylandOpacity_ = qBound(0.0, opacity, 1.0);
        return;
    }
    setWindowOpacity(opacity);
}

bool Window::AlwaysOnTop() const
{
    return windowFlags() & Qt::WindowStaysOnTopHint;
}

void Window::SetAlwaysOnTop(bool onTop)
{
    if (AlwaysOnTop() == onTop)
        return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing flags hides a top-level window.
    if (wasVisible)
        show();
}

void Window::SetLeft(int left)
{
    move(left, y());
}

void Window::SetTop(int top)
{
    move(x(), top);
}

void Window::SetWidth(int width)
{
    Resize(width, height());
}

void Window::SetHeight(int height)
{
    Resize(width(), height);
}

QColor Window::BackgroundColor() const
{
    return palette().color(QPalette::Window);
}

void Window::SetBackgroundColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

QColor Window::SelectionColor() const
{
    return palette().color(QPalette::Active, QPalette::Highlight);
}

void Window::SetSelectionColors(const QColor& background, const QColor& text)
{
    QPalette p = palette();
    p.setColor(QPalette::Highlight, background);
    p.setColor(QPalette::HighlightedText, text);
    setPalette(p);
}

void Window::StartCaptionDrag()
{
    if (manualDrag_)
        return;
    manualDrag_ = new ManualDrag(this);
}

bool Window::AskWindowManagerToMove()
{
    QWindow* handle = windowHandle();
    return handle && isVisible() && handle->startSystemMove();
}

int Window::ScreenWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int Window::ScreenHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

void Window::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        Q_EMIT shown();
}

void Window::SetCloseRequestHandler(std::function<void()> handler)
{
    closeRequestHandler_ = std::move(handler);
}

void Window::closeEvent(QCloseEvent* event)
{
    if (closeRequestHandler_ && !destroyEmitted_) {
        event->ignore();
        // Not from inside the close event: the handler may ask a question or destroy the
        // window, and the window system's close handling should be over by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!closeRequestHandler_ || destroyEmitted_)
                    return;
                const std::function<void()> handler = closeRequestHandler_;
                handler();
            },
            Qt::QueuedConnection);
        return;
    }
    event->accept();
    EmitWillBeDestroyed();
}

void Window::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    Q_EMIT positionChanged();
}

void Window::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT leftButtonPressed(event->position().toPoint());
    event->accept();
}

} // namespace tk
