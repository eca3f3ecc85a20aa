// TQRL2: construction, connection, input reports, the send queue and template recording.

#include "link/qrl2.h"

#include <algorithm>
#include <cstdio>

namespace qrl {
namespace {

// StatusByte bits.
constexpr std::uint8_t kPasswordRejectedBit = 0x40;
constexpr std::uint8_t kIndicatorBit = 0x20;
constexpr std::uint8_t kPasswordRequiredBit = 0x10;
constexpr std::uint8_t kSettingsLockedBit = 0x04;
constexpr std::uint8_t kSequenceMask = 0x03;

// Record code of the template header, whose text names the product the template was made for.
constexpr std::uint8_t kTemplateHeaderCode = 0xFE;
// A template record's length byte holds length - 1, so a record carries at most 256 bytes.
constexpr std::size_t kMaxTemplateRecordText = 256;

// Leading and trailing blanks (and control characters) of a serial-number string.
std::string TrimBlanks(const std::string& s)
{
    const auto isBlank = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
    const auto first = std::find_if_not(s.begin(), s.end(), isBlank);
    const auto last = std::find_if_not(s.rbegin(), s.rend(), isBlank).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string Hex4(std::uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

} // namespace

TQRL2::TQRL2(DeviceBus& bus, TimerService& timers, std::string serialFilter)
    : bus_(bus), timers_(timers), serialFilter_(std::move(serialFilter))
{
    // Handlers of the events may throw; nothing of that may escape into the event loop.
    sendThrottleTimer_ = timers_.CreateTimer([this] { Swallow([this] { ThrottleElapsed(); }); });
    readTimeoutTimer_ = timers_.CreateTimer([this] { ReadTimeoutElapsed(); });
    resendTimer_ = timers_.CreateTimer([this] { Swallow([this] { ResendElapsed(); }); });
    startWatchdogTimer_ = timers_.CreateTimer([this] { StartWatchdogElapsed(); });

    bus_.onReport = [this](const InputReport& report) { ReportArrived(report); };
    bus_.onDeviceListChanged = [this] { Swallow([this] { Enumerate(); }); };
    bus_.onDeviceRemoved = [this](const HidDeviceInfo& device) { Swallow([&] { DeviceRemoved(device); }); };
    // A module whose serial-number string is empty cannot be recognised among removed devices; the bus
    // tells us directly when the open device is gone.
    bus_.onOpenDeviceLost = [this] {
        Swallow([this] {
            if (connected_)
                Disconnect();
        });
    };

    // The first look for a module happens once the event loop runs, never inside the constructor.
    timers_.Post(0, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.lock())
            Swallow([this] { Enumerate(); });
    });
}

TQRL2::~TQRL2()
{
    bus_.onReport = nullptr;
    bus_.onDeviceListChanged = nullptr;
    bus_.onDeviceRemoved = nullptr;
    bus_.onOpenDeviceLost = nullptr;
    if (connected_)
        bus_.Close();
}

// ---- Connection

void TQRL2::Enumerate()
{
    if (connected_)
        return;
    for (const HidDeviceInfo& device : bus_.Enumerate()) {
        if (connected_)
            break; // the first matching module wins
        if (device.vendorId != kModuleVendorId || device.productId != kModuleProductId)
            continue;
        if (!serialFilter_.empty() && TrimBlanks(device.serial) != serialFilter_)
            continue;
        if (!bus_.Open(device))
            continue;
        openDevice_ = device;
        DoConnect();
    }
}

void TQRL2::DoConnect()
{
    connected_ = true;
    awaitingFirstReport_ = true;
    serialNumber_ = openDevice_.serial;
    versionHex_ = Hex4(openDevice_.releaseNumber);
    productName_ = openDevice_.product;
    firmwareVersion_ = ParseFirmwareVersion(productName_);
    firmwareVariant_ = ParseFirmwareVariant(productName_);
    table_.ApplyProductTweaks(productName_);
    Raise(OnConnect);
}

void TQRL2::DeviceRemoved(const HidDeviceInfo& device)
{
    if (device.vendorId != kModuleVendorId || device.productId != kModuleProductId)
        return;
    if (device.serial.empty() || !connected_)
        return;
    if (device.serial == serialNumber_)
        Disconnect();
}

void TQRL2::Disconnect()
{
    DoDisconnect();
    bus_.Close();
    openDevice_ = {};
}

void TQRL2::DoDisconnect()
{
    connected_ = false;
    indicatorBit_ = false;
    passwordRejected_ = false;
    serialNumber_.clear();
    versionHex_.clear();
    productName_.clear();
    // Commands meant for this module must not reach the next one.
    DropQueue();
    Raise(OnDisconnect);
}

// ---- Input reports

void TQRL2::ReportArrived(const InputReport& report)
{
    if (!connected_)
        return; // a report of a module that is already closed
    switch (JudgeReadAnswer(report)) {
    case ReadAnswer::Take:
        break;
    case ReadAnswer::Stray:
        return; // not counted: neither its status bits nor its sequence number are the module's word
    case ReadAnswer::Conflict:
        FailRead();
        return;
    }
    const std::uint8_t status = report[0];
    passwordRejected_ = (status & kPasswordRejectedBit) != 0;
    indicatorBit_ = (status & kIndicatorBit) != 0;
    passwordRequired_ = (status & kPasswordRequiredBit) != 0;
    settingsLocked_ = (status & kSettingsLockedBit) != 0;
    try {
        // The module repeats a report with the same sequence bits; only a new number carries news.
        const int sequence = status & kSequenceMask;
        if (sequence != reportSequence_) {
            reportSequence_ = sequence;
            ParseReport(report);
        }
        awaitingFirstReport_ = false;
    } catch (...) {
        // A failing handler costs this one report; the sequence number counts as seen.
    }
}

// ---- Firmware

int TQRL2::ParseFirmwareVersion(const std::string& s)
{
    const std::size_t n = s.size();
    std::string digits;
    std::size_t i = 0;
    // Look for " v"; from the 'v' on collect digits up to the last-but-one character, at most four.
    while (i + 2 < n) {
        if (s[i] == ' ' && s[i + 1] == 'v') {
            std::size_t k = i + 1;
            for (; k + 1 < n && digits.size() < 4; ++k)
                if (IsDigit(s[k]))
                    digits += s[k];
            i = k;
            continue;
        }
        ++i;
    }
    return digits.empty() ? 100 : std::stoi(digits);
}

std::string TQRL2::ParseFirmwareVariant(const std::string& s)
{
    const std::size_t dot = s.find('.');
    if (dot == std::string::npos || dot + 1 >= s.size())
        return {};
    for (std::size_t i = dot + 1; i < s.size(); ++i) {
        char ch = s[i];
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
        if (ch >= 'a' && ch <= 'z')
            return std::string(1, ch);
    }
    return {};
}

bool TQRL2::IsSupported(int minVersion, const std::string& minVariant) const
{
    if (templateFlag_ || !connected_)
        return true;
    if (minVariant.empty())
        return firmwareVersion_ >= minVersion;
    if (minVersion != firmwareVersion_)
        return minVersion < firmwareVersion_;
    return firmwareVariant_ >= minVariant; // byte-wise
}

// ---- Send queue

void TQRL2::Send(const tduomenys& report, int pauseAfterMs)
{
    if (report.empty())
        return;
    if (templateFlag_) {
        RecordTemplate(report);
        return;
    }
    if (!connected_ || sendAborted_)
        return;
    QueuedReport queued;
    queued.bytes[0] = 0x00; // report ID
    std::copy_n(report.begin(), std::min(report.size(), kOutputReportSize), queued.bytes.begin() + 1);
    queued.pauseAfterMs = std::max(pauseAfterMs, 0);
    queue_.push_back(queued);
    PumpQueue();
}

void TQRL2::PumpQueue()
{
    if (queue_.empty() || sendThrottleTimer_->IsActive())
        return;
    if (!connected_ || sendAborted_) {
        queue_.clear();
        return;
    }
    const QueuedReport next = queue_.front();
    queue_.pop_front();
    // Arm the throttle before writing: a bus that answers inside Write only queues the next request.
    sendThrottleTimer_->Start(sendIntervalMs_ + next.pauseAfterMs);
    bus_.Write(next.bytes);
}

void TQRL2::ThrottleElapsed()
{
    PumpQueue();
    if (IsSendIdle())
        Raise(OnSendQueueEmpty);
}

bool TQRL2::IsSendIdle() const
{
    return queue_.empty() && !sendThrottleTimer_->IsActive();
}

void TQRL2::DropQueue()
{
    queue_.clear();
}

void TQRL2::SetSendAborted(bool aborted)
{
    sendAborted_ = aborted;
    if (aborted)
        DropQueue();
}

void TQRL2::SetSendInterval(int ms)
{
    sendIntervalMs_ = std::max(ms, 0);
}

// ---- Template recording

void TQRL2::RecordTemplate(const tduomenys& report)
{
    if (report.size() <= 1)
        return;
    // A write is stored as the module's answer to the matching read: the read code, the same layout.
    const std::uint8_t code = report[0] | 0x80;
    const std::size_t n = table_.ResponseLength(code);
    if (n == 0)
        return;
    const std::size_t start = templateBuffer_.size();
    templateBuffer_.resize(start + n + 2, 0);
    templateBuffer_[start] = static_cast<std::uint8_t>(n - 1);
    templateBuffer_[start + 1] = code;
    const std::size_t copied = std::min(n, report.size() - 1);
    std::copy_n(report.begin() + 1, copied, templateBuffer_.begin() + static_cast<std::ptrdiff_t>(start + 2));
}

void TQRL2::BeginTemplate(const std::string& product)
{
    static const std::string kSuffix = " " + std::string(kTemplateVersion) + "\tP:1";
    std::string name = product.empty() ? std::string("QRL0") : product;
    // The header is one record: keep its text within what the length byte can describe.
    name.resize(std::min(name.size(), kMaxTemplateRecordText - 2 - kSuffix.size()));
    const std::string text = "L:" + name + kSuffix;
    templateBuffer_.clear();
    templateBuffer_.push_back(static_cast<std::uint8_t>(text.size() - 1));
    templateBuffer_.push_back(kTemplateHeaderCode);
    templateBuffer_.insert(templateBuffer_.end(), text.begin(), text.end());
    templateFlag_ = true;
}

void TQRL2::EndTemplate()
{
    templateFlag_ = false;
    templateBuffer_.clear();
}

} // namespace qrl
