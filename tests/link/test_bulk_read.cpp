/*
 * Tests the bulk read that StartReadAll begins, driven through a LinkRig whose bus records every
 * write with its time and whose clock the test advances by hand. Each test tunes the module's
 * answer latency, loses or edits answers, or unplugs the device, then checks the recorded
 * requests: which codes and indices were asked for and how many, how far apart they were, which
 * were resent, and when ReadTimedOut turns on. Requests drops the closing StartMonitor writes
 * (code 0x41), so that counts match the command table. IsRequest and FindRequest pick out one
 * request [code, a, b] from bytes 1 to 3.
 */
#include "fake_bus.h"
#include "link/qrl2.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace qrl {
namespace {

using test::LinkRig;

// The requests of a read, without the final StartMonitor.
std::vector<test::FakeBus::Written> Requests(const test::FakeBus& bus)
{
    std::vector<test::FakeBus::Written> requests;
    for (const auto& w : bus.writes)
        if (w.Code() != 0x41)
            requests.push_back(w);
    return requests;
}

// Byte 0 is not compared; only the code and its two arguments in bytes 1 to 3 must match.
bool IsRequest(const OutputReport& r, std::uint8_t code, std::uint8_t a, std::uint8_t b)
{
    return r[1] == code && r[2] == a && r[3] == b;
}

// Index of the first write that is the request [code, a, b], if any.
std::optional<std::size_t> FindRequest(const test::FakeBus& bus, std::uint8_t code, std::uint8_t a, std::uint8_t b,
                                       std::size_t from = 0)
{
    // from lets a second search start just past an earlier match, to find a resend.
    for (std::size_t i = from; i < bus.writes.size(); ++i)
        if (IsRequest(bus.writes[i].report, code, a, b))
            return i;
    return std::nullopt;
}

class BulkRead : public ::testing::Test
{
protected:
    void SetUp() override { rig.AssignAllResponseEvents(); }
    // Every fixture test uses product QRL1G v1.05.a with every response event assigned, because an
    // unassigned event holds the read (see UnassignedResponseEventHoldsTheRead).
    LinkRig rig{"QRL1G v1.05.a"};
};

// ---- What a read asks for

TEST(BulkReadTable, ItemsPerModelAndFirmware)
{
    // Each case is a product string plus two table switches. pairs is the number of requests a
    // full read sends, and counts pins the number of requests for selected codes. Example: QRL1G
    // v1.05.a sends 353 requests and then the StartMonitor, 354 writes in all.
    struct Case
    {
        const char* product;
        bool extendedPgm;
        bool recallPatrol;
        std::size_t pairs;
        std::map<std::uint8_t, int> counts; // requests per code
    };
    const Case cases[] = {
        {"QRL1G v1.05.a", false, false, 353, {{0x8F, 6}, {0x93, 6}, {0x92, 3}, {0xAF, 20}, {0xB0, 10}, {0xB1, 1}}},
        {"QRL0E4 v1.05.a", false, false, 351, {{0x8F, 5}, {0x93, 5}, {0x92, 3}}},
        {"QRL1 v1.05.a", false, false, 343, {{0x8F, 2}, {0x93, 2}, {0x92, 1}}},
        {"QRL1PG v1.05.a", false, false, 353, {{0x8F, 6}, {0x93, 6}, {0x92, 3}}},
        {"QRL1G v1.04.g", false, false, 323, {{0xAF, 0}, {0xB0, 0}, {0xB1, 1}}},
        {"QRL1G v1.04.h", false, false, 353, {{0xAF, 20}, {0xB0, 10}, {0xB1, 1}}},
        {"QRL1G v1.04.c", false, false, 322, {{0xAF, 0}, {0xB0, 0}, {0xB1, 0}}},
        {"QRL1G v1.03.z", false, false, 322, {{0xAF, 0}, {0xB0, 0}, {0xB1, 0}}},
        {"QRL0G_(V) v1.05.a", false, false, 355, {{0xA0, 2}, {0x8F, 6}, {0x92, 3}}},
        {"QRL1G v1.05.a", true, true, 472, {{0x91, 150}, {0x9B, 1}, {0x9D, 0}, {0x86, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + (c.extendedPgm ? " +pgm" : "") + (c.recallPatrol ? " +patrol" : ""));
        LinkRig rig(c.product);
        rig.AssignAllResponseEvents();
        rig.link.CommandTable().SetPGMPhoneNumberCount(c.extendedPgm);
        rig.link.CommandTable().SetRecallPatrolEnabled(c.recallPatrol);
        rig.link.StartReadAll();
        ASSERT_TRUE(rig.RunRead());
        // Runs the clock on one more second before counting, so every write the read will make has
        // been made.
        rig.clock.Advance(1000);

        EXPECT_FALSE(rig.link.ReadTimedOut());
        const auto requests = Requests(rig.bus);
        EXPECT_EQ(requests.size(), c.pairs);
        ASSERT_EQ(rig.bus.writes.size(), c.pairs + 1);
        OutputReport startMonitor{};
        startMonitor[1] = 0x41;
        EXPECT_EQ(rig.bus.writes.back().report, startMonitor);
        // A finished read leaves no row of the table marked done.
        for (const auto& row : rig.link.CommandTable().Rows())
            EXPECT_FALSE(row.done);

        std::map<std::uint8_t, int> counts;
        for (const auto& r : requests)
            ++counts[r.Code()];
        for (const auto& [code, n] : c.counts)
            EXPECT_EQ(counts[code], n) << "code " << int(code);
        // Items of a row are asked for by index, [code, index, 0], in order.
        int input = 0;
        for (const auto& r : requests) {
            if (r.Code() == 0x8F) {
                EXPECT_TRUE(IsRequest(r.report, 0x8F, static_cast<std::uint8_t>(input++), 0));
            }
        }
    }
}

TEST_F(BulkRead, ItemNamesAreAskedForByGroupAndIndex)
{
    rig.link.StartReadAll();
    ASSERT_TRUE(rig.RunRead());
    std::vector<std::pair<int, int>> seen; // group, index
    for (const auto& r : Requests(rig.bus))
        if (r.Code() == 0x90)
            seen.emplace_back(r.report[2], r.report[3]);
    std::vector<std::pair<int, int>> expected;
    // Groups 1 to 5 hold 64, 16, 64, 8 and 16 items, so the expected list has 168 requests [0x90,
    // group, index] in ascending order.
    for (auto [group, count] : {std::pair{1, 64}, {2, 16}, {3, 64}, {4, 8}, {5, 16}})
        for (int i = 0; i < count; ++i)
            expected.emplace_back(group, i);
    EXPECT_EQ(seen, expected);
}

// ---- Pace

TEST(BulkReadPace, ReadTakesOneThrottleOrOneAnswerPerPair)
{
    // Writes must come exactly paceMs apart. With answers faster than 30 ms, the throttle sets the
    // pace; with slower answers, the answer does. Example: 50 ms answers put write i at t0 + 50·i.
    // Answers given inside the write still wait out the 30 ms throttle.
    struct Case
    {
        int answerMs;
        bool insideWrite; // the module answers before the write returns
        int paceMs;
    };
    for (const Case& c : {Case{2, false, 30}, Case{30, false, 30}, Case{50, false, 50}, Case{0, true, 30}}) {
        SCOPED_TRACE(::testing::Message() << c.answerMs << (c.insideWrite ? " inside write" : ""));
        LinkRig rig;
        rig.AssignAllResponseEvents();
        rig.module.latencyMs = c.answerMs;
        rig.module.answerInsideWrite = c.insideWrite;
        const std::int64_t t0 = rig.clock.NowMs();
        rig.link.StartReadAll();
        ASSERT_TRUE(rig.RunRead());
        rig.clock.Advance(1000);
        // 354 writes: the 353 requests of the table plus the StartMonitor.
        ASSERT_EQ(rig.bus.writes.size(), 354u);
        for (std::size_t i = 0; i < rig.bus.writes.size(); ++i)
            ASSERT_EQ(rig.bus.writes[i].atMs, t0 + static_cast<std::int64_t>(i) * c.paceMs) << "write " << i;
        EXPECT_EQ(rig.bus.writes.back().Code(), 0x41);
    }
}

TEST_F(BulkRead, NoTwoReportsCloserThanTheThrottle)
{
    std::mt19937 random(7);
    // A fixed seed gives the same latencies of 0 to 45 ms on every run.
    rig.module.latencyFor = [&](const OutputReport&) { return static_cast<int>(random() % 46); };
    // Commands of the main window interleave with the read.
    int extra = 0;
    // Each phone number event sends one extra command, delayed by 0 and 10 ms in turn, so it lands
    // amid the read's own requests.
    rig.link.OnPhoneNumber = [&](const tduomenys&) { rig.link.Send({0x47, 'x'}, (extra++ % 2) * 10); };
    rig.link.StartReadAll();
    ASSERT_TRUE(rig.RunRead());
    rig.clock.Advance(1000);
    // 353 read requests plus one extra command for each of the five phone number events.
    EXPECT_EQ(Requests(rig.bus).size(), 353u + 5u);
    for (std::size_t i = 1; i < rig.bus.writes.size(); ++i)
        ASSERT_GE(rig.bus.writes[i].atMs - rig.bus.writes[i - 1].atMs, 30) << "write " << i;
}

// ---- Lost and late answers

TEST_F(BulkRead, LostRequestIsResentOnceAfter2000ms)
{
    int sent = 0;
    // sent counts the requests [0x8B, 2, 0]. Only the first one gets no answer (-1); the resend is
    // answered at 2 ms.
    rig.module.latencyFor = [&](const OutputReport& r) {
        if (IsRequest(r, 0x8B, 2, 0) && sent++ == 0)
            return -1;
        return 2;
    };
    rig.link.StartReadAll();
    ASSERT_TRUE(rig.RunRead());
    EXPECT_FALSE(rig.link.ReadTimedOut());

    const auto first = FindRequest(rig.bus, 0x8B, 2, 0);
    ASSERT_TRUE(first);
    const auto again = FindRequest(rig.bus, 0x8B, 2, 0, *first + 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *first + 1) << "nothing else in between";
    // Counted from the answer that asked for it, 2 ms after the previous request.
    EXPECT_EQ(rig.bus.writes[*again].atMs, rig.bus.writes[*first - 1].atMs + 2 + 2000);
    // 354: the 353 requests of the table plus the single resend.
    EXPECT_EQ(Requests(rig.bus).size(), 354u);
}

TEST_F(BulkRead, LateAnswerAfterTheTimeOutStillContinuesTheRead)
{
    int sent = 0;
    // The test checks the resend at 2000 ms and the time-out at 6000 ms, both counted from the
    // answer that armed the timers, and then that the late answer still completes the read.
    rig.module.latencyFor = [&](const OutputReport& r) {
        if (IsRequest(r, 0x81, 0, 0))
            return sent++ == 0 ? 7000 : -1; // the first one is slow, the resend is lost
        return 2;
    };
    rig.link.StartReadAll();
    rig.clock.RunUntil([&] { return FindRequest(rig.bus, 0x81, 0, 0).has_value(); }, 1000);
    const std::int64_t answered = rig.bus.writes[0].atMs + 2; // the 0x80 answer armed the timers
    const std::int64_t asked = rig.bus.writes[1].atMs;

    // Moves to exactly 2000 ms after that answer. The writes are then 0x80, 0x81 and the resent
    // 0x81, three in all.
    rig.clock.Advance(answered + 2000 - rig.clock.NowMs());
    EXPECT_EQ(rig.bus.writes.size(), 3u) << "resent at 2000 ms";
    rig.clock.Advance(answered + 5999 - rig.clock.NowMs());
    EXPECT_FALSE(rig.link.ReadTimedOut());
    rig.clock.Advance(1);
    EXPECT_TRUE(rig.link.ReadTimedOut());
    EXPECT_TRUE(rig.link.ReadingAll()) << "still listening";

    // Moves to the time the slow first answer arrives, 7000 ms after the first 0x81 request.
    rig.clock.Advance(asked + 7000 - rig.clock.NowMs());
    EXPECT_TRUE(rig.link.ReadTimedOut()) << "the flag stays until the read completes";
    ASSERT_TRUE(rig.RunRead());
    EXPECT_FALSE(rig.link.ReadTimedOut());
    // 354: the 353 requests of the table plus the one resend of 0x81.
    EXPECT_EQ(Requests(rig.bus).size(), 354u);
}

TEST(BulkReadSilence, NoAnswerAtAllTimesOutAt22Seconds)
{
    LinkRig rig;
    rig.AssignAllResponseEvents();
    // No request is ever answered. The read must time out exactly 22000 ms after it starts, yet
    // stay in progress, with WatchdogCount still 0.
    rig.module.latencyFor = [](const OutputReport&) { return -1; };
    const std::int64_t t0 = rig.clock.NowMs();
    rig.link.StartReadAll();
    rig.clock.Advance(21999);
    EXPECT_FALSE(rig.link.ReadTimedOut());
    rig.clock.Advance(1);
    EXPECT_TRUE(rig.link.ReadTimedOut());
    EXPECT_TRUE(rig.link.ReadingAll());
    EXPECT_EQ(rig.link.WatchdogCount(), 0);
    rig.clock.Advance(60000);
    // After one more minute, no timer of the link is pending, so nothing keeps firing.
    EXPECT_EQ(rig.clock.PendingCount(), 0u) << "every timer has run down";
    // The first read after start-up has no earlier request to resend.
    ASSERT_EQ(rig.bus.writes.size(), 1u);
    EXPECT_TRUE(IsRequest(rig.bus.writes[0].report, 0x80, 0, 0));
    EXPECT_EQ(rig.bus.writes[0].atMs, t0);
}

TEST_F(BulkRead, FirstAnswerStopsTheStartWatchdog)
{
    // Only the 0x80 request is answered, at 2 ms, so the time-out falls at 2 + 6000 ms: the flag
    // is still off at 6001 ms and on at 6002 ms.
    rig.module.latencyFor = [](const OutputReport& r) { return r[1] == 0x80 ? 2 : -1; };
    rig.link.StartReadAll();
    rig.clock.Advance(6001);
    EXPECT_FALSE(rig.link.ReadTimedOut());
    rig.clock.Advance(1);
    EXPECT_TRUE(rig.link.ReadTimedOut()) << "6000 ms after the 0x80 answer, not re-armed at 4000 ms";
    rig.clock.Advance(30000);
    // The writes are 0x80, the first 0x81 and exactly one resend of it.
    EXPECT_EQ(rig.bus.WrittenCodes(), (std::vector<std::uint8_t>{0x80, 0x81, 0x81}));
    EXPECT_EQ(rig.link.WatchdogCount(), 0);
}

TEST_F(BulkRead, UnassignedResponseEventHoldsTheRead)
{
    // With OnAPN unassigned, the read goes no further than the 0x81 request and its resend, and it
    // times out while still reading.
    rig.link.OnAPN = nullptr;
    rig.link.StartReadAll();
    rig.clock.Advance(10000);
    EXPECT_EQ(rig.bus.WrittenCodes(), (std::vector<std::uint8_t>{0x80, 0x81, 0x81}));
    EXPECT_TRUE(rig.link.ReadingAll());
    EXPECT_TRUE(rig.link.ReadTimedOut());
}

// ---- Odd answers

TEST(BulkReadAnswers, ItemNameGroupOutsideTheTableFailsTheRead)
{
    // The 0x90 answer for index 3 gets its group byte replaced by 0, 6 or 0xFF, all outside groups
    // 1 to 5. The read must end at that request, flagged as timed out.
    for (std::uint8_t group : {0, 6, 0xFF}) {
        SCOPED_TRACE(int(group));
        LinkRig rig;
        rig.AssignAllResponseEvents();
        rig.module.editAnswer = [&](InputReport& a) {
            if (a[1] == 0x90 && a[3] == 3)
                a[2] = group;
        };
        rig.link.StartReadAll();
        rig.clock.RunUntil([&] { return !rig.link.ReadingAll(); }, 60000);
        EXPECT_FALSE(rig.link.ReadingAll());
        EXPECT_TRUE(rig.link.ReadTimedOut());
        const std::size_t written = rig.bus.writes.size();
        EXPECT_TRUE(IsRequest(rig.bus.writes.back().report, 0x90, 1, 3));
        rig.clock.Advance(30000);
        EXPECT_EQ(rig.bus.writes.size(), written) << "a failed read sends nothing more";
    }
}

TEST_F(BulkRead, IndexEchoedOneTooHighSkipsAnItem)
{
    // Echoing index 2 in the answer to index 1 moves the read on to index 3. Index 2 is never
    // asked for, so the read sends 352 requests, one fewer than 353.
    rig.module.editAnswer = [](InputReport& a) {
        if (a[1] == 0x8B && a[2] == 1)
            a[2] = 2;
    };
    rig.link.StartReadAll();
    ASSERT_TRUE(rig.RunRead());
    EXPECT_FALSE(FindRequest(rig.bus, 0x8B, 2, 0));
    const auto one = FindRequest(rig.bus, 0x8B, 1, 0);
    ASSERT_TRUE(one);
    EXPECT_TRUE(IsRequest(rig.bus.writes[*one + 1].report, 0x8B, 3, 0));
    EXPECT_EQ(Requests(rig.bus).size(), 352u);
    EXPECT_FALSE(rig.link.ReadTimedOut());
}

// A report the read did not ask for, delivered just before or just after the module's answer to user 3's
// number (0x8B index 2): a stray report changes nothing, a second different answer fails the read.
TEST(BulkReadAnswers, OnlyTheAnswerToTheRequestReachesTheSettings)
{
    struct Case
    {
        const char* what;
        int when;          // ms after the request; the module answers at 2
        InputReport extra; // status byte (sequence) filled in when it is sent
        bool readFails;
    };
    // Places the given bytes from index 1 onward; every other byte stays zero.
    auto report = [](std::initializer_list<std::uint8_t> bytes) {
        InputReport r{};
        std::copy(bytes.begin(), bytes.end(), r.begin() + 1);
        return r;
    };
    const Case cases[] = {
        {"another setting's answer", 1, report({0x81, 'x', 'y'}), false},
        {"a code no module sends", 1, report({0x13, 2, 0}), false},
        {"the same code for another user", 1, report({0x8B, 7, '5'}), false},
        {"the same code for an earlier user", 1, report({0x8B, 0, '5'}), false},
        {"a different answer for the user just read", 1, report({0x8B, 1, '5'}), true},
        {"the same answer again", 3, report({0x8B, 2}), false},
        {"a different answer for the same user", 3, report({0x8B, 2, '9'}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkRig rig;
        rig.AssignAllResponseEvents();
        std::map<std::uint8_t, int> raised;
        std::vector<tduomenys> numbers;
        rig.link.HandleEveryResponse([&](std::uint8_t code, const tduomenys& data) {
            ++raised[code];
            if (code == 0x8B)
                numbers.push_back(data);
        });
        rig.module.latencyFor = [&](const OutputReport& r) {
            if (IsRequest(r, 0x8B, 2, 0)) {
                // The sequence number the module's next report carries (or the one after it, when the extra
                // report comes after the answer): if the extra report counted, the real one would be dropped.
                InputReport extra = c.extra;
                extra[0] = static_cast<std::uint8_t>((rig.link.ReportSequence() + (c.when > 2 ? 2 : 1)) & 0x03);
                rig.bus.DeliverAfter(c.when, extra);
            }
            return 2;
        };
        rig.link.StartReadAll();
        if (!rig.RunRead()) {
            ADD_FAILURE() << "the read never ended";
            continue;
        }
        EXPECT_EQ(rig.link.ReadTimedOut(), c.readFails);
        if (c.readFails) {
            EXPECT_FALSE(FindRequest(rig.bus, 0x8B, 4, 0)) << "the read stops at the conflict";
            continue;
        }
        // 353: the extra report neither took the place of a request nor caused a resend.
        EXPECT_EQ(Requests(rig.bus).size(), 353u) << "no request lost or sent twice";
        EXPECT_EQ(raised[0x81], 1);
        // One number for each of users 1 to 5, taken from the five 0x8B answers.
        EXPECT_EQ(numbers.size(), 5u);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            // A number whose bytes came from an extra report, such as '5' or '9' after the index,
            // would differ from this.
            tduomenys expected(20, 0);
            expected[0] = static_cast<std::uint8_t>(i); // the module echoes the index, nothing else
            EXPECT_EQ(numbers[i], expected) << "user " << i + 1;
        }
    }
}

TEST_F(BulkRead, UnplugDuringAReadSendsNothingMore)
{
    int disconnects = 0;
    rig.link.OnDisconnect = [&] { ++disconnects; };
    rig.link.StartReadAll();
    // The device is pulled just after the answer to [0x90, 1, 5]. The read must then time out 6000
    // ms after that last progress, stay in progress, and write nothing more.
    rig.clock.RunUntil([&] { return FindRequest(rig.bus, 0x90, 1, 5).has_value(); }, 60000);
    rig.clock.Advance(2); // the answer arrives and the next request is queued
    const std::int64_t lastProgress = rig.clock.NowMs();
    rig.bus.Unplug(rig.bus.devices[0].path);
    EXPECT_EQ(disconnects, 1);
    const std::size_t written = rig.bus.writes.size();

    rig.clock.Advance(5999);
    EXPECT_FALSE(rig.link.ReadTimedOut());
    rig.clock.Advance(1);
    EXPECT_EQ(rig.clock.NowMs(), lastProgress + 6000);
    EXPECT_TRUE(rig.link.ReadTimedOut());
    EXPECT_TRUE(rig.link.ReadingAll()) << "the main window ends the read on its own";
    rig.clock.Advance(30000);
    EXPECT_EQ(rig.bus.writes.size(), written);
}

TEST(BulkReadRequests, UnknownRequestCodeIsReportedAndStillSent)
{
    struct Case
    {
        std::uint8_t code;
        const char* reported; // nullptr: no event
    };
    // A code outside the table raises USBCommandNotDescribedEvent with the code as two upper-case
    // hex digits, yet the request is still recorded as the last request and sent unchanged. A
    // known code such as 0x8B raises nothing.
    for (const Case& c : {Case{0x3C, "3C"}, Case{0x0A, "0A"}, Case{0xC0, "C0"}, Case{0x8B, nullptr}}) {
        SCOPED_TRACE(int(c.code));
        LinkRig rig;
        std::vector<std::string> reported;
        rig.link.USBCommandNotDescribedEvent = [&](const AnsiString& s) { reported.push_back(s); };
        rig.link.RequestItem(c.code, 7, 9);
        EXPECT_EQ(reported, c.reported ? std::vector<std::string>{c.reported} : std::vector<std::string>{});
        const auto last = rig.link.LastRequest();
        EXPECT_EQ(last.code, c.code);
        EXPECT_EQ(last.sub, 7);
        EXPECT_EQ(last.index, 9);
        ASSERT_EQ(rig.bus.writes.size(), 1u);
        EXPECT_TRUE(IsRequest(rig.bus.writes[0].report, c.code, 7, 9));
    }
}

// Clearing the writes between reads shows that the second read sends all 354 writes again,
// starting from the 0x80 request, with nothing carried over from the first read.
TEST_F(BulkRead, SecondReadStartsFromScratch)
{
    rig.link.StartReadAll();
    ASSERT_TRUE(rig.RunRead());
    rig.clock.Advance(1000);
    rig.bus.writes.clear();
    rig.link.StartReadAll();
    ASSERT_TRUE(rig.RunRead());
    rig.clock.Advance(1000);
    EXPECT_EQ(rig.bus.writes.size(), 354u);
    EXPECT_TRUE(IsRequest(rig.bus.writes[0].report, 0x80, 0, 0));
}

} // namespace
} // namespace qrl
