/*
 * Drives the module simulator through SimRig, writing raw commands and checking the reports it
 * sends as the virtual clock advances. The tests cover settings reads and writes and the factory
 * reset, the USB password and the settings lock, the periodic status reports with modem traffic,
 * the live log and the compressed log, the operator scan, and injected faults: lost requests,
 * latency, repeated and garbage reports, unplugging and repeatability for a seed. Most checks go
 * through Exchange, which clears the collected reports, writes and waits past the answer latency,
 * so each assertion sees only the answers to one command.
 */
#include "sim_rig.h"
#include "util/cipher.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace qrl::sim::test {
namespace {

// Builds a command with the code first and the text placed from offset at, leaving zeros between,
// so Command(0x2B, "24602", 2) keeps byte 1 zero.
std::vector<std::uint8_t> Command(std::uint8_t code, std::string_view text, std::size_t at = 1)
{
    std::vector<std::uint8_t> command(at + text.size(), 0);
    command[0] = code;
    std::copy(text.begin(), text.end(), command.data() + at);
    return command;
}

// ---- Settings: reads, writes, factory reset

TEST(ModuleSimulator, ReadAnswersEchoTheItemAddress)
{
    struct Case
    {
        std::vector<std::uint8_t> request;
        std::uint8_t p0; // what payload bytes 0 and 1 must hold
        std::uint8_t p1;
    };
    const Case cases[] = {
        {{0x8B, 3, 0}, 3, 0},     // user phone number 4
        {{0x91, 149, 0}, 149, 0}, // last output control number
        {{0x90, 4, 7}, 4, 7},     // item name: partition 8
        {{0x90, 1, 63}, 1, 63},   // item name: zone 64
        {{0xAC, 49, 0}, 49, 0},   // last phrase
        {{0x45, 6, 0}, 6, 0},     // operator page 6
        {{0x8F, 5, 0}, 5, 0},     // input 6 of a G model
    };
    SimRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.request));
        // A stored payload with foreign address bytes: the answer still names the item asked for.
        if (c.request[0] != 0x45) {
            // Item names are keyed by both request bytes; every other read is keyed by its code
            // with the request's index in the last place, as {0x8B, 0, 3} for user 4.
            const SettingKey key = c.request[0] == 0x90 ? SettingKey{0x90, c.request[1], c.request[2]}
                                                        : SettingKey{c.request[0], 0, c.request[1]};
            auto stored = *rig.sim.Settings().Get(key);
            // With 0xEE in the first two payload bytes, an answer that merely copied the stored
            // payload would fail the check.
            stored[0] = stored[1] = 0xEE;
            ASSERT_TRUE(rig.sim.Settings().Set(key, stored));
        }
        const auto answers = rig.Exchange(c.request, c.request[0]);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0][2], c.p0);
        // Only item names have a second address byte to check.
        if (c.request[0] == 0x90) {
            EXPECT_EQ(answers[0][3], c.p1);
        }
    }
}

TEST(ModuleSimulator, FactoryDefaultsArePlausible)
{
    SimRig rig;
    // Narrow texts are read with TextAt and wide ones with WideTextAt, each given where the text
    // starts in the payload and how long it may be.
    EXPECT_EQ(TextAt(rig.Exchange({0x81}, 0x81).at(0), 0, 50), "internet");
    EXPECT_EQ(WideTextAt(rig.Exchange({0x90, 1, 0}, 0x90).at(0), 2, 16), "Zone1");
    EXPECT_EQ(WideTextAt(rig.Exchange({0x90, 4, 7}, 0x90).at(0), 2, 16), "Partition8");
    EXPECT_EQ(WideTextAt(rig.Exchange({0x90, 3, 0}, 0x90).at(0), 2, 16), "User0");
    EXPECT_EQ(WideTextAt(rig.Exchange({0x93, 1}, 0x93).at(0), 1, 30), "Input2");
    EXPECT_EQ(WideTextAt(rig.Exchange({0xAC, 0}, 0xAC).at(0), 1, 25), "Alarm");
    const auto pin = rig.Exchange({0x94}, 0x94).at(0);
    EXPECT_EQ(PayloadOf(pin).at(0), 0x26);
    EXPECT_EQ(PayloadOf(pin).at(1), 0x04);
    // Remote server not set up yet: the "none" marks the remote step looks for.
    EXPECT_EQ(PayloadOf(rig.Exchange({0xB4}, 0xB4).at(0)).at(31), 0xFF);
    EXPECT_EQ(PayloadOf(rig.Exchange({0xB5}, 0xB5).at(0)).at(49), 0xFF);
}

TEST(ModuleSimulator, ItemsTheModuleLacksAreNotAnswered)
{
    struct Case
    {
        const char* product;
        std::vector<std::uint8_t> request;
        bool answered;
    };
    // The pairs show the last item a product answers and the first it does not, as input index 1
    // answered on a plain QRL0 but index 2 not.
    const Case cases[] = {
        {"QRL0 v1.04.a", {0x8F, 1}, true},                                              // two inputs on a plain QRL0
        {"QRL0 v1.04.a", {0x8F, 2}, false},     {"QRL0E4 v1.04.g", {0x8F, 4}, true},    // five on a QRL0E4
        {"QRL0E4 v1.04.g", {0x8F, 5}, false},   {"QRL0 v1.04.a", {0x92, 1}, false},     // one output
        {"QRL1G v1.05.a", {0x92, 2}, true},     {"QRL1G v1.05.a", {0x8B, 5}, false},    // five users
        {"QRL1G v1.05.a", {0x90, 6, 0}, false}, {"QRL1G v1.05.a", {0x90, 4, 8}, false}, // eight partitions
        {"QRL1G v1.05.a", {0x45, 8}, false},    {"QRL1G v1.05.a", {0xC0}, false},
        {"QRL1G v1.05.a", {0x4B}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.product) + " " + testing::PrintToString(c.request));
        SimulatorOptions options;
        options.product = c.product;
        SimRig rig(options);
        // Past the first status report, so the only report counted afterwards is an answer.
        rig.clock.Advance(100); // past the first status report
        rig.reports.clear();
        rig.Write(c.request);
        // An item the product lacks shows as no report at all within the next 20 ms.
        rig.clock.Advance(20);
        EXPECT_EQ(rig.reports.size(), c.answered ? 1u : 0u);
    }
}

TEST(ModuleSimulator, WritesAreConfirmedAndReadBack)
{
    struct Case
    {
        std::vector<std::uint8_t> write;
        std::vector<std::uint8_t> read;
    };
    const std::vector<std::uint8_t> phone = {0x0B, 2, '3', '7', '0', '6', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x45, 0x00};
    const Case cases[] = {
        {Command(0x01, "apn.example"), {0x81}},
        {phone, {0x8B, 2}},
        {{0x10, 1, 63, 0, 'D', 0, 'o', 0, 'o', 0, 'r'}, {0x90, 1, 63}},
        {{0x11, 149, '5', '5', '5'}, {0x91, 149}},
        {Command(0x2B, "24602", 2), {0xAB}},
        {{0x0A, 0x01, 0x02, 0x03, 0x04}, {0x8A}},
        {{0x38, 0x00, 0x00, 0x00, 0x10}, {0xB8}},
    };
    SimRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.write));
        // A write is confirmed with its code's top bit set, which is also the code the read
        // answers with, so one answer code serves both exchanges.
        const std::uint8_t response = c.write[0] | 0x80;
        const auto confirmations = rig.Exchange(c.write, response);
        ASSERT_EQ(confirmations.size(), 1u);
        const auto reads = rig.Exchange(c.read, response);
        ASSERT_EQ(reads.size(), 1u);
        // The confirmation and the later read carry the same payload.
        EXPECT_EQ(PayloadOf(reads[0]), PayloadOf(confirmations[0]));
        // The payload is what was written, byte for byte, then zeros.
        std::vector<std::uint8_t> expected(c.write.begin() + 1, c.write.end());
        expected.resize(SettingsStore::kPayloadSize, 0);
        EXPECT_EQ(PayloadOf(reads[0]), expected);
    }
}

TEST(ModuleSimulator, ReadOnlyAndOutOfRangeWritesChangeNothing)
{
    SimRig rig;
    // The modem data is captured first so the refused write can be shown to leave it as it was.
    const auto before = rig.sim.Settings().Get({0x97, 0, 0});
    EXPECT_TRUE(rig.Exchange(Command(0x17, "changed"), 0x97).empty()); // modem data is the modem's
    EXPECT_EQ(rig.sim.Settings().Get({0x97, 0, 0}), before);
    EXPECT_TRUE(rig.Exchange({0x0B, 5, '1'}, 0x8B).empty()); // there is no sixth user
    // An item name write with 7 as its first address byte is not confirmed either.
    EXPECT_TRUE(rig.Exchange({0x10, 7, 0, 0, 'X'}, 0x90).empty());
}

TEST(ModuleSimulator, FactoryResetRestoresDefaults)
{
    SimRig rig;
    rig.Exchange(Command(0x01, "private.apn"), 0x81);
    rig.Exchange(Command(0x2B, "24603", 2), 0xAB);
    rig.Exchange({0x10, 1, 0, 0, 'X'}, 0x90);
    ASSERT_EQ(TextAt(rig.Exchange({0x81}, 0x81).at(0), 0, 50), "private.apn");

    // The reset is written without Exchange, since no answer is collected for it; 10 ms pass
    // before the reads.
    rig.Write({0x50});
    rig.clock.Advance(10);
    EXPECT_EQ(TextAt(rig.Exchange({0x81}, 0x81).at(0), 0, 50), "internet");
    // The operator choice written above reads back empty.
    EXPECT_EQ(TextAt(rig.Exchange({0xAB}, 0xAB).at(0), 1, 7), "");
    EXPECT_EQ(WideTextAt(rig.Exchange({0x90, 1, 0}, 0x90).at(0), 2, 16), "Zone1");
}

TEST(ModuleSimulator, StoresTheClock)
{
    SimRig rig;
    // No clock is held until a 0x43 write arrives; the seven bytes after its code are kept as they
    // came.
    EXPECT_FALSE(rig.sim.Clock().has_value());
    rig.Write({0x43, 24, 3, 15, 13, 36, 25, 0});
    EXPECT_EQ(rig.sim.Clock(), (ClockBytes{24, 3, 15, 13, 36, 25, 0}));
}

// ---- USB password

std::vector<std::uint8_t> ControlWordWithBits(const SettingsStore& store, std::uint32_t bits)
{
    // Combines the stored control word with the extra bits and returns it most significant byte
    // first, the order a 0x0A write carries.
    const std::uint32_t w = store.ModuleControlWord() | bits;
    return {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w)};
}

void ConfigurePassword(ModuleSimulator& sim, std::string_view password, std::uint32_t controlBits)
{
    // Both items go straight into the store, not through commands, so the tests reopen the bus
    // afterwards to start a session with them.
    sim.Settings().Set({0x87, 0, 0}, std::vector<std::uint8_t>(password.begin(), password.end()));
    sim.Settings().Set({0x8A, 0, 0}, ControlWordWithBits(sim.Settings(), controlBits));
}

TEST(ModuleSimulator, PasswordAtConnectHoldsEverythingUntilTheRightLogin)
{
    SimRig rig;
    // Bit 0 of the control word asks for the password at connect.
    ConfigurePassword(rig.sim, "1234", 1u << 0);
    rig.Reopen();
    rig.clock.Advance(100);
    ASSERT_EQ(rig.reports.size(), 1u);
    EXPECT_EQ(rig.reports[0][1], 0xB7);
    // Masking with 0xF4 keeps the flag bits compared here and drops the low two, which hold the
    // report sequence.
    EXPECT_EQ(rig.reports[0][0] & 0xF4, kStatusPasswordRequired | kStatusSettingsLocked);

    EXPECT_TRUE(rig.Exchange({0x81}, 0x81).empty()) << "nothing but status reports";
    // Neither starting the live log nor a factory reset gets through while the password is
    // pending: no log records of either kind arrive in three seconds.
    rig.Write({0x41});
    rig.Write({0x50});
    rig.clock.Advance(3000);
    EXPECT_TRUE(rig.With(0xB9).empty() && rig.With(0xA3).empty());
    EXPECT_EQ(rig.sim.Settings().UsbPassword(), "1234") << "no factory reset either";

    // A wrong password: rejected and locked, still required; the status comes at once.
    const auto wrong = rig.Exchange(Command(0x42, "9999"), 0xB7);
    ASSERT_EQ(wrong.size(), 1u);
    EXPECT_EQ(wrong[0][0] & 0xF4, kStatusPasswordRejected | kStatusPasswordRequired | kStatusSettingsLocked);

    // The right password clears every compared flag, and the password itself then reads back.
    const auto right = rig.Exchange(Command(0x42, "1234"), 0xB7);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0][0] & 0xF4, 0);
    EXPECT_EQ(TextAt(rig.Exchange({0x87}, 0x87).at(0), 0, 16), "1234");

    // The next session asks again.
    rig.Reopen();
    // Reopening the bus asks for the password again.
    EXPECT_TRUE(rig.sim.PasswordRequired());
}

TEST(ModuleSimulator, GprsLockGuardsItsSettingsButAnswersReads)
{
    SimRig rig;
    // The receiver address is written before the lock, giving a known value the guarded write must
    // keep.
    rig.Exchange(Command(0x00, "receiver.example:5000"), 0x80);
    // Bit 25 locks the settings without asking for a password at connect, as the status below
    // shows.
    ConfigurePassword(rig.sim, "secret", 1u << 25);
    rig.Reopen();
    rig.clock.Advance(100);
    EXPECT_EQ(rig.With(0xB7).at(0)[0] & 0xF4, kStatusSettingsLocked);

    EXPECT_EQ(TextAt(rig.Exchange({0x87}, 0x87).at(0), 0, 16), "") << "the password stays hidden";
    // Guarded writes are answered with the item unchanged; others go through.
    EXPECT_EQ(TextAt(rig.Exchange(Command(0x00, "evil.example:1"), 0x80).at(0), 0, 50), "receiver.example:5000");
    // Writing an empty password is answered with the hidden, empty text while the stored password
    // stays.
    EXPECT_EQ(TextAt(rig.Exchange(Command(0x07, ""), 0x87).at(0), 0, 16), "");
    EXPECT_EQ(rig.sim.Settings().UsbPassword(), "secret");
    EXPECT_EQ(TextAt(rig.Exchange(Command(0x01, "new.apn"), 0x81).at(0), 0, 50), "new.apn");
    // The control word keeps its guard bits but takes the others (bit 6: use SIM PIN).
    rig.Exchange({0x0A, 0x00, 0x00, 0x00, 0x40}, 0x8A);
    // The guard bit survives a control word write that leaves it clear, and bit 6 is taken.
    EXPECT_EQ(rig.sim.Settings().ModuleControlWord() & ((1u << 25) | 0x40), (1u << 25) | 0x40);
    rig.Write({0x50});
    rig.clock.Advance(10);
    EXPECT_EQ(rig.sim.Settings().UsbPassword(), "secret") << "no factory reset around the password";

    // Logging in lifts the lock, after which the password can be changed.
    rig.Exchange(Command(0x42, "secret"), 0xB7);
    EXPECT_FALSE(rig.sim.SettingsLocked());
    EXPECT_EQ(TextAt(rig.Exchange(Command(0x07, "other"), 0x87).at(0), 0, 16), "other");
}

// ---- Status reports

TEST(ModuleSimulator, StatusReportsCarryStateAndModemTraffic)
{
    SimRig rig;
    // Reports fall at 50 ms and then each second, so 12050 ms ends right on the thirteenth.
    rig.clock.Advance(12050);
    const auto status = rig.With(0xB7);
    ASSERT_EQ(status.size(), 13u) << "one at 50 ms, then every second";

    std::uint8_t usartSequence = 0;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < status.size(); ++i) {
        SCOPED_TRACE(i);
        const InputReport& r = status[i];
        // Byte 18 holds the modem text flags, with the sequence in the low two bits and bit 6
        // marking a line from the modem; byte 19 is the text length, the text starting at byte 20.
        const std::uint8_t flags = r[18];
        const std::uint8_t length = r[19];
        ASSERT_LE(length, 44);
        if (length == 0) {
            EXPECT_EQ(flags & 3, usartSequence) << "a quiet block keeps the sequence";
            continue;
        }
        // The text sequence counts up modulo 4, so after 3 comes 0.
        EXPECT_EQ(flags & 3, (usartSequence + 1) & 3) << "every new text has the next sequence";
        usartSequence = flags & 3;
        const std::string text(r.begin() + 20, r.begin() + 20 + length);
        lines.push_back(((flags & 0x40) ? "<< " : ">> ") + text);
    }
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], ">> ATE0");
    EXPECT_EQ(lines[1], "<< OK");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "<< +CSQ: 20,0"), lines.end());

    // State block: not registered at first, registered with a signal level a few seconds later.
    const auto modemWord = [](const InputReport& r) {
        return std::uint32_t(r[3]) | std::uint32_t(r[4]) << 8 | std::uint32_t(r[5]) << 16 | std::uint32_t(r[6]) << 24;
    };
    EXPECT_EQ(modemWord(status[0]) & kModemRegistered, 0u);
    // Payload byte 9 holds the signal level, 0 before registration and 1..5 once registered.
    EXPECT_EQ(status[0][2 + 9], 0);
    const InputReport& later = status.back();
    EXPECT_EQ(modemWord(later) & (kModemPresent | kModemRegistered | kModemConfigured | kModemGprsActivated),
              kModemPresent | kModemRegistered | kModemConfigured | kModemGprsActivated);
    EXPECT_EQ(later[2] & 0x07, 0x07) << "ready, GSM enabled, turned on";
    EXPECT_GE(later[2 + 9], 1);
    EXPECT_LE(later[2 + 9], 5);
    // Payload byte 12 must take exactly these values across the thirteen reports.
    std::set<int> channels;
    for (const auto& r : status)
        channels.insert(r[2 + 12]);
    EXPECT_EQ(channels, (std::set<int>{0, 1, 3, 4}));
}

TEST(ModuleSimulator, SequenceBitsNeverRepeatAcrossAllReports)
{
    SimRig rig;
    // The live log is started too, so status reports, log records and answers all share one
    // sequence.
    rig.Write({0x41});
    for (int i = 0; i < 40; ++i) {
        // Reads 0x80..0x87, one every 130 ms, add answers among the other reports.
        rig.Write({std::uint8_t(0x80 + i % 8)});
        rig.clock.Advance(130);
    }
    ASSERT_GT(rig.reports.size(), 50u);
    EXPECT_EQ(rig.reports[0][0] & 3, 1) << "the first report differs from the link's initial sequence 0";
    for (std::size_t i = 1; i < rig.reports.size(); ++i)
        EXPECT_EQ(rig.reports[i][0] & 3, (rig.reports[i - 1][0] + 1) & 3) << i;
}

// ---- Live log

TEST(ModuleSimulator, LiveLogStreamsPlainAndEncryptedRecordsOfTheStory)
{
    SimRig rig;
    rig.clock.Advance(100);
    rig.reports.clear();
    rig.Write({0x41});
    // Two full rounds of the script, each record one log interval after the last, plus 10 ms of
    // slack.
    const std::size_t records = 2 * LiveLogScript::RoundLength();
    rig.clock.Advance(static_cast<std::int64_t>(records) * rig.sim.Options().logIntervalMs + 10);

    // A fresh script replays the records in the order the simulator must send them.
    LiveLogScript story;
    std::size_t plain = 0;
    std::size_t encrypted = 0;
    for (const InputReport& r : rig.reports) {
        if (r[1] != 0xB9 && r[1] != 0xA3)
            continue;
        tduomenys record(r.begin() + 2, r.begin() + 2 + kLiveRecordSize);
        // Records sent as 0xA3 are decrypted before comparing; one in three comes that way.
        if (r[1] == 0xA3) {
            DecryptLogRecord(record);
            ++encrypted;
        } else {
            ++plain;
        }
        EXPECT_EQ(record, story.Next().bytes);
    }
    EXPECT_EQ(plain + encrypted, records);
    EXPECT_EQ(encrypted, records / 3);

    // Stopped by 0x40, and by the start of a compressed-log read.
    for (const std::uint8_t stop : {0x40, 0x48}) {
        rig.Write({0x41});
        rig.Write({stop});
        rig.clock.Advance(10);
        // Reports sent around the stop are cleared before the quiet two seconds are checked.
        rig.reports.clear();
        rig.clock.Advance(2000);
        EXPECT_TRUE(rig.With(0xB9).empty() && rig.With(0xA3).empty()) << int(stop);
    }

    // Magellan panels want every record encrypted.
    rig.Write({0xA3, 2});
    rig.Write({0x41});
    rig.clock.Advance(2000);
    EXPECT_TRUE(rig.With(0xB9).empty());
    EXPECT_EQ(rig.With(0xA3).size(), 5u);
}

// ---- Compressed log

std::vector<tduomenys> ReadCompressedLog(SimRig& rig, std::size_t maxRequests)
{
    // Each 0x49 answer carries one element, its length L in payload byte 0 and then L bytes; a
    // zero length is the end marker and stops the read, as does a missing answer.
    std::vector<tduomenys> elements;
    rig.Write({0x48});
    for (std::size_t i = 0; i < maxRequests; ++i) {
        const auto answers = rig.Exchange({0x49}, 0x49);
        if (answers.size() != 1)
            break;
        const std::uint8_t length = answers[0][2];
        // The element kept includes its length byte, L + 1 bytes in all.
        elements.emplace_back(answers[0].begin() + 2, answers[0].begin() + 3 + length);
        if (length == 0)
            break;
    }
    return elements;
}

TEST(ModuleSimulator, CompressedLogIsServedOneEventPerRequestThenEnds)
{
    SimRig rig;
    auto expected = rig.sim.CompressedLog();
    ASSERT_FALSE(expected.empty());
    expected.push_back({0}); // the end marker
    EXPECT_EQ(ReadCompressedLog(rig, 100), expected);
    EXPECT_EQ(rig.Exchange({0x49}, 0x49).at(0)[2], 0) << "the end marker repeats";
    EXPECT_EQ(ReadCompressedLog(rig, 100), expected) << "0x48 rewinds";

    // A log set by the test is served element by element as given, then the end marker.
    rig.sim.SetCompressedLog({{1, 5}, {3, 8, 1, 0}});
    EXPECT_EQ(ReadCompressedLog(rig, 100), (std::vector<tduomenys>{{1, 5}, {3, 8, 1, 0}, {0}}));
}

TEST(ModuleSimulator, MalformedCompressedLogIsRefused)
{
    // Refused: an empty element, a bare end marker, lengths that disagree with the bytes that
    // follow, and a 63-byte element.
    const std::vector<tduomenys> bad[] = {
        {{}}, {{0}}, {{2, 5}}, {{1, 5, 7}}, {tduomenys(63, 62)}, // L = 62 does not fit an answer
    };
    SimRig rig;
    const auto before = rig.sim.CompressedLog();
    for (const auto& log : bad) {
        SCOPED_TRACE(testing::PrintToString(log));
        EXPECT_THROW(rig.sim.SetCompressedLog(log), std::invalid_argument);
        // A refused log leaves the one before it in place.
        EXPECT_EQ(rig.sim.CompressedLog(), before);
    }
    // Length 61 with 61 bytes after it, 62 in all, is the largest element accepted.
    tduomenys largest(62, 0);
    largest[0] = 61;
    EXPECT_NO_THROW(rig.sim.SetCompressedLog({largest}));
}

// ---- Operator scan

TEST(ModuleSimulator, OperatorScanFillsThePagesAfterItsDelay)
{
    SimRig rig;
    rig.sim.SetOperators({{2, "Demo Telecom", "24601", 20, 7}, {1, "Sample Mobile", "24602", 70, 2}});
    const auto page = [&](std::uint8_t n) { return rig.Exchange({0x45, n}, 0x45).at(0); };

    // Before any scan, page 0 is answered but lists no operator.
    EXPECT_EQ(page(0)[3], 0) << "no operators before a scan";
    rig.Write({0x46});
    rig.clock.Advance(1000);
    const InputReport scanning = page(0);
    EXPECT_EQ(scanning[2 + 1], 0);
    // While the scan runs, bit 7 of payload byte 29 marks the page as not ready.
    EXPECT_EQ(scanning[2 + 29] & 0x80, 0x80) << "not ready while the scan runs";

    // After the scan delay the pages hold the operators, one per page, in the order given.
    rig.clock.Advance(rig.sim.Options().scanDelayMs);
    const InputReport first = page(0);
    EXPECT_EQ(first[2 + 1], 2);
    EXPECT_EQ(TextAt(first, 2, 20), "Demo Telecom");
    EXPECT_EQ(TextAt(first, 22, 7), "24601");
    EXPECT_EQ(first[2 + 29], 20);
    EXPECT_EQ(first[2 + 30], 7);
    const InputReport second = page(1);
    EXPECT_EQ(second[2], 1);
    // Only the low six bits of 70 are kept in that byte.
    EXPECT_EQ(second[2 + 29], 70 & 0x3F);
    EXPECT_EQ(page(2)[2 + 1], 0) << "past the last operator";

    // The choice is stored and shown in the modem status.
    rig.Exchange(Command(0x2B, "24602", 2), 0xAB);
    // The stored choice reads back after the zero byte at payload offset 0.
    EXPECT_EQ(TextAt(rig.Exchange({0xAB}, 0xAB).at(0), 1, 7), "24602");
    rig.reports.clear();
    rig.clock.Advance(1000);
    const InputReport status = rig.With(0xB7).at(0);
    // Payload byte 3 is the third byte of the modem word, so the flag is shifted down by 16 to
    // test it there.
    EXPECT_NE(status[2 + 3] & (kModemNetworkModeManual >> 16), 0);
}

// ---- Faults

TEST(ModuleSimulator, LostRequestsAreNotAnswered)
{
    SimRig rig;
    // The next two requests are dropped whatever they are; the APN write is one of them, so the
    // APN keeps its default.
    rig.sim.DropNextRequests(2);
    EXPECT_TRUE(rig.Exchange({0x81}, 0x81).empty());
    EXPECT_TRUE(rig.Exchange(Command(0x01, "lost.apn"), 0x81).empty());
    EXPECT_EQ(TextAt(rig.Exchange({0x81}, 0x81).at(0), 0, 50), "internet");
    // Lost requests are still recorded as received, marked lost.
    ASSERT_EQ(rig.sim.Received().size(), 3u);
    EXPECT_TRUE(rig.sim.Received()[0].lost);
    EXPECT_TRUE(rig.sim.Received()[1].lost);
    EXPECT_FALSE(rig.sim.Received()[2].lost);
    EXPECT_EQ(rig.sim.Counters().requestsLost, 2u);
}

TEST(ModuleSimulator, AnswerLatencyDelaysAnswers)
{
    SimRig rig;
    rig.clock.Advance(100);
    rig.sim.SetAnswerLatency(50);
    rig.reports.clear();
    rig.Write({0x81});
    // 49 ms after the write nothing has arrived; the answer comes at exactly 50 ms, as the times
    // of the sent and received records show.
    rig.clock.Advance(49);
    EXPECT_TRUE(rig.reports.empty());
    rig.clock.Advance(1);
    EXPECT_EQ(rig.reports.size(), 1u);
    EXPECT_EQ(rig.sim.Sent().back().timeMs, rig.sim.Received().back().timeMs + 50);
}

TEST(ModuleSimulator, RepeatedAndGarbageReportsKeepTheSequenceHonest)
{
    SimRig rig;
    rig.clock.Advance(100);
    rig.reports.clear();
    // One repeat makes the answer arrive twice, byte for byte.
    rig.sim.RepeatNextReports(1);
    rig.Exchange({0x81}, 0x81);
    ASSERT_EQ(rig.reports.size(), 2u);
    EXPECT_EQ(rig.reports[0], rig.reports[1]) << "the same report, same sequence bits";

    // With garbage certain, each answer follows a garbage report, so two writes give four reports
    // with the answers second and fourth.
    rig.sim.SetGarbageProbability(1.0);
    rig.reports.clear();
    rig.Write({0x81});
    rig.Write({0x82});
    rig.clock.Advance(20);
    ASSERT_EQ(rig.reports.size(), 4u);
    EXPECT_EQ(rig.reports[1][1], 0x81);
    EXPECT_EQ(rig.reports[3][1], 0x82);
    EXPECT_EQ(rig.sim.Counters().garbageReports, 2u);
    for (std::size_t i = 1; i < rig.reports.size(); ++i)
        EXPECT_NE(rig.reports[i][0] & 3, rig.reports[i - 1][0] & 3) << "garbage must not hide the next report";
}

TEST(ModuleSimulator, UnplugsItselfAfterTheGivenNumberOfReports)
{
    SimRig rig;
    bool lost = false;
    rig.bus.onOpenDeviceLost = [&] { lost = true; };
    rig.clock.Advance(100); // one status report
    // With one status report already sent, the answers to the first two writes make three reports;
    // then the module pulls itself and the third write is never answered.
    rig.sim.UnplugAfterReports(2);
    rig.Write({0x81});
    rig.Write({0x82});
    rig.Write({0x83});
    rig.clock.Advance(100);
    EXPECT_TRUE(lost);
    EXPECT_FALSE(rig.sim.IsOpen());
    EXPECT_TRUE(rig.bus.Enumerate().empty());
    EXPECT_EQ(rig.sim.Counters().reportsSent, 3u);
    rig.clock.Advance(5000);
    EXPECT_EQ(rig.sim.Counters().reportsSent, 3u) << "a pulled module is silent";
}

TEST(ModuleSimulator, FaultInjectionRepeatsExactlyForASeed)
{
    // Each run collects every sent report with its time; the counters show that each fault kind
    // occurred, so the comparison covers all three.
    const auto run = [](std::uint32_t seed) {
        SimulatorOptions options;
        options.seed = seed;
        options.faults.dropProbability = 0.3;
        options.faults.repeatProbability = 0.2;
        options.faults.garbageProbability = 0.2;
        SimRig rig(options);
        rig.Write({0x41});
        for (int i = 0; i < 60; ++i) {
            rig.Write({std::uint8_t(0x80 + i % 10)});
            rig.clock.Advance(70);
        }
        std::vector<std::pair<std::int64_t, InputReport>> sent;
        for (const auto& s : rig.sim.Sent())
            sent.emplace_back(s.timeMs, s.report);
        EXPECT_GT(rig.sim.Counters().requestsLost, 0u);
        EXPECT_GT(rig.sim.Counters().repeatedReports, 0u);
        EXPECT_GT(rig.sim.Counters().garbageReports, 0u);
        return sent;
    };
    // The same seed reproduces the run exactly, and another seed changes it.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

} // namespace
} // namespace qrl::sim::test
