#pragma once

#include "link/timer_service.h"

#include <QElapsedTimer>
#include <QObject>

namespace qrl {

// The program's time: Qt timers on the thread that runs the event loop. Every timer is a precise timer,
// because the 30 ms between two reports must not be rounded down by the coarse timer's 5 % slack.
class QtTimerService : public TimerService
{
public:
    QtTimerService();
    ~QtTimerService() override;

    std::int64_t NowMs() const override;
    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;
    void Post(int ms, std::function<void()> fn) override;

private:
    QElapsedTimer clock_;
    QObject context_; // posted calls die with the service
};

} // namespace qrl
