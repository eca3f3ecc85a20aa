/*
 * Tests that a loaded language file retitles a window of every control kind it addresses, and that
 * a file generated from that window does the same again. TestWindow builds one widget of each
 * addressed kind under the object names the file uses, with design-time texts that differ from the
 * file's, so any text that changes shows a translation took place. LoadedLang parses kLangFile
 * into a TLangObject. TranslateWindows applies one language index to the windows it is given.
 * ApplyLanguage switches the object's current language and fails on an index past the last
 * language. DescribeWindows and GenerateLangFileLines turn a translated window back into file
 * text.
 */
#include "gui/lang_adapter.h"
#include "lang/lang_file.h"
#include "lang/lang_generate.h"
#include "util/codecs.h"

#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>
#include <string>
#include <type_traits>

namespace qrl::gui {
namespace {

// A window with one widget of every kind the language file addresses, in its design-time texts.
class TestWindow : public QWidget
{
public:
    TestWindow()
    {
        // The window's object name is what a "=" line of the file names. The file writes it as
        // "langtestform", and the test expects "Test window", so the lookup ignores case. The
        // "=NoSuchWindow" section's own Label1 line ("Not this window") must not leak into this
        // window.
        setObjectName("LangTestForm");
        setWindowTitle("Design caption");
        // Add puts every widget into layout(), which stays null until this layout is made, so it
        // has to be created before the first Add.
        new QVBoxLayout(this);
        label = Add<QLabel>("Label1", "label");
        label2 = Add<QLabel>("Label2", "second label");
        check = Add<QCheckBox>("CheckBox1", "check");
        button = Add<QPushButton>("Button1", "button");
        // QToolButton has no constructor taking a text, so Add drops the text and it is set here.
        tool = Add<QToolButton>("ToolButton1", "");
        tool->setText("tool");
        radio = Add<QRadioButton>("RadioButton1", "radio");

        group = Add<QGroupBox>("GroupBox1", "");
        group->setTitle("group");

        tabs = Add<QTabWidget>("PageControl1", "");
        // The tab pages' object names are the keys. Their tab texts are the lower-cased names, so
        // "tabsheet1" stays as it is where the file has no line for it.
        for (const char* name : {"TabSheet1", "TabSheet2"}) {
            auto* page = new QWidget;
            page->setObjectName(name);
            tabs->addTab(page, QString(name).toLower());
        }

        combo = Add<QComboBox>("ComboBox1", "");
        combo->addItems({"a", "b", "c", "d"});
        // A selection in the middle of the list, so the test can see that translating keeps it.
        combo->setCurrentIndex(2);
        combo2 = Add<QComboBox>("ComboBox2", "");
        combo2->addItems({"a", "b", "c", "d"});
        // The last item is selected while the file gives this box fewer items, so the old index no
        // longer exists after translation.
        combo2->setCurrentIndex(3);

        radioGroup = Add<QGroupBox>("RadioGroup1", "");
        radioGroup->setTitle("radio group");
        auto* radioLayout = new QVBoxLayout(radioGroup);
        // The group's buttons get no object name. The file's TRadioGroup line gives the title
        // first, then one text per button in order.
        for (const char* text : {"first", "second", "third"})
            radioLayout->addWidget(new QRadioButton(text, radioGroup));
        // The middle button is checked so the tests can see that renaming the buttons leaves the
        // check alone.
        RadioGroupButton(1)->setChecked(true);

        // A QButtonGroup is a plain QObject rather than a widget, so only its object name ties it
        // to the "ButtonGroup1" line. Its two buttons are added with empty names.
        buttonGroup = new QButtonGroup(this);
        buttonGroup->setObjectName("ButtonGroup1");
        for (const char* text : {"yes", "no"}) {
            auto* choice = Add<QRadioButton>("", text);
            buttonGroup->addButton(choice);
        }

        edit = Add<QLineEdit>("LabeledEdit1", "");
        editLabel = Add<QLabel>("", "edit label");
        // The label is the edit's buddy. The TLabeledEdit line's text lands on this label, and its
        // hint lands on the edit's tooltip.
        editLabel->setBuddy(edit);

        action = new QAction("action", this);
        action->setObjectName("MenuItem1");
        // The action is named and added to the window so the TMenuItem line can reach it through
        // the window.
        addAction(action);
    }

    // The tests take index i as the i-th button added to the group, in the order the constructor
    // created them.
    QRadioButton* RadioGroupButton(int i) const { return radioGroup->findChildren<QRadioButton*>().at(i); }

    QLabel* label;
    QLabel* label2;
    QCheckBox* check;
    QPushButton* button;
    QToolButton* tool;
    QRadioButton* radio;
    QGroupBox* group;
    QTabWidget* tabs;
    QComboBox* combo;
    QComboBox* combo2;
    QGroupBox* radioGroup;
    QButtonGroup* buttonGroup;
    QLineEdit* edit;
    QLabel* editLabel;
    QAction* action;

private:
    // if constexpr picks W's (text, parent) constructor where W has one. Otherwise the text is
    // dropped and the caller sets it after the call. Either way the widget gets the object name
    // and goes into the window's vertical layout.
    template <typename W>
    W* Add(const char* name, const char* text)
    {
        W* widget;
        if constexpr (std::is_constructible_v<W, QString, QWidget*>)
            widget = new W(text, this);
        else
            widget = new W(this);
        widget->setObjectName(name);
        layout()->addWidget(widget);
        return widget;
    }
};

// English (names written in other cases than the window's), then Russian in code page 1251.
const std::string kLangFile = "%English\t0\t1\n"
                              "=NoSuchWindow\tNothing\n"
                              "&Label1\tTLabel\tNot this window\t\n"
                              "=langtestform\tTest window\n"
                              "&Label1\tTLabel\tHello\tLabel hint\n"
                              "&checkbox1\tttntcheckbox\tCheck it\t\n"
                              "&Button1\tTTntButton\tPress\tButton hint\n"
                              "&ToolButton1\tTToolButton\tTool\t\n"
                              "&RadioButton1\tTRadioButton\tRadio\t\n"
                              "&GroupBox1\tTGroupBox\tGroup\t\n"
                              "&TabSheet2\tttnttabsheet\tSecond page\tPage hint\n"
                              "&ComboBox1\tTComboBox\tA\tB\tC\tD\t\n"
                              "&ComboBox2\tTComboBox\tA\tB\t\t\n"
                              "&RadioGroup1\tTRadioGroup\tMode\tOne\tTwo\tThree\t\n"
                              "&ButtonGroup1\tTRadioGroup\tUnused\tYes\tNo\t\n"
                              "&LabeledEdit1\tTLabeledEdit\tName:\tEdit hint\n"
                              "&MenuItem1\tTMenuItem\tOpen\tOpen hint\n"
                              "&Label2\tTCheckBox\tMismatch\t\n"
                              "&Button1X\tTButton\tNo such control\t\n"
                              "%Russian\t204\t2\n"
                              "=LangTestForm\t\xD2\xE5\xF1\xF2\n"
                              "&Label1\tTTntLabel\t\xCF\xF0\xE8\xE2\xE5\xF2\t\n"
                              "&ComboBox1\ttflatcombobox\t\xC0\t\xC1\t\xC2\t\xC3\t\n"
                              "&ComboBox2\tTComboBox\t\xC0\t\n";

TLangObject LoadedLang()
{
    // EXPECT rather than ASSERT, because the helper returns a value. A failed load still returns
    // the object, so the failure shows up in the tests that use it.
    TLangObject lang;
    const LoadResult result = lang.LoadFromText(kLangFile);
    EXPECT_TRUE(result.ok) << result.message;
    return lang;
}

TEST(LangAdapter, TranslatesEveryKindOfControl)
{
    const TLangObject lang = LoadedLang();
    TestWindow window;
    // Language 0 is the first "%" section of the file.
    TranslateWindows(lang, 0, {&window});

    EXPECT_EQ(window.windowTitle(), "Test window");
    EXPECT_EQ(window.label->text(), "Hello");
    EXPECT_EQ(window.label->toolTip(), "Label hint");
    EXPECT_EQ(window.check->text(), "Check it");
    EXPECT_EQ(window.button->text(), "Press");
    EXPECT_EQ(window.button->toolTip(), "Button hint");
    EXPECT_EQ(window.tool->text(), "Tool");
    EXPECT_EQ(window.radio->text(), "Radio");
    EXPECT_EQ(window.group->title(), "Group");
    // TabSheet1 has no line in the file, so its tab keeps its design text, while TabSheet2 gets
    // both its text and its tooltip.
    EXPECT_EQ(window.tabs->tabText(0), "tabsheet1");
    EXPECT_EQ(window.tabs->tabText(1), "Second page");
    EXPECT_EQ(window.tabs->tabToolTip(1), "Page hint");
    EXPECT_EQ(window.radioGroup->title(), "Mode");
    EXPECT_EQ(window.RadioGroupButton(0)->text(), "One");
    EXPECT_EQ(window.RadioGroupButton(2)->text(), "Three");
    EXPECT_TRUE(window.RadioGroupButton(1)->isChecked());
    EXPECT_EQ(window.buttonGroup->buttons().at(0)->text(), "Yes");
    EXPECT_EQ(window.buttonGroup->buttons().at(1)->text(), "No");
    EXPECT_EQ(window.editLabel->text(), "Name:");
    EXPECT_EQ(window.edit->toolTip(), "Edit hint");
    EXPECT_EQ(window.action->text(), "Open");
    EXPECT_EQ(window.action->toolTip(), "Open hint");
    // A key that does not fit the control's kind changes nothing.
    EXPECT_EQ(window.label2->text(), "second label");
}

TEST(LangAdapter, ComboBoxesKeepTheirSelectionWithoutNotifying)
{
    TLangObject lang = LoadedLang();
    TestWindow window;
    int changes = 0;
    // Counts index-change signals, so the test can prove that refilling the items emits none.
    QObject::connect(window.combo, &QComboBox::currentIndexChanged, [&changes] { ++changes; });
    TranslateWindows(lang, 0, {&window});

    EXPECT_EQ(window.combo->count(), 4);
    EXPECT_EQ(window.combo->currentIndex(), 2);
    EXPECT_EQ(window.combo->currentText(), "C");
    // "A<TAB>B<TAB><TAB>": A, B and an empty item; the old selection 3 is gone, so the first is selected.
    ASSERT_EQ(window.combo2->count(), 3);
    // The file's empty third field becomes an empty item rather than being dropped.
    EXPECT_EQ(window.combo2->itemText(2), "");
    EXPECT_EQ(window.combo2->currentIndex(), 0);
    EXPECT_EQ(changes, 0);

    // The user picks another item; switching the language keeps it and converts with the code page.
    window.combo->setCurrentIndex(1);
    // The window is not passed here, yet its texts change below. The returned true goes with the
    // current index moving to 1.
    EXPECT_TRUE(ApplyLanguage(lang, 1));
    EXPECT_EQ(lang.CurrentIndex(), 1);
    EXPECT_EQ(window.windowTitle(), "Тест");
    EXPECT_EQ(window.label->text(), "Привет");
    EXPECT_EQ(window.combo->currentIndex(), 1);
    // Index 1, picked by the user just before, survives the switch.
    EXPECT_EQ(window.combo->currentText(), "Б");
    // The Russian ComboBox2 line holds a single item, so the box shrinks to it and selects it.
    EXPECT_EQ(window.combo2->count(), 1);
    EXPECT_EQ(window.combo2->currentIndex(), 0);

    // There are only two languages, so index 2 fails and leaves both the current index and the
    // window's texts as they were.
    EXPECT_FALSE(ApplyLanguage(lang, 2));
    EXPECT_EQ(lang.CurrentIndex(), 1);
    EXPECT_EQ(window.label->text(), "Привет");
}

TEST(LangAdapter, GeneratedFileTranslatesAFreshWindowAlike)
{
    const TLangObject lang = LoadedLang();
    TestWindow translated;
    TranslateWindows(lang, 0, {&translated});

    const std::vector<WindowDescription> described = DescribeWindows({&translated});
    ASSERT_EQ(described.size(), 1u);
    EXPECT_EQ(described[0].name, "LangTestForm");
    // Every named control of a kind the file holds, and nothing of the widgets' insides (a tab bar's
    // scroll buttons, a combo box's list) nor the radio group's unnamed buttons.
    std::set<std::string> keys;
    for (const ControlDescription& control : described[0].controls)
        keys.insert(control.name + " " + control.classKey);
    const std::set<std::string> expectedKeys = {
        "Label1 TLabel",       "Label2 TLabel",           "CheckBox1 TCheckBox",
        "Button1 TButton",     "ToolButton1 TToolButton", "RadioButton1 TRadioButton",
        "GroupBox1 TGroupBox", "TabSheet1 TTabSheet",     "TabSheet2 TTabSheet",
        "ComboBox1 TComboBox", "ComboBox2 TComboBox",     "RadioGroup1 TRadioGroup",
    };
    EXPECT_EQ(keys, expectedKeys);

    TLangObject generated;
    // The generated lines are joined into one text and must parse as a valid file before any
    // translation is checked.
    ASSERT_TRUE(generated.LoadFromText(JoinTextLines(GenerateLangFileLines(described, 1))).ok);
    TestWindow fresh;
    // A fresh window still holds the design texts, so every match below comes from the generated
    // file alone.
    TranslateWindows(generated, 0, {&fresh});
    EXPECT_EQ(fresh.windowTitle(), translated.windowTitle());
    EXPECT_EQ(fresh.label->toolTip(), "Label hint");
    EXPECT_EQ(fresh.button->text(), "Press");
    EXPECT_EQ(fresh.tabs->tabText(1), "Second page");
    EXPECT_EQ(fresh.radioGroup->title(), "Mode");
    EXPECT_EQ(fresh.RadioGroupButton(2)->text(), "Three");
    EXPECT_EQ(fresh.combo2->count(), 3);
    // All four items, not just the selected one, have to match the window translated from the
    // hand-written file.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(fresh.combo->itemText(i), translated.combo->itemText(i));
}

} // namespace
} // namespace qrl::gui
