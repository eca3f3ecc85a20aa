/*
 * Checks the packing of the Qrl2cr control word in both directions. DecodeQrl2cr turns a 32-bit
 * word into the struct, and ComposeQrl2crWord turns the struct back into a word. ProcessQRL2CR and
 * ComposeQRL2CR do the same through a four-byte payload and a planned command. The tests cover
 * single flag bits, the multi-bit restart, heartbeat and module-type fields, the bits the program
 * leaves alone, a seeded round trip, and the rules that tie the two password flags and the
 * defaults together.
 */
#include "settings/qrl2cr.h"

#include <gtest/gtest.h>
#include <random>

namespace qrl {
namespace {

// The word with nothing set: 1-hour modem restart and a zero heartbeat period are all zero bits.
Qrl2cr ZeroWord()
{
    Qrl2cr word;
    // Only the heartbeat period is cleared here, so the default-constructed word must already hold
    // every other field at its zero-bit value.
    word.heartbeatPeriod = 0;
    return word;
}

TEST(Qrl2crWord, EveryFlagBitBothWays)
{
    struct Case
    {
        const char* name;
        int bit;
        // A pointer to the bool member lets one loop set and check each flag through
        // expected.*field.
        bool Qrl2cr::*field;
    };
    const Case cases[] = {
        {"Use password on USB connect", 0, &Qrl2cr::usbPasswordOnConnect},
        {"HeartBeat check enabled", 2, &Qrl2cr::heartbeatCheckEnabled},
        {"Use SIM PIN", 6, &Qrl2cr::useSimPin},
        {"Show TCP statistics", 24, &Qrl2cr::showTcpStatistics},
        {"GPRS settings password", 25, &Qrl2cr::gprsSettingsPassword},
        {"arm with user code", 29, &Qrl2cr::armWithUserCode},
        {"M2M SIM card", 30, &Qrl2cr::m2mSimCard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Qrl2cr expected = ZeroWord();
        expected.*c.field = true;
        // Each case checks both directions: the lone bit decodes to a word with only that flag
        // set, and that word composes back to the lone bit.
        EXPECT_EQ(DecodeQrl2cr(1u << c.bit), expected);
        EXPECT_EQ(ComposeQrl2crWord(expected, false), 1u << c.bit);
    }
}

TEST(Qrl2crWord, FieldsOfSeveralBits)
{
    // Restart hours sit in bits 3..5 as hours minus one: 0x38 holds 7 there and reads 8, and 0x28
    // holds 5 and reads 6.
    EXPECT_EQ(DecodeQrl2cr(0x00000038).modemRestartHours, 8);
    EXPECT_EQ(DecodeQrl2cr(0x00000028).modemRestartHours, 6);
    // The heartbeat period takes bits 8..23: 0x00FDE800 shifted down by 8 is 0xFDE8, which is
    // 65000.
    EXPECT_EQ(DecodeQrl2cr(0x00FDE800).heartbeatPeriod, 65000);
    Qrl2cr word = ZeroWord();
    word.modemRestartHours = 6;
    word.heartbeatPeriod = 600;
    // 600 is 0x258, shifted up by 8 to 0x25800; 6 hours is stored as 5 in bits 3..5, which is
    // 0x28; together they make 0x25828.
    EXPECT_EQ(ComposeQrl2crWord(word, false), 0x00025828u);
    // Out-of-range restart hours are written within 1..8.
    word.modemRestartHours = 0;
    // Zero hours are raised to 1 and write field value 0; the 12 hours below are cut to 8 and
    // write 7.
    EXPECT_EQ(ComposeQrl2crWord(word, false) & 0x38u, 0x00u);
    word.modemRestartHours = 12;
    EXPECT_EQ(ComposeQrl2crWord(word, false) & 0x38u, 0x38u);
}

TEST(Qrl2crWord, ModuleTypeInBits26To28)
{
    struct Case
    {
        ModuleType type;
        std::uint32_t written; // bits 26..28
        ModuleType readBack;
    };
    // AlarmSystem has no code of its own in bits 26..28. It writes 0 and reads back as Auto, the
    // only case where readBack differs from type.
    const Case cases[] = {
        {ModuleType::Auto, 0, ModuleType::Auto},
        {ModuleType::Communicator, 1, ModuleType::Communicator},
        {ModuleType::AlarmSystem, 0, ModuleType::Auto},
        {ModuleType::AdvancedCommunicator, 2, ModuleType::AdvancedCommunicator},
        {ModuleType::Magellan, 3, ModuleType::Magellan},
        {ModuleType::Norvanta, 4, ModuleType::Norvanta},
        {ModuleType::FireAlarm, 5, ModuleType::FireAlarm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Qrl2cr word = ZeroWord();
        word.moduleType = c.type;
        EXPECT_EQ(ComposeQrl2crWord(word, false), c.written << 26);
        EXPECT_EQ(DecodeQrl2cr(c.written << 26).moduleType, c.readBack);
    }
    // Values 6 and 7 fit the three-bit field but name no type, so they decode to Auto.
    EXPECT_EQ(DecodeQrl2cr(6u << 26).moduleType, ModuleType::Auto);
    EXPECT_EQ(DecodeQrl2cr(7u << 26).moduleType, ModuleType::Auto);
}

TEST(Qrl2crWord, BitsTheProgramNeverSetsOrNeverReads)
{
    // Bit 1 is not read; bit 7 is reported by the module only; bit 31 comes from the GSM page's radio choice.
    const Qrl2cr all = DecodeQrl2cr(0xFFFFFFFF);
    // Bit 7 is read into simPinRejected, yet the composer never writes it back.
    EXPECT_TRUE(all.simPinRejected);
    const std::uint32_t written = ComposeQrl2crWord(all, false);
    // 0x80000082 masks bits 1, 7 and 31. With the radio flag false, none of them is written even
    // when every field is set.
    EXPECT_EQ(written & 0x80000082u, 0u);
    // The second argument alone decides bit 31.
    EXPECT_EQ(ComposeQrl2crWord(all, true) & 0x80000000u, 0x80000000u);
    // Bits 1 and 31 alone decode to the zero word, so neither has a field.
    EXPECT_EQ(DecodeQrl2cr(0x80000002), ZeroWord());
}

TEST(Qrl2crWord, ReadWordsWriteBackUnchangedApartFromTheModulesOwnBits)
{
    // Every bit the program keeps survives a read and a write; module types 6 and 7 have no meaning.
    constexpr std::uint32_t kProgramBits = ~0x80000082u;
    // The fixed seed keeps the 2000 words the same on each run, so a failure can be repeated from
    // the printed hex word.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        std::uint32_t word = random() & kProgramBits;
        // Types 6 and 7 would read back as Auto and write 0, so they are cleared first instead of
        // being counted as a loss.
        if (((word >> 26) & 7) >= 6)
            word &= ~(7u << 26);
        ASSERT_EQ(ComposeQrl2crWord(DecodeQrl2cr(word), false), word) << std::hex << word;
    }
}

TEST(Qrl2crWord, ProcessorAndComposer)
{
    Qrl2cr word;
    // The bytes form 0x20012C45, most significant first. Bit 29 is set, the heartbeat is 0x012C
    // (300), and the low byte 0x45 holds bits 0, 2 and 6. Bits 3..5 are zero, which gives 1 hour.
    ProcessQRL2CR(word, {0x20, 0x01, 0x2C, 0x45}); // 300 s heartbeat, SIM PIN, restart 1 h, user code
    EXPECT_TRUE(word.armWithUserCode);
    EXPECT_EQ(word.heartbeatPeriod, 300);
    EXPECT_TRUE(word.useSimPin);
    EXPECT_TRUE(word.usbPasswordOnConnect);
    const Qrl2cr before = word;
    // A three-byte payload is too short, so the word is left as it was.
    ProcessQRL2CR(word, {0xFF, 0xFF, 0xFF});
    EXPECT_EQ(word, before);

    CommandList out;
    ComposeQRL2CR(word, false, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].pauseAfterMs, 5);
    // The command is code 0x0A followed by the word's four bytes in the order they were read,
    // padded to a 64-byte report, with a 5 ms pause after it.
    EXPECT_EQ(tduomenys(out[0].report.begin(), out[0].report.begin() + 5), (tduomenys{0x0A, 0x20, 0x01, 0x2C, 0x45}));
    EXPECT_EQ(out[0].report.size(), 64u);
}

TEST(Qrl2crWord, PasswordBoxesAndDefaults)
{
    Qrl2cr word;
    word.gprsSettingsPassword = true;
    EXPECT_TRUE(UsbPasswordFieldEditable(word));
    // Turning the USB password on clears the GPRS settings password and makes its box uneditable.
    // The USB field stays editable while either flag is set.
    SetUsbPasswordOnConnect(word, true);
    EXPECT_FALSE(word.gprsSettingsPassword);
    EXPECT_FALSE(GprsSettingsPasswordEditable(word));
    EXPECT_TRUE(UsbPasswordFieldEditable(word));
    SetUsbPasswordOnConnect(word, false);
    EXPECT_TRUE(GprsSettingsPasswordEditable(word));
    EXPECT_FALSE(UsbPasswordFieldEditable(word));

    Qrl2cr set = DecodeQrl2cr(0xFFFFFFFF);
    Qrl2cr locked = set;
    // Without the lock, every field returns to its default except m2mSimCard and simPinRejected.
    SetQrl2crDefaults(set, false);
    Qrl2cr expected;
    expected.modemRestartHours = kDefaultModemRestartHours;
    expected.m2mSimCard = true;     // kept
    expected.simPinRejected = true; // the module's report stays until it reports otherwise
    EXPECT_EQ(set, expected);
    // With the lock, the USB password, the heartbeat check and the heartbeat period keep their
    // values, while the SIM PIN flag and the module type are still reset.
    SetQrl2crDefaults(locked, true);
    EXPECT_TRUE(locked.usbPasswordOnConnect);
    EXPECT_TRUE(locked.heartbeatCheckEnabled);
    EXPECT_EQ(locked.heartbeatPeriod, 0xFFFF);
    EXPECT_FALSE(locked.useSimPin);
    EXPECT_EQ(locked.moduleType, ModuleType::Auto);
}

} // namespace
} // namespace qrl
