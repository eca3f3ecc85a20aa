/*
 * Tests check the deterministic VirtualClock and the event-loop-based QtTimerService through the
 * same timer interface. CreateTimer returns an owned timer that Start arms and Stop disarms, and
 * Post schedules a one-shot callback. On the virtual clock, callbacks run only when Advance,
 * AdvanceToNext or RunUntil moves time. The virtual tests cover ordering by due time and then
 * arming order, events armed from inside callbacks, and timers destroyed before or during firing.
 * The Qt test runs a real QEventLoop with a two-second quit guard.
 */
#include "link/qt_timer_service.h"
#include "link/virtual_clock.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <string>
#include <vector>

namespace qrl {
namespace {

using Log = std::vector<std::string>;

TEST(VirtualClock, FiresByDueTimeThenArmingOrder)
{
    VirtualClock clock;
    Log log;
    // Each entry records the name and the virtual time the callback saw, so the log shows both the
    // firing order and the moment.
    auto stamp = [&](const std::string& name) { log.push_back(name + "@" + std::to_string(clock.NowMs())); };
    auto a = clock.CreateTimer([&] { stamp("a"); });
    auto b = clock.CreateTimer([&] { stamp("b"); });
    auto c = clock.CreateTimer([&] { stamp("c"); });
    auto stopped = clock.CreateTimer([&] { stamp("stopped"); });

    a->Start(10);
    clock.Post(10, [&] { stamp("p"); });
    b->Start(5);
    c->Start(10);
    a->Start(10); // re-arming moves a behind everything armed before for the same moment
    stopped->Start(7);
    // Stopped before any advance, the 7 ms timer never appears in the log, even though the clock
    // later passes 7.
    stopped->Stop();
    EXPECT_TRUE(a->IsActive());
    EXPECT_FALSE(stopped->IsActive());

    // Advancing 9 runs only the event due at 5, and the clock ends at 9, not at the time of the
    // last event fired.
    clock.Advance(9);
    EXPECT_EQ(log, (Log{"b@5"}));
    EXPECT_EQ(clock.NowMs(), 9);
    clock.Advance(1);
    // All three remaining events fall due at 10, so arming order decides: p was posted before c
    // was started, and a's second Start came after both.
    EXPECT_EQ(log, (Log{"b@5", "p@10", "c@10", "a@10"}));
    EXPECT_FALSE(a->IsActive());
    // Fired events and the stopped timer leave nothing queued.
    EXPECT_EQ(clock.PendingCount(), 0u);
}

TEST(VirtualClock, CallbacksArmEventsThatFireWithinTheSameAdvance)
{
    VirtualClock clock;
    Log log;
    std::unique_ptr<Timer> tick;
    tick = clock.CreateTimer([&] {
        log.push_back("tick@" + std::to_string(clock.NowMs()));
        // The callback re-arms 30 ms after the current virtual time, so a single Advance(95) fires
        // ticks at 30, 60 and 90.
        tick->Start(30);
        // A Post(0) made from a callback runs at the same virtual moment, right after the tick
        // that posted it, inside the same Advance.
        clock.Post(0, [&] { log.push_back("post@" + std::to_string(clock.NowMs())); });
    });
    tick->Start(30);
    bool ranSynchronously = true;
    clock.Post(0, [&] { ranSynchronously = false; });
    EXPECT_TRUE(ranSynchronously) << "Post(0) must wait for the clock to move";

    clock.Advance(95);
    EXPECT_FALSE(ranSynchronously);
    EXPECT_EQ(log, (Log{"tick@30", "post@30", "tick@60", "post@60", "tick@90", "post@90"}));
    // The fourth tick, armed at 90, is due at 120, past the 95 ms advanced, so it stays queued.
    EXPECT_EQ(clock.NextDueMs(), 120);
}

TEST(VirtualClock, AdvanceToNextAndRunUntil)
{
    VirtualClock clock;
    // With nothing queued, AdvanceToNext returns false and time stays at 0.
    EXPECT_FALSE(clock.AdvanceToNext());
    EXPECT_EQ(clock.NowMs(), 0);

    int fired = 0;
    auto t = clock.CreateTimer([&] { ++fired; });
    t->Start(250);
    EXPECT_TRUE(clock.AdvanceToNext());
    EXPECT_EQ(clock.NowMs(), 250);
    EXPECT_EQ(fired, 1);

    // Stops at the event that satisfies the condition...
    for (int ms : {100, 200, 300})
        clock.Post(ms, [&] { ++fired; });
    // The posts are relative to 250, so they fall at 350, 450 and 550. fired reaches 3 at the 450
    // event, and RunUntil stops there well inside its 1000 ms limit.
    EXPECT_TRUE(clock.RunUntil([&] { return fired == 3; }, 1000));
    EXPECT_EQ(clock.NowMs(), 450);
    // ...or at the limit, leaving later events pending.
    EXPECT_FALSE(clock.RunUntil([&] { return fired == 10; }, 20));
    // The 20 ms limit counts from 450, so the clock stops at 470 with the 550 post still queued.
    EXPECT_EQ(clock.NowMs(), 470);
    EXPECT_EQ(clock.PendingCount(), 1u);
}

TEST(VirtualClock, TimerDestroyedInsideItsCallbackOrBeforeItFires)
{
    VirtualClock clock;
    int fired = 0;
    std::unique_ptr<Timer> self;
    self = clock.CreateTimer([&] {
        ++fired;
        // The timer is destroyed while its own callback is running; the test expects exactly one
        // firing and an empty queue.
        self.reset();
    });
    self->Start(5);
    auto gone = clock.CreateTimer([&] { fired += 100; });
    gone->Start(6);
    // Destroying a timer before it is due must drop its event, otherwise fired would gain 100.
    gone.reset();
    clock.Advance(10);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.PendingCount(), 0u);
}

TEST(QtTimerService, PostsAndTimersRunOnTheEventLoop)
{
    // QTimer and QEventLoop need a QCoreApplication; a static one is created only when none exists
    // yet, and it stays for the rest of the process.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "qrl_link_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    QtTimerService timers;
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, [&] { loop.quit(); }); // never hang the suite

    Log log;
    const std::int64_t start = timers.NowMs();
    std::int64_t firedAt = -1;
    auto stopped = timers.CreateTimer([&] { log.push_back("stopped"); });
    auto timer = timers.CreateTimer([&] {
        firedAt = timers.NowMs();
        log.push_back("timer");
        loop.quit();
    });
    timers.Post(0, [&] { log.push_back("post"); });
    EXPECT_TRUE(log.empty()) << "Post(0) must not run synchronously";
    stopped->Start(5);
    timer->Start(30);
    stopped->Stop();
    EXPECT_TRUE(timer->IsActive());
    loop.exec();

    // The posted callback runs once the loop starts, before the 30 ms timer, and the stopped 5 ms
    // timer adds nothing.
    EXPECT_EQ(log, (Log{"post", "timer"}));
    // A real timer may fire late, so the test only requires that at least 30 ms of the service's
    // own clock have passed.
    EXPECT_GE(firedAt - start, 30);
    EXPECT_FALSE(timer->IsActive());
}

} // namespace
} // namespace qrl
