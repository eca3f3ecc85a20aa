// SMS records: header fields of SMS-DELIVER and SMS-SUBMIT, the user-data text in every coding, the
// user-data header and the masking of received texts.

#include "log/sms_pdu.h"
#include "test_decoder_fixture.h"

#include <gtest/gtest.h>

namespace qrl::test {
namespace {

// PDUs made by an independent encoder, the npm package node-pdu 2.1.1 (generator script:
// tests/data/log/sms_pdu_fixtures.mjs): the PDU up to and including the user-data length, then the user
// data. The concatenated parts carry an 8-bit reference header (05 00 03 ...) or, as the library makes
// them for long texts, a 16-bit reference header (06 08 04 ...).
struct PduFixture
{
    const char* name;
    const char16_t* text;
    const char* head;
    const char* userData;
};

constexpr PduFixture kPdus[] = {
    {"deliver_7bit", u"Alarm zone 5", "07917360000000F1000B917360214365F70000622122609505000C",
     "417658DE06E9DFEE32A806"},
    {"deliver_8bit", u"Data 8bit", "07917360000000F1000B917360214365F700046221226095050009", "446174612038626974"},
    {"deliver_ucs2", u"Žinutė ąčę", "07917360000000F1000B917360214365F700086221226095050014",
     "017D0069006E00750074011700200105010D0119"},
    {"submit_7bit", u"ARM 1234", "0011000B917360896745F300000E08", "4169131493CD68"},
    {"submit_8bit", u"OUT 8bit", "0011000B917360896745F300040E08", "4F55542038626974"},
    {"submit_ucs2", u"Įjungta", "0011000B917360896745F300080E0E", "012E006A0075006E006700740061"},
    {"deliver_7bit_concat8", u"Hello from part one", "07917360000000F1400B917360214365F70000622122609505001A",
     "0500032A0201906536FB0D32CBDF6D103C2CA783DEEE32"},
    {"deliver_ucs2_concat8", u"Sveiki", "07917360000000F1400B917360214365F700086221226095050012",
     "0500032A02010053007600650069006B0069"},
    {"deliver_8bit_concat8", u"Bytes!", "07917360000000F1400B917360214365F70004622122609505000C",
     "0500032A0201427974657321"},
    {"submit_7bit_concat8", u"DISARM 1234", "0051000B917360896745F300000E12", "0500032A020188C96950DA04C564331A"},
    {"deliver_7bit_concat16_part2", u"the limit of 160.", "07917360000000F1400B917360214365F700006221226095050019",
     "060804710D0202747419C44EB7D374D0DB0C8AD9602E"},
    {"deliver_ucs2_concat16_part2", u" dalys.", "07917360000000F1400B917360214365F700086221226095050015",
     "060804FBDD0202002000640061006C00790073002E"},
    {"submit_7bit_concat16_part2", u"the limit of 160.", "0051000B917360896745F300000E19",
     "0608049A980202747419C44EB7D374D0DB0C8AD9602E"},
};

bool IsSubmit(const PduFixture& f)
{
    return std::string_view(f.name).starts_with("submit");
}

// The module's records of one message: the header record with the whole PDU, then the user data.
tduomenys HeaderRecord(const PduFixture& f)
{
    return Rec(std::string(IsSubmit(f) ? "0F" : "0C") + f.head + f.userData, 61);
}
tduomenys TextRecord(const PduFixture& f, const char* type = "25")
{
    return Rec(std::string(type) + f.userData, 61);
}

TEST(SmsRecords, IndependentlyEncodedPdusDecode)
{
    for (const PduFixture& f : kPdus) {
        SCOPED_TRACE(f.name);
        DecoderHarness h;
        const std::string text = Utf8(f.text);
        if (IsSubmit(f)) {
            EXPECT_EQ(h.LiveData(HeaderRecord(f)), "37069876543");
            EXPECT_EQ(h.Replay(TextRecord(f, "11")).at(0), "SMS OUT TEXT|" + text + "|17|#0087DF");
        } else {
            EXPECT_EQ(h.Live(HeaderRecord(f)), (std::vector<std::string>{"SMS IN NR|37061234567|12|#0097DF"}));
            EXPECT_EQ(h.Replay(TextRecord(f)).at(0), "SMS IN TEXT|" + text + "|37|#0097DF");
        }
    }
}

TEST(SmsRecords, HeaderFlagServesOneTextRecord)
{
    const PduFixture& concat = kPdus[7]; // deliver_ucs2_concat8
    DecoderHarness h;
    h.Live(HeaderRecord(concat));
    EXPECT_TRUE(h.decoder.State.DeliverHasHeader);
    EXPECT_EQ(DecoderHarness::Field(h.Replay(TextRecord(concat)).at(0), 1), "Sveiki");
    EXPECT_FALSE(h.decoder.State.DeliverHasHeader);
    // The next chunk of the same message has no header of its own.
    EXPECT_EQ(DecoderHarness::Field(h.Replay(Rec("25 0041 0042")).at(0), 1), "AB");

    const PduFixture& sent = kPdus[9]; // submit_7bit_concat8
    h.Live(HeaderRecord(sent));
    EXPECT_EQ(DecoderHarness::Field(h.Replay(TextRecord(sent, "10")).at(0), 0), "SMS OUT FORWARD");
    EXPECT_FALSE(h.decoder.State.SubmitHasHeader);
}

TEST(SmsRecords, FirstChunkOfALiveReceivedTextIsMasked)
{
    const PduFixture& plain = kPdus[0]; // "Alarm zone 5"
    struct Step
    {
        const char* what;
        tduomenys record;
        bool live;
        bool logFull;
        const char* data; // of the text row, nullptr for other records
    };
    const Step steps[] = {
        {"first chunk", TextRecord(plain), true, false, "****m zone 5"},
        {"second chunk", TextRecord(plain), true, false, "Alarm zone 5"},
        {"another record", Rec("03 01 12 34 13 00 10 05"), true, false, nullptr},
        {"first chunk again", TextRecord(plain), true, false, "****m zone 5"},
        {"another record", Rec("03 01 12 34 13 00 10 05"), true, false, nullptr},
        {"replayed", TextRecord(plain), false, false, "Alarm zone 5"},
        {"another record", Rec("03 01 12 34 13 00 10 05"), true, false, nullptr},
        {"logfull", TextRecord(plain), true, true, "Alarm zone 5"},
    };
    DecoderHarness h;
    h.Live(HeaderRecord(plain));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        h.decoder.LogFull = s.logFull;
        const auto rows = h.Decode(s.record, s.live);
        if (s.data != nullptr) {
            EXPECT_EQ(DecoderHarness::Field(rows.at(0), 1), s.data);
        }
    }

    // Texts of three characters or fewer stay as they are; four are hidden completely.
    h.decoder.LogFull = false;
    h.Live(HeaderRecord(kPdus[1])); // 8-bit
    EXPECT_EQ(h.LiveData(Rec("25 41 42 43")), "ABC");
    h.Live(Rec("03"));
    EXPECT_EQ(h.LiveData(Rec("25 41 42 43 44")), "****");
}

TEST(SmsPdu, DecodeUserData)
{
    struct Case
    {
        const char* name;
        std::uint8_t coding;
        const char* hex;
        std::size_t length;
        std::u16string text;
    };
    const Case cases[] = {
        {"7-bit", 0x00, "E8329BFD4697D9EC37", 10, u"hellohello"},
        {"7-bit shorter length", 0x00, "E8329BFD4697D9EC37", 5, u"hello"},
        {"7-bit no more septets than bytes allow", 0x00, "E8329BFD4697D9EC37", 200, u"hellohello"},
        {"7-bit takes septets untranslated", 0x00, "0001", 2, std::u16string(u"\0\x02", 2)},
        {"message class bits", 0x11, "E8329BFD06", 5, u"hello"},
        {"8-bit", 0x04, "4142E9", 3, u"AB\u00E9"},
        {"8-bit length cuts", 0x04, "414243", 2, u"AB"},
        {"UCS-2", 0x08, "017D00690107", 6, u"Žić"},
        {"UCS-2 odd byte dropped", 0x08, "004100", 3, u"A"},
        {"UCS-2 within another group", 0x18, "0041", 2, u"A"},
        {"bit 7 of the coding", 0x80, "4142", 2, u""},
        {"reserved alphabet", 0x0C, "4142", 2, u""},
        {"no bytes", 0x08, "", 10, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeUserData(c.coding, Rec(c.hex), c.length), c.text);
    }
    // After a header: text begins after its length byte and bytes, 7-bit text at the next septet.
    EXPECT_EQ(DecodeUserDataAfterHeader(0x08, Rec("0A0041"), 3), u"");
    EXPECT_EQ(DecodeUserDataAfterHeader(0x04, Rec("02FFFF41"), 4), u"A");
    EXPECT_EQ(DecodeUserDataAfterHeader(0x08, Rec(""), 0), u"");
}

TEST(SmsPdu, AddressDigitsAndHeaderFields)
{
    EXPECT_EQ(SemiOctetDigits(Rec("21F3"), 0, 4), "12315");
    EXPECT_EQ(SemiOctetDigits(Rec("21"), 0, 3), "120"); // past the end reads 0

    // A truncated header reads zeros instead of leaving the record.
    const SmsHeaderFields cut = ParseSmsDeliver(Rec("07917360"));
    EXPECT_EQ(cut.Number, "");
    EXPECT_EQ(cut.Coding, 0);

    const SmsHeaderFields submit = ParseSmsSubmit(Rec("0011000B917360896745F300080E0E"));
    EXPECT_EQ(submit.Number, "37069876543");
    EXPECT_EQ(submit.Coding, 0x08);
    EXPECT_EQ(submit.Length, 0x0E);
    EXPECT_FALSE(submit.HasUserDataHeader());
}

} // namespace
} // namespace qrl::test
