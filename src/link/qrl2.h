#pragma once

// TQRL2: the one USB session with a module. It finds and opens the module, keeps the state the module
// reports in every input report, writes commands no closer together than the send throttle, reads the
// whole configuration item by item (the bulk read), records commands as template records instead of
// sending them, and turns every input report into one typed event.
//
// Everything runs on the thread of the timer service and the device bus. Nothing here waits: a command
// goes into a send queue, and the next request of the bulk read is queued from the handler of the
// previous response.

#include "link/command_table.h"
#include "link/device_bus.h"
#include "link/timer_service.h"
#include "util/bytes.h"

#include <compare>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qrl {

// One setting item as a read request asks for it: [code, b, c], b the index (or for item names the group)
// and c the index within a group; unused bytes are 0.
struct ItemAddress
{
    std::uint8_t code = 0;
    std::uint8_t b = 0;
    std::uint8_t c = 0;
    auto operator<=>(const ItemAddress&) const = default;
};

// The item a response with this code and payload answers; nullopt for a response that is not a setting item
// of the bulk read. A write command [code & 0x7F, payload] has the layout of that response, so this also
// names the item a write changes.
std::optional<ItemAddress> ResponseItem(std::uint8_t code, std::span<const std::uint8_t> payload);

class TQRL2
{
public:
    using NotifyEvent = std::function<void()>;
    using StringArriveEvent = std::function<void(const AnsiString&)>;
    using DuomenysArriveEvent = std::function<void(const tduomenys&)>;
    using USARTStringArriveEvent = DuomenysArriveEvent;

    // Least time between two reports written to the module.
    static constexpr int kSendInterval = 30;
    // Bulk read: no progress for this long raises ReadTimedOut (the read still listens).
    static constexpr int kReadTimeoutMs = 6000;
    // Bulk read: a request without an answer for this long is sent once more.
    static constexpr int kResendMs = 2000;
    // Bulk read: until the first answer arrives, this keeps re-arming the two timers above...
    static constexpr int kStartWatchdogMs = 4000;
    // ...this many times.
    static constexpr int kStartWatchdogRounds = 4;

    // The last request of the bulk read, for its resend.
    struct tLastRequest
    {
        std::uint8_t code = 0;
        std::uint8_t sub = 0;
        std::uint8_t index = 0;
    };

    // serialFilter: empty accepts any module, else only the one whose serial number (trimmed) equals it.
    TQRL2(DeviceBus& bus, TimerService& timers, std::string serialFilter);
    virtual ~TQRL2();
    TQRL2(const TQRL2&) = delete;
    TQRL2& operator=(const TQRL2&) = delete;

    // ---- Events: an unassigned event is not raised; an unassigned response event also holds up the bulk
    // read, which moves on only after the response's event has been raised.
    NotifyEvent OnConnect;
    NotifyEvent OnDisconnect;

    StringArriveEvent OnConnectionString3;
    StringArriveEvent OnConnectionString2;
    StringArriveEvent OnConnectionString;
    StringArriveEvent OnAPN;
    StringArriveEvent OnUserName;
    StringArriveEvent OnPassword;
    StringArriveEvent OnSIMpin;
    // A bulk-read request whose code the command table does not know; the code as two upper-case hex digits.
    StringArriveEvent USBCommandNotDescribedEvent;

    // The USART block of a status report: flags byte, length byte, text.
    USARTStringArriveEvent OnUsart;

    DuomenysArriveEvent OnUSBPassword;
    DuomenysArriveEvent OnQRLOwnerName;
    DuomenysArriveEvent OnReserveAccount;
    DuomenysArriveEvent OnState;
    DuomenysArriveEvent OnTCPCR;
    DuomenysArriveEvent OnQRL2CR;
    DuomenysArriveEvent OnModuleCr2;
    DuomenysArriveEvent OnAutoMode;
    DuomenysArriveEvent OnPhoneNumber;
    DuomenysArriveEvent OnPGMPhoneNumber;
    DuomenysArriveEvent OnSMSPSTNCR;
    DuomenysArriveEvent OnInputSetting;
    DuomenysArriveEvent OnInputSMSText;
    DuomenysArriveEvent OnModemData;
    DuomenysArriveEvent OnOutputSetting;
    DuomenysArriveEvent OnItemName;
    DuomenysArriveEvent OnAccessPIN;
    DuomenysArriveEvent OnHeartBeatEventId;
    DuomenysArriveEvent OnAES128Key;
    DuomenysArriveEvent OnPSTNKissOff;
    DuomenysArriveEvent OnZoneVoiceIndex;
    DuomenysArriveEvent OnAlarmSettings;
    DuomenysArriveEvent OnVoiceLanguageName;
    DuomenysArriveEvent OnEncLog;
    DuomenysArriveEvent OnLog;
    DuomenysArriveEvent OnKVStatus;
    DuomenysArriveEvent OnMagellanPCPassword;
    DuomenysArriveEvent OnDSCUsedUsers;
    DuomenysArriveEvent OnSysBI;
    DuomenysArriveEvent OnDSCUsedModules;
    DuomenysArriveEvent OnDSCUsedZones;
    DuomenysArriveEvent OnTCPUser;
    DuomenysArriveEvent OnNetworkNames;
    DuomenysArriveEvent OnSelectedNetwork;
    DuomenysArriveEvent OnUnicodePhrase;
    DuomenysArriveEvent OnDSCUsedPgms;
    DuomenysArriveEvent OnDSCUsedPartitions;
    DuomenysArriveEvent OnCustomCIDSMS;
    DuomenysArriveEvent OnCustomCIDSMSPhoneNumberCR;
    DuomenysArriveEvent OnSerialConfiguration;
    DuomenysArriveEvent OnSerialBaudrate;
    DuomenysArriveEvent OnRemoteSettings;
    DuomenysArriveEvent OnRemoteConnectionString;
    DuomenysArriveEvent OnRemoteEncryptionKey;
    DuomenysArriveEvent OnMLCEvent;
    DuomenysArriveEvent OnEEPROM;
    DuomenysArriveEvent OnRecallPatrolSetup;
    // After the event of a response that answers a setting item (see ResponseItem).
    std::function<void(const ItemAddress& item)> OnItemAnswered;

    // Raised when the line falls idle with nothing queued: the last queued report has been written and its
    // throttle (plus the pause attached to it) has run out, or a disconnect or abort dropped the queue.
    NotifyEvent OnSendQueueEmpty;

    // ---- Session state
    bool Connected() const { return connected_; }
    bool ReadingAll() const { return readingAll_; }
    bool ReadTimedOut() const { return readTimedOut_; }
    bool PasswordRejected() const { return passwordRejected_; }
    bool IndicatorBit() const { return indicatorBit_; }
    bool PasswordRequired() const { return passwordRequired_; }
    bool SettingsLocked() const { return settingsLocked_; }
    int ReportSequence() const { return reportSequence_; }
    int UsartSequence() const { return usartSequence_; }
    bool AwaitingFirstReport() const { return awaitingFirstReport_; }
    const std::string& SerialFilter() const { return serialFilter_; }
    const std::string& ProductName() const { return productName_; }
    const std::string& SerialNumber() const { return serialNumber_; }
    const std::string& VersionHex() const { return versionHex_; }
    int FirmwareVersion() const { return firmwareVersion_; }
    const std::string& FirmwareVariant() const { return firmwareVariant_; }
    tLastRequest LastRequest() const { return lastRequest_; }
    int WatchdogCount() const { return watchdogCount_; }

    // Set while the program closes: the queue is dropped and nothing more is written.
    bool SendAborted() const { return sendAborted_; }
    void SetSendAborted(bool aborted);

    // A module is open, or commands are being recorded into a template.
    bool IsConnected() const { return connected_ || templateFlag_; }
    // Whether the open module's firmware has a feature: always while recording a template or with no
    // module open. With an empty minVariant the version must be at least minVersion; otherwise a higher
    // version passes, and the same version passes when the variant letter is at least minVariant.
    bool IsSupported(int minVersion, const std::string& minVariant) const;

    // "QRL1G v1.04.h" gives 104: up to four digits after " v", never looking at the last character, which is
    // normally the variant letter (so "QRL0 v1.04" gives 10); 100 when there are none.
    static int ParseFirmwareVersion(const std::string& productName);
    // "QRL1G v1.04.h" gives "h": the first letter (lower-cased) after the first '.', or empty.
    static std::string ParseFirmwareVariant(const std::string& productName);

    ModuleCommandTable& CommandTable() { return table_; }
    const ModuleCommandTable& CommandTable() const { return table_; }

    // ---- Sending
    // Queues one command (code at byte 0, at most 64 bytes, zero-filled). It is written as soon as the
    // previous write's throttle has run out; the one after it waits kSendInterval + pauseAfterMs. An empty
    // report is ignored; with no module open, or after SendAborted, nothing is queued. While recording a
    // template the command becomes a template record at once instead.
    void Send(const tduomenys& report, int pauseAfterMs = 0);
    bool IsSendQueueEmpty() const { return queue_.empty(); }
    // Nothing queued and no throttle running: a report sent now goes out at once.
    bool IsSendIdle() const;
    int SendInterval() const { return sendIntervalMs_; }
    void SetSendInterval(int ms);

    // ---- Template recording
    bool TemplateFlag() const { return templateFlag_; }
    void SetTemplateFlag(bool on) { templateFlag_ = on; }
    // Starts recording with the header record "L:<product> v9.99<TAB>P:1" ("QRL0" for an empty product).
    void BeginTemplate(const std::string& product);
    // The version every recorded header names: it says nothing of the module's firmware.
    static constexpr std::string_view kTemplateVersion = "v9.99";
    void EndTemplate();
    tduomenys GetTemplateData() const { return templateBuffer_; }

    // ---- Bulk read of all settings
    void StartReadAll();
    // Moves the read on after the response `code`; b and c are the item bytes the response echoes (b the
    // index, or for item names b the group and c the index).
    virtual void AdvanceReadAll(std::uint8_t code, std::uint8_t b, std::uint8_t c);
    // Sends [code, sub, index] and remembers it as the request to resend.
    void RequestItem(std::uint8_t code, std::uint8_t sub, std::uint8_t index);

    // ---- Connection
    virtual void DoConnect();
    virtual void DoDisconnect();

    // Raises the event of one report: byte 0 the status byte (not looked at), byte 1 the response code,
    // then the payload. Shorter data (a template record) reads as if zero-filled to 64 bytes; bytes past 64
    // are ignored. Exceptions of the event handlers pass through.
    virtual void ParseReport(std::span<const std::uint8_t> data);

    // Assigns every response event (all but OnState and OnUsart) to one handler that gets the response
    // code and the event's data (string events as their bytes). For raw dumps and diagnostics.
    using AnyResponseHandler = std::function<void(std::uint8_t code, const tduomenys& data)>;
    void HandleEveryResponse(const AnyResponseHandler& handler);

private:
    // Raises an event from a copy, so a handler may reassign the event while it runs.
    template <class Event, class... Args>
    static void Raise(const Event& event, const Args&... args)
    {
        if (event) {
            const Event copy = event;
            copy(args...);
        }
    }
    // Runs a call from the event loop (timer, bus notification): a throwing handler must not end the program.
    template <class F>
    static void Swallow(F&& f) noexcept
    {
        try {
            f();
        } catch (...) {
        }
    }

    struct QueuedReport
    {
        OutputReport bytes{};
        int pauseAfterMs = 0;
    };

    void Enumerate();
    void DeviceRemoved(const HidDeviceInfo& device);
    void Disconnect();
    void ReportArrived(const InputReport& report);
    void DropQueue();
    void PumpQueue();
    void ThrottleElapsed();
    void RecordTemplate(const tduomenys& report);
    void RestartReadTimers();
    void ReadTimeoutElapsed();
    void ResendElapsed();
    void StartWatchdogElapsed();
    void DispatchStatus(const InputReport& data);
    // What a report is to a running bulk read, judged before its sequence bits count.
    enum class ReadAnswer : std::uint8_t
    {
        Take,     // the answer to the request the read waits for (or not a read answer at all)
        Stray,    // a settings answer the read did not ask for: a late duplicate or a damaged report
        Conflict, // a second, different answer to the item just taken: the read cannot tell which is true
    };
    ReadAnswer JudgeReadAnswer(const InputReport& report) const;
    void FailRead();

    DeviceBus& bus_;
    TimerService& timers_;
    ModuleCommandTable table_;
    std::string serialFilter_;

    bool connected_ = false;
    bool templateFlag_ = false;
    bool readingAll_ = false;
    bool readTimedOut_ = false;
    bool sendAborted_ = false;
    bool passwordRejected_ = false;
    bool indicatorBit_ = false;
    bool passwordRequired_ = false;
    bool settingsLocked_ = false;
    int reportSequence_ = 0;
    int usartSequence_ = 0;
    bool awaitingFirstReport_ = false;
    std::string productName_;
    std::string serialNumber_;
    std::string versionHex_;
    int firmwareVersion_ = 100;
    std::string firmwareVariant_;
    tLastRequest lastRequest_;
    tLastRequest awaited_;          // the item the bulk read waits for (the first 0x80 included)
    ItemAddress lastTaken_;         // the item of the last answer the read took, and its payload
    InputReport lastTakenReport_{}; //   (status byte cleared)
    bool tookAnswer_ = false;
    int watchdogCount_ = 0;
    HidDeviceInfo openDevice_;

    tduomenys templateBuffer_;

    std::deque<QueuedReport> queue_;
    int sendIntervalMs_ = kSendInterval;

    std::unique_ptr<Timer> sendThrottleTimer_;
    std::unique_ptr<Timer> readTimeoutTimer_;
    std::unique_ptr<Timer> resendTimer_;
    std::unique_ptr<Timer> startWatchdogTimer_;

    // Posted calls check it, so a call that fires after destruction does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace qrl
