/*
 * Works out the simulated modem's state from the time since PowerOn and packs it into the 16-byte
 * status block, together with a rotating channel and signal level. Separately, it supplies one
 * line of AT traffic per status report: queued lines first, then a fixed power-up dialogue, then
 * an endless polling cycle. PowerOn should come before ModemWord and NextBlock, because every
 * delay is measured from poweredOnAt_.
 */
#include "sim/modem_status.h"

#include <algorithm>

namespace qrl::sim {
namespace {

// The modem comes up step by step after power-up.
struct BootStep
{
    std::int64_t afterMs;
    std::uint32_t bits;
};
// Bits add up over time. At 1500 ms the word is Present|PinOk|Configured, registration follows at
// 2000 ms and GPRS at 3000 ms.
constexpr std::array<BootStep, 4> kBootSteps{{
    {0, kModemPresent},
    {1000, kModemPinOk | kModemConfigured},
    {2000, kModemRegistered | kModemTimeReceived | kModemMncReceived},
    {3000, kModemGprsConfigured | kModemGprsActivated},
}};

// Channels in the order the status reports describe them, and whether the module keeps a connection on
// them (GPRS channel 1 and the cloud server do, once GPRS is up).
struct ChannelInfo
{
    std::uint8_t number;
    bool connected;
};
// The channel numbers index sent_, which has five counters.
constexpr std::array<ChannelInfo, 4> kChannels{{{0, true}, {1, false}, {3, true}, {4, false}}};

// Connection status bits of a connected channel: TcpSocket, Created, Connected.
constexpr std::uint16_t kConnectedChannelBits = (1u << 6) | (1u << 7) | (1u << 8);

// Levels repeat every five blocks and channels every four, so a channel/level pair recurs every 20
// blocks.
constexpr std::array<std::uint8_t, 5> kSignalLevels{4, 4, 5, 4, 3};

constexpr std::uint8_t kHardwareReady = 0x01;
constexpr std::uint8_t kHardwareGsmEnable = 0x02;
constexpr std::uint8_t kHardwareTurnedOn = 0x04;

// Power-up dialogue, then the polling cycle; an empty text is a quiet second.
struct ScriptLine
{
    std::string_view text;
    bool fromModem;
};
constexpr std::array<ScriptLine, 6> kPowerUp{{
    {"ATE0", false},
    {"OK", true},
    {"AT+CPIN?", false},
    {"+CPIN: READY", true},
    {"AT+COPS=0", false},
    {"OK", true},
}};
constexpr std::array<ScriptLine, 12> kPollingCycle{{
    {"AT+CSQ", false},
    {"+CSQ: 20,0", true},
    {"OK", true},
    {"", false},
    {"AT+CREG?", false},
    {"+CREG: 0,1", true},
    {"OK", true},
    {"", false},
    {"AT+COPS?", false},
    {"+COPS: 0,0,\"Demo Telecom\",7", true},
    {"OK", true},
    {"", false},
}};

} // namespace

void ModemStatus::PowerOn(std::int64_t nowMs)
{
    // Restarts the channel rotation at channel 0. The sent counters and the manual-network flag
    // survive a power-up.
    poweredOnAt_ = nowMs;
    factoryResetDone_ = false;
    blocks_ = 0;
}

void ModemStatus::CountSent(std::uint8_t channel)
{
    // Other channel numbers are ignored. The byte counters wrap after 255.
    if (channel < sent_.size())
        ++sent_[channel];
}

std::uint32_t ModemStatus::ModemWord(std::int64_t nowMs) const
{
    std::uint32_t word = 0;
    for (const BootStep& step : kBootSteps)
        if (nowMs - poweredOnAt_ >= step.afterMs)
            word |= step.bits;
    if (manualNetwork_)
        word |= kModemNetworkModeManual;
    if (factoryResetDone_)
        word |= kModemFactoryResetDone;
    return word;
}

StateBlock ModemStatus::NextBlock(std::int64_t nowMs)
{
    const std::uint32_t modem = ModemWord(nowMs);
    // Read before the increment, so the first block after PowerOn describes channel 0 at level 4.
    const ChannelInfo& channel = kChannels[blocks_ % kChannels.size()];
    const std::uint8_t level = kSignalLevels[blocks_ % kSignalLevels.size()];
    ++blocks_;

    const bool gprsUp = (modem & kModemGprsActivated) != 0;
    // A connected channel shows its bits only once GPRS is activated, 3000 ms after power-up.
    const std::uint16_t connection = channel.connected && gprsUp ? kConnectedChannelBits : 0;
    const std::uint8_t hardware = nowMs - poweredOnAt_ >= 500 ? kHardwareReady | kHardwareGsmEnable | kHardwareTurnedOn
                                                              : kHardwareReady | kHardwareGsmEnable;

    StateBlock block{};
    block[0] = hardware;
    // Bytes 1..4 hold the word in little-endian order; bytes 5, 6 and 13..15 stay zero.
    for (int i = 0; i < 4; ++i)
        block[1 + i] = std::uint8_t(modem >> (8 * i));
    block[7] = std::uint8_t(connection);
    block[8] = std::uint8_t(connection >> 8);
    // Before registration the signal level reads 0.
    block[9] = (modem & kModemRegistered) ? level : 0;
    block[10] = 0; // nothing waits in the buffers
    block[11] = sent_[channel.number];
    block[12] = channel.number;
    return block;
}

void UsartTraffic::Restart()
{
    queued_.clear();
    position_ = 0;
}

void UsartTraffic::Queue(std::string_view text, bool fromModem)
{
    // Text is cut at kMaxText, so 100 characters become 44, 44 and 12. Empty text queues nothing.
    while (!text.empty()) {
        const std::string_view piece = text.substr(0, kMaxText);
        queued_.push_back({std::string(piece), fromModem});
        text.remove_prefix(piece.size());
    }
}

std::optional<UsartLine> UsartTraffic::Next()
{
    if (!queued_.empty()) {
        UsartLine line = std::move(queued_.front());
        queued_.pop_front();
        return line;
    }
    // Once past the power-up lines, the position indexes the cycle.
    const ScriptLine& line = position_ < kPowerUp.size()
                                 ? kPowerUp[position_]
                                 : kPollingCycle[(position_ - kPowerUp.size()) % kPollingCycle.size()];
    ++position_;
    // At 18 the position returns to 6, so the cycle repeats without replaying the power-up.
    if (position_ >= kPowerUp.size() + kPollingCycle.size())
        position_ = kPowerUp.size(); // keeps the counter small on a long demo run
    // A quiet second still uses up a position.
    if (line.text.empty())
        return std::nullopt;
    return UsartLine{std::string(line.text), line.fromModem};
}

} // namespace qrl::sim
