#include "sim/compressed_log_data.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace qrl::sim {
namespace {

// Command status bits of an event.
constexpr std::uint8_t kOk = 0x01;
constexpr std::uint8_t kError = 0x02;
constexpr std::uint8_t kBusy = 0x04;
constexpr std::uint8_t kNoCarrier = 0x08;

// Modem status bits.
constexpr std::uint16_t kPresent = 0x0001;
constexpr std::uint16_t kAttached = 0x0002;
constexpr std::uint16_t kConfigured = 0x0004;
constexpr std::uint16_t kTcpConnected = 0x0008;
constexpr std::uint16_t kTcpConnecting = 0x0010;
constexpr std::uint16_t kMakingCall = 0x0080;
constexpr std::uint16_t kIncomingCall = 0x0100;
constexpr std::uint16_t kCallInProgress = 0x0200;
constexpr std::uint16_t kUnreadMessage = 0x1000;

// Protocols of a TCP send and the cloud commands this module sends.
constexpr std::uint8_t kFibro = 3;
constexpr std::uint8_t kSia = 4;
constexpr std::uint8_t kCloud = 15;
constexpr std::uint8_t kPing = 0x19;
constexpr std::uint8_t kSysStatus = 0x1D;
constexpr std::uint8_t kContactId = 0x06;
constexpr std::uint8_t kEventLog = 0x0F;
constexpr std::uint8_t kModulesInfo = 0x03;

// The set-up and monitoring commands of this firmware, by bit.
constexpr std::string_view kSetupCommands[] = {
    "GPIOLED", "GMM",  "GMR",  "CGSN", "CCID", "CIMI", "CMGD", "APN",  "APNUser",
    "APNPass", "CHAP", "CMGF", "ATE0", "CTZU", "CPMS", "CNMI", "COLP", "UPSD",
};
constexpr std::string_view kMonitoringCommands[] = {
    "CREG", "CGREG", "CIND", "CPAS", "CSQ", "UPSND", "USORD", "USOCTL",
};
constexpr std::uint32_t kAllSetup = (1u << std::size(kSetupCommands)) - 1;
constexpr std::uint16_t kCreg = 0x01, kCgreg = 0x02, kCsq = 0x10, kUpsnd = 0x20;

class LogBuilder
{
public:
    std::vector<tduomenys> Take() { return std::move(elements_); }

    void Event(std::uint8_t code, std::initializer_list<std::uint8_t> data = {}) { Event(code, tduomenys(data)); }
    void Event(std::uint8_t code, const tduomenys& data)
    {
        tduomenys element{static_cast<std::uint8_t>(data.size() + 1), code};
        element.insert(element.end(), data.begin(), data.end());
        elements_.push_back(std::move(element));
    }

    void Text(std::uint8_t code, std::string_view text) { Event(code, tduomenys(text.begin(), text.end())); }
    // The module keeps its identity as 16-bit characters, low byte first, without the last zero byte.
    void WideText(std::uint8_t code, std::string_view text)
    {
        tduomenys bytes;
        for (char c : text) {
            bytes.push_back(static_cast<std::uint8_t>(c));
            bytes.push_back(0);
        }
        bytes.pop_back();
        Event(code, bytes);
    }
    void CommandName(std::uint8_t code, int bit, std::string_view name)
    {
        tduomenys data{static_cast<std::uint8_t>(bit), 0};
        data.insert(data.end(), name.begin(), name.end());
        Event(code, data);
    }

    // Date and time packed into four bytes: year and minute bits, month and minute, day and second,
    // hour and second.
    void Timestamp(int month, int day, int hour, int minute, int second)
    {
        const int year = 24;
        Event(1, {static_cast<std::uint8_t>(year | (minute >> 4) << 6),
                  static_cast<std::uint8_t>(month | (minute & 0x0F) << 4),
                  static_cast<std::uint8_t>(day | (second >> 3) << 5),
                  static_cast<std::uint8_t>(hour | (second & 0x07) << 5)});
    }
    void Setup(std::uint32_t ok, std::uint32_t err)
    {
        Event(2, {Byte(ok, 0), Byte(ok, 1), Byte(ok, 2), Byte(ok, 3), Byte(err, 0), Byte(err, 1), Byte(err, 2),
                  Byte(err, 3)});
    }
    void Flags(std::uint16_t ok, std::uint16_t err)
    {
        Event(3, {Byte(ok, 0), Byte(ok, 1), Byte(err, 0), Byte(err, 1)});
    }
    void ModemStatus(std::uint16_t flags, std::uint8_t level) { Event(4, {Byte(flags, 0), Byte(flags, 1), level}); }
    void ShortStatus(std::uint8_t flags, std::uint8_t level)
    {
        Event(41, {static_cast<std::uint8_t>((flags & 0x1F) | level << 5)});
    }
    void TcpSend(std::uint8_t status, std::uint8_t protocol, std::uint8_t command, int length)
    {
        Event(10, {status, static_cast<std::uint8_t>(protocol << 2), command, Byte(length, 0), Byte(length, 1)});
    }
    // A custom event carries the module's live-log event number, its sub-code and up to three more bytes.
    void Custom(std::uint8_t code, std::initializer_list<std::uint8_t> data) { Event(code, data); }

private:
    static std::uint8_t Byte(std::uint32_t v, int n) { return static_cast<std::uint8_t>(v >> (8 * n)); }

    std::vector<tduomenys> elements_;
};

// Power-up: identity, command names, the modem set-up and the first connection to the monitoring station.
void PowerUp(LogBuilder& log)
{
    log.Event(32, {2});
    log.Text(33, "SARA-U270");
    log.WideText(34, "QRL1G v1.05.a");
    log.WideText(35, "1235300017");
    for (std::size_t bit = 0; bit < std::size(kSetupCommands); ++bit)
        log.CommandName(36, static_cast<int>(bit), kSetupCommands[bit]);
    for (std::size_t bit = 0; bit < std::size(kMonitoringCommands); ++bit)
        log.CommandName(37, static_cast<int>(bit), kMonitoringCommands[bit]);

    log.Event(1, {0, 0, 0, 0}); // the clock is not set before the network gives the time
    log.Event(11, {kOk});
    log.Event(30, {kOk});
    log.Event(20, {kOk});
    log.Event(19, {kOk});
    log.Custom(38, {34, 36});                   // SIM PIN accepted
    log.Setup(kAllSetup & ~(1u << 9), 1u << 9); // the APN password was refused once
    log.Setup(kAllSetup, 0);
    log.Event(18, {kOk});
    log.Event(28, {kOk});
    log.Event(29, {kOk, 1});
    log.ModemStatus(kPresent | kAttached | kConfigured, 0);
    log.Event(31, {kOk});
    log.Timestamp(3, 15, 6, 58, 4);
    log.Event(25, {kOk});
    log.Flags(kCreg | kCgreg | kCsq, 0);
    log.ModemStatus(kPresent | kAttached | kConfigured, 3);
    log.Event(24, {kOk});
    log.Event(23, {kOk});
    log.Event(26, {kOk});
    log.ModemStatus(kPresent | kAttached | kConfigured | kTcpConnecting, 3);
    log.Event(8, {kOk, 0});
    log.TcpSend(kOk, kCloud, kModulesInfo, 58);
    log.Event(14, {kOk, 0});
    log.Custom(40, {53, 4, 0}); // connecting to the cloud server
    log.TcpSend(kOk, kCloud, kPing, 16);
}

// One hour of monitoring; every few hours something happens in the building.
void Hour(LogBuilder& log, int hour)
{
    const std::uint8_t level = static_cast<std::uint8_t>(2 + hour % 3);
    const std::uint16_t online = kPresent | kAttached | kConfigured | kTcpConnected;
    log.Timestamp(3, 15, hour, (hour * 7) % 60, (hour * 13) % 60);
    log.ModemStatus(online, level);
    log.Flags(kCreg | kCgreg | kCsq | kUpsnd, hour == 9 ? kCsq : 0);
    log.ShortStatus(static_cast<std::uint8_t>(online), level);
    log.TcpSend(kOk, kCloud, kPing, 16);
    log.Event(14, {kOk, 0});
    log.TcpSend(kOk, kCloud, kSysStatus, 40);
    log.Event(14, {kOk, 0});

    switch (hour % 6) {
    case 1: // a zone is violated: Contact ID to the monitoring station and to the cloud
        log.Custom(42, {38, 1, static_cast<std::uint8_t>(hour)});
        log.Custom(42, {3, 0x11, 0x30, 0x01, static_cast<std::uint8_t>(hour)});
        log.TcpSend(kOk, kFibro, 0, 64);
        log.TcpSend(kOk, kCloud, kContactId, 24);
        log.Event(14, {kOk, 1});
        log.Custom(42, {38, 2, static_cast<std::uint8_t>(hour)});
        break;
    case 2: // an SMS report to a user, and the user's SMS command
        log.Custom(39, {15, 0x73, 0x68, 0x20, 0x13});
        log.Event(12, {kOk});
        log.ModemStatus(online | kUnreadMessage, level);
        log.Event(7, {kOk});
        log.Custom(39, {34, 17, 0});
        log.Event(16, {kOk});
        break;
    case 3: // a voice call out, answered, with a DTMF command
        log.ModemStatus(online | kMakingCall, level);
        log.Event(6, {kOk});
        log.Custom(40, {35, 0x49, 0x96, 0x02, 0xD2});
        log.Event(13, {kOk});
        log.Custom(40, {34, 37, '1'});
        log.Custom(40, {39, 1, 1});
        log.Event(15, {kOk});
        break;
    case 4: // an incoming call from an unknown number
        log.ModemStatus(online | kIncomingCall, level);
        log.Custom(40, {36, 0x0B, 0xEB, 0xC2, 0x0F});
        log.Event(21, {kOk});
        log.ModemStatus(online | kCallInProgress, level);
        log.Event(15, {kOk | kNoCarrier});
        break;
    case 5: // the server does not answer: reconnect
        log.TcpSend(kError, kCloud, kEventLog, 32);
        log.Event(27, {kError});
        log.Event(9, {kOk, 0});
        log.Event(8, {kBusy, 0});
        log.Custom(42, {77, 0x00, 0x64});
        log.Event(8, {kOk, 0});
        log.TcpSend(kOk, kSia, 0, 48);
        break;
    default:
        break;
    }
}

// The evening: a balance check, an SMS that fails, a modem restart and the set-up after it.
void Evening(LogBuilder& log)
{
    log.Timestamp(3, 15, 21, 30, 0);
    log.Event(22, {kOk});
    log.Custom(38, {69, 0, 0});
    log.Event(12, {kError});
    log.Custom(38, {78, 0x01, 0xF4});
    log.Custom(38, {34, 8, 0});
    log.Event(17, {kOk});
    log.Event(5);
    log.Custom(38, {34, 1, 0});
    log.Timestamp(3, 15, 21, 31, 12);
    log.Event(11, {kOk});
    log.Event(20, {kOk});
    log.Setup(kAllSetup, 0);
    log.Event(29, {kOk, 1});
    log.Event(24, {kOk});
    log.Event(26, {kOk});
    log.Event(8, {kOk, 0});
    log.ShortStatus(static_cast<std::uint8_t>(kPresent | kAttached | kConfigured | kTcpConnected), 4);
    log.TcpSend(kOk, kCloud, kPing, 16);
    log.Timestamp(3, 15, 22, 0, 0);
}

} // namespace

std::vector<tduomenys> DemoCompressedLog()
{
    LogBuilder log;
    PowerUp(log);
    for (int hour = 7; hour <= 20; ++hour)
        Hour(log, hour);
    Evening(log);
    return log.Take();
}

} // namespace qrl::sim
