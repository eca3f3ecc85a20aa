#include "log/log_replay.h"

#include "log/log_decoder.h"
#include "util/cipher.h"
#include "util/file_io.h"

#include <array>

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
        const ReplayLine parts = SplitReplayLine(line);
        AnsiString badPair;
        if (!ParseRecordHex(parts.hex, record, &badPair)) {
            result.status = ReplayStatus::BadHex;
            result.message = kNotHexMessage + badPair;
            StopRequested = false;
            break;
        }
        decoder.DecodeLogRecord(record, false, parts.time);
        ++result.records;
        if (ProcessEvents)
            ProcessEvents();
    }
    LoadingFile = false;
    return result;
}

} // namespace qrl
