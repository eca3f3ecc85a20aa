#pragma once

// What the simulated module tells about its modem in every status report (0xB7): the 16-byte state block
// and, beside it, one line of its AT traffic.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace qrl::sim {

using StateBlock = std::array<std::uint8_t, 16>;

// Bits of the modem status word (state block bytes 1..4, little-endian).
enum ModemBit : std::uint32_t
{
    kModemPresent = 1u << 0,
    kModemRegistered = 1u << 1,
    kModemPinOk = 1u << 3,
    kModemConfigured = 1u << 5,
    kModemTimeReceived = 1u << 6,
    kModemMncReceived = 1u << 7,
    kModemGprsConfigured = 1u << 13,
    kModemGprsActivated = 1u << 14,
    kModemFactoryResetDone = 1u << 15,
    kModemNetworkModeManual = 1u << 19,
};

// The modem's state as time passes after power-up, with the reporting channels' counters.
class ModemStatus
{
public:
    void PowerOn(std::int64_t nowMs);
    void SetManualNetwork(bool manual) { manualNetwork_ = manual; }
    void MarkFactoryReset() { factoryResetDone_ = true; }
    // An event went out on a channel (0 GPRS channel 1, 1 GPRS channel 2, 3 cloud, 4 remote).
    void CountSent(std::uint8_t channel);

    std::uint32_t ModemWord(std::int64_t nowMs) const;
    bool Registered(std::int64_t nowMs) const { return (ModemWord(nowMs) & kModemRegistered) != 0; }
    // The block of the next status report; each report describes the next channel in turn.
    StateBlock NextBlock(std::int64_t nowMs);

private:
    std::int64_t poweredOnAt_ = 0;
    bool manualNetwork_ = false;
    bool factoryResetDone_ = false;
    unsigned blocks_ = 0;
    std::array<std::uint8_t, 5> sent_{};
};

// One line of modem traffic: the module's command to the modem (shown ">>") or the modem's answer ("<<").
struct UsartLine
{
    std::string text;
    bool fromModem = false;
};

// The module's AT traffic: a short power-up dialogue, then a polling cycle for ever; lines that the module
// adds (service commands and their answers) go out first. The cycle has quiet seconds without a line.
class UsartTraffic
{
public:
    static constexpr std::size_t kMaxText = 44; // what fits into a status report

    void Restart();
    // Queues a line, cut into pieces that fit a status report.
    void Queue(std::string_view text, bool fromModem);
    // The line for the next status report; none in a quiet second.
    std::optional<UsartLine> Next();

private:
    std::deque<UsartLine> queued_;
    std::size_t position_ = 0; // in the power-up dialogue followed by the cycle
};

} // namespace qrl::sim
