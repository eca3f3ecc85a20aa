/*
 * Checks the program's cipher helpers against fixed vectors and against the openssl program: a
 * 16-byte block cipher in ECB mode that fills partial blocks and short keys with zeros, the
 * decryption of a log record's head, SHA-1 and RC4. An encrypted line file is RC4 under the whole
 * SHA-1 of a pass phrase, run over the lines with CR LF after each one. Saving creates missing
 * folders and keeps the old file when a write fails. It also keeps the file's permissions and
 * writes through symbolic links. Hex helpers, a byte-sequence maker and a file-size limit build
 * the inputs and force the failures.
 */
#include "support/temp_dir.h"
#include "util/cipher.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace qrl {
namespace {

namespace fs = std::filesystem;

// Reads two hex digits per byte; a trailing odd digit is ignored, and a pair that is not hex makes
// std::stoi throw.
tduomenys FromHex(std::string_view hex)
{
    tduomenys bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return bytes;
}

std::string ToHex(std::span<const std::uint8_t> bytes)
{
    std::string hex;
    // Room for two lower-case digits and the terminator that snprintf writes.
    char digits[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        hex += digits;
    }
    return hex;
}

std::string ToHex(std::string_view bytes)
{
    return ToHex(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

tduomenys Sequence(std::size_t size, std::uint8_t seed)
{
    tduomenys bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 37);
    return bytes;
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Sorted so that comparisons do not depend on the order in which the folder lists its entries.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(BlockCipher, Fips197AppendixC1)
{
    const tduomenys keyBytes = FromHex("000102030405060708090a0b0c0d0e0f");
    // Built from iterators, the key keeps its leading zero byte, which a C-string constructor
    // would take as the end.
    const std::string key(keyBytes.begin(), keyBytes.end());
    const tduomenys plain = FromHex("00112233445566778899aabbccddeeff");
    const tduomenys cipher = FromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(EncryptBytes(plain, key), cipher);
    EXPECT_EQ(DecryptBytes(cipher, key), plain);
}

TEST(BlockCipher, MatchesOpensslCommandLine)
{
    // The 64 bytes below are four whole blocks, so with -nopad openssl's output has the same
    // length as EncryptBytes's.
    if (std::system("command -v openssl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no openssl program";
    test::TempDir dir;
    const tduomenys plain = Sequence(64, 5);
    test::WriteFileText(dir.File("plain"), std::string(plain.begin(), plain.end()));
    const std::string command = "openssl enc -aes-128-ecb -nopad -K " + ToHex(TemplateKey) + " -in '" +
                                dir.File("plain") + "' -out '" + dir.File("cipher") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string expected = test::ReadFileText(dir.File("cipher"));
    EXPECT_EQ(EncryptBytes(plain, TemplateKey), tduomenys(expected.begin(), expected.end()));
}

TEST(BlockCipher, EcbFraming)
{
    // Empty input gives empty output in both directions.
    EXPECT_TRUE(EncryptBytes({}, TemplateKey).empty());
    EXPECT_TRUE(DecryptBytes({}, TemplateKey).empty());

    // No chaining: equal blocks at different offsets give equal output blocks.
    const tduomenys block = Sequence(16, 1);
    tduomenys twice;
    twice.reserve(2 * block.size());
    twice.insert(twice.end(), block.begin(), block.end());
    twice.insert(twice.end(), block.begin(), block.end());
    const tduomenys out = EncryptBytes(twice, LogRecordKey);
    ASSERT_EQ(out.size(), 32u);
    // Two equal input blocks give two equal output blocks, and the next line shows the output
    // differs from the input.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 16, out.begin() + 16));
    EXPECT_NE(tduomenys(out.begin(), out.begin() + 16), tduomenys(twice.begin(), twice.begin() + 16));

    // Whole-block inputs keep their size and decrypt back exactly.
    for (std::size_t size : {16u, 48u, 4096u}) {
        const tduomenys plain = Sequence(size, 9);
        const tduomenys cipher = EncryptBytes(plain, TemplateKey);
        EXPECT_EQ(cipher.size(), size);
        EXPECT_EQ(DecryptBytes(cipher, TemplateKey), plain) << size;
    }
}

TEST(BlockCipher, PartialBlockAndShortKeyAreCompletedWithZeros)
{
    // Exact-size inputs: under AddressSanitizer any read past the input or the key fails the test.
    for (std::size_t size : {1u, 5u, 15u, 21u}) {
        const tduomenys part = Sequence(size, 3);
        tduomenys padded = part;
        // Rounds up to whole blocks: 1 and 15 become 16, and 21 becomes 32. A partial input must
        // encrypt and decrypt like its zero-filled form.
        padded.resize((size + 15) / 16 * 16, 0);
        EXPECT_EQ(EncryptBytes(part, TemplateKey), EncryptBytes(padded, TemplateKey)) << size;
        EXPECT_EQ(DecryptBytes(part, TemplateKey), DecryptBytes(padded, TemplateKey)) << size;
    }
    const tduomenys block = Sequence(16, 7);
    const std::string shortKey = "abc";
    // A three-byte key acts like the same bytes followed by 13 zeros, 16 in all.
    EXPECT_EQ(EncryptBytes(block, shortKey), EncryptBytes(block, std::string("abc", 3) + std::string(13, '\0')));
}

TEST(BlockCipher, EncryptedLogRecordHead)
{
    const tduomenys plainHead = Sequence(48, 11);
    // Three encrypted blocks (48 bytes) and one plain byte after them. DecryptLogRecord decrypts
    // the 48-byte head in place and leaves the tail byte alone.
    tduomenys report = EncryptBytes(plainHead, LogRecordKey);
    report.push_back(0xA5);
    DecryptLogRecord(report);
    tduomenys expected = plainHead;
    expected.push_back(0xA5);
    EXPECT_EQ(report, expected);

    // A record shorter than 48 bytes is left untouched.
    const tduomenys shortReport = Sequence(47, 2);
    tduomenys unchanged = shortReport;
    DecryptLogRecord(unchanged);
    EXPECT_EQ(unchanged, shortReport);
}

TEST(Digest, Sha1OfAbc)
{
    const auto digest = Sha1("abc");
    ASSERT_TRUE(digest);
    EXPECT_EQ(ToHex(*digest), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(StreamCipher, Rfc6229Vectors)
{
    struct Case
    {
        const char* key;
        const char* stream0_31; // key stream at offsets 0 and 16
    };
    const Case cases[] = {
        {"0102030405", "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
        {"0102030405060708090a0b0c0d0e0f10", "9ac7cc9a609d1ef7b2932899cde41b975248c4959014126a6e8a84f11d1a9e1c"},
    };
    for (const Case& c : cases) {
        // RC4 over zeros returns the key stream itself, and the first 32 bytes are compared.
        const auto stream = Rc4Transform(FromHex(c.key), tduomenys(32, 0));
        ASSERT_TRUE(stream) << c.key;
        EXPECT_EQ(ToHex(*stream), c.stream0_31) << c.key;
    }
    // An empty key gives no result.
    EXPECT_FALSE(Rc4Transform({}, tduomenys(4, 0)));
}

TEST(EncryptedLines, FileFormat)
{
    test::TempDir dir;
    const std::string file = dir.File("log.gsl");
    const std::vector<AnsiString> lines = {"abc", "", "line 3"};
    // Each line, the empty one too, is followed by CR LF: 3 + 2 + 2 + 6 + 2 = 15 bytes, which is
    // the length of the expected hex.
    ASSERT_TRUE(SaveEncryptedLines(file, LogFilePassPhrase, lines));
    const std::string bytes = test::ReadFileText(file);
    // RC4 under all 20 bytes of SHA-1("Wbt5Kcemh") over "abc\r\n\r\nline 3\r\n", from an independent RC4;
    // a key cut to 16 bytes would give ccd45aa9....
    EXPECT_EQ(ToHex(bytes), "1e64c0513d0e2ddbddfdeefd4ac936");

    // Rebuilds the file from Sha1 and Rc4Transform, tying the file format to those two helpers.
    const auto key = Sha1(LogFilePassPhrase);
    ASSERT_TRUE(key);
    const std::string text = "abc\r\n\r\nline 3\r\n";
    const auto expected = Rc4Transform(*key, tduomenys(text.begin(), text.end()));
    ASSERT_TRUE(expected);
    EXPECT_EQ(bytes, std::string(expected->begin(), expected->end()));
}

// A file read in pieces gives the lines of the whole, wherever the pieces end: inside a CR LF, after a lone
// CR, in a last line without its end.
TEST(EncryptedLines, ReadInPiecesGivesTheLinesOfTheWhole)
{
    const std::string plain = "first\r\nsecond\rthird\n\r\nfifth\r\n\r\nlast without end";
    const auto key = Sha1(LogFilePassPhrase);
    ASSERT_TRUE(key);
    const auto cipher = Rc4Transform(*key, tduomenys(plain.begin(), plain.end()));
    ASSERT_TRUE(cipher);
    const std::string file(cipher->begin(), cipher->end());
    const std::vector<AnsiString> whole = SplitTextLines(plain);
    ASSERT_EQ(*DecodeEncryptedLines(file, LogFilePassPhrase), whole);
    // Every piece size from one byte to the whole file is tried, so some split falls between a CR
    // and its LF, and the reader must hold a CR until it sees the next byte. Finish then emits the
    // last line, which has no end.
    for (std::size_t piece = 1; piece <= file.size(); ++piece) {
        SCOPED_TRACE(piece);
        auto reader = EncryptedLineReader::Open(LogFilePassPhrase);
        ASSERT_TRUE(reader);
        std::vector<AnsiString> lines;
        for (std::size_t at = 0; at < file.size(); at += piece)
            ASSERT_TRUE(reader->Read(std::string_view(file).substr(at, piece), lines));
        reader->Finish(lines);
        EXPECT_EQ(lines, whole);
    }
}

TEST(EncryptedLines, RoundTripAndWrongPassPhrase)
{
    test::TempDir dir;
    // The save has to create three folders first.
    const std::string file = dir.File("a/b/c/log.gsl"); // missing folders are created
    // The third line holds a NUL and high bytes and is built with length 5 so that the NUL is
    // kept.
    const std::vector<AnsiString> lines = {"12.05.2024 10:00:01\t46AB00FF", "", std::string("\0\xFF\x80 x", 5), "end"};
    ASSERT_TRUE(SaveEncryptedLines(file, LogFilePassPhrase, lines));

    // A load replaces whatever the list held.
    std::vector<AnsiString> read = {"old content"};
    ASSERT_TRUE(LoadEncryptedLines(file, LogFilePassPhrase, read));
    EXPECT_EQ(read, lines);

    std::vector<AnsiString> wrong;
    // A wrong pass phrase is not detected: the load succeeds and yields other, non-empty lines.
    EXPECT_TRUE(LoadEncryptedLines(file, "another phrase", wrong));
    EXPECT_FALSE(wrong.empty());
    EXPECT_NE(wrong, lines);
}

TEST(EncryptedLines, EmptyListAndMissingFile)
{
    test::TempDir dir;
    const std::string file = dir.File("empty.gsl");
    // An empty list saves as a zero-byte file, which loads back as an empty list.
    ASSERT_TRUE(SaveEncryptedLines(file, LogFilePassPhrase, {}));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
    std::vector<AnsiString> read = {"old content"};
    EXPECT_TRUE(LoadEncryptedLines(file, LogFilePassPhrase, read));
    EXPECT_TRUE(read.empty());

    std::vector<AnsiString> untouched = {"keep"};
    // A missing file or a folder makes the load fail and leaves the list as it was.
    EXPECT_FALSE(LoadEncryptedLines(dir.File("missing.gsl"), LogFilePassPhrase, untouched));
    EXPECT_FALSE(LoadEncryptedLines(dir.Path().string(), LogFilePassPhrase, untouched)); // a folder
    EXPECT_EQ(untouched, std::vector<AnsiString>{"keep"});
}

TEST(EncryptedLines, SplitsAtEveryLineEnding)
{
    const struct
    {
        std::string_view text;
        std::vector<AnsiString> lines;
    } cases[] = {
        {"", {}},           {"a", {"a"}},
        {"a\r\n", {"a"}},   {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"\n\n", {"", ""}}, {"a\r\r\nb\n\r", {"a", "", "b", ""}},
    };
    const auto key = Sha1(LogFilePassPhrase);
    ASSERT_TRUE(key);
    for (const auto& c : cases) {
        // CR LF, a lone CR and LF each end a line, and a final end adds no empty line.
        // "a\r\r\nb\n\r" gives a, an empty line, b and an empty line, because the first CR stands
        // alone.
        EXPECT_EQ(SplitTextLines(c.text), c.lines) << ToHex(c.text);
        const auto file = Rc4Transform(*key, tduomenys(c.text.begin(), c.text.end()));
        ASSERT_TRUE(file);
        // Decoding a file must split exactly like SplitTextLines on its plain text.
        EXPECT_EQ(DecodeEncryptedLines(std::string(file->begin(), file->end()), LogFilePassPhrase), c.lines);
    }
}

// Lowers the file size limit of the process so that writes beyond it fail with EFBIG (also for root).
class FileSizeLimit
{
public:
    // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
    // Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(EncryptedLines, FailedSaveWritesNothing)
{
    test::TempDir dir;
    // The folder cannot be created: a file stands in its place.
    test::WriteFileText(dir.File("blocker"), "x");
    // The folder blocker/sub cannot be made because blocker is a file.
    EXPECT_FALSE(SaveEncryptedLines(dir.File("blocker/sub/log.gsl"), LogFilePassPhrase, {"a"}));

    // The target name is taken by a folder.
    fs::create_directory(dir.File("taken.gsl"));
    // A folder at the target path makes the save fail, and the folder stays.
    EXPECT_FALSE(SaveEncryptedLines(dir.File("taken.gsl"), LogFilePassPhrase, {"a"}));
    EXPECT_TRUE(fs::is_directory(dir.File("taken.gsl")));

    // The write breaks off half-way: the existing file stays as it was and no partial file is left.
    test::WriteFileText(dir.File("old.gsl"), "previous");
    {
        FileSizeLimit limit(100);
        // 300 bytes plus CR LF exceed the 100-byte limit, so the write breaks off.
        EXPECT_FALSE(SaveEncryptedLines(dir.File("old.gsl"), LogFilePassPhrase, {std::string(300, 'x')}));
    }
    EXPECT_EQ(test::ReadFileText(dir.File("old.gsl")), "previous");
    // Only the three names the test made remain, so no partial file was left behind.
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"blocker", "old.gsl", "taken.gsl"}));
}

TEST(EncryptedLines, ReplacesExistingFileKeepingItsPermissions)
{
    test::TempDir dir;
    const std::string file = dir.File("log.gsl");
    test::WriteFileText(file, "previous content that is longer than the new one");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(SaveEncryptedLines(file, LogFilePassPhrase, {"new"}));

    std::vector<AnsiString> read;
    ASSERT_TRUE(LoadEncryptedLines(file, LogFilePassPhrase, read));
    EXPECT_EQ(read, std::vector<AnsiString>{"new"});
    // The replacement keeps the old file's permissions, and only log.gsl remains in the folder.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"log.gsl"});

    // Through a symbolic link the file it points to is replaced, and the link stays.
    fs::create_symlink("log.gsl", dir.File("link.gsl"));
    // Saving through the link rewrites log.gsl and leaves link.gsl a symbolic link.
    ASSERT_TRUE(SaveEncryptedLines(dir.File("link.gsl"), LogFilePassPhrase, {"via link"}));
    EXPECT_TRUE(fs::is_symlink(dir.File("link.gsl")));
    ASSERT_TRUE(LoadEncryptedLines(file, LogFilePassPhrase, read));
    EXPECT_EQ(read, std::vector<AnsiString>{"via link"});
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"link.gsl", "log.gsl"}));
}

} // namespace
} // namespace qrl
