#pragma once
// "Output control with a short call": the list of phone numbers that switch the outputs by calling the module,
// as an item model over ModuleConfig's outputs group and its view. Columns "No", "Phone Number" and one per
// output ("O1", "O2", "O3", "O4"); an output cell shows one of two images, the output's bit set or clear. A click
// on a number (Enter, F2) edits it, a click on an output cell (Space) toggles the bit; both go through the
// group's setters and are then announced through the callback the page gives.

#include "settings/module_config.h"

#include <functional>
#include <QAbstractTableModel>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

namespace qrl::gui {

class ControlNumberModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kNoColumn = 0;
    static constexpr int kNumberColumn = 1;
    static constexpr int kFirstOutputColumn = 2; // "O1"; "O2", "O3" and "O4" follow
    static constexpr int kOutputColumns = 4;
    static constexpr int kColumnCount = kFirstOutputColumn + kOutputColumns;
    // An output cell's bit: true when set (the image shown is the second one).
    static constexpr int kBitRole = Qt::UserRole + 1;

    // changed: a number or a bit was changed (the page announces the outputs group).
    ControlNumberModel(ModuleConfig& config, std::function<void()> changed, QObject* parent = nullptr);

    // The images of an output cell: bit clear, bit set.
    void SetImages(QIcon clear, QIcon set);
    // The captions of "No" and "Phone Number" in the language shown; the output columns carry the outputs' captions.
    void SetColumnCaptions(const QString& no, const QString& number);
    // The list or the model changed: the rows (150 or 32) and every cell are read again.
    void Refresh();
    // The row the view has focused also shows its images when it has no number.
    void SetFocusedRow(int row);

    // The output (0-3) of a column; -1 for "No" and "Phone Number".
    static int OutputOfColumn(int column);
    // A click on an output cell: toggles the bit of a row that has a number. False when nothing changed.
    bool Toggle(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    void OutputCellsChanged(int row);

    ModuleConfig& config_;
    std::function<void()> changed_;
    int rows_ = 0;
    int focusedRow_ = -1;
    QIcon clearImage_;
    QIcon setImage_;
    QString noCaption_ = "No";
    QString numberCaption_ = "Phone Number";
};

// The "Phone Number" cells' editor: digits from the keyboard; pasted text is cleaned by the setter.
class ControlNumberDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QLineEdit* OpenEditor() const { return editor_.data(); }
    // Keeps what the open editor holds and closes it.
    void FinishEditing();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    mutable QPointer<QLineEdit> editor_;
};

class ControlNumberView : public QTableView
{
    Q_OBJECT
public:
    explicit ControlNumberView(QWidget* parent = nullptr);

    // The columns take their widths with the model (a view forgets them when its model changes).
    void setModel(QAbstractItemModel* model) override;

    ControlNumberDelegate* NumberDelegate() const { return numberDelegate_; }
    // The width the visible columns take with the vertical scroll bar.
    int ContentWidth() const;
    // Opens the number editor of a row.
    void EditNumber(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CellClicked(const QModelIndex& index);

    ControlNumberDelegate* numberDelegate_;
};

} // namespace qrl::gui
