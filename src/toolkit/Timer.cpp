/*
 * Wraps a QTimer and passes its timeouts on as tick; a negative period is stored as 0.
 */
#include "toolkit/Timer.h"

namespace tk {

Timer::Timer(QObject* parent) : QObject(parent)
{
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
}

Timer::~Timer() = default;

void Timer::SetInterval(int milliseconds)
{
    interval_ = std::max(0, milliseconds);
    if (interval_ == 0) {
        timer_.stop();
        return;
    }
    timer_.start(interval_);
}

} // namespace tk
