// Technical information, channel state, registers, modem rows, upgrades, voice files and the remote
// server, with the effects that reach the main window.

#include "test_decoder_fixture.h"

#include <gtest/gtest.h>

namespace qrl::test {
namespace {

// A 22 record shows one phrase chosen by its sub-code byte. Some sub-codes append the next byte:
// 23 42 shows the character B, and 25 37 shows the digit 7 only in the detailed form. Sub-code 41
// gives a row only when detailed. For 4A the mode byte 02 names DSC and 04 names NORVANTA, while
// 05 gives no row. A record with an unused sub-code, or with no sub-code at all, gives no row.
TEST(TechInfoRecords, SubCodes)
{
    DecoderHarness h;
    RunRecordCases(h, {
                          {"modem info", Rec("22 01"), false, {"TECH INFO|P356|34|#FF88C4"}},
                          {"error", Rec("22 02"), false, {"TECH INFO|P360|34|#FF0000"}},
                          {"phrase range", Rec("22 05"), false, {"TECH INFO|P363|34|#FF88C4"}},
                          {"sms info", Rec("22 08"), false, {"SMS INFO|P366|17|#FF0000"}},
                          {"incoming call", Rec("22 0A"), false, {"CALL INFO|P368|36|#008080"}},
                          {"call hang-up", Rec("22 0C"), false, {"CALL INFO|P370|35|#007080"}},
                          {"sms command", Rec("22 14"), false, {"SMS CMD|P380|12|#20B7FF"}},
                          {"last sms command", Rec("22 1E"), false, {"SMS CMD|P390|12|#20B7FF"}},
                          {"character", Rec("22 23 42"), false, {"TECH INFO|P359: B|34|#FF88C4"}},
                          {"dtmf brief", Rec("22 25 37"), false, {"CALL INFO|P421|36|#008080"}},
                          {"dtmf detailed", Rec("22 25 37"), true, {"CALL INFO|P421: 7|36|#008080"}},
                          {"call command", Rec("22 2D"), false, {"CALL INFO|P390|36|#008080"}},
                          {"cloud info", Rec("22 35"), false, {"SKRL INFO|P355|4|#910091"}},
                          {"service on", Rec("22 3F"), false, {"TECH INFO|P482|34|#FF88C4"}},
                          {"service off", Rec("22 4D"), false, {"TECH INFO|P483|34|#FF88C4"}},
                          {"roaming", Rec("22 3D"), false, {"TECH INFO|ROAMING CARD NO NETWORK DISCONNECT|34|#FF0000"}},
                          {"socket busy", Rec("22 44"), false, {"SKRL IN|SOCKET BUSY. PARSE LATER|4|#800080"}},
                          {"no answer", Rec("22 45"), false, {"CALL INFO|NO ANSWER|35|#007080"}},
                          {"detailed only, brief", Rec("22 41"), false, {}},
                          {"detailed only", Rec("22 41"), true, {"TECH INFO|P511|34|#FF88C4"}},
                          {"auto mode", Rec("22 4A 02"), false, {"TECH INFO|AUTO MODE: DSC|34|#FF88C4"}},
                          {"auto mode 4", Rec("22 4A 04"), false, {"TECH INFO|AUTO MODE: NORVANTA|34|#FF88C4"}},
                          {"auto mode out of range", Rec("22 4A 05"), false, {}},
                          {"unused sub-code", Rec("22 52"), false, {}},
                          {"no sub-code", Rec("22"), false, {}},
                      });
}

// Rows that list several sub-codes: each sub-code shows its own phrase where the row lists several, and the
// one phrase where the row lists one.
TEST(TechInfoRecords, EverySubCodeOfASharedRowShowsItsPhrase)
{
    // Pairs a sub-code with the phrase number its row must start with.
    struct Case
    {
        int sub;
        int phrase;
    };
    // Several sub-codes map to the same phrase: 54, 55, 56, 63 and 76 all show P482, and 57, 58,
    // 59, 64 and 77 all show P483.
    const Case cases[] = {
        {3, 361},  {4, 362},  {6, 364},  {9, 367},  {11, 369}, {13, 371}, {14, 372}, {15, 373}, {16, 376},
        {30, 390}, {31, 374}, {32, 375}, {34, 358}, {35, 359}, {39, 374}, {40, 373}, {41, 378}, {42, 379},
        {43, 376}, {44, 377}, {45, 390}, {46, 380}, {51, 475}, {52, 476}, {54, 482}, {55, 482}, {56, 482},
        {63, 482}, {76, 482}, {57, 483}, {58, 483}, {59, 483}, {64, 483}, {77, 483}, {66, 513}, {67, 514},
    };
    DecoderHarness h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        // A two-byte record, type 22 and the sub-code, built without hex parsing.
        tduomenys record{0x22, static_cast<std::uint8_t>(c.sub)};
        const std::string data = h.LiveData(record);
        // Only the text before the first colon is compared, so rows that append a value after the
        // phrase still match. When the row has no colon, find gives npos and substr keeps the
        // whole text.
        EXPECT_EQ(data.substr(0, data.find(':')), 'P' + std::to_string(c.phrase));
    }
}

// The decoder reports side effects through callbacks instead of rows. Each callback appends to one
// list, so the final check pins both which effects fire and their order.
TEST(TechInfoRecords, EffectsReachTheMainWindow)
{
    DecoderHarness h;
    std::vector<std::string> effects;
    h.decoder.Effects.AutoMode = [&](std::uint8_t mode) { effects.push_back("mode " + std::to_string(mode)); };
    h.decoder.Effects.FireAlarmModeAvailable = [&] { effects.push_back("fire alarm"); };
    h.decoder.Effects.RecallPatrolAvailable = [&] { effects.push_back("recall patrol"); };
    h.decoder.Effects.LogBufferError = [&](const WideString& text) {
        // h.rows is read when the callback runs, so the count in the expected text fixes that
        // moment relative to the rows the harness has collected.
        effects.push_back(Utf8(text) + " after " + std::to_string(h.rows.size()) + " rows");
    };
    // Sub-codes 51 and 54 produce no row, yet they fire the fire-alarm and recall-patrol
    // callbacks.
    EXPECT_TRUE(h.Live(Rec("22 51")).empty());
    EXPECT_TRUE(h.Live(Rec("22 54")).empty());
    // Mode 05 has no name and gives no row, but the mode callback still receives it.
    h.Live(Rec("22 4A 05"));
    // A replayed record fires the mode callback too, so effects are not limited to live decoding.
    h.Replay(Rec("22 4A 01"));
    const auto bufferRows = h.Live(Rec("22 3C 07"));
    // A single 3C record yields three identical rows and one LogBufferError call.
    EXPECT_EQ(bufferRows, std::vector<std::string>(3, "TECH INFO|LOG BUFFER ERROR: 7|34|#FF0000"));
    EXPECT_EQ(effects, (std::vector<std::string>{"fire alarm", "recall patrol", "mode 5", "mode 1",
                                                 "LOG BUFFER ERROR: 7 after 5 rows"}));
}

TEST(TechnicalRecords, ChannelStateAndRegisters)
{
    DecoderHarness h;
    // Used by the 35 04 row, which appends the host name upper-cased.
    h.decoder.CloudHostName = "cloud.example.net";
    // Fourteen 32-bit words, each shown as eight hex digits. The detailed form splits them into
    // two rows of seven labels, and the brief form shows nothing.
    const tduomenys registers0 = Rec("36 00 00000001 00000002 00000003 00000004 00000005 00000006 00000007 00000008 "
                                     "00000009 0000000A 0000000B 0000000C 0000000D 0000000E");
    // For 35 08 only the remote-server code 04 gives a row, and 35 03 04 gives no init row. The
    // register 1 record holds a 15-byte number text, padding spaces included, followed by fields
    // of 1, 2, 2, 1 and 4 bytes. For a short register 2 record, every label past the data still
    // appears with an empty value. Sixteen channel labels fill the first row, and the settings
    // label goes on a second.
    RunRecordCases(
        h, {
               {"channel 1 info", Rec("35 01"), false, {"GPRS CH1 INFO|P355|18|#B74B00"}},
               {"cloud init", Rec("35 03 03"), false, {"SKRL INIT|P484|4|#910091"}},
               {"remote has no init state", Rec("35 03 04"), false, {}},
               {"cloud host", Rec("35 04"), false, {"SKRL INIT|P354:CLOUD.EXAMPLE.NET|4|#910091"}},
               {"channel 2 error", Rec("35 06"), false, {"GPRS CH2 ERROR|P505|33|#FF0000"}},
               {"cloud error", Rec("35 07"), false, {"SKRL ERROR|P505|5|#FF0000"}},
               {"remote out", Rec("35 08 04"), false, {"REMOTE OUT|P531|75|#8000FF"}},
               {"unknown channel out", Rec("35 08 02"), false, {}},
               {"registers brief", registers0, false, {}},
               {"registers 0",
                registers0,
                true,
                {"REGISTERS 0|QRL2CR:00000001 QRL2Settings:00000002 GlobalQRW2CR:00000003 GlobalQRW2SR:00000004 "
                 "MC55iFlags:00000005 MC55iCR:00000006 MC55iSR:00000007 |54|#808080",
                 "REGISTERS 0|MC55iCR2:00000008 MC55iSR2:00000009 TCPCR:0000000A TCPSR:0000000B "
                 "TCPCurrentCR:0000000C SMSSR:0000000D KVTimeout:0000000E |54|#808080"}},
               {"registers 1",
                Rec("36 01 2B3337303631323334353637202020 00 05 0102 0304 06 0708090A"),
                true,
                {"REGISTERS 1|GNumber:+37061234567    idx:05 CR:0102 trueCR:0304 outCR:06 customCR:0708090A "
                 "|54|#808080"}},
               {"registers 2 of a short record",
                Rec("36 02 00000001"),
                true,
                {"REGISTERS 2|CH1_TCPCR:00000001 CH1_TCPSR: CH1_MessCnt: CH1_DiscCnt: CH2_TCPCR: CH2_TCPSR: "
                 "CH2_MessCnt: CH2_DiscCnt: KV_TCPCR: KV_TCPSR: KV_MessCnt: KV_DiscCnt: REM_TCPCR: REM_TCPSR: "
                 "REM_MessCnt: REM_DiscCnt: |54|#808080",
                 "REGISTERS 2|G_REMOTE_SETTINGS_CR: |54|#808080"}},
               {"unknown registers", Rec("36 03"), true, {}},
           });
}

TEST(TechnicalRecords, ModemRows)
{
    DecoderHarness h;
    // Collects the part number and text that each modem identity record passes to the main window.
    std::vector<std::string> identity;
    h.decoder.Effects.ModemIdentity = [&](int part, const WideString& text) {
        identity.push_back(std::to_string(part) + ":" + Utf8(text));
    };
    // Identity records 37, 5902 and 5903 report parts 1, 2 and 3. Only 37 also gives a row, and
    // its text is trimmed of CR and LF. The CME and CMS codes are translated. The brief form drops
    // the prefix and is not coloured red, and missing digits show 65535. An unknown 590A result
    // shows its first two bytes little-endian, so 05 00 gives 0005. The third field of the voice
    // rows is the two-byte type as a number: 5912 hex is 22802.
    RunRecordCases(
        h,
        {
            {"modem name", TextRec("37", "\r\nEXS82-W\r\n", 61), false, {"TECH INFO|P406: EXS82-W|55|#FF88C4"}},
            {"modem revision", TextRec("5902", "REVISION 01.200"), false, {}},
            {"modem firmware", TextRec("5903", "A-REVISION 01.000.07"), false, {}},
            {"information record brief", TextRec("46", "QRL1 v1.2"), false, {}},
            {"information record", TextRec("46", "QRL1\x01 v1.2\xFF"), true, {"TECH INFO|QRL1 v1.2|70|#FF88C4"}},
            {"cme error brief",
             TextRec("4D", " +CME ERROR: 30\r\n"),
             false,
             {"TECH INFO|No network service|34|#FF88C4"}},
            {"cme error",
             TextRec("4D", "+CME ERROR: 30"),
             true,
             {"TECH INFO|CME ERROR: No network service|34|#FF0000"}},
            {"cme error without digits", TextRec("4D", "+CME ERROR"), false, {"TECH INFO|65535|34|#FF88C4"}},
            {"cme error with too many digits",
             TextRec("4D", "+CME ERROR: 000012345678901"),
             false,
             {"TECH INFO|12345678901|34|#FF88C4"}},
            {"cms error", TextRec("4E", "+CMS ERROR: 300"), true, {"TECH INFO|CMS ERROR: ME failure|34|#FF0000"}},
            {"apn without quotes", TextRec("4F", " \"internet\" ", 61), false, {"TECH INFO|P479: internet|34|#FF88C4"}},
            {"apn password with quotes",
             TextRec("51", "\"se\"cret\""),
             true,
             {"TECH INFO|P481: \"se\"cret\"|34|#FF88C4"}},
            {"encryption pin",
             Rec("57 01 00 05"),
             true,
             {"TECH INFO|ENC PIN - GOOD; REG BEFORE - NO; SERVICE - YES; |34|#FF88C4"}},
            {"encryption pin unknown",
             Rec("57 07 01"),
             true,
             {"TECH INFO|ENC PIN - REG BEFORE - YES; SERVICE - NO; |34|#FF88C4"}},
            {"encryption pin brief", Rec("57 01 00 05"), false, {}},
            {"module error", Rec("5908 03"), false, {"TECH INFO|P536: P539|34|#FF0000"}},
            {"module error unknown", Rec("5908 08"), false, {"TECH INFO|P536: |34|#FF0000"}},
            {"command result", Rec("590A 03010100"), false, {"CMD ERROR|CMD COMPLETED PARTIALLY|34|#FF0000"}},
            {"command result unknown", Rec("590A 05000000"), false, {"CMD ERROR|0005|34|#FF0000"}},
            {"network", TextRec("590C37", " 24602 "), false, {"TECH INFO|P556:24602 ACT:CAT.M1|34|#FF88C4"}},
            {"network unknown technology", TextRec("590D31", "x"), false, {"TECH INFO|P557:x ACT:|34|#FF88C4"}},
            {"restricted brief", TextRec("5918", " until 2025 "), false, {"TECH INFO|MODULE RESTRICTED|34|#FF0000"}},
            {"restricted",
             TextRec("5918", " until 2025 "),
             true,
             {"TECH INFO|MODULE RESTRICTED: until 2025|34|#FF0000"}},
            {"voice get", TextRec("5912", " v12.wav "), false, {"TECH INFO|VOICE GET: v12.wav|22802|#FF88C4"}},
            {"voice file ok", Rec("5913 ABCD 01"), false, {"TECH INFO|VOICE FILE OK: ABCD|22803|#FF88C4"}},
            {"voice file bad", Rec("5913 ABCD 00"), false, {"TECH INFO|VOICE FILE BAD CS: ABCD|22803|#FF0000"}},
            {"voice download start", TextRec("5914", "v1"), false, {"TECH INFO|VOICE DL START: v1|22804|#FF88C4"}},
            {"voice download failed", TextRec("5917", "v1"), false, {"TECH INFO|VOICE DL FAILED: v1|22807|#FF0000"}},
        });
    // The parts arrive in record order, one per identity record, with the modem name's CR and LF
    // already removed.
    EXPECT_EQ(identity, (std::vector<std::string>{"1:EXS82-W", "2:REVISION 01.200", "3:A-REVISION 01.000.07"}));
}

TEST(TechnicalRecords, UpgradeAndRemoteServer)
{
    // A lower-case phrase shows which rows upper-case the translated text: the rows for 52 05, 53
    // and 54 do, while 52 01, the 49 rows and 4C keep it as given.
    DecoderHarness h;
    // Translated texts are upper-cased with their own letters.
    h.decoder.Phrase = [](int n) { return u"žinia " + Utf8ToWide(std::to_string(n)); };
    // In 53 records the three bytes after the type are shown in reverse as hex when no name
    // applies: 01 02 03 gives 030201. The 4C text TCP:"host",port becomes host:port. The 49 02
    // errors with codes 06 and 09 are named, and 0A leaves the text empty. A 56 text starting with
    // err shows ERR followed by the remaining bytes in hex.
    RunRecordCases(h,
                   {
                       {"upgrade start", Rec("52 01"), false, {"UPGRADE INFO|žinia 493|34|#FF88C4"}},
                       {"upgrade step brief", Rec("52 03 02"), false, {}},
                       {"upgrade step", Rec("52 03 05"), true, {"UPGRADE INFO|žinia 500|34|#FF88C4"}},
                       {"upgrade step unknown", Rec("52 03 06"), true, {}},
                       {"upgrade done", Rec("52 05"), false, {"UPGRADE INFO|ŽINIA 516|34|#FF88C4"}},
                       {"upgrade unknown", Rec("52 06"), false, {}},
                       {"upgrade failed", Rec("53 03 66 00"), false, {"UPGRADE INFO|ŽINIA 515: ŽINIA 521|34|#FF0000"}},
                       {"image not found",
                        Rec("53 07 66 00"),
                        false,
                        {"UPGRADE INFO|ŽINIA 515: REQUESTED IMAGE NOT FOUND|34|#FF0000"}},
                       {"unknown failure",
                        Rec("53 01 02 03"),
                        false,
                        {"UPGRADE INFO|ŽINIA 515: UNKWNOWN ERROR 030201|34|#FF0000"}},
                       {"version", TextRec("54", "1.2ab-rc"), false, {"UPGRADE INFO|ŽINIA 529: v1.2AB|34|#FF88C4"}},
                       {"version cut short", TextRec("54", "1.2"), false, {"UPGRADE INFO|ŽINIA 529: v|34|#FF88C4"}},
                       {"start", Rec("55 0102"), true, {"UPGRADE INFO| START: 0102|34|#FF88C4"}},
                       {"start brief", Rec("55 0102"), false, {}},
                       {"acknowledgement", TextRec("56", "ok\x01"), true, {"UPGRADE INFO|SKRL ACK: OK|34|#FF88C4"}},
                       {"negative acknowledgement",
                        Rec("56 657272 0A0B0C"),
                        true,
                        {"UPGRADE INFO|SKRL ACK: ERR0A0B0C|34|#FF88C4"}},
                       {"remote info", Rec("49 01"), false, {"REMOTE INFO|žinia 355|73|#8080FF"}},
                       {"remote wrong tag", Rec("49 02 06"), false, {"REMOTE ERROR|WRONG TAG \"KDN-01\"|73|#FF0000"}},
                       {"remote data end", Rec("49 02 09"), false, {"REMOTE ERROR|DATA END NOT FOUND ]|73|#FF0000"}},
                       {"remote other error", Rec("49 02 0A"), false, {"REMOTE ERROR||73|#FF0000"}},
                       {"remote other", Rec("49 03"), false, {}},
                       {"remote in", TextRec("4A", "[OK]"), false, {"REMOTE IN|[OK]|74|#8040FF"}},
                       {"remote out", TextRec("4B", "[EV]"), false, {"REMOTE OUT|[EV]|75|#8000FF"}},
                       {"remote init",
                        TextRec("4C", "TCP:\"rs.example.net\",5000"),
                        false,
                        {"REMOTE INIT|žinia 354:rs.example.net:5000|76|#8000FF"}},
                   });
}

} // namespace
} // namespace qrl::test
