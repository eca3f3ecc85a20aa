// The "Phrases" step and the hidden "Advanced settings" page against the simulator: what a read shows, what
// the lists' editors, check marks and boxes change, what the write stores in the module, the language.

#include "gui/advanced_page.h"
#include "gui/lang_adapter.h"
#include "gui/names_lists.h"
#include "gui/phrases_page.h"
#include "gui/wizard_steps.h"
#include "gui_rig.h"
#include "util/codecs.h"
#include "util/phrase_ids.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

namespace qrl::gui {
namespace {

using test_rig::kReadLimitMs;
using test_rig::Rig;

constexpr int kIdx = ElementNamesModel::kIdxColumn;
constexpr int kName = ElementNamesModel::kNameColumn;

// UTF-16 big-endian, as the module keeps names and phrases.
tduomenys Wide(std::u16string_view text, std::size_t at = 0)
{
    tduomenys bytes(at, 0);
    const tduomenys wide = WideToBytes(text);
    bytes.insert(bytes.end(), wide.begin(), wide.end());
    return bytes;
}

// The name the simulator stores for an item, from its UTF-16 field up to the first zero character.
WideString StoredWide(const Rig& rig, sim::SettingKey key, int at)
{
    const tduomenys stored = rig.module->Settings().Get(key).value_or(tduomenys{});
    const WideString text = BytesToWide(stored, at, static_cast<int>(stored.size()) - at);
    return text.substr(0, text.find(u'\0'));
}

tduomenys StoredBytes(const Rig& rig, std::uint8_t code, std::size_t count)
{
    const tduomenys stored = rig.module->Settings().Get({code, 0, 0}).value_or(tduomenys{});
    return tduomenys(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(std::min(count, stored.size())));
}

PhrasesPage* Page(const Rig& rig)
{
    return rig.window->Wizard()->FindPage<PhrasesPage>();
}

QString Cell(const QTableView* view, int row, int column, int role = Qt::DisplayRole)
{
    return view->model()->index(row, column).data(role).toString();
}

bool Ticked(const QTableView* view, int row)
{
    return view->model()->index(row, kIdx).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The view's open editor (a closed one is hidden until it is deleted).
QLineEdit* OpenEditor(QTableView* view)
{
    for (QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>("NameEditor"))
        if (!editor->isHidden())
            return editor;
    return nullptr;
}

// Enter in an editor: the view takes the text once the key is handled.
void Submit(QLineEdit* editor, Qt::Key key = Qt::Key_Return)
{
    QTest::keyClick(editor, key);
    QApplication::processEvents();
}

TEST(PhrasesPage, ReadShowsTheModulesNamesMarksAndPhrases)
{
    Rig rig({}, OperatingMode::Normal, test_rig::kProgramLangFile); // letters and defaults of the languages
    // The zone names sit under key {0x90, 1, row} and the user names under {0x90, 3, row}, each
    // after two bytes of padding; this one is zone row 2.
    rig.module->Settings().Set({0x90, 1, 2}, Wide(u"  Back door", 2));
    rig.module->Settings().Set({0x90, 3, 5}, Wide(u"Ona", 2));
    // Bit 0 of byte 0 is zone 1: 0x05 sets bits 0 and 2 (zones 1 and 3), and 0x80 in byte 7 is bit
    // 63 (zone 64).
    rig.module->Settings().Set({0xA9, 0, 0}, tduomenys{0x05, 0, 0, 0, 0, 0, 0, 0x80}); // zones 1, 3 and 64
    rig.module->Settings().Set({0xAE, 0, 0}, tduomenys{0xFF});                         // every partition
    rig.module->Settings().Set({0xAD, 0, 0}, tduomenys{0x00, 0x00});                   // no PGM
    // Phrase row 20 under key {0xAC, 0, 20}, with its text after one padding byte.
    rig.module->Settings().Set({0xAC, 0, 20}, Wide(u"Gedimas", 1));
    ASSERT_TRUE(rig.PlugAndRead());
    const PhrasesPage* page = Page(rig);
    ASSERT_NE(page, nullptr);

    const QTableView* zones = page->List(ElementKind::Zone)->View();
    ASSERT_EQ(zones->model()->rowCount(), 64);
    EXPECT_EQ(Cell(zones, 2, kName), "Back door") << "leading blanks are trimmed";
    EXPECT_EQ(Cell(zones, 2, kIdx), "Z3");
    // Row 3 has no name set here and is expected to read as Zone4.
    EXPECT_EQ(Cell(zones, 3, kName), "Zone4");
    // The ticks follow the bits of 0xA9 above: rows 0, 2 and 63 are ticked, rows 1 and 62 are not.
    for (const auto& [row, ticked] : {std::pair{0, true}, {1, false}, {2, true}, {62, false}, {63, true}}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Ticked(zones, row), ticked);
    }
    const QTableView* users = page->List(ElementKind::User)->View();
    EXPECT_EQ(Cell(users, 5, kName), "Ona");
    // User rows are numbered from zero (row 5 is U5), while zone rows start at one (row 2 is Z3).
    EXPECT_EQ(Cell(users, 5, kIdx), "U5");

    // Row counts and the boxes above the lists follow the marks.
    struct BoxCase
    {
        ElementKind kind;
        int rows;
        Qt::CheckState box;
    };
    // Partitions (one byte, 0xFF) give 8 rows, all ticked; PGMs (two zero bytes) give 16 rows,
    // none ticked; a list with only some rows ticked shows a partial box.
    for (const BoxCase& c :
         {BoxCase{ElementKind::Zone, 64, Qt::PartiallyChecked}, BoxCase{ElementKind::Partition, 8, Qt::Checked},
          BoxCase{ElementKind::Pgm, 16, Qt::Unchecked}, BoxCase{ElementKind::Module, 16, Qt::PartiallyChecked},
          BoxCase{ElementKind::User, 64, Qt::PartiallyChecked}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(page->List(c.kind)->View()->model()->rowCount(), c.rows);
        EXPECT_EQ(page->List(c.kind)->AllBox()->checkState(), c.box);
    }

    const QTableView* phrases = page->PhrasesView();
    ASSERT_EQ(phrases->model()->rowCount(), kShownPhraseCount);
    EXPECT_EQ(Cell(phrases, 20, 0), "Gedimas");
    // A phrase the module stores has no foreground colour set, unlike the silver default in the
    // next test.
    EXPECT_FALSE(phrases->model()->index(20, 0).data(Qt::ForegroundRole).isValid()) << "a phrase of its own";
    EXPECT_EQ(Cell(phrases, 0, 0), "Alarm");
}

TEST(PhrasesPage, EmptyPhraseShowsTheFirstLanguageDefaultInSilver)
{
    Rig rig({}, OperatingMode::Normal, test_rig::kProgramLangFile); // letters and defaults of the languages
    ASSERT_TRUE(rig.PlugAndRead());
    const QTableView* phrases = Page(rig)->PhrasesView();
    const TLangObject& lang = rig.window->Lang();
    // The simulated module holds phrases 0..14 only; 16 shows the default of phrase 144.
    ASSERT_TRUE(rig.window->Config().Names().phrases[16].empty());
    // DefaultPhraseNumber maps the shown row to the phrase whose default fills it, and the second
    // argument picks language 0.
    const QString english = ToQString(lang.PhraseWide(DefaultPhraseNumber(16), 0));
    ASSERT_FALSE(english.isEmpty());
    EXPECT_EQ(Cell(phrases, 16, 0), english);
    EXPECT_EQ(phrases->model()->index(16, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    // The display role shows the default, but the edit role stays empty, so opening the editor
    // does not turn the default into a stored phrase.
    EXPECT_EQ(Cell(phrases, 16, 0, Qt::EditRole), "") << "the editor starts empty: the default is not the phrase";

    // Another language keeps the reminder in the first language: it is what the module uses.
    ASSERT_GE(lang.LanguageCount(), 3);
    rig.window->SelectLanguage(2);
    // The two languages differ here, so a display that followed the current language would fail
    // the next check.
    ASSERT_NE(lang.PhraseWide(DefaultPhraseNumber(16)), lang.PhraseWide(DefaultPhraseNumber(16), 0));
    EXPECT_EQ(Cell(phrases, 16, 0), english);
}

TEST(PhrasesPage, EditsFromTheKeyboardAreWrittenToTheModule)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    // The step is shown so that the key clicks below reach visible widgets.
    rig.ShowStep(kStepPhrases);
    PhrasesPage* page = Page(rig);
    const NamesGroup& names = rig.window->Config().Names();
    NamesTableView* zones = page->List(ElementKind::Zone)->View();

    // F2 on the check column edits the name of the row; the editor holds 16 characters.
    zones->setCurrentIndex(zones->model()->index(0, kIdx));
    QTest::keyClick(zones, Qt::Key_F2);
    QLineEdit* editor = OpenEditor(zones);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Zone1") << "the editor opens with the current name";
    editor->clear();
    QTest::keyClicks(editor, "Living room window");
    Submit(editor);
    // The 18 typed characters are cut to 16: "Living room wind" is 6 + 1 + 4 + 1 + 4 characters.
    EXPECT_EQ(names.Name(ElementKind::Zone, 0), u"Living room wind");
    EXPECT_EQ(Cell(zones, 0, kName), "Living room wind");

    // Esc drops an edit.
    zones->setCurrentIndex(zones->model()->index(1, kName));
    // Return on the name column opens the editor, as F2 does on the check column.
    QTest::keyClick(zones, Qt::Key_Return);
    editor = OpenEditor(zones);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Attic");
    QTest::keyClick(editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(OpenEditor(zones), nullptr);
    // Esc closed the editor and left the name as it was.
    EXPECT_EQ(names.Name(ElementKind::Zone, 1), u"Zone2");

    // Space clears the check marks of the selected rows (the current one is ticked); the box shows the rest.
    zones->setCurrentIndex(zones->model()->index(0, kName));
    // The cells from (0, 0) to (1, 1) with the Rows flag select whole rows 0 and 1.
    zones->selectionModel()->select(QItemSelection(zones->model()->index(0, 0), zones->model()->index(1, 1)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTest::keyClick(zones, Qt::Key_Space);
    // Space unticked both selected rows, not just the current one, and row 2 outside the selection
    // is untouched.
    EXPECT_FALSE(names.IsUsed(ElementKind::Zone, 0));
    EXPECT_FALSE(names.IsUsed(ElementKind::Zone, 1));
    EXPECT_TRUE(names.IsUsed(ElementKind::Zone, 2));
    EXPECT_FALSE(Ticked(zones, 0));

    // The box above the PGMs (two of them ticked) ticks them all; Space on the box works as a click.
    QCheckBox* pgmBox = page->List(ElementKind::Pgm)->AllBox();
    EXPECT_EQ(pgmBox->checkState(), Qt::PartiallyChecked);
    QTest::keyClick(pgmBox, Qt::Key_Space);
    EXPECT_EQ(pgmBox->checkState(), Qt::Checked);
    // Row 15 is the last of the 16 PGMs.
    EXPECT_TRUE(Ticked(page->List(ElementKind::Pgm)->View(), 15));

    // An additional phrase, and a user's name left open in its editor when the write starts.
    NamesTableView* phrases = page->PhrasesView();
    phrases->setCurrentIndex(phrases->model()->index(3, 0));
    QTest::keyClick(phrases, Qt::Key_F2);
    ASSERT_NE(OpenEditor(phrases), nullptr);
    OpenEditor(phrases)->setText("Neapsaugota");
    // Key_Enter (the keypad key) submits the same way Return does.
    Submit(OpenEditor(phrases), Qt::Key_Enter);
    NamesTableView* users = page->List(ElementKind::User)->View();
    users->EditRow(40);
    ASSERT_NE(OpenEditor(users), nullptr);
    // The text is set but not submitted, so the stored "Service" below shows that the write takes
    // the text of an open editor.
    OpenEditor(users)->setText("Service");

    ASSERT_TRUE(rig.SendAndReadBack());
    // The zone names are read back from offset 2 of their settings and the phrases from offset 1,
    // as they were written in the first test.
    EXPECT_EQ(StoredWide(rig, {0x90, 1, 0}, 2), u"Living room wind");
    EXPECT_EQ(StoredWide(rig, {0x90, 1, 1}, 2), u"Zone2");
    EXPECT_EQ(StoredWide(rig, {0x90, 3, 40}, 2), u"Service");
    EXPECT_EQ(StoredWide(rig, {0xAC, 0, 3}, 1), u"Neapsaugota");
    // 0xFC leaves bits 0 and 1 (zones 1 and 2) clear and bits 2 to 7 (zones 3 to 8) set, and the
    // other seven bytes are zero.
    EXPECT_EQ(StoredBytes(rig, 0xA9, 8), (tduomenys{0xFC, 0, 0, 0, 0, 0, 0, 0}));
    // The box ticked all 16 PGM bits.
    EXPECT_EQ(StoredBytes(rig, 0xAD, 2), (tduomenys{0xFF, 0xFF}));
    // Read back, the lists show the same.
    EXPECT_EQ(Cell(zones, 0, kName), "Living room wind");
    EXPECT_FALSE(Ticked(zones, 0));
    // The write and the read back leave no messages.
    EXPECT_TRUE(MessageService::Instance().Messages().empty());
}

TEST(PhrasesPage, LanguageSwitchTranslatesIdxLettersAndKeepsTheSelection)
{
    Rig rig({}, OperatingMode::Normal, test_rig::kProgramLangFile); // letters and defaults of the languages
    ASSERT_TRUE(rig.PlugAndRead());
    rig.ShowStep(kStepPhrases);
    PhrasesPage* page = Page(rig);
    NamesTableView* zones = page->List(ElementKind::Zone)->View();
    zones->setCurrentIndex(zones->model()->index(5, kName));
    zones->selectionModel()->select(QItemSelection(zones->model()->index(4, 0), zones->model()->index(6, 1)),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The rows 4 to 6 are selected, with row 5 current.
    const int selected = static_cast<int>(zones->selectionModel()->selectedRows().size());
    ASSERT_EQ(selected, 3);

    const TLangObject& lang = rig.window->Lang();
    const std::vector<std::pair<ElementKind, int>> cases{
        {ElementKind::Zone, 0}, {ElementKind::User, 63}, {ElementKind::Partition, 7}, {ElementKind::Pgm, 0}};
    // Ending at language 0 lets the last check compare with the known "Z1".
    for (const int language : {2, 1, 0}) {
        SCOPED_TRACE(language);
        rig.window->SelectLanguage(language);
        for (const auto& [kind, row] : cases) {
            const QString word = ToQString(lang.PhraseWide(KindInfo(kind).wordPhrase));
            ASSERT_FALSE(word.isEmpty());
            // The label is the first letter of the kind's word plus the row plus the kind's first
            // number, so zone row 0 gives Z1 and user row 63 gives U63.
            EXPECT_EQ(Cell(page->List(kind)->View(), row, kIdx),
                      word.left(1) + QString::number(row + KindInfo(kind).firstNumber));
        }
        // Relabelling the rows on a language switch keeps the selection and the current row.
        EXPECT_EQ(zones->selectionModel()->selectedRows().size(), selected);
        EXPECT_EQ(zones->currentIndex().row(), 5);
    }
    EXPECT_EQ(Cell(zones, 0, kIdx), "Z1");
}

TEST(PhrasesPage, SetDefaultFillsTheCurrentLanguageAndSendsNothing)
{
    Rig rig({}, OperatingMode::Normal, test_rig::kProgramLangFile); // the current language's words
    rig.module->Settings().Set({0x90, 1, 0}, Wide(u"Front door", 2));
    ASSERT_TRUE(rig.PlugAndRead());
    PhrasesPage* page = Page(rig);
    // Language 1 is chosen so that the default names come from a language other than the first.
    rig.window->SelectLanguage(1);
    const TLangObject& lang = rig.window->Lang();
    // Every user is ticked first so that the reset of the user marks can be seen.
    SetAllUsed(rig.window->Config().Names(), ElementKind::User, true);

    page->findChild<QPushButton*>("SetDefaultNamesButton")->click();
    const QString zoneWord = ToQString(lang.PhraseWide(phrase::ZoneWord));
    // The default names are the current language's zone word followed by the zone number, from 1
    // to 64.
    EXPECT_EQ(Cell(page->List(ElementKind::Zone)->View(), 0, kName), zoneWord + "1");
    EXPECT_EQ(Cell(page->List(ElementKind::Zone)->View(), 63, kName), zoneWord + "64");
    EXPECT_EQ(Cell(page->PhrasesView(), 21, 0), zoneWord);
    const QTableView* users = page->List(ElementKind::User)->View();
    for (int row = 0; row < 64; ++row)
        EXPECT_EQ(Ticked(users, row), row < 4 || row == 40) << row;
    EXPECT_EQ(page->List(ElementKind::User)->AllBox()->checkState(), Qt::PartiallyChecked);
    // The button changes only the page and the config, so the module keeps the name it was read
    // with.
    EXPECT_EQ(StoredWide(rig, {0x90, 1, 0}, 2), u"Front door") << "nothing is sent";
}

TEST(PhrasesPage, AlarmSystemTypeDisablesTheLists)
{
    Rig rig;
    ASSERT_TRUE(rig.PlugAndRead());
    PhrasesPage* page = Page(rig);
    ModuleConfig& config = rig.window->Config();
    for (const auto& [type, enabled] : {std::pair{ModuleType::AlarmSystem, false}, {ModuleType::Auto, true}}) {
        config.ControlWord().moduleType = type;
        // The type is set in the control word, applied to the state, and then all listeners are
        // notified so that the page refreshes its enabled state.
        ApplyModuleType(config.State(), config.ControlWord());
        config.NotifyAllChanged();
        EXPECT_EQ(page->List(ElementKind::Zone)->View()->isEnabled(), enabled);
        EXPECT_EQ(page->PhrasesView()->isEnabled(), enabled);
        EXPECT_EQ(page->findChild<QPushButton*>("SetDefaultNamesButton")->isEnabled(), enabled);
    }
}

TEST(PhrasesPage, AdvancedPageReadsAndWritesTheOwnerNameAndKissOff)
{
    Rig rig;
    auto* advanced = rig.window->Wizard()->FindPage<AdvancedPage>();
    ASSERT_NE(advanced, nullptr);
    // The advanced step exists but is not shown among the wizard steps.
    EXPECT_FALSE(rig.window->Wizard()->Step(kStepAdvanced)->isVisible());
    QLineEdit* owner = advanced->OwnerNameEdit();
    EXPECT_FALSE(owner->isEnabled()) << "the field opens when the module reports the name";

    // The owner name sits at offset 0 with no padding, and its blanks at both ends are trimmed on
    // reading.
    rig.module->Settings().Set({0x89, 0, 0}, Wide(u"  Jonas Jonaitis "));
    // 0x04B0 is read big-endian and shown in seconds, as 1.2.
    rig.module->Settings().Set({0x9E, 0, 0}, tduomenys{0x04, 0xB0}); // 1200 ms
    ASSERT_TRUE(rig.PlugAndRead());
    EXPECT_TRUE(advanced->KissOffBox()->isHidden()) << "the QRL1G has no telephone line";
    EXPECT_TRUE(owner->isEnabled());
    EXPECT_EQ(owner->text(), "Jonas Jonaitis");
    EXPECT_DOUBLE_EQ(advanced->KissOffBox()->value(), 1.2);
    EXPECT_EQ(owner->maxLength(), kOwnerNameLength);

    owner->clear();
    // maxLength stops the 19 typed characters at 16, and each key updates the config at once.
    QTest::keyClicks(owner, "Petras Petraitis Jr");
    EXPECT_EQ(rig.window->Config().Names().ownerName, u"Petras Petraitis");
    advanced->KissOffBox()->setValue(1.5);
    // 1.5 seconds in the box is kept as 1500 ms.
    EXPECT_EQ(rig.window->Config().Reporting().pstnKissOffMs, 1500);

    ASSERT_TRUE(rig.SendAndReadBack());
    EXPECT_EQ(StoredWide(rig, {0x89, 0, 0}, 0), u"Petras Petraitis");
    // 1500 is 0x05DC, stored big-endian like the value read in.
    EXPECT_EQ(StoredBytes(rig, 0x9E, 2), (tduomenys{0x05, 0xDC}));
    EXPECT_EQ(owner->text(), "Petras Petraitis");
    EXPECT_DOUBLE_EQ(advanced->KissOffBox()->value(), 1.5);
}

} // namespace
} // namespace qrl::gui
