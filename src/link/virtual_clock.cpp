/*
 * Implements a clock that moves only when driven. Every timer and posted call becomes one entry in
 * a map keyed by due time and arming sequence. That map lives in a Core shared through shared_ptr
 * by the clock and every timer it created. Advance, AdvanceToNext and RunUntil pop the earliest
 * entry through FireNext, move now to its due time and run its callback, then settle now at the
 * target. A timer keeps its own key so Stop can erase its entry, and a flag stops a callback from
 * moving time itself.
 */
#include "link/virtual_clock.h"

#include <algorithm>
#include <stdexcept>

namespace qrl {

class VirtualTimer;

struct VirtualClock::Core
{
    using Key = std::pair<std::int64_t, std::uint64_t>; // due time, arming order

    struct Event
    {
        std::shared_ptr<std::function<void()>> fn;
        VirtualTimer* timer = nullptr; // null for a posted call
    };

    std::int64_t now = 0;
    std::uint64_t nextSeq = 0;
    std::map<Key, Event> events;
    bool firing = false;

    Key Schedule(std::int64_t due, Event event)
    {
        // The sequence breaks ties: two events both due at 100 get keys {100,0} and {100,1}, so
        // map order fires them in arming order, and keys never collide.
        const Key key{due, nextSeq++};
        events.emplace(key, std::move(event));
        return key;
    }
};

class VirtualTimer : public Timer
{
public:
    VirtualTimer(std::shared_ptr<VirtualClock::Core> core, std::function<void()> onTimeout)
        : core_(std::move(core)), fn_(std::make_shared<std::function<void()>>(std::move(onTimeout)))
    {
    }
    ~VirtualTimer() override { Stop(); }

    void Start(int intervalMs) override
    {
        Stop();
        // Stopping first makes a re-arm replace the pending entry rather than add a second one. A
        // negative interval clamps to 0, so Start(-5) at now 40 is due at 40 and fires on the next
        // Advance, even Advance(0).
        key_ = core_->Schedule(core_->now + std::max(intervalMs, 0), {fn_, this});
    }
    void Stop() override
    {
        if (key_) {
            core_->events.erase(*key_);
            key_.reset();
        }
    }
    bool IsActive() const override { return key_.has_value(); }

    // The clock took the event out of its queue and is about to run it.
    void Expired() { key_.reset(); }

private:
    std::shared_ptr<VirtualClock::Core> core_;
    std::shared_ptr<std::function<void()>> fn_;
    std::optional<VirtualClock::Core::Key> key_;
};

VirtualClock::VirtualClock() : core_(std::make_shared<Core>()) {}

VirtualClock::~VirtualClock() = default;

std::int64_t VirtualClock::NowMs() const
{
    return core_->now;
}

std::unique_ptr<Timer> VirtualClock::CreateTimer(std::function<void()> onTimeout)
{
    return std::make_unique<VirtualTimer>(core_, std::move(onTimeout));
}

void VirtualClock::Post(int ms, std::function<void()> fn)
{
    core_->Schedule(core_->now + std::max(ms, 0), {std::make_shared<std::function<void()>>(std::move(fn)), nullptr});
}

bool VirtualClock::FireNext(std::int64_t limit)
{
    auto it = core_->events.begin();
    if (it == core_->events.end() || it->first.first > limit)
        return false;
    core_->now = std::max(core_->now, it->first.first);
    // Keep the callback alive on our own: it may destroy its timer (or the object owning it) while running.
    const auto fn = it->second.fn;
    // The key is cleared before the callback runs, so during it IsActive is false, and a Start
    // made there schedules a fresh entry instead of erasing this one.
    if (it->second.timer)
        it->second.timer->Expired();
    core_->events.erase(it);
    if (*fn)
        (*fn)();
    return true;
}

namespace {

// Callbacks may arm timers but must not move time themselves: that would fire events out of order.
class FiringGuard
{
public:
    explicit FiringGuard(bool& firing) : firing_(firing)
    {
        if (firing_)
            throw std::logic_error("VirtualClock advanced from inside one of its own callbacks");
        firing_ = true;
    }
    ~FiringGuard() { firing_ = false; }
    FiringGuard(const FiringGuard&) = delete;
    FiringGuard& operator=(const FiringGuard&) = delete;

private:
    bool& firing_;
};

} // namespace

void VirtualClock::Advance(std::int64_t ms)
{
    FiringGuard guard(core_->firing);
    const std::int64_t target = core_->now + std::max<std::int64_t>(ms, 0);
    while (FireNext(target)) {
    }
    // Time lands on the target even when the last event was earlier: Advance(100) from 0 with one
    // event at 30 runs it at 30 and leaves now at 100.
    core_->now = target;
}

bool VirtualClock::AdvanceToNext()
{
    const auto due = NextDueMs();
    if (!due)
        return false;
    // Every pending due time is at least now, so the step is zero or more. Calls that callbacks
    // post with 0 delay at that instant fire in the same Advance.
    Advance(*due - core_->now);
    return true;
}

bool VirtualClock::RunUntil(const std::function<bool()>& done, std::int64_t limitMs)
{
    FiringGuard guard(core_->firing);
    const std::int64_t target = core_->now + std::max<std::int64_t>(limitMs, 0);
    while (!done()) {
        if (!FireNext(target)) {
            // done() is checked before each event, so when it already holds, nothing fires and
            // time does not move.
            core_->now = target;
            return done();
        }
    }
    return true;
}

std::optional<std::int64_t> VirtualClock::NextDueMs() const
{
    if (core_->events.empty())
        return std::nullopt;
    return core_->events.begin()->first.first;
}

std::size_t VirtualClock::PendingCount() const
{
    return core_->events.size();
}

} // namespace qrl
