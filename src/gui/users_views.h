#pragma once
// The views of the "Users" page: the number list with its in-place number editor, and the notification tree
// with its check boxes, radio buttons and the custom events button. Both work from the keyboard as from the
// mouse: Enter or F2 edits a number (Enter keeps it, Esc drops it), Space or Enter changes a tree row.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>

class QLineEdit;

namespace qrl::gui {

class NotificationTreeModel;

// The "Phone Number" cells: the fixed "+" before the digits, and an editor placed after it that takes
// digits from the keyboard.
class PhoneNumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The editor that is open, if any.
    QLineEdit* OpenEditor() const;
    // Keeps what the open editor holds and closes it.
    void FinishEditing();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    mutable QPointer<QLineEdit> editor_;
};

// `VStringTree1`: five rows, "No" and "Phone Number". A click on a number, Enter or F2 opens its editor.
class PhoneNumberView : public QTableView
{
    Q_OBJECT
public:
    explicit PhoneNumberView(QWidget* parent = nullptr);
    PhoneNumberDelegate* NumberDelegate() const { return delegate_; }
    // Opens the number editor of a user's row.
    void EditNumber(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PhoneNumberDelegate* delegate_;
};

// Draws the tree's rows: radio buttons for the phone type and the interval, a small "+"/"-" button for the custom
// events group and the covered picture in place of the box of an entry the user's flags already report; a click
// on the box goes to NotificationTreeModel::Activate.
class NotificationDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    NotificationDelegate(NotificationTreeModel* model, QIcon covered, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    NotificationTreeModel* model_;
    QIcon covered_;
};

// `VSTNOT`: one column, no header. Only the custom events group folds, and only by its button; every other
// group stays open.
class NotificationView : public QTreeView
{
    Q_OBJECT
public:
    NotificationView(NotificationTreeModel* model, QIcon covered, QWidget* parent = nullptr);

    // Shows the folding and the hidden rows as the tree holds them: the custom group open or closed, the
    // interval rows only under a checked "Periodic SMS test".
    void ShowFolding();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    NotificationTreeModel* model_;
};

} // namespace qrl::gui
