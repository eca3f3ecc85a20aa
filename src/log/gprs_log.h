#pragma once

// The GPRS log: one text line per line of modem traffic that the module forwards in its USART reports,
// kept for the session and saved with the other session logs. With LOGDEBUG the whole reports are also
// kept in hex (the USB debug trace).

#include "util/bytes.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace qrl {

// More lines than this make the log save the session's files and start afresh.
inline constexpr std::size_t kGprsLogMaxLines = 15000;

// The text and direction of one USART report (flags byte, length byte, text).
struct UsartText
{
    AnsiString text;       // the raw text, as the modem sent it
    const char* direction; // ">>" towards the modem, "<<" from it
};
UsartText ParseUsartReport(const tduomenys& report);

// The text as a log line shows it: CR removed, LF as a blank, trimmed of blanks, NUL as '.'.
AnsiString CleanUsartText(std::string_view text);

// The current local date and time, short date, a blank and long time of the locale ("%x %X"); empty
// when it cannot be formatted.
AnsiString LocalTimeText();

class GprsLog
{
public:
    // ---- Wiring, assigned by the owner; unassigned callbacks are not called.

    // Current time text of the lines; unassigned uses LocalTimeText().
    std::function<AnsiString()> NowText;
    // Each raw text goes to the modem-response parser before it is logged.
    std::function<void(const AnsiString& text)> ModemResponse;
    // Each new line, for the service page's memo (which decides whether it shows it).
    std::function<void(const AnsiString& line)> LineAdded;
    // The list has grown past kGprsLogMaxLines: the owner saves the session's logs (which empties the
    // lists) and clears the memo and the log window.
    std::function<void()> ListFull;

    // "Put Registers into LOG": lines towards the modem are written in the registers form.
    bool PutRegisters = false;

    // The lines of this session.
    std::vector<AnsiString> GprsLogList;
    // The USB debug trace; present only when LOGDEBUG is on.
    std::optional<std::vector<AnsiString>> DebugLogList;

    // One USART report.
    void OnUsart(const tduomenys& report);

private:
    AnsiString Now() const;
};

} // namespace qrl
