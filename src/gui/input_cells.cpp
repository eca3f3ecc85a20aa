/*
 * Builds a row of two element cells, each a right-aligned number label, an editable name field and
 * a down-arrow button with its own popup menu, and passes the user's actions on as signals.
 * ShowCells writes the model's numbers and names into the cells and keeps each shown name in its
 * Part. NameEdited compares a finished edit with that kept name before emitting ItemRenamed, and
 * the Esc filter puts the kept name back. Each arrow click rebuilds that element's menu from the
 * menuEntries callback, and a pick emits ItemChosen with the entry's position.
 */
#include "gui/input_cells.h"

#include "gui/lang_adapter.h"
#include "settings/names.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace qrl::gui {
namespace {

// The number cells: black top and left lines, button-face bottom and right lines, on the button face.
constexpr const char* kIdxCellStyle = "QLabel { background: palette(button); border-top: 1px solid black;"
                                      " border-left: 1px solid black; border-bottom: 1px solid palette(button);"
                                      " border-right: 1px solid palette(button); padding: 0 2px; }";
// Pixels of empty space between the first element's arrow and the second element's number cell.
constexpr int kSpacerWidth = 8;
// The number cell holds three digits, the name cell this many average characters of a name.
constexpr int kIdxDigits = 3;
constexpr int kNameShownLength = 9;

} // namespace

// Zero margins and zero spacing make the three widgets of an element touch, so each element reads
// as one strip.
InputElementCells::InputElementCells(const QString& stem, QWidget* parent) : QWidget(parent)
{
    setObjectName(stem + "Cells");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int element = 0; element < 2; ++element) {
        BuildPart(element, stem);
        // Element index 1 is the second element, so the spacer falls between the two groups and
        // not before the first.
        if (element == 1)
            row->addSpacing(kSpacerWidth);
        const Part& part = parts_[element];
        row->addWidget(part.idx);
        // Only the name field gets stretch, so extra width goes to names while number cells and
        // arrows keep their size.
        row->addWidget(part.name, 1);
        row->addWidget(part.arrow);
    }
}

void InputElementCells::BuildPart(int element, const QString& stem)
{
    Part& part = parts_[element];
    // For stem "Input2" and element 0 this gives "Input2Cell1", so the widgets are named
    // "Input2Cell1Idx", "Input2Cell1Name" and so on.
    const QString cell = QString("%1Cell%2").arg(stem).arg(element + 1);
    part.idx = new QLabel(this);
    part.idx->setObjectName(cell + "Idx");
    part.idx->setStyleSheet(kIdxCellStyle);
    part.idx->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for three zero digits in the current font, plus 8 pixels for the style sheet's padding
    // and border.
    part.idx->setMinimumWidth(fontMetrics().horizontalAdvance(QString(kIdxDigits, QLatin1Char('0'))) + 8);

    part.name = new QLineEdit(this);
    part.name->setObjectName(cell + "Name");
    part.name->setMaxLength(kNameLength);
    part.name->setMinimumWidth(fontMetrics().averageCharWidth() * kNameShownLength);
    // The filter lets eventFilter catch Esc in this field before the line edit handles it.
    part.name->installEventFilter(this);
    // The element is captured by value, so each field reports its own index.
    connect(part.name, &QLineEdit::editingFinished, this, [this, element] { NameEdited(element); });

    part.arrow = new QToolButton(this);
    part.arrow->setObjectName(cell + "Arrow");
    part.arrow->setArrowType(Qt::DownArrow);
    part.arrow->setFocusPolicy(Qt::StrongFocus);
    // Using the field's height as the button's width makes the arrow square beside the name.
    part.arrow->setFixedWidth(part.name->sizeHint().height());
    connect(part.arrow, &QToolButton::clicked, this, [this, element] { OpenMenu(element); });

    // Parented to the arrow, the menu is destroyed with it; its actions are rebuilt by every
    // OpenMenu call.
    part.menu = new QMenu(part.arrow);
    part.menu->setObjectName(cell + "Menu");
}

void InputElementCells::ShowCells(const std::array<InputElementCell, 2>& cells, const std::array<WideString, 2>& names)
{
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        Part& part = parts_[i];
        const InputElementCell& cell = cells[i];
        // A cell that is off shows no number and no name, and all three of its widgets are
        // disabled below.
        part.idx->setText(cell.on ? QString::number(cell.Number()) : QString());
        part.shownName = cell.on ? ToQString(names[i]) : QString();
        // A name being typed stays until the user finishes it.
        if (!(part.name->hasFocus() && part.name->isModified()))
            part.name->setText(part.shownName);
        // The tooltip shows the full name when the field is too narrow for it.
        part.name->setToolTip(part.shownName);
        for (QWidget* w : std::initializer_list<QWidget*>{part.idx, part.name, part.arrow})
            w->setEnabled(cell.on);
    }
}

void InputElementCells::SetRenameEnabled(bool enabled)
{
    for (Part& part : parts_)
        part.name->setReadOnly(!enabled);
}

void InputElementCells::CommitTypedNames()
{
    for (int element = 0; element < 2; ++element)
        if (parts_[element].name->isModified())
            NameEdited(element);
}

void InputElementCells::OpenMenu(int element)
{
    Part& part = parts_[element];
    // Actions from the previous opening are dropped, so the reported indices match the current
    // entries.
    part.menu->clear();
    const std::vector<WideString> entries = menuEntries ? menuEntries(element) : std::vector<WideString>{};
    for (std::size_t index = 0; index < entries.size(); ++index) {
        QAction* action = part.menu->addAction(ToQString(entries[index]));
        connect(action, &QAction::triggered, this,
                [this, element, index] { emit ItemChosen(element, static_cast<int>(index)); });
    }
    // With no callback or no entries the menu stays empty and nothing pops up; otherwise it opens
    // below the arrow's bottom-left corner, in screen coordinates.
    if (!part.menu->isEmpty())
        part.menu->popup(part.arrow->mapToGlobal(QPoint(0, part.arrow->height())));
}

void InputElementCells::NameEdited(int element)
{
    Part& part = parts_[element];
    const QString typed = part.name->text();
    // The modified flag is cleared first, so CommitTypedNames does not report the same typing
    // again. A read-only or disabled field, or a name equal to the kept one, emits nothing: typing
    // "Hall" over a shown "Hall" is not a rename.
    part.name->setModified(false);
    if (!part.name->isReadOnly() && part.name->isEnabled() && typed != part.shownName)
        emit ItemRenamed(element, typed);
}

bool InputElementCells::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        for (Part& part : parts_) {
            if (watched == part.name && part.name->isModified()) {
                // Esc drops the edit: the name the model holds comes back.
                part.name->setText(part.shownName);
                part.name->setModified(false);
                // Returning true consumes the Esc so it goes no further; any other key, or Esc in
                // an unmodified field, goes on to the base filter.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qrl::gui
