// qrl-tool log decode / log replay / log save-demo: the live log decoder and the session log files from
// the command line.

#include "cli/subcommand.h"
#include "lang/lang_file.h"
#include "link/commands.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "log/gprs_log.h"
#include "log/keybus_parser.h"
#include "log/log_decoder.h"
#include "log/log_replay.h"
#include "log/session_logs.h"
#include "sim/module_simulator.h"
#include "util/codepage.h"
#include "util/file_io.h"
#include "util/ini.h"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace qrl::cli {
namespace {

namespace fs = std::filesystem;

// Used when --lang is not given; it must be a language the language file holds, or MakeDecoder
// reports a usage error.
constexpr const char* kDefaultLanguage = "English";

bool IsOption(const std::string& arg)
{
    // A lone "-" counts as a positional word.
    return arg.size() > 1 && arg[0] == '-';
}

// Takes "--NAME VALUE" or "--NAME=VALUE" at args[i]; false when args[i] is not that option.
bool TakeValueOption(const Args& args, std::size_t& i, const std::string& name, std::string& value, std::string& error)
{
    // It also returns true when the value is missing; then error is set and value is left
    // unchanged, so callers test error first.
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            error = name + " needs a value";
            return true;
        }
        value = args[++i];
        return true;
    }
    // rfind at position 0 is a prefix test. "--minutes=10" gives "10" and "--lang=" gives an empty
    // value, while "--langx" matches neither form.
    if (arg.rfind(name + "=", 0) == 0) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

// The decoder as the log window sets it up: the phrases of a language of the delivered language file
// (converted with that language's code page) and the keypad-bus frame definitions.
struct DecoderSetup
{
    // The decoder holds a raw pointer into lang and a pointer to keybus, so these pointers stay
    // valid only while this struct stays where it is and alive.
    std::unique_ptr<TLangObject> lang;
    KeybusParserDefinitions keybus;
    LogDecoder decoder;
};

std::unique_ptr<DecoderSetup> MakeDecoder(const char* command, const std::string& language, std::ostream& err,
                                          int& status)
{
    // The struct is allocated on the heap and handed out by unique_ptr, so it never moves and the
    // pointers set below stay valid.
    auto setup = std::make_unique<DecoderSetup>();
    const fs::path data = DataFolder();
    const std::string langFile = (data / std::string(kLangFileName)).string();
    // The constructor can throw FileError for an unusable language file; a file that opens but
    // does not load is caught separately by Load().
    try {
        setup->lang = std::make_unique<TLangObject>(langFile);
    } catch (const FileError& e) {
        err << "qrl-tool " << command << ": " << e.what() << '\n';
        status = kExitFailure;
        return nullptr;
    }
    if (const LoadResult loaded = setup->lang->Load(); !loaded.ok) {
        err << "qrl-tool " << command << ": " << langFile << ": " << loaded.message << '\n';
        status = kExitFailure;
        return nullptr;
    }
    // An unknown language name is the user's mistake and gives a usage status, unlike a file that
    // cannot be loaded.
    if (!setup->lang->SelectByName(language)) {
        status = UsageError(command, "no language '" + language + "' in " + langFile, err);
        return nullptr;
    }
    // Problems in the keypad-bus definitions are printed but do not stop the command.
    setup->keybus.LoadParserDefinitionsFile(data / kKeybusParserFileName, [&](const AnsiString& message) {
        err << "qrl-tool " << command << ": " << message << '\n';
    });
    const TLangObject* lang = setup->lang.get();
    // The lambda captures the TLangObject pointer, not setup, so it relies on setup outliving the
    // decoder's use.
    setup->decoder.Phrase = [lang](int number) { return lang->PhraseWide(number); };
    setup->decoder.Keybus = &setup->keybus;
    return setup;
}

// SHORT, DATA, code and colour of a row; NUL characters are left out, as the clipboard copy does.
void PrintRowFields(const LogRow& row, std::ostream& out)
{
    WideString data;
    for (const char16_t c : row.Data) {
        if (c != 0)
            data += c;
    }
    // Fields are separated by tabs: short text, data, code and colour as HTML.
    out << WideToUtf8(row.Short) << '\t' << WideToUtf8(data) << '\t' << row.Code << '\t' << ColorToHtml(row.Color)
        << '\n';
}

// One record from hex text; blanks between the digits are allowed.
std::optional<tduomenys> ParseHexArgument(const std::string& text)
{
    std::string digits;
    // Blanks are dropped anywhere, not just between bytes, so "0A 1B" and "0 A1B" both become
    // "0A1B".
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r')
            digits += c;
    }
    tduomenys record;
    // An odd digit count is refused before ParseRecordHex is tried.
    if (digits.size() % 2 != 0 || !ParseRecordHex(digits, record))
        return std::nullopt;
    return record;
}

int RunLogDecode(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "log decode";
    bool detailed = false;
    bool logFull = false;
    std::string language = kDefaultLanguage;
    std::vector<std::string> hexTexts;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string error;
        if (args[i] == "--detailed") {
            detailed = true;
        } else if (args[i] == "--logfull") {
            logFull = true;
        } else if (TakeValueOption(args, i, "--lang", language, error)) {
            if (!error.empty())
                return UsageError(kName, error, err);
        } else if (IsOption(args[i])) {
            return UsageError(kName, "unknown option '" + args[i] + "'", err);
        } else {
            hexTexts.push_back(args[i]);
        }
    }
    // Records given as arguments are all checked before anything is decoded.
    std::vector<tduomenys> records;
    for (const std::string& text : hexTexts) {
        auto record = ParseHexArgument(text);
        if (!record)
            return UsageError(kName, "not a record in hex: '" + text + "'", err);
        records.push_back(std::move(*record));
    }

    // MakeDecoder sets status only when it returns null.
    int status = kExitOk;
    const auto setup = MakeDecoder(kName, language, err, status);
    if (!setup)
        return status;
    LogDecoder& decoder = setup->decoder;
    decoder.LogFull = logFull;
    decoder.AddLogRow = [&out](const LogRow& row) { PrintRowFields(row, out); };
    const auto decode = [&](const tduomenys& record) { decoder.DecodeLogRecord(record, !detailed, {}); };

    // When records come as arguments, standard input is not read at all.
    if (!hexTexts.empty()) {
        for (const tduomenys& record : records)
            decode(record);
        return kExitOk;
    }
    std::string line;
    // Blank lines are skipped but still counted, so the number in an error matches the input line.
    // Rows printed for earlier lines remain, and decoding stops at the first bad line.
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        const auto record = ParseHexArgument(line);
        if (!record)
            return UsageError(kName, "line " + std::to_string(number) + " is not a record in hex: '" + line + "'", err);
        decode(*record);
    }
    return kExitOk;
}

int RunLogReplay(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "log replay";
    std::string language = kDefaultLanguage;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string error;
        if (TakeValueOption(args, i, "--lang", language, error)) {
            if (!error.empty())
                return UsageError(kName, error, err);
        } else if (IsOption(args[i])) {
            return UsageError(kName, "unknown option '" + args[i] + "'", err);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty())
        return UsageError(kName, "no file; usage: qrl-tool log replay [--lang NAME] FILE...", err);
    // The window replays a missing file as an empty one; here a wrong name is an error.
    for (const std::string& file : files) {
        std::error_code error;
        if (!ReadFileBytes(file, &error))
            return UsageError(kName, "cannot read '" + file + "': " + error.message(), err);
    }

    int status = kExitOk;
    const auto setup = MakeDecoder(kName, language, err, status);
    if (!setup)
        return status;
    setup->decoder.AddLogRow = [&out](const LogRow& row) {
        // Replayed rows are prefixed with the row's own time, converted from the ANSI code page to
        // UTF-8.
        out << WideToUtf8(AnsiToWide(row.Time)) << '\t';
        PrintRowFields(row, out);
    };
    LogReplay replay;
    const ReplayResult result = replay.ReplayFiles(files, setup->decoder);
    switch (result.status) {
    case ReplayStatus::Done:
    // A replay that stopped early still counts as success.
    case ReplayStatus::Stopped:
        return kExitOk;
    case ReplayStatus::BadHex:
        return UsageError(kName, result.message, err);
    case ReplayStatus::NoCipher:
        err << "qrl-tool " << kName << ": " << result.message << '\n';
        return kExitFailure;
    }
    // Reached only for a status value not listed in the switch.
    return kExitFailure;
}

// ---- save-demo: a session with the simulated module on a virtual clock, saved as log files.

struct DemoClock
{
    // This default is overridden by the aggregate initialisation in RunLogSaveDemo.
    std::time_t start = std::time(nullptr);
    // This is a reference, so a DemoClock must not outlive the VirtualClock it reads.
    const VirtualClock& clock;

    std::tm Local() const
    {
        // Virtual milliseconds are truncated to whole seconds after the wall-clock start; for
        // example, NowMs() of 125500 gives start + 125 s.
        const std::time_t now = start + static_cast<std::time_t>(clock.NowMs() / 1000);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    }
    AnsiString Text() const
    {
        const std::tm local = Local();
        char text[128];
        // strftime returns 0 when the text does not fit in 128 bytes; the result is then an empty
        // string.
        return std::strftime(text, sizeof text, "%x %X", &local) > 0 ? AnsiString(text) : AnsiString();
    }
    LocalStamp Stamp() const
    {
        const std::tm local = Local();
        // tm counts years from 1900 and months from 0, so both are shifted to calendar values.
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
    }
};

int RunLogSaveDemo(const Args& args, std::ostream& out, std::ostream& err)
{
    constexpr const char* kName = "log save-demo";
    std::string minutesText = "5";
    std::vector<std::string> folders;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string error;
        if (TakeValueOption(args, i, "--minutes", minutesText, error)) {
            if (!error.empty())
                return UsageError(kName, error, err);
        } else if (IsOption(args[i])) {
            return UsageError(kName, "unknown option '" + args[i] + "'", err);
        } else {
            folders.push_back(args[i]);
        }
    }
    int minutes = 0;
    // from_chars rejects a leading "+" or blank, and the end-pointer test rejects trailing text
    // such as "5m". The limit of 1440 minutes is one day.
    const auto parsed = std::from_chars(minutesText.data(), minutesText.data() + minutesText.size(), minutes);
    if (parsed.ec != std::errc() || parsed.ptr != minutesText.data() + minutesText.size() || minutes < 1 ||
        minutes > 24 * 60)
        return UsageError(kName, "--minutes needs a number of minutes from 1 to 1440", err);
    if (folders.size() != 1)
        return UsageError(kName, "wrong number of arguments; usage: qrl-tool log save-demo [--minutes N] DIR", err);

    // The simulator, bus and link all share one virtual clock; nothing happens until clock.Advance
    // is called.
    VirtualClock clock;
    const DemoClock demoClock{std::time(nullptr), clock};
    sim::ModuleSimulator module(clock);
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");

    std::vector<AnsiString> comm;
    LogDecoder decoder;
    decoder.CommList = &comm;
    // The decoder and the GPRS log take their time stamps from the same virtual clock, so their
    // times agree.
    decoder.NowText = [&] { return demoClock.Text(); };
    GprsLog gprs;
    gprs.NowText = decoder.NowText;
    SessionLogs logs;
    logs.Folder = [&] { return folders[0]; };
    logs.Now = [&] { return demoClock.Stamp(); };
    // The session start is fixed at virtual time 0, before any time has passed.
    logs.SessionStart = demoClock.Stamp();

    link.OnLog = [&](const tduomenys& record) { decoder.OnLog(record); };
    link.OnEncLog = [&](const tduomenys& record) { decoder.OnEncLog(record); };
    link.OnUsart = [&](const tduomenys& report) { gprs.OnUsart(report); };
    link.OnSysBI = [&](const tduomenys& data) { logs.OnSysBI(data); };
    link.OnConnect = [&] {
        // The identity is set when the link connects, before monitoring starts.
        logs.ModuleIdentity = link.ProductName() + " SN: " + link.SerialNumber();
        link.Send({0xA7}); // the system BI value, for the identity record
        link.Send(cmd::StartMonitor(true));
    };
    bus.Plug(module);
    // Advancing by 0 runs what is due at time zero; the connection must complete then, without
    // virtual time passing.
    clock.Advance(0);
    if (!link.Connected()) {
        err << "qrl-tool " << kName << ": the simulated module did not connect\n";
        return kExitFailure;
    }
    // The cast comes before the multiplication, so the product is computed in 64 bits; 5 minutes
    // gives 300000 ms.
    clock.Advance(static_cast<std::int64_t>(minutes) * 60 * 1000);

    const SessionSaveResult saved = logs.SaveSessionLogs({&gprs.GprsLogList, &decoder, nullptr});
    // Files that were written are listed even when saving later fails.
    for (const std::string& file : saved.files)
        out << file << '\n';
    if (!saved.ok) {
        err << "qrl-tool " << kName << ": " << saved.message << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace

QRL_SUBCOMMAND("log decode", "[--detailed] [--logfull] [--lang NAME] [HEX ...]",
               "Decode live log records (hex arguments, or one per line on standard input) into log rows.",
               &RunLogDecode);
QRL_SUBCOMMAND("log replay", "[--lang NAME] FILE...", "Replay communication log files (*_comm.gsl) as log rows.",
               &RunLogReplay);
QRL_SUBCOMMAND("log save-demo", "[--minutes N] DIR",
               "Write a GPRS log and a communication log of a simulated module's session into DIR.", &RunLogSaveDemo);

} // namespace qrl::cli
