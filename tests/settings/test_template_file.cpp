/*
 * Tests the template file format. Records are laid out as [length minus 1][code][body], and a
 * header record carries text naming the model. BuildTemplateFile wraps the records in a file: a
 * "ZAREDE" mark, a format byte, a big-endian CRC-32 of the payload, the payload length and a pad
 * count, followed by the encrypted, padded payload. ParseTemplateFile reverses this, applies the
 * header text rules to find the model and version, and walks the records. Every file it refuses
 * yields no records and no model. SaveTemplateFile and LoadTemplateFile add file-name checks and
 * disk handling on top.
 */
#include "settings/template_file.h"
#include "support/temp_dir.h"
#include "util/cipher.h"
#include "util/crc32.h"
#include "util/phrase_ids.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

// The header text most cases use. Its 16 characters make a header record of 18 bytes.
const std::string kHeaderText = "L:QRL0 v9.99\tP:1";

// [L][code][body]: L is the body length minus 1.
tduomenys Record(std::uint8_t code, const tduomenys& body)
{
    // The length byte is the body size minus 1, so a body must hold at least one byte. A 4-byte
    // body gets length byte 3.
    tduomenys record{static_cast<std::uint8_t>(body.size() - 1), code};
    record.reserve(record.size() + body.size());
    record.insert(record.end(), body.begin(), body.end());
    return record;
}

TemplateRecord Setting(std::uint8_t code, tduomenys body)
{
    // A setting record as the parser returns it. Only header records carry a model, so settings
    // compare equal only with the model left empty.
    return TemplateRecord{code, std::move(body), std::nullopt};
}

tduomenys HeaderRecord(const std::string& text = kHeaderText)
{
    // With the default text this gives 2 + 16 = 18 bytes, the base of the pad arithmetic below.
    return Record(kTemplateHeaderCode, tduomenys(text.begin(), text.end()));
}

tduomenys Join(std::initializer_list<tduomenys> parts)
{
    tduomenys all;
    for (const tduomenys& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::uint32_t BigEndian32(const std::string& file, std::size_t offset)
{
    // Reads four bytes from the given offset, most significant first, matching how the checksum
    // and length fields are stored.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(file[offset + i]);
    return value;
}

// The header record is 18 bytes; setting records with 11- and 15-byte bodies add 13 + 17, 48 in all, which
// needs no pad, while a 2-byte body instead of the second leaves 35 and a pad of 13.
TEST(TemplateFile, FileLayoutAndRoundTripWithAndWithoutPad)
{
    struct Case
    {
        const char* name;
        std::vector<TemplateRecord> settings;
        std::size_t pad;
    };
    // The header-only case pads 18 bytes to 32, a pad of 14. Every case ends on a multiple of 16.
    const std::vector<Case> cases{
        {"pad 0", {Setting(0x8B, tduomenys(11, 0x31)), Setting(0x9F, tduomenys(15, 0xA5))}, 0},
        {"pad 13", {Setting(0x8B, tduomenys(11, 0x31)), Setting(0x84, {0x01, 0x02})}, 13},
        {"header only", {}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tduomenys records = HeaderRecord();
        for (const TemplateRecord& r : c.settings)
            records = Join({records, Record(r.code, r.body)});
        // The file is built from records only, so all header fields below are derived from them.
        const std::string file = BuildTemplateFile(records);

        ASSERT_GT(file.size(), kTemplateFileHeaderSize);
        // Bytes 0 to 5 are the mark and byte 6 is the format byte.
        EXPECT_EQ(file.substr(0, 6), "ZAREDE");
        EXPECT_EQ(file[6], 1);
        const std::string payload = file.substr(kTemplateFileHeaderSize);
        // The checksum at bytes 7 to 10 covers the encrypted payload, which starts after the fixed
        // header, not the plain records.
        EXPECT_EQ(BigEndian32(file, 7), Crc32Update(0, payload.data(), payload.size()));
        // The length field at bytes 11 to 14 counts the pad as well.
        EXPECT_EQ(BigEndian32(file, 11), payload.size());
        // Byte 15 holds the pad count.
        EXPECT_EQ(static_cast<std::size_t>(file[15]), c.pad);
        EXPECT_EQ(payload.size(), records.size() + c.pad);
        tduomenys plain = records;
        plain.resize(records.size() + c.pad, 0);
        // Decrypting with TemplateKey gives back the records followed by as many zero bytes as the
        // pad count.
        EXPECT_EQ(DecryptBytes(tduomenys(payload.begin(), payload.end()), TemplateKey), plain);

        const TemplateLoadResult loaded = ParseTemplateFile(file);
        ASSERT_TRUE(loaded.ok());
        EXPECT_EQ(loaded.headerText, kHeaderText);
        // The version "v9.99" becomes 999.
        EXPECT_EQ(loaded.model, (TemplateModel{"QRL0", 999}));
        EXPECT_TRUE(loaded.messages.empty());
        // The header record is not listed among the records; only settings are.
        EXPECT_EQ(loaded.records, c.settings); // the last record too, when no pad follows it
    }
}

// A template made outside this program (AES-128-ECB and CRC-32 from other tools) of the header and the PIN
// record 94 2604FFFF: the file is built byte for byte the same, and read back.
TEST(TemplateFile, MatchesAnIndependentlyMadeFile)
{
    const std::string hex = "5A415245444501FDC1A53400000020083BADAEB4080CBBC33000A9754358A7A90B408F057BA38949615E12DA8"
                            "81B9A39";
    std::string expected;
    // Turns each pair of hex digits into one byte of the expected file.
    for (std::size_t i = 0; i < hex.size(); i += 2)
        expected.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    const tduomenys records = Join({HeaderRecord(), Record(0x94, {0x26, 0x04, 0xFF, 0xFF})});
    // Building must match the given bytes exactly, which pins down the cipher, the checksum and
    // the field order.
    EXPECT_EQ(BuildTemplateFile(records), expected);
    const TemplateLoadResult loaded = ParseTemplateFile(expected);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.records, (std::vector<TemplateRecord>{Setting(0x94, {0x26, 0x04, 0xFF, 0xFF})}));
}

TEST(TemplateFile, HeaderTextRules)
{
    struct Case
    {
        std::string text;
        bool applied;
        std::optional<TemplateModel> model;
        std::vector<std::string> messages;
    };
    // From these cases: the keys are L, l, N and n, and a P entry is skipped. The model must match
    // as given, so lower-case "qrl0" is refused, while QRL0E4C and QRL1G are accepted. The version
    // keeps only its digits, so "1.2.3x4" gives 1234. A number too large for an int stays at
    // 2147483647.
    const std::vector<Case> cases{
        {"L:QRL0E4C v1.04\tP:1", true, TemplateModel{"QRL0E4C", 104}, {}},
        {"l:QRL1G v9.99", true, TemplateModel{"QRL1G", 999}, {}},
        {"N:QRL1 firmware 1.2.3x4", true, TemplateModel{"QRL1", 1234}, {}},
        {"n:QRL0", true, TemplateModel{"QRL0", 0}, {}},
        {"P:1\tL:QRL0 v9.99", true, TemplateModel{"QRL0", 999}, {}},
        {"L:QRL3 v9.99\tP:1", false, std::nullopt, {"Template file is for QRL3 but it must be for QRL0"}},
        // A refused model stops the text; what was taken before stays.
        {"L:QRL0 v1\tL:QRL5 v2\tL:QRL1 v3",
         true,
         TemplateModel{"QRL0", 1},
         {"Template file is for QRL5 but it must be for QRL0"}},
        {"P:1", false, std::nullopt, {}},
        {"Lx:QRL0 v1\tQRL0", false, std::nullopt, {}},
        {"L:qrl0 v1", false, std::nullopt, {"Template file is for qrl0 but it must be for QRL0"}},
        {"L:QRL0 v99999999999999", true, TemplateModel{"QRL0", 2147483647}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // applied is false when no model was taken, as with "P:1" alone, which also gives no
        // message.
        const HeaderTextResult r = ApplyTemplateHeaderText(c.text);
        EXPECT_EQ(r.applied, c.applied);
        EXPECT_EQ(r.model, c.model);
        EXPECT_EQ(r.messages, c.messages);
    }
}

// Every refused file returns no record at all, so nothing is applied from it.
TEST(TemplateFile, RefusedFilesGiveNoRecords)
{
    const tduomenys setting = Record(0x8B, tduomenys(11, 0x31));
    const std::string good = BuildTemplateFile(Join({HeaderRecord(), setting}));

    std::string flipped = good;
    // Flips a bit in the payload. The stored checksum no longer matches it.
    flipped[kTemplateFileHeaderSize + 5] ^= 0x01;
    std::string badChecksum = good;
    // Byte 10 is the last byte of the checksum field.
    badChecksum[10] ^= 0x40;
    std::string badLength = good;
    // Byte 14 is the last byte of the length field.
    badLength[14] ^= 0x10;
    std::string badPad = good;
    // A pad of 16 would be a whole block of padding and is refused as a length error.
    badPad[15] = 16;
    // A whole block more than the length field says, with a checksum that matches the longer payload.
    std::string extraBlock = good + std::string(16, 'x');
    {
        const std::string payload = extraBlock.substr(kTemplateFileHeaderSize);
        const std::uint32_t crc = Crc32Update(0, payload.data(), payload.size());
        // Writes the new checksum into bytes 7 to 10, most significant first. This way only the
        // length check can catch the extra block.
        for (int i = 0; i < 4; ++i)
            extraBlock[7 + i] = static_cast<char>(crc >> (24 - 8 * i));
    }

    struct Case
    {
        const char* name;
        std::string file;
        TemplateError error;
        std::vector<std::string> messages;
        int phrase;
    };
    const std::vector<Case> cases{
        {"changed payload byte", flipped, TemplateError::Corrupted, {"File is corrupted"}, 0},
        {"changed checksum", badChecksum, TemplateError::Corrupted, {"File is corrupted"}, 0},
        {"length field", badLength, TemplateError::BadLength, {}, 0},
        {"pad of a whole block", badPad, TemplateError::BadLength, {}, 0},
        {"payload longer than the length field", extraBlock, TemplateError::BadLength, {}, 0},
        {"header only, 16 bytes", good.substr(0, 16), TemplateError::TooShort, {}, 0},
        {"empty", "", TemplateError::TooShort, {}, 0},
        {"setting before header",
         BuildTemplateFile(Join({setting, HeaderRecord()})),
         TemplateError::RecordBeforeHeader,
         {},
         phrase::TemplateNoHeader},
        {"foreign model after settings were read",
         BuildTemplateFile(Join({HeaderRecord(), setting, HeaderRecord("L:QRL3 v1")})),
         TemplateError::BadHeader,
         {"Template file is for QRL3 but it must be for QRL0"},
         0},
        {"header without a model",
         BuildTemplateFile(Join({HeaderRecord("P:1"), setting})),
         TemplateError::BadHeader,
         {},
         0},
    };
    // Each refused file must report its error and messages and leave records and model empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TemplateLoadResult r = ParseTemplateFile(c.file);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.messages, c.messages);
        EXPECT_EQ(r.phrase, c.phrase);
        EXPECT_TRUE(r.records.empty());
        EXPECT_FALSE(r.model.has_value());
    }

    // What the user sees: the message, the phrase of its own, then "Operation failed".
    const PhraseLookup phrases = [](int n) { return std::u16string{u'#', static_cast<char16_t>(u'0' + n % 10)}; };
    EXPECT_EQ(TemplateLoadMessages(ParseTemplateFile(flipped), phrases),
              (std::vector<WideString>{u"File is corrupted", u"#4"}));
    // cases[7] is the setting-before-header file. Its own phrase comes before the common closing
    // phrase.
    EXPECT_EQ(TemplateLoadMessages(ParseTemplateFile(cases[7].file), phrases), (std::vector<WideString>{u"#7", u"#4"}));
}

// A second header sets the model up again for the records after it; a record that runs past the payload
// ends the walk.
TEST(TemplateFile, RecordWalk)
{
    const tduomenys a = Record(0x84, {1, 2, 3, 4});
    const tduomenys b = Record(0x8C, {5, 6, 7, 8});
    const TemplateLoadResult twoHeaders =
        ParseTemplateFile(BuildTemplateFile(Join({HeaderRecord(), a, HeaderRecord("L:QRL1G v1.05"), b})));
    ASSERT_TRUE(twoHeaders.ok());
    ASSERT_EQ(twoHeaders.records.size(), 3u);
    // The second header stays in the list as a record, carrying its parsed model.
    EXPECT_EQ(twoHeaders.records[1].code, kTemplateHeaderCode);
    EXPECT_EQ(twoHeaders.records[1].model, (TemplateModel{"QRL1G", 105}));
    EXPECT_EQ(twoHeaders.records[2].body, (tduomenys{5, 6, 7, 8}));
    // The file's model comes from the first header.
    EXPECT_EQ(twoHeaders.model, (TemplateModel{"QRL0", 999}));

    // 18 + 6 + a last record that claims 100 body bytes: it is dropped, the rest loads.
    const TemplateLoadResult overrun = ParseTemplateFile(BuildTemplateFile(Join({HeaderRecord(), a, {99, 0x8B, 1}})));
    ASSERT_TRUE(overrun.ok());
    EXPECT_EQ(overrun.records, (std::vector<TemplateRecord>{Setting(0x84, {1, 2, 3, 4})}));
}

TEST(TemplateFile, SaveAndLoadFiles)
{
    test::TempDir dir;
    const tduomenys records = Join({HeaderRecord(), Record(0x94, {0x12, 0x34, 0xFF, 0xFF})});

    // An upper-case extension counts as a template name.
    const std::string upper = dir.File("site.MPF");
    std::string error;
    ASSERT_TRUE(SaveTemplateFile(upper, records, &error)) << error;
    EXPECT_EQ(test::ReadFileText(upper), BuildTemplateFile(records));
    const TemplateLoadResult loaded = LoadTemplateFile(upper);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.records, (std::vector<TemplateRecord>{Setting(0x94, {0x12, 0x34, 0xFF, 0xFF})}));

    // Saving again replaces the file with a complete new one.
    const tduomenys other = Join({HeaderRecord("L:QRL1 v9.99\tP:1")});
    // A second save over the same name must leave only the new content, so the model read back is
    // QRL1.
    ASSERT_TRUE(SaveTemplateFile(upper, other, &error)) << error;
    EXPECT_EQ(LoadTemplateFile(upper).model, (TemplateModel{"QRL1", 999}));

    // A name that does not end in .mpf is refused before the file is looked at.
    const std::string shortExt = dir.File("site.mp");
    test::WriteFileText(shortExt, BuildTemplateFile(records));
    // The name check comes first: the file exists with valid content and is still refused.
    EXPECT_EQ(LoadTemplateFile(shortExt).error, TemplateError::NotTemplateName);
    EXPECT_EQ(LoadTemplateFile(dir.File("missing.mpf")).error, TemplateError::Unreadable);
    // A bare "mpf" has no dot before the extension and is refused. The check ignores letter case.
    EXPECT_FALSE(IsTemplateFileName("mpf"));
    EXPECT_TRUE(IsTemplateFileName("a.mPf"));

    // A folder in the way: nothing is written and the reason is given.
    std::filesystem::create_directory(dir.File("taken.mpf"));
    error.clear();
    // A directory under the name makes the save fail, fill in the error and leave the directory in
    // place.
    EXPECT_FALSE(SaveTemplateFile(dir.File("taken.mpf"), records, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.mpf")));
}

TEST(TemplateFile, AWriteThatFailsKeepsTheOldFileAndNamesIt)
{
    test::TempDir dir;
    const std::string name = dir.File("site.mpf");
    // The existing content must survive a save that fails.
    test::WriteFileText(name, "old");
    const std::string header = "L:QRL0 v9.99\tP:1";
    tduomenys records{static_cast<std::uint8_t>(header.size() - 1), kTemplateHeaderCode};
    records.insert(records.end(), header.begin(), header.end());
    std::string error;
    {
        // The folder is read-only only inside this scope, so the check and the clean-up of the
        // temp folder afterwards can still reach it.
        test::ReadOnlyFolder readOnly(dir.Path());
        EXPECT_FALSE(SaveTemplateFile(name, records, &error));
    }
    EXPECT_EQ(test::ReadFileText(name), "old");
    // The error starts with the file name followed by ": ", so the user sees which file failed.
    EXPECT_EQ(error.rfind(name + ": ", 0), 0u) << error;
}

} // namespace
} // namespace qrl
