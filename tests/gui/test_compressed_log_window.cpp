// The compressed-log window against the simulator: the read lists every event with the statistics and the
// charts, a read can be cancelled (or ends with the module), ".glc" files open and save, rows copy.

#include "gui/compressed_log_charts.h"
#include "gui/compressed_log_model.h"
#include "gui/compressed_log_window.h"
#include "gui/lang_adapter.h"
#include "gui/widget_helpers.h"
#include "gui_rig.h"
#include "mlc/mlc_chart.h"
#include "mlc/mlc_texts.h"
#include "sim/compressed_log_data.h"

#include <gtest/gtest.h>
#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace qrl::gui {
namespace {

using test_rig::Rig;

std::string Concatenated(const std::vector<tduomenys>& elements)
{
    std::string bytes;
    for (const tduomenys& e : elements)
        bytes.append(e.begin(), e.end());
    return bytes;
}

using test_rig::RunUntil;

// Plugs the module in and waits for the read of its settings.
bool PlugAndRead(Rig& rig)
{
    const int before = rig.window->ReadsCompleted();
    rig.bus.Plug(*rig.module);
    return RunUntil([&] { return rig.window->ReadsCompleted() > before && !rig.window->Busy(); },
                    test_rig::kReadLimitMs);
}

MlcDateTimeFormatter Fixed()
{
    return FixedDateTimeFormatter("%d.%m.%Y", "%H:%M:%S");
}

// What the window must show for these ".glc" bytes, decoded on their own.
struct Expected
{
    explicit Expected(const std::string& bytes)
    {
        log.SetDateTimeFormatter(Fixed());
        log.LoadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        log.DecodeAll();
        for (const WideString& line : MlcTimestampLines(log.Items()))
            memo << ToQString(line);
        for (const WideString& line : MlcStatisticsLines(log.Events()))
            memo << ToQString(line);
    }
    tLogDecompressor log;
    QStringList memo;
};

struct Window
{
    explicit Window(Rig& rig) : w(rig.window->Link(), [&rig] { return rig.window->Busy(); })
    {
        w.Decompressor().SetDateTimeFormatter(Fixed());
    }
    QPushButton* Button(const char* name) const { return w.findChild<QPushButton*>(name); }
    // Presses "Read compressed log from module" once the window offers it (it looks at the session's
    // long operations every tick).
    bool ClickRead()
    {
        QPushButton* read = Button("ReadCompressedLogButton");
        if (!RunUntil([read] { return read->isEnabled(); }, 2000))
            return false;
        read->click();
        return true;
    }
    bool WaitUntilRead()
    {
        return RunUntil([this] { return !w.Reading(); }, test_rig::kReadLimitMs);
    }
    int ModuleRequests(std::uint8_t code, const Rig& rig) const
    {
        int n = 0;
        for (const sim::ReceivedReport& r : rig.module->Received())
            n += !r.lost && r.report[1] == code;
        return n;
    }

    CompressedLogWindow w;
};

TEST(CompressedLogWindow, ReadFromTheModuleListsEveryEventTheStatisticsAndTheCharts)
{
    Rig rig;
    const std::vector<tduomenys> demo = sim::DemoCompressedLog();
    rig.module->SetCompressedLog(demo);
    Window window(rig);
    EXPECT_EQ(window.w.StatusText().toStdString(), "Size");

    // The Main Screen's button opens the program's window.
    rig.Find<QPushButton>("CompressedLogButton")->click();
    EXPECT_TRUE(window.w.isVisible());
    EXPECT_EQ(window.w.size(), QSize(CompressedLogWindow::kWidth, CompressedLogWindow::kHeight));

    // No read while the module's settings are read.
    rig.bus.Plug(*rig.module);
    ASSERT_TRUE(RunUntil([&] { return rig.window->Busy(); }, 5000));
    window.Button("ReadCompressedLogButton")->click();
    EXPECT_FALSE(window.w.Reading());
    EXPECT_TRUE(RunUntil([&] { return !window.Button("ReadCompressedLogButton")->isEnabled(); }, 1000));
    ASSERT_TRUE(
        RunUntil([&] { return rig.window->ReadsCompleted() == 1 && !rig.window->Busy(); }, test_rig::kReadLimitMs));
    EXPECT_EQ(window.ModuleRequests(0x48, rig), 0);

    ASSERT_TRUE(window.ClickRead());
    EXPECT_TRUE(window.w.Reading());
    EXPECT_EQ(window.w.StatusText().toStdString(), "Processing...");
    ASSERT_TRUE(window.WaitUntilRead());

    const Expected expected(Concatenated(demo));
    EXPECT_EQ(window.w.StatusText(), ToQString(MlcDoneText(static_cast<int>(demo.size()), expected.log.ByteCount())));
    EXPECT_EQ(window.w.Rows().Items(), expected.log.Items());
    EXPECT_EQ(window.w.MemoLines(), expected.memo);
    EXPECT_TRUE(rig.module->IsMonitoring()) << "the live log goes on after the read";
    EXPECT_EQ(window.ModuleRequests(0x49, rig), static_cast<int>(demo.size()) + 1);

    // A row: its texts, its colour and its event code.
    const CompressedLogModel& rows = window.w.Rows();
    for (int row : {0, 10, rows.rowCount() - 1}) {
        const TMLCItemData& item = expected.log.Items()[static_cast<std::size_t>(row)];
        EXPECT_EQ(rows.data(rows.index(row, 2), Qt::DisplayRole).toString(), ToQString(MlcWithoutNul(item.Text3)));
        EXPECT_EQ(rows.data(rows.index(row, 0), Qt::BackgroundRole).value<QBrush>().color(), FromBgr(item.Color));
        EXPECT_EQ(rows.data(rows.index(row, 1), Qt::UserRole).toUInt(), item.Code);
    }

    // The charts draw the chart model of these events when their pages are shown.
    const MlcModemChart chart = BuildMlcModemChart(expected.log.Events());
    EXPECT_TRUE(window.w.ModemChart()->SignalChart()->series().isEmpty());
    window.w.ShowPage(kCompressedLogChart);
    const QList<QAbstractSeries*> signal = window.w.ModemChart()->SignalChart()->series();
    ASSERT_EQ(signal.size(), 1);
    EXPECT_EQ(static_cast<QLineSeries*>(signal[0])->count(), static_cast<int>(chart.level.size()));
    EXPECT_EQ(window.w.ModemChart()->StateChart()->series().size(), static_cast<qsizetype>(chart.lanes.size()));
    window.w.ShowPage(kCompressedLogCounts);
    const QList<QAbstractSeries*> bars = window.w.CountChart()->Chart()->series();
    ASSERT_EQ(bars.size(), 1);
    EXPECT_EQ(static_cast<QAbstractBarSeries*>(bars[0])->barSets()[0]->sum(), static_cast<qreal>(demo.size()));

    // A second read appends to the memo; nothing is cleared there.
    ASSERT_TRUE(window.ClickRead());
    ASSERT_TRUE(window.WaitUntilRead());
    EXPECT_EQ(window.w.MemoLines(), expected.memo + expected.memo);

    // Every entry of the language file for the window reaches one control of a fitting kind.
    const TLangObject& lang = rig.window->Lang();
    for (int language = 0; language < lang.LanguageCount(); ++language)
        EXPECT_EQ(UnresolvedControlEntries(lang, language, {&window.w}), std::vector<std::string>{}) << language;
}

TEST(CompressedLogWindow, AReadEndsEarlyOnCancelOrWhenTheModuleGoes)
{
    Rig rig;
    const std::vector<tduomenys> demo = sim::DemoCompressedLog();
    rig.module->SetCompressedLog(demo);
    ASSERT_TRUE(PlugAndRead(rig));
    rig.window->Link().SetSendInterval(5); // slow enough to stop the read half way
    Window window(rig);
    window.w.Open();

    struct Case
    {
        const char* name;
        std::function<void()> stop;
        QString status;
    };
    const Case cases[] = {
        {"Esc", [&] { QTest::keyClick(&window.w, Qt::Key_Escape); }, "Cancelled, got "},
        {"unplug", [&] { rig.bus.Unplug(*rig.module); }, "Module disconnected, got "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(window.ClickRead());
        ASSERT_TRUE(RunUntil([&] { return window.w.Decompressor().EventCount() >= 30; }, 10000));
        EXPECT_TRUE(window.Button("CancelReadButton")->isVisible());
        EXPECT_FALSE(window.Button("ReadCompressedLogButton")->isEnabled());
        c.stop();
        ASSERT_TRUE(window.WaitUntilRead());
        const int events = window.w.Decompressor().EventCount();
        QTest::qWait(100);
        EXPECT_EQ(window.w.Decompressor().EventCount(), events) << "nothing is added after the stop";
        EXPECT_LT(events, static_cast<int>(demo.size()));
        EXPECT_TRUE(window.w.StatusText().startsWith(c.status)) << window.w.StatusText().toStdString();
        EXPECT_TRUE(window.w.StatusText().contains(QString::number(events) + " events"));
        // The events read so far are shown.
        const std::string part = Concatenated({demo.begin(), demo.begin() + events});
        EXPECT_EQ(window.w.Rows().Items(), Expected(part).log.Items());
        EXPECT_FALSE(window.Button("CancelReadButton")->isVisible());
    }
    EXPECT_FALSE(rig.window->Link().Connected());

    // Without a module nothing starts.
    window.Button("ReadCompressedLogButton")->click();
    EXPECT_FALSE(window.w.Reading());
    EXPECT_EQ(window.w.StatusText(), test_rig::Numbered(25));
}

TEST(CompressedLogWindow, FilesOpenSaveAndRowsCopy)
{
    Rig rig;
    Window window(rig);
    MessageService& dialogs = MessageService::Instance();
    const std::string demo = Concatenated(sim::DemoCompressedLog());
    const std::string in = rig.folder.File("demo.glc");
    test::WriteFileText(in, demo);

    dialogs.SetNextFileName(QString::fromStdString(in));
    window.Button("OpenFromFileButton")->click();
    const Expected expected(demo);
    EXPECT_EQ(window.w.Rows().Items(), expected.log.Items());
    EXPECT_EQ(window.w.MemoLines(), expected.memo);

    // Saved under the name given (no extension added), the same bytes; an existing file is replaced only
    // when the user says so.
    const std::string out = rig.folder.File("sub/copy");
    dialogs.SetNextFileName(QString::fromStdString(out));
    window.Button("SaveToFileButton")->click();
    EXPECT_EQ(test::ReadFileText(out), demo);
    test::WriteFileText(out, "other");
    dialogs.SetNextFileName(QString::fromStdString(out));
    dialogs.SetNextAnswer(kResultNo);
    window.Button("SaveToFileButton")->click();
    EXPECT_EQ(test::ReadFileText(out), "other");
    dialogs.SetNextFileName(QString::fromStdString(out));
    dialogs.SetNextAnswer(kResultYes);
    window.Button("SaveToFileButton")->click();
    EXPECT_EQ(test::ReadFileText(out), demo);

    // Opened again: the same rows, and the memo holds both sets of lines.
    dialogs.SetNextFileName(QString::fromStdString(out));
    window.Button("OpenFromFileButton")->click();
    EXPECT_EQ(window.w.Rows().Items(), expected.log.Items());
    EXPECT_EQ(window.w.MemoLines(), expected.memo + expected.memo);

    // Ctrl+C copies the selected rows in list order.
    auto* list = window.w.findChild<QTreeView*>("CompressedLogList");
    window.w.Open();
    list->setFocus();
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const std::size_t copied[] = {1, 3};
    EXPECT_EQ(QApplication::clipboard()->text(), ToQString(MlcCopyText(expected.log.Items(), copied)));

    // A missing file changes nothing; a cut file shows its whole events; a version 0 says so once.
    dialogs.ClearRecord();
    dialogs.SetNextFileName(QString::fromStdString(rig.folder.File("missing.glc")));
    window.Button("OpenFromFileButton")->click();
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(window.w.Rows().Items(), expected.log.Items());

    const std::string cut = rig.folder.File("cut.glc");
    test::WriteFileText(cut, std::string("\x02\x20\x00\x02\x08\x01\x05\x01", 8));
    dialogs.SetNextFileName(QString::fromStdString(cut));
    window.Button("OpenFromFileButton")->click();
    QTest::qWait(20);
    ASSERT_EQ(dialogs.Messages().size(), 3u);
    EXPECT_TRUE(dialogs.Messages()[1].text.contains("ends inside")) << dialogs.Messages()[1].text.toStdString();
    EXPECT_EQ(dialogs.Messages()[2].text, "Compressor version not supported: 0");
    EXPECT_EQ(window.w.Decompressor().EventCount(), 3);
    EXPECT_EQ(window.w.StatusText().toStdString(), "Done, got 3 events (5 bytes)");
}

} // namespace
} // namespace qrl::gui
