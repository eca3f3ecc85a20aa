#pragma once
// The compressed-log window "LDForm": reads the module's compressed log event by event (with its progress
// and a cancel), opens and saves ".glc" files, lists the decoded items in their colours, appends the time
// stamps and the per-code statistics of every log shown to its memo, and charts the signal level, the modem
// state and the events per code. The window owns the program's one decompressor; the decoding, the texts
// and the charts' points come from src/mlc.
//
// The program creates it hidden at start-up; the Main Screen's button (and any other) opens it through
// OpenCompressedLogWindow().

#include "mlc/compressed_log_transfer.h"
#include "mlc/log_decompressor.h"
#include "mlc/mlc_texts.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeView;

namespace qrl::gui {

class CompressedLogCountChart;
class CompressedLogModel;
class CompressedLogModemChart;

// Pages of the window's tab control, in order.
enum CompressedLogPage : int
{
    kCompressedLogEvents = 0,
    kCompressedLogChart = 1,
    kCompressedLogCounts = 2,
};

class CompressedLogWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1258;
    static constexpr int kHeight = 674;
    // How often a running read shows its progress and looks whether the module is still there.
    static constexpr int kProgressTickMs = 100;

    // sessionBusy says whether another long operation with the module runs (the read or the write of the
    // settings); a read of the compressed log does not start meanwhile.
    CompressedLogWindow(TQRL2& link, std::function<bool()> sessionBusy, QWidget* parent = nullptr);
    ~CompressedLogWindow() override;

    // A read starts (true) or ends (false), so that the session can keep its own long operations back.
    std::function<void(bool reading)> ReadingChanged;

    // Shows the window in front.
    void Open();

    // The window's commands, as its buttons run them.
    void ReadFromModule();
    void CancelRead();
    void Refresh();
    void OpenFromFile();
    void SaveToFile();
    // Ctrl+C in the list: the selected rows as text.
    void CopySelectedRows();

    bool Reading() const { return transfer_.Running(); }
    tLogDecompressor& Decompressor() { return log_; }
    const CompressedLogModel& Rows() const { return *model_; }
    QString StatusText() const;
    QStringList MemoLines() const;
    void ShowPage(CompressedLogPage page);
    CompressedLogModemChart* ModemChart() const { return modemChart_; }
    CompressedLogCountChart* CountChart() const { return countChart_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildTopBar();
    QWidget* BuildPages();
    void ShowLog(const WideString& status);
    void ReadFinished();
    void StopRead(MlcReadStop why);
    void SetReading(bool reading);
    void UpdateControls();
    void ProgressTick();
    void AppendMemo(const std::vector<WideString>& lines);
    QString StartFolder() const;

    TQRL2& link_;
    std::function<bool()> sessionBusy_;
    tLogDecompressor log_;
    tCompressedLogTransfer transfer_;
    QString folder_; // the folder chosen last in a file dialog
    bool reading_ = false;

    QPushButton* readButton_;
    QPushButton* cancelButton_;
    QPushButton* openButton_;
    QPushButton* saveButton_;
    QPushButton* refreshButton_;
    QProgressBar* progress_;
    QLabel* progressText_;
    QLabel* status_;
    QTabWidget* pages_ = nullptr;
    QTreeView* list_ = nullptr;
    CompressedLogModel* model_;
    QPlainTextEdit* memo_;
    CompressedLogModemChart* modemChart_ = nullptr;
    CompressedLogCountChart* countChart_ = nullptr;
    QTimer* tick_;
};

// Shows the program's compressed-log window in front (the last one created); nothing while there is none.
void OpenCompressedLogWindow();

} // namespace qrl::gui
