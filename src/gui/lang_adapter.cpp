/*
 * Carries a loaded language into the program's Qt windows and describes those windows back in the
 * language file's terms. TranslateWindows matches each form entry of the chosen language to a
 * top-level window by object name, ignoring case, and sets the window title and then each control
 * entry's texts. TreatmentFor decides how an entry is applied, from the entry's class key and the
 * widget kinds that KindsOf finds. UnresolvedControlEntries does the same matching and reports
 * entries with no matching control, several matching controls, or a control that takes no
 * treatment. DescribeWindows works the other way, collecting named controls with a class key,
 * text, hint and items.
 */
#include "gui/lang_adapter.h"

#include "lang/class_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace qrl::gui {
namespace {

// Names in the language file are plain ASCII; Latin-1 keeps any other byte as one character.
QString NameToQString(std::string_view name)
{
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Returns the first window whose object name equals the wanted one, ignoring case; null entries
// are skipped, and no match gives nullptr.
QWidget* FindWindow(const QList<QWidget*>& windows, std::string_view name)
{
    const QString wanted = NameToQString(name);
    for (QWidget* window : windows) {
        if (window && window->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
            return window;
    }
    return nullptr;
}

// The window's child with this name; the exact spelling first, then without regard to case.
QObject* FindControl(QWidget* window, std::string_view name)
{
    const QString wanted = NameToQString(name);
    // findChild searches all descendants, and if several share the exact name Qt returns one of
    // them; the second pass is a linear scan of every descendant.
    if (QObject* exact = window->findChild<QObject*>(wanted))
        return exact;
    const QList<QObject*> children = window->findChildren<QObject*>();
    for (QObject* child : children) {
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

// The tab widget that shows this widget as one of its pages, with the page's index.
QTabWidget* TabWidgetOf(QWidget* page, int* index)
{
    // A QTabWidget keeps its pages in an internal QStackedWidget, so a page's parent is the stack
    // and the stack's parent is the tab widget. *index is written only when the page is found.
    QWidget* stack = page->parentWidget();
    QTabWidget* tabs =
        stack && qobject_cast<QStackedWidget*>(stack) ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int at = tabs ? tabs->indexOf(page) : -1;
    if (at < 0)
        return nullptr;
    *index = at;
    return tabs;
}

QList<QRadioButton*> RadioButtonsOf(QGroupBox* box)
{
    return box->findChildren<QRadioButton*>();
}

// The label that names this edit as its buddy.
QLabel* BuddyLabelOf(QWidget* window, QWidget* edit)
{
    // Returns the first label whose buddy is the edit, found by a linear scan of all labels in the
    // window.
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->buddy() == edit)
            return label;
    }
    return nullptr;
}

WidgetKinds KindsOf(QWidget* window, QObject* object)
{
    // Actions and button groups are not widgets, so they are recognised first and get a single
    // kind.
    if (qobject_cast<QAction*>(object))
        return kWidgetMenuAction;
    if (qobject_cast<QButtonGroup*>(object))
        return kWidgetRadioGroup;
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return 0;
    WidgetKinds kinds = 0;
    int tabIndex = 0;
    // The tab-page bit can combine with the class bit below, because a widget of any class can be
    // a tab page.
    if (TabWidgetOf(widget, &tabIndex))
        kinds |= kWidgetTabPage;
    // QCheckBox, QRadioButton, QPushButton and QToolButton are all buttons, so each is tested by
    // its own class. A line edit counts only when some label names it as buddy, and a group box
    // also gets the radio-group bit when it holds radio buttons.
    if (qobject_cast<QLabel*>(widget))
        kinds |= kWidgetLabel;
    else if (qobject_cast<QCheckBox*>(widget))
        kinds |= kWidgetCheckBox;
    else if (qobject_cast<QRadioButton*>(widget))
        kinds |= kWidgetRadioButton;
    else if (qobject_cast<QPushButton*>(widget))
        kinds |= kWidgetPushButton;
    else if (qobject_cast<QToolButton*>(widget))
        kinds |= kWidgetToolButton;
    else if (qobject_cast<QComboBox*>(widget))
        kinds |= kWidgetComboBox;
    else if (qobject_cast<QLineEdit*>(widget) && BuddyLabelOf(window, widget))
        kinds |= kWidgetLabeledEdit;
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        kinds |= kWidgetGroupBox | (RadioButtonsOf(box).isEmpty() ? WidgetKinds{0} : WidgetKinds{kWidgetRadioGroup});
    return kinds;
}

// Texts of one control entry, converted with the language's code page.
struct EntryTexts
{
    QString text;
    QString hint;
};

void SetCaption(QObject* control, WidgetKinds fitting, const EntryTexts& texts)
{
    auto* widget = qobject_cast<QWidget*>(control);
    int tabIndex = 0;
    // The tab-page branch runs only when the entry's rule fits tab pages; it then sets the tab's
    // text and tooltip, not the page widget's own.
    if (QTabWidget* tabs = (fitting & kWidgetTabPage) ? TabWidgetOf(widget, &tabIndex) : nullptr) {
        tabs->setTabText(tabIndex, texts.text);
        tabs->setTabToolTip(tabIndex, texts.hint);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(texts.text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(texts.text);
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        box->setTitle(texts.text);
    else
        return;
    // Reached only for labels, buttons and group boxes; other controls get neither text nor hint.
    widget->setToolTip(texts.hint);
}

void ReplaceComboItems(QComboBox* combo, const QStringList& items)
{
    // The change notification stays off: a language switch is not a choice of the user.
    const QSignalBlocker blocker(combo);
    const int selected = combo->currentIndex();
    combo->clear();
    combo->addItems(items);
    // The old index is kept when the new list is long enough, else the first entry is chosen:
    // index 4 with three new items becomes 0.
    combo->setCurrentIndex(selected < combo->count() ? selected : 0);
}

void RelabelRadioGroup(QObject* control, const QString& caption, const QStringList& items)
{
    QList<QAbstractButton*> buttons;
    // A button group gives its buttons directly; a group box gives its caption and its radio
    // buttons in the order findChildren returns them.
    if (auto* group = qobject_cast<QButtonGroup*>(control)) {
        buttons = group->buttons();
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        box->setTitle(caption);
        for (QRadioButton* radio : RadioButtonsOf(box))
            buttons.append(radio);
    }
    // The buttons are the group's items: they are relabelled in order, so the checked one stays checked.
    for (qsizetype i = 0; i < buttons.size() && i < items.size(); ++i)
        buttons[i]->setText(items[i]);
}

QStringList ConvertedItems(const TLangObject& lang, int language, std::string_view text)
{
    QStringList items;
    for (const AnsiString& item : SplitItems(text))
        items.append(ToQString(lang.ToWide(item, language)));
    return items;
}

void TranslateControl(const TLangObject& lang, int language, QWidget* window, const ControlEntry& entry)
{
    QObject* control = FindControl(window, entry.name);
    // A name with no matching control is skipped here; UnresolvedControlEntries is where such
    // names are reported.
    if (!control)
        return;
    const WidgetKinds kinds = KindsOf(window, control);
    const ControlTreatment treatment = TreatmentFor(entry.classKey, kinds);
    const ClassKeyRule* rule = FindClassKeyRule(entry.classKey);
    // With no rule for the class key, fitting is 0, so SetCaption never takes the tab-page branch
    // for that entry.
    const WidgetKinds fitting = rule ? (rule->fits & kinds) : 0;
    const EntryTexts texts{ToQString(lang.ToWide(entry.text, language)), ToQString(lang.ToWide(entry.hint, language))};
    switch (treatment) {
    case ControlTreatment::Caption:
        SetCaption(control, fitting, texts);
        break;
    case ControlTreatment::LabeledEdit:
        if (QLabel* label = BuddyLabelOf(window, qobject_cast<QWidget*>(control))) {
            label->setText(texts.text);
            qobject_cast<QWidget*>(control)->setToolTip(texts.hint);
        }
        break;
    case ControlTreatment::MenuItem:
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setText(texts.text);
            action->setToolTip(texts.hint);
            action->setStatusTip(texts.hint);
        }
        break;
    case ControlTreatment::ComboItems:
        // For combo boxes the entry's text holds the items.
        ReplaceComboItems(qobject_cast<QComboBox*>(control), ConvertedItems(lang, language, entry.text));
        break;
    case ControlTreatment::RadioGroup:
        // For radio groups the text is the caption, and the hint holds the button labels.
        RelabelRadioGroup(control, texts.text, ConvertedItems(lang, language, entry.hint));
        break;
    case ControlTreatment::None:
        break;
    }
}

bool IsInternalName(const QString& name)
{
    // Empty names and names starting with "qt_" mark Qt's own helper children, which are never
    // described.
    return name.isEmpty() || name.startsWith(QLatin1String("qt_"));
}

// Children of widgets that are one control to the user (a tab bar's scroll buttons, a combo box's view,
// a spin box's edit) are their own business, whatever their names.
bool InsideCompositeWidget(const QWidget* widget, const QWidget* window)
{
    // Walks up from the widget's parent to the window; any composite widget on the way means that
    // the child belongs to it.
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window; parent = parent->parentWidget()) {
        if (qobject_cast<const QTabBar*>(parent) || qobject_cast<const QComboBox*>(parent) ||
            qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QLineEdit*>(parent) ||
            qobject_cast<const QAbstractButton*>(parent) || qobject_cast<const QLabel*>(parent) ||
            qobject_cast<const QAbstractItemView*>(parent) || qobject_cast<const QTextEdit*>(parent) ||
            qobject_cast<const QPlainTextEdit*>(parent))
            return true;
    }
    return false;
}

AnsiString NameOf(const QObject* object)
{
    // Uses Latin-1, the reverse of NameToQString, so a name that is written out and read back
    // matches.
    return object->objectName().toLatin1().toStdString();
}

std::vector<WideString> ItemsOf(const QList<QAbstractButton*>& buttons)
{
    std::vector<WideString> items;
    for (QAbstractButton* button : buttons)
        items.push_back(ToWideString(button->text()));
    return items;
}

// A group box whose radio buttons have no names of their own is written as a radio group: its buttons are
// reachable only as the group's items.
bool IsRadioGroupBox(QGroupBox* box)
{
    // A group box with no radio buttons, or with any named radio button, is described as an
    // ordinary group box.
    const QList<QRadioButton*> radios = RadioButtonsOf(box);
    if (radios.isEmpty())
        return false;
    for (QRadioButton* radio : radios) {
        if (!IsInternalName(radio->objectName()))
            return false;
    }
    return true;
}

// The description of one named child; false for kinds a language file does not hold.
bool DescribeControl(QWidget* widget, ControlDescription& control)
{
    int tabIndex = 0;
    // A tab page is described by its tab's text and tooltip, whatever its widget class.
    if (QTabWidget* tabs = TabWidgetOf(widget, &tabIndex)) {
        control.classKey = ExportedClassKey(kWidgetTabPage);
        control.text = ToWideString(tabs->tabText(tabIndex));
        control.hint = ToWideString(tabs->tabToolTip(tabIndex));
        return true;
    }
    control.hint = ToWideString(widget->toolTip());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        control.classKey = ExportedClassKey(kWidgetLabel);
        control.text = ToWideString(label->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        control.classKey = ExportedClassKey(kWidgetComboBox);
        // A combo box's tooltip is not written out; its items are.
        control.hint.clear();
        for (int i = 0; i < combo->count(); ++i)
            control.items.push_back(ToWideString(combo->itemText(i)));
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        control.text = ToWideString(box->title());
        if (IsRadioGroupBox(box)) {
            control.classKey = ExportedClassKey(kWidgetRadioGroup);
            control.hint.clear();
            QList<QAbstractButton*> buttons;
            for (QRadioButton* radio : RadioButtonsOf(box))
                buttons.append(radio);
            control.items = ItemsOf(buttons);
        } else {
            control.classKey = ExportedClassKey(kWidgetGroupBox);
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        // The first matching button class wins, and any other button is described as a push
        // button.
        const WidgetKind kind = qobject_cast<QCheckBox*>(widget)      ? kWidgetCheckBox
                                : qobject_cast<QRadioButton*>(widget) ? kWidgetRadioButton
                                : qobject_cast<QToolButton*>(widget)  ? kWidgetToolButton
                                                                      : kWidgetPushButton;
        control.classKey = ExportedClassKey(kind);
        control.text = ToWideString(button->text());
    } else {
        // Other widgets, such as edits, spin boxes and plain containers, are not written out.
        return false;
    }
    return true;
}

} // namespace

QString ToQString(std::u16string_view text)
{
    // The view's data and size are used directly, so the text need not end in a zero.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

WideString ToWideString(const QString& text)
{
    return text.toStdU16String();
}

void TranslateWindows(const TLangObject& lang, int language, const QList<QWidget*>& windows)
{
    const Language* entry = lang.LanguageAt(language);
    // An unknown language index translates nothing.
    if (!entry)
        return;
    for (const FormEntry& form : entry->forms) {
        QWidget* window = FindWindow(windows, form.name);
        // A form whose window is not among the given windows is skipped.
        if (!window)
            continue;
        window->setWindowTitle(ToQString(lang.ToWide(form.caption, language)));
        for (const ControlEntry& control : form.controls)
            TranslateControl(lang, language, window, control);
    }
}

std::vector<std::string> UnresolvedControlEntries(const TLangObject& lang, int language, const QList<QWidget*>& windows)
{
    std::vector<std::string> problems;
    const Language* entry = lang.LanguageAt(language);
    if (!entry)
        return problems;
    for (const FormEntry& form : entry->forms) {
        QWidget* window = FindWindow(windows, form.name);
        if (!window)
            continue;
        const QList<QObject*> children = window->findChildren<QObject*>();
        for (const ControlEntry& control : form.controls) {
            // The entry named kLanguageNameControl is never checked against the window's controls.
            if (control.name == kLanguageNameControl)
                continue;
            const QString wanted = NameToQString(control.name);
            QList<QObject*> matches;
            for (QObject* child : children)
                if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
                    matches.append(child);
            const std::string where = form.name + "." + control.name + ": ";
            // Matching ignores case, as FindControl's fallback does; zero or two matches report
            // the count, as in "Main.Title: 2 controls of that name".
            if (matches.size() != 1) {
                problems.push_back(where + std::to_string(matches.size()) + " controls of that name");
                continue;
            }
            // A single match is still reported when TreatmentFor gives it no treatment, naming the
            // control's Qt class and the class key.
            if (TreatmentFor(control.classKey, KindsOf(window, matches.front())) == ControlTreatment::None)
                problems.push_back(where + "a " + matches.front()->metaObject()->className() + " does not take " +
                                   control.classKey);
        }
    }
    return problems;
}

bool ApplyLanguage(TLangObject& lang, int index)
{
    // If the language cannot be selected, nothing is translated and false is returned.
    if (!lang.Select(index))
        return false;
    TranslateWindows(lang, index, QApplication::topLevelWidgets());
    return true;
}

std::vector<WindowDescription> DescribeWindows(const QList<QWidget*>& windows)
{
    std::vector<WindowDescription> described;
    for (QWidget* window : windows) {
        // Null windows and windows without a usable name are left out.
        if (!window || IsInternalName(window->objectName()))
            continue;
        WindowDescription description;
        description.name = NameOf(window);
        description.caption = ToWideString(window->windowTitle());
        const QList<QWidget*> children = window->findChildren<QWidget*>();
        for (QWidget* child : children) {
            // A window owned by this one (the progress window of the main window) is described on its own.
            if (IsInternalName(child->objectName()) || child->window() != window ||
                InsideCompositeWidget(child, window))
                continue;
            ControlDescription control;
            control.name = NameOf(child);
            // Only children that DescribeControl accepts are added; a window is added even when it
            // has none.
            if (DescribeControl(child, control))
                description.controls.push_back(std::move(control));
        }
        described.push_back(std::move(description));
    }
    return described;
}

std::vector<WindowDescription> DescribeAllWindows()
{
    return DescribeWindows(QApplication::topLevelWidgets());
}

} // namespace qrl::gui
