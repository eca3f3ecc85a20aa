// The module's command table as the protocol description lists it, written out here row by row and not from
// the program's table: the order the bulk read follows, the counts, which rows it reads, the firmware gates and
// the response lengths that cut template records.

#include "link/command_table.h"

#include <gtest/gtest.h>

namespace qrl {
namespace {

// One row of the module's command table as the protocol description gives it. It is kept apart
// from the program's own row type so the table is checked against a second, hand-written source.
struct DescribedRow
{
    std::uint8_t code;
    int sub; // -1: no sub-code
    // Compared with the row's count. For example, sub-code 1 of 0x90 has 64 and 0x8F has 6.
    std::uint16_t count;
    // False on four rows below: 0x86, 0x9D, 0xA0 and 0x9B.
    bool enabled;
    // The length a template record is cut to. Rows 0x97, 0xA0, 0xA7 and 0x45 carry 0 here.
    std::uint16_t responseLength;
    // Firmware gate. 0xAF and 0xB0 need 104 with variant "h", and 0xB1 needs 104 with "d". Every
    // other row has 0 and an empty variant.
    std::int32_t minVersion;
    const char* minVariant;
};

// From the protocol description, in its order.
constexpr DescribedRow kDescribed[] = {
    {0x80, -1, 1, true, 50, 0, ""},     {0x81, -1, 1, true, 50, 0, ""},    {0x82, -1, 1, true, 32, 0, ""},
    {0x83, -1, 1, true, 32, 0, ""},     {0x84, -1, 1, true, 4, 0, ""},     {0x85, -1, 1, true, 50, 0, ""},
    {0x86, -1, 1, false, 50, 0, ""},    {0x87, -1, 1, true, 16, 0, ""},    {0x88, -1, 2, true, 5, 0, ""},
    {0x89, -1, 1, true, 32, 0, ""},     {0x8A, -1, 1, true, 4, 0, ""},     {0x8B, -1, 5, true, 20, 0, ""},
    {0x8C, -1, 1, true, 4, 0, ""},      {0x8F, -1, 6, true, 11, 0, ""},    {0x90, 1, 64, true, 34, 0, ""},
    {0x90, 2, 16, true, 34, 0, ""},     {0x90, 3, 64, true, 34, 0, ""},    {0x90, 4, 8, true, 34, 0, ""},
    {0x90, 5, 16, true, 34, 0, ""},     {0x91, -1, 32, true, 20, 0, ""},   {0x92, -1, 3, true, 4, 0, ""},
    {0x93, -1, 6, true, 61, 0, ""},     {0x94, -1, 1, true, 4, 0, ""},     {0x97, -1, 1, true, 0, 0, ""},
    {0x98, -1, 1, true, 8, 0, ""},      {0x99, -1, 1, true, 2, 0, ""},     {0x9C, -1, 2, true, 17, 0, ""},
    {0x9D, -1, 64, false, 9, 0, ""},    {0x9E, -1, 1, true, 2, 0, ""},     {0x9F, -1, 1, true, 16, 0, ""},
    {0xA0, -1, 2, false, 0, 0, ""},     {0xA2, -1, 1, true, 2, 0, ""},     {0xA5, -1, 1, true, 8, 0, ""},
    {0xA7, -1, 1, true, 0, 0, ""},      {0xA8, -1, 1, true, 2, 0, ""},     {0xA9, -1, 1, true, 8, 0, ""},
    {0xAA, -1, 10, true, 59, 0, ""},    {0x45, -1, 8, true, 0, 0, ""},     {0xAB, -1, 1, true, 8, 0, ""},
    {0xAC, -1, 50, true, 51, 0, ""},    {0xAD, -1, 1, true, 2, 0, ""},     {0xAE, -1, 1, true, 1, 0, ""},
    {0xAF, -1, 20, true, 61, 104, "h"}, {0xB0, -1, 10, true, 5, 104, "h"}, {0xB2, -1, 1, true, 1, 0, ""},
    {0xB3, -1, 1, true, 4, 0, ""},      {0xB4, -1, 1, true, 32, 0, ""},    {0xB5, -1, 1, true, 50, 0, ""},
    {0xB6, -1, 1, true, 16, 0, ""},     {0xB8, -1, 1, true, 4, 0, ""},     {0xB1, -1, 1, true, 1, 104, "d"},
    {0x9B, -1, 1, false, 5, 0, ""},
};
// Breaks the build if a row is added to or removed from either list, so the loop below never
// indexes past kDescribed.
static_assert(std::size(kDescribed) == ModuleCommandTable::kRowCount);

// Rows are compared by position, so the test also pins the order the bulk read follows. For
// example, 0x45 sits between 0xAA and 0xAB, and 0xB1 and 0x9B come after 0xB8.
TEST(CommandTable, EveryRowAsTheProtocolDescribesIt)
{
    const ModuleCommandTable table;
    for (std::size_t i = 0; i < ModuleCommandTable::kRowCount; ++i) {
        const DescribedRow& d = kDescribed[i];
        const tMODULEUsbCommand& row = table.Rows()[i];
        // Rows are numbered from 1 and the code is printed in hex, so a failed expectation names
        // the row it came from.
        SCOPED_TRACE(testing::Message() << "row " << i + 1 << ", code " << std::hex << int(d.code));
        EXPECT_EQ(row.code, d.code);
        EXPECT_EQ(row.hasSubCode, d.sub >= 0);
        // The sub-code is compared only when the described row has one. For the other rows
        // row.subCode is left unchecked.
        if (d.sub >= 0)
            EXPECT_EQ(row.subCode, d.sub);
        EXPECT_EQ(row.count, d.count);
        EXPECT_EQ(row.enabled, d.enabled);
        EXPECT_EQ(row.responseLength, d.responseLength);
        EXPECT_EQ(row.minVersion, d.minVersion);
        EXPECT_EQ(row.minVariant, d.minVariant);
        // The lookup by code alone must agree with the row. This holds for 0x90, whose five rows
        // all give 34, so a code with several rows still has one length.
        EXPECT_EQ(table.ResponseLength(d.code), d.responseLength) << "the length a template record is cut to";
    }
}

} // namespace
} // namespace qrl
