#pragma once
// The lists of the "Phrases" step: one element list (zones, partitions, modules, users or PGMs) with its
// check marks, "Idx" and "Name" columns, used five times, and the list of additional phrases. Both are views
// of ModuleConfig's names group: an edit calls the group's setter and announces the group, and the lists
// redraw whenever the group is announced (a read, a template, a default, a rename on another list).

#include "settings/names.h"

#include <functional>
#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace qrl {
class ModuleConfig;
} // namespace qrl

namespace qrl::gui {

// One kind's elements: column 0 "Idx" (the check mark and the word's first letter with the shown number, on
// the button-face colour), column 1 "Name" (editable, 16 characters).
class ElementNamesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        kIdxColumn = 0,
        kNameColumn = 1,
    };

    ElementNamesModel(ModuleConfig& config, ElementKind kind, QObject* parent = nullptr);

    ElementKind Kind() const { return kind_; }
    // The group changed, or the language: every cell is read again (rows, selection and current cell stay).
    void Refresh();
    // The check marks of several rows at once, announced once.
    void SetRowsUsed(const QList<int>& rows, bool used);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    ModuleConfig& config_;
    ElementKind kind_;
};

// The additional phrases the page edits (rows 0..36), one column. An empty phrase shows, in silver, the
// default the module uses instead, in the first language of the language file.
class AdditionalPhrasesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // firstLanguage: the phrases of the language file's first language.
    AdditionalPhrasesModel(ModuleConfig& config, PhraseLookup firstLanguage, QObject* parent = nullptr);

    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    ModuleConfig& config_;
    PhraseLookup firstLanguage_;
};

// A table of one of these models, worked from the keyboard as well as with the mouse: Space ticks or clears
// the check marks of the selected rows (as the current row's opposite), F2 and Enter edit the text of the
// current row whichever cell is current, Esc cancels an edit. The editor takes at most maxLength characters.
class NamesTableView : public QTableView
{
    Q_OBJECT
public:
    // checkColumn -1: the rows have no check mark.
    NamesTableView(int textColumn, int checkColumn, int maxLength, QWidget* parent = nullptr);

    // An editor still open puts its text into the model and closes (before a write or a template).
    void CommitOpenEditor();
    // Starts editing the text of a row (F2, Enter).
    void EditRow(int row);
    // The width of a column's widest cell, its header included.
    int ColumnContentWidth(int column) const;
    // At least as wide as the other columns and a text of textLength average characters.
    void FitWidthTo(int otherColumns, int textLength);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ToggleSelectedRows();

    int textColumn_;
    int checkColumn_;
};

// One element list with its caption ("Zones:") and the check box above it that ticks or clears the whole
// kind.
class ElementListPanel : public QWidget
{
    Q_OBJECT
public:
    // objectStem names the controls: stem + "Label", stem + "AllBox", stem + "List".
    ElementListPanel(ModuleConfig& config, ElementKind kind, const char* objectStem, const QString& caption,
                     QWidget* parent = nullptr);

    ElementKind Kind() const { return model_->Kind(); }
    ElementNamesModel* Model() const { return model_; }
    NamesTableView* View() const { return view_; }
    QCheckBox* AllBox() const { return allBox_; }
    QLabel* Caption() const { return caption_; }

    // The model's group changed: the rows and the box above them.
    void ShowNames();
    // The language changed: the "Idx" letters, and the column's width for them.
    void Retranslate();
    // The list is never taller than its rows (a short list needs no scroll bar).
    void FitHeightToRows();

private:
    void FitIdxColumn();

    ModuleConfig& config_;
    ElementNamesModel* model_;
    NamesTableView* view_;
    QCheckBox* allBox_;
    QLabel* caption_;
};

} // namespace qrl::gui
