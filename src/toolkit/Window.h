#pragma once

// A borderless top-level window without owner. Window classes derive from it and build
// their controls from a .ui layout in the constructor (ui.setupUi(this)); the created
// signal fires when the window is loaded, after the constructor.
//
// Windows live on the heap and delete themselves when closed: after LoadModal() returns,
// or after willBeDestroyed, the object is gone.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>

#include "toolkit/Control.h"

namespace tk {

class Window : public QWidget {
    Q_OBJECT

public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // Emits created (once), then shows the window unless visible is false.
    void LoadModeless(bool visible = true);
    // Emits created (once), shows the window application-modal and returns after the window
    // has been closed and destroyed. Every way of closing counts.
    void LoadModal();
    // Closes and destroys the window (willBeDestroyed fires first).
    void Destroy();
    // A close request (the window manager's close command, close()) destroys the window
    // unless a handler is set: then the window stays and the handler runs at the next
    // event-loop turn instead; it may destroy the window itself. An empty handler restores
    // the plain close.
    void SetCloseRequestHandler(std::function<void()> handler);

    // Live windows: by handle, by class, all of them.
    static Window* FromHandle(int handle);
    static bool Exists(int handle) { return FromHandle(handle) != nullptr; }
    static QList<Window*> All();
    template <class W> static W* Find()
    {
        for (Window* w : All())
            if (auto* found = qobject_cast<W*>(w))
                return found;
        return nullptr;
    }

    // Windows that take part in the program's skin changes and in its shut-down join once,
    // usually in their constructor, with their place in that order (lowest first; equal
    // places keep the order of joining). A window leaves both lists when it is destroyed.
    void FollowSkinChanges(int rank);
    void JoinShutdown(int rank);
    // Live windows that joined, in their order.
    static QList<Window*> SkinFollowers();
    static QList<Window*> ShutdownOrder();
    // Paints the window again from the loaded skin; windows that follow skin changes
    // override it.
    virtual void RepaintSkin() {}

    // A small integer that names this window for the rest of the run (never 0).
    int Handle() const { return handle_; }

    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible);
    bool IsMinimized() const;
    void SetMinimized(bool minimized);
    bool AlwaysOnTop() const;
    void SetAlwaysOnTop(bool onTop);

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void Move(int left, int top) { move(left, top); }
    void Resize(int width, int height) { resize(std::max(0, width), std::max(0, height)); }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor& color);
    // Selected rows, items and text in the window's controls, their drop-down lists
    // included; the program style also draws the scroll bars' thumbs in the background one.
    QColor SelectionColor() const;
    void SetSelectionColors(const QColor& background, const QColor& text);
    // 0.0 (invisible) to 1.0 (opaque); needs a compositing window manager to show.
    // Wayland leaves opacity to the compositor: there the window stays opaque and only
    // remembers the value asked for.
    double Opacity() const;
    void SetOpacity(double opacity);

    // Moves the window with the mouse as if its caption had been pressed. Once the mouse moves
    // with the left button still held, the window manager is asked to take over; where there is
    // none (or it refuses) the window follows the mouse by hand until the button is released.
    // A click without a move asks nothing. Call it from a left-button press.
    void StartCaptionDrag();
    bool IsDragging() const { return manualDrag_ != nullptr; }

    // The primary screen's size in pixels.
    static int ScreenWidth();
    static int ScreenHeight();

    // This window's controls of one kind, in layout (creation) order.
    template <class T> QList<T*> Controls() const
    {
        QList<T*> out = findChildren<T*>();
        std::stable_sort(out.begin(), out.end(),
                         [](const T* a, const T* b) { return a->Sequence() < b->Sequence(); });
        return out;
    }
    // The control of one kind with the given object name, or nullptr.
    template <class T> T* ControlNamed(const QString& name) const { return findChild<T*>(name); }

Q_SIGNALS:
    void created();
    void shown();
    void willBeDestroyed();
    void positionChanged();
    void leftButtonPressed(QPoint pos);

protected:
    // Runs before the created signal; window classes may override instead of connecting.
    virtual void OnCreated() {}
    // Hands the drag in progress to the window manager; false where there is none to take it.
    virtual bool AskWindowManagerToMove();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void EmitCreated();
    void EmitWillBeDestroyed();

    int handle_;
    int skinRank_ = -1;
    int shutdownRank_ = -1;
    bool createdEmitted_ = false;
    bool destroyEmitted_ = false;
    bool modalRunning_ = false;
    double waylandOpacity_ = 1.0;
    QObject* manualDrag_ = nullptr;
    std::function<void()> closeRequestHandler_;
    friend class ManualDrag;
};

} // namespace tk
