#pragma once
// The main window's side of a session as plain code: the settings read at start, the read-on-connect
// sequence with its wait for the first report and the USB password, the progress of a bulk read, the
// clock sent at connect, and the status display filled from the module's periodic state block.
//
// Nothing here waits: the sequence runs on timers of the session's timer service, so the program runs it
// on Qt's event loop and the tests on a virtual clock.
#include "link/qrl2.h"
#include "link/timer_service.h"
#include "settings/catalogues.h"
#include "settings/module_state.h"
#include "util/bytes.h"

#include <array>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

// ---- Settings.ini at start ----

struct StartupSettings
{
    AnsiString language = "English";
    OperatingMode mode = OperatingMode::Normal;
    bool logFull = false;
    bool logDebug = false;
    bool autoUpdate = true;
    AnsiString manualSerial; // the only module serial accepted; empty: any module
    bool readOnConnect = true;
    bool moduleLibrary = true; // keep every read and verified write in the module library; "0" switches it off
};

// Reads the keys of [Settings] through read(key, default), in the order the program has always read them.
using IniReader = std::function<AnsiString(std::string_view key, std::string_view defaultValue)>;
StartupSettings ReadStartupSettings(const IniReader& read);

// Testing phone numbers of service mode: exactly 11 characters, else neither loaded nor saved.
inline constexpr std::size_t kTestingNumberLength = 11;
inline constexpr int kTestingNumberSlots = 3;
bool IsTestingNumber(std::string_view number);

// PhoneNumber1 .. PhoneNumber3 of Settings.ini, the valid ones in order.
std::vector<AnsiString> LoadTestingNumbers(const IniReader& read);
using IniWriter = std::function<void(std::string_view key, std::string_view value)>;
// At close: each valid number of the list (at most three) to its key.
void SaveTestingNumbers(const std::vector<AnsiString>& numbers, const IniWriter& write);
// The service page's add button: the typed number (blanks trimmed) goes to the top of the list, which keeps
// three numbers without repeats. False, and nothing changes, unless it is 11 digits.
bool AddTestingNumber(std::vector<AnsiString>& numbers, std::string_view typed);

// The phrase length check of the custom event SMS texts, once at start-up in service and engineering mode:
// the lines of CheckCustomSmsPhraseLengths; empty in normal mode or when everything fits.
WideString PhraseLengthReport(OperatingMode mode, const std::vector<TCustomCIDSMS>& entries,
                              const std::vector<PhraseLanguage>& languages);

// DebugSmsCommands.txt for the service page's grid: one command a line, at most rows lines (CR LF or LF);
// a missing file gives none.
std::vector<AnsiString> LoadDebugSmsCommands(const std::filesystem::path& file, int rows);
inline constexpr const char* kDebugSmsCommandsFile = "DebugSmsCommands.txt";

// ---- Clock at connect ----

// `SetDateTime` payload from a local time: year byte (year + 48) mod 256, month, day, hour, minute,
// second, 0.
tduomenys ClockBytesOf(const std::tm& local);

// ---- Progress of the bulk read ----

struct ReadProgress
{
    std::size_t done = 0;
    std::size_t total = 0;
    bool operator==(const ReadProgress&) const = default;
};

// Items read of the items to read: every finished row counts whole, the row being read counts up to its
// last request.
ReadProgress BulkReadProgress(const ModuleCommandTable& table, const TQRL2::tLastRequest& last, int version,
                              const std::string& variant);

// ---- Read on connect ----

inline constexpr int kReadStepMs = 100;      // one step of the sequence
inline constexpr int kFirstReportWaits = 10; // at most this many steps wait for the module's first report
inline constexpr int kReadWatchMs = 1;       // how often a running bulk read is looked at

// The read-on-connect sequence: wait (at most 10 × 100 ms) for the module's first report, log in when
// the module asks for its USB password, start the bulk read and watch it until it completes or times out.
// The same sequence reads the module again after a write or a factory reset, and on request.
class ReadOnConnect
{
public:
    ReadOnConnect(TQRL2& link, TimerService& timers);
    ~ReadOnConnect();
    ReadOnConnect(const ReadOnConnect&) = delete;
    ReadOnConnect& operator=(const ReadOnConnect&) = delete;

    // ---- Wiring; unassigned callbacks are not called.
    // Whether the module is to be read at all ("Read QRL5 settings on connect"); unassigned: yes.
    std::function<bool()> ReadEnabled;
    // The module wants its USB password: the typed text, or nullopt when the user cancelled.
    std::function<std::optional<std::string>()> AskPassword;
    // The user cancelled the password: the program ends.
    std::function<void()> PasswordCancelled;
    // The bulk read is about to start (the session is no longer loaded from a template).
    std::function<void()> ReadStarting;
    // The read runs: show its progress.
    std::function<void(ReadProgress)> Progress;
    // The sequence stopped or ended: the progress window goes.
    std::function<void()> CloseProgress;
    std::function<void()> Completed;
    std::function<void()> TimedOut;

    // Starts the sequence in 100 ms, with a fresh count of waits for the first report.
    void Start();
    // Watches a bulk read that was started elsewhere (the read-back after a write or a factory default) to
    // its end, with the same progress, completion and time-out callbacks as a read of the sequence.
    void Follow();
    // Stops the sequence (and its watch of a running read) without any callback.
    void Stop();
    bool Active() const;
    int FirstReportWaits() const { return waits_; }

private:
    void Step();
    void Watch();
    void Close();

    TQRL2& link_;
    TimerService& timers_;
    std::unique_ptr<Timer> stepTimer_;
    std::unique_ptr<Timer> watchTimer_;
    int waits_ = 0;
};

// ---- Status display ----

inline constexpr int kStatusGridRows = 23;
inline constexpr int kSignalPictureCount = 7; // no network, then six signal levels

// The connection panel of the displayed reporting channel.
struct ChannelPanel
{
    AnsiString caption;
    bool created = false;
    bool connect = false;
    bool connected = false;
    bool sendData = false;
    int buffered = 0;
    int sent = 0;
    bool operator==(const ChannelPanel&) const = default;
};

// What the service page and the status bar show of the state block (0xB7). Buffer lines of channels
// not reported this time keep their last text.
class StatusDisplay
{
public:
    StatusDisplay();

    // Takes one state block; blocks shorter than 16 bytes are ignored (false).
    bool Apply(const tduomenys& block);

    // [column][row] texts of the two-column status grid.
    std::array<std::array<AnsiString, kStatusGridRows>, 2> grid;
    bool powerLed = false;
    bool configuredLed = false;
    bool registeredLed = false;
    // The reporting channel whose connection the panel shows: 0, 1, 3 or 4.
    int displayedChannel = 0;
    // Set by a block of the displayed channel, kept until the next such block.
    std::optional<ChannelPanel> channel;
    // The signal picture shown; -1 before the first block. signalChanged: redraw it after this block.
    int signalPicture = -1;
    bool signalChanged = false;
};

} // namespace qrl
