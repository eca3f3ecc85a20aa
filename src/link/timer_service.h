#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace qrl {

// A one-shot timer, like an enabled/disabled interval timer: Start arms it (again) so that it fires
// once, intervalMs from now; Stop disarms it. Its callback runs on the thread that owns the service.
class Timer
{
public:
    virtual ~Timer() = default;
    virtual void Start(int intervalMs) = 0; // restarts when already armed
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

// Time for the link, the simulator and the long operations: the program runs it on Qt's event loop,
// tests on a virtual clock, so a 22-second time-out is tested exactly and in microseconds.
class TimerService
{
public:
    virtual ~TimerService() = default;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::int64_t NowMs() const = 0;
    virtual std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) = 0;
    // Runs fn once, ms from now (0: as soon as control returns to the loop, never synchronously).
    virtual void Post(int ms, std::function<void()> fn) = 0;
};

} // namespace qrl
