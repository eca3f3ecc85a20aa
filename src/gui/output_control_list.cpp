/*
 * Shows the outputs group's control numbers as a table and edits them: a one-based "No" column,
 * the editable number, and one column per output mask bit drawn as a set or clear image. The model
 * reads the row count and entries from ModuleConfig, writes through SetControlNumber and
 * ToggleControlOutput, and then calls its changed callback; Refresh re-reads everything after the
 * group was announced. ControlNumberDelegate keeps a handle on its open editor so FinishEditing
 * can commit it from outside. The view fixes the column widths when it gets a model, edits the
 * number on a click or on Enter or F2, and toggles a bit on a click or Space.
 */
#include "gui/output_control_list.h"

#include "gui/lang_adapter.h"
#include "gui/page_bindings.h"

#include <algorithm>
#include <array>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <utility>

namespace qrl::gui {
namespace {

constexpr int kRowHeight = 22;
constexpr int kImageSize = 16;
constexpr int kNoColumnWidth = 36;
constexpr int kOutputColumnWidth = 64;
// The number column is as wide as kControlNumberLength zeros in the view's font plus these 16
// pixels.
constexpr int kNumberPadding = 16; // the cell's margins around 15 digits
// The design names of the output columns (an output that has a caption shows that instead).
constexpr std::array<const char*, ControlNumberModel::kOutputColumns> kOutputColumnNames{"O1", "O2", "O3", "O4"};
// The fourth output has a bit but no control on the page.
constexpr std::uint8_t kFourthOutputBit = 0x10;

// Only called for output columns; the column past the page's outputs maps to 0x10, the others to
// their output's mask bit.
std::uint8_t MaskBitOfColumn(int column)
{
    const int output = ControlNumberModel::OutputOfColumn(column);
    return output == kOutputCount ? kFourthOutputBit : ControlMaskBit(output);
}

// The output cells: the image of the bit, centred, over the row's usual background.
class OutputCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The style draws the background, selection and focus with the text and image removed; the
    // image is then painted centred at 16×16 instead of at the decoration's usual left position,
    // greyed when the cell is disabled.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QIcon image = opt.icon;
        opt.icon = QIcon();
        opt.features &= ~QStyleOptionViewItem::HasDecoration;
        opt.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        if (image.isNull())
            return;
        const QRect place =
            QStyle::alignedRect(opt.direction, Qt::AlignCenter, QSize(kImageSize, kImageSize), opt.rect);
        image.paint(painter, place, Qt::AlignCenter,
                    opt.state & QStyle::State_Enabled ? QIcon::Normal : QIcon::Disabled);
    }
};

} // namespace

// ---- Model ----

ControlNumberModel::ControlNumberModel(ModuleConfig& config, std::function<void()> changed, QObject* parent)
    : QAbstractTableModel(parent), config_(config), changed_(std::move(changed)),
      rows_(config.Outputs().controlNumberRows)
{
}

void ControlNumberModel::SetImages(QIcon clear, QIcon set)
{
    clearImage_ = std::move(clear);
    setImage_ = std::move(set);
}

void ControlNumberModel::SetColumnCaptions(const QString& no, const QString& number)
{
    noCaption_ = no;
    numberCaption_ = number;
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void ControlNumberModel::Refresh()
{
    // A stored count below 0 gives 0 rows and one above kControlNumberCount is cut to it.
    const int rows = std::clamp(config_.Outputs().controlNumberRows, 0, kControlNumberCount);
    // A reset drops the current cell, the selection and an open editor, so it happens only when
    // the count changes; otherwise dataChanged repaints the rows and keeps them.
    if (rows != rows_) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    } else if (rows_ > 0) {
        emit dataChanged(index(0, 0), index(rows_ - 1, kColumnCount - 1));
    }
    // Sent in every case because the output captions come from the I/O settings and the phrases.
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void ControlNumberModel::SetFocusedRow(int row)
{
    if (row == focusedRow_)
        return;
    const int before = focusedRow_;
    focusedRow_ = row;
    // The previous and the new row both repaint their images; a row of -1 or past the end is
    // ignored by OutputCellsChanged.
    OutputCellsChanged(before);
    OutputCellsChanged(row);
}

void ControlNumberModel::OutputCellsChanged(int row)
{
    if (row >= 0 && row < rows_)
        emit dataChanged(index(row, kFirstOutputColumn), index(row, kColumnCount - 1));
}

int ControlNumberModel::OutputOfColumn(int column)
{
    // The first output column gives 0, the next 1, and so on; the "No" and "Number" columns give
    // -1.
    return column >= kFirstOutputColumn && column < kColumnCount ? column - kFirstOutputColumn : -1;
}

bool ControlNumberModel::Toggle(const QModelIndex& index)
{
    const int output = OutputOfColumn(index.column());
    // The last column (output == kOutputCount) has no control on the page, so it is never toggled.
    if (!index.isValid() || output < 0 || output >= kOutputCount)
        return false;
    OutputsGroup& group = config_.Outputs();
    const std::uint8_t before = group.controlNumbers[static_cast<std::size_t>(index.row())].OutputMask;
    ToggleControlOutput(group, index.row(), output);
    // ToggleControlOutput may leave the mask as it was; changed_ runs and true is returned only
    // when a bit actually flipped.
    if (group.controlNumbers[static_cast<std::size_t>(index.row())].OutputMask == before)
        return false;
    if (changed_)
        changed_();
    return true;
}

int ControlNumberModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int ControlNumberModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ControlNumberModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_)
        return {};
    const ControlNumberEntry& entry = config_.Outputs().controlNumbers[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    if (column == kNoColumn) {
        if (role == Qt::DisplayRole)
            return index.row() + 1;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    }
    if (column == kNumberColumn) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return FromAnsi(entry.Number);
        return {};
    }
    // Tests this column's bit in the entry's mask; the result feeds both the raw bit role and the
    // image.
    const bool set = (entry.OutputMask & MaskBitOfColumn(column)) != 0;
    switch (role) {
    case kBitRole:
        return set;
    case Qt::DecorationRole:
        // Free entries show nothing, except in the focused row.
        if (entry.Number.empty() && index.row() != focusedRow_)
            return {};
        return set ? setImage_ : clearImage_;
    default:
        return {};
    }
}

QVariant ControlNumberModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == kNoColumn)
        return noCaption_;
    if (section == kNumberColumn)
        return numberCaption_;
    const int output = OutputOfColumn(section);
    if (output < 0)
        return {};
    // Outputs with controls take their caption from the I/O settings in the current phrases; the
    // extra column shows its design name.
    if (output < kOutputCount)
        return ToQString(OutputCaption(output, config_.Io(), config_.Phrases()));
    return QString(kOutputColumnNames[static_cast<std::size_t>(output)]);
}

Qt::ItemFlags ControlNumberModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the number is edited through an editor; output cells change through Toggle.
    if (index.column() == kNumberColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool ControlNumberModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != kNumberColumn)
        return false;
    // The text is converted with ToAnsi and handed to the group's setter along with the I/O
    // settings; changed_ runs on every commit, even with unchanged text.
    SetControlNumber(config_.Outputs(), index.row(), ToAnsi(value.toString()), config_.Io());
    if (changed_)
        changed_();
    return true;
}

// ---- Number editor ----

void ControlNumberDelegate::FinishEditing()
{
    // editor_ is null when no editor is open or it was already destroyed; NoHint closes it without
    // moving the current cell.
    if (QLineEdit* editor = editor_.data()) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QWidget* ControlNumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setObjectName("ControlNumberEditor");
    editor->setFrame(false);
    // No length limit here: pasted text is cut to 15 digits after its other characters went.
    FilterTypedKeys(editor, kDigits);
    // Only the last editor created is tracked, which is enough because the view has one editor
    // open at a time.
    editor_ = editor;
    return editor;
}

void ControlNumberDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Cleared only when it is the tracked editor, so destroying an older one keeps the newer
    // handle.
    if (editor == editor_.data())
        editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

// ---- View ----

ControlNumberView::ControlNumberView(QWidget* parent)
    : QTableView(parent), numberDelegate_(new ControlNumberDelegate(this))
{
    setItemDelegateForColumn(ControlNumberModel::kNumberColumn, numberDelegate_);
    auto* outputCells = new OutputCellDelegate(this);
    for (int column = ControlNumberModel::kFirstOutputColumn; column < ControlNumberModel::kColumnCount; ++column)
        setItemDelegateForColumn(column, outputCells);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only the F2 trigger is left to Qt; clicks, Enter and Space are handled in CellClicked and
    // keyPressEvent.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false); // Tab goes on to the next control
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown so that ContentWidth, which counts the scroll bar, matches the space the table
    // really takes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWordWrap(false);
    setIconSize(QSize(kImageSize, kImageSize));
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QTableView::clicked, this, &ControlNumberView::CellClicked);
}

void ControlNumberView::setModel(QAbstractItemModel* model)
{
    // Widths are set after the base call, each time a model is given; the fixed resize mode keeps
    // them.
    QTableView::setModel(model);
    setColumnWidth(ControlNumberModel::kNoColumn, kNoColumnWidth);
    setColumnWidth(ControlNumberModel::kNumberColumn,
                   fontMetrics().horizontalAdvance(QString(kControlNumberLength, QLatin1Char('0'))) + kNumberPadding);
    for (int column = ControlNumberModel::kFirstOutputColumn; column < ControlNumberModel::kColumnCount; ++column)
        setColumnWidth(column, kOutputColumnWidth);
}

int ControlNumberView::ContentWidth() const
{
    // Frames on both sides plus the scroll bar plus each visible column, so the table fits without
    // horizontal scrolling.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < ControlNumberModel::kColumnCount; ++column)
        if (!isColumnHidden(column))
            width += columnWidth(column);
    return width;
}

void ControlNumberView::EditNumber(int row)
{
    if (!model())
        return;
    const QModelIndex index = model()->index(row, ControlNumberModel::kNumberColumn);
    // Making the index current first puts the editor on that row and, with row selection, selects
    // it.
    setCurrentIndex(index);
    edit(index);
}

void ControlNumberView::CellClicked(const QModelIndex& index)
{
    // A click on the "No" column reaches Toggle, which returns false for it.
    if (index.column() == ControlNumberModel::kNumberColumn)
        edit(index);
    else if (auto* list = qobject_cast<ControlNumberModel*>(model()))
        list->Toggle(index);
}

void ControlNumberView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    // While an editor is open, every key goes to the base class and the editor.
    if (state() != QAbstractItemView::EditingState && current.isValid()) {
        const int key = event->key();
        // These open the number of the current row whichever column is current.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) {
            EditNumber(current.row());
            event->accept();
            return;
        }
        // Space toggles only on output columns; on "No" or "Number" it falls through to the base
        // class.
        if (key == Qt::Key_Space && ControlNumberModel::OutputOfColumn(current.column()) >= 0) {
            if (auto* list = qobject_cast<ControlNumberModel*>(model()))
                list->Toggle(current);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

} // namespace qrl::gui
