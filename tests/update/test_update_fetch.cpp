// The update check against a local HTTP server: look-up, echo, the two GETs and what ends a check, the ICMP
// echo of this machine, and the check's start and completion rules.

#include "support/local_http_server.h"
#include "update/update_check.h"
#include "update/update_fetcher.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <sys/socket.h>

namespace qrl::update {
namespace {

using test::LocalHttpServer;

// Uses CR LF line ends; the tests below read its loader and firmware versions and links back.
constexpr const char* kDescription = "QRL0LOADERVERSION=1.46\r\n"
                                     "QRL0LOADERLINK=http://example.org/loader.zip\r\n"
                                     "QRL0FIRMWAREVERSION=1.06\r\n"
                                     "QRL0FIRMWARELINK=http://example.org/fw.zip\r\n"
                                     "FUTLINK=http://example.org/fut.exe\r\n";
constexpr const char* kChangelog = "v1.06\r\n- faster reconnect\r\n";

// Spins the Qt event loop until done() holds, giving up after limitMs (20 s by default) and
// returning false then. The 10 ms timer makes processEvents with WaitForMoreEvents return
// regularly even when nothing else happens, so done() and the deadline are checked again instead
// of blocking with no event to wake the loop.
bool RunUntil(const std::function<bool()>& done, int limitMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake;
    wake.start(10);
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// An echo that answers as told, later on the event loop.
class FakeEcho final : public EchoProbe
{
public:
    // sent, when given, counts every Send so a test can check how many echoes went out.
    explicit FakeEcho(EchoStatus status, int* sent = nullptr) : status_(status), sent_(sent) {}
    void Send(std::uint32_t, int, std::function<void(EchoOutcome)> done) override
    {
        if (sent_)
            ++*sent_;
        // The answer is posted with a zero-delay timer on context_, so done never runs inside
        // Send. It returns status_ and the detail "fake echo" whatever the address or timeout.
        QTimer::singleShot(0, &context_, [this, done] { done({status_, "fake echo"}); });
    }
    // Disconnects every connection whose sender is context_.
    void Cancel() override { QObject::disconnect(&context_, nullptr, nullptr, nullptr); }

private:
    EchoStatus status_;
    int* sent_;
    QObject context_;
};

UpdateAddresses On(const LocalHttpServer& server)
{
    return *AddressesOnServer(server.Url());
}

// One check with a fetcher whose echo answers as told; nullopt when it did not end in time.
std::optional<UpdateCheckResult> Check(const UpdateAddresses& addresses, EchoStatus echo = EchoStatus::Reply,
                                       int* echoes = nullptr)
{
    // The fetcher owns the fake echo and lives only for this call, so the callback has to fill
    // result before the function returns.
    UpdateFetcher fetcher(std::make_unique<FakeEcho>(echo, echoes));
    std::optional<UpdateCheckResult> result;
    fetcher.Start(addresses, [&result](UpdateCheckResult r) { result = std::move(r); });
    // nullopt tells a check that never ended apart from one that ended with a problem.
    if (!RunUntil([&] { return result.has_value(); }))
        return std::nullopt;
    // Once the result is delivered, the fetcher no longer counts as running.
    EXPECT_FALSE(fetcher.Running());
    return result;
}

// Each file costs one echo and one GET, description first, so a good check gives two echoes and
// the two requests in that order. Both problem texts stay empty.
TEST(UpdateFetch, DescriptionThenChangelogFromTheServer)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Listening());
    server.Serve(kDescriptionPath, kDescription);
    server.Serve(kChangelogPath, kChangelog);
    int echoes = 0;
    const std::optional<UpdateCheckResult> r = Check(On(server), EchoStatus::Reply, &echoes);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->description.found) << r->descriptionProblem;
    EXPECT_EQ(r->description.loaderVersion, "1.46");
    EXPECT_EQ(r->description.upgradeToolLink, "http://example.org/fut.exe");
    EXPECT_EQ(r->changelog, (std::vector<std::string>{"v1.06", "- faster reconnect"}));
    EXPECT_EQ(r->descriptionProblem, "");
    EXPECT_EQ(r->changelogProblem, "");
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{kDescriptionPath, kChangelogPath}));
    EXPECT_EQ(echoes, 2) << "each file's host is asked first";
}

TEST(UpdateFetch, EchoWithoutReplyEndsTheCheckAnEchoWeMayNotSendIsSkipped)
{
    LocalHttpServer server;
    server.Serve(kDescriptionPath, kDescription);
    server.Serve(kChangelogPath, kChangelog);

    // NoReply ends the check before any HTTP request, and the echo's detail becomes
    // descriptionProblem word for word.
    std::optional<UpdateCheckResult> r = Check(On(server), EchoStatus::NoReply);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->description.found) << "a host that does not answer echo gives nothing, though its web server works";
    EXPECT_EQ(r->descriptionProblem, "fake echo");
    EXPECT_TRUE(server.Requests().empty());

    // NotPermitted skips the echo instead of failing: both files are fetched, and the first note
    // says the echo was skipped.
    r = Check(On(server), EchoStatus::NotPermitted);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->description.found) << r->descriptionProblem;
    EXPECT_EQ(r->changelog.size(), 2u);
    ASSERT_FALSE(r->notes.empty());
    EXPECT_NE(r->notes.front().find("echo skipped"), std::string::npos) << r->notes.front();
}

// A failure of the description ends the check after one request with found false: an HTTP status,
// no key, too many bytes or a refused text. A changelog failure only fills changelogProblem and
// leaves the changelog empty, after two requests.
TEST(UpdateFetch, WhatEndsACheckAndWhatOnlyDropsTheChangelog)
{
    struct Case
    {
        const char* name;
        std::optional<LocalHttpServer::Answer> description; // nullopt: not served (404)
        std::optional<LocalHttpServer::Answer> changelog;
        bool found;
        const char* descriptionProblem; // a part of it
        const char* changelogProblem;
        std::size_t requests;
    };
    // The third field is the announced length; the "too large announced" case gives 1 << 20 =
    // 1048576 with a short body, and the other cases pass -1.
    const LocalHttpServer::Answer good{200, kDescription, -1};
    const Case cases[] = {
        {"no description", std::nullopt, LocalHttpServer::Answer{200, kChangelog, -1}, false,
         "the server answered 404 Not Found", "", 1},
        {"server error", LocalHttpServer::Answer{500, kDescription, -1}, std::nullopt, false,
         "qrl0updates.txt: the server answered 500 Internal Server Error", "", 1},
        {"no key", LocalHttpServer::Answer{200, "<html>It works!</html>", -1}, std::nullopt, false, "no update key", "",
         1},
        {"too large announced", LocalHttpServer::Answer{200, "QRL0LOADERVERSION=1.46", 1 << 20}, std::nullopt, false,
         "larger than 16384 bytes", "", 1},
        {"too large sent", LocalHttpServer::Answer{200, std::string(40000, 'x'), -1}, std::nullopt, false,
         "larger than 16384 bytes", "", 1},
        {"control character", LocalHttpServer::Answer{200, "QRL0LOADERLINK=http://x/\x1B[2J", -1}, std::nullopt, false,
         "refused: line 1 holds the control character U+001B", "", 1},
        {"no changelog", good, std::nullopt, true, "", "qrl0changelog.txt: the server answered 404 Not Found", 2},
        {"empty changelog", good, LocalHttpServer::Answer{200, "", -1}, true, "", "", 2},
        {"changelog with a control", good, LocalHttpServer::Answer{200, "v1\r\n\x07", -1}, true, "",
         "changelog was refused: line 2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer server;
        if (c.description)
            server.Serve(kDescriptionPath, *c.description);
        if (c.changelog)
            server.Serve(kChangelogPath, *c.changelog);
        const std::optional<UpdateCheckResult> r = Check(On(server));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->description.found, c.found);
        // An empty expected text is found at position 0 of any string, so this check alone always
        // passes. The next line then requires the problem to be empty exactly when the expected
        // text is.
        EXPECT_NE(r->descriptionProblem.find(c.descriptionProblem), std::string::npos) << r->descriptionProblem;
        EXPECT_EQ(r->descriptionProblem.empty(), *c.descriptionProblem == 0) << r->descriptionProblem;
        EXPECT_NE(r->changelogProblem.find(c.changelogProblem), std::string::npos) << r->changelogProblem;
        EXPECT_EQ(r->changelogProblem.empty(), *c.changelogProblem == 0) << r->changelogProblem;
        // No case yields changelog lines: failures drop them, and an empty body has none.
        EXPECT_TRUE(r->changelog.empty());
        EXPECT_EQ(server.Requests().size(), c.requests);
    }
}

TEST(UpdateFetch, HostsThatCannotBeReached)
{
    // A host name that never resolves, a port nobody listens on, and no server at all.
    std::optional<UpdateCheckResult> r = Check(*AddressesOnServer("http://no-such-host.invalid"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->description.found);
    EXPECT_NE(r->descriptionProblem.find("cannot look up no-such-host.invalid"), std::string::npos)
        << r->descriptionProblem;

    std::uint16_t closedPort = 0;
    {
        LocalHttpServer gone;
        // The port is the text after the last ':' of the URL. The server is destroyed when the
        // block ends, so nothing listens on that port when the check runs.
        closedPort = static_cast<std::uint16_t>(std::stoi(gone.Url().substr(gone.Url().rfind(':') + 1)));
    }
    r = Check(*AddressesOnServer("http://127.0.0.1:" + std::to_string(closedPort)));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->description.found);
    EXPECT_NE(r->descriptionProblem.find("refused"), std::string::npos) << r->descriptionProblem;

    // Default-constructed addresses give this fixed problem text.
    r = Check({});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->description.found);
    EXPECT_EQ(r->descriptionProblem, "no update server is set");
}

// ---- The echo of this machine

EchoOutcome EchoOnce(EchoProbe& probe, std::uint32_t ipv4, int timeoutMs)
{
    std::optional<EchoOutcome> outcome;
    probe.Send(ipv4, timeoutMs, [&outcome](EchoOutcome o) { outcome = std::move(o); });
    // The probe must answer only through the event loop; an outcome already set here means the
    // callback ran inside Send.
    EXPECT_FALSE(outcome) << "the outcome comes from the event loop";
    // Waits for the probe's own timeout plus 2 s. If nothing arrived, the failed wait is recorded
    // and an empty EchoOutcome is returned.
    EXPECT_TRUE(RunUntil([&] { return outcome.has_value(); }, timeoutMs + 2000));
    return outcome.value_or(EchoOutcome{});
}

TEST(IcmpEcho, LoopbackAnswersUnlessThisProgramMayNotSendEcho)
{
    // Depending on net.ipv4.ping_group_range and CAP_NET_RAW: a reply, or a refusal that skips the step; a
    // loopback that "does not answer" would be a fault of the probe.
    const auto probe = MakeIcmpEchoProbe();
    const EchoOutcome o = EchoOnce(*probe, 0x7F000001, 2000);
    EXPECT_NE(o.status, EchoStatus::NoReply) << o.detail;
    // Only a reply has a fixed detail to compare; NotPermitted is accepted as it is.
    if (o.status == EchoStatus::Reply) {
        EXPECT_EQ(o.detail, "echo reply from 127.0.0.1");
    }
}

TEST(IcmpEcho, SocketsThisProgramMayNotOpenSkipTheStep)
{
    int opened = 0;
    int refusal = EPERM;
    // This factory takes the place of socket opening. It counts its calls, checks that only
    // datagram and raw sockets are tried, and fails the datagram socket with EACCES and the raw
    // one with refusal. Both EACCES and EPERM count as not permitted, and the detail carries the
    // texts of both errors.
    auto probe = MakeIcmpEchoProbe([&](int type) {
        ++opened;
        EXPECT_TRUE(type == SOCK_DGRAM || type == SOCK_RAW);
        errno = type == SOCK_DGRAM ? EACCES : refusal;
        return -1;
    });
    EchoOutcome o = EchoOnce(*probe, 0x7F000001, 500);
    EXPECT_EQ(o.status, EchoStatus::NotPermitted);
    EXPECT_EQ(opened, 2) << "datagram first, then raw";
    EXPECT_NE(o.detail.find("Permission denied"), std::string::npos) << o.detail;
    EXPECT_NE(o.detail.find("Operation not permitted"), std::string::npos) << o.detail;
    refusal = EACCES;
    o = EchoOnce(*probe, 0x7F000001, 500);
    EXPECT_EQ(o.status, EchoStatus::NotPermitted);

    // Out of descriptors is no refusal: the step fails like a missing reply.
    refusal = EMFILE;
    // EMFILE is no permission refusal, so it gives NoReply, which ends a check.
    o = EchoOnce(*probe, 0x7F000001, 500);
    EXPECT_EQ(o.status, EchoStatus::NoReply) << o.detail;
}

// The checksum is the complement of the one's-complement sum of big-endian 16-bit words: 0x0800 +
// 0x0000 + 0x1234 + 0x0001 = 0x1A35, and 0xFFFF - 0x1A35 = 0xE5CA. An odd last byte is the high
// half of a word, so {0x01} counts as 0x0100 and gives 0xFEFF.
TEST(IcmpEcho, ChecksumOfAnEchoRequest)
{
    const std::uint8_t request[] = {8, 0, 0, 0, 0x12, 0x34, 0x00, 0x01};
    EXPECT_EQ(IcmpChecksum(request, sizeof request), 0xE5CA);
    const std::uint8_t odd[] = {0x01};
    EXPECT_EQ(IcmpChecksum(odd, sizeof odd), 0xFEFF);
}

// ---- The check

struct CheckRig
{
    // server is declared before check, so it is already constructed when On(server) runs in
    // check's initializer. Each callback writes into the rig, and firmware stands for the
    // connected module's version, with nullopt meaning no module.
    explicit CheckRig(bool autoUpdate = true)
        : check({On(server), kOwnVersion, autoUpdate},
                std::make_unique<UpdateFetcher>(std::make_unique<FakeEcho>(EchoStatus::Reply)))
    {
        check.ModuleFirmware = [this] { return firmware; };
        check.OfferUpdate = [this](const UpdateOffer& o) { offers.push_back(o); };
        check.NothingFound = [this] { ++nothing; };
        check.Ended = [this](const UpdateCheckResult&) { ++ended; };
    }
    // ended counts every finished check of the rig, so n is cumulative.
    bool WaitForEnds(int n)
    {
        return RunUntil([&] { return ended >= n; });
    }

    LocalHttpServer server;
    UpdateCheck check;
    std::optional<int> firmware;
    std::vector<UpdateOffer> offers;
    int nothing = 0;
    int ended = 0;
};

TEST(UpdateCheck, AutomaticOncePerRunAskedAlwaysNothingFoundOnlyWhenAsked)
{
    CheckRig rig;
    rig.server.Serve(kDescriptionPath, "QRL0LOADERVERSION=1.45\r\nQRL0LOADERLINK=http://example.org/l.zip\r\n");
    // ModuleReadCompleted marks the automatic check running but sends its first request only from
    // the event loop.
    rig.check.ModuleReadCompleted();
    EXPECT_TRUE(rig.check.State().Running());
    EXPECT_TRUE(rig.server.Requests().empty()) << "the check starts from the event loop";
    ASSERT_TRUE(rig.WaitForEnds(1));
    EXPECT_EQ(rig.nothing, 0) << "an automatic check that finds nothing says nothing";
    EXPECT_TRUE(rig.check.State().ResultValid());

    // A second completed read in the same run starts nothing.
    rig.check.ModuleReadCompleted();
    EXPECT_FALSE(rig.check.State().Running()) << "once per run";

    // Asking starts a check even after the automatic one, and finding nothing then calls
    // NothingFound.
    rig.check.Ask();
    ASSERT_TRUE(rig.WaitForEnds(2));
    EXPECT_EQ(rig.nothing, 1) << "asked: phrase 411";
    EXPECT_TRUE(rig.offers.empty());

    // With a newer firmware and a connected module the next asked check offers it.
    rig.server.Serve(kDescriptionPath, kDescription);
    // Module firmware 105 is older than "1.06", which counts as 106, and loader 1.46 is newer than
    // the own version, so both sections are offered.
    rig.firmware = 105;
    rig.check.Ask();
    ASSERT_TRUE(rig.WaitForEnds(3));
    ASSERT_EQ(rig.offers.size(), 1u);
    EXPECT_EQ(rig.offers[0].loaderLink, "http://example.org/loader.zip");
    EXPECT_EQ(rig.offers[0].firmwareLink, "http://example.org/fw.zip");
    EXPECT_EQ(rig.offers[0].upgradeToolLink, "http://example.org/fut.exe");
    EXPECT_EQ(rig.nothing, 1);
}

TEST(UpdateCheck, SilentWithoutADescriptionEvenWhenAsked)
{
    CheckRig rig;
    rig.check.Ask(); // the server has no description: 404
    // A 404 ends the check without a valid result, and NothingFound is not called even though the
    // user asked.
    ASSERT_TRUE(rig.WaitForEnds(1));
    EXPECT_EQ(rig.nothing, 0);
    EXPECT_TRUE(rig.offers.empty());
    EXPECT_FALSE(rig.check.State().ResultValid());
    EXPECT_FALSE(rig.check.LastResult());
}

TEST(UpdateCheck, AutomaticCheckOffDoesNotStart)
{
    CheckRig rig(false);
    rig.server.Serve(kDescriptionPath, kDescription);
    rig.check.ModuleReadCompleted();
    // The condition is never true, so RunUntil just runs the event loop for its 100 ms limit,
    // giving a deferred start time to show.
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(rig.ended, 0);
    EXPECT_TRUE(rig.server.Requests().empty());
}

} // namespace
} // namespace qrl::update
