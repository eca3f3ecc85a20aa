#pragma once

// The live log decoder: turns each record the module streams (plain or with an enciphered head) into rows
// of the log window, keeps the little state that spans records (the SMS header fields that a later text
// record needs, the masking of received texts, the once-per-run warnings), appends every live record to
// the session's communication list and reports the few records that change the main window through
// callbacks. The same decoder replays saved log files, where every record is decoded in detailed form.

#include "log/log_row.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

namespace qrl {

class KeybusParserDefinitions;

// Host name that the "SKRL INIT" row of the channel-state record shows, in capitals.
inline constexpr const char* kDefaultCloudHostName = "cloud.skyrelay.example";

// State that lives from one record to the next for the whole program run; connecting another module does
// not reset it, and replayed records use the same state as live ones.
struct LogDecoderState
{
    // SMS-DELIVER header fields of the last received-message record, for the text records that follow.
    bool DeliverHasHeader = false;
    std::uint8_t DeliverCoding = 0;
    std::uint8_t DeliverLength = 0;
    // SMS-SUBMIT header fields of the last sent-message record.
    bool SubmitHasHeader = false;
    std::uint8_t SubmitCoding = 0;
    std::uint8_t SubmitLength = 0;
    // True until a received-text record was decoded; any other record makes it true again. Only the first
    // chunk of a received text is masked.
    bool FirstTextChunk = true;
    // The panel identity warning and the two wrong-password timers fire once per run.
    bool ModuleInfoWarned = false;
    bool WrongPassword3012Seen = false;
    bool WrongPassword911Seen = false;
};

// What some records change outside the log. A callback that is not assigned is not called.
struct LogDecoderEffects
{
    // Modem identity part 1, 2 or 3 (the main window joins them in its status bar).
    std::function<void(int part, const WideString& text)> ModemIdentity;
    // New state of the control-panel link status line: 1 connecting, 2 connected, 3 panel not answering,
    // 4 wrong PC password.
    std::function<void(int state)> PanelLinkState;
    // The module's automatic panel mode byte, handled as if the module had reported it on its own.
    std::function<void(std::uint8_t mode)> AutoMode;
    // The module supports the "Fire Alarm" module mode: the choice becomes visible.
    std::function<void()> FireAlarmModeAvailable;
    // The module supports recall patrol: its settings group becomes visible and the recall-patrol row
    // (0x9B) of the command table is enabled.
    std::function<void()> RecallPatrolAvailable;
    // The panel refused the module's password (3012 for EVO panels, 911 for the others): start the
    // wrong-password timer. Live records only, once per run and password.
    std::function<void(int password)> StartWrongPasswordTimer;
    // Warning about a panel firmware that the module cannot serve well (live records only, once per run).
    std::function<void(const WideString& message)> ModuleInfoWarning;
    // The module reported a broken log buffer: a modal message with this text.
    std::function<void(const WideString& message)> LogBufferError;
};

class LogDecoder
{
public:
    LogDecoder();

    // ---- Settings, assigned by the owner ----

    // The LOGFULL switch of Settings.ini: every record in detailed form.
    bool LogFull = false;
    // Numbered texts of the current language; unassigned gives empty texts.
    PhraseLookup Phrase;
    // Receives every row; the time of a live row is already filled in. The row is the receiver's to keep.
    std::function<void(LogRow&& row)> AddLogRow;
    // Current local date and time as rows and communication lines show it; unassigned uses the short
    // date and long time of the current locale ("%x %X").
    std::function<AnsiString()> NowText;
    // The session communication list (one line per live record), or none.
    std::vector<AnsiString>* CommList = nullptr;
    // Keypad-bus frame definitions used for detailed 0x5909 rows, or none.
    const KeybusParserDefinitions* Keybus = nullptr;
    // Name of input (output = false) or output terminal `index` (0-based) of the connected module; empty
    // or unassigned means no name.
    std::function<WideString(bool output, int index)> TerminalName;
    // Custom description of a serial-panel Contact ID: event flag (true for "E") and the code
    // (three decimal digits); empty when there is none.
    std::function<WideString(bool event, int cidCode)> CustomCidDescription;
    AnsiString CloudHostName = kDefaultCloudHostName;
    LogDecoderEffects Effects;

    // The state shared by consecutive records.
    LogDecoderState State;

    // ---- Operations ----

    // A plain live record from the module.
    void OnLog(const tduomenys& record);
    // A live record whose first 48 bytes are enciphered (shorter ones arrive in clear).
    void OnEncLog(const tduomenys& record);
    // Decodes one record into rows. timeText is empty for live records and the saved time for replayed
    // ones; replayed records are always decoded in detailed form.
    void DecodeLogRecord(const tduomenys& record, bool live, const AnsiString& timeText);
    // Appends "time TAB hex" of a live record to the communication list.
    void AppendCommRecord(bool live, const tduomenys& record);
    // Appends the information record 'F' + text to the communication list.
    void AppendInfoRecord(const AnsiString& text);
    // One line of the modem's answers: a firmware-over-the-air report ("^SNFOTA") becomes an "MFOTA" row.
    void OnModemResponseLine(const AnsiString& line);

    // Sends one row to AddLogRow; an empty time text becomes the current time.
    void AddRow(WideString shortText, WideString dataText, const AnsiString& filterName, const AnsiString& timeText,
                std::uint16_t code, std::uint32_t color);
    // The current time text (NowText, or the locale format of the local time); valid until the next call.
    const AnsiString& CurrentTimeText();

private:
    void AppendCommLine(const tduomenys& record, const AnsiString& time);

    std::time_t cachedSecond_ = -1;
    AnsiString cachedNow_;
};

} // namespace qrl
