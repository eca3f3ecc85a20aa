// What a finished check offers, and when checks start.

#include "update/update_offer.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace qrl::update {
namespace {

constexpr const char* kLoader = "http://example.org/loader.zip";
constexpr const char* kFirmware = "http://example.org/fw.zip";
constexpr const char* kVoice = "http://example.org/fw-voice.zip";
constexpr const char* kTool = "http://example.org/fut.exe";

// Builds a found description with the loader, Lt and tool links always set. The firmware and voice
// links are set only when their flags ask for them, and the Ru link stays empty.
UpdateDescription Description(std::string loaderVersion, std::string firmwareVersion, bool firmwareLink, bool voiceLink)
{
    UpdateDescription d;
    d.found = true;
    d.loaderVersion = std::move(loaderVersion);
    d.loaderLink = kLoader;
    d.firmwareVersion = std::move(firmwareVersion);
    d.firmwareLink = firmwareLink ? kFirmware : "";
    d.firmwareWithVoiceLink = voiceLink ? kVoice : "";
    d.firmwareLtLink = "http://example.org/fw-lt.zip";
    d.upgradeToolLink = kTool;
    return d;
}

// A program section needs a loader version above kOwnVersion and a loader link. "v1.45" gives
// none, "1.46" gives one and "1.5" counts as 15, so the own version compares as 145. A firmware
// section needs a connected module numbered below the description, e.g. 307 < 308, and a link,
// with the voice link preferred and withVoice set. "2.0.1" is 201, and "1.06" is 106, above 105,
// so that case gets both sections.
TEST(UpdateOffer, SectionsFollowTheVersionsTheLinksAndTheConnectedModule)
{
    const std::vector<std::string> changelog{"v3.08: faster GPRS reconnect"};
    struct Case
    {
        const char* name;
        UpdateDescription description;
        std::optional<int> firmware;
        const char* loaderLink;
        const char* firmwareLink;
        bool withVoice;
    };
    const Case cases[] = {
        {"newer program", Description("1.46", "3.08", true, true), std::nullopt, kLoader, "", false},
        {"1.5 is 15, older", Description("1.5", "3.08", true, true), std::nullopt, "", "", false},
        {"same program", Description("v1.45", "", false, false), std::nullopt, "", "", false},
        {"no module: no firmware", Description("1.45", "3.08", true, true), std::nullopt, "", "", false},
        {"voice link first", Description("1.45", "3.08", true, true), 307, "", kVoice, true},
        {"else firmware link", Description("1.45", "3.08", true, false), 307, "", kFirmware, false},
        {"no firmware link", Description("1.45", "3.08", false, false), 307, "", "", false},
        {"module up to date", Description("1.45", "3.08", true, true), 308, "", "", false},
        {"module newer", Description("1.45", "3.08", true, true), 1000, "", "", false},
        {"both", Description("2.0.1", "1.06", true, false), 105, kLoader, kFirmware, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpdateOffer offer = DecideUpdateOffer(c.description, changelog, kOwnVersion, c.firmware);
        EXPECT_EQ(offer.loaderLink, c.loaderLink);
        EXPECT_EQ(offer.firmwareLink, c.firmwareLink);
        EXPECT_EQ(offer.withVoice, c.withVoice);
        // Any() is true exactly when either link is set.
        EXPECT_EQ(offer.Any(), *c.loaderLink || *c.firmwareLink);
        // The upgrade tool and the changelog come only with the module's section.
        EXPECT_EQ(offer.upgradeToolLink, offer.ModuleUpdate() ? kTool : "");
        EXPECT_EQ(offer.changelog, offer.ModuleUpdate() ? changelog : std::vector<std::string>{});
    }
}

TEST(UpdateOffer, NoProgramSectionWithoutALinkNoToolSectionWithoutItsLink)
{
    UpdateDescription d = Description("1.46", "3.08", true, false);
    d.loaderLink.clear();
    d.upgradeToolLink.clear();
    // Although 1.46 is newer, the cleared loader link removes the program section. The module
    // section keeps its version, and its tool link stays empty.
    const UpdateOffer offer = DecideUpdateOffer(d, {}, kOwnVersion, 307);
    EXPECT_FALSE(offer.ProgramUpdate());
    EXPECT_TRUE(offer.ModuleUpdate());
    EXPECT_EQ(offer.firmwareVersion, "3.08");
    EXPECT_EQ(offer.upgradeToolLink, "");
    EXPECT_TRUE(offer.changelog.empty());
}

// ReadCompleted starts a check, returning true, only when automatic updates are on, no check runs
// and none started this run. Finish(ok) stores ok as ResultValid and returns whether a user asked,
// which decides whether the outcome is told.
TEST(UpdateCheckState, AutomaticCheckOncePerRunAfterARead)
{
    UpdateCheckState off(false);
    EXPECT_FALSE(off.ReadCompleted()) << "the setting is off";
    EXPECT_FALSE(off.StartedThisRun());

    UpdateCheckState on(true);
    EXPECT_TRUE(on.ReadCompleted());
    EXPECT_TRUE(on.Running());
    EXPECT_FALSE(on.ReadCompleted()) << "running";
    EXPECT_FALSE(on.Finish(true)) << "nobody asked";
    EXPECT_TRUE(on.ResultValid());
    EXPECT_FALSE(on.ReadCompleted()) << "once per run";

    UpdateCheckState asked(true);
    EXPECT_TRUE(asked.Ask());
    EXPECT_TRUE(asked.Finish(false)) << "the user asked";
    EXPECT_FALSE(asked.ResultValid());
    EXPECT_FALSE(asked.ReadCompleted()) << "a check the user started counts too";
}

// Ask during a running check starts nothing but marks that check, so its Finish answers the user
// and clears the mark. A later Ask starts a new check.
TEST(UpdateCheckState, AskingWhileACheckRunsMarksThatCheck)
{
    UpdateCheckState s(true);
    EXPECT_TRUE(s.ReadCompleted());
    EXPECT_FALSE(s.Ask()) << "no second check meanwhile";
    EXPECT_TRUE(s.Asked());
    EXPECT_TRUE(s.Finish(true)) << "the running check answers the user";
    EXPECT_FALSE(s.Asked());
    EXPECT_TRUE(s.Ask()) << "the user can check again";
    EXPECT_TRUE(s.Finish(false));
    s.SetAutoUpdate(false);
    EXPECT_FALSE(s.AutoUpdate());
}

} // namespace
} // namespace qrl::update
