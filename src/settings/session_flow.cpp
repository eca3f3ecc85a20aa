/*
 * Fills the startup settings from Settings.ini keys, keeps the service mode testing numbers, loads
 * the debug SMS command lines, turns a local time into the clock payload and counts the progress
 * of a bulk read. ReadOnConnect runs on two timers: Step repeats every kReadStepMs while it waits
 * for the first report or after a login, then starts the bulk read and hands over to Watch, which
 * looks again every kReadWatchMs until the read ends or times out; Follow goes straight to Watch
 * for a read started elsewhere. StatusDisplay::Apply decodes one state block into grid texts,
 * lamps, the channel panel and the signal picture, keeping displayedChannel and signalPicture from
 * block to block.
 */
#include "settings/session_flow.h"

#include "link/commands.h"
#include "util/codecs.h"
#include "util/file_io.h"

#include <algorithm>
#include <utility>

namespace qrl {

StartupSettings ReadStartupSettings(const IniReader& read)
{
    StartupSettings s;
    s.language = read("Language", "English");
    s.mode = OperatingModeFromCode(read("Code", "0"));
    // Only the text "1" switches a log on; a missing key or any other text leaves it off.
    s.logFull = read("LOGFULL", "0") == "1";
    s.logDebug = read("LOGDEBUG", "0") == "1";
    // A missing key reads as "1" and leaves updates on; any text other than "1" switches them off.
    s.autoUpdate = read("AutoUpdate", "1") == "1";
    s.manualSerial = read("MANUALSERIAL", "");
    // Only "0" unticks the box; any other text leaves it ticked.
    s.readOnConnect = read("READONCONNECT", "") != "0";
    s.moduleLibrary = read("ModuleLibrary", "1") != "0";
    return s;
}

bool IsTestingNumber(std::string_view number)
{
    // Only the length is checked, so a stored number of 11 non-digits still loads;
    // AddTestingNumber also demands digits.
    return number.size() == kTestingNumberLength;
}

namespace {

std::string TestingNumberKey(int slot)
{
    // Slot 0 gives the key "PhoneNumber1".
    return "PhoneNumber" + std::to_string(slot + 1);
}

} // namespace

std::vector<AnsiString> LoadTestingNumbers(const IniReader& read)
{
    std::vector<AnsiString> numbers;
    // Invalid slots are skipped without a gap, so a valid PhoneNumber3 behind an invalid
    // PhoneNumber2 ends up at index 1.
    for (int slot = 0; slot < kTestingNumberSlots; ++slot) {
        AnsiString number = read(TestingNumberKey(slot), "");
        if (IsTestingNumber(number))
            numbers.push_back(std::move(number));
    }
    return numbers;
}

void SaveTestingNumbers(const std::vector<AnsiString>& numbers, const IniWriter& write)
{
    // Each number goes to the key of its own index; invalid entries and slots past the list's end
    // get no write.
    for (int slot = 0; slot < kTestingNumberSlots && slot < static_cast<int>(numbers.size()); ++slot)
        if (IsTestingNumber(numbers[static_cast<std::size_t>(slot)]))
            write(TestingNumberKey(slot), numbers[static_cast<std::size_t>(slot)]);
}

bool AddTestingNumber(std::vector<AnsiString>& numbers, std::string_view typed)
{
    const AnsiString number = CutTrim(typed, static_cast<int>(typed.size()));
    if (!IsTestingNumber(number) || DigitsOnly(number) != number)
        return false;
    // Dropping an equal entry first keeps the list free of repeats: {A,B,C} plus B gives {B,A,C},
    // and plus a new D gives {D,A,B,C}, cut back to {D,A,B}.
    std::erase(numbers, number);
    numbers.insert(numbers.begin(), number);
    if (numbers.size() > static_cast<std::size_t>(kTestingNumberSlots))
        numbers.resize(kTestingNumberSlots);
    return true;
}

WideString PhraseLengthReport(OperatingMode mode, const std::vector<TCustomCIDSMS>& entries,
                              const std::vector<PhraseLanguage>& languages)
{
    // In normal mode, or with no languages, the check is not run at all.
    if (!IsServiceMode(mode) || languages.empty())
        return {};
    return CheckCustomSmsPhraseLengths(entries, languages);
}

std::vector<AnsiString> LoadDebugSmsCommands(const std::filesystem::path& file, int rows)
{
    std::vector<AnsiString> lines;
    const std::optional<std::string> text = ReadFileBytes(file.string());
    // A file that cannot be read gives an empty list, the same as an empty file.
    if (!text)
        return lines;
    for (std::string_view line : SplitLineViews(*text)) {
        // Stops once rows lines are taken; rows of 0 or less gives none.
        if (static_cast<int>(lines.size()) >= rows)
            break;
        lines.emplace_back(line);
    }
    return lines;
}

tduomenys ClockBytesOf(const std::tm& local)
{
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets; the modulo keeps the shifted
    // year in one byte.
    const int year = local.tm_year + 1900;
    return {static_cast<std::uint8_t>((year + 48) % 256),
            static_cast<std::uint8_t>(local.tm_mon + 1),
            static_cast<std::uint8_t>(local.tm_mday),
            static_cast<std::uint8_t>(local.tm_hour),
            static_cast<std::uint8_t>(local.tm_min),
            static_cast<std::uint8_t>(local.tm_sec),
            0};
}

ReadProgress BulkReadProgress(const ModuleCommandTable& table, const TQRL2::tLastRequest& last, int version,
                              const std::string& variant)
{
    ReadProgress p;
    p.total = table.PairsToRead(version, variant);
    for (const auto& row : table.Rows()) {
        // Disabled rows and rows the firmware gate excludes add nothing to done.
        if (!row.enabled || !PassesFirmwareGate(row.minVersion, row.minVariant, version, variant))
            continue;
        if (row.done) {
            p.done += row.count;
        } else if (row.code == last.code && (!row.hasSubCode || row.subCode == last.sub)) {
            // Rows with a sub-code count their items by request byte 2, the others by byte 1.
            const unsigned index = row.hasSubCode ? last.index : last.sub;
            p.done += std::min<std::size_t>(index, row.count);
        }
    }
    // Keeps done from passing total should the row counts and PairsToRead disagree.
    p.done = std::min(p.done, p.total);
    return p;
}

// ---- Read on connect ----

ReadOnConnect::ReadOnConnect(TQRL2& link, TimerService& timers)
    : link_(link), timers_(timers), stepTimer_(timers.CreateTimer([this] { Step(); })),
      watchTimer_(timers.CreateTimer([this] { Watch(); }))
{
}

ReadOnConnect::~ReadOnConnect() = default;

void ReadOnConnect::Start()
{
    waits_ = 0;
    // A watch left running from an earlier read would otherwise report its end while the new
    // sequence waits.
    watchTimer_->Stop();
    stepTimer_->Start(kReadStepMs);
}

void ReadOnConnect::Stop()
{
    stepTimer_->Stop();
    watchTimer_->Stop();
}

bool ReadOnConnect::Active() const
{
    return stepTimer_->IsActive() || watchTimer_->IsActive();
}

void ReadOnConnect::Close()
{
    if (CloseProgress)
        CloseProgress();
}

void ReadOnConnect::Step()
{
    // An unassigned ReadEnabled counts as enabled; a closed link or a disabled read ends the
    // sequence with only CloseProgress.
    if (!link_.Connected() || (ReadEnabled && !ReadEnabled())) {
        Close();
        return;
    }
    // At most 10 waits of 100 ms; after that the sequence goes on even without a first report.
    if (link_.AwaitingFirstReport() && waits_ < kFirstReportWaits) {
        ++waits_;
        stepTimer_->Start(kReadStepMs);
        return;
    }
    if (link_.PasswordRequired()) {
        // An unassigned AskPassword counts as a cancel.
        std::optional<std::string> password = AskPassword ? AskPassword() : std::nullopt;
        if (!password) {
            Close();
            if (PasswordCancelled)
                PasswordCancelled();
            return;
        }
        // If the module still wants the password at the next step, the user is asked again.
        link_.Send(cmd::SendUSBLogin(*password));
        // The module answers the login with a status report; the next step sees whether it took it.
        stepTimer_->Start(kReadStepMs);
        return;
    }
    if (ReadStarting)
        ReadStarting();
    link_.StartReadAll();
    watchTimer_->Start(kReadWatchMs);
}

void ReadOnConnect::Follow()
{
    // A pending Step would otherwise start a second bulk read over the followed one.
    stepTimer_->Stop();
    watchTimer_->Start(kReadWatchMs);
}

void ReadOnConnect::Watch()
{
    // A module pulled out during the read: the disconnect has closed everything already.
    if (!link_.Connected()) {
        Close();
        return;
    }
    // A read that stopped on an answer it could not place is a failure too, so the time-out flag is looked
    // at before the end of the read.
    if (link_.ReadTimedOut()) {
        Close();
        if (TimedOut)
            TimedOut();
        return;
    }
    // A read no longer running and not timed out counts as completed.
    if (!link_.ReadingAll()) {
        Close();
        if (Completed)
            Completed();
        return;
    }
    if (Progress)
        Progress(BulkReadProgress(link_.CommandTable(), link_.LastRequest(), link_.FirmwareVersion(),
                                  link_.FirmwareVariant()));
    watchTimer_->Start(kReadWatchMs);
}

// ---- Status display ----

namespace {

constexpr std::array<const char*, 4> kHardwareLabels{"Ready: ", "GsmEnable: ", "PoweredUp: ", "TurnedOn: "};
constexpr std::array<std::uint8_t, 4> kHardwareMasks{0x01, 0x02, 0x03, 0x04};

constexpr std::array<const char*, 11> kConnectionLabels{
    "Connect: ",   "Disconnect: ", "SendData: ",  "ReadData: ", "GetFlg: ",    "AckOnDataSend: ",
    "TcpSocket: ", "Created: ",    "Connected: ", "ConnErr: ",  "DirectLink: "};

constexpr std::array<const char*, 20> kModemLabels{
    "Present: ",          "Registered: ",   "Roaming: ",       "PinOk: ",          "PinNg: ",
    "Configured: ",       "TimeReceived: ", "MncReceived: ",   "SmsPending: ",     "CallInProgress: ",
    "Ringing: ",          "SmsSending: ",   "SmsReading: ",    "GprsConfigured: ", "GprsActivated: ",
    "FactoryResetDone: ", "CallDialing: ",  "CallAnswering: ", "CallEnding: ",     "NetworkModeManual: "};

// The reporting channels a state block names, with their buffer line and panel caption.
struct ChannelRow
{
    int number;
    int gridRow;
    const char* bufferLabel;
    const char* caption;
};
constexpr std::array<ChannelRow, 4> kChannelRows{{
    {0, 19, "GPRS1: BUFF-", "GPRS CH1:"},
    {1, 20, "GPRS2: BUFF-", "GPRS CH2:"},
    {3, 21, "SKRL: BUFF-", "SKYRELAY:"},
    {4, 22, "REMOTE: BUFF-", "REMOTE SERVER"},
}};

// Bit numbers equal the positions of their labels: bit 1 is "Registered: ", bit 5 "Configured: ".
constexpr int kModemRegistered = 1;
constexpr int kModemConfigured = 5;
// Connection bits 0, 2, 7 and 8 are "Connect: ", "SendData: ", "Created: " and "Connected: " in
// kConnectionLabels.
constexpr int kConnCreated = 7, kConnConnect = 0, kConnConnected = 8, kConnSendData = 2;

AnsiString Bit(bool on)
{
    return on ? "1" : "0";
}

} // namespace

StatusDisplay::StatusDisplay()
{
    // Headings sit in rows Apply never writes: column 0 rows 0 and 6 and column 1 row 0.
    grid[0][0] = "CDGF_MHW";
    grid[0][6] = "CDGF_CURSO";
    grid[1][0] = "CDGF_MSTAT";
}

bool StatusDisplay::Apply(const tduomenys& b)
{
    // The fields read below lie in bytes 0 to 12.
    if (b.size() < 16)
        return false;
    // Little-endian fields: modem bits in bytes 1 to 4, connection bits in bytes 7 and 8, then
    // signal (9), buffered (10), sent (11) and channel number (12).
    const std::uint32_t modem = b[1] | (b[2] << 8) | (b[3] << 16) | (std::uint32_t(b[4]) << 24);
    const unsigned connection = b[7] | (b[8] << 8);
    const int buffered = b[10];
    const int sent = b[11];
    const int number = b[12];
    const auto modemBit = [&](int n) { return ((modem >> n) & 1u) != 0; };
    const auto connBit = [&](int n) { return ((connection >> n) & 1u) != 0; };

    for (std::size_t i = 0; i < kHardwareLabels.size(); ++i)
        grid[0][1 + i] = kHardwareLabels[i] + Bit((b[0] & kHardwareMasks[i]) != 0);
    for (std::size_t i = 0; i < kConnectionLabels.size(); ++i)
        grid[0][7 + i] = kConnectionLabels[i] + Bit(connBit(static_cast<int>(i)));
    for (std::size_t i = 0; i < kModemLabels.size(); ++i)
        grid[1][1 + i] = kModemLabels[i] + Bit(modemBit(static_cast<int>(i)));

    // Only the buffer line of the reported channel is rewritten; the other lines keep their last
    // text.
    for (const ChannelRow& row : kChannelRows) {
        if (row.number != number)
            continue;
        grid[0][row.gridRow] = row.bufferLabel + std::to_string(buffered) + " SENT-" + std::to_string(sent);
        // With channel 3 displayed, a block of channel 1 that has sent 2 sets displayedChannel to
        // 0; the panel then waits for a block of channel 0, since 1 no longer matches.
        if (sent != 0 && (number < displayedChannel || number == 4))
            displayedChannel = 0;
    }

    // The power lamp lights when either of the two low bits of byte 0 is set.
    powerLed = (b[0] & 0x03) != 0;
    configuredLed = modemBit(kModemConfigured);
    registeredLed = modemBit(kModemRegistered);

    if (number == displayedChannel) {
        ChannelPanel panel;
        for (const ChannelRow& row : kChannelRows)
            if (row.number == number)
                panel.caption = row.caption;
        panel.created = connBit(kConnCreated);
        panel.connect = connBit(kConnConnect);
        panel.connected = connBit(kConnConnected);
        panel.sendData = connBit(kConnSendData);
        panel.buffered = buffered;
        panel.sent = sent;
        channel = panel;
    }

    // Unregistered shows picture 0; registered with byte 9 at 3 shows 4. A picture of 7 or more is
    // not taken, and signalPicture's -1 makes the first valid block count as a change.
    const int picture = registeredLed ? b[9] + 1 : 0;
    signalChanged = picture != signalPicture && picture < kSignalPictureCount;
    if (signalChanged)
        signalPicture = picture;
    return true;
}

} // namespace qrl
