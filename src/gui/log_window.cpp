/*
 * Runs the log window. The left panel holds the category boxes, the frame filter list and the
 * replay and file buttons; the right panel holds the search row and a table view over a
 * LogTableModel of store_. The constructor hooks the session decoder's AddLogRow and Keybus to
 * this window, and the destructor unhooks them. Rows from live records and from replays both enter
 * store_ through AddLogRow. Box, filter and search changes all end in Refilter, which rebuilds the
 * model and keeps the top row in view. A replay runs as zero-interval timer steps, each decoding
 * for about kReplaySliceMs.
 */
#include "gui/log_window.h"

#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "gui/log_file_manager.h"
#include "gui/log_table_model.h"
#include "gui/page_bindings.h"
#include "gui/widget_helpers.h"
#include "log/live_log_session.h"
#include "log/log_export.h"
#include "util/file_io.h"
#include "util/ini.h"

#include <optional>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

constexpr QSize kWindowSize{992, 624};
constexpr int kLeftPanelWidth = 225;
constexpr int kStripWidth = 10;
constexpr int kStopWidth = 81;
constexpr int kTimeColumnWidth = 140;
constexpr int kShortColumnWidth = 180;
// What the DATA column leaves of the window's width besides the panel and the first two columns: the strip,
// the list's frame and its scroll bar.
constexpr int kDataColumnSlack = 40;
constexpr int kMinDataColumnWidth = 100;
constexpr int kFontPixels = 11;
constexpr int kSearchDelayMs = 150;
// A replay decodes lines for this long, then lets the event loop run.
constexpr int kReplaySliceMs = 15;
// Each Step call is given this many lines, and the elapsed time is checked only between calls, so
// a slice can run past kReplaySliceMs by up to one call.
constexpr std::size_t kReplayLinesPerStep = 64;
// The progress bar runs from 0 to this value; a Progress() of 0.25 shows as 250.
constexpr int kProgressSteps = 1000;

// The check boxes' object names, in window order.
constexpr std::array<const char*, kLogCategoryCount> kBoxNames{{
    "PauseAutoScrollBox",
    "CallBox",
    "SmsBox",
    "InputOutputBox",
    "PstnPacketsBox",
    "GprsChannel1Box",
    "GprsChannel2Box",
    "TechInfoBox",
    "CloudServerBox",
    "KeybusEventsBox",
    "SerialEventsBox",
    "RemoteServerBox",
    "RawDataBox",
    "OnlySerialRawBox",
    "KrbusFullArsBox",
}};

void PaintBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // A plain QWidget paints its palette's Window colour only with auto-fill on.
    widget->setAutoFillBackground(true);
}

// The row list: Ctrl+C copies the selected rows (not only the current cell, as a table view would).
class LogRowView : public QTableView
{
public:
    using QTableView::QTableView;
    std::function<void()> Copy;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The key is accepted even when Copy is unset, so the table view's own copy of the current
        // cell never runs.
        if (event->matches(QKeySequence::Copy)) {
            if (Copy)
                Copy();
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

LogWindow::LogWindow(LiveLogSession& session, LogWindowOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), options_(std::move(options))
{
    setObjectName("LogF");
    setWindowTitle("Log");
    ShowFile = ShowInFileManager;

    // The definitions must be loaded before BuildLeftPanel, whose FillFilterList reads
    // keybus_.Filters().
    LoadFrameFilters(options_.parserFile);
    // keybus_ is declared before store_, so it is destroyed after the store that points to it.
    store_.SetKeybusFilters(&keybus_);
    // model_ and searchDelay_ must exist before BuildRowPanel, which sets the model and connects
    // the search box to the timer.
    model_ = new LogTableModel(store_, this);
    connect(model_, &LogTableModel::RowsShown, this, &LogWindow::RowsShown);
    searchDelay_ = new QTimer(this);
    searchDelay_->setSingleShot(true);
    searchDelay_->setInterval(kSearchDelayMs);
    connect(searchDelay_, &QTimer::timeout, this, &LogWindow::SearchChanged);
    replayTimer_ = new QTimer(this);
    replayTimer_->setSingleShot(true);
    // Each ReplayStep re-arms this timer, so the event loop runs between two steps.
    replayTimer_->setInterval(0);
    connect(replayTimer_, &QTimer::timeout, this, &LogWindow::ReplayStep);

    auto* strip = new QWidget(this);
    strip->setFixedWidth(kStripWidth);
    PaintBackground(strip, Qt::white);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildLeftPanel());
    layout->addWidget(strip);
    layout->addWidget(BuildRowPanel(), 1);
    resize(kWindowSize);
    // This runs after both panels are built, because it uses openLogFile_, stop_ and
    // replayProgress_.
    ShowReplayState();

    // The decoder is hooked last, once model_ and the widgets that AddLogRow reaches exist.
    LogDecoder& decoder = session_.Decoder();
    decoder.Keybus = &keybus_;
    decoder.AddLogRow = [this](const LogRow& row) { AddLogRow(row); };
}

LogWindow::~LogWindow()
{
    // The session outlives the window, so its decoder must no longer call into the window or use
    // keybus_ after this point.
    LogDecoder& decoder = session_.Decoder();
    decoder.AddLogRow = nullptr;
    decoder.Keybus = nullptr;
}

// ---- Building

QWidget* LogWindow::BuildLeftPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName("LogLeftPanel");
    panel->setFixedWidth(kLeftPanelWidth);
    // The panel takes the colour of the first category.
    PaintBackground(panel, FromBgr(kLogCategories[0].color));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);

    for (std::size_t i = 0; i < kLogCategories.size(); ++i) {
        const LogCategoryInfo& info = kLogCategories[i];
        auto* box = new QCheckBox(info.caption, panel);
        box->setObjectName(kBoxNames[i]);
        box->setStyleSheet(
            QString("QCheckBox { background: %1; color: white; padding: 2px 4px; }").arg(FromBgr(info.color).name()));
        if (info.category == LogCategory::PauseAutoScroll) {
            QFont bold = box->font();
            bold.setBold(true);
            box->setFont(bold);
        }
        box->setChecked(store_.Checked(info.category));
        // LOGFULL-only boxes are still made and stored, so boxes_ keeps the same indexes as
        // kLogCategories.
        box->setVisible(!info.logFullOnly || options_.logFull);
        connect(box, &QCheckBox::toggled, this,
                [this, category = info.category](bool on) { CategoryClicked(category, on); });
        layout->addWidget(box);
        boxes_[i] = box;
    }

    filterList_ = new QTableWidget(0, 2, panel);
    filterList_->setObjectName("FilterList");
    filterList_->setHorizontalHeaderLabels({"Idx", "Name"});
    filterList_->verticalHeader()->hide();
    filterList_->verticalHeader()->setDefaultSectionSize(filterList_->fontMetrics().height() + 6);
    filterList_->horizontalHeader()->setStretchLastSection(true);
    filterList_->setColumnWidth(0, 48);
    filterList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    filterList_->setSelectionMode(QAbstractItemView::SingleSelection);
    filterList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    filterList_->setTabKeyNavigation(false);
    filterList_->setVisible(options_.logFull);
    // Filling comes before the connect and runs with signals blocked, so filling the list never
    // triggers a refilter.
    FillFilterList();
    connect(filterList_, &QTableWidget::itemChanged, this, &LogWindow::FilterItemChanged);
    if (options_.logFull)
        layout->addWidget(filterList_, 1);
    else
        layout->addStretch(1);

    replayProgress_ = new QProgressBar(panel);
    replayProgress_->setRange(0, kProgressSteps);
    replayProgress_->setTextVisible(true);
    layout->addWidget(replayProgress_);

    auto* openRow = new QWidget(panel);
    auto* openLayout = new QHBoxLayout(openRow);
    openLayout->setContentsMargins(0, 0, 0, 0);
    openLayout->setSpacing(0);
    openLogFile_ = MakeButton(openRow, "OpenLogFileButton", "Open log file");
    stop_ = MakeButton(openRow, "StopReplayButton", "Stop");
    stop_->setFixedWidth(kStopWidth);
    openLayout->addWidget(openLogFile_, 1);
    openLayout->addWidget(stop_);
    // Without LOGFULL the buttons are hidden but still exist; ShowReplayState sets them, and
    // ReplayFiles can still start a replay.
    openRow->setVisible(options_.logFull);
    connect(openLogFile_, &QPushButton::clicked, this, &LogWindow::OpenLogFileClicked);
    connect(stop_, &QPushButton::clicked, this, &LogWindow::StopReplay);
    layout->addWidget(openRow);

    auto* save = MakeButton(panel, "SaveSessionLogsButton", "Save log");
    auto* clear = MakeButton(panel, "ClearRowsButton", "Clear log");
    connect(save, &QPushButton::clicked, this, &LogWindow::SaveLogs);
    connect(clear, &QPushButton::clicked, this, &LogWindow::ClearRows);
    layout->addWidget(save);
    layout->addWidget(clear);

    auto* connectedRow = new QHBoxLayout;
    connectedLamp_ = MakeLamp(panel, "ModuleConnectedLed");
    auto* connectedLabel = MakeCaption(panel, "ModuleConnectedLabel", "Module connected");
    connectedLabel->setStyleSheet("color: white;");
    connectedRow->addWidget(connectedLamp_);
    connectedRow->addWidget(connectedLabel, 1);
    layout->addLayout(connectedRow);
    return panel;
}

QWidget* LogWindow::BuildRowPanel()
{
    auto* panel = new QWidget(this);
    auto* searchLabel = MakeCaption(panel, "SearchLabel", "Search:");
    search_ = new QLineEdit(panel);
    search_->setObjectName("SearchEdit");
    search_->setClearButtonEnabled(true);
    searchLabel->setBuddy(search_);
    // Each keystroke restarts the delay, so the search runs once typing pauses for 150 ms; Enter
    // runs it at once.
    connect(search_, &QLineEdit::textChanged, searchDelay_, qOverload<>(&QTimer::start));
    connect(search_, &QLineEdit::returnPressed, this, &LogWindow::SearchChanged);
    rowCount_ = new QLabel("0 / 0", panel);
    auto* exportCsv = MakeButton(panel, "ExportCsvButton", "Export CSV...");
    connect(exportCsv, &QPushButton::clicked, this, &LogWindow::ExportCsvClicked);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(rowCount_);
    searchRow->addWidget(exportCsv);

    auto* list = new LogRowView(panel);
    list->Copy = [this] { CopySelectedRows(); };
    list_ = list;
    list_->setObjectName("LogRowList");
    QFont font("Courier");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(kFontPixels);
    list_->setFont(font);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTabKeyNavigation(false);
    list_->setWordWrap(false);
    list_->setShowGrid(false);
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row has the same height, so the view needs no per-row measuring, even for millions of rows.
    QHeaderView* rows = list_->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    // A row is 2 pixels taller than a line of the list font.
    rows->setDefaultSectionSize(QFontMetrics(font).height() + 2);
    QHeaderView* columns = list_->horizontalHeader();
    // DATA does not stretch; FitDataColumn sets its width instead.
    columns->setStretchLastSection(false);
    columns->setHighlightSections(false);
    list_->setColumnWidth(LogTableModel::kTimeColumn, kTimeColumnWidth);
    list_->setColumnWidth(LogTableModel::kShortColumn, kShortColumnWidth);
    // Setting DATA's width emits sectionResized for DATA itself, and that signal is ignored here,
    // so fitting never loops.
    connect(columns, &QHeaderView::sectionResized, this, [this](int section) {
        if (section != LogTableModel::kDataColumn)
            FitDataColumn();
    });

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 4, 4, 4);
    layout->addLayout(searchRow);
    layout->addWidget(list_, 1);
    return panel;
}

void LogWindow::LoadFrameFilters(const std::string& parserFile)
{
    // With no file, keybus_ keeps no definitions and the filter list stays empty.
    if (parserFile.empty())
        return;
    keybus_.LoadParserDefinitionsFile(parserFile, [](const AnsiString& message) {
        MessageService::Instance().ShowLater(FromAnsi(message), MessageKind::Error);
    });
}

void LogWindow::FillFilterList()
{
    // Without the blocker, each setItem and setCheckState would emit itemChanged and, once
    // connected, refilter for every row.
    const QSignalBlocker blocker(filterList_);
    const std::vector<tKrbusFilter>& filters = keybus_.Filters();
    filterList_->setRowCount(static_cast<int>(filters.size()));
    for (int r = 0; r < static_cast<int>(filters.size()); ++r) {
        const tKrbusFilter& filter = filters[static_cast<std::size_t>(r)];
        // Idx is shown 1-based, while FilterItemChanged passes the 0-based table row as the filter
        // index.
        auto* idx = new QTableWidgetItem(QString::number(r + 1));
        idx->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        idx->setCheckState(filter.Checked ? Qt::Checked : Qt::Unchecked);
        idx->setBackground(FromBgr(filter.Color));
        idx->setForeground(LogTableModel::TextColorOn(filter.Color));
        auto* name = new QTableWidgetItem(FromAnsi(filter.Name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        filterList_->setItem(r, 0, idx);
        filterList_->setItem(r, 1, name);
    }
}

// ---- Rows

void LogWindow::AddLogRow(const LogRow& row)
{
    // The model is told only when the store returns true for the added row.
    if (store_.AddLogRow(row))
        model_->RowsAppended();
}

void LogWindow::FlushRows()
{
    model_->Flush();
}

void LogWindow::ShowRowCount()
{
    // For example, "3 / 10" means 3 of 10 stored rows pass the boxes, the filters and the search.
    rowCount_->setText(QString("%1 / %2").arg(store_.VisibleRows().size()).arg(store_.RowCount()));
}

void LogWindow::RowsShown()
{
    ShowRowCount();
    // A replay does not pull the view along; neither does a paused list.
    if (!store_.Checked(LogCategory::PauseAutoScroll) && !Replaying())
        list_->scrollToBottom();
}

void LogWindow::ClearRows()
{
    model_->Rebuild([this] { store_.Clear(); });
    ShowRowCount();
}

void LogWindow::CategoryClicked(LogCategory category, bool checked)
{
    store_.SetChecked(category, checked);
    // The pause box only decides the scrolling.
    if (category != LogCategory::PauseAutoScroll)
        Refilter();
    else if (isVisible())
        list_->setFocus();
}

void LogWindow::FilterItemChanged(QTableWidgetItem* item)
{
    // Only the Idx column holds a check box; a change in the Name column is ignored.
    if (item->column() != 0)
        return;
    keybus_.SetFilterChecked(static_cast<std::size_t>(item->row()), item->checkState() == Qt::Checked);
    Refilter();
}

void LogWindow::Refilter()
{
    // The row at the top of the view stays at the top when it is still shown (else the next shown row).
    const QModelIndex top = list_->indexAt(QPoint(0, 0));
    const std::optional<std::uint32_t> topRow =
        top.isValid() ? std::optional(model_->StoreRow(top.row())) : std::nullopt;
    model_->Rebuild([this] { store_.RefilterRows(); });
    ShowRowCount();
    const int row = topRow ? model_->ViewRowAtOrAfter(*topRow) : -1;
    if (row >= 0)
        list_->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
    else if (!store_.Checked(LogCategory::PauseAutoScroll))
        list_->scrollToBottom();
    // The focus is left in the search box while the user types.
    if (isVisible() && !search_->hasFocus())
        list_->setFocus();
}

void LogWindow::SearchChanged()
{
    searchDelay_->stop();
    const WideString text = ToWideString(search_->text());
    // Nothing changes when the text is already applied, for example Enter after the delay has run.
    if (text == store_.SearchText())
        return;
    store_.SetSearchText(text);
    Refilter();
}

void LogWindow::FitDataColumn()
{
    // With the default sizes, 992 - 225 - 140 - 180 - 40 = 407 pixels go to DATA; the width is
    // never less than 100.
    const int rest = width() - kLeftPanelWidth - list_->columnWidth(LogTableModel::kTimeColumn) -
                     list_->columnWidth(LogTableModel::kShortColumn) - kDataColumnSlack;
    list_->setColumnWidth(LogTableModel::kDataColumn, std::max(rest, kMinDataColumnWidth));
}

QString LogWindow::SelectedRowsText() const
{
    std::vector<std::uint32_t> rows;
    // Rows are taken range by range in the selection model's order, so the copied text follows
    // that order.
    for (const QItemSelectionRange& range : list_->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.push_back(model_->StoreRow(r));
    return ToQString(store_.CopyText(rows));
}

void LogWindow::CopySelectedRows()
{
    const QString text = SelectedRowsText();
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard is cleared first, so an empty selection leaves it empty rather than keeping
    // older text.
    clipboard->clear();
    if (!text.isEmpty())
        clipboard->setText(text);
}

// ---- Window

void LogWindow::Open(QWidget* over)
{
    // Centring happens only the first time a parent is given; later opens keep the position the
    // user left. The window's centre is put on the centre of `over`.
    if (!positioned_ && over) {
        move(over->frameGeometry().center() - rect().center());
        positioned_ = true;
    }
    show();
    raise();
    activateWindow();
}

void LogWindow::SetModuleConnected(bool connected)
{
    SetLamp(connectedLamp_, connected);
}

bool LogWindow::ModuleConnectedShown() const
{
    return connectedLamp_->property("on").toBool();
}

void LogWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape first clears a non-empty search that has the focus; otherwise it closes the
        // window.
        if (search_->hasFocus() && !search_->text().isEmpty())
            search_->clear();
        else
            close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LogWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The DATA column follows the window width on every resize.
    FitDataColumn();
}

// ---- Files

void LogWindow::SaveLogs()
{
    const SessionSaveResult result = session_.Save();
    // The file is shown only when saving succeeded and ShowFile is assigned; tests may set it to
    // null.
    if (result.ok && ShowFile)
        ShowFile(QString::fromStdString(result.SelectPath()));
}

void LogWindow::ExportCsvClicked()
{
    const QString chosen = MessageService::Instance().SaveFileName("Export CSV", QString::fromStdString(LogFolder()),
                                                                   "CSV files (*.csv);;All files (*)");
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return;
    ExportCsv(QString::fromStdString(WithDefaultExtension(QFile::encodeName(chosen).toStdString(), ".csv")));
}

bool LogWindow::ExportCsv(const QString& fileName)
{
    std::error_code error;
    // Only the visible rows are exported, so the boxes, filters and search decide what the CSV
    // holds.
    const std::string bytes = RowsAsCsv(store_, store_.VisibleRows());
    if (WriteFileAtomically(QFile::encodeName(fileName).toStdString(), bytes, &error))
        return true;
    // The message shows the file name followed by the reason from the write.
    WideMessagedlg(QString("%1: %2").arg(fileName, QString::fromStdString(error.message())), MessageKind::Error,
                   kButtonOk);
    return false;
}

void LogWindow::OpenLogFileClicked()
{
    // The check comes before the dialog, so no dialog opens during a replay.
    if (Replaying())
        return;
    const QStringList files =
        ChooseLogFiles ? ChooseLogFiles()
                       : QFileDialog::getOpenFileNames(this, openLogFile_->text(), QString::fromStdString(LogFolder()),
                                                       "Log files (*.gsl);;All files (*)");
    ReplayFiles(files);
}

void LogWindow::ReplayFiles(const QStringList& files)
{
    // An empty list, such as a cancelled dialog, starts nothing.
    if (Replaying() || files.isEmpty())
        return;
    std::vector<std::string> names;
    for (const QString& file : files)
        names.push_back(QFile::encodeName(file).toStdString());
    // A non-null replay_ is what makes Replaying() true, so ShowReplayState then disables "Open",
    // enables "Stop" and shows the progress bar. The first step runs at the next pass of the event
    // loop.
    replay_ = std::make_unique<ReplayJob>(std::move(names));
    replayProgress_->setValue(0);
    ShowReplayState();
    replayTimer_->start();
}

void LogWindow::StopReplay()
{
    // Stop only marks the job; it ends in its next Step, and ReplayEnded then runs from
    // ReplayStep.
    if (replay_)
        replay_->Stop();
}

void LogWindow::ReplayStep()
{
    if (!replay_)
        return;
    QElapsedTimer slice;
    slice.start();
    bool running = true;
    // Each slice makes at least one Step call, even when one call takes longer than the slice.
    do {
        running = replay_->Step(session_.Decoder(), kReplayLinesPerStep);
    } while (running && slice.elapsed() < kReplaySliceMs);
    replayProgress_->setValue(static_cast<int>(replay_->Progress() * kProgressSteps));
    // Between slices the event loop runs, so the model's flush timer, repaints and "Stop" clicks
    // are handled.
    if (running)
        replayTimer_->start();
    else
        ReplayEnded();
}

void LogWindow::ReplayEnded()
{
    // The result is copied before the job is destroyed.
    const ReplayResult result = replay_->Result();
    replay_.reset();
    // replay_ is already reset, so the RowsShown that this flush emits treats the replay as over
    // and scrolls to the end unless paused.
    model_->Flush();
    ShowReplayState();
    // Only these two statuses show a message; every other ending, such as a stop or a finished
    // replay, is silent.
    if (result.status == ReplayStatus::BadHex || result.status == ReplayStatus::NoCipher)
        WideMessagedlg(FromAnsi(result.message), MessageKind::Error, kButtonOk);
    emit ReplayFinished();
}

void LogWindow::ShowReplayState()
{
    openLogFile_->setEnabled(!Replaying());
    stop_->setEnabled(Replaying());
    replayProgress_->setVisible(Replaying());
}

} // namespace qrl::gui
