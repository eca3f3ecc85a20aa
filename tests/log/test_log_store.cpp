/*
 * Tests LogStore, the row store behind the log window. It checks which category boxes start
 * checked, which codes each box hides, and how keybus frame filters let through rows their
 * category hides. It also checks how AddLogRow and RefilterRows keep the list of visible row
 * indexes, that stored fields read back unchanged, the clipboard text, and how little memory each
 * row costs. The helpers build rows with fixed defaults and list every hidden 16-bit code, so a
 * case only states the code sets it expects.
 */
#include "log/keybus_parser.h"
#include "log/log_store.h"
#include "util/codepage.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace qrl {
namespace {

// Every field except the code and filter has a default, so most tests state only those two. The
// colour is fixed and non-zero so the round-trip test compares a real value.
LogRow MakeRow(std::uint16_t code, const char* filter = "", const WideString& data = u"data",
               const std::string& time = "05.03.2024 10:15:00", const WideString& shortText = u"SHORT")
{
    LogRow row;
    row.Time = time;
    row.Data = data;
    row.Short = shortText;
    row.Color = 0x00123456;
    row.Code = code;
    row.FilterName = filter;
    return row;
}

// Probes every 16-bit code with an empty filter name, which is the case where no keybus filter can
// show the row. The counter is unsigned and stops at 0xFFFF inclusive; a std::uint16_t counter
// would wrap to 0 and never end.
std::set<unsigned> HiddenCodes(const LogStore& store)
{
    std::set<unsigned> hidden;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        if (!store.IsRowVisible(static_cast<std::uint16_t>(code), ""))
            hidden.insert(code);
    }
    return hidden;
}

// Both ends are included, so Range(4, 7) is {4, 5, 6, 7}.
std::set<unsigned> Range(unsigned first, unsigned last)
{
    std::set<unsigned> codes;
    for (unsigned c = first; c <= last; ++c)
        codes.insert(c);
    return codes;
}

std::set<unsigned> Union(std::initializer_list<std::set<unsigned>> parts)
{
    std::set<unsigned> all;
    for (const auto& p : parts)
        all.insert(p.begin(), p.end());
    return all;
}

TEST(LogStore, CheckBoxesStartAsTheWindowShowsThem)
{
    const LogStore store;
    ASSERT_EQ(kLogCategories.size(), kLogCategoryCount);
    for (std::size_t i = 0; i < kLogCategories.size(); ++i) {
        const LogCategoryInfo& info = kLogCategories[i];
        SCOPED_TRACE(info.caption);
        // The table index must equal the enum value, because tests index kLogCategories by casting
        // a category.
        EXPECT_EQ(static_cast<std::size_t>(info.category), i) << "window order";
        EXPECT_EQ(store.Checked(info.category), info.initiallyChecked);
        // Only the three raw and frame boxes depend on LOGFULL, and they start unchecked with the pause box.
        EXPECT_EQ(info.logFullOnly, i >= 12);
        EXPECT_EQ(info.initiallyChecked, i != 0 && i < 12);
    }
    // Spot checks of one caption and three colours pin individual table entries beyond the pattern
    // checked in the loop.
    EXPECT_STREQ(kLogCategories[8].caption, "SKYRELAY");
    EXPECT_EQ(ColorToHtml(kLogCategories[0].color), "#E87400");
    EXPECT_EQ(ColorToHtml(kLogCategories[10].color), "#857845");
    EXPECT_EQ(ColorToHtml(kLogCategories[11].color), "#8000FF");
}

// Every code of every box: unchecking one box (the others as they start, raw boxes on) hides exactly its
// codes, so a wrong range or a missing code shows up here.
TEST(LogStore, EachBoxHidesExactlyItsCodes)
{
    struct Case
    {
        LogCategory box;
        std::set<unsigned> codes;
    };
    // Each case lists the exact codes that become hidden when only that box is unchecked. The
    // pause box filters nothing, so its set is empty.
    const Case cases[] = {
        {LogCategory::PstnPackets, {3}},
        {LogCategory::CloudServer, Union({Range(4, 7), {88}})},
        {LogCategory::KeybusEvents, Range(8, 11)},
        {LogCategory::Sms, Range(12, 17)},
        {LogCategory::GprsChannel1, Union({Range(18, 25), {51, 56}})},
        {LogCategory::GprsChannel2, Union({Range(26, 33), {52, 57}})},
        {LogCategory::TechInfo, {34, 55}},
        {LogCategory::Call, {35, 36}},
        {LogCategory::InputOutput, {38, 39}},
        // With "ONLY SERIAL RAW" off, the serial raw rows need "SERIAL events" too.
        {LogCategory::SerialEvents, Union({Range(40, 48), Range(62, 67)})},
        {LogCategory::RemoteServer, Range(73, 76)},
        {LogCategory::KrbusFullArs, {0x5909}},
        {LogCategory::PauseAutoScroll, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kLogCategories[static_cast<std::size_t>(c.box)].caption);
        LogStore store;
        // Both raw boxes start unchecked, so they are turned on first to give a baseline where no
        // code is hidden.
        store.SetChecked(LogCategory::RawData, true);
        store.SetChecked(LogCategory::KrbusFullArs, true);
        EXPECT_TRUE(HiddenCodes(store).empty());
        store.SetChecked(c.box, false);
        EXPECT_EQ(HiddenCodes(store), c.codes);
    }
    // Raw data: the raw rows, and the serial raw rows unless "ONLY SERIAL RAW" shows them.
    LogStore store;
    store.SetChecked(LogCategory::KrbusFullArs, true);
    // RawData is left at its unchecked start, which hides 46–48 together with 54 and 254.
    EXPECT_EQ(HiddenCodes(store), Union({Range(46, 48), {54, 254}}));
    store.SetChecked(LogCategory::OnlySerialRaw, true);
    // Checking "ONLY SERIAL RAW" brings back 46–48 but not 54 or 254, so it covers only the serial
    // raw rows.
    EXPECT_EQ(HiddenCodes(store), (std::set<unsigned>{54, 254}));
}

TEST(LogStore, SerialRawRowsAndSmsTextRows)
{
    struct Case
    {
        bool rawData, serial, onlySerialRaw, visible;
    };
    // Truth table for codes 46–48: they show when "ONLY SERIAL RAW" is on, or when both RawData
    // and SerialEvents are on. Either of the last two alone is not enough.
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
        {true, true, false, true},    {false, false, true, true},  {true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rawData << c.serial << c.onlySerialRaw);
        LogStore store;
        store.SetChecked(LogCategory::RawData, c.rawData);
        store.SetChecked(LogCategory::SerialEvents, c.serial);
        store.SetChecked(LogCategory::OnlySerialRaw, c.onlySerialRaw);
        for (const std::uint16_t code : {46, 47, 48})
            EXPECT_EQ(store.IsRowVisible(code, ""), c.visible) << code;
    }
    // "SMS IN TEXT" rows (code 37) stay when "SMS" is off.
    LogStore store;
    store.SetChecked(LogCategory::Sms, false);
    EXPECT_FALSE(store.IsRowVisible(12, ""));
    EXPECT_FALSE(store.IsRowVisible(17, ""));
    EXPECT_TRUE(store.IsRowVisible(37, ""));
}

class LogStoreFilters : public testing::Test
{
protected:
    // Loads two definitions: ARM starts checked and ZONES does not. SetFilterChecked later
    // addresses them as 0 and 1, in load order.
    LogStoreFilters()
    {
        keybus.LoadParserDefinitions("#Arm\n.bytes: 10\n.filter: ARM\n.checked\n"
                                     "#Zone\n.bytes: 20\n.filter: ZONES\n");
        store.SetKeybusFilters(&keybus);
    }
    // Declared before store so it is built first and outlives it, since the store keeps only a
    // pointer to it.
    KeybusParserDefinitions keybus;
    LogStore store;
};

TEST_F(LogStoreFilters, CheckedFrameFilterShowsRowsItsCategoryHides)
{
    // "KRBUS FULL ARS" is off: a frame row shows only through a checked filter.
    EXPECT_TRUE(store.IsRowVisible(0x5909, "ARM"));
    EXPECT_FALSE(store.IsRowVisible(0x5909, "ZONES"));
    EXPECT_FALSE(store.IsRowVisible(0x5909, ""));
    EXPECT_FALSE(store.IsRowVisible(0x5909, "arm")) << "filter names are exact";
    EXPECT_FALSE(store.IsRowVisible(0x5909, "NONE"));
    // A "KRBUS EVENT" row has no frame filter: it follows "KEYBUS events".
    store.SetChecked(LogCategory::KeybusEvents, false);
    // Code 11 is inside the 8–11 range of "KEYBUS events".
    EXPECT_FALSE(store.IsRowVisible(11, ""));
    // A filter never hides a row that its category shows.
    store.SetChecked(LogCategory::KrbusFullArs, true);
    EXPECT_TRUE(store.IsRowVisible(0x5909, "ZONES"));
}

TEST_F(LogStoreFilters, RefilterRebuildsTheVisibleIndexes)
{
    // AddLogRow returns whether the row joined the visible list. Traced in order: 3 (PSTN on) yes;
    // frame with ARM yes; 12 (SMS on) yes; frame with ZONES no; 254 (RawData off) no; 37 yes;
    // frame with no filter no. That gives indexes {0, 1, 2, 5}.
    const std::uint16_t codes[] = {3, 0x5909, 12, 0x5909, 254, 37, 0x5909};
    const char* filters[] = {"", "ARM", "", "ZONES", "", "", ""};
    std::vector<bool> added;
    for (std::size_t i = 0; i < std::size(codes); ++i)
        added.push_back(store.AddLogRow(MakeRow(codes[i], filters[i])));
    EXPECT_EQ(added, (std::vector<bool>{true, true, true, false, false, true, false}));
    EXPECT_EQ(store.VisibleRows(), (std::vector<std::uint32_t>{0, 1, 2, 5}));

    // Now SMS is off, ARM is unchecked and ZONES is checked. Row 2 (code 12) and row 1 (ARM) drop,
    // row 3 (ZONES) appears, and row 5 (code 37) stays, so the result is {0, 3, 5}.
    store.SetChecked(LogCategory::Sms, false);
    keybus.SetFilterChecked(0, false);
    keybus.SetFilterChecked(1, true);
    store.RefilterRows();
    EXPECT_EQ(store.VisibleRows(), (std::vector<std::uint32_t>{0, 3, 5}));

    // With RawData and KRBUS FULL ARS on, every row shows except row 2, because SMS is still off.
    store.SetChecked(LogCategory::RawData, true);
    store.SetChecked(LogCategory::KrbusFullArs, true);
    store.RefilterRows();
    EXPECT_EQ(store.VisibleRows(), (std::vector<std::uint32_t>{0, 1, 3, 4, 5, 6}));
    EXPECT_EQ(store.RowCount(), 7u) << "filtering never removes rows";

    // Clear empties both the rows and the index list, and the next added row gets index 0 again.
    store.Clear();
    EXPECT_EQ(store.RowCount(), 0u);
    EXPECT_TRUE(store.VisibleRows().empty());
    EXPECT_TRUE(store.AddLogRow(MakeRow(3)));
    EXPECT_EQ(store.VisibleRows(), (std::vector<std::uint32_t>{0}));
}

TEST(LogStore, RowsComeBackAsTheyWereAdded)
{
    // The cases cover non-ASCII UTF-16 data, empty fields, an embedded NUL kept by giving an
    // explicit length, and a time that is not a date.
    const std::vector<LogRow> rows = {
        MakeRow(3, "", u"E130 01 005", "05.03.2024 10:15:00", u"PSTN IN"),
        MakeRow(254, "", u"0301123413001005", "05.03.2024 10:15:00", u"DATA"),
        MakeRow(14, "", u"\u0160iandien \u0436 \u20AC", "05.03.2024 10:15:01", u"SMS OUT TEXT"),
        MakeRow(0x5909, "ARM", u"caf\u00E9 \u00FF", "05.03.2024 10:15:00", u"KRBUS"),
        MakeRow(34, "", u"", "", u""),
        MakeRow(37, "", std::u16string(u"A\0B", 3), "x:y", u"PSTN IN"),
    };
    LogStore store;
    for (const LogRow& row : rows)
        store.AddLogRow(row);
    ASSERT_EQ(store.RowCount(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const LogRow back = store.Row(i);
        EXPECT_EQ(back.Time, rows[i].Time);
        EXPECT_EQ(back.Data, rows[i].Data);
        EXPECT_EQ(back.Short, rows[i].Short);
        EXPECT_EQ(back.Color, rows[i].Color);
        EXPECT_EQ(back.Code, rows[i].Code);
        EXPECT_EQ(back.FilterName, rows[i].FilterName);
    }
}

TEST(LogStore, CopyTextOfSelectedRowsInListOrder)
{
    LogStore store;
    store.AddLogRow(MakeRow(3, "", u"E130 01 005", "t1", u"PSTN IN"));
    store.AddLogRow(MakeRow(12, "", std::u16string(u"a\0b\0", 4), "t2", u"SMS IN"));
    store.AddLogRow(MakeRow(34, "", u"\u0436", "t\xE9", u"TECH"));

    // The selection has row 2 twice, row 0 out of order, and 99 past the end. The output follows
    // list order, gives row 2 once, and skips 99. Each row is written as time, tab, short text,
    // tab, data, CRLF, and the time byte 0xE9 comes out as U+00E9.
    const std::uint32_t selection[] = {2, 0, 2, 99};
    EXPECT_EQ(store.CopyText(selection), u"t1\tPSTN IN\tE130 01 005\r\nt\u00E9\tTECH\t\u0436\r\n");
    // NUL characters, which would end the clipboard text, are left out of every field.
    store.AddLogRow(MakeRow(34, "", u"x",
                            std::string("t\0"
                                        "3",
                                        3),
                            std::u16string(u"S\0T", 3)));
    const std::uint32_t nulRows[] = {1, 3};
    // Row 1's data "a\0b\0" becomes "ab". Row 3's time "t\0" "3" becomes "t3" and its short text
    // becomes "ST".
    EXPECT_EQ(store.CopyText(nulRows), u"t2\tSMS IN\tab\r\nt3\tST\tx\r\n");
    // An empty selection gives empty text, not a lone line break.
    EXPECT_EQ(store.CopyText({}), u"");
}

// A long session keeps a few tens of bytes per row besides its text, not a LogRow with four strings.
TEST(LogStore, RowsStayCompact)
{
    LogStore store;
    // The bound is 100000 × (32 + 20) × 2 bytes, which is 10,400,000. That covers the 20 UTF-16
    // characters of data (40 bytes) plus 64 bytes per row for everything else. The time and short
    // texts repeat as two alternating values across the rows.
    constexpr std::size_t kRows = 100000;
    const WideString data = u"E130 01 005 ACC:1234"; // 20 characters
    for (std::size_t i = 0; i < kRows; ++i)
        store.AddLogRow(MakeRow(i % 2 ? 3 : 254, "", data, i % 4 < 2 ? "05.03.2024 10:15:00" : "05.03.2024 10:15:01",
                                i % 2 ? u"PSTN IN" : u"DATA"));
    EXPECT_LT(store.MemoryUsage(), kRows * (32 + 20) * 2);
    // The last row is i = 99999. Since i % 4 is 3, it got the second time text, so the accessors
    // read the newest row and not a shared earlier one.
    EXPECT_EQ(store.Time(kRows - 1), "05.03.2024 10:15:01");
    EXPECT_EQ(store.Data(kRows - 1), data);
}

} // namespace
} // namespace qrl
