#pragma once

// The update description and the changelog the update server offers, as plain values: the server's address,
// the checks every text from the network passes before the program looks at it, the description's keys,
// version numbers and the links the program may open.
//
// The server's files are ours but the network is not: a text that is too long, has overlong lines, is not
// UTF-8 or carries control characters is refused as a whole, with the reason, before anything of it is used.

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl::update {

// ---- The server

// Settings.ini, section Settings: the update server, as scheme, host and optional port.
inline constexpr const char* kUpdateServerKey = "UpdateServer";
inline constexpr const char* kDefaultUpdateServer = "http://updates.qrl-loader.example";
inline constexpr const char* kDescriptionPath = "/files/QRL0/qrl0updates.txt";
inline constexpr const char* kChangelogPath = "/files/QRL0/qrl0changelog.txt";

struct UpdateAddresses
{
    std::string description;
    std::string changelog;
};

// The two addresses on a server given as "http://host", "https://host:port" (a final "/" is allowed); nullopt,
// with the reason in *why, for anything else (another scheme, no host, a path, a query, user name or password).
std::optional<UpdateAddresses> AddressesOnServer(std::string_view server, std::string* why = nullptr);

// ---- Texts from the server

struct TextLimits
{
    std::size_t maxBytes;
    std::size_t maxLineBytes;
};
// A description has a handful of short lines; the changelog is shown in a box and printed by qrl-tool.
inline constexpr TextLimits kDescriptionLimits{16 * 1024, 1024};
inline constexpr TextLimits kChangelogLimits{256 * 1024, 4096};

// The lines of a text from the server (split at CR LF, LF or CR; a final line break ends the last line, a
// leading UTF-8 byte-order mark is dropped), or why the text was refused.
struct ServerText
{
    std::vector<std::string> lines; // UTF-8
    std::string refusal;            // empty when the text was taken
    bool Taken() const { return refusal.empty(); }
};

// A text in UTF-8 (plain ASCII is UTF-8). Refused: more than limits.maxBytes, a line longer than
// limits.maxLineBytes, bytes that are not UTF-8, control characters other than TAB.
ServerText ReadServerText(std::string_view body, TextLimits limits);
// The changelog may also come in the Windows code page of the old server files (1252): a text that is not
// UTF-8 is read in that code page instead. Every other rule of ReadServerText holds.
ServerText ReadChangelogText(std::string_view body);

// ---- The description

// The values of the recognised keys: "QRL0" followed by one of the suffixes, and "FUTLINK" alone.
struct UpdateDescription
{
    std::string loaderVersion;         // QRL0LOADERVERSION: newest version of this program
    std::string loaderLink;            // QRL0LOADERLINK
    std::string firmwareVersion;       // QRL0FIRMWAREVERSION: newest module firmware
    std::string firmwareLink;          // QRL0FIRMWARELINK
    std::string firmwareWithVoiceLink; // QRL0FIRMWAREWITHVOICELINK: firmware with English voice messages
    std::string firmwareLtLink;        // QRL0FIRMWARELTLINK: read, but no module language chooses it yet
    std::string firmwareRuLink;        // QRL0FIRMWARERULINK: likewise
    std::string upgradeToolLink;       // FUTLINK: the firmware upgrade tool
    // At least one recognised key occurred: only then does the description count.
    bool found = false;
    bool operator==(const UpdateDescription&) const = default;
};

// Each line is KEY=VALUE: the key is compared upper-cased, the value is everything after the first '='.
// Lines with other keys or without '=' are skipped; of two lines with one key the later wins.
UpdateDescription ParseUpdateDescription(const std::vector<std::string>& lines);

// ReadServerText with the description's limits, then ParseUpdateDescription.
struct DescriptionRead
{
    UpdateDescription description;
    std::string refusal;
};
DescriptionRead ReadUpdateDescription(std::string_view body);

// ---- Versions and links

// The version number of a version text: all its decimal digits in order ("v1.45" is 145, "3.07" is 307, no
// digit is 0). Numbers of any length compare exactly.
std::strong_ordering CompareVersionNumbers(std::string_view a, std::string_view b);
std::string VersionNumberText(std::string_view version); // the digits without leading zeros ("0" for none)

// A link the program may hand to the browser: an absolute http or https address with a host. Anything else
// from the server is only ever shown as text.
bool IsWebLink(std::string_view link);

} // namespace qrl::update
