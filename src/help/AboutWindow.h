#pragma once

// The about picture with the version number. Opened at start-up it is the splash: it
// counts four one-second ticks, then announces splashEnded and goes. Opened from the tray
// menu (AboutFromMenu) it has no timer and goes at the first click. The user cannot dismiss
// the splash early: a close request from the window manager ends it as its time would.

#include <memory>

#include "toolkit/Timer.h"
#include "toolkit/Window.h"

namespace Ui {
class AboutWindow;
}

class AboutWindow final : public tk::Window {
    Q_OBJECT

public:
    explicit AboutWindow(QWidget* parent = nullptr);
    ~AboutWindow() override;

    static constexpr int TickMilliseconds = 1000;
    // Seconds counted while the splash is up; one count for all about windows, so the about
    // box opened over the splash starts it again.
    static int SplashTicks() { return splashTicks_; }

    // One period of 时钟1: the fourth ends the splash.
    void Tick();
    bool TimerRunning() const { return 时钟1.IsRunning(); }

    tk::Timer 时钟1;

Q_SIGNALS:
    // The splash has run its time; the window is destroyed right after.
    void splashEnded();

protected:
    void OnCreated() override;

private:
    void OnPressed();
    void EndSplash();

    std::unique_ptr<Ui::AboutWindow> ui_;
    static inline int splashTicks_ = 0;
};
