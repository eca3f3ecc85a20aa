/*
 * Builds the two views of the users page and their delegates. PhoneNumberDelegate remembers the
 * one editor it opened, so FinishEditing can commit and close it from outside the view.
 * PhoneNumberView opens that editor on a click in the number column, or on Enter or F2.
 * NotificationDelegate paints radio buttons, the custom group's "+"/"-" button or the covered
 * picture where the check box would be, and passes a mouse release on that box to
 * NotificationTreeModel::Activate. NotificationView sends Space and Enter to the same Activate,
 * swallows the folding keys, and ShowFolding copies the tree's open and hidden state onto the
 * view.
 */
#include "gui/users_views.h"

#include "gui/page_bindings.h"
#include "gui/users_tree_model.h"

#include <algorithm>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

namespace qrl::gui {
namespace {

// Minimum height of a tree row; the number table uses it plus 2 as its fixed row height.
constexpr int kRowHeight = 20;
constexpr int kIndentation = 18; // puts the box of a custom entry about 38 pixels from the row's left edge
constexpr int kPrefixGap = 2;

// Return and Enter are included, so in the tree they change the current row instead of getting the
// view's default handling.
bool IsActivationKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Select || key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Falls back to the application style when the option carries no widget, so painting and
// hit-testing still get a style.
QStyle* StyleOf(const QWidget* widget)
{
    return widget ? widget->style() : QApplication::style();
}

} // namespace

// ---- Digits only ----

// ---- Number list ----

QLineEdit* PhoneNumberDelegate::OpenEditor() const
{
    // Null when no editor is open: the QPointer clears itself when the editor is deleted, and
    // destroyEditor clears it too.
    return editor_.data();
}

void PhoneNumberDelegate::FinishEditing()
{
    // Does nothing when no editor is open. commitData comes first so the model's setData gets the
    // text before closeEditor lets the editor go.
    if (QLineEdit* editor = editor_.data()) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

QWidget* PhoneNumberDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setObjectName("PhoneNumberEditor");
    editor->setFrame(false);
    // No length limit here: a pasted "+370 (600) 12-345" is cut to 15 digits after its other characters went.
    FilterTypedKeys(editor, kDigits);
    // Only the latest editor is remembered; the member is mutable because createEditor is const.
    editor_ = editor;
    return editor;
}

void PhoneNumberDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Cleared only when the remembered editor is the one being destroyed, so an older editor
    // closing late does not drop a newer one.
    if (editor == editor_.data())
        editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void PhoneNumberDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    // The "+" stays visible in front of the digits being typed.
    const int prefix = option.fontMetrics.horizontalAdvance(UserNumberModel::kPrefix) + 2 * kPrefixGap + 2;
    // The editor starts after the "+" plus a gap on each side and 2 more pixels: with "+" 7 pixels
    // wide, 7 + 4 + 2 = 13 pixels from the cell's left edge.
    editor->setGeometry(option.rect.adjusted(prefix, 0, 0, 0));
}

PhoneNumberView::PhoneNumberView(QWidget* parent) : QTableView(parent), delegate_(new PhoneNumberDelegate(this))
{
    // Only the number column gets this delegate; the "No" column keeps the default one.
    setItemDelegateForColumn(UserNumberModel::kNumberColumn, delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Clicks are not an edit trigger here; the clicked connection below and keyPressEvent open
    // editors instead.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setTabKeyNavigation(false); // Tab goes on to the next control
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(kRowHeight + 2);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == UserNumberModel::kNumberColumn)
            edit(index);
    });
}

void PhoneNumberView::EditNumber(int row)
{
    if (!model())
        return;
    // The row is not checked here; the index comes straight from the model.
    const QModelIndex index = model()->index(row, UserNumberModel::kNumberColumn);
    setCurrentIndex(index);
    edit(index);
}

void PhoneNumberView::keyPressEvent(QKeyEvent* event)
{
    const bool editKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_F2;
    // Only when no editor is open and a row is current; otherwise the key goes to QTableView as
    // usual.
    if (editKey && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
        EditNumber(currentIndex().row());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- Notification tree ----

NotificationDelegate::NotificationDelegate(NotificationTreeModel* model, QIcon covered, QObject* parent)
    : QStyledItemDelegate(parent), model_(model), covered_(std::move(covered))
{
}

void NotificationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto check = static_cast<CheckType>(index.data(NotificationTreeModel::CheckTypeRole).toInt());
    const bool covered = index.data(NotificationTreeModel::CoveredRole).toBool();
    // Rows without a box, and check boxes that are not covered, are painted entirely by the base
    // delegate.
    if (check == CheckType::None || (check == CheckType::CheckBox && !covered)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = StyleOf(widget);
    // The style's check box rectangle is where the row's own indicator is drawn, and what
    // editorEvent tests clicks against.
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);

    // The row as usual, except for its check box, which gives way to the row's own indicator.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    painter->save();
    // The clip leaves out the box and one pixel around it, so the style's check box is not drawn
    // beneath the radio, button or picture.
    painter->setClipRegion(QRegion(opt.rect).subtracted(QRegion(box.adjusted(-1, -1, 1, 1))));
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    painter->restore();

    // For the custom group's button, Checked means the group is open.
    const bool on = opt.checkState == Qt::Checked;
    if (covered) {
        // The picture is a square one pixel bigger than the box on each side: a 13 × 13 box gives
        // a 15 × 15 picture centred on it.
        const int side = std::max(box.width(), box.height()) + 2;
        const QRect picture(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        covered_.paint(painter, picture);
    } else if (check == CheckType::Radio) {
        QStyleOptionButton radio;
        radio.rect = box;
        // The radio keeps the row's enabled state, so a disabled row shows a disabled radio.
        radio.state = (opt.state & QStyle::State_Enabled) | (on ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, painter, widget);
    } else if (check == CheckType::Button) {
        QStyleOptionButton button;
        button.rect = box.adjusted(-1, -1, 1, 1);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = opt.palette;
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, painter, widget);
        // "+" while closed, "-" while open.
        painter->save();
        painter->setPen(QPen(opt.palette.color(QPalette::ButtonText), 1));
        const QPoint c = box.center();
        // Half the box width minus 3: a 13-pixel box gives arms of 3, so each stroke is 7 pixels
        // long.
        const int arm = box.width() / 2 - 3;
        painter->drawLine(c.x() - arm, c.y(), c.x() + arm, c.y());
        if (!on)
            painter->drawLine(c.x(), c.y() - arm, c.x(), c.y() + arm);
        painter->restore();
    }
}

QSize NotificationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Room for the boxes and the phone pictures, so that neighbouring rows do not touch.
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width comes from the base delegate; only the height is raised to at least kRowHeight.
    return {size.width(), std::max(size.height(), kRowHeight)};
}

bool NotificationDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                       const QModelIndex& index)
{
    const QEvent::Type type = event->type();
    // Other events, keys among them, go back to the base delegate.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Rows whose options show no check indicator take no box clicks.
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator))
        return false;
    const QRect box =
        StyleOf(option.widget)->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, option.widget);
    // A click outside the box returns false, so the view selects the row as usual.
    if (!box.contains(mouse->position().toPoint()))
        return false;
    // Press and double click inside the box are consumed without acting, so the view does not act
    // on them; only the release calls Activate.
    if (type == QEvent::MouseButtonRelease)
        model_->Activate(index);
    return true;
}

NotificationView::NotificationView(NotificationTreeModel* model, QIcon covered, QWidget* parent)
    : QTreeView(parent), model_(model)
{
    setModel(model);
    setItemDelegate(new NotificationDelegate(model, std::move(covered), this));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false); // the custom group's button folds it; nothing else folds
    setExpandsOnDoubleClick(false);
    setIndentation(kIndentation);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No editors open in the tree; every change goes through Activate.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setAllColumnsShowFocus(true);
    setWordWrap(false);
}

// Walks every row of the tree by its row number and maps it to a view index through the model. The
// row is hidden or shown as tree.IsVisible says, the custom group opens or closes as the tree
// holds it, and every other row with children is opened.
void NotificationView::ShowFolding()
{
    const NotificationTree& tree = model_->Tree();
    const auto& rows = tree.Rows();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        const QModelIndex index = model_->IndexOfRow(row);
        const NodeKind kind = rows[r].kind;
        // Relies on the interval kinds lying next to each other in NodeKind, from Interval1Day to
        // Interval4Days.
        if (kind >= NodeKind::Interval1Day && kind <= NodeKind::Interval4Days) {
            setRowHidden(index.row(), index.parent(), !tree.IsVisible(row));
        } else if (kind == NodeKind::CustomGroup) {
            setExpanded(index, tree.CustomGroupExpanded());
        } else if (model_->rowCount(index) > 0) {
            setExpanded(index, true);
        }
    }
}

void NotificationView::keyPressEvent(QKeyEvent* event)
{
    if (IsActivationKey(event->key()) && currentIndex().isValid()) {
        // The key is consumed even when Activate refuses the change.
        model_->Activate(currentIndex());
        event->accept();
        return;
    }
    // Folding keys: the groups stay open.
    if (event->key() == Qt::Key_Asterisk || event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// Leaves the branch area empty.
void NotificationView::drawBranches(QPainter*, const QRect&, const QModelIndex&) const
{
    // No fold marks: only the custom group folds, and it has its own button.
}

} // namespace qrl::gui
