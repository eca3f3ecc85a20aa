#pragma once
// The live log window "LogF": the rows that the session's log decoder makes of the module's records (and of
// replayed log files), the category check boxes and frame filters that choose which rows show, a text
// search on top of them, copy, save, export and replay. The window only shows: the rows, the visibility
// rules and the search live in the LogStore, the decoding and the files in the LiveLogSession.

#include "log/keybus_parser.h"
#include "log/log_replay.h"
#include "log/log_store.h"

#include <array>
#include <functional>
#include <memory>
#include <QStringList>
#include <QWidget>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QTimer;

namespace qrl {
class LiveLogSession;
}

namespace qrl::gui {

class LogTableModel;

struct LogWindowOptions
{
    // LOGFULL: the raw-data boxes, the frame filter list and "Open log file" are shown.
    bool logFull = false;
    // The keypad-bus frame definitions (krbusparser.txt); a missing file means none.
    std::string parserFile;
};

class LogWindow : public QWidget
{
    Q_OBJECT
public:
    // From now on the rows of the session's decoder come here. The session must outlive the window. The frame
    // definitions are read now; each bad line of their file is reported in a message box.
    LogWindow(LiveLogSession& session, LogWindowOptions options, QWidget* parent = nullptr);
    ~LogWindow() override;

    // Shows the window in front, non-modal; the first time centred over `over`.
    void Open(QWidget* over = nullptr);
    // The "Module connected" lamp.
    void SetModuleConnected(bool connected);
    bool ModuleConnectedShown() const;
    // Removes every row ("Clear log", and the restart of a full GPRS log).
    void ClearRows();
    // "Save log": writes the session's files and shows what was written in the file manager.
    void SaveLogs();
    // "Open log file" with these files; nothing happens while a replay runs.
    void ReplayFiles(const QStringList& files);
    // "Stop": the replay ends before its next line.
    void StopReplay();
    bool Replaying() const { return replay_ != nullptr; }
    // Writes the visible rows to a CSV file; false (after a message) when it cannot be written.
    bool ExportCsv(const QString& fileName);
    // The clipboard text of the selected rows, and the copy itself (Ctrl+C in the list).
    QString SelectedRowsText() const;
    void CopySelectedRows();

    LogStore& Store() { return store_; }
    const KeybusParserDefinitions& Keybus() const { return keybus_; }
    QTableView* RowList() const { return list_; }
    LogTableModel* Model() const { return model_; }
    // The rows added meanwhile reach the view now (they otherwise do at the next pass of the event loop).
    void FlushRows();

    // Shows the file that "Save log" wrote (or the log folder) in the file manager; tests replace it.
    std::function<void(const QString& path)> ShowFile;
    // The files "Open log file" replays; unassigned, a file dialog asks. Tests replace it.
    std::function<QStringList()> ChooseLogFiles;

signals:
    // A replay ended: all files done, stopped, or a line that is not hex.
    void ReplayFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* BuildLeftPanel();
    QWidget* BuildRowPanel();
    void LoadFrameFilters(const std::string& parserFile);
    void FillFilterList();
    void AddLogRow(const LogRow& row);
    void CategoryClicked(LogCategory category, bool checked);
    void FilterItemChanged(QTableWidgetItem* item);
    // Rebuilds the visible rows (check boxes, frame filters, search text), keeps the top row in view and gives
    // the list the focus.
    void Refilter();
    void SearchChanged();
    void RowsShown();
    // "shown / all" beside the search box.
    void ShowRowCount();
    void FitDataColumn();
    void OpenLogFileClicked();
    void ExportCsvClicked();
    void ReplayStep();
    void ReplayEnded();
    void ShowReplayState();

    LiveLogSession& session_;
    LogWindowOptions options_;
    KeybusParserDefinitions keybus_;
    LogStore store_;
    std::unique_ptr<ReplayJob> replay_;
    bool positioned_ = false;

    // Widgets.
    std::array<QCheckBox*, kLogCategoryCount> boxes_{};
    QTableWidget* filterList_ = nullptr;
    QPushButton* openLogFile_ = nullptr;
    QPushButton* stop_ = nullptr;
    QProgressBar* replayProgress_ = nullptr;
    QLabel* connectedLamp_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* rowCount_ = nullptr;
    QTableView* list_ = nullptr;
    LogTableModel* model_ = nullptr;
    QTimer* searchDelay_ = nullptr;
    QTimer* replayTimer_ = nullptr;
};

} // namespace qrl::gui
