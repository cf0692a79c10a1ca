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

namespace tests {

namespace detail {

// Polls every 10 ms for an active modal window that `pick` accepts (it returns the window or
// nullptr) and runs `act` on it once; gives up after timeoutMs.
inline std::shared_ptr<bool> WhenPicked(std::function<QWidget*(QWidget*)> pick,
                                        std::function<void(QWidget*)> act, int timeoutMs)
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
    return done;
}

} // namespace detail

// Runs `act` on the active modal window as soon as one shows (checked every 10 ms; gives up
// after timeoutMs). Without `act` the window is closed. The returned flag turns true once
// `act` has run.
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

} // namespace tests
