#pragma once

// Replay of saved communication logs ("_comm.gsl"): every line holds the time a record arrived, a TAB and
// the record in hex; each record is decoded again, in detailed form, with its saved time. A line whose
// hex text holds a pair that is not hex ends the replay of every chosen file; the rows decoded before it
// stay.

#include "util/bytes.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class LogDecoder;

// Start of the message about a pair that is not hex; the two characters follow it.
inline constexpr const char* kNotHexMessage = "Ne HEX ";

// One line of a communication log: time pieces (the texts between TABs, joined with ":") and the hex
// text after the last TAB. A line without a TAB has an empty time and is all hex text.
struct ReplayLine
{
    AnsiString time;
    std::string_view hex;
};
ReplayLine SplitReplayLine(std::string_view line);

// Reads pairs of hex digits (either case) into record, one byte per pair; a final single digit is
// ignored. On a pair that is not hex, returns false with the pair in *badPair (record then holds the
// bytes before it).
bool ParseRecordHex(std::string_view hex, tduomenys& record, AnsiString* badPair = nullptr);

enum class ReplayStatus
{
    Done,     // every line was decoded
    Stopped,  // StopRequested ended the replay
    BadHex,   // a line held a pair that is not hex; message names it
    NoCipher, // the file cipher is not available, nothing was read
};

struct ReplayResult
{
    ReplayStatus status = ReplayStatus::Done;
    std::string message;     // for BadHex: "Ne HEX " and the pair
    std::size_t records = 0; // records decoded
};

class LogReplay
{
public:
    // Set while a file is replayed; the window does not auto-scroll meanwhile.
    bool LoadingFile = false;
    // Set by "Stop" (from ProcessEvents); checked before every line.
    bool StopRequested = false;
    // Runs after every decoded line so that the user interface stays alive and "Stop" can be pressed.
    std::function<void()> ProcessEvents;

    // "Open log file": the files in order, until one stops the replay. StopRequested is cleared before
    // and after.
    ReplayResult ReplayFiles(const std::vector<std::string>& fileNames, LogDecoder& decoder);
    // One communication log file; a missing or unreadable file has no lines.
    ReplayResult ReplayLogFile(const std::string& fileName, LogDecoder& decoder);
    // The bytes of a communication log file, deciphered here.
    ReplayResult ReplayFileBytes(std::string_view fileBytes, LogDecoder& decoder);
    // Lines already deciphered.
    ReplayResult ReplayLines(const std::vector<AnsiString>& lines, LogDecoder& decoder);
};

} // namespace qrl
