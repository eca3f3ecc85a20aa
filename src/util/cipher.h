#pragma once

#include "util/bytes.h"
#include "util/codecs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

// The program's fixed keys.
inline constexpr std::string_view TemplateKey = "mblqzwtnvcrkdjxp";  // template payload, both directions
inline constexpr std::string_view LogRecordKey = "PvmTraceKey90412"; // the enciphered head of encrypted log reports
inline constexpr std::string_view LogFilePassPhrase = "Wbt5Kcemh";   // the log files *.gsl

// The enciphered head of an encrypted log report: three AES blocks.
inline constexpr std::size_t kEncryptedLogHeadSize = 48;

// Raised only when the crypto library itself fails (out of memory, a broken installation).
class CipherError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// AES-128 in ECB mode, every 16-byte block on its own. The key is the first 16 bytes of the key text
// (all keys in use are 16 characters; a shorter text is completed with zero bytes). No fill and no
// length are added: the output is the input length rounded up to a multiple of 16, a final partial block
// being completed with zero bytes. Padding, lengths and checksums are the callers' business.
tduomenys EncryptBytes(const tduomenys& data, std::string_view key);
tduomenys DecryptBytes(const tduomenys& data, std::string_view key);

// An encrypted log report: a payload of at least 48 bytes has its first 48 bytes deciphered in place
// with LogRecordKey; the rest, and any shorter payload, stay as received.
void DecryptLogRecord(tduomenys& payload);

// SHA-1 digest of the bytes of text; nullopt only when the crypto library fails.
std::optional<std::array<std::uint8_t, 20>> Sha1(std::string_view text);

// RC4 with a raw key of 1 to 256 bytes, no key-stream bytes discarded (RC4 is its own inverse).
// nullopt when the key length is out of range or RC4 is unavailable.
std::optional<tduomenys> Rc4Transform(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data);

// RC4 over data that comes in pieces: the pieces in order give the bytes Rc4Transform gives for the whole.
class Rc4Stream
{
public:
    // nullopt when the key length is out of range or RC4 is unavailable.
    static std::optional<Rc4Stream> Open(std::span<const std::uint8_t> key);
    ~Rc4Stream();
    Rc4Stream(Rc4Stream&&) noexcept;
    Rc4Stream& operator=(Rc4Stream&&) noexcept;
    // Transforms the next piece in place; false when the crypto library fails.
    bool Transform(std::span<std::uint8_t> piece);

private:
    struct Context;
    explicit Rc4Stream(std::unique_ptr<Context> context);
    std::unique_ptr<Context> context_;
};

// The file cipher read piece by piece: each piece yields the lines it completes, and Finish the last one, so
// that a long file is split as it is deciphered. Together they are the lines of DecodeEncryptedLines.
class EncryptedLineReader
{
public:
    // nullopt when the cipher is unavailable.
    static std::optional<EncryptedLineReader> Open(std::string_view passPhrase);
    // Deciphers the next piece of the file and appends the lines it completes to lines.
    bool Read(std::string_view piece, std::vector<AnsiString>& lines);
    // The line after the last line end, if any.
    void Finish(std::vector<AnsiString>& lines);

private:
    explicit EncryptedLineReader(Rc4Stream stream) : stream_(std::move(stream)) {}
    Rc4Stream stream_;
    std::string pending_; // deciphered text after the last LF
};

// The file cipher joins lines with JoinTextLines and splits them with SplitTextLines (util/codecs.h).

// The file cipher in memory: the joined lines enciphered with RC4 keyed with the SHA-1 digest of the pass
// phrase (all 160 bits), and back. nullopt when the cipher is unavailable. A wrong pass phrase is not
// detected: it yields unreadable lines.
std::optional<std::string> EncodeEncryptedLines(const std::vector<AnsiString>& lines, std::string_view passPhrase);
std::optional<std::vector<AnsiString>> DecodeEncryptedLines(std::string_view fileBytes, std::string_view passPhrase);

// Writes the lines to fileName through the file cipher, creating missing folders and replacing an
// existing file atomically. Returns false, having written nothing, when the cipher or the write fails.
bool SaveEncryptedLines(const std::string& fileName, std::string_view passPhrase, const std::vector<AnsiString>& lines);

// Replaces lines with the deciphered lines of fileName. Returns false and leaves lines untouched when the
// file is missing or unreadable, or when the cipher fails.
bool LoadEncryptedLines(const std::string& fileName, std::string_view passPhrase, std::vector<AnsiString>& lines);

} // namespace qrl
