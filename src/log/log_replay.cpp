/*
 * Replays saved communication logs. Each line is split into time and hex, the hex is parsed into a
 * reused record buffer, and the record goes to the decoder as a non-live record. LogReplay does
 * this in one call and runs ProcessEvents after every line. ReplayJob does the same work in
 * bounded steps. For it, a thread per file reads and deciphers the file in pieces of 1 << 20 bytes
 * and hands batches of lines through a FileFeed guarded by a mutex. Both end at the first bad hex
 * pair or stop request and count the records decoded.
 */
#include "log/log_replay.h"

#include "log/log_decoder.h"
#include "util/cipher.h"
#include "util/file_io.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace qrl {
namespace {

// Value of a hex digit, or -1.
constexpr std::array<signed char, 256> kHexValues = [] {
    // Every byte that is not a hex digit maps to -1, so any char indexes the table and an invalid
    // digit shows as a negative value.
    std::array<signed char, 256> values{};
    for (auto& v : values)
        v = -1;
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        values['A' + i] = static_cast<signed char>(10 + i);
        values['a' + i] = static_cast<signed char>(10 + i);
    }
    return values;
}();

} // namespace

ReplayLine SplitReplayLine(std::string_view line)
{
    ReplayLine result;
    // Only the last TAB separates the hex; earlier TABs belong to the time. Example:
    // "12\t30\t0A1B" gives time "12:30" and hex "0A1B".
    const std::size_t lastTab = line.rfind('\t');
    if (lastTab == std::string_view::npos) {
        result.hex = line;
        return result;
    }
    result.time.assign(line.substr(0, lastTab));
    for (char& c : result.time) {
        if (c == '\t')
            c = ':';
    }
    result.hex = line.substr(lastTab + 1);
    return result;
}

bool ParseRecordHex(std::string_view hex, tduomenys& record, AnsiString* badPair)
{
    record.clear();
    record.reserve(hex.size() / 2);
    // The test i + 1 < size stops before an odd final digit: "0A1" yields the single byte 0x0A.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = kHexValues[static_cast<unsigned char>(hex[i])];
        const int low = kHexValues[static_cast<unsigned char>(hex[i + 1])];
        if (high < 0 || low < 0) {
            if (badPair != nullptr)
                badPair->assign(hex.substr(i, 2));
            return false;
        }
        // Example: "a5" gives 0xA5.
        record.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

ReplayResult LogReplay::ReplayFiles(const std::vector<std::string>& fileNames, LogDecoder& decoder)
{
    // Clearing here discards a stop pressed before this replay began.
    StopRequested = false;
    ReplayResult total;
    for (const std::string& fileName : fileNames) {
        if (StopRequested) {
            total.status = ReplayStatus::Stopped;
            break;
        }
        const ReplayResult one = ReplayLogFile(fileName, decoder);
        total.records += one.records;
        // The first file that does not end Done ends the loop; its records are still counted.
        if (one.status != ReplayStatus::Done) {
            total.status = one.status;
            total.message = one.message;
            break;
        }
    }
    // Cleared again so that the next replay does not stop at once.
    StopRequested = false;
    return total;
}

ReplayResult LogReplay::ReplayLogFile(const std::string& fileName, LogDecoder& decoder)
{
    const auto bytes = ReadFileBytes(fileName);
    // An unreadable file gives a default result, Done with zero records, so ReplayFiles moves on
    // to the next file.
    if (!bytes)
        return {};
    return ReplayFileBytes(*bytes, decoder);
}

ReplayResult LogReplay::ReplayFileBytes(std::string_view fileBytes, LogDecoder& decoder)
{
    const auto lines = DecodeEncryptedLines(fileBytes, LogFilePassPhrase);
    if (!lines)
        return {ReplayStatus::NoCipher, "The RC4 cipher is not available", 0};
    return ReplayLines(*lines, decoder);
}

ReplayStatus ReplayOneLine(std::string_view line, LogDecoder& decoder, tduomenys& record, std::string* message)
{
    const ReplayLine parts = SplitReplayLine(line);
    AnsiString badPair;
    if (!ParseRecordHex(parts.hex, record, &badPair)) {
        if (message != nullptr)
            *message = kNotHexMessage + badPair;
        return ReplayStatus::BadHex;
    }
    // Not live: the record gets no communication line and keeps its saved time.
    decoder.DecodeLogRecord(record, false, parts.time);
    return ReplayStatus::Done;
}

ReplayResult LogReplay::ReplayLines(const std::vector<AnsiString>& lines, LogDecoder& decoder)
{
    ReplayResult result;
    LoadingFile = true;
    // One buffer serves every line, so its capacity is reused.
    tduomenys record;
    for (const AnsiString& line : lines) {
        if (StopRequested) {
            result.status = ReplayStatus::Stopped;
            break;
        }
        if (ReplayOneLine(line, decoder, record, &result.message) == ReplayStatus::BadHex) {
            result.status = ReplayStatus::BadHex;
            // BadHex clears StopRequested, while Stopped leaves it set; ReplayFiles clears it in
            // both cases.
            StopRequested = false;
            break;
        }
        ++result.records;
        if (ProcessEvents)
            ProcessEvents();
    }
    LoadingFile = false;
    return result;
}

// ---- Replay in steps

ReplayJob::ReplayJob(std::vector<std::string> fileNames) : files_(std::move(fileNames))
{
    // An empty file list finishes at construction, so the first Step returns false.
    if (files_.empty())
        Finish(ReplayStatus::Done);
}

struct ReplayJob::FileFeed
{
    // The job and the reading thread share this through a shared_ptr. The mutex guards batches,
    // fileSize, done and noCipher, and cancel is atomic so it is read without the lock.
    std::mutex mutex;
    std::condition_variable ready;
    struct Batch
    {
        std::vector<AnsiString> lines;
        std::size_t end = 0; // bytes of the file read up to the end of the batch
    };
    std::deque<Batch> batches;
    std::size_t fileSize = 0;
    bool done = false;
    bool noCipher = false;
    std::atomic<bool> cancel = false;
};

namespace {

// How much of a file the reading thread deciphers at a time: some thousand lines.
constexpr std::size_t kReadPiece = std::size_t{1} << 20;

} // namespace

ReplayJob::~ReplayJob()
{
    // The thread sees cancel after its current piece. Destroying reading_, a future from
    // std::async, then waits for the thread to end.
    if (feed_)
        feed_->cancel = true;
}

void ReplayJob::StartReading()
{
    // Resets the batch state and byte range for the new file.
    lines_.clear();
    line_ = 0;
    batchStart_ = batchEnd_ = 0;
    feed_ = std::make_shared<FileFeed>();
    // The lambda captures a copy of the file name and the shared feed, not this.
    reading_ = std::async(std::launch::async, [name = files_[fileIndex_], feed = feed_] {
        // Sets done last, under the lock, and wakes any waiter. noCipher is true when the reader
        // cannot open or a piece fails to decipher.
        const auto end = [&feed](bool noCipher) {
            const std::lock_guard lock(feed->mutex);
            feed->noCipher = noCipher;
            feed->done = true;
            feed->ready.notify_all();
        };
        // A missing or unreadable file has no lines.
        const auto bytes = ReadFileBytes(name);
        if (!bytes)
            return end(false);
        auto reader = EncryptedLineReader::Open(LogFilePassPhrase);
        if (!reader)
            return end(true);
        {
            const std::lock_guard lock(feed->mutex);
            feed->fileSize = bytes->size();
        }
        for (std::size_t at = 0; at < bytes->size() && !feed->cancel; at += kReadPiece) {
            const std::string_view piece = std::string_view(*bytes).substr(at, kReadPiece);
            FileFeed::Batch batch;
            if (!reader->Read(piece, batch.lines))
                return end(true);
            batch.end = at + piece.size();
            // Finish is called only with the last piece, so what the reader still holds goes into
            // the last batch.
            if (batch.end == bytes->size())
                reader->Finish(batch.lines);
            const std::lock_guard lock(feed->mutex);
            feed->batches.push_back(std::move(batch));
            feed->ready.notify_all();
        }
        end(false);
    });
}

ReplayJob::Take ReplayJob::TakeBatch()
{
    std::unique_lock lock(feed_->mutex);
    // Waits at most kReadingPoll. The checks that follow cover both a timeout and a spurious wake.
    if (feed_->batches.empty() && !feed_->done)
        feed_->ready.wait_for(lock, kReadingPoll);
    if (!feed_->batches.empty()) {
        FileFeed::Batch batch = std::move(feed_->batches.front());
        feed_->batches.pop_front();
        // The lock is released before the lines move into the job's own members.
        lock.unlock();
        lines_ = std::move(batch.lines);
        line_ = 0;
        // The new batch starts where the previous one ended, which gives Progress its byte range
        // within the file.
        batchStart_ = batchEnd_;
        batchEnd_ = batch.end;
        return Take::Batch;
    }
    if (!feed_->done)
        return Take::Waiting;
    // NoCipher is reported only once every batch queued before the failure has been taken.
    return feed_->noCipher ? Take::NoCipher : Take::FileEnd;
}

bool ReplayJob::FeedDrained() const
{
    const std::lock_guard lock(feed_->mutex);
    return feed_->done && feed_->batches.empty();
}

void ReplayJob::Finish(ReplayStatus status, std::string message)
{
    // feed_ is kept, so the reading thread still ends through reading_.
    finished_ = true;
    result_.status = status;
    result_.message = std::move(message);
    lines_ = {};
    line_ = 0;
    if (feed_)
        feed_->cancel = true;
}

bool ReplayJob::Step(LogDecoder& decoder, std::size_t maxLines)
{
    std::size_t done = 0;
    while (!finished_ && done < maxLines) {
        if (stopRequested_) {
            Finish(ReplayStatus::Stopped);
            break;
        }
        if (line_ == lines_.size()) {
            // No feed means no file is open, either at the start or after the previous file ended.
            if (!feed_) {
                if (fileIndex_ == files_.size()) {
                    Finish(ReplayStatus::Done);
                    break;
                }
                StartReading();
            }
            const Take take = TakeBatch();
            // Nothing is ready yet: the step ends early, and the lines it already decoded stay
            // counted.
            if (take == Take::Waiting)
                return true;
            if (take == Take::NoCipher) {
                Finish(ReplayStatus::NoCipher, "The RC4 cipher is not available");
                break;
            }
            if (take == Take::FileEnd) {
                // Waits for the thread to end before dropping its feed; the next pass starts the
                // next file.
                reading_.wait();
                feed_.reset();
                ++fileIndex_;
            }
            // Goes round again to check line_ against the new batch, which may be empty.
            continue;
        }
        std::string message;
        // A bad line ends the whole job; later files are not read.
        if (ReplayOneLine(lines_[line_], decoder, record_, &message) == ReplayStatus::BadHex) {
            Finish(ReplayStatus::BadHex, std::move(message));
            break;
        }
        ++line_;
        ++result_.records;
        ++done;
    }
    // The last line of the last file ends the job at once, not one step later.
    if (!finished_ && !stopRequested_ && fileIndex_ + 1 == files_.size() && feed_ && line_ == lines_.size() &&
        FeedDrained())
        Finish(ReplayStatus::Done);
    return !finished_;
}

double ReplayJob::Progress() const
{
    // An empty file list counts as complete.
    if (finished_ || files_.empty())
        return 1.0;
    double part = 0.0;
    if (feed_) {
        std::size_t size = 0;
        {
            const std::lock_guard lock(feed_->mutex);
            size = feed_->fileSize;
        }
        const double inBatch = lines_.empty() ? 1.0 : static_cast<double>(line_) / static_cast<double>(lines_.size());
        if (size > 0)
            part = (static_cast<double>(batchStart_) + static_cast<double>(batchEnd_ - batchStart_) * inBatch) /
                   static_cast<double>(size);
    }
    // Continuing the example with two files and fileIndex_ 1: (1 + 0.25) / 2 = 0.625.
    return (static_cast<double>(fileIndex_) + part) / static_cast<double>(files_.size());
}

} // namespace qrl
