#pragma once

// A periodic timer: a period in milliseconds, 0 stops it.

#include <QObject>
#include <QTimer>

namespace tk {

class Timer final : public QObject {
    Q_OBJECT

public:
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    int Interval() const { return interval_; }
    // Starts (or restarts) the timer with this period; 0 or less stops it.
    void SetInterval(int milliseconds);
    bool IsRunning() const { return timer_.isActive(); }

Q_SIGNALS:
    void tick();

private:
    QTimer timer_;
    int interval_ = 0;
};

} // namespace tk
