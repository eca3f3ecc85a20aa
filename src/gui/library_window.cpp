/*
 * Builds the module library dialog: a modules table over library_.Modules(), a history table over
 * the chosen serial's entries, entry buttons, and a differences caption with a table. Choosing a
 * module row sets chosenSerial_ and reads its history again. A change in the history selection
 * enables the buttons by how many entries are chosen. Compare, Load and Delete act on the chosen
 * history rows, sorted ascending, which index history_ directly. modules_ and history_ must
 * therefore match the model rows, which Refresh and ShowHistory replace together with them.
 */
#include "gui/library_window.h"

#include "gui/changes_dialog.h"
#include "gui/dialogs.h"
#include "gui/text_rows_model.h"
#include "gui/widget_helpers.h"
#include "library/library_ops.h"

#include <algorithm>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

constexpr QSize kSize{900, 640};
// Columns are sized to the texts of this many rows: with thousands of modules, sizing to every row would
// cost more than the list itself.
constexpr int kSizedRows = 100;

// The length is passed, so the text is not cut at a zero byte.
QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Milliseconds since the epoch, shown in the computer's local time.
QString TimeText(std::int64_t timeMs)
{
    return QDateTime::fromMSecsSinceEpoch(timeMs).toString("yyyy-MM-dd HH:mm:ss");
}

// A read-only table that selects whole rows. The history passes severalRows so two entries can be
// chosen for Compare; the modules table allows one. kSizedRows limits how many rows
// resizeColumnsToContents looks at.
QTableView* MakeRowsView(QWidget* parent, const char* objectName, TextRowsModel* model, bool severalRows)
{
    auto* view = new QTableView(parent);
    view->setObjectName(objectName);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(severalRows ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setResizeContentsPrecision(kSizedRows);
    view->setWordWrap(false);
    return view;
}

} // namespace

// The models are declared, and so built, before the views, so MakeRowsView gets a live model.
// Every widget is parented to the dialog and is deleted with it.
LibraryWindow::LibraryWindow(library::ModuleLibrary& library, const ModuleConfig& pages, TQRL2& link, QWidget* parent)
    : QDialog(parent), library_(library), pages_(pages), link_(link),
      modulesModel_(new TextRowsModel({"Serial", "Product", "Owner", "Last seen", "Entries"}, this)),
      historyModel_(new TextRowsModel({"No.", "Time", "What", "Product", "Firmware", "Owner"}, this)),
      modulesView_(MakeRowsView(this, "ModulesTable", modulesModel_, false)),
      historyView_(MakeRowsView(this, "HistoryTable", historyModel_, true)),
      historyCaption_(MakeCaption(this, "HistoryLabel", "Kept configurations of the chosen module:")),
      differencesCaption_(MakeCaption(this, "DifferencesLabel", "")),
      differences_(MakeChangesTable(this, "DifferencesTable")),
      compare_(MakeButton(this, "CompareEntriesButton", "&Compare")),
      load_(MakeButton(this, "LoadEntryButton", "&Load")), delete_(MakeButton(this, "DeleteEntryButton", "&Delete")),
      close_(MakeButton(this, "LibraryCloseButton", "Close"))
{
    setObjectName("ModuleLibraryForm");
    setWindowTitle("Modules");
    resize(kSize);
    // Enter compares what is chosen; Esc closes.
    compare_->setDefault(true);
    compare_->setToolTip("One entry chosen: what differs between it and the pages. Two chosen: what differs "
                         "between the older and the newer.");
    load_->setToolTip("Puts the chosen configuration into the pages, as a template is loaded.");
    differencesCaption_->setWordWrap(true);
    differences_->hide();

    auto* modulesCaption = MakeCaption(this, "ModulesLabel", "&Modules this computer has read or written:");
    modulesCaption->setBuddy(modulesView_);
    historyCaption_->setBuddy(historyView_);

    auto* entryButtons = new QHBoxLayout;
    for (QPushButton* b : {compare_, load_, delete_})
        entryButtons->addWidget(b);
    entryButtons->addStretch();
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(modulesCaption);
    layout->addWidget(modulesView_, 3);
    layout->addWidget(historyCaption_);
    layout->addWidget(historyView_, 3);
    layout->addLayout(entryButtons);
    layout->addWidget(differencesCaption_);
    layout->addWidget(differences_, 4);
    layout->addLayout(closeRow);

    // The selection model exists only once the view has a model. The modules view selects single
    // rows, so rows[0] is the one chosen, and it indexes modules_. An empty selection clears the
    // serial and empties the history.
    connect(modulesView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList rows = modulesView_->selectionModel()->selectedRows();
        chosenSerial_ = rows.isEmpty() ? std::string() : modules_[static_cast<std::size_t>(rows[0].row())].serial;
        ShowHistory();
    });
    connect(historyView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &LibraryWindow::UpdateButtons);
    // A double click compares, as the Compare button does.
    connect(historyView_, &QTableView::doubleClicked, this, &LibraryWindow::Compare);
    connect(compare_, &QPushButton::clicked, this, &LibraryWindow::Compare);
    connect(load_, &QPushButton::clicked, this, &LibraryWindow::LoadChosen);
    connect(delete_, &QPushButton::clicked, this, &LibraryWindow::DeleteChosen);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    // Called after the connections so that selecting the first module also fills its history.
    Refresh();
}

void LibraryWindow::Open()
{
    // Read again first, so a window reopened later shows entries kept meanwhile.
    Refresh();
    show();
    raise();
    activateWindow();
}

void LibraryWindow::SetBusy(bool busy)
{
    busy_ = busy;
    // Re-evaluated at once so Load turns off, or back on, with the busy state.
    UpdateButtons();
}

void LibraryWindow::Refresh()
{
    modules_ = library_.Modules();
    std::vector<QStringList> rows;
    rows.reserve(modules_.size());
    for (const library::KnownModule& m : modules_)
        rows.push_back(
            {Utf8(m.serial), Utf8(m.product), Utf8(m.owner), TimeText(m.lastSeenMs), QString::number(m.entries)});
    // Kept in a local because the selection handler rewrites chosenSerial_ while the rows and the
    // selection change below.
    const std::string chosen = chosenSerial_;
    modulesModel_->SetRows(std::move(rows));
    modulesView_->resizeColumnsToContents();
    const auto it = std::find_if(modules_.begin(), modules_.end(),
                                 [&chosen](const library::KnownModule& m) { return m.serial == chosen; });
    // The module chosen before, else the one seen last.
    if (!modules_.empty())
        ChooseModule(it != modules_.end() ? static_cast<int>(it - modules_.begin()) : 0);
    else {
        // With no modules nothing can be selected, so the history is emptied directly and the
        // buttons turn off.
        chosenSerial_.clear();
        ShowHistory();
    }
}

// row must lie within modules_, which it indexes without a check.
void LibraryWindow::ChooseModule(int row)
{
    modulesView_->selectRow(row);
    // Choosing the row already chosen changes no selection: the history is read again all the same.
    if (chosenSerial_ == modules_[static_cast<std::size_t>(row)].serial)
        ShowHistory();
}

// Each row is selected from its first to its last column, so the whole row counts as chosen.
// ClearAndSelect drops the earlier choice, and the selection signal then updates the buttons. An
// empty list chooses nothing.
void LibraryWindow::ChooseEntries(const std::vector<int>& rows)
{
    QItemSelection selection;
    for (const int row : rows)
        selection.select(historyModel_->index(row, 0), historyModel_->index(row, historyModel_->columnCount() - 1));
    historyView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void LibraryWindow::ShowHistory()
{
    // The No. column is i + 1, so the first row is entry 1. The differences are cleared because
    // they refer to entries of the earlier history.
    history_ = chosenSerial_.empty() ? std::vector<library::Entry>() : library_.History(chosenSerial_);
    std::vector<QStringList> rows;
    rows.reserve(history_.size());
    for (std::size_t i = 0; i < history_.size(); ++i) {
        const library::Entry& e = history_[i];
        rows.push_back({QString::number(i + 1), TimeText(e.timeMs), Utf8(std::string(library::KindText(e.kind))),
                        Utf8(e.module.product), Utf8(e.module.firmware), Utf8(e.module.owner)});
    }
    historyModel_->SetRows(std::move(rows));
    historyView_->resizeColumnsToContents();
    differencesCaption_->clear();
    differences_->hide();
    UpdateButtons();
}

// selectedRows follows the order of choosing. Sorting puts the earlier row first: choosing row 5
// and then row 2 gives {2, 5}, and Compare runs from entry 3 to entry 6.
std::vector<int> LibraryWindow::ChosenEntries() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : historyView_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

void LibraryWindow::UpdateButtons()
{
    const std::size_t chosen = ChosenEntries().size();
    // Compare takes one or two entries; Load and Delete take exactly one, and Load also waits
    // while busy.
    compare_->setEnabled(chosen == 1 || chosen == 2);
    load_->setEnabled(chosen == 1 && !busy_);
    delete_->setEnabled(chosen == 1);
}

// For row 0 the name is "entry 1 (kind, time)", matching the No. column.
QString LibraryWindow::EntryName(int row) const
{
    const library::Entry& e = history_[static_cast<std::size_t>(row)];
    return QString("entry %1 (%2, %3)")
        .arg(row + 1)
        .arg(Utf8(std::string(library::KindText(e.kind))), TimeText(e.timeMs));
}

// Two entries compare their kept files, older to newer. One entry compares its file with the
// pages, using link_. On failure the error takes the caption and the table hides. With no
// differences only the caption speaks.
void LibraryWindow::Compare()
{
    const std::vector<int> rows = ChosenEntries();
    // A double click reaches here whatever the buttons show, so the count is checked again.
    if (rows.empty() || rows.size() > 2)
        return;
    const std::string& before = history_[static_cast<std::size_t>(rows[0])].file;
    std::string error;
    std::optional<std::vector<SettingChange>> changes;
    QString what;
    if (rows.size() == 2) {
        changes = library::DescribeDifference(pages_, before, history_[static_cast<std::size_t>(rows[1])].file, &error);
        what = "From " + EntryName(rows[0]) + " to " + EntryName(rows[1]) + ":";
    } else {
        changes = library::DescribeDifferenceFromPages(pages_, link_, before, &error);
        what = "From " + EntryName(rows[0]) + " to the pages:";
    }
    if (!changes) {
        differencesCaption_->setText(Utf8(error));
        differences_->hide();
        return;
    }
    differencesCaption_->setText(changes->empty() ? what + " no setting differs." : what);
    ShowChangeRows(differences_, *changes);
    differences_->setVisible(!changes->empty());
}

void LibraryWindow::LoadChosen()
{
    const std::vector<int> rows = ChosenEntries();
    // LoadEntry may be unset; then Load does nothing.
    if (rows.size() == 1 && LoadEntry)
        LoadEntry(Utf8(history_[static_cast<std::size_t>(rows[0])].file));
}

void LibraryWindow::DeleteChosen()
{
    const std::vector<int> rows = ChosenEntries();
    if (rows.size() != 1)
        return;
    const QString question =
        "Delete " + EntryName(rows[0]) + " of module " + Utf8(chosenSerial_) + "? Its kept configuration is removed.";
    // Anything but Yes leaves the entry in place.
    if (WideMessagedlg(question, MessageKind::Confirmation, kButtonYes | kButtonNo) != kResultYes)
        return;
    std::string error;
    // The entry is removed by its id. Refresh runs even after a failure, so the tables show the
    // library as it is, with the chosen module kept if it is still there.
    if (!library_.Remove(history_[static_cast<std::size_t>(rows[0])].id, &error))
        WideMessagedlg(Utf8(error), MessageKind::Error, kButtonOk);
    Refresh();
}

} // namespace qrl::gui
