#pragma once

#include "link/timer_service.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace qrl {

// Time that moves only when told to: the clock of the tests and of simulations that must run faster than
// real time. Timers and posted calls fire in order of due time; calls due at the same moment fire in the
// order they were armed. A callback may arm timers or post calls, and those fire within the same Advance
// when they fall due before its end.
class VirtualClock : public TimerService
{
public:
    VirtualClock();
    ~VirtualClock() override;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    std::int64_t NowMs() const override;
    std::unique_ptr<Timer> CreateTimer(std::function<void()> onTimeout) override;
    void Post(int ms, std::function<void()> fn) override;

    // Moves time forward by ms, firing everything that falls due up to and including the new time.
    void Advance(std::int64_t ms);
    // Jumps to the next due event and fires everything due at that moment; false (time unchanged) when
    // nothing is pending.
    bool AdvanceToNext();
    // Fires events one by one until done() holds or the next event lies beyond limitMs from now; time stops
    // at the event that made done() true, else at now + limitMs. Returns done().
    bool RunUntil(const std::function<bool()>& done, std::int64_t limitMs);

    // Due time of the earliest pending event.
    std::optional<std::int64_t> NextDueMs() const;
    std::size_t PendingCount() const;

    struct Core; // shared with the timers, which may outlive the clock

private:
    // Fires the earliest event if it is due at or before limit; false when there is none.
    bool FireNext(std::int64_t limit);

    std::shared_ptr<Core> core_;
};

} // namespace qrl
