#include "util/cipher.h"

#include "util/codecs.h"
#include "util/file_io.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <openssl/evp.h>
#include <openssl/provider.h>

namespace qrl {
namespace {

constexpr std::size_t kAesBlock = 16;
// EVP takes int lengths: long inputs go through in slices that are a whole number of AES blocks.
constexpr std::size_t kSlice = std::size_t{1} << 30;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

std::span<const std::uint8_t> AsBytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Runs an initialised context over count bytes; the output has room for them (no padding is in play).
bool Update(EVP_CIPHER_CTX* ctx, const std::uint8_t* in, std::size_t count, std::uint8_t* out)
{
    for (std::size_t done = 0; done < count;) {
        const std::size_t slice = std::min(count - done, kSlice);
        int written = 0;
        if (EVP_CipherUpdate(ctx, out + done, &written, in + done, static_cast<int>(slice)) != 1 ||
            static_cast<std::size_t>(written) != slice)
            return false;
        done += slice;
    }
    return true;
}

tduomenys AesEcb(const tduomenys& data, std::string_view keyText, bool encrypt)
{
    if (data.empty())
        return {};
    std::array<std::uint8_t, kAesBlock> key{};
    std::memcpy(key.data(), keyText.data(), std::min(keyText.size(), key.size()));

    CipherContext ctx = NewContext();
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw CipherError("AES-128 is not available");

    const std::size_t whole = data.size() / kAesBlock * kAesBlock;
    const std::size_t rest = data.size() - whole;
    tduomenys out(whole + (rest != 0 ? kAesBlock : 0));
    bool ok = Update(ctx.get(), data.data(), whole, out.data());
    if (ok && rest != 0) {
        // The final partial block is completed with zero bytes in a block of its own, so nothing past the
        // input is read.
        std::array<std::uint8_t, kAesBlock> last{};
        std::memcpy(last.data(), data.data() + whole, rest);
        ok = Update(ctx.get(), last.data(), last.size(), out.data() + whole);
    }
    int tail = 0;
    if (!ok || EVP_CipherFinal_ex(ctx.get(), out.data() + out.size(), &tail) != 1 || tail != 0)
        throw CipherError("AES-128 failed");
    return out;
}

// RC4 lives in OpenSSL's legacy provider. It is loaded, with the default provider beside it, into a
// library context of our own so that the process-wide context stays as it is. The context and the
// fetched cipher are made on first use and kept for the life of the program: freeing them at exit could
// come after OpenSSL's own clean-up.
EVP_CIPHER* Rc4Cipher()
{
    static EVP_CIPHER* const rc4 = []() -> EVP_CIPHER* {
        OSSL_LIB_CTX* lib = OSSL_LIB_CTX_new();
        if (!lib)
            return nullptr;
        EVP_CIPHER* cipher = nullptr;
        if (OSSL_PROVIDER_load(lib, "legacy") && OSSL_PROVIDER_load(lib, "default"))
            cipher = EVP_CIPHER_fetch(lib, "RC4", nullptr);
        if (!cipher)
            OSSL_LIB_CTX_free(lib); // without RC4 the context is of no use
        return cipher;
    }();
    return rc4;
}

} // namespace

tduomenys EncryptBytes(const tduomenys& data, std::string_view key)
{
    return AesEcb(data, key, true);
}

tduomenys DecryptBytes(const tduomenys& data, std::string_view key)
{
    return AesEcb(data, key, false);
}

void DecryptLogRecord(tduomenys& payload)
{
    if (payload.size() < kEncryptedLogHeadSize)
        return;
    const tduomenys head(payload.begin(), payload.begin() + kEncryptedLogHeadSize);
    const tduomenys plain = DecryptBytes(head, LogRecordKey);
    std::copy(plain.begin(), plain.end(), payload.begin());
}

std::optional<std::array<std::uint8_t, 20>> Sha1(std::string_view text)
{
    std::array<std::uint8_t, 20> digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha1(), nullptr) != 1 || size != digest.size())
        return std::nullopt;
    return digest;
}

namespace {

// An RC4 context with its key set; null when RC4 is unavailable or the key length is out of range.
CipherContext Rc4Context(std::span<const std::uint8_t> key)
{
    EVP_CIPHER* rc4 = Rc4Cipher();
    if (!rc4 || key.empty() || key.size() > 256)
        return CipherContext(nullptr, &EVP_CIPHER_CTX_free);
    CipherContext ctx = NewContext();
    // RC4's default key length is 16 bytes: the length is set before the key, or a longer key would be cut.
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), rc4, nullptr, nullptr, 1, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_key_length(ctx.get(), static_cast<int>(key.size())) != 1 ||
        EVP_CipherInit_ex2(ctx.get(), nullptr, key.data(), nullptr, 1, nullptr) != 1)
        return CipherContext(nullptr, &EVP_CIPHER_CTX_free);
    return ctx;
}

} // namespace

struct Rc4Stream::Context
{
    CipherContext ctx;
};

std::optional<Rc4Stream> Rc4Stream::Open(std::span<const std::uint8_t> key)
{
    CipherContext ctx = Rc4Context(key);
    if (!ctx)
        return std::nullopt;
    return Rc4Stream(std::make_unique<Context>(Context{std::move(ctx)}));
}

Rc4Stream::Rc4Stream(std::unique_ptr<Context> context) : context_(std::move(context)) {}
Rc4Stream::~Rc4Stream() = default;
Rc4Stream::Rc4Stream(Rc4Stream&&) noexcept = default;
Rc4Stream& Rc4Stream::operator=(Rc4Stream&&) noexcept = default;

bool Rc4Stream::Transform(std::span<std::uint8_t> piece)
{
    return Update(context_->ctx.get(), piece.data(), piece.size(), piece.data());
}

std::optional<EncryptedLineReader> EncryptedLineReader::Open(std::string_view passPhrase)
{
    const auto key = Sha1(passPhrase);
    if (!key)
        return std::nullopt;
    auto stream = Rc4Stream::Open(*key);
    if (!stream)
        return std::nullopt;
    return EncryptedLineReader(std::move(*stream));
}

bool EncryptedLineReader::Read(std::string_view piece, std::vector<AnsiString>& lines)
{
    const std::size_t start = pending_.size();
    pending_.append(piece);
    if (!stream_.Transform({reinterpret_cast<std::uint8_t*>(pending_.data()) + start, piece.size()}))
        return false;
    // Whole lines end at the last LF (a CR before it belongs to the same line end); the rest waits.
    const std::size_t lastLf = pending_.rfind('\n');
    if (lastLf == std::string::npos)
        return true;
    for (const std::string_view line : SplitLineViews(std::string_view(pending_).substr(0, lastLf + 1)))
        lines.emplace_back(line);
    pending_.erase(0, lastLf + 1);
    return true;
}

void EncryptedLineReader::Finish(std::vector<AnsiString>& lines)
{
    for (const std::string_view line : SplitLineViews(pending_))
        lines.emplace_back(line);
    pending_.clear();
}

std::optional<tduomenys> Rc4Transform(std::span<const std::uint8_t> key, std::span<const std::uint8_t> data)
{
    CipherContext ctx = Rc4Context(key);
    if (!ctx)
        return std::nullopt;
    tduomenys out(data.size());
    int tail = 0;
    if (!Update(ctx.get(), data.data(), data.size(), out.data()) ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + out.size(), &tail) != 1 || tail != 0)
        return std::nullopt;
    return out;
}

std::optional<std::string> EncodeEncryptedLines(const std::vector<AnsiString>& lines, std::string_view passPhrase)
{
    const auto key = Sha1(passPhrase);
    if (!key)
        return std::nullopt;
    const auto cipher = Rc4Transform(*key, AsBytes(JoinTextLines(lines)));
    if (!cipher)
        return std::nullopt;
    return std::string(cipher->begin(), cipher->end());
}

std::optional<std::vector<AnsiString>> DecodeEncryptedLines(std::string_view fileBytes, std::string_view passPhrase)
{
    auto reader = EncryptedLineReader::Open(passPhrase);
    std::vector<AnsiString> lines;
    if (!reader || !reader->Read(fileBytes, lines))
        return std::nullopt;
    reader->Finish(lines);
    return lines;
}

bool SaveEncryptedLines(const std::string& fileName, std::string_view passPhrase, const std::vector<AnsiString>& lines)
{
    // The file is enciphered completely before anything touches the disk, and then replaces the old file in
    // one rename: a failing cipher or a failing write leaves no plain-text, empty or half-written log file
    // behind, and an existing file stays as it was.
    const auto bytes = EncodeEncryptedLines(lines, passPhrase);
    return bytes && WriteFileAtomically(fileName, *bytes);
}

bool LoadEncryptedLines(const std::string& fileName, std::string_view passPhrase, std::vector<AnsiString>& lines)
{
    const auto bytes = ReadFileBytes(fileName);
    if (!bytes)
        return false;
    auto decoded = DecodeEncryptedLines(*bytes, passPhrase);
    if (!decoded)
        return false;
    lines = std::move(*decoded);
    return true;
}

} // namespace qrl
