/*
 * Adapts Qt timers to the program's Timer and TimerService interfaces. QtTimer wraps one
 * single-shot precise QTimer whose timeout runs the stored callback. QtTimerService measures
 * milliseconds from its own construction and posts one-shot calls tied to its context object.
 */
#include "link/qt_timer_service.h"

#include <algorithm>
#include <memory>
#include <QTimer>

namespace qrl {
namespace {

class QtTimer : public Timer
{
public:
    explicit QtTimer(std::function<void()> onTimeout)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        // The callback may destroy this timer: run it from a copy that outlives the connection.
        auto fn = std::make_shared<std::function<void()>>(std::move(onTimeout));
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [fn] {
            const auto keep = fn;
            if (*keep)
                (*keep)();
        });
    }

    // A negative interval is clamped to 0, so the timeout comes on a later pass of the event loop,
    // never inside Start.
    void Start(int intervalMs) override { timer_.start(std::max(intervalMs, 0)); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace

QtTimerService::QtTimerService()
{
    // NowMs counts from here, so every time it returns is relative to when the service was built.
    clock_.start();
}

QtTimerService::~QtTimerService() = default;

std::int64_t QtTimerService::NowMs() const
{
    return clock_.elapsed();
}

std::unique_ptr<Timer> QtTimerService::CreateTimer(std::function<void()> onTimeout)
{
    return std::make_unique<QtTimer>(std::move(onTimeout));
}

void QtTimerService::Post(int ms, std::function<void()> fn)
{
    QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, &context_, [fn = std::move(fn)] {
        if (fn)
            fn();
    });
}

} // namespace qrl
