// The update description and changelog as texts from the network: the checks before anything is used, the
// keys, version numbers, the links the program may open and the server address.

#include "update/update_description.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl::update {
namespace {

using Lines = std::vector<std::string>;

// Keys match in any letter case, and a later line overrides an earlier one, so the loader version
// ends as 1.46. The value is everything after the first '=', which keeps the '=' signs inside the
// link's query. A line is skipped without spoiling the rest when it has no '=', has a blank before
// the key, has an empty key or has a name that is not a known key.
TEST(UpdateDescription, KeysAnyCaseTheLaterLineWinsTheValueIsAllAfterTheFirstEquals)
{
    const UpdateDescription d = ParseUpdateDescription({
        "qrl0LoaderVersion=1.40",
        "QRL0LOADERVERSION=1.46",
        "QRL0LOADERLINK=http://example.org/get?file=loader.zip&v=2",
        "Qrl0FirmwareVersion=v3.08",
        "QRL0FIRMWARELINK=http://example.org/fw.zip",
        "QRL0FIRMWAREWITHVOICELINK=http://example.org/fw-voice.zip",
        "QRL0FIRMWARELTLINK=http://example.org/fw-lt.zip",
        "QRL0FIRMWARERULINK=http://example.org/fw-ru.zip",
        "futlink=http://example.org/fut.exe",
        "this line has no equals sign",
        "QRL0FUTLINK=http://not.a.key/",
        " QRL0LOADERLINK=http://blank.before.the.key/",
        "QRL1LOADERVERSION=9.99",
        "=",
    });
    // found is true because at least one known key appeared.
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.loaderVersion, "1.46");
    EXPECT_EQ(d.loaderLink, "http://example.org/get?file=loader.zip&v=2");
    // The value is stored as written, with its letter.
    EXPECT_EQ(d.firmwareVersion, "v3.08");
    EXPECT_EQ(d.firmwareLink, "http://example.org/fw.zip");
    EXPECT_EQ(d.firmwareWithVoiceLink, "http://example.org/fw-voice.zip");
    EXPECT_EQ(d.firmwareLtLink, "http://example.org/fw-lt.zip");
    EXPECT_EQ(d.firmwareRuLink, "http://example.org/fw-ru.zip");
    EXPECT_EQ(d.upgradeToolLink, "http://example.org/fut.exe");
}

// A description counts only when some known key is present; an empty list, an HTML page or a
// near-miss key such as QRL0LOADER leaves found false.
TEST(UpdateDescription, ValidOnlyWithARecognisedKey)
{
    EXPECT_FALSE(ParseUpdateDescription({}).found);
    EXPECT_FALSE(ParseUpdateDescription({"<html><body>Welcome=1</body></html>", "QRL0LOADER=1"}).found);
    // An empty value still counts: the key was there.
    const UpdateDescription d = ParseUpdateDescription({"FUTLINK="});
    EXPECT_TRUE(d.found);
    EXPECT_EQ(d.upgradeToolLink, "");
}

// CR LF, LF and a lone CR each end a line, and a final line end adds no empty line, so "\r\n"
// alone is one empty line. Tabs and multi-byte characters pass through unchanged, and the three
// bytes before the key in the eighth case are not kept in the line.
TEST(UpdateServerText, SplitsLinesAsTheServerWroteThem)
{
    struct Case
    {
        std::string body;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"\r\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"\xEF\xBB\xBFQRL0LOADERVERSION=1\tx", {"QRL0LOADERVERSION=1\tx"}},
        {"Fix: \xC5\xBEinut\xC4\x97s", {"Fix: \xC5\xBEinut\xC4\x97s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Taken() means there was no refusal, and the refusal text is printed when the check
        // fails.
        const ServerText text = ReadServerText(c.body, kDescriptionLimits);
        EXPECT_TRUE(text.Taken()) << text.refusal;
        EXPECT_EQ(text.lines, c.lines);
    }
}

TEST(UpdateServerText, RefusesOverlongAndMalformedTextsAsAWhole)
{
    struct Case
    {
        std::string body;
        std::string reason; // a part of the refusal
    };
    const std::string longLine = "QRL0LOADERLINK=http://x/" + std::string(kDescriptionLimits.maxLineBytes, 'a');
    const std::string exactLine(kDescriptionLimits.maxLineBytes, 'a');
    // One byte over maxBytes, made only of line ends, so the size alone causes the refusal.
    const std::string bigText(kDescriptionLimits.maxBytes + 1, '\n');
    const Case cases[] = {
        {bigText, "texts of at most 16384 bytes"},
        {"QRL0LOADERVERSION=1.46\r\n" + longLine, "line 2 has 1048 bytes; lines of at most 1024 bytes"},
        {"QRL0LOADERLINK=http://x/\x1B]8;;evil\x07", "line 1 holds the control character U+001B"},
        {std::string("a\0b", 3), "U+0000"},
        {"DEL\x7F", "U+007F"},
        {"C1 \xC2\x9B", "U+009B"},
        {"caf\xE9", "not UTF-8"},
        {"\xC0\xAF overlong slash", "not UTF-8"},
        {"\xED\xA0\x80 surrogate", "not UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const ServerText text = ReadServerText(c.body, kDescriptionLimits);
        EXPECT_FALSE(text.Taken());
        EXPECT_NE(text.refusal.find(c.reason), std::string::npos) << text.refusal;
        EXPECT_TRUE(text.lines.empty());
    }
    // A line of exactly maxLineBytes is accepted, so the limit is inclusive.
    EXPECT_TRUE(ReadServerText(exactLine, kDescriptionLimits).Taken()) << "the limit itself is taken";

    // ReadUpdateDescription reads and parses in one step. Although the first line is valid, the
    // control byte on the second line discards the whole description, and the refusal is passed up
    // unchanged.
    const DescriptionRead read = ReadUpdateDescription("QRL0LOADERVERSION=1.46\nQRL0LOADERLINK=\x01http://x/");
    EXPECT_FALSE(read.description.found) << "nothing of a refused description is used";
    EXPECT_EQ(read.refusal, "line 2 holds the control character U+0001");
}

// The changelog has its own reader. Bytes of the old single-byte code page become UTF-8, each
// growing to two or three bytes, and a byte the code page leaves undefined is refused like a
// control. Its line limit is inclusive too: maxLineBytes passes, and one byte more is refused.
TEST(UpdateServerText, ChangelogInTheOldCodePageIsRead)
{
    ServerText text = ReadChangelogText("v1.46: caf\xE9 \x80 fixed\r\n");
    ASSERT_TRUE(text.Taken()) << text.refusal;
    EXPECT_EQ(text.lines, Lines{"v1.46: caf\xC3\xA9 \xE2\x82\xAC fixed"});
    text = ReadChangelogText("undefined byte \x81 is a control");
    EXPECT_FALSE(text.Taken());
    EXPECT_TRUE(ReadChangelogText(std::string(kChangelogLimits.maxLineBytes, 'x')).Taken());
    EXPECT_FALSE(ReadChangelogText(std::string(kChangelogLimits.maxLineBytes + 1, 'x')).Taken());
}

// Only the digits of each text count, read in order as one decimal number: " v1.45" is 145 and
// "1.5" is 15, so 1.45 is the greater. Leading zeros vanish ("03.07" equals "307"), and a text
// without digits is 0. Long digit strings are compared without conversion, so
// "9999999999999999999.9" (twenty nines) exceeds "99999999999999999998".
TEST(UpdateVersion, NumbersAreAllDigitsInOrderComparedExactly)
{
    struct Case
    {
        const char* a;
        const char* b;
        std::strong_ordering order;
    };
    const Case cases[] = {
        {" v1.45", "1.46", std::strong_ordering::less},
        {" v1.45", "1.5", std::strong_ordering::greater}, // 15 is less than 145
        {" v1.45", "v1.45", std::strong_ordering::equal},
        {" v1.45", "", std::strong_ordering::greater}, // no digit is 0
        {"307", "3.08", std::strong_ordering::less},
        {"307", "03.07", std::strong_ordering::equal},
        {"0", "none", std::strong_ordering::equal},
        {"1.45", "99999999999999999999999", std::strong_ordering::less}, // no overflow
        {"99999999999999999998", "9999999999999999999.9", std::strong_ordering::less},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_TRUE(CompareVersionNumbers(c.a, c.b) == c.order);
    }
    EXPECT_EQ(VersionNumberText(" v1.45"), "145");
    // "v0.0" collapses to the single digit "0", not "00".
    EXPECT_EQ(VersionNumberText("v0.0"), "0");
}

// Only http and https, in any case, with a non-empty host and no blank are accepted. Other
// schemes, a bare host or path and an empty authority are refused.
TEST(UpdateLinks, OnlyHttpAndHttpsAddressesAreOpened)
{
    for (const char* link : {"http://example.org/fw.zip", "HTTPS://example.org:8443/a?b=c", "http://127.0.0.1/x"})
        EXPECT_TRUE(IsWebLink(link)) << link;
    for (const char* link : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/fw.zip",
                             "example.org/fw.zip", "/files/fw.zip", "http://", "http:///path", "smb://server/share",
                             "http://exa mple.org/", "data:text/html,<b>x</b>", "mailto:a@example.org"})
        EXPECT_FALSE(IsWebLink(link)) << link;
}

// The setting may hold only a scheme, a host, an optional port and at most a trailing slash.
// Scheme and host are lower-cased, and the two fixed file paths are appended. A path, a query,
// user info, a missing scheme or host, or another scheme is refused with a reason in why.
TEST(UpdateServerAddress, SchemeHostAndPortOnly)
{
    std::string why;
    std::optional<UpdateAddresses> a = AddressesOnServer("http://127.0.0.1:8080", &why);
    ASSERT_TRUE(a) << why;
    EXPECT_EQ(a->description, "http://127.0.0.1:8080/files/QRL0/qrl0updates.txt");
    EXPECT_EQ(a->changelog, "http://127.0.0.1:8080/files/QRL0/qrl0changelog.txt");
    a = AddressesOnServer("HTTPS://Updates.Example.org/");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->description, "https://updates.example.org/files/QRL0/qrl0updates.txt");
    // The built-in default server must pass these rules itself.
    ASSERT_TRUE(AddressesOnServer(kDefaultUpdateServer));

    for (const char* server : {"", "127.0.0.1:8080", "ftp://example.org", "http://", "http://example.org/files",
                               "http://example.org?x=1", "http://user:pw@example.org", "file:///tmp"}) {
        // why is cleared so each case shows that its own refusal wrote a reason.
        why.clear();
        EXPECT_FALSE(AddressesOnServer(server, &why)) << server;
        EXPECT_FALSE(why.empty()) << server;
    }
}

} // namespace
} // namespace qrl::update
