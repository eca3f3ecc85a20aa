#pragma once

// Replay of saved communication logs ("_comm.gsl"): every line holds the time a record arrived, a TAB and
// the record in hex; each record is decoded again, in detailed form, with its saved time. A line whose
// hex text holds a pair that is not hex ends the replay of every chosen file; the rows decoded before it
// stay.

#include "util/bytes.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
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

// One line replayed: its record decoded, or the reason it was not (BadHex with the message).
ReplayStatus ReplayOneLine(std::string_view line, LogDecoder& decoder, tduomenys& record, std::string* message);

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

// "Open log file" as a job that runs in steps, so that the program's event loop runs between them: the
// window stays alive, live records still arrive (their rows fall between the replayed ones) and "Stop"
// ends the job before its next line. The files are replayed in order, each read when its turn comes.
class ReplayJob
{
public:
    explicit ReplayJob(std::vector<std::string> fileNames);
    // Stops the reading of a file and waits for its thread.
    ~ReplayJob();
    ReplayJob(const ReplayJob&) = delete;
    ReplayJob& operator=(const ReplayJob&) = delete;

    // Decodes up to maxLines more lines (reading the next file when one is finished); false once the job
    // is over, Result() then says how. A file is read and deciphered piece by piece on a thread of its own,
    // and its lines are decoded as they come; when none are ready, a step waits at most a millisecond for
    // them and decodes nothing.
    bool Step(LogDecoder& decoder, std::size_t maxLines);
    // "Stop": the job ends before its next line.
    void Stop() { stopRequested_ = true; }

    bool Finished() const { return finished_; }
    const ReplayResult& Result() const { return result_; }
    // How far the job is, from 0 to 1: the files done and the part of the current file.
    double Progress() const;
    std::size_t FileCount() const { return files_.size(); }
    // The file being replayed (FileCount() when all are done).
    std::size_t FileIndex() const { return fileIndex_; }

private:
    static constexpr std::chrono::milliseconds kReadingPoll{1};

    // The lines of the file being read, handed over by its reading thread in batches.
    struct FileFeed;
    enum class Take
    {
        Batch,    // lines_ holds the next batch
        Waiting,  // none ready yet
        FileEnd,  // the file has no more lines
        NoCipher, // the file cannot be deciphered
    };

    // Starts reading the current file.
    void StartReading();
    Take TakeBatch();
    // The feed of the current file has nothing more to give.
    bool FeedDrained() const;
    void Finish(ReplayStatus status, std::string message = {});

    std::vector<std::string> files_;
    std::size_t fileIndex_ = 0;
    std::shared_ptr<FileFeed> feed_;
    std::future<void> reading_;
    std::vector<AnsiString> lines_; // the current batch
    std::size_t line_ = 0;
    std::size_t batchStart_ = 0; // where the batch lies in the file's bytes
    std::size_t batchEnd_ = 0;
    bool stopRequested_ = false;
    bool finished_ = false;
    ReplayResult result_;
    tduomenys record_;
};

} // namespace qrl
