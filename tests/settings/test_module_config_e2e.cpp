// A whole simulated module read into the configuration model: the module holds a value of its own in every
// settings group, a bulk read over the link brings each of them into its group, and replaying the module's
// answers into a link without a module gives the same model.

#include "link/commands.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "sim/module_simulator.h"
#include "util/codepage.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace qrl {
namespace {

// A stored payload (what follows the response code), built field by field.
class Payload
{
public:
    // Writes the values from offset at onward; at() throws std::out_of_range instead of writing
    // past kPayloadSize.
    Payload& Bytes(std::size_t at, std::initializer_list<std::uint8_t> values)
    {
        for (const std::uint8_t v : values)
            bytes_.at(at++) = v;
        return *this;
    }
    // Copies each character as one byte with no terminator; the rest of the payload stays zero.
    Payload& Text(std::size_t at, std::string_view text)
    {
        for (const char c : text)
            bytes_.at(at++) = static_cast<std::uint8_t>(c);
        return *this;
    }
    // UTF-16 big-endian.
    Payload& Wide(std::size_t at, std::u16string_view text)
    {
        for (const char16_t c : text) {
            // The high byte goes first, so u"Kitchen" puts 0x00 then 'K' at the first two offsets.
            Bytes(at, {std::uint8_t(c >> 8), std::uint8_t(c)});
            at += 2;
        }
        return *this;
    }
    // Big-endian: Be16(0, 0x8603) stores 0x86 then 0x03.
    Payload& Be16(std::size_t at, std::uint16_t v) { return Bytes(at, {std::uint8_t(v >> 8), std::uint8_t(v)}); }
    Payload& Be32(std::size_t at, std::uint32_t v)
    {
        return Bytes(at, {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    }
    // Little-endian: the lowest byte goes first. 1u << 3 stores 0x08, 0, 0, 0.
    Payload& Le32(std::size_t at, std::uint32_t v)
    {
        return Bytes(at, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
    }
    // Converts to the payload type that sim.Settings().Set and the tduomenys constructor take, so
    // a builder chain can be used directly as a seed.
    operator tduomenys() const { return bytes_; }

private:
    // Every payload starts as kPayloadSize zero bytes, so fields that are not written read as
    // zero.
    tduomenys bytes_ = tduomenys(sim::SettingsStore::kPayloadSize, 0);
};

// One stored item of the simulated module, keyed by response code, group and index as
// ModuleConfigRead's constructor passes them to sim.Settings().Set.
struct Seed
{
    std::uint8_t code;
    std::uint8_t group; // item names only
    std::uint8_t index;
    tduomenys payload;
};

// The module's values, none of them a factory default. Items that only some models read come last.
std::vector<Seed> ModuleValues()
{
    // `QRL2CR`: heartbeat check, restart every 3 hours, heartbeat period 900 s, "Magellan", user code arming.
    constexpr std::uint32_t kControlWord = 0x4 | (2u << 3) | (900u << 8) | (3u << 26) | (1u << 29);
    // `TCPCR`: channel 1 used with protocol code 3 and its key, channel 2 in reserve with protocol code 2.
    constexpr std::uint32_t kTcpcr = 0x3 | (0x2 << 4) | (1u << 8) | (1u << 9) | (1u << 11) | (1u << 25);
    // Several payloads start at offset 1 rather than 0, and the names start at 2. These offsets
    // follow each item's stored layout, and the expectations below depend on them.
    return {
        // Reporting channels.
        {0x80, 0, 0, Payload().Text(0, "10.0.0.7:5001")},
        {0x85, 0, 0, Payload().Text(0, "backup.example.lt:9000")},
        {0x84, 0, 0, Payload().Be32(0, kTcpcr)},
        {0x87, 0, 0, Payload().Text(0, "secret16")},
        {0x88, 0, 0, Payload().Text(1, "1234")},
        {0x88, 0, 1, Payload().Text(1, "B5C6")},
        {0x8A, 0, 0, Payload().Be32(0, kControlWord)},
        {0x99, 0, 0, Payload().Be16(0, 0x8603)},
        {0x9C, 0, 1,
         Payload().Bytes(
             1, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF})},
        {0x9E, 0, 0, Payload().Be16(0, 1200)},
        {0x9B, 0, 0, Payload().Bytes(0, {0x87, 0x41, 0x20, 0x31, 0x23})},
        // Users.
        {0x8B, 0, 1, Payload().Text(1, "37060000001").Bytes(16, {0x40, 0x00})},
        {0x8B, 0, 2, Payload().Text(1, "37060012345").Bytes(16, {0x49, 0x90})},
        {0x8C, 0, 0, Payload().Be32(0, (2u << 19) | (1u << 30))},
        {0x94, 0, 0, Payload().Be32(0, 0x1357FFFF)},
        {0xAF, 0, 3, Payload().Bytes(1, {0x01, 130, 0, 1, 0}).Wide(6, u"Burglary")},
        {0xB0, 0, 1, Payload().Le32(1, 1u << 3)},
        // Inputs and outputs.
        {0x8F, 0, 1, Payload().Bytes(1, {0x49, 3, 7}).Be16(4, 300).Bytes(6, {0x07, 0x40, 0x10, 0x20, 0x05})},
        {0x93, 0, 1, Payload().Wide(1, u"Door open")},
        {0x92, 0, 2, Payload().Bytes(1, {0x28}).Be16(2, 45)},
        {0x91, 0, 7, Payload().Text(1, "37061111111").Bytes(16, {0xA0})},
        // GSM modem.
        {0x81, 0, 0, Payload().Text(0, "m2m.test")},
        {0x82, 0, 0, Payload().Text(0, "apnuser")},
        {0x83, 0, 0, Payload().Text(0, "apnpass")},
        {0x98, 0, 0, Payload().Text(0, "4321")},
        {0xB8, 0, 0, Payload().Be32(0, 0x11)},
        {0x97, 0, 0, Payload().Text(0, "TESTMODEM rev.09")},
        {0xAB, 0, 0, Payload().Text(1, "24602")},
        // Names and phrases.
        {0x90, 1, 4, Payload().Wide(2, u"Kitchen")},
        {0x90, 3, 3, Payload().Wide(2, u"Boss")},
        {0x90, 5, 1, Payload().Wide(2, u"Gate")},
        {0x89, 0, 0, Payload().Wide(0, u"Owner Jonas")},
        {0xAC, 0, 20, Payload().Wide(1, u"Garage")},
        {0xA9, 0, 0, Payload().Bytes(0, {0x81, 0, 0, 0, 0, 0, 0, 0x80})},
        {0xA5, 0, 0, Payload().Bytes(0, {0x00, 0x02})},
        {0xA8, 0, 0, Payload().Bytes(0, {0x05})},
        {0xAD, 0, 0, Payload().Bytes(0, {0x00, 0x01})},
        {0xAE, 0, 0, Payload().Bytes(0, {0xA5})},
        // Cloud server.
        {0x9F, 0, 0, Payload().Bytes(6, {0x03, 0x80}).Bytes(12, {0x64, 0x54})},
        {0xA7, 0, 0, Payload().Le32(0, 987654321)},
        {0xAA, 0, 4, Payload().Wide(9, u"Jonas")},
        // Remote server.
        {0xB4, 0, 0, Payload().Bytes(0, {0x0B}).Bytes(8, {25, 0}).Text(10, "ABC123")},
        {0xB5, 0, 0, Payload().Text(0, "remote.example:8080")},
        {0xB6, 0, 0,
         Payload().Bytes(
             0, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F})},
        // Panel link and the module's own panel mode.
        {0xA2, 0, 0, Payload().Be16(0, 0x1A3A)},
        {0xB2, 0, 0, Payload().Bytes(0, {2})},
        {0xB3, 0, 0, Payload().Be32(0, 57600)},
        {0xB1, 0, 0, Payload().Bytes(0, {2})},
        // Read from QRL0G_(VP) modules only.
        {0x91, 0, 120, Payload().Text(1, "37062222222").Bytes(16, {0x40})},
        {0xA0, 0, 0, Payload().Bytes(0, {0, 0, 10}).Text(3, "Lithuanian")},
    };
}

// Gives the model a single CID description and two custom SMS lines. The input seeded as "3401"
// then resolves to event index 0, the only entry.
ConfigCatalogues TestCatalogues()
{
    ConfigCatalogues catalogues;
    const CidDescriptionsLoad cid = LoadCidDescriptions("Opening\t3401\tpartition\tuser\t1\t0\t-1\n", {});
    catalogues.cidDescriptions = cid.entries;
    catalogues.customSms = LoadCustomCidSms("1\t130\tzone\tnull\t-1\t\t\tBurglary zone\n"
                                            "0\t130\tzone\tnull\t-1\t\t\tBurglary zone restored\n");
    return catalogues;
}

WideString TestPhrase(int number)
{
    // Every phrase reads as "P" followed by its number, so any phrase the model looks up yields a
    // known text.
    return u"P" + AnsiToWide(std::to_string(number));
}

struct ReadCase
{
    const char* product;
    // Only the QRL0G_(VP) case sets this, and FillsEveryGroupWithTheModulesValues uses it to
    // choose between the long and short control-number expectations.
    bool longControlList; // QRL0G_(VP): 150 control numbers and the voice language
};

// Names each parameterised case by its product in test output.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.product;
}

class ModuleConfigRead : public ::testing::TestWithParam<ReadCase>
{
protected:
    // GetParam is static in googletest, so it can be called here in the member initialiser list.
    // The 100 ms scan delay is what ReadModule waits past.
    static sim::SimulatorOptions Options()
    {
        sim::SimulatorOptions options;
        options.product = GetParam().product;
        options.scanDelayMs = 100;
        return options;
    }

    // Members are built in declaration order: clock first, then the simulator, bus and link that
    // take it, then the model.
    ModuleConfigRead() : sim(clock, Options()), bus(clock), link(bus, clock, ""), config(TestCatalogues(), TestPhrase)
    {
        // Seeds are stored before the module is plugged in, so the first read already finds them.
        for (const Seed& seed : ModuleValues())
            sim.Settings().Set({seed.code, seed.group, seed.index}, seed.payload);
        sim.SetOperators({{1, "Alpha", "24601", 5, 7}, {2, "Beta", "24602", 20, 2}});
        config.Attach(link, clock);
        // Each response names its group before it is counted as processed.
        // The route's own group is announced last, but for the zone voice rows that follow the names.
        config.GroupChanged = [this](SettingsGroup group) {
            if (!(group == SettingsGroup::ZoneVoice && lastGroup == SettingsGroup::Names))
                lastGroup = group;
        };
        // Each processed response records its code and the group announced just before it. groupOf
        // is never cleared, so codes answered before the read are in it too.
        config.ResponseProcessed = [this](std::uint8_t code) {
            processed.push_back(code);
            groupOf[code].insert(lastGroup);
        };
    }

    // Connects, lets the modem scan for operators, announces recall patrol as the live log would, reads
    // everything and applies what was read.
    void ReadModule()
    {
        bus.Plug(sim);
        // Advancing by zero lets the bus act on the plug so the link connects before the checks.
        clock.Advance(0);
        ASSERT_TRUE(link.Connected());
        link.Send(cmd::StartNetworkScan());
        // Waits 100 ms past the simulator's scan delay so the scan is over before the read begins.
        clock.Advance(sim.Options().scanDelayMs + 100);
        // Announcing recall patrol before the read puts 0x9B into it; the first test expects 0x9B
        // among the answered codes.
        config.AnnounceRecallPatrol();

        // Marks where the read's answers begin in the simulator's sent list, so the tests count
        // and replay only those.
        answersBefore = sim.Sent().size();
        processed.clear();
        link.StartReadAll();
        // Runs the virtual clock until the bulk read ends, with 120000 ms as the limit, and fails
        // if it never ends.
        ASSERT_TRUE(clock.RunUntil([&] { return !link.ReadingAll(); }, 120000));
        ASSERT_FALSE(link.ReadTimedOut());
        // ApplyReadResults is passed false here, against true in the replay. The commands it
        // returns are kept for the check of what follows the read.
        afterRead = config.ApplyReadResults(false);
    }

    VirtualClock clock;
    sim::ModuleSimulator sim;
    SimBus bus;
    TQRL2 link;
    ModuleConfig config;
    std::vector<std::uint8_t> processed;
    SettingsGroup lastGroup = SettingsGroup::ModuleState;
    std::map<std::uint8_t, std::set<SettingsGroup>> groupOf;
    std::size_t answersBefore = 0;
    CommandList afterRead;
};

TEST_P(ModuleConfigRead, FillsEveryGroupWithTheModulesValues)
{
    ASSERT_NO_FATAL_FAILURE(ReadModule());

    // Every answer of the read reached a processor.
    std::size_t answers = 0;
    std::set<std::uint8_t> answeredCodes;
    // Only entries of kind Answer count. Byte 1 of each report is its response code, as in the
    // 0x9D and 0x94 records later in this file.
    for (std::size_t i = answersBefore; i < sim.Sent().size(); ++i) {
        if (sim.Sent()[i].kind == sim::SentKind::Answer) {
            ++answers;
            answeredCodes.insert(sim.Sent()[i].report[1]);
        }
    }
    EXPECT_EQ(processed.size(), answers);
    // Compares counts and then code sets: every answer was processed once, and no code was
    // processed that was not answered.
    EXPECT_EQ(std::set<std::uint8_t>(processed.begin(), processed.end()), answeredCodes);
    EXPECT_TRUE(answeredCodes.count(0x9B)) << "recall patrol is read once announced";

    // Every response tells the pages which group it changed.
    const std::pair<std::uint8_t, SettingsGroup> routes[] = {
        {0x80, SettingsGroup::Reporting},   {0x81, SettingsGroup::GsmModem},  {0x89, SettingsGroup::Names},
        {0x8A, SettingsGroup::ControlWord}, {0x8B, SettingsGroup::Users},     {0x8F, SettingsGroup::Inputs},
        {0x91, SettingsGroup::Outputs},     {0x92, SettingsGroup::Outputs},   {0x9F, SettingsGroup::Cloud},
        {0xA2, SettingsGroup::PanelLink},   {0x45, SettingsGroup::Operators}, {0xB4, SettingsGroup::Remote},
        {0xB8, SettingsGroup::GsmModem},    {0xAC, SettingsGroup::Names},
    };
    for (const auto& [code, group] : routes) {
        SCOPED_TRACE(testing::Message() << std::hex << int(code));
        // groupOf[code] inserts an empty set for a code that was never recorded, so a missing
        // route fails here rather than being skipped.
        EXPECT_EQ(groupOf[code], std::set<SettingsGroup>{group});
    }

    const ReportingGroup& reporting = config.Reporting();
    EXPECT_EQ(reporting.channels[0].address, "10.0.0.7");
    EXPECT_EQ(reporting.channels[0].port, "5001");
    EXPECT_EQ(reporting.channels[0].usage, ChannelUsage::Used);
    EXPECT_EQ(reporting.channels[0].protocol, 2);
    EXPECT_TRUE(reporting.channels[0].useEncryptionKey);
    EXPECT_EQ(reporting.channels[0].account, "1234");
    EXPECT_EQ(reporting.channels[1].address, "backup.example.lt");
    EXPECT_EQ(reporting.channels[1].port, "9000");
    EXPECT_EQ(reporting.channels[1].usage, ChannelUsage::Reserve);
    EXPECT_EQ(reporting.channels[1].protocol, 1);
    EXPECT_EQ(reporting.channels[1].account, "B5C6");
    // The 16 key bytes 0xA0 to 0xAF come back as 32 upper-case hex digits, in stored order.
    EXPECT_EQ(reporting.channels[1].key, "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF");
    EXPECT_EQ(reporting.usbPassword, "secret16");
    EXPECT_TRUE(reporting.heartbeatEventEnabled);
    // The seed Be16 0x8603 is expected to read back as an enabled heartbeat event with id "603".
    EXPECT_EQ(reporting.heartbeatEventId, "603");
    EXPECT_EQ(reporting.pstnKissOffMs, 1200);
    EXPECT_EQ(reporting.recallPatrol, (RecallPatrolRecord{true, true, 412, 3, 123}));

    const Qrl2cr& word = config.ControlWord();
    EXPECT_TRUE(word.heartbeatCheckEnabled);
    EXPECT_EQ(word.modemRestartHours, 3);
    EXPECT_EQ(word.heartbeatPeriod, 900);
    EXPECT_EQ(word.moduleType, ModuleType::Magellan);
    EXPECT_TRUE(word.armWithUserCode);
    EXPECT_FALSE(word.usbPasswordOnConnect);

    const UsersGroup& users = config.Users();
    EXPECT_EQ(users.Users[2].Number, "37060012345");
    EXPECT_EQ(users.Users[2].NotificationWord, 0x9049);
    EXPECT_EQ(users.SmsPstn, (SmsPstnOptions{true, 3, false}));
    EXPECT_EQ(users.AccessPIN, "1357");
    EXPECT_EQ(users.Slots[3].Code, 130);
    EXPECT_EQ(users.Slots[3].Text, u"Burglary");
    EXPECT_EQ(users.Users[1].CustomSlotMask, 1u << 3);
    EXPECT_EQ(users.Users[1].CustomSelection, std::vector<int>{0});
    // The complete number list puts the tree on user 1.
    EXPECT_EQ(config.Tree().FocusedUser(), 0);
    EXPECT_EQ(users.PendingTreeRefresh, TreeRefresh::None);

    const InputsGroup& inputs = config.Inputs();
    // The entry keeps the stored bytes as they are: 0x49, 3, 7, the Be16 300 and the five trailing
    // bytes.
    EXPECT_EQ(inputs.entries[1], (InputEntry{u"Door open", 0x49, 3, 7, 300, {0x07, 0x40, 0x10, 0x20, 0x05}}));
    EXPECT_EQ(inputs.controls[1].mode, kInputSendCid);
    EXPECT_TRUE(inputs.controls[1].contactNC);
    EXPECT_TRUE(inputs.controls[1].restore);
    // The stored byte 7 appears here as 700 ms.
    EXPECT_EQ(inputs.controls[1].sensitivityMs, 700);
    EXPECT_EQ(inputs.controls[1].eventIndex, 0) << "the catalogue's \"3401\" entry";

    const OutputsGroup& outputs = config.Outputs();
    EXPECT_EQ(outputs.entries[2], (OutputEntry{0x28, 45}));
    EXPECT_EQ(outputs.controls[2], (OutputControls{kOutputManual, true, true, 45}));
    EXPECT_EQ(outputs.controlNumbers[7], (ControlNumberEntry{"37061111111", 0xA0}));

    const GsmModemGroup& gsm = config.Gsm();
    EXPECT_EQ(gsm.apn, "m2m.test");
    EXPECT_EQ(gsm.rememberedApn, "m2m.test");
    EXPECT_EQ(gsm.userName, "apnuser");
    EXPECT_EQ(gsm.password, "apnpass");
    EXPECT_EQ(gsm.simPin, "4321");
    EXPECT_TRUE(gsm.disableSessionRestarts);
    EXPECT_EQ(gsm.simType, SimType::Esim);
    EXPECT_EQ(gsm.radioTechnology, RadioTechnology::Priority2G);
    EXPECT_EQ(gsm.modemInformation, "TESTMODEM rev.09");
    ASSERT_EQ(gsm.networks.size(), 2u);
    EXPECT_EQ(gsm.networks[1].identifier, "24602");
    EXPECT_TRUE(gsm.networks[1].checked);
    // The networks come from the simulator's two operators. The second, "24602", matches the
    // seeded 0xAB value, and the test expects it checked with manual selection on.
    EXPECT_TRUE(gsm.manual);

    const NamesGroup& names = config.Names();
    EXPECT_EQ(names.Name(ElementKind::Zone, 4), u"Kitchen");
    EXPECT_EQ(names.Name(ElementKind::User, 3), u"Boss");
    EXPECT_EQ(names.Name(ElementKind::Pgm, 1), u"Gate");
    // Zone 5 was never seeded, so its name is the module's own default "Zone6".
    EXPECT_EQ(names.Name(ElementKind::Zone, 5), u"Zone6") << "the module's own default";
    EXPECT_EQ(names.ownerName, u"Owner Jonas");
    EXPECT_EQ(names.phrases[20], u"Garage");
    // 0xA9's bytes {0x81, 0, 0, 0, 0, 0, 0, 0x80} read little-endian give 0x8000000000000081; the
    // same order turns {0x00, 0x02} into 0x0200 and {0x00, 0x01} into 0x0100.
    EXPECT_EQ(names.used[0], 0x8000000000000081u);
    EXPECT_EQ(names.used[1], 0x0005u); // modules
    EXPECT_EQ(names.used[2], 0x0200u); // users
    EXPECT_EQ(names.used[3], 0xA5u);   // partitions
    EXPECT_EQ(names.used[4], 0x0100u); // PGMs

    const CloudGroup& cloud = config.Cloud();
    EXPECT_EQ(cloud.technicalInfo, kPeriod24Hours);
    EXPECT_EQ(cloud.eventLog, 1);
    EXPECT_TRUE(cloud.everyEvent);
    EXPECT_FALSE(cloud.stayConnected);
    EXPECT_EQ(cloud.pingPeriod, 5);
    EXPECT_TRUE(cloud.reportZoneNames && cloud.saveEventLog && cloud.reportUserNames);
    EXPECT_EQ(cloud.systemBI, 987654321);
    EXPECT_EQ(cloud.registeredUsers[4], u"Jonas");

    const RemoteServerGroup& remote = config.Remote();
    EXPECT_TRUE(remote.enabled);
    EXPECT_TRUE(remote.persistentConnection);
    EXPECT_FALSE(remote.reportEvents);
    EXPECT_TRUE(remote.useEncryption);
    EXPECT_EQ(remote.pingMinutes, 25);
    EXPECT_EQ(remote.account, "ABC123");
    EXPECT_EQ(remote.address, "remote.example");
    EXPECT_EQ(remote.port, "8080");
    // The 16 bytes 0x10 to 0x1F come back as hex text in stored order.
    EXPECT_EQ(remote.key, "101112131415161718191A1B1C1D1E1F");

    EXPECT_EQ(config.PanelLink().pcPassword, "1030");
    EXPECT_EQ(config.PanelLink().panelSeries, PanelSeries::EVO);
    EXPECT_EQ(config.PanelLink().baudRate, kBaudRate57600);

    // The module type the read produced is applied, and a "Magellan" module is asked for its log.
    const ModuleState& state = config.State();
    EXPECT_EQ(state.typeLayout.panelLinkTab, 2);
    EXPECT_EQ(state.autoPanelMode, 2);
    EXPECT_EQ(state.moduleLabel, std::string(GetParam().product) + " SN: 1235300017");
    ASSERT_FALSE(afterRead.empty());
    EXPECT_EQ(afterRead.front().report.at(0), 0xA3);

    const bool longList = GetParam().longControlList;
    // QRL0G_(VP) shows all kControlNumberCount rows and reads control number 120 and the voice
    // language; the other models show the short count, leave number 120 empty and have no language
    // name.
    EXPECT_EQ(outputs.controlNumberRows, longList ? kControlNumberCount : kShortControlNumberCount);
    EXPECT_EQ(outputs.controlNumbers[120].Number, longList ? "37062222222" : "");
    EXPECT_EQ(config.ZoneVoice().voiceLanguageName, longList ? "Lithuanian" : "");
}

TEST_P(ModuleConfigRead, ReplayedAnswersGiveTheSameModelWithoutAModule)
{
    ASSERT_NO_FATAL_FAILURE(ReadModule());

    // A second link that never sees a module gets the module's answers as records, as a template load
    // hands them over.
    SimBus idleBus(clock);
    // The idle bus is never plugged, so the replay link only gets what ParseReport hands it.
    TQRL2 replayLink(idleBus, clock, "");
    ModuleConfig replay(TestCatalogues(), TestPhrase);
    replay.Attach(replayLink, clock);
    // The replay set-up uses the read module's product name, marks it as a template, and takes its
    // support check from the first link.
    replay.SetUpModel(link.ProductName(), true,
                      [this](int version, const std::string& variant) { return link.IsSupported(version, variant); });
    replay.AnnounceRecallPatrol();
    // Only the answers of the bulk read are replayed; those sent before answersBefore are left
    // out.
    for (std::size_t i = answersBefore; i < sim.Sent().size(); ++i)
        if (sim.Sent()[i].kind == sim::SentKind::Answer)
            replayLink.ParseReport(sim.Sent()[i].report);
    replay.ApplyReadResults(true);

    EXPECT_EQ(replay.Users().Users, config.Users().Users);
    EXPECT_EQ(replay.Users().SmsPstn, config.Users().SmsPstn);
    EXPECT_EQ(replay.Users().AccessPIN, config.Users().AccessPIN);
    EXPECT_EQ(replay.Users().Slots, config.Users().Slots);
    EXPECT_EQ(replay.Reporting(), config.Reporting());
    EXPECT_EQ(replay.PanelLink(), config.PanelLink());
    EXPECT_EQ(replay.Inputs(), config.Inputs());
    EXPECT_EQ(replay.Outputs(), config.Outputs());
    EXPECT_EQ(replay.Gsm(), config.Gsm());
    EXPECT_EQ(replay.Names(), config.Names());
    EXPECT_EQ(replay.ZoneVoice(), config.ZoneVoice());
    EXPECT_EQ(replay.Cloud(), config.Cloud());
    EXPECT_EQ(replay.Remote(), config.Remote());
    // Only a module (not a template) makes the program load its voice phrase list.
    ModelLayout moduleLayout = config.State().layout;
    EXPECT_TRUE(moduleLayout.loadVoicePhrases);
    moduleLayout.loadVoicePhrases = false;
    EXPECT_EQ(replay.State().layout, moduleLayout);
    EXPECT_EQ(replay.State().typeLayout, config.State().typeLayout);
    EXPECT_EQ(replay.State().autoPanelMode, config.State().autoPanelMode);
    EXPECT_TRUE(replay.State().loadedFromTemplate);
    EXPECT_FALSE(replayLink.ReadingAll());

    // Zone voice indexes are never part of a bulk read; a record of them still reaches their group.
    replayLink.ParseReport(tduomenys{0x00, 0x9D, 5, 1, 254, 0, 255, 7, 0, 0, 0});
    EXPECT_EQ(replay.ZoneVoice().zones[5][0].phrase, 701);
    EXPECT_EQ(replay.ZoneVoice().zones[5][1].phrase, 954);
    EXPECT_EQ(replay.ZoneVoice().zones[5][3].phrase, 0);
    EXPECT_EQ(replay.ZoneVoice().zones[5][4].phrase, 707);
}

TEST(ModuleConfigSession, DisconnectForgetsTheModuleAndDetachReleasesTheLink)
{
    VirtualClock clock;
    sim::SimulatorOptions options;
    options.product = "QRL0G_(VP) v1.05.a";
    sim::ModuleSimulator module(clock, options);
    // Byte 2 is set to the text's length, 2 for "EN", as it is 10 for "Lithuanian" in the read
    // seed.
    module.Settings().Set({0xA0, 0, 0}, tduomenys(Payload().Bytes(0, {0, 0, 2}).Text(3, "EN")));
    module.Settings().Set({0xB1, 0, 0}, tduomenys(Payload().Bytes(0, {3})));
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    ModuleConfig config(TestCatalogues(), {});
    int connects = 0;
    int disconnects = 0;
    config.AfterConnect = [&] { ++connects; };
    config.AfterDisconnect = [&] { ++disconnects; };
    config.Attach(link, clock);

    bus.Plug(module);
    clock.Advance(0);
    ASSERT_TRUE(link.Connected());
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(config.State().modelName, "QRL0G_(VP)");
    // Connecting as QRL0G_(VP) sizes the 0x91 command row to the full control-number count.
    EXPECT_EQ(link.CommandTable().RowOf(0x91)->count, kControlNumberCount);
    config.AnnounceRecallPatrol();
    EXPECT_TRUE(link.CommandTable().RowOf(0x9B)->enabled);
    link.StartReadAll();
    ASSERT_TRUE(clock.RunUntil([&] { return !link.ReadingAll(); }, 120000));
    EXPECT_EQ(config.ZoneVoice().voiceLanguageName, "EN");
    EXPECT_EQ(config.State().autoPanelMode, 3);

    bus.Unplug(module);
    // Ten milliseconds of virtual time let the link notice the unplugged module.
    clock.Advance(10);
    ASSERT_FALSE(link.Connected());
    EXPECT_EQ(disconnects, 1);
    // Disconnecting clears the model name, the panel mode, the voice language and the recall
    // patrol row, and turns the 0x9B command off again.
    EXPECT_EQ(config.State().modelName, "");
    EXPECT_EQ(config.State().autoPanelMode, std::nullopt);
    EXPECT_EQ(config.ZoneVoice().voiceLanguageName, "");
    EXPECT_FALSE(config.Reporting().recallPatrolShown);
    EXPECT_FALSE(link.CommandTable().RowOf(0x9B)->enabled);

    // Detached, the link raises nothing into the model any more.
    config.Detach();
    // After Detach the model has no refresh object, and the link's phone-number and connect
    // handlers are empty.
    EXPECT_EQ(config.Refresh(), nullptr);
    EXPECT_FALSE(link.OnPhoneNumber);
    EXPECT_FALSE(link.OnConnect);
    // In a seed, 0x1357FFFF read back as access PIN "1357". A report with 0x99 0x99 0xFF 0xFF
    // would give "9999" if the model still listened.
    link.ParseReport(tduomenys{0x00, 0x94, 0x99, 0x99, 0xFF, 0xFF});
    EXPECT_NE(config.Users().AccessPIN, "9999");
}

// The three products run both read tests; only QRL0G_(VP) has the long control list.
INSTANTIATE_TEST_SUITE_P(Models, ModuleConfigRead,
                         ::testing::Values(ReadCase{"QRL1G v1.05.a", false}, ReadCase{"QRL0E4 v1.04.h", false},
                                           ReadCase{"QRL0G_(VP) v1.05.a", true}));

} // namespace
} // namespace qrl
