// Choices on one page that change what other pages hold or show: the module type, the SIM type, the model
// and the language. Each is one call on the model, which applies every rule and says what changed.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace qrl {
namespace {

// A catalogue of two events whose first takes its name from phrase 900.
ConfigCatalogues TwoEvents()
{
    // Two entries are enough to cover both ways a description is chosen: one with a phrase number
    // the rig's Phrase callback answers, and one with none.
    ConfigCatalogues catalogues;
    TCIDDescription burglary;
    burglary.Description = burglary.FileDescription = u"Burglary";
    burglary.Code = "1130";
    burglary.Qualifier = 6;
    burglary.Digits = {1, 3, 0};
    burglary.Phrase = 900;
    // The fire entry starts as a copy of burglary, so it keeps Qualifier 6 and differs only in
    // text, code, digits and phrase.
    TCIDDescription fire = burglary;
    fire.Description = fire.FileDescription = u"Fire";
    fire.Code = "1110";
    fire.Digits = {1, 1, 0};
    // A phrase of -1 gives the language nothing to replace, so
    // LanguageChangeTranslatesTheCidDescriptions expects this entry to keep its file text "Fire".
    fire.Phrase = -1;
    catalogues.cidDescriptions = {burglary, fire};
    return catalogues;
}

// A model set up for a product, recording what it announces.
struct ChoiceRig
{
    // The model is built with a callback that reads the rig's own phrase900. That member is
    // declared before config, so it is already initialised while config is being constructed. The
    // handlers are attached after construction and before SetUp, so the first set-up's
    // announcements are recorded; tests call Clear to drop them.
    explicit ChoiceRig(const char* product = "QRL1G v1.05.a") : config(TwoEvents(), [this](int n) { return Phrase(n); })
    {
        // Groups go into a set, so a group announced twice in one step counts once; layouts counts
        // every announcement, so tests can tell one layout change from two.
        config.GroupChanged = [this](SettingsGroup g) { groups.insert(g); };
        config.LayoutChanged = [this] { ++layouts; };
        SetUp(product);
    }
    void SetUp(const char* product, bool fromTemplate = false)
    {
        // The empty third argument and firmware 105 "a" are the same for every set-up through the
        // rig; VoicePhraseListFollowsTheModuleAndTheLanguage calls SetUpModel directly when it
        // needs other firmware.
        config.SetUpModel(product, fromTemplate, {}, FirmwareId{105, "a"});
    }
    // Only phrase 900 has text; any other number, including the -1 of the fire entry, gets an
    // empty string.
    WideString Phrase(int number) const { return number == 900 ? phrase900 : WideString(); }
    void Clear()
    {
        groups.clear();
        layouts = 0;
    }

    // The doubled backslashes store a literal "\line" separator.
    // LanguageChangeTranslatesTheCidDescriptions expects the text before the first separator
    // ("Intrusion") as the description and the rest ("line one\nline two") as help text with
    // newlines.
    WideString phrase900 = u"Intrusion\\line one\\line two";
    ModuleConfig config;
    std::set<SettingsGroup> groups;
    int layouts = 0;
};

TEST(ModelChoices, ModuleTypeChangeStartsInputsAndOutputsFromTheirFirstEntries)
{
    // Every input is first set to a non-default mode and event, and every output to arm. The reset
    // that follows can only be seen when the starting values differ from the first entries.
    ChoiceRig rig;
    ModuleConfig& c = rig.config;
    for (InputControls& input : c.Inputs().controls) {
        input.mode = kInputSendCid;
        input.eventIndex = 1;
    }
    for (int output = 0; output < kOutputCount; ++output)
        ChangeOutputFunction(c.Outputs(), output, kOutputArm, false, {}, {});
    // Whole-group copies are taken so the declined and same-type calls can be checked as changing
    // nothing at all, entries included.
    const InputsGroup inputsBefore = c.Inputs();
    const OutputsGroup outputsBefore = c.Outputs();
    rig.Clear();

    // Declined: nothing changes.
    EXPECT_FALSE(c.ChooseModuleType(ModuleType::Magellan, false, [] { return false; }));
    EXPECT_EQ(c.ControlWord().moduleType, ModuleType::Auto);
    EXPECT_EQ(c.Inputs(), inputsBefore);
    EXPECT_EQ(c.Outputs(), outputsBefore);
    EXPECT_EQ(rig.layouts, 0);

    // The same type again changes nothing either.
    EXPECT_TRUE(c.ChooseModuleType(ModuleType::Auto, false, [] { return true; }));
    EXPECT_EQ(c.Inputs(), inputsBefore);

    EXPECT_TRUE(c.ChooseModuleType(ModuleType::Magellan, false, [] { return true; }));
    EXPECT_EQ(c.ControlWord().moduleType, ModuleType::Magellan);
    for (int i = 0; i < kInputCount; ++i) {
        SCOPED_TRACE(i);
        // After the switch every input is back to kInputNotUsed with event index 0, and every
        // output is back to kOutputManual.
        EXPECT_EQ(c.Inputs().controls[i].mode, kInputNotUsed);
        EXPECT_EQ(c.Inputs().controls[i].eventIndex, 0);
    }
    for (const OutputControls& output : c.Outputs().controls)
        EXPECT_EQ(output.function, kOutputManual);
    EXPECT_EQ(c.State().typeLayout.panelLinkTab, std::optional<int>(2)) << "Magellan shows the SERIAL tab";
    // A type change is exactly one layout announcement, and it names inputs, outputs and the
    // control word among the changed groups.
    EXPECT_EQ(rig.layouts, 1);
    EXPECT_TRUE(rig.groups.count(SettingsGroup::Inputs) && rig.groups.count(SettingsGroup::Outputs) &&
                rig.groups.count(SettingsGroup::ControlWord));

    // The values the module reported stay: a read or template load brings them back.
    EXPECT_EQ(c.Inputs().entries, inputsBefore.entries);
}

TEST(ModelChoices, EsimOnTheQrl1FamilyTakesSendSmsAwayFromTheInputs)
{
    struct Case
    {
        const char* product;
        SimType chosen;
        int modeAfter;
        bool apnShown;
    };
    // Each case gives the product, the SIM type chosen, the mode input 2 should hold afterwards
    // and whether the APN group should show. Only the QRL1G ESIM case removes send-SMS and hides
    // the APN.
    const Case cases[] = {
        {"QRL1G v1.05.a", SimType::Esim, kInputNotUsed, false},
        {"QRL1G v1.05.a", SimType::Regular, kInputSendSms, true},
        {"QRL0G v1.05.a", SimType::Esim, kInputSendSms, true}, // outside the family ESIM changes nothing
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.product) + (t.chosen == SimType::Esim ? " ESIM" : " regular"));
        ChoiceRig rig(t.product);
        ModuleConfig& c = rig.config;
        // Input 2 holds the mode that ESIM can remove, and input 0 holds a mode that stays listed,
        // so one call checks both sides of the rule.
        c.Inputs().controls[2].mode = kInputSendSms;
        c.Inputs().controls[0].mode = kInputSendCid;
        rig.Clear();
        c.ChooseSimType(t.chosen);
        EXPECT_EQ(c.Gsm().simType, t.chosen);
        EXPECT_EQ(c.Inputs().controls[2].mode, t.modeAfter);
        EXPECT_EQ(c.Inputs().controls[0].mode, kInputSendCid) << "a mode still listed stays";
        // SimLayoutNow works from the GSM group alone, so the APN result follows from simType and
        // whatever the model set up.
        EXPECT_EQ(SimLayoutNow(c.Gsm()).apnGroup, t.apnShown);
        // Every case, the unchanged QRL0G one included, announces one layout and names the inputs
        // group.
        EXPECT_EQ(rig.layouts, 1);
        EXPECT_TRUE(rig.groups.count(SettingsGroup::Inputs));
    }
}

TEST(ModelChoices, ModuleReportingEsimAppliesTheSameRule)
{
    ChoiceRig rig;
    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    // The model is attached to a link with no module behind it. ParseReport below hands a report
    // to the model as if the module had sent it.
    rig.config.Attach(link, clock);
    rig.config.Inputs().controls[1].mode = kInputSendSms;
    rig.Clear();
    const tduomenys report{0x00, 0xB8, 0, 0, 0, 0}; // control word 2 with bit 1 clear: ESIM
    // The report goes through the link's parser rather than ChooseSimType, yet the test expects
    // the same removal of send-SMS from input 1 and one layout change.
    link.ParseReport(report);
    EXPECT_EQ(rig.config.Gsm().simType, SimType::Esim);
    EXPECT_EQ(rig.config.Inputs().controls[1].mode, kInputNotUsed);
    EXPECT_TRUE(rig.groups.count(SettingsGroup::GsmModem));
    EXPECT_EQ(rig.layouts, 1);
    // Detach releases the link before it and the rig's model are destroyed at the end of scope.
    rig.config.Detach();
}

TEST(ModelChoices, AnotherModelAfterAQrl1WithEsimShowsTheApnAgain)
{
    ChoiceRig rig("QRL1G v1.05.a");
    // ESIM on a QRL1G hides the APN and SIM PIN rows; the ASSERTs stop the test if that starting
    // point is not reached.
    rig.config.ChooseSimType(SimType::Esim);
    ASSERT_FALSE(SimLayoutNow(rig.config.Gsm()).apnGroup);
    ASSERT_FALSE(SimLayoutNow(rig.config.Gsm()).simPinRow);

    rig.Clear();
    // Setting up a model outside the family shows the APN, SIM PIN and remote server step again,
    // and it counts as one layout.
    rig.SetUp("QRL0G v1.05.a");
    const SimTypeLayout shown = SimLayoutNow(rig.config.Gsm());
    EXPECT_TRUE(shown.apnGroup);
    EXPECT_TRUE(shown.simPinRow);
    EXPECT_TRUE(shown.remoteServerStep);
    EXPECT_EQ(rig.layouts, 1) << "a model set-up is a new layout";

    // Back to the QRL1 module with its ESIM: hidden again.
    rig.SetUp("QRL1G v1.05.a");
    EXPECT_FALSE(SimLayoutNow(rig.config.Gsm()).apnGroup);
}

TEST(ModelChoices, VoicePhraseListFollowsTheModuleAndTheLanguage)
{
    ChoiceRig rig;
    std::vector<FirmwareId> loads;
    // The loader records each firmware it is asked for. It answers 700 plus the call count as its
    // last phrase number, so 701 comes from the first call and 702 from the second; the third call
    // returns nullopt.
    rig.config.LoadVoicePhrases = [&](const FirmwareId& firmware) -> std::optional<std::vector<VoicePhrase>> {
        loads.push_back(firmware);
        if (loads.size() == 3)
            return std::nullopt; // no file: the list stays
        return std::vector<VoicePhrase>{{0, u"none"}, {700 + static_cast<int>(loads.size()), u"voice"}};
    };

    rig.config.SetUpModel("QRL1G v3.05.b", false, {}, FirmwareId{305, "b"});
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads.back(), (FirmwareId{305, "b"}));
    EXPECT_EQ(rig.config.ZoneVoice().voicePhrases.back().Number, 701);

    // Set-up from a template (second argument true) does not call the loader, yet its firmware 306
    // "" becomes the one LanguageChanged uses next.
    rig.config.SetUpModel("QRL1G v3.06.a", true, {}, FirmwareId{306, ""});
    EXPECT_EQ(loads.size(), 1u) << "a template's model loads no voice phrases";

    rig.Clear();
    rig.config.LanguageChanged();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads.back(), (FirmwareId{306, ""})) << "the firmware of the model set up last";
    EXPECT_EQ(rig.config.ZoneVoice().voicePhrases.back().Number, 702);
    EXPECT_TRUE(rig.groups.count(SettingsGroup::ZoneVoice));

    // The third load finds no file and returns nullopt, so the list from the second load, ending
    // in 702, is kept.
    rig.config.LanguageChanged();
    EXPECT_EQ(rig.config.ZoneVoice().voicePhrases.back().Number, 702) << "no file keeps the old list";
}

TEST(ModelChoices, ARenameRedrawsTheZoneVoiceRows)
{
    ChoiceRig rig;
    rig.Clear();
    // Names are changed directly through SetName, so the model only learns of the change through
    // the NotifyChanged call that follows.
    ASSERT_TRUE(SetName(rig.config.Names(), ElementKind::Zone, 0, u"Porch"));
    rig.config.NotifyChanged(SettingsGroup::Names);
    // A names change also announces ZoneVoice, whose rows show names, but it announces no layout
    // change.
    EXPECT_EQ(rig.groups, (std::set<SettingsGroup>{SettingsGroup::Names, SettingsGroup::ZoneVoice}));
    EXPECT_EQ(rig.layouts, 0);
}

TEST(ModelChoices, LanguageChangeTranslatesTheCidDescriptions)
{
    ChoiceRig rig;
    // A reference into the model's catalogue, so the checks below see each translation in place.
    std::vector<TCIDDescription>& catalogue = rig.config.Catalogues().cidDescriptions;
    rig.Clear();
    rig.config.LanguageChanged();
    EXPECT_EQ(catalogue[0].Description, u"Intrusion");
    EXPECT_EQ(catalogue[0].HelpText, u"line one\nline two");
    EXPECT_EQ(catalogue[1].Description, u"Fire") << "no phrase: the file's text";

    rig.phrase900 = u""; // a language without the phrase: back to the file's text
    rig.config.LanguageChanged();
    EXPECT_EQ(catalogue[0].Description, u"Burglary");
    // Each LanguageChanged call announces one layout, giving 2 after the two calls since Clear.
    EXPECT_EQ(rig.layouts, 2);
}

} // namespace
} // namespace qrl
