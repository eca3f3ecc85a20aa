#pragma once

// Template files (*.mpf): a whole configuration kept as the records the write of all settings produces
// while the link records instead of sending. A record is [L][code][L + 1 body bytes]; the first record is
// the header (code 0xFE) whose text names the model, "L:QRL0 v9.99<TAB>P:1"; every other record is stored
// exactly as the module answers the matching read, so a load replays it through the link's report parser.
//
// The file: "ZAREDE", the format version 1, the CRC-32 of the enciphered payload, the payload length P, the
// number of zero bytes that pad the records to a multiple of 16 (all numbers big-endian), then the payload
// enciphered with the template key.
//
// This unit is the codec only: it turns records into file bytes and file bytes back into checked records.
// A load checks the whole file (checksum, length, every record, the header text) before it hands back a
// single record, so a file that fails changes nothing in the configuration.

#include "util/bytes.h"
#include "util/phrase_source.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

inline constexpr std::uint8_t kTemplateHeaderCode = 0xFE;
inline constexpr std::size_t kTemplateFileHeaderSize = 16;
inline constexpr std::string_view kTemplateSignature = "ZAREDE";
inline constexpr std::uint8_t kTemplateFormatVersion = 1;
inline constexpr std::string_view kTemplateExtension = ".mpf";
// The payload is enciphered in blocks of this size.
inline constexpr std::size_t kTemplateBlockSize = 16;

// The plain messages of a failed load (the numbered phrases are the caller's business).
inline constexpr std::string_view kFileCorrupted = "File is corrupted";
// A template must name a model of these families; the refusal names the first one.
inline constexpr std::string_view kTemplateModelFamilies[] = {"QRL0", "QRL1"};
inline constexpr std::string_view kRequiredTemplateModel = "QRL0";

// The model a header sets the program up for, as a connecting module would.
struct TemplateModel
{
    AnsiString modelWord;    // "QRL0", "QRL1G", ...
    int firmwareVersion = 0; // every decimal digit of the rest of the value: "v9.99" gives 999

    bool operator==(const TemplateModel&) const = default;
};

struct TemplateRecord
{
    std::uint8_t code = 0;
    tduomenys body;                     // L + 1 bytes
    std::optional<TemplateModel> model; // a header record: the model its text sets up

    bool operator==(const TemplateRecord&) const = default;
};

// What a header text does when it is applied: every "L" or "N" token (either case) names a model word and
// a version; a model word outside the families stops the text with a message and keeps what was applied
// before. Other keys ("P") are ignored.
struct HeaderTextResult
{
    bool applied = false;               // at least one model token was taken
    std::optional<TemplateModel> model; // the last one taken
    std::vector<std::string> messages;  // "Template file is for X but it must be for QRL0"
};
HeaderTextResult ApplyTemplateHeaderText(std::string_view text);
// "Template file is for " + word + " but it must be for QRL0".
std::string ForeignTemplateMessage(std::string_view modelWord);

enum class TemplateError
{
    None,
    NotTemplateName,    // the extension is not ".mpf" (any case): not read at all
    Unreadable,         // missing or unreadable file
    TooShort,           // 16 bytes or fewer
    Corrupted,          // the checksum does not match: kFileCorrupted
    BadLength,          // the length or pad fields do not describe the payload
    RecordBeforeHeader, // a setting record before any header record: phrase TemplateNoHeader
    BadHeader,          // the header names no model, or one outside the families (messages say which)
};

struct TemplateLoadResult
{
    TemplateError error = TemplateError::None;
    std::vector<std::string> messages; // plain messages in the order they are shown
    int phrase = 0;                    // a numbered phrase shown after them (0: none)
    std::string detail;                // why the file could not be read (Unreadable)

    AnsiString headerText;              // the first header's text
    std::optional<TemplateModel> model; // the model of the first header (absent: the file had no header)
    // Every record after the first header in file order: setting records to replay and any further header
    // records (code 0xFE, model set). Empty unless the load succeeded.
    std::vector<TemplateRecord> records;

    bool ok() const { return error == TemplateError::None; }
};

// What a failed load shows, in order: its plain messages (in the system code page), its own phrase, then
// phrase TemplateLoadFailed. A load that succeeded may still carry messages (a header that named a foreign
// model after a good one); those alone are returned then.
std::vector<WideString> TemplateLoadMessages(const TemplateLoadResult& result, const PhraseLookup& phrases);

// Whether a file name ends in ".mpf", in any case.
bool IsTemplateFileName(std::string_view fileName);

// The whole file for the records GetTemplateData returns (header record first).
std::string BuildTemplateFile(const tduomenys& records);
// Checks and decodes the bytes of a template file.
TemplateLoadResult ParseTemplateFile(std::string_view fileBytes);

// Writes the template atomically: an existing file is replaced only by a complete new one. False with the
// reason in *error when nothing could be written.
bool SaveTemplateFile(const std::string& fileName, const tduomenys& records, std::string* error = nullptr);
// The extension check, then the file's bytes through ParseTemplateFile.
TemplateLoadResult LoadTemplateFile(const std::string& fileName);

} // namespace qrl
