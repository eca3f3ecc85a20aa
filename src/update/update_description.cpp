/*
 * Checks and reads the update server's texts and addresses. ReadText limits the size, drops a
 * UTF-8 byte order mark, takes valid UTF-8 (the changelog may fall back to the old server code
 * page) and splits the text into lines, refusing over-long lines and control characters.
 * ParseUpdateDescription then maps KEY=value lines onto the description's fields through the key
 * table. The remaining functions check server and link addresses and compare version numbers by
 * their digits.
 */
#include "update/update_description.h"

#include "util/codepage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <QString>
#include <QStringDecoder>
#include <QUrl>
#include <utility>

namespace qrl::update {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr int kOldServerCodePage = 1252;

// why may be null; the reason is stored only when the caller gave a place for it, and is returned
// either way.
std::string Why(std::string text, std::string* why)
{
    if (why)
        *why = text;
    return text;
}

// ---- Texts

// The text as UTF-8 when it is valid UTF-8.
std::optional<std::string> CheckedUtf8(std::string_view body)
{
    // Stateless: the body is decoded in one call, so nothing is held back for a later chunk. Only
    // the error flag is used; the decoded text is discarded and the original bytes are returned.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(body.data(), static_cast<qsizetype>(body.size())));
    if (decoder.hasError())
        return std::nullopt;
    return std::string(body);
}

std::string FromOldServerCodePage(std::string_view body)
{
    return WideToUtf8(AnsiToWide(body, kOldServerCodePage));
}

// C0 controls other than TAB, DEL and the C1 controls: they have no place in a line and some of them
// steer terminals.
bool IsRefusedCharacter(char32_t c)
{
    // Example: TAB (0x09) passes, LF (0x0A) and ESC (0x1B) are refused, as is everything from 0x7F
    // to 0x9F; everything from 0xA0 up passes.
    return (c < 0x20 && c != '\t') || (c >= 0x7F && c <= 0x9F);
}

// The first refused character of a valid UTF-8 line.
std::optional<char32_t> RefusedCharacterIn(std::string_view line)
{
    const QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    // Walks UTF-16 code units; surrogate halves lie far above 0x9F, so characters outside the
    // basic plane are never refused.
    for (const QChar c : text)
        if (IsRefusedCharacter(c.unicode()))
            return c.unicode();
    return std::nullopt;
}

// CR, LF and CRLF each end a line. Example: "a\r\nb\n\nc" gives "a", "b", "" and "c"; a break at
// the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // Skips the LF of a CRLF, so it does not end an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

ServerText Refused(std::string reason)
{
    ServerText refused;
    refused.refusal = std::move(reason);
    return refused;
}

ServerText CheckLines(const std::string& text, TextLimits limits)
{
    ServerText result;
    result.lines = SplitLines(text);
    // Stops at the first bad line and puts its 1-based number into the reason; a refused text
    // carries no lines.
    for (std::size_t i = 0; i < result.lines.size(); ++i) {
        const std::string& line = result.lines[i];
        const std::string where = "line " + std::to_string(i + 1);
        if (line.size() > limits.maxLineBytes)
            return Refused(where + " has " + std::to_string(line.size()) + " bytes; lines of at most " +
                           std::to_string(limits.maxLineBytes) + " bytes are taken");
        if (const std::optional<char32_t> c = RefusedCharacterIn(line)) {
            char code[16];
            // Example: ESC gives "U+001B".
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(*c));
            return Refused(where + " holds the control character " + code);
        }
    }
    return result;
}

ServerText ReadText(std::string_view body, TextLimits limits, bool oldCodePageAllowed)
{
    // The byte limit applies to the body as received, before the byte order mark is dropped.
    if (body.size() > limits.maxBytes)
        return Refused("the text has " + std::to_string(body.size()) + " bytes; texts of at most " +
                       std::to_string(limits.maxBytes) + " bytes are taken");
    if (body.starts_with(kUtf8ByteOrderMark))
        body.remove_prefix(kUtf8ByteOrderMark.size());
    std::optional<std::string> text = CheckedUtf8(body);
    // Reached only when the bytes are not valid UTF-8. The code page conversion itself never
    // refuses, so with the fallback allowed the text always reaches the line checks.
    if (!text && oldCodePageAllowed)
        text = FromOldServerCodePage(body);
    if (!text)
        return Refused("the text is not UTF-8");
    return CheckLines(*text, limits);
}

// ---- The description's keys

using DescriptionField = std::string UpdateDescription::*;
struct RecognisedKey
{
    std::string_view key; // upper case
    DescriptionField field;
};
// Keys are matched after upper-casing the text before the first '=', so the names on the server
// may use any letter case.
constexpr std::array<RecognisedKey, 8> kRecognisedKeys{{
    {"QRL0LOADERVERSION", &UpdateDescription::loaderVersion},
    {"QRL0LOADERLINK", &UpdateDescription::loaderLink},
    {"QRL0FIRMWAREVERSION", &UpdateDescription::firmwareVersion},
    {"QRL0FIRMWARELINK", &UpdateDescription::firmwareLink},
    {"QRL0FIRMWAREWITHVOICELINK", &UpdateDescription::firmwareWithVoiceLink},
    {"QRL0FIRMWARELTLINK", &UpdateDescription::firmwareLtLink},
    {"QRL0FIRMWARERULINK", &UpdateDescription::firmwareRuLink},
    {"FUTLINK", &UpdateDescription::upgradeToolLink},
}};

std::string AsciiUpper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

} // namespace

std::optional<UpdateAddresses> AddressesOnServer(std::string_view server, std::string* why)
{
    const QUrl url(QString::fromUtf8(server.data(), static_cast<qsizetype>(server.size())), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (server.empty() || !url.isValid()) {
        // Built by appending: GCC 12 misreads a concatenation that starts with a one-character literal.
        std::string text = "'";
        text.append(server).append("' is no address");
        Why(std::move(text), why);
        return std::nullopt;
    }
    if (scheme != "http" && scheme != "https") {
        Why("the address must begin with http:// or https://", why);
        return std::nullopt;
    }
    if (url.host().isEmpty()) {
        Why("the address names no host", why);
        return std::nullopt;
    }
    // Only a bare root is taken: a path other than "/", a query, a fragment or user info is
    // refused, because the two file paths are appended to the root.
    if ((!url.path().isEmpty() && url.path() != "/") || url.hasQuery() || url.hasFragment() ||
        !url.userInfo().isEmpty()) {
        Why("give only scheme, host and port (such as http://127.0.0.1:8080); the file paths are added", why);
        return std::nullopt;
    }
    QUrl base = url.adjusted(QUrl::RemovePath);
    const std::string root = base.toString(QUrl::FullyEncoded).toStdString();
    return UpdateAddresses{root + kDescriptionPath, root + kChangelogPath};
}

ServerText ReadServerText(std::string_view body, TextLimits limits)
{
    return ReadText(body, limits, false);
}

ServerText ReadChangelogText(std::string_view body)
{
    return ReadText(body, kChangelogLimits, true);
}

UpdateDescription ParseUpdateDescription(const std::vector<std::string>& lines)
{
    UpdateDescription description;
    for (const std::string& line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // The key is everything before the first '=' and the value everything after it, untouched.
        // Spaces stay part of both, so " QRL0LOADERVERSION" matches no key.
        const std::string key = AsciiUpper(std::string_view(line).substr(0, equals));
        const auto known = std::find_if(kRecognisedKeys.begin(), kRecognisedKeys.end(),
                                        [&key](const RecognisedKey& k) { return k.key == key; });
        if (known == kRecognisedKeys.end())
            continue;
        // A key seen again overwrites the earlier value. found becomes true as soon as any
        // recognised key appears, even one with an empty value.
        description.*(known->field) = line.substr(equals + 1);
        description.found = true;
    }
    return description;
}

DescriptionRead ReadUpdateDescription(std::string_view body)
{
    const ServerText text = ReadServerText(body, kDescriptionLimits);
    // A refused text gives a default description (found false) together with the reason.
    if (!text.Taken())
        return {{}, text.refusal};
    return {ParseUpdateDescription(text.lines), {}};
}

// Keeps only the digits and drops leading zeros. Examples: "v1.05.a" gives "105", and "0.0" gives
// "0".
std::string VersionNumberText(std::string_view version)
{
    std::string digits;
    for (const char c : version)
        if (c >= '0' && c <= '9' && !(digits.empty() && c == '0'))
            digits += c;
    return digits.empty() ? "0" : digits;
}

// Compares the digit strings as whole numbers: the longer one is greater, and equal lengths
// compare character by character. Example: "1.05" (105) is below "1.10" (110).
std::strong_ordering CompareVersionNumbers(std::string_view a, std::string_view b)
{
    const std::string x = VersionNumberText(a);
    const std::string y = VersionNumberText(b);
    if (x.size() != y.size())
        return x.size() <=> y.size();
    return x.compare(y) <=> 0;
}

bool IsWebLink(std::string_view link)
{
    const QUrl url(QString::fromUtf8(link.data(), static_cast<qsizetype>(link.size())), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The same scheme and host test as AddressesOnServer, but without its root-only rule.
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

} // namespace qrl::update
