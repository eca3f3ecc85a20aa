// The phrase editor on a copy of the delivered language file: a phrase and a control entry reach every
// language and the file loads and checks again; a write that fails keeps the file. The language-file tools
// of the service page: "Comps OK?", "Add phrase to comps.txt" and "Generate LangFile".

#include "gui/lang_adapter.h"
#include "gui/lang_tools.h"
#include "gui/phrase_editor_window.h"
#include "gui_rig.h"
#include "lang/lang_file.h"
#include "lang/phrase_insert.h"
#include "util/codecs.h"
#include "util/codepage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace qrl::gui {
namespace {

namespace fs = std::filesystem;
using test_rig::Choose;
using test_rig::Rig;

// Indexes into the file's languages, as PhraseCount, PhraseWide and LanguageAt take them; the
// tests use the same three on the copied file and on the file read back from disk.
constexpr int kEnglish = 0;
constexpr int kLithuanian = 1;
constexpr int kRussian = 2;

// The delivered language file copied into a folder of its own, loaded.
struct LangCopy
{
    // Members are built in the order they are declared, so dir must stay declared before folder
    // and path, which are computed from dir.Path().
    LangCopy() : folder(dir.Path() / "lang"), path((folder / "comps.txt").string())
    {
        fs::create_directories(folder);
        // Each test edits its own copy in a fresh temporary folder, so the delivered file under
        // QRL_DATA_DIR is never written.
        fs::copy_file(QRL_DATA_DIR "/comps.txt", path);
        // The original text is kept so tests can split it into lines and compare the file after a
        // failed write.
        content = test::ReadFileText(path);
        lang = TLangObject(path);
        // The result is only recorded here; every test asserts loaded before it touches lang.
        loaded = lang.Load().ok;
    }
    test::TempDir dir;
    fs::path folder;
    std::string path;
    std::string content;
    TLangObject lang;
    bool loaded = false;
};

// The window open on a language object, every box answered in advance.
struct Editor
{
    explicit Editor(TLangObject& lang) : window(lang)
    {
        // Clearing the record first makes Shown() list only what this window reports.
        MessageService::Instance().ClearRecord();
        MessageService::Instance().SetUnattended(true);
        window.Open();
        QCoreApplication::processEvents();
    }
    // Puts the message service back to normal so later tests in the same run see their boxes
    // again.
    ~Editor() { MessageService::Instance().SetUnattended(false); }
    template <class T>
    T* Find(const char* name) const
    {
        return window.findChild<T*>(name);
    }
    void ChooseForm(const QString& entry) const
    {
        auto* box = Find<QComboBox>("FormBox");
        Choose(box, box->findText(entry));
    }
    void Type(const QString& text, const QString& lithuanian) const
    {
        // The English text is typed key by key so the memo's own key handling applies, as in the
        // Return test; the Lithuanian text is set directly.
        QTest::keyClicks(Find<QPlainTextEdit>("TextMemo"), text);
        Find<QPlainTextEdit>("LithuanianMemo")->setPlainText(lithuanian);
    }
    PhraseEditorWindow window;
};

// Flattens the recorded messages into kind and text pairs so a whole list can be compared with one
// EXPECT_EQ.
std::vector<std::pair<MessageKind, QString>> Shown()
{
    std::vector<std::pair<MessageKind, QString>> shown;
    for (const MessageService::Shown& m : MessageService::Instance().Messages())
        shown.emplace_back(m.kind, m.text);
    return shown;
}

// Looks the window up by its bare name, without the "=" the combo box shows; gives nullptr when
// the language has no such window.
const FormEntry* FormOf(const TLangObject& lang, int language, std::string_view name)
{
    for (const FormEntry& form : lang.LanguageAt(language)->forms)
        if (form.name == name)
            return &form;
    return nullptr;
}

TEST(PhraseEditor, AddsAPhraseToEveryLanguageAndReloadsTheFile)
{
    LangCopy copy;
    ASSERT_TRUE(copy.loaded);
    ASSERT_EQ(copy.lang.Check(), "");
    // Phrase indexes run from 1 to the count, so with, say, 500 phrases the new one gets index 501
    // and every language's count becomes 501.
    const int before = copy.lang.PhraseCount(kRussian);
    Editor editor(copy.lang);

    // The lists as the file gives them, the name proposed for the first class.
    const std::vector<AnsiString> lines = SplitTextLines(copy.content);
    auto* forms = editor.Find<QComboBox>("FormBox");
    auto* classes = editor.Find<QComboBox>("ClassBox");
    auto* name = editor.Find<QLineEdit>("NameEdit");
    // The combo box lists exactly what FormListEntries and ClassListEntries find in the file's
    // lines, in that order.
    ASSERT_EQ(forms->count(), static_cast<int>(FormListEntries(lines).size()));
    EXPECT_EQ(forms->itemText(0), "=Form1");
    EXPECT_EQ(forms->itemText(forms->count() - 1), "MESSAGE");
    ASSERT_EQ(classes->count(), static_cast<int>(ClassListEntries(lines).size()));
    EXPECT_EQ(name->text(), QString::fromStdString(DefaultEntryName(ClassListEntries(lines).front())));
    EXPECT_FALSE(name->isHidden());

    editor.ChooseForm("MESSAGE");
    EXPECT_TRUE(name->isHidden() && classes->isHidden()) << "a phrase has no name and no class";
    editor.Type("Nothing to save", QString::fromUtf8("Nėra ką išsaugoti"));
    // The expected texts below have no line break, so the Return typed here must not end up in the
    // stored phrase.
    QTest::keyClick(editor.Find<QPlainTextEdit>("TextMemo"), Qt::Key_Return); // a line break is no part of it
    editor.Find<QPushButton>("AddButton")->click();

    const int index = before + 1;
    const std::vector<std::pair<MessageKind, QString>> expected{
        {MessageKind::Information, QString("PhraseIndex: %1").arg(index)},
        {MessageKind::Information, "comps.txt OK"},
    };
    EXPECT_EQ(Shown(), expected);
    // The object the program uses has the new file; so does the disk.
    TLangObject fromDisk(copy.path);
    // The same checks run on the object the editor changed and on a fresh object read from disk;
    // the fresh one is loaded only when its turn comes.
    for (const TLangObject* lang : {&copy.lang, &fromDisk}) {
        if (lang == &fromDisk) {
            ASSERT_TRUE(fromDisk.Load().ok);
        }
        for (int language : {kEnglish, kLithuanian, kRussian})
            EXPECT_EQ(lang->PhraseCount(language), index);
        EXPECT_EQ(lang->PhraseWide(index, kEnglish), u"Nothing to save");
        EXPECT_EQ(lang->PhraseWide(index, kLithuanian), u"Nėra ką išsaugoti");
        // Only English and Lithuanian were typed, so Russian receives the English text.
        EXPECT_EQ(lang->PhraseWide(index, kRussian), u"Nothing to save");
        EXPECT_EQ(lang->Check(), "");
    }
}

TEST(PhraseEditor, AddsAControlEntryUnderTheChosenWindow)
{
    LangCopy copy;
    ASSERT_TRUE(copy.loaded);
    // Counts are taken before the editor opens, so the assertions below see exactly one added
    // entry.
    const std::size_t before = FormOf(copy.lang, kEnglish, "LDForm")->controls.size();
    const std::size_t form1Before = FormOf(copy.lang, kEnglish, "Form1")->controls.size();
    Editor editor(copy.lang);
    editor.ChooseForm("=LDForm");
    auto* classes = editor.Find<QComboBox>("ClassBox");
    Choose(classes, classes->findText("TButton"));
    auto* name = editor.Find<QLineEdit>("NameEdit");
    // The name proposed for the "TButton" class.
    EXPECT_EQ(name->text(), "Button");
    name->setText("ExportButton");
    editor.Type("Export", "Eksportuoti");
    // From the keyboard: Ctrl+Enter adds wherever the focus is.
    editor.Find<QPlainTextEdit>("TextMemo")->setFocus();
    QTest::keyClick(editor.Find<QPlainTextEdit>("TextMemo"), Qt::Key_Return, Qt::ControlModifier);

    // A control entry gets no "PhraseIndex" message; the file check is the only thing reported.
    EXPECT_EQ(Shown(), (std::vector<std::pair<MessageKind, QString>>{{MessageKind::Information, "comps.txt OK"}}));
    const std::pair<int, const char*> texts[] = {
        {kEnglish, "Export"}, {kLithuanian, "Eksportuoti"}, {kRussian, "Export"}};
    for (const auto& [language, text] : texts) {
        SCOPED_TRACE(language);
        const FormEntry* form = FormOf(copy.lang, language, "LDForm");
        ASSERT_EQ(form->controls.size(), before + 1);
        const ControlEntry& added = form->controls.back();
        EXPECT_EQ(added.name, "ExportButton");
        EXPECT_EQ(added.classKey, "TButton");
        EXPECT_EQ(added.text, text);
        EXPECT_EQ(added.hint, "");
    }
    EXPECT_EQ(FormOf(copy.lang, kEnglish, "Form1")->controls.size(), form1Before) << "other windows keep theirs";

    QTest::keyClick(&editor.window, Qt::Key_Escape);
    EXPECT_FALSE(editor.window.isVisible()) << "Esc closes the window";
}

TEST(PhraseEditor, AWriteThatFailsKeepsTheFileAndNamesIt)
{
    LangCopy copy;
    ASSERT_TRUE(copy.loaded);
    const int before = copy.lang.PhraseCount(kEnglish);
    Editor editor(copy.lang);
    editor.ChooseForm("MESSAGE");
    editor.Type("Lost", "");
    {
        // The folder is read-only only inside this block, while the Add click tries to write.
        test::ReadOnlyFolder readOnly(copy.folder);
        editor.Find<QPushButton>("AddButton")->click();
    }
    const std::vector<std::pair<MessageKind, QString>> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, MessageKind::Error);
    EXPECT_TRUE(shown[0].second.contains(QString::fromStdString(copy.path))) << shown[0].second.toStdString();
    // Both the file on disk and the loaded object stay as they were before the attempt.
    EXPECT_EQ(test::ReadFileText(copy.path), copy.content);
    EXPECT_EQ(copy.lang.PhraseCount(kEnglish), before);
}

TEST(PhraseEditor, EveryEntryOfItsWindowFitsAControl)
{
    LangCopy copy;
    ASSERT_TRUE(copy.loaded);
    Editor editor(copy.lang);
    for (int language : {kEnglish, kLithuanian, kRussian}) {
        SCOPED_TRACE(language);
        // An empty list means every entry the file holds for this window names a control the
        // window really has.
        EXPECT_EQ(UnresolvedControlEntries(copy.lang, language, {&editor.window}), std::vector<std::string>{});
        TranslateWindows(copy.lang, language, {&editor.window});
        // The title must equal the window's caption for that language, converted with that
        // language's ToWide.
        EXPECT_EQ(ToWideString(editor.window.windowTitle()),
                  copy.lang.ToWide(FormOf(copy.lang, language, "CompsEditorForm")->caption, language));
    }
    // After all three languages have been applied, this label still reads "LT".
    EXPECT_EQ(editor.Find<QLabel>("LithuanianLabel")->text(), "LT");
    // Every field is reached from its label.
    for (const char* label : {"FormLabel", "ClassLabel", "NameLabel", "TextLabel", "LithuanianLabel"})
        EXPECT_NE(editor.Find<QLabel>(label)->buddy(), nullptr) << label;
}

// "Comps OK?" shows the check of the language object the program has loaded; "Add phrase to comps.txt"
// opens the editor. The page holding them has its tab only in the service modes.
TEST(PhraseEditor, ServicePageChecksTheLoadedFileAndOpensTheEditor)
{
    // A rig in the default mode hides the tab holding the service tools.
    Rig normal;
    auto* tabs = normal.Find<QTabWidget>("PageControl1");
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(normal.Find<QWidget>("LogSheet"))));

    Rig rig({}, OperatingMode::Service);
    tabs = rig.Find<QTabWidget>("PageControl1");
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(rig.Find<QWidget>("LogSheet"))));
    auto* check = rig.Find<QPushButton>("CompsOkButton");
    ASSERT_NE(check, nullptr);
    MessageService::Instance().ClearRecord();
    check->click();
    EXPECT_EQ(Shown(), (std::vector<std::pair<MessageKind, QString>>{{MessageKind::Information, "comps.txt OK"}}));

    // A file whose Lithuanian lacks its last phrase.
    LangCopy copy;
    // The copy is loaded here but only its text is used; the broken file is written back below.
    std::vector<AnsiString> lines = SplitTextLines(copy.content);
    const auto russian =
        std::find_if(lines.begin(), lines.end(), [](const AnsiString& l) { return l.starts_with("%Russian"); });
    ASSERT_NE(russian, lines.end());
    // Walks backwards from the "%Russian" header to the last non-empty line before it, which must
    // be a "$" phrase line.
    const auto lastPhrase =
        std::find_if(std::make_reverse_iterator(russian), lines.rend(), [](const AnsiString& l) { return !l.empty(); });
    ASSERT_TRUE(lastPhrase->starts_with("$"));
    // For a reverse iterator r, std::next(r).base() points at the same element as r, so this
    // erases exactly that phrase line.
    lines.erase(std::next(lastPhrase).base());
    test::WriteFileText(copy.path, JoinTextLines(lines));
    TLangObject& lang = rig.window->Lang();
    // Replaces the window's loaded language object so "Comps OK?" checks the broken file.
    lang = TLangObject(copy.path);
    ASSERT_TRUE(lang.Load().ok);
    ASSERT_NE(lang.Check(), "");
    MessageService::Instance().ClearRecord();
    check->click();
    // The box shows the check text converted from ANSI to wide, and nothing else.
    EXPECT_EQ(Shown(), (std::vector<std::pair<MessageKind, QString>>{
                           {MessageKind::Information, ToQString(AnsiToWide(lang.Check()))}}));
    EXPECT_TRUE(Shown().at(0).second.contains("Lithuanian turi skirtinga kieki zinuciu"));

    PhraseEditorWindow editor(lang);
    // The hook is replaced so the button opens this local editor, built on the broken object.
    rig.window->OpenPhraseEditor = [&editor] { editor.Open(); };
    rig.Find<QPushButton>("AddPhraseButton")->click();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(editor.findChild<QComboBox*>("FormBox")->itemText(0), "=Form1") << "its lists come from the file";
}

TEST(PhraseEditor, GenerateLangFileWritesTheProgramsWindowsInTheirOrder)
{
    Rig rig({}, OperatingMode::Service);
    PhraseEditorWindow editor(rig.window->Lang());
    // Every window must carry the applied language before its controls are written out.
    ASSERT_TRUE(rig.window->FirstIdleStep()); // the language applied to every window
    const QString working = QDir::currentPath();
    // The file is written to the current directory, so the test moves into the rig's folder for
    // the click and then moves back.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(rig.folder.Path().string())));
    rig.Find<QPushButton>("GenerateLangFileButton")->click();
    QDir::setCurrent(working);

    const std::string file = (rig.folder.Path() / "comps2.txt").string();
    const std::vector<AnsiString> lines = SplitTextLines(test::ReadFileText(file));
    ASSERT_FALSE(lines.empty());
    const Language* current = rig.window->Lang().LanguageAt(kCurrentLanguage);
    // The first line names the current language's number after fixed fields.
    EXPECT_EQ(lines.front(), "%Lithuania\t186\t" + std::to_string(current->number));
    std::vector<AnsiString> windows;
    // Window headers start with "=" and end at the first tab; their order must follow the
    // program's windows.
    for (const AnsiString& line : lines)
        if (line.starts_with('='))
            windows.push_back(line.substr(0, line.find('\t')));
    EXPECT_EQ(windows, (std::vector<AnsiString>{"=Form1", "=CompsEditorForm", "=Form5"}));
    // Each window's own controls: the progress window's label under "=Form5" only, not also under its owner.
    std::vector<AnsiString> label1In;
    AnsiString window;
    // Remembers the last header seen, so each "Label1" line is attributed to the window it falls
    // under.
    for (const AnsiString& line : lines) {
        if (line.starts_with('='))
            window = line.substr(0, line.find('\t'));
        else if (line.starts_with("&Label1\t"))
            label1In.push_back(window);
    }
    EXPECT_EQ(label1In, std::vector<AnsiString>{"=Form5"});
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const AnsiString& l) { return l.starts_with("&CompsOkButton\tTButton\tComps OK?\t"); }),
              lines.end());
    TLangObject generated;
    // The generated text must load again as a language file.
    EXPECT_TRUE(generated.LoadFromText(test::ReadFileText(file)).ok);
    const std::vector<std::pair<MessageKind, QString>> shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().second.contains(QString::fromStdString(file))) << "it says where the file went";

    // A folder that cannot be written: an error naming the file, and the file written before stays whole.
    const std::string before = test::ReadFileText(file);
    MessageService::Instance().ClearRecord();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(rig.folder.Path().string())));
    {
        test::ReadOnlyFolder readOnly(rig.folder.Path());
        rig.Find<QPushButton>("GenerateLangFileButton")->click();
    }
    QDir::setCurrent(working);
    const std::vector<std::pair<MessageKind, QString>> failed = Shown();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].first, MessageKind::Error);
    EXPECT_TRUE(failed[0].second.contains(QString::fromStdString(file))) << failed[0].second.toStdString();
    EXPECT_EQ(test::ReadFileText(file), before);
}

} // namespace
} // namespace qrl::gui
