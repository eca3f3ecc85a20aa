#pragma once

// ModuleSimulator: a module that lives in the program. It keeps every setting, answers every read
// request, confirms every write, streams status reports, modem traffic and the live log, serves the
// compressed log and the operator scan, guards itself with the USB password, and can be told to misbehave.
// It is the demo module and the peer of the end-to-end tests.
//
// It runs on the thread of the TimerService it is given and uses nothing else: no global state, no clock
// of its own, no randomness but its seeded generator, so a run repeats exactly. Destroying a plugged
// simulator pulls its plug first.

#include "link/device_bus.h"
#include "link/timer_service.h"
#include "link/virtual_module.h"
#include "sim/compressed_log.h"
#include "sim/live_log.h"
#include "sim/modem_status.h"
#include "sim/operator_scan.h"
#include "sim/settings_store.h"
#include "sim/simulator_options.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <span>

namespace qrl::sim {

// Status byte bits of every report the module sends.
inline constexpr std::uint8_t kStatusPasswordRejected = 0x40;
inline constexpr std::uint8_t kStatusPasswordRequired = 0x10;
inline constexpr std::uint8_t kStatusSettingsLocked = 0x04;
inline constexpr std::uint8_t kStatusSequenceMask = 0x03;

enum class SentKind
{
    Answer,  // the answer to a request or the confirmation of a write
    Status,  // periodic status report, or the one that follows a login attempt
    LiveLog, // live log record, plain or encrypted
    Garbage, // injected random report
    Repeat,  // injected repeat of the report before it, same sequence bits
};

struct ReceivedReport
{
    std::int64_t timeMs = 0;
    OutputReport report{};
    bool lost = false; // dropped by fault injection, never seen by the module
};

struct SentReport
{
    std::int64_t timeMs = 0;
    InputReport report{};
    SentKind kind = SentKind::Answer;
};

struct SimulatorCounters
{
    std::uint64_t requestsReceived = 0; // every report the PC wrote, lost ones included
    std::uint64_t requestsLost = 0;
    std::uint64_t requestsIgnored = 0; // unknown codes, items the module lacks, anything but a login while locked
    std::uint64_t answers = 0;
    std::uint64_t statusReports = 0;
    std::uint64_t liveRecords = 0;
    std::uint64_t garbageReports = 0;
    std::uint64_t repeatedReports = 0;
    std::uint64_t reportsSent = 0; // all of the above that went out
};

using ClockBytes = std::array<std::uint8_t, 7>; // year - 2000, month, day, hour, minute, second, 0

class ModuleSimulator : public VirtualModule
{
public:
    ModuleSimulator(TimerService& timers, SimulatorOptions options = {});
    ~ModuleSimulator() override;
    ModuleSimulator(const ModuleSimulator&) = delete;
    ModuleSimulator& operator=(const ModuleSimulator&) = delete;

    HidDeviceInfo Info() const override;
    void OnOutputReport(const OutputReport& report) override;
    void OnOpened() override;
    void OnClosed() override;

    const SimulatorOptions& Options() const { return options_; }
    // The module's memory; tests may read and change it at any time.
    SettingsStore& Settings() { return settings_; }
    const SettingsStore& Settings() const { return settings_; }

    // Replaces the stored compressed log (elements: L, code, L - 1 data bytes); std::invalid_argument for a
    // malformed element, and the log stays as it was.
    void SetCompressedLog(std::vector<tduomenys> elements) { compressedLog_.SetEvents(std::move(elements)); }
    const std::vector<tduomenys>& CompressedLog() const { return compressedLog_.Events(); }
    void SetOperators(std::vector<NetworkOperator> operators) { scan_.SetOperators(std::move(operators)); }
    // The modem has already searched and found these operators (a module that has run for a while): its
    // pages answer them before the PC asks for a new search.
    void SetOperatorsFound(std::vector<NetworkOperator> operators)
    {
        scan_.SetOperators(std::move(operators));
        scan_.Start(timers_.NowMs(), 0);
    }
    // Records (61 bytes, type first) the monitor sends before the next records of its story, in order, as
    // a module reports what just happened (a panel answering on its serial link, a feature it announces).
    void QueueLiveRecord(tduomenys record) { queuedLive_.push_back(std::move(record)); }
    // The clock the PC set last (0x43), if any.
    const std::optional<ClockBytes>& Clock() const { return clock_; }

    // ---- Fault injection, also settable through SimulatorOptions::faults.
    void SetAnswerLatency(int ms) { options_.answerLatencyMs = ms; }
    void DropNextRequests(int count) { faults_.dropNextRequests = count; }
    void SetDropProbability(double p) { faults_.dropProbability = p; }
    void RepeatNextReports(int count) { faults_.repeatNextReports = count; }
    void SetRepeatProbability(double p) { faults_.repeatProbability = p; }
    void SetGarbageProbability(double p) { faults_.garbageProbability = p; }
    // Pulls the plug once this many more reports have been sent; nullopt cancels.
    void UnplugAfterReports(std::optional<std::uint64_t> reports);

    // ---- State, for tests and the demo.
    bool IsOpen() const { return open_; }
    bool IsMonitoring() const { return monitoring_; }
    // The module waits for the USB password before it answers anything.
    bool PasswordRequired() const;
    // The protected settings are locked (not unlocked in this session, or after a wrong password).
    bool SettingsLocked() const { return !unlocked_ || rejected_; }
    bool PasswordRejected() const { return rejected_; }
    // The status byte without its sequence bits.
    std::uint8_t StatusFlags() const;

    // ---- What happened, with virtual times; each log keeps the last SimulatorOptions::historyLimit.
    const std::deque<ReceivedReport>& Received() const { return received_; }
    const std::deque<SentReport>& Sent() const { return sent_; }
    const SimulatorCounters& Counters() const { return counters_; }

private:
    using Handler = void (ModuleSimulator::*)(std::span<const std::uint8_t> payload);
    struct CommandRow
    {
        std::uint8_t code;
        Handler handler;
    };
    static const CommandRow* FindCommand(std::uint8_t code);

    // Commands that are not settings.
    void StopMonitor(std::span<const std::uint8_t> payload);
    void StartMonitor(std::span<const std::uint8_t> payload);
    void Login(std::span<const std::uint8_t> payload);
    void SetClock(std::span<const std::uint8_t> payload);
    void NetworkPage(std::span<const std::uint8_t> payload);
    void StartScan(std::span<const std::uint8_t> payload);
    void RawCommand(std::span<const std::uint8_t> payload);
    void StartCompressedLog(std::span<const std::uint8_t> payload);
    void NextCompressedEvent(std::span<const std::uint8_t> payload);
    void FactoryReset(std::span<const std::uint8_t> payload);
    void EncryptedLogRequest(std::span<const std::uint8_t> payload);

    void Handle(const OutputReport& report);
    void ReadSetting(const SettingKey& key);
    void WriteSetting(const SettingKey& key, std::span<const std::uint8_t> payload);
    tduomenys ItemAnswer(const SettingKey& key) const;
    bool LockConfigured() const;
    // What the serial panel answers to the PC password the PC just sent after the serial settings.
    void QueuePanelAnswer(std::span<const std::uint8_t> password);

    // Runs fn after the answer latency, unless the session has ended by then.
    void Later(int ms, std::function<void()> fn);
    void Answer(std::uint8_t code, tduomenys payload);
    void StatusTick();
    void LiveLogTick();
    void SendStatus();
    void SendReport(std::uint8_t code, const tduomenys& payload, SentKind kind);
    void Emit(const InputReport& report, SentKind kind);
    std::uint8_t NextSequence();
    bool Chance(double probability);

    TimerService& timers_;
    SimulatorOptions options_;
    FaultOptions& faults_ = options_.faults;
    std::mt19937 random_;

    SettingsStore settings_;
    ModemStatus modem_;
    UsartTraffic usart_;
    LiveLogScript liveLog_;
    CompressedLogStore compressedLog_;
    OperatorScan scan_;
    std::optional<ClockBytes> clock_;
    std::deque<tduomenys> queuedLive_;

    bool open_ = false;
    unsigned session_ = 0;
    bool monitoring_ = false;
    bool encryptAll_ = false;
    bool unlocked_ = true;
    bool rejected_ = false;
    std::uint8_t sequence_ = 0;
    std::uint8_t usartSequence_ = 0;
    bool serialSettingsJustWritten_ = false; // the last write was the panel series or the baud rate
    std::optional<std::uint64_t> unplugAt_;  // value of counters_.reportsSent at which the plug is pulled

    std::unique_ptr<Timer> statusTimer_;
    std::unique_ptr<Timer> liveLogTimer_;

    std::deque<ReceivedReport> received_;
    std::deque<SentReport> sent_;
    SimulatorCounters counters_;

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qrl::sim
