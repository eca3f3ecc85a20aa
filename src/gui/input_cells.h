#pragma once
// The element cells of an input that sends a catalogue event: one row of seven columns, "CB1 Idx", "CB1",
// "Arrow1", a spacer, "CB2 Idx", "CB2", "Arrow2". Element 1 fills the code's group, element 2 its zone. The
// "Idx" cell shows the number the code holds, the name cell the item's name and edits it in place (Enter or
// leaving the cell renames the item, Esc keeps the old name), and the arrow opens a menu of the element's
// items (Space or a click). The row only shows and reports: the input group turns the reports into the
// model's setters.

#include "settings/inputs.h"

#include <array>
#include <functional>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace qrl::gui {

class InputElementCells : public QWidget
{
    Q_OBJECT
public:
    // stem names the controls: stem + "Cell1Idx", stem + "Cell1Name", stem + "Cell1Arrow", ... "Cell2...".
    explicit InputElementCells(const QString& stem, QWidget* parent = nullptr);

    // The entries of an element's menu ("number: name"), asked for when its arrow is clicked.
    std::function<std::vector<WideString>(int element)> menuEntries;

    void ShowCells(const std::array<InputElementCell, 2>& cells, const std::array<WideString, 2>& names);
    // Names may be edited here (not while the module type keeps the names read-only).
    void SetRenameEnabled(bool enabled);
    // A name still being typed renames its item now (before a write or a template).
    void CommitTypedNames();

    QLabel* IdxCell(int element) const { return parts_[element].idx; }
    QLineEdit* NameCell(int element) const { return parts_[element].name; }
    QToolButton* Arrow(int element) const { return parts_[element].arrow; }
    // The menu the arrow opened last (empty before).
    QMenu* Menu(int element) const { return parts_[element].menu; }

signals:
    // A pick from an element's menu: the item's index.
    void ItemChosen(int element, int index);
    // A new name typed into an element's name cell.
    void ItemRenamed(int element, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Part
    {
        QLabel* idx = nullptr;
        QLineEdit* name = nullptr;
        QToolButton* arrow = nullptr;
        QMenu* menu = nullptr;
        QString shownName; // the name the model holds
    };

    void BuildPart(int element, const QString& stem);
    void OpenMenu(int element);
    void NameEdited(int element);

    std::array<Part, 2> parts_{};
};

} // namespace qrl::gui
