/*
 * Writes the rows collected since the last save into the log folder as up to three files, all
 * named by one base name built from the session start and the current time. SaveSessionLogs writes
 * the lists in a fixed order: GPRS log, then the decoder's communication list with an identity
 * record appended, then the debug trace. It empties each list once its file is written. The first
 * failed write ends the save and leaves that list and the later ones intact. OnSysBI and
 * ModuleIdentity supply the text of the identity record.
 */
#include "log/session_logs.h"

#include "log/log_decoder.h"
#include "util/cipher.h"
#include "util/file_io.h"
#include "util/ini.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace qrl {
namespace {

namespace fs = std::filesystem;

std::string StampText(const LocalStamp& s)
{
    // Numbers are not padded, so minute 7 appears as "7" rather than "07".
    return std::to_string(s.year) + "_" + std::to_string(s.month) + "_" + std::to_string(s.day) + " " +
           std::to_string(s.hour) + "_" + std::to_string(s.minute);
}

// Writes one list; on failure the reason goes to result and nothing of the list is lost.
bool WriteList(const fs::path& file, const std::vector<AnsiString>& lines, bool enciphered, SessionSaveResult& result)
{
    std::string bytes;
    if (enciphered) {
        // Enciphered lists use the log pass phrase; an empty result means the cipher could not be
        // set up.
        auto cipher = EncodeEncryptedLines(lines, LogFilePassPhrase);
        if (!cipher) {
            result.ok = false;
            result.message = "Cannot write " + file.string() + ": the RC4 cipher is not available";
            return false;
        }
        bytes = std::move(*cipher);
    } else {
        bytes = JoinTextLines(lines);
    }
    std::error_code error;
    if (!WriteFileAtomically(file.string(), bytes, &error)) {
        result.ok = false;
        result.message = "Cannot write " + file.string() + ": " + error.message();
        return false;
    }
    // A file is recorded only after its write succeeded, so files lists exactly the files written.
    result.files.push_back(file.string());
    return true;
}

} // namespace

LocalStamp LocalStampNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // If the conversion fails, the default stamp is returned instead of the current time.
    if (localtime_r(&now, &local) == nullptr)
        return {};
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

std::string SessionLogBaseName(const LocalStamp& start, const LocalStamp& end)
{
    return StampText(start) + " - " + StampText(end);
}

SessionLogs::SessionLogs() : SessionStart(LocalStampNow()) {}

LocalStamp SessionLogs::CurrentStamp() const
{
    // An assigned Now replaces the system clock.
    return Now ? Now() : LocalStampNow();
}

void SessionLogs::OnSysBI(const tduomenys& data)
{
    if (data.size() < 4)
        return;
    // Little-endian: bytes 01 02 00 00 give 513; any bytes after the fourth are ignored.
    const std::uint32_t value = static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
                                static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
    SystemBiText = "BI: " + std::to_string(value);
}

SessionSaveResult SessionLogs::SaveSessionLogs(const SessionLists& lists)
{
    const LocalStamp end = CurrentStamp();
    const std::string base = SessionLogBaseName(SessionStart, end);
    // The period advances before anything is written, so even a failed save starts the next period
    // at this moment.
    SessionStart = end;

    SessionSaveResult result;
    const fs::path folder = Folder ? Folder() : LogFolder();
    result.folder = folder.string();
    std::error_code ignored; // a folder that cannot be made shows up as the first file that cannot be written
    // Errors are deliberately ignored; a missing folder surfaces as the first write failure below.
    fs::create_directories(folder, ignored);

    if (lists.gprsLog != nullptr && !lists.gprsLog->empty()) {
        const fs::path file = folder / (base + kGprsLogSuffix);
        if (!WriteList(file, *lists.gprsLog, true, result))
            return result;
        lists.gprsLog->clear();
        result.gprsLogFile = file.string();
    }

    std::vector<AnsiString>* comm = lists.decoder != nullptr ? lists.decoder->CommList : nullptr;
    if (comm != nullptr && !comm->empty()) {
        const std::size_t before = comm->size();
        // Appended to the list itself, so it is written as that list's last record.
        lists.decoder->AppendInfoRecord(ModuleIdentity + "   " + SystemBiText);
        if (!WriteList(folder / (base + kCommLogSuffix), *comm, true, result)) {
            // The identity record is added again by the next save; two of them would describe one period.
            comm->resize(before);
            return result;
        }
        comm->clear();
    }

    // An empty trace is not written, so that a save with nothing collected writes no file at all.
    if (lists.debugLog != nullptr && !lists.debugLog->empty()) {
        if (!WriteList(folder / (base + kDebugLogSuffix), *lists.debugLog, false, result))
            return result;
        lists.debugLog->clear();
    }
    return result;
}

} // namespace qrl
