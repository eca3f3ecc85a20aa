/*
 * Builds and drives the compressed-log window: a top bar with commands and read progress, a tab
 * control holding the item list and two chart pages, and a read-only memo on the right.
 * ReadFromModule and Refresh clear the list, start transfer_ and mark the window as reading. The
 * transfer's OnComplete, a cancel, or a lost link seen by the timer tick ends the read through
 * SetReading(false) and ShowLog, which decodes log_ afresh and refills the list, the memo and both
 * charts; opening a file goes straight to ShowLog. UpdateControls runs on every tick, so button
 * states follow sessionBusy_ changes made elsewhere while the window is shown.
 */
#include "gui/compressed_log_window.h"

#include "gui/compressed_log_charts.h"
#include "gui/compressed_log_model.h"
#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "gui/widget_helpers.h"
#include "mlc/mlc_chart.h"
#include "mlc/mlc_texts.h"
#include "util/file_io.h"
#include "util/ini.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// The window built last; its destructor clears this only when no later window has replaced it.
CompressedLogWindow* gProgramWindow = nullptr;

constexpr int kTopBarHeight = 41;
constexpr int kReadButtonWidth = 209;
constexpr int kFileButtonWidth = 101;
constexpr int kMemoWidth = 362;
// With stretchLastSection switched off these widths stay as set, and the wide third column lets
// the list scroll sideways.
constexpr int kColumnWidths[CompressedLogModel::kColumnCount] = {180, 140, 1000};
constexpr int kListFontPixels = 11;
constexpr int kProgressWidth = 120;
constexpr int kStatusWidth = 250;

// A control that keeps its place in the bar while hidden, so that the bar does not jump when a read starts.
void KeepPlaceWhenHidden(QWidget* w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

} // namespace

// log_ is declared before transfer_ in the class, so it already exists when transfer_ is built
// with a reference to it.
CompressedLogWindow::CompressedLogWindow(TQRL2& link, std::function<bool()> sessionBusy, QWidget* parent)
    : QWidget(parent, Qt::Window), link_(link), sessionBusy_(std::move(sessionBusy)), transfer_(link, log_),
      model_(new CompressedLogModel(this)), tick_(new QTimer(this))
{
    setObjectName("LDForm");
    setWindowTitle("Compressed log");
    resize(kWidth, kHeight);

    log_.OnMessage = [](const std::string& text) {
        // Decoding goes on; the box follows once the log is shown.
        MessageService::Instance().ShowLater(QString::fromStdString(text), MessageKind::Information);
    };
    // Errors show at once as a modal box, whereas messages are queued through ShowLater and shown
    // from the event loop.
    log_.OnError = [](const std::string& text) {
        WideMessagedlg(QString::fromStdString(text), MessageKind::Error, kButtonOk);
    };
    // The transfer reports its end through this callback; ReadFinished then decodes and shows what
    // arrived.
    transfer_.OnComplete = [this] { ReadFinished(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildTopBar());
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(BuildPages(), 1);
    // The memo is never cleared, so every log shown appends its time stamps and statistics below
    // the earlier ones.
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("StatisticsMemo");
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setFixedWidth(kMemoWidth);
    // Tab stops are four spaces wide in the memo's own font, so tabs in the appended lines line
    // up.
    memo_->setTabStopDistance(memo_->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    body->addWidget(memo_);
    layout->addLayout(body, 1);

    // F5 and the right-click menu (ActionsContextMenu turns the window's actions into that menu)
    // both run Refresh; UpdateControls disables every action while the session is busy.
    auto* refreshAction = new QAction("Refresh", this);
    refreshAction->setObjectName("RefreshMenuItem");
    refreshAction->setShortcut(Qt::Key_F5);
    connect(refreshAction, &QAction::triggered, this, &CompressedLogWindow::Refresh);
    addAction(refreshAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The timer runs while the window is shown or a read runs; showEvent, hideEvent and SetReading
    // start and stop it.
    tick_->setInterval(kProgressTickMs);
    connect(tick_, &QTimer::timeout, this, &CompressedLogWindow::ProgressTick);
    // Puts the buttons into their idle state and hides the progress widgets before the first show.
    UpdateControls();
    gProgramWindow = this;
}

CompressedLogWindow::~CompressedLogWindow()
{
    if (gProgramWindow == this)
        gProgramWindow = nullptr;
}

QWidget* CompressedLogWindow::BuildTopBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName("CompressedLogTopBar");
    bar->setFixedHeight(kTopBarHeight);
    readButton_ = MakeButton(bar, "ReadCompressedLogButton", "Read compressed log from module");
    readButton_->setMinimumWidth(kReadButtonWidth); // longer captions of other languages grow it
    progress_ = new QProgressBar(bar);
    progress_->setObjectName("CompressedLogProgress");
    progress_->setRange(0, 0); // the module does not say how many events it holds
    progress_->setFixedWidth(kProgressWidth);
    progressText_ = new QLabel(bar);
    progressText_->setObjectName("CompressedLogProgressText");
    cancelButton_ = MakeButton(bar, "CancelReadButton", "Cancel");
    openButton_ = MakeButton(bar, "OpenFromFileButton", "Open from file");
    saveButton_ = MakeButton(bar, "SaveToFileButton", "Save to file");
    refreshButton_ = MakeButton(bar, "RefreshButton", "Refresh");
    for (QPushButton* b : {openButton_, saveButton_, refreshButton_})
        b->setMinimumWidth(kFileButtonWidth);
    status_ = new QLabel(ToQString(kMlcStatusInitial), bar);
    status_->setObjectName("CompressedLogStatus");
    status_->setMinimumWidth(kStatusWidth);
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QWidget* w :
         {static_cast<QWidget*>(progress_), static_cast<QWidget*>(progressText_), static_cast<QWidget*>(cancelButton_)})
        KeepPlaceWhenHidden(w);

    connect(readButton_, &QPushButton::clicked, this, &CompressedLogWindow::ReadFromModule);
    connect(cancelButton_, &QPushButton::clicked, this, &CompressedLogWindow::CancelRead);
    connect(openButton_, &QPushButton::clicked, this, &CompressedLogWindow::OpenFromFile);
    connect(saveButton_, &QPushButton::clicked, this, &CompressedLogWindow::SaveToFile);
    connect(refreshButton_, &QPushButton::clicked, this, &CompressedLogWindow::Refresh);

    // The stretch pushes the status and the file buttons to the right edge; the read controls stay
    // at the left.
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 6, 6, 6);
    row->addWidget(readButton_);
    row->addWidget(progress_);
    row->addWidget(progressText_);
    row->addWidget(cancelButton_);
    row->addStretch(1);
    row->addWidget(status_);
    row->addSpacing(8);
    row->addWidget(openButton_);
    row->addWidget(saveButton_);
    row->addWidget(refreshButton_);
    return bar;
}

QWidget* CompressedLogWindow::BuildPages()
{
    pages_ = new QTabWidget(this);
    pages_->setObjectName("CompressedLogPages");

    // The page is created without a parent; addTab reparents it into pages_, and the same holds
    // for the two chart pages.
    auto* eventsPage = new QWidget;
    eventsPage->setObjectName("EventsTab");
    list_ = new QTreeView(eventsPage);
    list_->setObjectName("CompressedLogList");
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont fixed("Courier");
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPixelSize(kListFontPixels);
    list_->setFont(fixed);
    list_->header()->setStretchLastSection(false);
    for (int column = 0; column < CompressedLogModel::kColumnCount; ++column)
        list_->header()->resizeSection(column, kColumnWidths[column]);
    // Row text takes the list's Base colour, the colour its background would otherwise have,
    // because each row's background is the item's colour instead.
    model_->SetTextColor(list_->palette().color(QPalette::Base));
    // eventFilter takes the copy keys pressed in the list and runs CopySelectedRows.
    list_->installEventFilter(this); // Ctrl+C
    auto* eventsLayout = new QVBoxLayout(eventsPage);
    eventsLayout->setContentsMargins(0, 0, 0, 0);
    eventsLayout->addWidget(list_);
    pages_->addTab(eventsPage, "Events");

    modemChart_ = new CompressedLogModemChart;
    modemChart_->setObjectName("ChartTab");
    pages_->addTab(modemChart_, "Signal and modem state");
    countChart_ = new CompressedLogCountChart;
    countChart_->setObjectName("CountsTab");
    pages_->addTab(countChart_, "Events per code");
    return pages_;
}

void CompressedLogWindow::Open()
{
    show();
    raise();
    activateWindow();
}

void CompressedLogWindow::ShowPage(CompressedLogPage page)
{
    // The enum values equal the tab indices only because BuildPages adds the tabs in that order.
    pages_->setCurrentIndex(page);
}

QString CompressedLogWindow::StatusText() const
{
    return status_->text();
}

QStringList CompressedLogWindow::MemoLines() const
{
    const QString text = memo_->toPlainText();
    // split on an empty text would give one empty line, so an empty memo returns an empty list
    // instead.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

QString CompressedLogWindow::StartFolder() const
{
    return folder_.isEmpty() ? QString::fromStdString(UserFilesFolder()) : folder_;
}

void CompressedLogWindow::ReadFromModule()
{
    // sessionBusy_ may be empty, and then it counts as not busy.
    if (Reading() || (sessionBusy_ && sessionBusy_()))
        return;
    // Without a connection only the status changes; the list shown stays.
    if (!link_.Connected()) {
        status_->setText(PhraseText(phrase::NoModule, "No Module"));
        return;
    }
    model_->Clear();
    transfer_.Start();
    status_->setText(ToQString(kMlcStatusProcessing));
    SetReading(true);
}

// Runs transfer_.Refresh() instead of Start(), and tests only the session and the link, not
// Reading().
void CompressedLogWindow::Refresh()
{
    if (sessionBusy_ && sessionBusy_())
        return;
    if (!link_.Connected()) {
        status_->setText(PhraseText(phrase::NoModule, "No Module"));
        return;
    }
    model_->Clear();
    transfer_.Refresh();
    status_->setText(ToQString(kMlcStatusProcessing));
    // SetReading returns early when reading_ is already true, so ReadingChanged is not fired a
    // second time.
    SetReading(true);
}

void CompressedLogWindow::CancelRead()
{
    // The window stops and shows what was read so far only when the transfer accepts the cancel.
    if (transfer_.Cancel())
        StopRead(MlcReadStop::Cancelled);
}

void CompressedLogWindow::ReadFinished()
{
    SetReading(false);
    ShowLog(MlcDoneText(log_.EventCount(), log_.ByteCount()));
}

void CompressedLogWindow::StopRead(MlcReadStop why)
{
    SetReading(false);
    ShowLog(MlcStoppedText(why, log_.EventCount(), log_.ByteCount()));
}

// Both paths that end a read, and a file load, come here. The list is rebuilt from every decoded
// event each time, while the memo only ever grows.
void CompressedLogWindow::ShowLog(const WideString& status)
{
    status_->setText(ToQString(status));
    // The items are emptied before DecodeAll, and the decoded items are then handed to the list
    // and the memo.
    log_.ClearItems();
    log_.DecodeAll();
    model_->SetItems(log_.Items());
    AppendMemo(MlcTimestampLines(log_.Items()));
    AppendMemo(MlcStatisticsLines(log_.Events()));
    // Each chart draws at once when its page is shown, and otherwise keeps the data until the page
    // is next shown.
    modemChart_->Show(BuildMlcModemChart(log_.Events()));
    countChart_->Show(MlcEventCounts(log_.Events()));
}

void CompressedLogWindow::AppendMemo(const std::vector<WideString>& lines)
{
    for (const WideString& line : lines)
        memo_->appendPlainText(ToQString(MlcWithoutNul(line)));
}

void CompressedLogWindow::OpenFromFile()
{
    if (Reading())
        return;
    // An empty name means the dialog was cancelled, or the window is unattended with no queued
    // name.
    const QString name = MessageService::Instance().OpenFileName(QString(), StartFolder(), QString());
    if (name.isEmpty())
        return;
    // The folder is remembered even when the file then cannot be read.
    folder_ = QFileInfo(name).absolutePath();
    const std::string file = name.toStdString();
    std::error_code error;
    const std::optional<std::string> bytes = ReadFileBytes(file, &error);
    if (!bytes) {
        // Nothing changes: the log shown stays.
        WideMessagedlg(QString::fromStdString("Cannot read '" + file + "': " + error.message()), MessageKind::Error,
                       kButtonOk);
        return;
    }
    // A damaged file has been reported; the events before the damage are shown.
    log_.LoadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
                       "'" + file + "'");
    // The status shows the same done text as after a finished read from the module.
    ShowLog(MlcDoneText(log_.EventCount(), log_.ByteCount()));
    // As after a read; a read or write of the settings starts the live log itself when it ends.
    if (!(sessionBusy_ && sessionBusy_()))
        transfer_.RestartLiveLog();
}

void CompressedLogWindow::SaveToFile()
{
    if (Reading())
        return;
    const QString name = MessageService::Instance().SaveFileName(QString(), StartFolder(), "glc (*.glc);;all (*)");
    if (name.isEmpty())
        return;
    folder_ = QFileInfo(name).absolutePath();
    // The file dialog leaves the question to the program.
    if (QFileInfo::exists(name)) {
        const QString question = PhraseText(phrase::OverwriteBeforeName, "File ") + QFileInfo(name).fileName() +
                                 PhraseText(phrase::OverwriteAfterName, " already exists. Overwrite?");
        if (WideMessagedlg(question, MessageKind::Confirmation, kButtonYes | kButtonNo) != kResultYes)
            return;
    }
    log_.SaveToFile(name.toStdString(), true, true);
}

void CompressedLogWindow::CopySelectedRows()
{
    std::vector<std::size_t> rows;
    // selectedRows gives one index per fully selected row, in the order the rows were selected.
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    // Sorting makes the text follow the list order. For example, Ctrl-clicking row 5 and then row
    // 2 gives rows 2 and 5.
    std::sort(rows.begin(), rows.end());
    const WideString text = MlcCopyText(model_->Items(), rows);
    QClipboard* clipboard = QApplication::clipboard();
    // Clearing first means an empty copy leaves the clipboard empty rather than holding older
    // text.
    clipboard->clear();
    if (!text.empty())
        clipboard->setText(ToQString(text));
}

void CompressedLogWindow::SetReading(bool reading)
{
    // Repeated calls with the same value do nothing, so ReadingChanged fires once per change.
    if (reading_ == reading)
        return;
    reading_ = reading;
    // At the end of a read the timer keeps running while the window is visible, so UpdateControls
    // still tracks sessionBusy_.
    if (reading)
        tick_->start();
    else if (!isVisible())
        tick_->stop();
    // Resets the progress text to zero events and zero bytes at both the start and the end of a
    // read.
    progressText_->setText(ToQString(MlcProgressText(0, 0)));
    UpdateControls();
    (reading ? static_cast<QWidget*>(cancelButton_) : readButton_)->setFocus();
    if (ReadingChanged)
        ReadingChanged(reading);
}

// Read needs both no read running and no busy session. Refresh and the actions need only no busy
// session. Open and Save need only no read running. The progress widgets show only during a read.
void CompressedLogWindow::UpdateControls()
{
    const bool busy = sessionBusy_ && sessionBusy_();
    readButton_->setEnabled(!reading_ && !busy);
    refreshButton_->setEnabled(!busy);
    for (QAction* action : actions())
        action->setEnabled(!busy);
    openButton_->setEnabled(!reading_);
    saveButton_->setEnabled(!reading_);
    for (QWidget* w :
         {static_cast<QWidget*>(progress_), static_cast<QWidget*>(progressText_), static_cast<QWidget*>(cancelButton_)})
        w->setVisible(reading_);
}

void CompressedLogWindow::ProgressTick()
{
    // A link lost during a read ends it as Disconnected; unlike CancelRead, the result of Cancel
    // is not looked at here.
    if (reading_ && !link_.Connected()) {
        transfer_.Cancel();
        StopRead(MlcReadStop::Disconnected);
        return;
    }
    if (reading_)
        progressText_->setText(ToQString(MlcProgressText(log_.EventCount(), log_.ByteCount())));
    UpdateControls();
}

bool CompressedLogWindow::eventFilter(QObject* watched, QEvent* event)
{
    // QKeySequence::Copy matches the platform's copy keys. Returning true stops the list from
    // handling them itself.
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        CopySelectedRows();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CompressedLogWindow::keyPressEvent(QKeyEvent* event)
{
    // The first Escape cancels a running read; Escape with no read running closes the window.
    if (event->key() == Qt::Key_Escape) {
        if (Reading())
            CancelRead();
        else
            close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CompressedLogWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    UpdateControls();
    // Ticking starts on every show, so button states follow the session even when no read runs.
    tick_->start();
}

void CompressedLogWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden window keeps ticking during a read, so a lost link still ends the read.
    if (!reading_)
        tick_->stop();
}

void OpenCompressedLogWindow()
{
    if (gProgramWindow)
        gProgramWindow->Open();
}

} // namespace qrl::gui
