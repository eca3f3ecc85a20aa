// The session's live log wired to a link and a configuration model: records reach the model and the
// session's files, the modem's identity reaches the status panel, and a failed save is reported.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "log/live_log_session.h"
#include "support/temp_dir.h"
#include "test_decoder_fixture.h"
#include "util/cipher.h"

#include <fstream>
#include <gtest/gtest.h>

namespace qrl::test {
namespace {

// Members are constructed in declaration order: bus takes clock, link takes bus and clock, and
// session takes link and config. Moving a field above the ones it uses would hand over
// unconstructed objects.
struct LiveLogRig
{
    explicit LiveLogRig(LiveLogOptions options = {})
        : bus(clock), link(bus, clock, ""),
          config(Catalogues(), [](int n) { return Utf8ToWide('P' + std::to_string(n)); }),
          session(link, config, options)
    {
        // A fixed time text makes every comm line's timestamp known in advance. The folder lambda
        // reads folder only at save time, so a test can block that path beforehand.
        session.Decoder().NowText = [] { return AnsiString("05.03.2024 10:14:01"); };
        session.Logs().Folder = [this] { return folder.string(); };
        session.SaveFailed = [this](const SessionSaveResult& r) { failures.push_back(r.message); };
        session.IdentityChanged = [this] { ++identityChanges; };
    }
    // There are two custom CID entries for code 130. The event entry has phrase 640, which the
    // phrase callback renders as "P640". The restore entry has phrase -1 and falls back to
    // DefaultDescription.
    static ConfigCatalogues Catalogues()
    {
        ConfigCatalogues c;
        TCustomCIDSMS burglary;
        burglary.Code = 130;
        burglary.Phrase = 640;
        TCustomCIDSMS restore = burglary;
        restore.Event = false;
        restore.Phrase = -1;
        restore.DefaultDescription = u"Burglary restored";
        c.customSms = {burglary, restore};
        return c;
    }
    // A record as the link hands it over.
    void Live(const tduomenys& record) { link.OnLog(record); }

    VirtualClock clock;
    SimBus bus;
    TQRL2 link;
    ModuleConfig config;
    LiveLogSession session;
    TempDir dir;
    std::filesystem::path folder = dir.Path() / "Logs";
    std::vector<std::string> failures;
    int identityChanges = 0;
};

TEST(LiveLogSession, RecordsReachTheModelAndTheCommunicationFile)
{
    // The first option turns on LOGFULL, as the assertion below shows, so each record is also
    // added to CommList.
    LiveLogRig rig(LiveLogOptions{true, false});
    EXPECT_TRUE(rig.session.Decoder().LogFull) << "LOGFULL";
    rig.Live(Rec("22 51")); // the module offers the "Fire Alarm" type
    rig.Live(Rec("22 54")); // and recall patrol
    rig.Live(Rec("22 4A 02"));
    EXPECT_TRUE(rig.config.State().fireAlarmChoice);
    EXPECT_TRUE(rig.config.Reporting().recallPatrolShown);
    EXPECT_EQ(rig.config.State().autoPanelMode, std::optional<std::uint8_t>(2));
    EXPECT_EQ(rig.session.CommList().size(), 3u);

    rig.session.ModuleConnected("QRL1G v1.05.a SN: 1235300017");
    rig.session.SystemBiChanged("BI: 42");
    // Saving writes the three records plus one identity record, giving four lines, and then
    // empties CommList.
    const SessionSaveResult saved = rig.session.Save();
    ASSERT_TRUE(saved.ok) << saved.message;
    const auto comm = std::find_if(saved.files.begin(), saved.files.end(),
                                   [](const std::string& f) { return f.ends_with("_comm.gsl"); });
    ASSERT_NE(comm, saved.files.end()) << "the program writes its communication log";
    std::vector<AnsiString> lines;
    ASSERT_TRUE(LoadEncryptedLines(*comm, LogFilePassPhrase, lines));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "05.03.2024 10:14:01\t2251");
    // The identity record's text is 'F' followed by the module identity, three blanks and the BI
    // text, all written as hex.
    EXPECT_EQ(lines.back(), "05.03.2024 10:14:01\t" + StrToHex("FQRL1G v1.05.a SN: 1235300017   BI: 42"))
        << "the last record names the module and its BI";
    EXPECT_TRUE(rig.session.CommList().empty());
    EXPECT_TRUE(rig.failures.empty());
}

TEST(LiveLogSession, AFailedSaveIsReportedAndKeepsTheLines)
{
    LiveLogRig rig;
    // A plain file where the Logs folder should be makes the save fail. SaveFailed then runs once
    // with a non-empty message, and the record stays in CommList.
    std::ofstream(rig.dir.Path() / "Logs") << "a file where the folder should be";
    rig.Live(Rec("22 51"));
    const SessionSaveResult saved = rig.session.Save();
    EXPECT_FALSE(saved.ok);
    ASSERT_EQ(rig.failures.size(), 1u);
    EXPECT_FALSE(rig.failures[0].empty());
    EXPECT_EQ(rig.session.CommList().size(), 1u) << "kept for the next save";
}

TEST(LiveLogSession, IdentityPanelFollowsTheModemUntilTheModuleNamesItself)
{
    LiveLogRig rig;
    // Until the module names itself, the panel shows the modem's model and revision joined by a
    // blank.
    rig.Live(TextRec("37", "EXS82-W", 61));
    rig.Live(TextRec("5902", "REVISION 01.200"));
    EXPECT_EQ(Utf8(rig.session.PanelText()), "EXS82-W REVISION 01.200");
    rig.session.ModemInformation("QRL1G modem information");
    rig.Live(TextRec("5903", "A-REVISION 01.000.07"));
    // Once ModemInformation has set the panel text, later revision records still fill their
    // identity part but leave the panel unchanged.
    EXPECT_EQ(Utf8(rig.session.PanelText()), "QRL1G modem information") << "the module's own text stays";
    EXPECT_EQ(Utf8(rig.session.IdentityPart(3)), "A-REVISION 01.000.07");
    // Three records and one ModemInformation call come to four IdentityChanged calls.
    EXPECT_EQ(rig.identityChanges, 4);
    rig.session.ModuleDisconnected();
    EXPECT_TRUE(rig.session.PanelText().empty());
    EXPECT_TRUE(rig.session.IdentityPart(1).empty());
}

TEST(LiveLogSession, DecoderNamesTerminalsAndCustomEvents)
{
    LiveLogRig rig;
    // SetUpModel gives the config a model, so the decoder's terminal names match those built from
    // its Io. Code 130 resolves to "P640" for the event and to the default text for the restore;
    // code 131 has no entry and gives an empty text.
    rig.config.SetUpModel("QRL0G v1.05.a", false, {});
    const LogDecoder& decoder = rig.session.Decoder();
    EXPECT_EQ(decoder.TerminalName(false, 0), AnsiToWide(AnsiString(InputTerminalName(0, rig.config.Io()))));
    EXPECT_FALSE(decoder.TerminalName(false, 0).empty());
    EXPECT_EQ(decoder.TerminalName(true, 0), AnsiToWide(AnsiString(OutputTerminalName(0, rig.config.Io()))));
    EXPECT_EQ(Utf8(decoder.CustomCidDescription(true, 130)), "P640");
    EXPECT_EQ(Utf8(decoder.CustomCidDescription(false, 130)), "Burglary restored");
    EXPECT_TRUE(decoder.CustomCidDescription(true, 131).empty());
}

} // namespace
} // namespace qrl::test
