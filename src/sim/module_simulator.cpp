#include "sim/module_simulator.h"

#include <algorithm>
#include <array>
#include <string>

namespace qrl::sim {
namespace {

constexpr std::uint8_t kStatusReportCode = 0xB7;
constexpr std::uint8_t kPlainLogCode = 0xB9;
constexpr std::uint8_t kEncryptedLogCode = 0xA3;
constexpr std::uint8_t kNetworkPageCode = 0x45;
constexpr std::uint8_t kCompressedEventCode = 0x49;
constexpr std::uint8_t kUsbPasswordCode = 0x87;
constexpr std::uint8_t kSelectedNetworkCode = 0xAB;
constexpr std::uint8_t kLoginCode = 0x42;

// Bits of the module control word that guard the module: "password on USB connect" and "password to
// prevent GPRS settings changing".
constexpr std::uint32_t kPasswordAtConnect = 1u << 0;
constexpr std::uint32_t kPasswordGuardsGprs = 1u << 25;

// While the settings are locked the module keeps the GPRS reporting settings and the password as they are:
// writes of these codes are answered with the unchanged item...
constexpr std::array<std::uint8_t, 4> kLockedWrites{0x00, 0x04, 0x05, 0x07};
// ...and a new module control word keeps its guarded bits: password use, heartbeat check and period.
constexpr std::uint8_t kControlWordWrite = 0x0A;
constexpr std::uint32_t kLockedControlBits = kPasswordAtConnect | (1u << 2) | 0x00FFFF00u | kPasswordGuardsGprs;

// The panel's serial link: the PC password (0x22) and the serial settings, panel series (0x32) and baud
// rate (0x33), by the codes the module answers them with.
constexpr std::uint8_t kPanelPasswordCode = 0xA2;
constexpr std::uint8_t kSerialConfigurationCode = 0xB2;
constexpr std::uint8_t kSerialBaudrateCode = 0xB3;
constexpr std::uint8_t kSeriesEvo = 2;

// Live log records of the serial link (type 0x28): the state as a sub-code, then 1 for an EVO panel.
constexpr std::uint8_t kSerialInfoRecord = 0x28;
struct PanelLinkCodes
{
    std::uint8_t connecting;
    std::uint8_t connected;
    std::uint8_t wrongPassword; // [911] from SP panels, [3012] from EVO panels
};
constexpr PanelLinkCodes kSpPanelCodes{1, 9, 10};
constexpr PanelLinkCodes kEvoPanelCodes{2, 9, 8};
constexpr std::uint8_t kPanelNoAnswer = 11;

// The PC password as the panel compares it: one digit per nibble, the digit 0 sent as A.
std::string PanelPassword(std::span<const std::uint8_t> bytes)
{
    std::string digits;
    for (const std::uint8_t b : bytes.first(2))
        for (const int nibble : {b >> 4, b & 0xF})
            digits.push_back(nibble == 0xA ? '0' : "0123456789ABCDEF"[nibble]);
    return digits;
}

// The USART block inside a status report's payload: flags byte, length byte, then the text.
constexpr std::size_t kUsartFlagsAt = 16;
constexpr std::size_t kUsartLengthAt = 17;
constexpr std::size_t kUsartTextAt = 18;
constexpr std::uint8_t kUsartFromModem = 0x40;

// The text of a zero-padded field: up to the first zero byte, at most max bytes.
std::string FieldText(std::span<const std::uint8_t> bytes, std::size_t max)
{
    const auto field = bytes.first(std::min(bytes.size(), max));
    return std::string(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
}

std::uint32_t Be32(std::span<const std::uint8_t> b)
{
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

} // namespace

ModuleSimulator::ModuleSimulator(TimerService& timers, SimulatorOptions options)
    : timers_(timers), options_(std::move(options)), random_(options_.seed), settings_(options_.product)
{
    unplugAt_ = faults_.unplugAfterReports;
    statusTimer_ = timers_.CreateTimer([this] { StatusTick(); });
    liveLogTimer_ = timers_.CreateTimer([this] { LiveLogTick(); });
}

ModuleSimulator::~ModuleSimulator()
{
    *alive_ = false;
    if (unplug) {
        const auto pull = unplug; // the host may reset unplug while it runs
        pull();
    }
}

HidDeviceInfo ModuleSimulator::Info() const
{
    HidDeviceInfo info;
    info.vendorId = kModuleVendorId;
    info.productId = kModuleProductId;
    info.releaseNumber = options_.releaseNumber;
    info.product = options_.product;
    info.serial = options_.serial;
    return info;
}

// ---- Session

void ModuleSimulator::OnOpened()
{
    open_ = true;
    ++session_;
    monitoring_ = false;
    unlocked_ = !LockConfigured();
    rejected_ = false;
    modem_.PowerOn(timers_.NowMs());
    usart_.Restart();
    liveLog_.Restart();
    statusTimer_->Start(options_.firstStatusDelayMs);
}

void ModuleSimulator::OnClosed()
{
    open_ = false;
    ++session_;
    monitoring_ = false;
    statusTimer_->Stop();
    liveLogTimer_->Stop();
}

void ModuleSimulator::UnplugAfterReports(std::optional<std::uint64_t> reports)
{
    unplugAt_.reset();
    if (reports)
        unplugAt_ = counters_.reportsSent + *reports;
}

bool ModuleSimulator::LockConfigured() const
{
    return !settings_.UsbPassword().empty() &&
           (settings_.ModuleControlWord() & (kPasswordAtConnect | kPasswordGuardsGprs)) != 0;
}

bool ModuleSimulator::PasswordRequired() const
{
    return !unlocked_ && !settings_.UsbPassword().empty() && (settings_.ModuleControlWord() & kPasswordAtConnect);
}

std::uint8_t ModuleSimulator::StatusFlags() const
{
    std::uint8_t flags = 0;
    if (rejected_)
        flags |= kStatusPasswordRejected;
    if (PasswordRequired())
        flags |= kStatusPasswordRequired;
    if (SettingsLocked())
        flags |= kStatusSettingsLocked;
    return flags;
}

// ---- Requests

void ModuleSimulator::OnOutputReport(const OutputReport& report)
{
    ++counters_.requestsReceived;
    bool lost = false;
    if (faults_.dropNextRequests > 0) {
        --faults_.dropNextRequests;
        lost = true;
    } else if (Chance(faults_.dropProbability)) {
        lost = true;
    }
    received_.push_back({timers_.NowMs(), report, lost});
    if (received_.size() > options_.historyLimit)
        received_.pop_front();
    if (lost) {
        ++counters_.requestsLost;
        return;
    }
    if (open_)
        Handle(report);
}

const ModuleSimulator::CommandRow* ModuleSimulator::FindCommand(std::uint8_t code)
{
    static const std::array<CommandRow, 11> kCommands{{
        {0x40, &ModuleSimulator::StopMonitor},
        {0x41, &ModuleSimulator::StartMonitor},
        {0x42, &ModuleSimulator::Login},
        {0x43, &ModuleSimulator::SetClock},
        {0x45, &ModuleSimulator::NetworkPage},
        {0x46, &ModuleSimulator::StartScan},
        {0x47, &ModuleSimulator::RawCommand},
        {0x48, &ModuleSimulator::StartCompressedLog},
        {0x49, &ModuleSimulator::NextCompressedEvent},
        {0x50, &ModuleSimulator::FactoryReset},
        {0xA3, &ModuleSimulator::EncryptedLogRequest},
    }};
    const auto it = std::find_if(kCommands.begin(), kCommands.end(), [code](const auto& c) { return c.code == code; });
    return it == kCommands.end() ? nullptr : &*it;
}

void ModuleSimulator::Handle(const OutputReport& report)
{
    const std::uint8_t code = report[1];
    const std::span<const std::uint8_t> payload(report.begin() + 2, report.end());

    // A module that waits for its USB password hears nothing else.
    if (PasswordRequired() && code != kLoginCode) {
        ++counters_.requestsIgnored;
        return;
    }
    if (const CommandRow* command = FindCommand(code)) {
        (this->*command->handler)(payload);
        return;
    }
    if (code >= 0x80) {
        if (const auto key = settings_.ReadKey(code, payload[0], payload[1])) {
            ReadSetting(*key);
            return;
        }
    } else if (const auto key = settings_.WriteKey(code, payload)) {
        WriteSetting(*key, payload);
        return;
    }
    ++counters_.requestsIgnored;
}

void ModuleSimulator::ReadSetting(const SettingKey& key)
{
    Answer(key.code, ItemAnswer(key));
}

tduomenys ModuleSimulator::ItemAnswer(const SettingKey& key) const
{
    tduomenys payload = settings_.Answer(key);
    if (key.code == kUsbPasswordCode && SettingsLocked())
        std::fill(payload.begin(), payload.end(), 0); // the password is not given away while locked
    return payload;
}

void ModuleSimulator::WriteSetting(const SettingKey& key, std::span<const std::uint8_t> payload)
{
    const std::uint8_t writeCode = key.code & 0x7F;
    const bool locked = SettingsLocked();
    if (locked && std::find(kLockedWrites.begin(), kLockedWrites.end(), writeCode) != kLockedWrites.end()) {
        // refused: the answer shows the item unchanged
    } else if (options_.ignoredWrites.contains(key.code)) {
        // taken but not stored
    } else if (locked && writeCode == kControlWordWrite) {
        const std::uint32_t word =
            (settings_.ModuleControlWord() & kLockedControlBits) | (Be32(payload) & ~kLockedControlBits);
        const std::array<std::uint8_t, 4> bytes{std::uint8_t(word >> 24), std::uint8_t(word >> 16),
                                                std::uint8_t(word >> 8), std::uint8_t(word)};
        settings_.Set(key, bytes);
    } else {
        settings_.Set(key, payload);
    }
    if (key.code == kSelectedNetworkCode) {
        const tduomenys stored = *settings_.Get(key); // a leading zero byte, then the operator code
        modem_.SetManualNetwork(!FieldText(std::span(stored).subspan(1), 7).empty());
    }
    // "Try to connect" sends the password right after the serial settings; the write of all settings sends
    // it elsewhere, and the panel is not asked then.
    if (key.code == kPanelPasswordCode && serialSettingsJustWritten_)
        QueuePanelAnswer(payload);
    serialSettingsJustWritten_ =
        key.code == kSerialConfigurationCode || (key.code == kSerialBaudrateCode && serialSettingsJustWritten_);
    Answer(key.code, ItemAnswer(key));
}

void ModuleSimulator::QueuePanelAnswer(std::span<const std::uint8_t> password)
{
    const std::optional<tduomenys> series = settings_.Get({kSerialConfigurationCode, 0, 0});
    const bool evo = series && !series->empty() && (*series)[0] == kSeriesEvo;
    const PanelLinkCodes& codes = evo ? kEvoPanelCodes : kSpPanelCodes;
    const std::uint8_t evoFlag = evo ? 1 : 0;
    std::uint8_t outcome = kPanelNoAnswer;
    if (options_.panelPcPassword)
        outcome = PanelPassword(password) == *options_.panelPcPassword ? codes.connected : codes.wrongPassword;
    QueueLiveRecord({kSerialInfoRecord, codes.connecting, evoFlag});
    QueueLiveRecord({kSerialInfoRecord, outcome, evoFlag});
}

void ModuleSimulator::StopMonitor(std::span<const std::uint8_t>)
{
    monitoring_ = false;
    liveLogTimer_->Stop();
}

void ModuleSimulator::StartMonitor(std::span<const std::uint8_t>)
{
    monitoring_ = true;
    if (!liveLogTimer_->IsActive())
        liveLogTimer_->Start(options_.logIntervalMs);
}

void ModuleSimulator::Login(std::span<const std::uint8_t> payload)
{
    const std::string password = settings_.UsbPassword();
    if (password.empty() || FieldText(payload, 16) == password) {
        unlocked_ = true;
        rejected_ = false;
    } else {
        unlocked_ = false;
        rejected_ = true;
    }
    // The PC looks at the status bits right after a login: tell it at once.
    Later(options_.answerLatencyMs, [this] { SendStatus(); });
}

void ModuleSimulator::SetClock(std::span<const std::uint8_t> payload)
{
    ClockBytes bytes{};
    std::copy_n(payload.begin(), bytes.size(), bytes.begin());
    clock_ = bytes;
}

void ModuleSimulator::NetworkPage(std::span<const std::uint8_t> payload)
{
    const std::uint8_t page = payload[0];
    if (page >= OperatorScan::kPageCount) {
        ++counters_.requestsIgnored;
        return;
    }
    Answer(kNetworkPageCode, scan_.Page(page, timers_.NowMs()));
}

void ModuleSimulator::StartScan(std::span<const std::uint8_t>)
{
    scan_.Start(timers_.NowMs(), options_.scanDelayMs);
    usart_.Queue("AT+COPS=?", false);
}

void ModuleSimulator::RawCommand(std::span<const std::uint8_t> payload)
{
    // A service command goes to the modem as it is; the modem agrees.
    usart_.Queue(FieldText(payload, payload.size()), false);
    usart_.Queue("OK", true);
}

void ModuleSimulator::StartCompressedLog(std::span<const std::uint8_t>)
{
    // The live log pauses while the stored log is read; the PC restarts it afterwards.
    StopMonitor({});
    compressedLog_.Rewind();
}

void ModuleSimulator::NextCompressedEvent(std::span<const std::uint8_t>)
{
    Answer(kCompressedEventCode, compressedLog_.NextAnswer());
}

void ModuleSimulator::FactoryReset(std::span<const std::uint8_t>)
{
    // A locked module cannot be reset around its password.
    if (SettingsLocked()) {
        ++counters_.requestsIgnored;
        return;
    }
    settings_.ResetToFactoryDefaults();
    modem_.SetManualNetwork(false);
    modem_.MarkFactoryReset();
}

void ModuleSimulator::EncryptedLogRequest(std::span<const std::uint8_t> payload)
{
    // Panels of the Magellan type want every live record encrypted.
    encryptAll_ = payload[0] == 2;
}

// ---- Reports

void ModuleSimulator::Later(int ms, std::function<void()> fn)
{
    const std::weak_ptr<bool> alive = alive_;
    const unsigned session = session_;
    timers_.Post(std::max(ms, 0), [this, alive, session, fn = std::move(fn)] {
        if (const auto a = alive.lock(); a && *a && open_ && session == session_)
            fn();
    });
}

void ModuleSimulator::Answer(std::uint8_t code, tduomenys payload)
{
    Later(options_.answerLatencyMs,
          [this, code, payload = std::move(payload)] { SendReport(code, payload, SentKind::Answer); });
}

void ModuleSimulator::StatusTick()
{
    SendStatus();
    if (open_)
        statusTimer_->Start(options_.statusIntervalMs);
}

void ModuleSimulator::LiveLogTick()
{
    if (!open_ || !monitoring_)
        return;
    if (!PasswordRequired()) {
        LiveRecord record;
        if (queuedLive_.empty()) {
            record = liveLog_.Next();
        } else {
            record.bytes = std::move(queuedLive_.front());
            queuedLive_.pop_front();
            record.bytes.resize(kLiveRecordSize, 0);
        }
        if (record.sentOnChannel)
            modem_.CountSent(*record.sentOnChannel);
        const bool encrypt =
            encryptAll_ || (options_.encryptEvery > 0 && (counters_.liveRecords + 1) % options_.encryptEvery == 0);
        if (encrypt)
            SendReport(kEncryptedLogCode, EncryptLiveRecord(record.bytes), SentKind::LiveLog);
        else
            SendReport(kPlainLogCode, record.bytes, SentKind::LiveLog);
    }
    if (open_ && monitoring_)
        liveLogTimer_->Start(options_.logIntervalMs);
}

void ModuleSimulator::SendStatus()
{
    const std::int64_t now = timers_.NowMs();
    const StateBlock block = modem_.NextBlock(now);
    tduomenys payload(SettingsStore::kPayloadSize, 0);
    std::copy(block.begin(), block.end(), payload.begin());

    // Modem traffic flows once the modem is powered; a quiet second sends an empty block.
    const auto line = usart_.Next();
    std::uint8_t flags = usartSequence_;
    if (line) {
        usartSequence_ = (usartSequence_ + 1) & kStatusSequenceMask;
        flags = usartSequence_ | (line->fromModem ? kUsartFromModem : 0);
        payload[kUsartLengthAt] = std::uint8_t(line->text.size());
        std::copy(line->text.begin(), line->text.end(), payload.begin() + kUsartTextAt);
    }
    payload[kUsartFlagsAt] = flags;
    SendReport(kStatusReportCode, payload, SentKind::Status);
}

std::uint8_t ModuleSimulator::NextSequence()
{
    sequence_ = (sequence_ + 1) & kStatusSequenceMask;
    return sequence_;
}

bool ModuleSimulator::Chance(double probability)
{
    if (probability <= 0.0)
        return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < probability;
}

void ModuleSimulator::SendReport(std::uint8_t code, const tduomenys& payload, SentKind kind)
{
    if (!open_)
        return;
    if (Chance(faults_.garbageProbability)) {
        // Noise in a real frame: the status byte is the module's, the rest is random.
        InputReport garbage{};
        std::uniform_int_distribution<int> byte(0, 255);
        for (auto& b : garbage)
            b = std::uint8_t(byte(random_));
        garbage[0] = StatusFlags() | NextSequence();
        Emit(garbage, SentKind::Garbage);
        if (!open_)
            return;
    }

    InputReport report{};
    report[0] = StatusFlags() | NextSequence();
    report[1] = code;
    std::copy_n(payload.begin(), std::min(payload.size(), report.size() - 2), report.begin() + 2);
    Emit(report, kind);

    bool repeat = false;
    if (faults_.repeatNextReports > 0) {
        --faults_.repeatNextReports;
        repeat = true;
    } else {
        repeat = Chance(faults_.repeatProbability);
    }
    if (repeat && open_)
        Emit(report, SentKind::Repeat);
}

void ModuleSimulator::Emit(const InputReport& report, SentKind kind)
{
    ++counters_.reportsSent;
    switch (kind) {
    case SentKind::Answer:
        ++counters_.answers;
        break;
    case SentKind::Status:
        ++counters_.statusReports;
        break;
    case SentKind::LiveLog:
        ++counters_.liveRecords;
        break;
    case SentKind::Garbage:
        ++counters_.garbageReports;
        break;
    case SentKind::Repeat:
        ++counters_.repeatedReports;
        break;
    }
    sent_.push_back({timers_.NowMs(), report, kind});
    if (sent_.size() > options_.historyLimit)
        sent_.pop_front();

    if (sendReport) {
        const auto send = sendReport;
        send(report);
    }
    if (unplugAt_ && counters_.reportsSent >= *unplugAt_) {
        unplugAt_.reset();
        if (unplug) {
            const auto pull = unplug;
            pull();
        }
        OnClosed(); // a host that does not close the session itself still sees a silent module
    }
}

} // namespace qrl::sim
