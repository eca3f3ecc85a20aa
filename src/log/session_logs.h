#pragma once

// The session's log files. Whenever the user saves, the module disconnects, the program closes or the
// GPRS log grows too long, the lists collected since the last save are written into the log folder under
// one base name that names the period they cover ("2024_3_5 9_7 - 2024_3_5 10_15"):
//   base + ".gsl"            the GPRS log, enciphered
//   base + "_comm.gsl"       the raw live records, enciphered, ending with the module's identity record
//   base + "_log_debug.txt"  the USB debug trace (LOGDEBUG only), plain text
// A written list is emptied; the next period starts at the save.

#include "util/bytes.h"

#include <functional>
#include <string>
#include <vector>

namespace qrl {

class LogDecoder;

// A local date and time to the minute, as the file names show it.
struct LocalStamp
{
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
};
// The current local time.
LocalStamp LocalStampNow();

// "Y_M_D H_N - Y_M_D H_N", numbers without leading zeros.
std::string SessionLogBaseName(const LocalStamp& start, const LocalStamp& end);

inline constexpr const char* kGprsLogSuffix = ".gsl";
inline constexpr const char* kCommLogSuffix = "_comm.gsl";
inline constexpr const char* kDebugLogSuffix = "_log_debug.txt";

// The lists a save writes and empties. A null list is not written.
struct SessionLists
{
    std::vector<AnsiString>* gprsLog = nullptr;
    // The decoder whose communication list is written; its AppendInfoRecord adds the identity record.
    LogDecoder* decoder = nullptr;
    // The USB debug trace, only when LOGDEBUG is on.
    std::vector<AnsiString>* debugLog = nullptr;
};

struct SessionSaveResult
{
    bool ok = true;
    std::string message;            // why the save stopped
    std::string folder;             // the log folder
    std::string gprsLogFile;        // the ".gsl" file written, else empty
    std::vector<std::string> files; // every file written, in order
    // What the file manager shows afterwards: the ".gsl" file, or the folder when none was written.
    const std::string& SelectPath() const { return gprsLogFile.empty() ? folder : gprsLogFile; }
};

class SessionLogs
{
public:
    SessionLogs();

    // Current local time; unassigned uses LocalStampNow().
    std::function<LocalStamp()> Now;
    // The log folder; unassigned uses LogFolder() of Settings.ini's helpers.
    std::function<std::string()> Folder;

    // Start of the period the lists cover: the creation of the logs, then each save.
    LocalStamp SessionStart;
    // The connected module as the main window names it: product string, " SN: ", serial number.
    AnsiString ModuleIdentity;
    // "BI: " and the last system BI value; empty before the module reported one.
    AnsiString SystemBiText;

    // The module's system BI report (32-bit little-endian); shorter data is ignored.
    void OnSysBI(const tduomenys& data);

    // Writes the non-empty lists and empties each one written. A file that cannot be written ends the
    // save there: that list and the ones after it keep their lines, and the message says why.
    SessionSaveResult SaveSessionLogs(const SessionLists& lists);

private:
    LocalStamp CurrentStamp() const;
};

} // namespace qrl
