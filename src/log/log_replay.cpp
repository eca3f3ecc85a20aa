#include "log/log_replay.h"

#include "log/log_decoder.h"
#include "util/cipher.h"
#include "util/file_io.h"

#include <array>
#include <utility>

namespace qrl {
namespace {

// Value of a hex digit, or -1.
constexpr std::array<signed char, 256> kHexValues = [] {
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
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        const int high = kHexValues[static_cast<unsigned char>(hex[i])];
        const int low = kHexValues[static_cast<unsigned char>(hex[i + 1])];
        if (high < 0 || low < 0) {
            if (badPair != nullptr)
                badPair->assign(hex.substr(i, 2));
            return false;
        }
        record.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return true;
}

ReplayResult LogReplay::ReplayFiles(const std::vector<std::string>& fileNames, LogDecoder& decoder)
{
    StopRequested = false;
    ReplayResult total;
    for (const std::string& fileName : fileNames) {
        if (StopRequested) {
            total.status = ReplayStatus::Stopped;
            break;
        }
        const ReplayResult one = ReplayLogFile(fileName, decoder);
        total.records += one.records;
        if (one.status != ReplayStatus::Done) {
            total.status = one.status;
            total.message = one.message;
            break;
        }
    }
    StopRequested = false;
    return total;
}

ReplayResult LogReplay::ReplayLogFile(const std::string& fileName, LogDecoder& decoder)
{
    const auto bytes = ReadFileBytes(fileName);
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
    decoder.DecodeLogRecord(record, false, parts.time);
    return ReplayStatus::Done;
}

ReplayResult LogReplay::ReplayLines(const std::vector<AnsiString>& lines, LogDecoder& decoder)
{
    ReplayResult result;
    LoadingFile = true;
    tduomenys record;
    for (const AnsiString& line : lines) {
        if (StopRequested) {
            result.status = ReplayStatus::Stopped;
            break;
        }
        if (ReplayOneLine(line, decoder, record, &result.message) == ReplayStatus::BadHex) {
            result.status = ReplayStatus::BadHex;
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
    if (files_.empty())
        Finish(ReplayStatus::Done);
}

ReplayJob::~ReplayJob() = default;

void ReplayJob::StartReading()
{
    lines_.clear();
    line_ = 0;
    // Reading and deciphering a long file takes a while; the thread that runs the steps goes on meanwhile.
    reading_ = std::async(std::launch::async, [name = files_[fileIndex_]]() -> std::optional<std::vector<AnsiString>> {
        // A missing or unreadable file has no lines.
        const auto bytes = ReadFileBytes(name);
        if (!bytes)
            return std::vector<AnsiString>();
        return DecodeEncryptedLines(*bytes, LogFilePassPhrase);
    });
}

bool ReplayJob::TakeReadFile()
{
    if (reading_.wait_for(kReadingPoll) != std::future_status::ready)
        return false;
    auto lines = reading_.get();
    loaded_ = true;
    if (!lines)
        Finish(ReplayStatus::NoCipher, "The RC4 cipher is not available");
    else
        lines_ = std::move(*lines);
    return true;
}

void ReplayJob::Finish(ReplayStatus status, std::string message)
{
    finished_ = true;
    result_.status = status;
    result_.message = std::move(message);
    lines_ = {};
    line_ = 0;
}

bool ReplayJob::Step(LogDecoder& decoder, std::size_t maxLines)
{
    std::size_t done = 0;
    while (!finished_ && done < maxLines) {
        // "Stop" while a file is read takes effect once it is read: the reading cannot be cut short.
        if (reading_.valid() && !TakeReadFile())
            return true;
        if (finished_)
            break;
        if (stopRequested_) {
            Finish(ReplayStatus::Stopped);
            break;
        }
        if (fileIndex_ == files_.size()) {
            Finish(ReplayStatus::Done);
            break;
        }
        if (!loaded_) {
            StartReading();
            continue;
        }
        if (line_ == lines_.size()) {
            ++fileIndex_;
            loaded_ = false;
            continue;
        }
        std::string message;
        if (ReplayOneLine(lines_[line_], decoder, record_, &message) == ReplayStatus::BadHex) {
            Finish(ReplayStatus::BadHex, std::move(message));
            break;
        }
        ++line_;
        ++result_.records;
        ++done;
    }
    // The last line of the last file ends the job at once, not one step later.
    if (!finished_ && !stopRequested_ && fileIndex_ + 1 == files_.size() && loaded_ && line_ == lines_.size())
        Finish(ReplayStatus::Done);
    return !finished_;
}

double ReplayJob::Progress() const
{
    if (finished_ || files_.empty())
        return 1.0;
    const double part =
        loaded_ && !lines_.empty() ? static_cast<double>(line_) / static_cast<double>(lines_.size()) : 0.0;
    return (static_cast<double>(fileIndex_) + part) / static_cast<double>(files_.size());
}

} // namespace qrl
