#pragma once

// For tests that open a modal window: the call that opens it does not return until the window
// is closed, so the answer has to be scheduled before the call.
//
//   tests::WhenModalShows([](QWidget* w) { w->close(); });
//   AskConfirm(...);   // returns once the scheduled action closed the window

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tests {

namespace detail {

// One scheduled answer: its polling timer while it waits, and whether it has run.
struct ModalHandler {
    QPointer<QTimer> timer;
    std::shared_ptr<bool> done;
    bool expected; // a window must come before the test ends
};

inline std::vector<ModalHandler>& ModalHandlers()
{
    static std::vector<ModalHandler> handlers;
    return handlers;
}

// Polls every 10 ms for an active modal window that `pick` accepts (it returns the window or
// nullptr) and runs `act` on it once; gives up after timeoutMs.
inline std::shared_ptr<bool> WhenPicked(std::function<QWidget*(QWidget*)> pick,
                                        std::function<void(QWidget*)> act, int timeoutMs,
                                        bool expected = true)
{
    auto done = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [=] {
        *elapsed += 10;
        if (QWidget* modal = pick(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
            *done = true;
            return;
        }
        if (*elapsed >= timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
    ModalHandlers().push_back({timer, done, expected});
    return done;
}

} // namespace detail

// Runs `act` on the active modal window as soon as one shows (checked every 10 ms; gives up
// after timeoutMs). Without `act` the window is closed. The returned flag turns true once
// `act` has run. A window that never comes fails the test (the GUI test main checks at the
// end of each test).
inline std::shared_ptr<bool> WhenModalShows(std::function<void(QWidget*)> act = {},
                                            int timeoutMs = 5000)
{
    if (!act)
        act = [](QWidget* modal) { modal->close(); };
    return detail::WhenPicked([](QWidget* modal) { return modal; }, std::move(act), timeoutMs);
}

// The same, for a modal window of one class; other modal windows are waited out.
template <class W>
inline std::shared_ptr<bool> WhenModalShows(std::function<void(W*)> act, int timeoutMs = 5000)
{
    return detail::WhenPicked([](QWidget* modal) -> QWidget* { return qobject_cast<W*>(modal); },
                              [act](QWidget* modal) { act(static_cast<W*>(modal)); }, timeoutMs);
}

// Answers a modal window of class W should one show; none showing is no failure. For a case
// that expects no window but must not hang when one comes.
template <class W>
inline std::shared_ptr<bool> IfModalShows(std::function<void(W*)> act, int timeoutMs = 5000)
{
    return detail::WhenPicked([](QWidget* modal) -> QWidget* { return qobject_cast<W*>(modal); },
                              [act](QWidget* modal) { act(static_cast<W*>(modal)); }, timeoutMs,
                              false);
}

// Cancels every answer still waiting, so none outlives its test and answers a window of the
// next; gives how many expected windows never came. Run at the end of each test.
inline int CancelModalHandlers()
{
    int missed = 0;
    for (detail::ModalHandler& handler : detail::ModalHandlers()) {
        if (handler.expected && !*handler.done)
            ++missed;
        delete handler.timer.data();
    }
    detail::ModalHandlers().clear();
    return missed;
}

} // namespace tests
