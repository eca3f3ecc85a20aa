/*
 * Checks how a module's reported identity shapes the configuration state. It covers operating-mode
 * codes, model flags and names read from the product string, the layout ApplyModuleModel derives
 * from the model and the firmware-feature answers, module-type choices and when they need
 * confirming, connect and disconnect bookkeeping, and firmware text extraction. Each test builds
 * its own ModuleState, plus a ReportingGroup where reporting is touched, and calls the free
 * functions directly, so no state passes between tests. Phrase texts come from PhraseText, so
 * every expected phrase shows the number it was looked up by.
 */
#include "settings/module_state.h"
#include "test_reporting_support.h"
#include "util/phrase_ids.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

using namespace reporting_test;

// Phrase lookup returning "phrase N", so an expected phrase list can be rebuilt from phrase
// numbers alone; the text is ASCII, so widening it one char per character is exact.
WideString PhraseText(int number)
{
    const std::string text = "phrase " + std::to_string(number);
    return WideString(text.begin(), text.end());
}

// A code must match exactly in decimal. Leading zeros still select the mode, but a trailing
// letter, an extra digit, a minus sign, an empty code or a non-numeric one all fall back to
// Normal.
TEST(OperatingModes, FromTheCodeKey)
{
    const std::pair<const char*, OperatingMode> cases[] = {
        {"0", OperatingMode::Normal},      {"", OperatingMode::Normal},        {"abc", OperatingMode::Normal},
        {"38507", OperatingMode::Service}, {"038507", OperatingMode::Service}, {"7", OperatingMode::Engineering},
        {"38507x", OperatingMode::Normal}, {"385070", OperatingMode::Normal},  {"-7", OperatingMode::Normal},
    };
    // The code is streamed into the failure message so a failing row can be told apart.
    for (const auto& [code, mode] : cases)
        EXPECT_EQ(OperatingModeFromCode(code), mode) << code;
    // Service and Engineering both count as service mode; only Normal does not.
    EXPECT_FALSE(IsServiceMode(OperatingMode::Normal));
    EXPECT_TRUE(IsServiceMode(OperatingMode::Service));
    EXPECT_TRUE(IsServiceMode(OperatingMode::Engineering));
}

// ModelName yields the first word only for a recognised model: QRL3 and a lowercase name give
// empty text. The QRL1 flag is still raised when QRL1 appears later in the string, as the "Other
// QRL1" row shows. A G anywhere after the number (QRL0G, QRL1G, QRL1PG) sets GModel, while only
// QRL1PE sets QRL1PE.
TEST(ModelFlags, FromTheProductString)
{
    struct Case
    {
        const char* product;
        bool qrl1, qrl1pe, qrl0e4, g;
        const char* modelName;
    };
    const Case cases[] = {
        {"QRL0 v1.45", false, false, false, false, "QRL0"},
        {"QRL1 v1.20.b", true, false, false, false, "QRL1"},
        {"QRL1PE v1.30", true, true, false, false, "QRL1PE"},
        {"QRL0E4C v1.19.i", false, false, true, false, "QRL0E4C"},
        {"QRL0G_(VP) v1.41.f", false, false, false, true, "QRL0G_(VP)"},
        {"QRL1G v1.04.h", true, false, false, true, "QRL1G"},
        {"QRL1PG v1.50", true, false, false, true, "QRL1PG"},
        {"qrl1g v1.0", false, false, false, false, ""}, // the tests are case-sensitive
        {"Other QRL1", true, false, false, false, ""},  // only the first word names the model
        {"QRL3 v1.00", false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        TFlags flags;
        // The mode is preset to Service so the check after the call proves that SetModelFlags
        // leaves the mode field alone.
        flags.mode = OperatingMode::Service;
        SetModelFlags(flags, c.product);
        EXPECT_EQ(flags.QRL1, c.qrl1);
        EXPECT_EQ(flags.QRL1PE, c.qrl1pe);
        EXPECT_EQ(flags.QRL0E4, c.qrl0e4);
        EXPECT_EQ(flags.GModel, c.g);
        EXPECT_EQ(flags.mode, OperatingMode::Service);
        EXPECT_EQ(ModelName(c.product), c.modelName);
    }
    // The label keeps the whole product string, then " SN: " and the serial number.
    EXPECT_EQ(ModuleLabel("QRL0 v1.45", "0123"), "QRL0 v1.45 SN: 0123");
}

// One model row: the product string, the answer the feature stub gives, and the layout expected in
// return.
struct LayoutCase
{
    const char* product;
    bool firmwareFeatures; // what IsSupported answers
    std::array<bool, 6> inputs;
    std::array<bool, 3> outputs;
    // Either 32 or 150; only 150 also turns on extendedControlNumbers, as checked below.
    int controlNumbers;
    bool norvanta;
    RadioTechnologyChoices radio;
    bool telephoneLine;
    bool remoteServer;
};

class ApplyModuleModelTest : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(ApplyModuleModelTest, LayoutFollowsTheModel)
{
    const LayoutCase& c = GetParam();
    ModuleState state;
    ReportingGroup reporting;
    // A protocol is already chosen on channel 0, so the test can see that applying a model resets
    // it to -1.
    reporting.channels[0].protocol = 2;
    int asked = 0;
    // Counts the calls so the test proves the layout consults firmware features at least once.
    const IsSupportedFn supported = [&](int, const std::string&) {
        ++asked;
        return c.firmwareFeatures;
    };
    ApplyModuleModel(state, reporting, c.product, false, supported, PhraseText);
    const ModelLayout& layout = state.layout;
    EXPECT_GT(asked, 0);
    EXPECT_EQ(layout.inputs, c.inputs);
    EXPECT_EQ(layout.outputs, c.outputs);
    EXPECT_EQ(layout.controlNumberRows, c.controlNumbers);
    EXPECT_EQ(layout.extendedControlNumbers, c.controlNumbers == 150);
    EXPECT_EQ(layout.norvantaChoice, c.norvanta);
    EXPECT_EQ(layout.radioTechnology, c.radio);
    EXPECT_EQ(layout.telephoneLine, c.telephoneLine);
    EXPECT_EQ(reporting.telephoneLine, c.telephoneLine);
    EXPECT_EQ(layout.remoteServerStep, c.remoteServer);
    // qrl1Settings mirrors the QRL1 flag set during the same call.
    EXPECT_EQ(layout.qrl1Settings, state.flags.QRL1);
    // networkOperatorGroup equals the feature answer itself, whatever the model.
    EXPECT_EQ(layout.networkOperatorGroup, c.firmwareFeatures);
    EXPECT_TRUE(layout.modelApplied);
    EXPECT_TRUE(layout.loadVoicePhrases);
    // Both channels get the four protocols of the language, with nothing chosen yet.
    const std::vector<WideString> protocols{PhraseText(412), PhraseText(413), PhraseText(414), PhraseText(415)};
    // Phrases 412 to 415 supply the protocol names, and the layout and the reporting group receive
    // the same list.
    EXPECT_EQ(layout.protocolNames, protocols);
    EXPECT_EQ(reporting.protocolNames, protocols);
    EXPECT_EQ(reporting.channels[0].protocol, -1);
}

using R = RadioTechnologyChoices;
// The two QRL0E4 rows differ only in firmware and feature answer: v1.18 without features gets
// three inputs and two outputs, v1.19.i with features gets five and three. QRL0G_(VP) with
// features gets 150 control rows and three radio choices, while QRL0G_(V) without them gets 32
// rows and a hidden radio choice. Every QRL1 row drops the remote server step, and of these only
// QRL1PE keeps the telephone line.
INSTANTIATE_TEST_SUITE_P(
    Models, ApplyModuleModelTest,
    testing::Values(
        LayoutCase{"QRL0 v1.45", true, {1, 1, 0, 0, 0, 0}, {1, 0, 0}, 32, true, R::Hidden, true, true},
        LayoutCase{"QRL0E4 v1.18", false, {1, 1, 1, 0, 0, 0}, {1, 1, 0}, 32, true, R::TwoChoices, true, true},
        LayoutCase{"QRL0E4 v1.19.i", true, {1, 1, 1, 1, 1, 0}, {1, 1, 1}, 32, true, R::TwoChoices, true, true},
        LayoutCase{"QRL0G_(VP) v1.41.f", true, {1, 1, 1, 1, 1, 1}, {1, 1, 1}, 150, false, R::ThreeChoices, true, true},
        LayoutCase{"QRL0G_(V) v1.40", false, {1, 1, 1, 1, 1, 1}, {1, 1, 1}, 32, false, R::Hidden, true, true},
        LayoutCase{"QRL1G v1.41", true, {1, 1, 1, 0, 1, 1}, {1, 1, 1}, 32, true, R::ThreeChoices, false, false},
        LayoutCase{"QRL1PG v1.41", true, {1, 1, 1, 1, 1, 1}, {1, 1, 1}, 32, true, R::ThreeChoices, false, false},
        LayoutCase{"QRL1E v1.10", true, {1, 1, 0, 0, 0, 0}, {1, 0, 0}, 32, true, R::TwoChoices, false, false},
        LayoutCase{"QRL1PE v1.10", true, {1, 1, 0, 0, 0, 0}, {1, 0, 0}, 32, true, R::Hidden, true, false}));

// A null IsSupported function counts as no link, so every feature is supported and QRL0G_(VP) gets
// three radio choices. The fourth argument true marks a template, which turns off voice-phrase
// loading. The second call replaces each layout field the first one checked.
TEST(ApplyModuleModel, ATemplateLoadsNoVoicePhrasesAndANewModelResetsTheLastOne)
{
    ModuleState state;
    ReportingGroup reporting;
    ApplyModuleModel(state, reporting, "QRL0G_(VP) v1.41", false, nullptr, PhraseText);
    EXPECT_FALSE(state.layout.norvantaChoice);
    EXPECT_EQ(state.layout.radioTechnology, RadioTechnologyChoices::ThreeChoices); // no link: all supported
    ApplyModuleModel(state, reporting, "QRL1 v1.45", true, nullptr, PhraseText);
    EXPECT_FALSE(state.layout.loadVoicePhrases);
    EXPECT_TRUE(state.layout.norvantaChoice);
    EXPECT_EQ(state.layout.controlNumberRows, 32);
    EXPECT_EQ(state.layout.inputs, (std::array<bool, 6>{true, true, false, false, false, false}));
    EXPECT_FALSE(state.layout.remoteServerStep); // follows the model just applied
}

// Each module type maps to a fixed layout: the panel-link tab to show (none for AlarmSystem and
// Norvanta), whether the input/output steps appear, and whether phrases appear.
TEST(ModuleTypes, LayoutOfEachType)
{
    struct Case
    {
        ModuleType type;
        std::optional<int> tab;
        bool inputsOutputs;
        bool phrases;
    };
    const Case cases[] = {
        {ModuleType::Auto, 0, true, true},
        {ModuleType::Communicator, 0, true, true},
        {ModuleType::AlarmSystem, std::nullopt, true, false},
        {ModuleType::AdvancedCommunicator, 1, true, true},
        {ModuleType::Magellan, 2, true, true},
        {ModuleType::Norvanta, std::nullopt, false, true},
        {ModuleType::FireAlarm, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(LayoutForModuleType(c.type), (ModuleTypeLayout{c.tab, c.inputsOutputs, c.phrases}));
    }
}

// ChooseModuleType calls confirm only outside a bulk read, and only until one choice has been
// confirmed. A refusal returns false and leaves the word's moduleType at Auto.
TEST(ModuleTypes, AChoiceIsConfirmedOnceOutsideABulkRead)
{
    ModuleState state;
    Qrl2cr word;
    int asked = 0;
    bool answer = false;
    const auto confirm = [&] {
        ++asked;
        return answer;
    };
    EXPECT_FALSE(ChooseModuleType(state, word, ModuleType::Magellan, false, confirm));
    EXPECT_EQ(word.moduleType, ModuleType::Auto);
    EXPECT_EQ(asked, 1);

    answer = true;
    EXPECT_TRUE(ChooseModuleType(state, word, ModuleType::Magellan, false, confirm));
    EXPECT_EQ(word.moduleType, ModuleType::Magellan);
    // The accepted type's layout is applied at once: Magellan's panel-link tab is 2.
    EXPECT_EQ(state.typeLayout.panelLinkTab, 2);
    EXPECT_EQ(asked, 2);

    answer = false; // confirmed once: not asked again
    EXPECT_TRUE(ChooseModuleType(state, word, ModuleType::AdvancedCommunicator, false, confirm));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(state.typeLayout.panelLinkTab, 1);

    // A fresh state with bulk read set accepts Norvanta without asking, and the Norvanta layout
    // hides the input/output steps.
    ModuleState reading;
    Qrl2cr readWord;
    EXPECT_TRUE(ChooseModuleType(reading, readWord, ModuleType::Norvanta, true, confirm));
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(reading.typeLayout.inputsOutputsSteps);
}

// AlarmSystem is refused even when confirmed, and FireAlarm is refused until OfferFireAlarm has
// run. Norvanta is refused for QRL0G_(V), whose layout turns the Norvanta choice off.
TEST(ModuleTypes, TypesThatAreNotOfferedAreRefused)
{
    const auto yes = [] { return true; };
    ModuleState state;
    Qrl2cr word;
    EXPECT_FALSE(ChooseModuleType(state, word, ModuleType::AlarmSystem, false, yes));
    EXPECT_FALSE(ChooseModuleType(state, word, ModuleType::FireAlarm, false, yes));
    OfferFireAlarm(state);
    EXPECT_TRUE(ChooseModuleType(state, word, ModuleType::FireAlarm, false, yes));

    ModuleState vModel;
    ReportingGroup reporting;
    ApplyModuleModel(vModel, reporting, "QRL0G_(V) v1.40", false, nullptr, PhraseText);
    EXPECT_FALSE(ChooseModuleType(vModel, word, ModuleType::Norvanta, false, yes));

    // A module that reports "Fire Alarm" offers the choice from then on.
    ModuleState read;
    Qrl2cr fire;
    // The four-byte payload is first parsed into the word, and ApplyModuleType then reads the type
    // from that word.
    ProcessQRL2CR(fire, {0x14, 0x00, 0x00, 0x00});
    ApplyModuleType(read, fire);
    EXPECT_TRUE(read.fireAlarmChoice);
}

// ModuleConnected records the model name and label and sets the first-password-check bit in
// pendingInteraction. ModuleDisconnected clears the model name, the template flag and the
// reporting group's recall-patrol flag.
TEST(ModuleSession, ConnectDisconnectDefaultsAndFollowUp)
{
    ModuleState state;
    ReportingGroup reporting;
    reporting.recallPatrolShown = true;
    ModuleConnected(state, "QRL1G v1.04.h", "123");
    EXPECT_EQ(state.modelName, "QRL1G");
    EXPECT_EQ(state.moduleLabel, "QRL1G v1.04.h SN: 123");
    EXPECT_TRUE(state.pendingInteraction & kFirstPasswordCheckDue);
    state.loadedFromTemplate = true;
    ModuleDisconnected(state, reporting);
    EXPECT_EQ(state.modelName, "");
    EXPECT_FALSE(state.loadedFromTemplate);
    EXPECT_FALSE(reporting.recallPatrolShown);

    Qrl2cr word;
    word.moduleType = ModuleType::Norvanta;
    state.loadedFromTemplate = true;
    // The defaults reset the word to Auto, clear the template flag and restore the Auto layout.
    SetModuleStateDefaults(state, word);
    EXPECT_EQ(word.moduleType, ModuleType::Auto);
    EXPECT_FALSE(state.loadedFromTemplate);
    EXPECT_EQ(state.typeLayout, LayoutForModuleType(ModuleType::Auto));

    // Only Magellan needs commands after a read: two of them, the first starting 0xA3 then 2, the
    // second starting 0x41. The same list is reused, so the size of 2 also shows that the
    // Communicator call added nothing.
    CommandList out;
    ComposeAfterReadCommands(ModuleType::Communicator, out);
    EXPECT_TRUE(out.empty());
    ComposeAfterReadCommands(ModuleType::Magellan, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ((tduomenys{out[0].report[0], out[0].report[1]}), (tduomenys{0xA3, 2}));
    EXPECT_EQ(out[1].report[0], 0x41);
}

// The firmware is the word starting with v after the model, and in a template header a tab ends
// it. A missing word, a bare v or an empty string gives empty text.
TEST(ModuleState, FirmwareTextFromAProductStringOrATemplateHeader)
{
    const std::pair<const char*, const char*> cases[] = {
        {"QRL0E4 v1.05.a", "v1.05.a"}, {"L:QRL0 v9.99\tP:1", "v9.99"}, {"QRL0", ""}, {"QRL0 v", ""}, {"", ""}};
    for (const auto& [text, firmware] : cases)
        EXPECT_EQ(FirmwareText(text), firmware) << text;
}

} // namespace
} // namespace qrl
