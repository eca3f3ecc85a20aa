#pragma once
// The real main window against the simulator, on Qt's event loop, with a fast link; every dialog answered
// through the MessageService hooks.

#include "gui/dialogs.h"
#include "gui/main_window.h"
#include "gui/wizard_steps.h"
#include "link/qt_timer_service.h"
#include "link/sim_bus.h"
#include "sim/module_simulator.h"
#include "support/temp_dir.h"
#include "util/ini.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStringList>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <string>
#include <string_view>
#include <vector>

namespace qrl::gui::test_rig {

inline constexpr int kReadLimitMs = 30000;

// Runs the event loop until done() or limitMs have passed. QTest::qWaitFor naps 10 ms between rounds, which
// makes an exchange of a few hundred reports take seconds; this wakes for every event.
inline bool RunUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    QTimer wake; // the loop looks at done() at least this often
    wake.start(10);
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

inline std::vector<std::uint8_t> Bytes(std::string_view s)
{
    return {s.begin(), s.end()};
}

// Picks an entry of a list as the user does (the bindings listen to activated).
inline void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The program's language file with every phrase N reading "#N" (windows and controls keep their texts):
// a test that expects "#39" fails when the window shows another phrase than 39. Written once per run.
inline std::string NumberedLangFile()
{
    static const std::string path = [] {
        static test::TempDir folder;
        std::ifstream in(QRL_DATA_DIR "/comps.txt", std::ios::binary);
        std::string out, line;
        int number = 0;
        while (std::getline(in, line)) {
            if (line.starts_with('%'))
                number = 0;
            if (line.starts_with('$'))
                line = "$#" + std::to_string(++number) + (line.ends_with('\r') ? "\r" : "");
            out += line + "\n";
        }
        const std::string file = folder.File("comps.txt");
        std::ofstream(file, std::ios::binary) << out;
        return file;
    }();
    return path;
}

// The program's own language file, for tests about what its texts say (translations, letters taken from a word).
inline constexpr const char* kProgramLangFile = QRL_DATA_DIR "/comps.txt";

// "#N": what the numbered language file shows for phrase N.
inline QString Numbered(int number)
{
    return "#" + QString::number(number);
}

// The texts of a table's rows, cell by cell.
inline std::vector<QStringList> TableRows(const QTableWidget* table)
{
    std::vector<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    return rows;
}

struct Rig
{
    // langFile: the numbered phrases unless a test is about what the texts say (kProgramLangFile).
    explicit Rig(sim::SimulatorOptions so = {}, OperatingMode mode = OperatingMode::Normal,
                 std::string langFile = NumberedLangFile())
    {
        SetProgramFolderForTesting(folder.Path().string());
        MessageService::Instance().ClearAnswers();
        MessageService::Instance().ClearRecord();
        MessageService::Instance().SetUnattended(true);
        so.answerLatencyMs = 1;
        module = std::make_unique<sim::ModuleSimulator>(timers, so);
        options.settings.mode = mode;
        options.langFile = std::move(langFile);
        options.dataFolder = QRL_DATA_DIR;
        options.sendIntervalMs = 1;
        options.libraryFolder = LibraryFolder();
        MakeWindow();
    }
    // A new main window with the rig's options (the program started again); the old one goes first.
    void MakeWindow()
    {
        window.reset();
        window = std::make_unique<MainWindow>(bus, timers, options);
        window->QuitProgram = [this] { ++quits; };
    }
    ~Rig()
    {
        window.reset();
        module.reset();
        MessageService::Instance().SetUnattended(false);
        SetProgramFolderForTesting("");
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    // Plugs the module in and waits for the read of its settings; false when it does not complete.
    bool PlugAndRead()
    {
        const int before = window->ReadsCompleted();
        bus.Plug(*module);
        return RunUntil([&] { return window->ReadsCompleted() > before; }, kReadLimitMs);
    }
    // Shows the window on the wizard step at stepPosition, so that its fields take typed keys.
    void ShowStep(int stepPosition)
    {
        window->show();
        window->EnterWizard();
        window->OpenStep(stepPosition);
        QCoreApplication::processEvents();
    }
    // "Send data to Module" with a valid access PIN, then the wait for the read-back; false when it does not end.
    bool SendAndReadBack()
    {
        const int before = window->ReadsCompleted();
        window->Config().Users().AccessPIN = "1234";
        window->Wizard()->SendDataButton()->click();
        return RunUntil([&] { return window->ReadsCompleted() > before; }, 2 * kReadLimitMs);
    }
    // The module library of the window: in the rig's folder.
    std::string LibraryFolder() const { return folder.File("Library"); }
    template <class T>
    T* Find(const char* name) const
    {
        return window->findChild<T*>(name);
    }

    test::TempDir folder;
    MainWindowOptions options;
    QtTimerService timers;
    SimBus bus{timers};
    std::unique_ptr<sim::ModuleSimulator> module;
    std::unique_ptr<MainWindow> window;
    int quits = 0;
};

} // namespace qrl::gui::test_rig
