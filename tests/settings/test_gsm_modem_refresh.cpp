// The operator list refresh on a virtual clock, against a scripted module that answers each request after
// a short latency.

#include "link/virtual_clock.h"
#include "settings/operator_refresh.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace qrl {
namespace {

// Drives OperatorRefresh on a VirtualClock against a scripted module. RefreshRig records every
// command the refresh sends, with its clock time, and posts the scripted answer kLatencyMs later
// into OnNetworkNames or OnSelectedNetwork. Each test starts a refresh and runs the clock until
// Running() turns false or a limit passes. It then checks the order of command codes against
// ExpectedChain, the spacing of page-0 retries, the network list left in group, and that nothing
// fires afterwards. The fixed 20 ms latency is the term the timing assertions add to the
// one-second retry.
constexpr int kLatencyMs = 20;

// 0x45 record: page, status, name, identifier, level byte, technology.
tduomenys Page(std::uint8_t page, std::uint8_t status, std::string_view name = {}, std::string_view id = {},
               std::uint8_t level = 10)
{
    // Layout of the 31 zero bytes: page at 0, status at 1, name from 2 (20 bytes up to the
    // identifier), identifier from 22 (7 bytes up to the level), level at 29.
    tduomenys bytes(31, 0);
    bytes[0] = page;
    bytes[1] = status;
    std::copy(name.begin(), name.end(), bytes.begin() + 2);
    std::copy(id.begin(), id.end(), bytes.begin() + 22);
    bytes[29] = level;
    return bytes;
}

tduomenys NotReady(std::uint8_t page)
{
    // Status 0, no name and level 0x80 make a page the refresh keeps polling. The "a later page
    // not ready" guard case shows that a 0x80 level alone holds back a named page.
    return Page(page, 0, {}, {}, 0x80);
}

// Three operators on pages 0..2 in descending order of their identifiers, empty pages after them.
tduomenys ThreeOperators(std::uint8_t page)
{
    static const char* const kNames[] = {"Gamma", "Beta", "Alpha"};
    static const char* const kIds[] = {"24603", "24602", "24601"};
    // Page 0 is Gamma/24603 and page 2 is Alpha/24601, so a list sorted by identifier reverses the
    // page order. Pages 3 and up carry status 0 and no name.
    return page < 3 ? Page(page, 1, kNames[page], kIds[page]) : Page(page, 0);
}

// One recorded send: the clock time in ms, the report (byte 0 is the command code, byte 1 the page
// for 0x45) and the pause the refresh asked for after it.
struct SentCommand
{
    std::int64_t at;
    tduomenys report;
    int pauseAfterMs;
};

// Owns the clock, the group and the OperatorRefresh under test, and plays the module. refresh_ is
// declared last, so everything its callbacks capture is built first. Posted callbacks point back
// into this rig, so the rig must outlive every run of its clock.
class RefreshRig
{
public:
    // answer(page, how often that page was asked so far, counting this request)
    using PageScript = std::function<tduomenys(std::uint8_t page, int asked)>;

    // The display callbacks push each shown phrase number into shown and count closes in closed.
    // The phrase lookup returns "Unknown" for 172 and an empty string for every other number.
    // selected is copied into the answer to each 0xAB read.
    explicit RefreshRig(PageScript script, std::string selected = {})
        : script_(std::move(script)), selected_(std::move(selected)),
          refresh_(
              group, clock, [this](const tduomenys& report, int pause) { OnSend(report, pause); },
              {[this](int phrase) { shown.push_back(phrase); }, [this] { ++closed; }},
              [](int number) { return number == 172 ? WideString(u"Unknown") : WideString(); })
    {
    }

    OperatorRefresh& Refresh() { return refresh_; }

    // Codes of the commands sent, with the page byte of network page requests.
    std::vector<std::pair<int, int>> Requests() const
    {
        // One (code, page) pair per sent command, with -1 as the page for anything but 0x45. This
        // is the same form ExpectedChain builds.
        std::vector<std::pair<int, int>> codes;
        for (const auto& s : sent)
            codes.emplace_back(s.report[0], s.report[0] == 0x45 ? s.report[1] : -1);
        return codes;
    }
    // A negative page matches every report with that code. Otherwise byte 1 must equal page.
    std::vector<std::int64_t> TimesOf(int code, int page) const
    {
        std::vector<std::int64_t> times;
        for (const auto& s : sent) {
            if (s.report[0] == code && (page < 0 || s.report[1] == page))
                times.push_back(s.at);
        }
        return times;
    }

    VirtualClock clock;
    GsmModemGroup group;
    std::vector<SentCommand> sent;
    std::vector<int> shown;
    int closed = 0;

private:
    // Records every command but answers only 0x45 and 0xAB, kLatencyMs later; all other codes get
    // no reply.
    void OnSend(const tduomenys& report, int pause)
    {
        sent.push_back({clock.NowMs(), report, pause});
        if (report[0] == 0x45) {
            const std::uint8_t page = report[1];
            // asked_ counts requests per page, so the script sees 1 on the first request for a
            // page and 3 on the third.
            const int asked = ++asked_[page];
            clock.Post(kLatencyMs, [this, page, asked] { refresh_.OnNetworkNames(script_(page, asked)); });
        } else if (report[0] == 0xAB) {
            // Seven bytes holding the selected identifier from the front, zero padded. The vector
            // is captured by value because it goes out of scope before the posted callback runs.
            tduomenys answer(7, 0);
            std::copy(selected_.begin(), selected_.end(), answer.begin());
            clock.Post(kLatencyMs, [this, answer] { refresh_.OnSelectedNetwork(answer); });
        }
    }

    PageScript script_;
    std::string selected_;
    std::map<int, int> asked_;
    OperatorRefresh refresh_;
};

// Command order of one full refresh: scan 0x46, monitor 0x41, page 0 page0Asks times, pages 1 to 7
// once each, the selection read 0xAB, then a closing 0x41. For page0Asks = 3 that makes 2 + 3 + 7
// + 2 = 14 pairs.
std::vector<std::pair<int, int>> ExpectedChain(int page0Asks)
{
    std::vector<std::pair<int, int>> codes{{0x46, -1}, {0x41, -1}};
    for (int i = 0; i < page0Asks; ++i)
        codes.emplace_back(0x45, 0);
    for (int page = 1; page < 8; ++page)
        codes.emplace_back(0x45, page);
    codes.emplace_back(0xAB, -1);
    codes.emplace_back(0x41, -1);
    return codes;
}

// Page 0 answers unready on asks 1 and 2 and named on ask 3, so the chain holds three page-0
// requests. The selection 24602 must end up checked on Beta, the middle row after sorting.
TEST(OperatorRefresh, PollsPageZeroUntilNamedThenReadsTheRestAndEnds)
{
    RefreshRig rig(
        [](std::uint8_t page, int asked) { return page == 0 && asked < 3 ? NotReady(0) : ThreeOperators(page); },
        "24602");
    // Phrase 171 is shown at Start, before any answer has arrived.
    ASSERT_EQ(rig.Refresh().Start(true, true, true), RefreshRefusal::None);
    EXPECT_EQ(rig.shown, std::vector<int>{171});
    // 20000 is the limit passed to RunUntil; a false result means the refresh never stopped.
    ASSERT_TRUE(rig.clock.RunUntil([&] { return !rig.Refresh().Running(); }, 20000));

    EXPECT_EQ(rig.Requests(), ExpectedChain(3));
    for (std::size_t i = 0; i + 1 < rig.sent.size(); ++i)
        EXPECT_EQ(rig.sent[i].pauseAfterMs, 5) << "command " << i;
    EXPECT_EQ(rig.sent.back().pauseAfterMs, 0) << "the closing StartMonitor has no pause";

    // Page 0 is asked again a second after each unready answer; the other pages follow at once.
    const auto page0 = rig.TimesOf(0x45, 0);
    ASSERT_EQ(page0.size(), 3u);
    // Each retry adds 20 ms for the unready answer, the one-second wait and 1 ms more, so page-0
    // requests are 1021 ms apart.
    for (std::size_t i = 1; i < page0.size(); ++i)
        EXPECT_EQ(page0[i] - page0[i - 1], kLatencyMs + 1000 + 1);
    // Page 1 is sent with no wait after the last page-0 answer, 20 + 1 = 21 ms after that request.
    EXPECT_EQ(rig.TimesOf(0x45, 1).front() - page0.back(), kLatencyMs + 1);

    std::vector<std::string> ids;
    for (const NetworkEntry& e : rig.group.networks)
        ids.push_back(e.identifier);
    // Stored in ascending identifier order, the reverse of the pages they came from.
    EXPECT_EQ(ids, (std::vector<std::string>{"24601", "24602", "24603"}));
    EXPECT_TRUE(rig.group.manual);
    EXPECT_TRUE(rig.group.networks[1].checked);
    EXPECT_EQ(rig.closed, 1);
    EXPECT_FALSE(rig.group.refresh.ListingPending);
    EXPECT_FALSE(rig.group.refresh.SelectedReadPending);

    // A completed refresh leaves no guard behind: nothing is sent or closed 300 s later.
    const std::size_t sentAtEnd = rig.sent.size();
    rig.clock.Advance(OperatorRefresh::kGuardMs + 1000);
    EXPECT_EQ(rig.sent.size(), sentAtEnd);
    EXPECT_EQ(rig.closed, 1);
}

// Each script keeps the refresh polling one page. The guard must stop it exactly at kGuardMs, with
// one close, a reset refresh state, a final 0x41, no selection read, and nothing sent later.
TEST(OperatorRefresh, GuardEndsARefreshThatNeverCompletes)
{
    struct Case
    {
        const char* name;
        RefreshRig::PageScript script;
        int stuckPage; // asked about once a second until the guard
    };
    // A page-0 answer with status 1 and an identifier but an empty name is treated like an unready
    // page.
    const Case cases[] = {
        {"page 0 never named", [](std::uint8_t page, int) { return page == 0 ? Page(0, 1, "", "1") : NotReady(page); },
         0},
        {"page 0 never ready", [](std::uint8_t page, int) { return NotReady(page); }, 0},
        {"a later page not ready",
         [](std::uint8_t page, int) { return page == 2 ? Page(2, 1, "Late", "3", 0x80) : ThreeOperators(page); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefreshRig rig(c.script);
        rig.Refresh().Start(true, true, true);
        // One millisecond short of kGuardMs after Start the refresh still runs; the next
        // millisecond ends it.
        rig.clock.Advance(OperatorRefresh::kGuardMs - 1);
        EXPECT_TRUE(rig.Refresh().Running());
        EXPECT_EQ(rig.closed, 0);
        rig.clock.Advance(1);

        EXPECT_FALSE(rig.Refresh().Running());
        EXPECT_EQ(rig.closed, 1);
        EXPECT_EQ(rig.group.refresh, NetworkRefreshState{});
        EXPECT_EQ(rig.sent.back().report[0], 0x41);
        const auto stuck = rig.TimesOf(0x45, c.stuckPage);
        // At about one request per 1021 ms, the stuck page must be asked more than 290 and fewer
        // than 300 times before the guard fires.
        EXPECT_GT(stuck.size(), 290u);
        EXPECT_LT(stuck.size(), 300u);
        // The chain never moves past the stuck page, so neither the next page nor the selection is
        // ever requested.
        EXPECT_TRUE(rig.TimesOf(0x45, c.stuckPage + 1).empty());
        EXPECT_TRUE(rig.TimesOf(0xAB, -1).empty());

        const std::size_t sentAtEnd = rig.sent.size();
        rig.clock.Advance(10000);
        EXPECT_EQ(rig.sent.size(), sentAtEnd) << "nothing of the abandoned chain fires later";
    }
}

// Each failed precondition returns its own refusal and sends nothing, shows nothing and leaves the
// refresh stopped. A closed module gives NoModule whatever the other flags, and its text is empty.
// ModemNotSetUp uses phrase 160 and NotRegistered phrase 161, each followed by the group title in
// parentheses.
TEST(OperatorRefresh, RefusesWithoutModuleOrNetwork)
{
    struct Case
    {
        bool open;
        bool configured;
        bool registered;
        RefreshRefusal refusal;
        std::u16string text;
    };
    const Case cases[] = {
        {false, false, false, RefreshRefusal::NoModule, u""},
        {true, false, true, RefreshRefusal::ModemNotSetUp, u"P160 (GSM Modem)"},
        {true, true, false, RefreshRefusal::NotRegistered, u"P161 (GSM Modem)"},
    };
    // Renders phrase n as "P" plus the number, so the expected text names the phrase that was
    // picked.
    const PhraseLookup phrases = [](int n) {
        const std::string text = 'P' + std::to_string(n);
        return WideString(text.begin(), text.end());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.refusal));
        RefreshRig rig([](std::uint8_t page, int) { return ThreeOperators(page); });
        EXPECT_EQ(rig.Refresh().Start(c.open, c.configured, c.registered), c.refusal);
        EXPECT_EQ(RefreshRefusalText(c.refusal, u"GSM Modem", phrases), c.text);
        rig.clock.Advance(5000);
        EXPECT_TRUE(rig.sent.empty());
        EXPECT_TRUE(rig.shown.empty());
        EXPECT_FALSE(rig.Refresh().Running());
    }
}

// A second Start while the first chain's page-0 retry is armed begins again from page 0. The stale
// retry must add no request.
TEST(OperatorRefresh, SecondClickStartsAgainFromPageZero)
{
    RefreshRig rig(
        [](std::uint8_t page, int asked) { return page == 0 && asked == 1 ? NotReady(0) : ThreeOperators(page); });
    rig.Refresh().Start(true, true, true);
    rig.clock.Advance(100); // page 0 answered "not ready": a retry is armed
    // With sent cleared, Requests holds only the second chain, which must be a single-ask chain.
    rig.sent.clear();
    rig.Refresh().Start(true, true, true);
    ASSERT_TRUE(rig.clock.RunUntil([&] { return !rig.Refresh().Running(); }, 20000));
    EXPECT_EQ(rig.Requests(), ExpectedChain(1)) << "the earlier chain's retry does not ask page 0 once more";
}

// A page answered twice (the module repeats itself, or a late answer arrives) moves the refresh on once:
// every page is still asked for, in order.
TEST(OperatorRefresh, ARepeatedPageDoesNotSkipTheNext)
{
    // The script has to reach the rig that is built from it, so the address is filled in after
    // construction and used only once the clock runs.
    RefreshRig* self = nullptr;
    RefreshRig rig([&](std::uint8_t page, int) {
        // On the page-2 request, a duplicate page-2 answer is posted 1 ms later, ahead of the
        // scripted one at 20 ms. Whichever arrives first moves the chain to page 3, and the other
        // must not count as page 3's answer.
        if (page == 2)
            self->clock.Post(1, [&] { self->Refresh().OnNetworkNames(ThreeOperators(2)); });
        return ThreeOperators(page);
    });
    self = &rig;
    rig.Refresh().Start(true, true, true);
    ASSERT_TRUE(rig.clock.RunUntil([&] { return !rig.Refresh().Running(); }, 20000));
    EXPECT_EQ(rig.Requests(), ExpectedChain(1));
    EXPECT_EQ(rig.group.networks.size(), 3u);
}

// Answers with no refresh running still fill group.networks but send nothing. A selected
// identifier that no page listed is added as a fourth, checked row, named from phrase 172 with the
// identifier in parentheses.
TEST(OperatorRefresh, AnswersOutsideARefreshOnlyFillTheList)
{
    RefreshRig rig([](std::uint8_t page, int) { return ThreeOperators(page); });
    for (std::uint8_t page = 0; page < 8; ++page)
        rig.Refresh().OnNetworkNames(ThreeOperators(page));
    // Selection "99", which none of the three operators carries.
    rig.Refresh().OnSelectedNetwork({'9', '9', 0, 0, 0, 0, 0});
    rig.clock.Advance(5000);
    EXPECT_TRUE(rig.sent.empty());
    ASSERT_EQ(rig.group.networks.size(), 4u);
    EXPECT_EQ(rig.group.networks[3].name, u"Unknown (99)");
    EXPECT_TRUE(rig.group.networks[3].checked);
}

} // namespace
} // namespace qrl
