/*
 * Tests the CRC-32 helpers: Crc32Update on memory buffers, including continuing a running value,
 * and TCrc32. TCrc32 checksums the file named in Crc32FileName, calls OnProgress as blocks are
 * read, and reports failures through OnError.
 */
#include "support/temp_dir.h"
#include "util/bytes.h"
#include "util/crc32.h"

#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace qrl {
namespace {

TEST(Crc32, KnownValuesAndChaining)
{
    // Each call starts from the value passed in and returns a finished checksum, which can be
    // passed back to continue.
    EXPECT_EQ(Crc32Update(0, "abc", 3), 0x352441C2u);
    EXPECT_EQ(Crc32Update(0, "", 0), 0u);
    EXPECT_EQ(Crc32Update(0, "123456789", 9), 0xCBF43926u); // the catalogue check value of CRC-32/ISO-HDLC
    // A checksum continued over two pieces equals the checksum of the whole.
    EXPECT_EQ(Crc32Update(Crc32Update(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

TEST(Crc32, FileChecksumMatchesBufferAndReportsProgress)
{
    test::TempDir dir;
    std::string bytes(40000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    test::WriteFileText(dir.File("f.bin"), bytes);

    TCrc32 crc;
    crc.Crc32FileName = dir.File("f.bin");
    // With a step of 50, the 40 % reached after the first block is not reported, being less than
    // 50 above the last report of 0.
    crc.ProgressStep = 50;
    std::vector<int> reported;
    crc.OnProgress = [&](TCrc32& c) { reported.push_back(c.Percent()); };
    EXPECT_EQ(crc.FileChecksum(), Crc32Update(0, bytes.data(), bytes.size()));
    // Blocks of 16384, 16384 and 7232 bytes: 0 % at the start, 81 % after the second, 100 % at the end.
    EXPECT_EQ(reported, (std::vector<int>{0, 81, 100}));

    // A ProgressStep of 0 turns progress calls off.
    crc.ProgressStep = 0;
    reported.clear();
    crc.FileChecksum();
    EXPECT_TRUE(reported.empty());
}

TEST(Crc32, EmptyAndMissingFiles)
{
    test::TempDir dir;
    test::WriteFileText(dir.File("empty"), "");
    TCrc32 crc;
    std::vector<std::string> errors;
    crc.OnError = [&](const std::string& m) { errors.push_back(m); };
    crc.Crc32FileName = dir.File("empty");
    EXPECT_EQ(crc.FileChecksum(), 0u);
    EXPECT_TRUE(errors.empty());

    crc.Crc32FileName = dir.File("missing");
    // A missing file returns 0 just as an empty one does, so only the OnError call tells the two
    // apart.
    EXPECT_EQ(crc.FileChecksum(), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "File " + dir.File("missing") + " does not exist.");

    // With WindowOnError false the failure is not passed to OnError.
    crc.WindowOnError = false;
    EXPECT_EQ(crc.FileChecksum(), 0u);
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
} // namespace qrl
