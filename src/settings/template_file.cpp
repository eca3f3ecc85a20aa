/*
 * Turns a list of records into the bytes of an enciphered template file and checks and decodes
 * such bytes back into records. BuildTemplateFile pads the records with zeros to whole cipher
 * blocks, enciphers them, and puts a 16-byte header in front: signature, format version, CRC-32 of
 * the enciphered payload, payload length and pad count. ParseTemplateFile checks the size,
 * checksum and length fields before it deciphers anything. It then walks the records, requiring a
 * header record (code 0xFE) before any other, and applies each header's text through
 * ApplyTemplateHeaderText. SaveTemplateFile and LoadTemplateFile add the atomic write, the
 * extension check and the read around the codec, and every failure returns a fresh result with no
 * records.
 */
#include "settings/template_file.h"

#include "util/cipher.h"
#include "util/codepage.h"
#include "util/crc32.h"
#include "util/file_io.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <climits>
#include <system_error>

namespace qrl {
namespace {

// Header field offsets.
constexpr std::size_t kVersionOffset = 6;
// The header holds the six signature bytes at 0-5, the version byte at 6, the checksum at 7-10,
// the length at 11-14 and the pad count at 15, filling the 16 header bytes.
constexpr std::size_t kChecksumOffset = 7;
constexpr std::size_t kLengthOffset = 11;
constexpr std::size_t kPadOffset = 15;

// A record: length byte (body length - 1), code, body.
constexpr std::size_t kRecordOverhead = 3;

// Most significant byte first, so 0x01020304 becomes bytes 01 02 03 04; the caller must leave four
// bytes of room at offset.
void PutBigEndian32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

// The inverse of PutBigEndian32; each byte goes through uint8_t so a byte above 0x7F does not
// sign-extend into the higher bits.
std::uint32_t GetBigEndian32(std::string_view bytes, std::size_t offset)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only the one-letter keys "l", "L", "n" and "N" name a model, so "P" or a longer key such as "LN"
// is skipped.
bool IsModelKey(std::string_view key)
{
    return key.size() == 1 && (LowerAscii(key[0]) == 'l' || LowerAscii(key[0]) == 'n');
}

// A substring match, so "QRL1G" counts as a QRL1 model, while an empty word matches no family.
bool InTemplateFamily(std::string_view word)
{
    return std::any_of(std::begin(kTemplateModelFamilies), std::end(kTemplateModelFamilies),
                       [word](std::string_view family) { return word.find(family) != std::string_view::npos; });
}

// All decimal digits of the text in order, as one number; a version too long for an int stays at the top.
int VersionFromDigits(std::string_view text)
{
    // "v9.99" collects 9, 99, then 999. Clamping at every step keeps value at or below INT_MAX, so
    // value * 10 always fits in a long long; text without digits gives 0.
    long long value = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

TemplateLoadResult Failure(TemplateError error, std::vector<std::string> messages = {}, int phrase = 0)
{
    TemplateLoadResult result;
    result.error = error;
    result.messages = std::move(messages);
    result.phrase = phrase;
    return result;
}

} // namespace

std::string ForeignTemplateMessage(std::string_view modelWord)
{
    return "Template file is for " + std::string(modelWord) + " but it must be for " +
           std::string(kRequiredTemplateModel);
}

HeaderTextResult ApplyTemplateHeaderText(std::string_view text)
{
    HeaderTextResult result;
    std::size_t start = 0;
    // "<=" visits the token after a trailing tab and gives an empty text one empty token; the last
    // token runs to the end because tab is clamped to size, and start = size + 1 ends the walk.
    while (start <= text.size()) {
        const std::size_t tab = std::min(text.find('\t', start), text.size());
        const std::string_view token = text.substr(start, tab - start);
        start = tab + 1;

        const std::size_t colon = token.find(':');
        const std::string_view key = token.substr(0, colon);
        if (!IsModelKey(key))
            continue;
        // A key without a colon gets an empty value, so its word is empty and no family contains
        // it.
        const std::string_view value = colon == std::string_view::npos ? std::string_view{} : token.substr(colon + 1);
        const std::size_t blank = value.find(' ');
        const std::string_view word = value.substr(0, blank);
        const std::string_view rest = blank == std::string_view::npos ? std::string_view{} : value.substr(blank + 1);
        // A foreign word stops the walk, so later tokens are never read, but a model applied by an
        // earlier token stays applied.
        if (!InTemplateFamily(word)) {
            result.messages.push_back(ForeignTemplateMessage(word));
            break;
        }
        result.applied = true;
        // A later model token replaces an earlier one: "L:QRL0 v9.99<TAB>N:QRL1 v2" leaves QRL1
        // with version 2.
        result.model = TemplateModel{AnsiString(word), VersionFromDigits(rest)};
    }
    return result;
}

std::vector<WideString> TemplateLoadMessages(const TemplateLoadResult& result, const PhraseLookup& phrases)
{
    std::vector<WideString> texts;
    for (const std::string& message : result.messages)
        texts.push_back(AnsiToWide(message));
    if (result.ok())
        return texts;
    // Each phrase is added only when a lookup is given; without one a failed load shows only its
    // plain messages.
    if (result.phrase != 0 && phrases)
        texts.push_back(phrases(result.phrase));
    if (phrases)
        texts.push_back(phrases(phrase::TemplateLoadFailed));
    return texts;
}

bool IsTemplateFileName(std::string_view fileName)
{
    if (fileName.size() < kTemplateExtension.size())
        return false;
    const std::string_view tail = fileName.substr(fileName.size() - kTemplateExtension.size());
    // Only the file name is lowered, so the comparison relies on kTemplateExtension being
    // lowercase.
    return std::equal(tail.begin(), tail.end(), kTemplateExtension.begin(),
                      [](char a, char b) { return LowerAscii(a) == b; });
}

std::string BuildTemplateFile(const tduomenys& records)
{
    // For example, 37 bytes of records leave 5 in the last block, so the pad is 11 and the
    // plaintext is 48 bytes; 32 bytes need no pad because the outer % turns 16 into 0.
    const std::size_t pad = (kTemplateBlockSize - records.size() % kTemplateBlockSize) % kTemplateBlockSize;
    tduomenys plain = records;
    plain.resize(records.size() + pad, 0);
    const tduomenys payload = EncryptBytes(plain, TemplateKey);

    std::string file(kTemplateFileHeaderSize, '\0');
    std::copy(kTemplateSignature.begin(), kTemplateSignature.end(), file.begin());
    file[kVersionOffset] = static_cast<char>(kTemplateFormatVersion);
    // The checksum is computed in memory: it never depends on a scratch file that may fail to be written.
    PutBigEndian32(file, kChecksumOffset, Crc32Update(0, payload.data(), payload.size()));
    PutBigEndian32(file, kLengthOffset, static_cast<std::uint32_t>(payload.size()));
    // The pad count is below 16, so it fits in the one header byte.
    file[kPadOffset] = static_cast<char>(pad);
    file.append(payload.begin(), payload.end());
    return file;
}

TemplateLoadResult ParseTemplateFile(std::string_view fileBytes)
{
    // A file of just the 16 header bytes has an empty payload and is rejected here as well.
    if (fileBytes.size() <= kTemplateFileHeaderSize)
        return Failure(TemplateError::TooShort);
    const std::string_view payload = fileBytes.substr(kTemplateFileHeaderSize);
    // The CRC covers the enciphered bytes, so a damaged file is refused before it is deciphered.
    const std::uint32_t checksum = Crc32Update(0, payload.data(), payload.size());
    if (GetBigEndian32(fileBytes, kChecksumOffset) != checksum)
        return Failure(TemplateError::Corrupted, {std::string(kFileCorrupted)});
    // The payload is whole cipher blocks and exactly as long as the header says; the pad is what the
    // writer appends, never a whole block.
    const std::uint32_t length = GetBigEndian32(fileBytes, kLengthOffset);
    const std::size_t pad = static_cast<std::uint8_t>(fileBytes[kPadOffset]);
    if (length != payload.size() || payload.size() % kTemplateBlockSize != 0 || pad >= kTemplateBlockSize)
        return Failure(TemplateError::BadLength);

    const tduomenys plain = DecryptBytes(tduomenys(payload.begin(), payload.end()), TemplateKey);
    const std::size_t total = plain.size();

    TemplateLoadResult result;
    bool headerSeen = false;
    // The walk stops once only the pad remains: with 48 bytes and a pad of 11, no record may start
    // at offset 37 or later.
    for (std::size_t pos = 0; pos + pad < total;) {
        // The length byte L counts body bytes minus one, so L = 4 takes 7 bytes: the length byte,
        // the code byte and 5 body bytes from pos + 2.
        const std::size_t recordLength = plain[pos] + kRecordOverhead;
        // A record running past the payload is skipped, which ends the walk.
        if (pos + recordLength > total) {
            pos += recordLength;
            continue;
        }
        TemplateRecord record;
        record.code = plain[pos + 1];
        record.body.assign(plain.begin() + static_cast<std::ptrdiff_t>(pos + 2),
                           plain.begin() + static_cast<std::ptrdiff_t>(pos + recordLength));
        pos += recordLength;

        if (record.code == kTemplateHeaderCode) {
            const AnsiString text(record.body.begin(), record.body.end());
            HeaderTextResult header = ApplyTemplateHeaderText(text);
            result.messages.insert(result.messages.end(), header.messages.begin(), header.messages.end());
            // A header that applies no model fails the whole load, even when it is not the first
            // one.
            if (!header.applied)
                return Failure(TemplateError::BadHeader, std::move(result.messages));
            // The first header is kept only in headerText and model; each later header stays in
            // records with its model set.
            if (!headerSeen) {
                headerSeen = true;
                result.headerText = text;
                result.model = header.model;
                continue;
            }
            record.model = header.model;
        } else if (!headerSeen) {
            return Failure(TemplateError::RecordBeforeHeader, std::move(result.messages), phrase::TemplateNoHeader);
        }
        result.records.push_back(std::move(record));
    }
    return result;
}

// Any std::exception thrown while the file is built is reported through *error, and nothing is
// written.
bool SaveTemplateFile(const std::string& fileName, const tduomenys& records, std::string* error)
{
    std::string bytes;
    try {
        bytes = BuildTemplateFile(records);
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
    std::error_code code;
    if (!WriteFileAtomically(fileName, bytes, &code)) {
        if (error)
            *error = fileName + ": " + code.message();
        return false;
    }
    return true;
}

TemplateLoadResult LoadTemplateFile(const std::string& fileName)
{
    // A name without the extension is refused before the file is opened.
    if (!IsTemplateFileName(fileName))
        return Failure(TemplateError::NotTemplateName);
    std::error_code code;
    const std::optional<std::string> bytes = ReadFileBytes(fileName, &code);
    if (!bytes) {
        TemplateLoadResult result = Failure(TemplateError::Unreadable);
        result.detail = fileName + ": " + code.message();
        return result;
    }
    return ParseTemplateFile(*bytes);
}

} // namespace qrl
