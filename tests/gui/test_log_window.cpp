// The live log window against the simulator: rows of the live stream with their colours and categories,
// the check boxes and frame filters, copy, save, replay, the search box and the CSV export; and the Keybus
// memo of the service page.

#include "gui/lang_adapter.h"
#include "gui/log_table_model.h"
#include "gui/log_window.h"
#include "gui/service_page.h"
#include "gui_rig.h"
#include "log/live_log_session.h"
#include "log/log_decoder.h"
#include "sim/live_log.h"
#include "util/cipher.h"
#include "util/codecs.h"
#include "util/codepage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <set>

namespace qrl::gui {
namespace {

using test_rig::Rig;
namespace fs = std::filesystem;

// A 10 ms interval makes the simulated module stream its log records quickly, so tests that wait
// for particular rows finish well inside their timeouts.
sim::SimulatorOptions FastStream()
{
    sim::SimulatorOptions options;
    options.logIntervalMs = 10;
    return options;
}

// The main window with its log window, as the program makes them; the session's files go to a test folder.
struct LogRig
{
    // rig has to be declared before log, because log's initializer reaches rig.window->LiveLogs().
    // logFolder is declared later, but the Folder lambda only reads it when the session asks for
    // it, which happens after construction.
    explicit LogRig(LogWindowOptions options = {}, sim::SimulatorOptions so = FastStream(),
                    OperatingMode mode = OperatingMode::Normal)
        : rig(so, mode), log(rig.window->LiveLogs(), std::move(options))
    {
        // Attaching the window is what lets the main window's buttons show it.
        rig.window->AttachLogWindow(&log);
        // Points the session's saved files at the rig's temporary folder.
        rig.window->LiveLogs().Logs().Folder = [this] { return logFolder.string(); };
        // Records each path instead of opening a file manager, so the save test can check what was
        // shown.
        log.ShowFile = [this](const QString& path) { shownFiles.push_back(path); };
    }
    // Feeding this decoder directly produces rows without going through the simulated bus.
    LogDecoder& Decoder() { return rig.window->LiveLog(); }
    template <class T>
    T* Find(const char* name) const
    {
        return log.findChild<T*>(name);
    }

    Rig rig;
    LogWindow log;
    fs::path logFolder = rig.folder.Path() / "Logs";
    std::vector<QString> shownFiles;
};

struct ShownRow
{
    QString time, shortText, data;
    QColor background;
    std::uint16_t code;
};

// FlushRows pushes pending rows into the model first, or rows added just before would be missing.
// The code column comes from the store through StoreRow, because hidden rows make a view row
// differ from its store row.
std::vector<ShownRow> ShownRows(LogWindow& log)
{
    log.FlushRows();
    const LogTableModel& model = *log.Model();
    std::vector<ShownRow> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        const auto text = [&](int column) { return model.data(model.index(r, column)).toString(); };
        rows.push_back({text(0), text(1), text(2), model.data(model.index(r, 0), Qt::BackgroundRole).value<QColor>(),
                        log.Store().Code(model.StoreRow(r))});
    }
    return rows;
}

std::vector<QString> ShortTexts(LogWindow& log)
{
    std::vector<QString> texts;
    for (const ShownRow& row : ShownRows(log))
        texts.push_back(row.shortText);
    return texts;
}

// Returns the first row with that short text. The pointer lives only as long as the vector it
// points into.
const ShownRow* FindRow(const std::vector<ShownRow>& rows, const QString& shortText)
{
    for (const ShownRow& row : rows)
        if (row.shortText == shortText)
            return &row;
    return nullptr;
}

// A replayed record: detailed rows with the given time.
void Replayed(LogRig& r, std::string_view hex, const AnsiString& time = "t")
{
    // The time string becomes the DATETIME column, which lets the copy and export tests tell rows
    // apart.
    r.Decoder().DecodeLogRecord(HexToBytes(hex), false, time);
}

TEST(LogWindow, LayoutFollowsLogFullAndEveryLanguageEntryFits)
{
    for (const bool logFull : {false, true}) {
        SCOPED_TRACE(logFull);
        // The second option field is the frame-parser file path, which the filter test fills in.
        LogRig r({logFull, {}});
        EXPECT_EQ(r.log.objectName(), "LogF");
        EXPECT_EQ(r.log.windowTitle(), "Log");
        EXPECT_TRUE(r.log.isHidden()) << "created hidden";
        r.rig.window->findChild<QPushButton*>("ShowEventLogButton")->click();
        QApplication::processEvents();
        EXPECT_TRUE(r.log.isVisible());
        EXPECT_EQ(r.log.size(), QSize(992, 624));
        EXPECT_EQ(r.Find<QWidget>("LogLeftPanel")->width(), 225);
        // The boxes are found in creation order, which must match kLogCategories: caption, initial
        // check, visibility (log-full boxes only when logFull), and bold for the pause box alone.
        for (std::size_t i = 0; i < kLogCategories.size(); ++i) {
            const LogCategoryInfo& info = kLogCategories[i];
            SCOPED_TRACE(info.caption);
            const QList<QCheckBox*> boxes = r.log.findChildren<QCheckBox*>();
            auto* box = boxes.value(static_cast<qsizetype>(i));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), info.caption) << "window order";
            EXPECT_EQ(box->isChecked(), info.initiallyChecked);
            EXPECT_EQ(box->isVisible(), !info.logFullOnly || logFull);
            EXPECT_EQ(box->font().bold(), info.category == LogCategory::PauseAutoScroll);
        }
        EXPECT_EQ(r.Find<QTableWidget>("FilterList")->isVisible(), logFull);
        EXPECT_EQ(r.Find<QPushButton>("OpenLogFileButton")->isVisible(), logFull);
        EXPECT_EQ(r.Find<QPushButton>("StopReplayButton")->isVisible(), logFull);
        if (logFull) {
            EXPECT_EQ(r.Find<QPushButton>("StopReplayButton")->width(), 81);
        }
    }

    // Every entry of the language file for this window addresses one control of a fitting kind, and each
    // language's texts fit the left panel.
    LogRig r({true, {}});
    r.log.show();
    const TLangObject& lang = r.rig.window->Lang();
    ASSERT_GE(lang.LanguageCount(), 3);
    for (int language = 0; language < lang.LanguageCount(); ++language) {
        SCOPED_TRACE(lang.LanguageAt(language)->name);
        // For every language, each of this window's entries must resolve to one control of a
        // fitting kind.
        EXPECT_EQ(UnresolvedControlEntries(lang, language, {&r.log}), std::vector<std::string>{});
        TranslateWindows(lang, language, {&r.log});
        QApplication::processEvents();
        auto* sms = r.Find<QCheckBox>("SmsBox");
        EXPECT_EQ(sms->text(), "SMS");
        for (QWidget* control : r.Find<QWidget>("LogLeftPanel")->findChildren<QWidget*>()) {
            if (qobject_cast<QCheckBox*>(control) || qobject_cast<QPushButton*>(control) ||
                qobject_cast<QLabel*>(control)) {
                // After translation, every check box, button and label in the left panel must be
                // at least as wide as its text needs.
                EXPECT_LE(control->sizeHint().width(), control->width()) << control->objectName().toStdString();
            }
        }
    }
    QWidget bare;
    bare.setObjectName("LogF");
    // A widget with the same object name but none of the controls leaves most entries unresolved,
    // which shows the check really looks for controls.
    EXPECT_GT(UnresolvedControlEntries(lang, 0, {&bare}).size(), 15u) << "a window without the controls fails";
    std::map<QString, int> names;
    // Qt's internal children ("qt_" names) and unnamed objects are skipped. Every other name must
    // be unique, so each language entry can reach just one control.
    for (const QObject* child : r.log.findChildren<QObject*>())
        if (!child->objectName().isEmpty() && !child->objectName().startsWith("qt_"))
            ++names[child->objectName()];
    for (const auto& [name, count] : names)
        EXPECT_EQ(count, 1) << name.toStdString();
}

TEST(LogWindow, LiveStreamRowsWithColoursAndTheConnectedLamp)
{
    LogRig r;
    EXPECT_FALSE(r.log.ModuleConnectedShown());
    ASSERT_TRUE(r.rig.PlugAndRead());
    EXPECT_TRUE(r.log.ModuleConnectedShown());
    // Waits until the simulator's stream has reached a received SMS text, so the rows checked
    // below have all arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return FindRow(ShownRows(r.log), "SMS IN TEXT") != nullptr; }, 10000));

    struct Expected
    {
        const char* shortText;
        const char* data;
        QColor colour;
        std::uint16_t code;
    };
    const Expected expected[] = {
        {"PSTN IN", "E130 01 001", QColor(0x00, 0x80, 0x00), 3},
        {"INPUT EVENT", "(IN1)", QColor(0xC1, 0x1D, 0x00), 38},
        {"SMS OUT TEXT", "Alarm Zone1", QColor(0x00, 0x87, 0xDF), 17},
        {"SMS IN TEXT", "**** STATUS", QColor(0x00, 0x97, 0xDF), 37},
        {"SKRL OUT", "", QColor(0x91, 0x00, 0x91), 4},
    };
    const std::vector<ShownRow> rows = ShownRows(r.log);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.shortText);
        const ShownRow* row = FindRow(rows, e.shortText);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->data.contains(e.data)) << row->data.toStdString();
        // The records are zero-padded, and the padding must not show in the DATA column.
        EXPECT_FALSE(row->data.contains(QChar(u'\0'))) << "the record's padding is not drawn";
        EXPECT_EQ(row->background, e.colour);
        EXPECT_EQ(row->code, e.code);
        EXPECT_FALSE(row->time.isEmpty());
    }
    // Dark rows have white text, light ones black.
    const std::pair<std::uint32_t, QColor> texts[] = {
        {FromHtml(0x008000), Qt::white}, {FromHtml(0x0087DF), Qt::white}, {ErrorColor, Qt::white},
        {TechColor, Qt::black},          {RawColor, Qt::black},           {FromHtml(0xFF8040), Qt::black},
    };
    // The text colour depends on the row colour: white on the dark ones, black on the light ones.
    for (const auto& [row, text] : texts)
        EXPECT_EQ(LogTableModel::TextColorOn(row), text) << ColorToHtml(row);

    // Entry points of the main window open it; the module's unplugging switches the lamp off.
    r.rig.window->findChild<QPushButton*>("ShowEventLogButton")->click();
    EXPECT_TRUE(r.log.isVisible());
    r.log.hide();
    // Unplugging the module must switch the connected lamp off. That happens asynchronously, hence
    // the wait.
    r.rig.bus.Unplug(*r.rig.module);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !r.log.ModuleConnectedShown(); }, 5000));
}

TEST(LogWindow, SmsBoxHidesCodes12To17ButNotReceivedTexts)
{
    LogRig r;
    r.log.show();
    // A round of the module's story as its monitor streams it, and an SMS info row of the technical
    // record (code 12).
    sim::LiveLogScript story;
    // Feeds exactly one round of the simulator's script straight into the decoder.
    for (std::size_t i = 0; i < sim::LiveLogScript::RoundLength(); ++i)
        r.Decoder().OnLog(story.Next().bytes);
    tduomenys smsInfo = HexToBytes("220E");
    // The record is zero-padded to 61 bytes. The test expects it to show as "SMS INFO" with code
    // 12.
    smsInfo.resize(61);
    r.Decoder().OnLog(smsInfo);
    ASSERT_NE(FindRow(ShownRows(r.log), "SMS INFO"), nullptr);

    auto* sms = r.Find<QCheckBox>("SmsBox");
    // Clicking the SMS box unchecks the Sms category, since the store reports it unchecked right
    // after.
    sms->click();
    EXPECT_FALSE(r.log.Store().Checked(LogCategory::Sms));
    const std::vector<ShownRow> rows = ShownRows(r.log);
    std::set<std::uint16_t> codes;
    for (const ShownRow& row : rows)
        codes.insert(row.code);
    // No row with a code from 12 to 17 may stay shown, while code 37 (received text) and code 3
    // rows remain.
    for (std::uint16_t code = 12; code <= 17; ++code)
        EXPECT_EQ(codes.count(code), 0u) << code;
    EXPECT_EQ(codes.count(37), 1u) << "SMS IN TEXT stays";
    EXPECT_EQ(codes.count(3), 1u);
    EXPECT_EQ(r.log.focusWidget(), r.log.RowList()) << "a changed box gives the list the focus";

    // New rows follow the box too, and checking it again brings the rows back.
    Replayed(r, "0F0011000B917360000000F10004AA0B");
    EXPECT_EQ(ShownRows(r.log).size(), rows.size());
    Replayed(r, "25" + StrToHex("Hi"));
    EXPECT_EQ(ShownRows(r.log).size(), rows.size() + 1);
    sms->click();
    // Checking the box again brings back at least the five or more SMS rows hidden before.
    EXPECT_GE(ShownRows(r.log).size(), rows.size() + 1 + 5);
}

TEST(LogWindow, FrameFiltersShowFramesTheirCategoryHides)
{
    const test::TempDir dir;
    const std::string parser = dir.File("krbusparser.txt");
    // Three definitions, the third with a byte value that is not hex. Only the first has
    // ".checked", so only ARM frames show at first.
    test::WriteFileText(parser, "#Arm\n.bytes: 10\n.filter: ARM\n.color: 0000FF\n.checked\n"
                                "#Zone\n.bytes: 20\n.filter: ZONES\n.color: 00FF00\n"
                                "#Bad\n.bytes: 1G\n");
    LogRig r({true, parser});
    // One message per bad line of the definitions.
    QTest::qWait(20);
    int bad = 0;
    for (const auto& shown : MessageService::Instance().Messages())
        bad += shown.text.startsWith("Klaida atidarinejant faila krbusparser.txt : .bytes: 1G");
    EXPECT_EQ(bad, 1);

    auto* filters = r.Find<QTableWidget>("FilterList");
    // The bad definition makes no filter row, so only two remain.
    ASSERT_EQ(filters->rowCount(), 2);
    EXPECT_EQ(filters->item(0, 1)->text(), "ARM");
    EXPECT_EQ(filters->item(0, 0)->checkState(), Qt::Checked);
    // ".color: 0000FF" is expected to show as pure red and "00FF00" as pure green, so the first
    // pair of digits of .color is blue.
    EXPECT_EQ(filters->item(0, 0)->background().color(), QColor(0xFF, 0, 0)) << "Idx in the filter's colour";
    EXPECT_EQ(filters->item(1, 0)->background().color(), QColor(0, 0xFF, 0));

    // Two frames, one of each filter.
    Replayed(r, "5909"
                "10010000000000000000"
                "20020000000000000000");
    const auto krbus = [&] {
        std::vector<QString> texts;
        for (const ShownRow& row : ShownRows(r.log))
            if (row.code == 0x5909)
                texts.push_back(row.shortText);
        return texts;
    };
    // Only the checked ARM filter lets its frame through while "KRBUS FULL ARS" is off.
    EXPECT_EQ(krbus(), std::vector<QString>{"KRBUS ARM"}) << "KRBUS FULL ARS is off";
    filters->item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(krbus(), (std::vector<QString>{"KRBUS ARM", "KRBUS ZONES"}));
    // From the keyboard: Space on the current filter row.
    filters->setFocus();
    filters->setCurrentCell(0, 0);
    // Space on the current row toggles that filter just as a click would, and the shown frames
    // follow at once.
    QTest::keyClick(filters, Qt::Key_Space);
    EXPECT_EQ(filters->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(krbus(), std::vector<QString>{"KRBUS ZONES"});
    r.Find<QCheckBox>("KrbusFullArsBox")->click();
    // With "KRBUS FULL ARS" on, both frames show even though the ARM filter is now unchecked.
    EXPECT_EQ(krbus().size(), 2u);
}

// New rows pull the list down unless "PAUSE log auto scroll" is on; switching the pause off waits for the
// next row.
TEST(LogWindow, PauseKeepsTheViewWhereTheUserLeftIt)
{
    LogRig r;
    r.log.show();
    // 200 rows give the list a scroll range, so "follows the bottom" can be told apart from "stays
    // put".
    for (int i = 0; i < 200; ++i)
        Replayed(r, "0301123413001005");
    r.log.FlushRows();
    QScrollBar* bar = r.log.RowList()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    r.Find<QCheckBox>("PauseAutoScrollBox")->click();
    bar->setValue(0);
    // While the pause is on, a new row must not move a view the user has scrolled to the top.
    Replayed(r, "0301123413001005");
    r.log.FlushRows();
    EXPECT_EQ(bar->value(), 0);
    r.Find<QCheckBox>("PauseAutoScrollBox")->click();
    // Switching the pause off does not jump to the bottom by itself. Only the next row does.
    EXPECT_EQ(bar->value(), 0);
    Replayed(r, "0301123413001005");
    r.log.FlushRows();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(LogWindow, CopyPutsTheSelectedRowsOnTheClipboard)
{
    LogRig r;
    r.log.show();
    Replayed(r, "0301123413001005", "t1");
    Replayed(r, "0307123413001005", "t2");
    QTableView* list = r.log.RowList();
    r.log.FlushRows();
    // Each replayed record also makes a DATA row, but with RAW DATA off only the two main rows
    // reach the model.
    ASSERT_EQ(list->model()->rowCount(), 2) << "the DATA rows stay hidden";
    // Right click selects the row under the mouse.
    const auto rowCentre = [&](int row) { return list->visualRect(list->model()->index(row, 1)).center(); };
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(0));
    // A right click replaces the selection with the row under the mouse rather than adding to it.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowCentre(1));
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows()[0].row(), 1);
    // Ctrl+left click then adds row 0, so two rows are selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(0));
    list->setFocus();
    QApplication::clipboard()->setText("old");
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    // Each selected row is copied as time, short text and data joined by tabs and ended with CRLF,
    // in row order.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "t1\tPSTN IN\tE130 01 005 ACC:1234\r\nt2\tPSTN IN\tR130 01 005 ACC:1234\r\n");

    // Nothing selected: the clipboard is emptied.
    list->clearSelection();
    // With nothing selected, Ctrl+C clears the clipboard rather than leaving the old text on it.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "");
}

TEST(LogWindow, SaveWritesTheSessionFilesAndReplayShowsThemInDetail)
{
    LogRig r({true, {}});
    LiveLogSession& session = r.rig.window->LiveLogs();
    // Fills every part of the session that the save writes out: the module's identity, BI, one
    // decoded record and one GPRS report.
    session.ModuleConnected("QRL1G v1.05.a SN: 1235300017");
    session.SystemBiChanged("BI: 7");
    r.Decoder().OnLog(HexToBytes("0301123413001005"));
    session.Gprs().OnUsart({0x00, 2, 'A', 'T'});

    r.Find<QPushButton>("SaveSessionLogsButton")->click();
    ASSERT_EQ(r.shownFiles.size(), 1u) << "the file manager shows the written file";
    const fs::path gsl = r.shownFiles[0].toStdString();
    EXPECT_EQ(gsl.parent_path(), r.logFolder);
    EXPECT_EQ(gsl.extension(), ".gsl");
    std::string comm = gsl.string();
    // The companion file name is the .gsl name with its last four characters replaced, e.g.
    // "x.gsl" becomes "x_comm.gsl".
    comm.replace(comm.size() - 4, 4, "_comm.gsl");
    ASSERT_TRUE(fs::exists(gsl));
    ASSERT_TRUE(fs::exists(comm));
    // Saving empties the session's comm and GPRS lists.
    EXPECT_TRUE(session.CommList().empty());
    EXPECT_TRUE(session.Gprs().GprsLogList.empty());

    // The saved records come back in detailed form, ending with the module's identity.
    r.Find<QPushButton>("ClearRowsButton")->click();
    EXPECT_EQ(r.log.Model()->rowCount(), 0);
    // Replaces the file dialog so the open button replays the saved comm file without any user
    // input.
    r.log.ChooseLogFiles = [&] { return QStringList{QString::fromStdString(comm)}; };
    QSignalSpy finished(&r.log, &LogWindow::ReplayFinished);
    r.Find<QPushButton>("OpenLogFileButton")->click();
    EXPECT_TRUE(r.log.Replaying());
    ASSERT_TRUE(finished.wait(10000));
    const std::vector<ShownRow> rows = ShownRows(r.log);
    ASSERT_EQ(rows.size(), 2u);
    // Two shown rows plus their two hidden DATA rows make four in the store.
    EXPECT_EQ(r.log.Store().RowCount(), 4u) << "and their DATA rows, hidden while RAW DATA is off";
    EXPECT_EQ(rows[0].shortText, "PSTN IN");
    EXPECT_EQ(rows[0].data, "E130 01 005 ACC:1234");
    EXPECT_EQ(rows[1].shortText, "TECH INFO");
    EXPECT_EQ(rows[1].data, "QRL1G v1.05.a SN: 1235300017   BI: 7");

    // A line that is not hex stops the replay with its message; a long replay stops on "Stop".
    const std::string bad = (r.logFolder / "bad_comm.gsl").string();
    // The lines are written encrypted with the log pass phrase, as saved log files are.
    ASSERT_TRUE(SaveEncryptedLines(bad, LogFilePassPhrase, {"t\t0301", "t\t03ZZ"}));
    MessageService::Instance().ClearRecord();
    r.log.ReplayFiles({QString::fromStdString(bad), QString::fromStdString(comm)});
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(MessageService::Instance().Messages().size(), 1u);
    // The message names the characters that are not hex.
    EXPECT_EQ(MessageService::Instance().Messages()[0].text, "Ne HEX ZZ");
    // The valid first line adds two store rows. The total of six also shows that the comm file
    // listed after the bad one was not replayed.
    EXPECT_EQ(r.log.Store().RowCount(), 4u + 2u) << "the rows before the bad line stay";

    const std::string big = (r.logFolder / "big_comm.gsl").string();
    // 200000 lines take long enough to replay that Stop can land before the end.
    ASSERT_TRUE(SaveEncryptedLines(big, LogFilePassPhrase, std::vector<AnsiString>(200000, "t\t0301")));
    r.log.ReplayFiles({QString::fromStdString(big)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.log.Store().RowCount() > 1000; }, 10000));
    auto* progress = r.log.findChild<QProgressBar*>();
    // During a replay the progress bar shows and opening another file is disabled.
    EXPECT_FALSE(progress->isHidden());
    EXPECT_FALSE(r.Find<QPushButton>("OpenLogFileButton")->isEnabled());
    r.Find<QPushButton>("StopReplayButton")->click();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(r.log.Replaying());
    EXPECT_TRUE(progress->isHidden());
    // Each line adds two store rows, so a full replay would reach 6 + 400000. Fewer rows show that
    // Stop ended the replay early.
    EXPECT_LT(r.log.Store().RowCount(), 6u + 400000u) << "stopped before the end";
}

TEST(LogWindow, SearchNarrowsTheRowsAndExportsTheVisibleOnes)
{
    LogRig r;
    r.log.show();
    Replayed(r, "0301123413001005", "t1");
    Replayed(r, "0F0011000B917360000000F10004AA0B", "t2"); // header of an 8-bit text of 11 characters
    Replayed(r, "11" + StrToHex("Alarm Zone1"), "t2");
    Replayed(r, "44" + StrToHex("STATUS"), "t3");
    // One record per short text, so a search can be checked against a known list.
    ASSERT_EQ(ShortTexts(r.log), (std::vector<QString>{"PSTN IN", "SMS OUT NR", "SMS OUT TEXT", "CMD"}));
    auto* search = r.Find<QLineEdit>("SearchEdit");
    EXPECT_EQ(r.Find<QLabel>("SearchLabel")->buddy(), search);
    search->setFocus();
    QTest::keyClicks(search, "zone");
    // Typed text may not filter at once, so the test waits for the rows to narrow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.log.Model()->rowCount() < 4; }, 2000));
    EXPECT_EQ(ShortTexts(r.log), std::vector<QString>{"SMS OUT TEXT"});
    EXPECT_TRUE(search->hasFocus()) << "typing stays in the search box";
    // The search applies on top of the boxes: "RAW DATA" is off, so the DATA rows never show.
    search->setText("0301");
    QTest::keyClick(search, Qt::Key_Return);
    // "0301" matches only the DATA rows, which RAW DATA keeps hidden, so no row shows.
    EXPECT_EQ(ShortTexts(r.log), std::vector<QString>{});
    search->setText("pstn");
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(ShortTexts(r.log), std::vector<QString>{"PSTN IN"});
    Replayed(r, "0307123413001005", "t4");
    // A row that arrives while "pstn" is the search text joins the view if it matches.
    EXPECT_EQ(ShownRows(r.log).size(), 2u) << "new rows are searched too";

    // Export writes the rows shown.
    const fs::path csv = r.rig.folder.Path() / "rows.csv";
    // The file name is given without an extension, and the export writes "rows.csv", so ".csv" is
    // added.
    MessageService::Instance().SetNextFileName(QString::fromStdString((r.rig.folder.Path() / "rows").string()));
    r.Find<QPushButton>("ExportCsvButton")->click();
    // Only the shown rows are written, comma-separated under a DATETIME,SHORT,DATA header, with
    // CRLF endings.
    EXPECT_EQ(test::ReadFileText(csv.string()), "DATETIME,SHORT,DATA\r\n"
                                                "t1,PSTN IN,E130 01 005 ACC:1234\r\n"
                                                "t4,PSTN IN,R130 01 005 ACC:1234\r\n");
    MessageService::Instance().ClearRecord();
    // The path runs through an existing file as if it were a folder, so the write fails. The call
    // returns false and posts one message.
    EXPECT_FALSE(r.log.ExportCsv(QString::fromStdString((csv / "x.csv").string())));
    EXPECT_EQ(MessageService::Instance().Messages().size(), 1u) << "a file that cannot be written is reported";

    // Esc in the search box clears it and every row shows again.
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    // After Esc, five rows show: the four first records plus the one replayed at "t4".
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.log.Model()->rowCount() == 5; }, 2000));
}

TEST(LogWindow, FullGprsLogEmptiesTheWindow)
{
    LogRig r;
    Replayed(r, "0301123413001005");
    ASSERT_EQ(ShownRows(r.log).size(), 1u);
    GprsLog& gprs = r.rig.window->LiveLogs().Gprs();
    const tduomenys report = {0x00, 2, 'A', 'T'};
    // GPRS reports are added until both the GPRS list and the window's store are empty. The
    // ASSERT_LE makes sure the list never grows past its limit on the way there.
    while (!gprs.GprsLogList.empty() || r.log.Store().RowCount() > 0) {
        gprs.OnUsart(report);
        ASSERT_LE(gprs.GprsLogList.size(), kGprsLogMaxLines);
    }
    EXPECT_EQ(r.log.Model()->rowCount(), 0);
    // Once the loop ends, the log folder exists.
    EXPECT_TRUE(fs::exists(r.logFolder));
}

TEST(LogWindow, ServicePageKeybusMemo)
{
    // The Keybus memo belongs to the service page, so the rig starts in Service mode.
    LogRig r({}, FastStream(), OperatingMode::Service);
    auto* group = r.rig.Find<QWidget>("KeybusLogPanel");
    auto* memo = r.rig.Find<QPlainTextEdit>("KeybusLogMemo");
    auto* expand = r.rig.Find<QCheckBox>("ExpandKeybusLogBox");
    ASSERT_TRUE(group && memo && expand);
    r.rig.window->show();
    r.rig.window->ShowSheet(kMainPageLog);
    QApplication::processEvents();
    EXPECT_FALSE(memo->isVisible()) << "folded at start";
    expand->click();
    QApplication::processEvents();
    EXPECT_TRUE(memo->isVisible());
    // Expanding the panel gives it the page's fixed expanded height, and folding it brings it back
    // under 40 pixels.
    EXPECT_EQ(group->height(), ServicePage::kKeybusLogExpandedHeight);
    expand->click();
    QApplication::processEvents();
    EXPECT_LT(group->height(), 40);

    memo->setPlainText(QString::fromUtf8("first\ncaf\u00E9"));
    const fs::path base = r.rig.folder.Path() / "keybus";
    MessageService::Instance().SetNextFileName(QString::fromStdString(base.string()));
    r.rig.Find<QPushButton>("SaveKeybusLogButton")->click();
    // Each line is saved with CRLF, including the last one. "é" is written as the single byte
    // 0xE9, so the file is single-byte encoded.
    EXPECT_EQ(test::ReadFileText(base.string() + ".txt"), "first\r\ncaf\xE9\r\n");

    // A folder that cannot be written: an error naming the file, and the file saved before stays whole.
    memo->setPlainText("second");
    MessageService::Instance().ClearRecord();
    MessageService::Instance().SetNextFileName(QString::fromStdString(base.string()));
    {
        // The folder is read-only only inside this block, so later steps can write again.
        test::ReadOnlyFolder readOnly(r.rig.folder.Path());
        r.rig.Find<QPushButton>("SaveKeybusLogButton")->click();
    }
    ASSERT_EQ(MessageService::Instance().Messages().size(), 1u);
    EXPECT_EQ(MessageService::Instance().Messages()[0].kind, MessageKind::Error);
    EXPECT_TRUE(MessageService::Instance().Messages()[0].text.contains(QString::fromStdString(base.string() + ".txt")));
    // The failed save leaves the file written before exactly as it was.
    EXPECT_EQ(test::ReadFileText(base.string() + ".txt"), "first\r\ncaf\xE9\r\n");
    r.rig.Find<QPushButton>("ClearKeybusLogButton")->click();
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

TEST(LogWindow, EveryEntryPointOpensTheWindow)
{
    // Each button gets a fresh rig, so a window opened by an earlier button cannot make a later
    // check pass.
    for (const char* button : {"ShowEventLogButton", "ShowLogFormButton", "ShowLogWindowButton"}) {
        SCOPED_TRACE(button);
        LogRig r;
        ASSERT_TRUE(r.log.isHidden());
        r.rig.Find<QPushButton>(button)->click();
        QApplication::processEvents();
        EXPECT_TRUE(r.log.isVisible());
    }
}

} // namespace
} // namespace qrl::gui
