/*
 * Puts the configuration's element names and additional phrases into tables and lets the user edit
 * them there. ElementNamesModel and AdditionalPhrasesModel read straight from config_.Names() on
 * every data() call. Their edits go through SetUsed, SetName or SetAdditionalPhrase and announce
 * SettingsGroup::Names only when something really changed. NamesTableView adds a length-limited
 * editor, Space to toggle the selected rows' marks, Enter or F2 to edit, and width fitting.
 * ElementListPanel puts one list under a caption and a tri-state "all" box, and ShowNames keeps
 * that box in step with the rows.
 */
#include "gui/names_lists.h"

#include "gui/lang_adapter.h"
#include "settings/module_config.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <utility>

namespace qrl::gui {
namespace {

// The silver of a default shown in place of an empty additional phrase.
const QColor kDefaultHintColour(0xC0, 0xC0, 0xC0);
// The role that carries that default to the editor, where it shows as the placeholder.
constexpr int kDefaultHintRole = Qt::UserRole + 1;
// Room around a cell's text: the item margins on both sides and the grid line.
constexpr int kCellPadding = 12;
// A list is never narrower than a name of this many average characters.
constexpr int kNameShownLength = 11;

// A one-line editor that takes at most maxLength characters; the placeholder is the row's default, if any.
class TextEditDelegate : public QStyledItemDelegate
{
public:
    TextEditDelegate(int maxLength, QObject* parent) : QStyledItemDelegate(parent), maxLength_(maxLength) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName("NameEditor");
        // The delegate's maxLength limits what can be typed, so the model never receives a longer
        // name from this editor.
        edit->setMaxLength(maxLength_);
        edit->setFrame(false);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* edit = static_cast<QLineEdit*>(editor);
        edit->setText(index.data(Qt::EditRole).toString());
        // Rows without a default get an empty string here, so they show no placeholder.
        edit->setPlaceholderText(index.data(kDefaultHintRole).toString());
        // Selecting everything means the first keystroke replaces the whole name instead of adding
        // to it.
        edit->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Whether anything changed, and whether to notify, is left to the model's setData.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

private:
    int maxLength_;
};

} // namespace

// ---- Element names ----

ElementNamesModel::ElementNamesModel(ModuleConfig& config, ElementKind kind, QObject* parent)
    : QAbstractTableModel(parent), config_(config), kind_(kind)
{
}

void ElementNamesModel::Refresh()
{
    // The row count is fixed by the kind, so a change of values only needs every cell repainted,
    // not a model reset.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ElementNamesModel::SetRowsUsed(const QList<int>& rows, bool used)
{
    bool changed = false;
    for (const int row : rows)
        changed = SetUsed(config_.Names(), kind_, row, used) || changed;
    // One notification covers the whole batch, however many rows changed.
    if (changed)
        config_.NotifyChanged(SettingsGroup::Names);
}

int ElementNamesModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: child indexes have no rows.
    return parent.isValid() ? 0 : KindInfo(kind_).count;
}

int ElementNamesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ElementNamesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const NamesGroup& names = config_.Names();
    const int row = index.row();
    // The Idx column carries the row's check mark and is painted in button colours, so it reads
    // like a row header.
    if (index.column() == kIdxColumn) {
        switch (role) {
        case Qt::DisplayRole:
            return ToQString(IdxText(kind_, row, config_.Phrases()));
        case Qt::CheckStateRole:
            return names.IsUsed(kind_, row) ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole:
            return QApplication::palette().button();
        case Qt::ForegroundRole:
            return QApplication::palette().buttonText();
        default:
            return {};
        }
    }
    // The name is the same text for display, editing and the tooltip.
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return ToQString(names.Name(kind_, row));
    return {};
}

bool ElementNamesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    bool changed = false;
    // Only Qt::Checked counts as used; a partial state clears the mark.
    if (index.column() == kIdxColumn && role == Qt::CheckStateRole)
        changed = SetUsed(config_.Names(), kind_, index.row(), value.toInt() == Qt::Checked);
    else if (index.column() == kNameColumn && role == Qt::EditRole)
        changed = SetName(config_.Names(), kind_, index.row(), ToWideString(value.toString()));
    // An unchanged value returns false and raises no notification.
    if (changed)
        config_.NotifyChanged(SettingsGroup::Names);
    return changed;
}

Qt::ItemFlags ElementNamesModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags common = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Idx is checkable but never editable; Name is editable but never checkable.
    return index.column() == kIdxColumn ? common | Qt::ItemIsUserCheckable : common | Qt::ItemIsEditable;
}

QVariant ElementNamesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == kIdxColumn ? QString("Idx") : QString("Name");
}

// ---- Additional phrases ----

AdditionalPhrasesModel::AdditionalPhrasesModel(ModuleConfig& config, PhraseLookup firstLanguage, QObject* parent)
    : QAbstractTableModel(parent), config_(config), firstLanguage_(std::move(firstLanguage))
{
}

void AdditionalPhrasesModel::Refresh()
{
    emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

int AdditionalPhrasesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kShownPhraseCount;
}

int AdditionalPhrasesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant AdditionalPhrasesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The shown text comes from AdditionalPhraseRow and may be a default in place of an empty
        // phrase. The edit role below gives the stored phrase, so the editor starts empty for such
        // a row.
        return ToQString(AdditionalPhraseRow(config_.Names(), row, firstLanguage_).text);
    case Qt::EditRole:
        return ToQString(config_.Names().phrases[static_cast<std::size_t>(row)]);
    case Qt::ForegroundRole:
        // Silver marks a row whose text is a default rather than a stored phrase.
        if (AdditionalPhraseRow(config_.Names(), row, firstLanguage_).defaultHint)
            return kDefaultHintColour;
        return {};
    case kDefaultHintRole: {
        // A number above zero means the row has a default, looked up in the first language; it
        // becomes the editor's placeholder.
        const int number = DefaultPhraseNumber(row);
        return number > 0 ? ToQString(firstLanguage_(number)) : QString();
    }
    default:
        return {};
    }
}

bool AdditionalPhrasesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // A refused or unchanged phrase leaves the model quiet and returns false.
    if (!SetAdditionalPhrase(config_.Names(), index.row(), ToWideString(value.toString())))
        return false;
    config_.NotifyChanged(SettingsGroup::Names);
    return true;
}

Qt::ItemFlags AdditionalPhrasesModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

// ---- The table ----

NamesTableView::NamesTableView(int textColumn, int checkColumn, int maxLength, QWidget* parent)
    : QTableView(parent), textColumn_(textColumn), checkColumn_(checkColumn)
{
    // The view is the delegate's parent, so the delegate lives as long as the view.
    setItemDelegate(new TextEditDelegate(maxLength, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false); // Tab leaves the list for the next control
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar is always there, so FitWidthTo can count its width. FitHeightToRows later
    // switches it to as-needed.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    // The last column takes whatever width the fixed Idx column leaves.
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
}

void NamesTableView::FitWidthTo(int otherColumns, int textLength)
{
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // For example, frame 1, other columns 40, average character 7, length 11 and scroll bar 17
    // give 2 + 40 + 77 + 12 + 17 = 148 pixels.
    setMinimumWidth(2 * frameWidth() + otherColumns + fontMetrics().averageCharWidth() * textLength + kCellPadding +
                    scrollBar);
}

int NamesTableView::ColumnContentWidth(int column) const
{
    if (!model())
        return 0;
    // Every row, not only those on screen (sizeHintForColumn looks at these alone).
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Starts from the header's own hint, so a column is never narrower than its title; a hidden
    // header counts zero.
    int widest = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sectionSizeHint(column);
    for (int row = 0; row < model()->rowCount(); ++row)
        widest = std::max(widest, itemDelegate()->sizeHint(option, model()->index(row, column)).width());
    // One extra pixel for the grid line when it is drawn.
    return widest + (showGrid() ? 1 : 0);
}

void NamesTableView::CommitOpenEditor()
{
    if (!model())
        return;
    // Looks for an editor on every row of the text column, then commits its text to the model and
    // closes it.
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (QWidget* editor = indexWidget(model()->index(row, textColumn_))) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

void NamesTableView::EditRow(int row)
{
    // An invalid current index gives row -1 and is ignored here, as is any row past the end.
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex cell = model()->index(row, textColumn_);
    setCurrentIndex(cell);
    edit(cell);
}

void NamesTableView::keyPressEvent(QKeyEvent* event)
{
    // This only applies outside editing and with no modifier other than the keypad's. Enter inside
    // an editor, or Ctrl+Space, still reaches the base class.
    if (state() != QAbstractItemView::EditingState && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Space:
            // A table without a check column lets Space through to the base behaviour.
            if (checkColumn_ >= 0) {
                ToggleSelectedRows();
                event->accept();
                return;
            }
            break;
        case Qt::Key_F2:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EditRow(currentIndex().row());
            event->accept();
            return;
        default:
            break;
        }
    }
    QTableView::keyPressEvent(event);
}

void NamesTableView::ToggleSelectedRows()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // The new state is the opposite of the current row's. For example, with the current row
    // checked and three rows selected, all three become unchecked, whatever each one showed.
    const bool used = model()->index(current.row(), checkColumn_).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    QList<int> rows;
    for (const QModelIndex& selected : selectionModel()->selectedRows())
        rows << selected.row();
    // If the current row lies outside the selection, only that row is toggled.
    if (!rows.contains(current.row()))
        rows = {current.row()};
    // The names model sets all rows and notifies once. Any other model gets one setData, and so
    // possibly one notification, per row.
    if (auto* names = qobject_cast<ElementNamesModel*>(model())) {
        names->SetRowsUsed(rows, !used);
        return;
    }
    for (const int row : rows)
        model()->setData(model()->index(row, checkColumn_), used ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

// ---- One element list ----

ElementListPanel::ElementListPanel(ModuleConfig& config, ElementKind kind, const char* objectStem,
                                   const QString& caption, QWidget* parent)
    : QWidget(parent), config_(config), model_(new ElementNamesModel(config, kind, this)),
      view_(new NamesTableView(ElementNamesModel::kNameColumn, ElementNamesModel::kIdxColumn, kNameLength, this)),
      allBox_(new QCheckBox(this)), caption_(new QLabel(caption, this))
{
    // Every child's object name is built from the stem: a stem "Stem" gives StemPanel, StemLabel,
    // StemAllBox and StemList.
    const QString stem(objectStem);
    setObjectName(stem + "Panel");
    caption_->setObjectName(stem + "Label");
    allBox_->setObjectName(stem + "AllBox");
    view_->setObjectName(stem + "List");
    view_->setModel(model_);
    // The caption's mnemonic moves focus to the list.
    caption_->setBuddy(view_);

    // A click on the box, or Space on it: a full list is cleared, any other is filled.
    connect(allBox_, &QCheckBox::clicked, this, [this] {
        // The rows and the box are not redrawn here; that waits for ShowNames.
        ToggleAllUsed(config_.Names(), Kind());
        config_.NotifyChanged(SettingsGroup::Names);
    });

    // The box sits above the rows' check marks.
    auto* header = new QHBoxLayout;
    // The left margin matches the list's frame plus the cell indent, so the box lines up with the
    // check marks.
    header->setContentsMargins(view_->frameWidth() + 3, 0, 0, 0);
    header->setSpacing(6);
    header->addWidget(allBox_);
    header->addWidget(caption_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(header);
    layout->addWidget(view_, 1);
    // Tab goes from the box into the list, and then out of it, since the list takes no Tab keys.
    setTabOrder(allBox_, view_);

    FitIdxColumn();
    ShowNames();
}

void ElementListPanel::ShowNames()
{
    model_->Refresh();
    // Setting the box from the model emits none of its signals, so only a user's click reaches the
    // handler that changes the names.
    const QSignalBlocker blocker(allBox_);
    switch (UsedMarksOf(config_.Names(), Kind())) {
    case UsedMarks::None:
        allBox_->setCheckState(Qt::Unchecked);
        break;
    case UsedMarks::Some:
        allBox_->setCheckState(Qt::PartiallyChecked);
        break;
    case UsedMarks::All:
        allBox_->setCheckState(Qt::Checked);
        break;
    }
}

void ElementListPanel::Retranslate()
{
    // The Idx texts come from the phrases, so a new language can change both the cells and the
    // column's width.
    model_->Refresh();
    FitIdxColumn();
}

void ElementListPanel::FitHeightToRows()
{
    // The list's height is capped at all of its rows plus the header and frames. With every row
    // visible, the scroll bar only appears when the panel is squeezed.
    const int rows = model_->rowCount() * view_->verticalHeader()->defaultSectionSize();
    view_->setMaximumHeight(rows + view_->horizontalHeader()->sizeHint().height() + 2 * view_->frameWidth());
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
}

void ElementListPanel::FitIdxColumn()
{
    // The Idx column takes the width of its widest cell on any row, and the list's minimum width
    // then leaves room for eleven average characters of name.
    const int idxWidth = view_->ColumnContentWidth(ElementNamesModel::kIdxColumn);
    view_->setColumnWidth(ElementNamesModel::kIdxColumn, idxWidth);
    view_->FitWidthTo(idxWidth, kNameShownLength);
}

} // namespace qrl::gui
