// The "Zone voice indexes" page against the simulator: the slots a read fills, the voice phrase list that
// fills a slot, the zone names, and the module's voice language in the status bar.

#include "gui/wizard_steps.h"
#include "gui/zone_voice_page.h"
#include "gui_rig.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTreeView>

namespace qrl::gui {
namespace {

using test_rig::Rig;

// A module with a voice, which reports its voice language in the read.
sim::SimulatorOptions VoiceModule()
{
    sim::SimulatorOptions options;
    options.product = "QRL0G_(V) v1.45";
    return options;
}

struct Fixture
{
    Fixture()
    {
        EXPECT_TRUE(rig.PlugAndRead());
        // The read leaves the slots alone; the module reports them on its own. Zone 3: "zone", "two", then
        // empty slots (0 and 255 both mean none).
        ModuleConfig& config = rig.window->Config();
        ProcessZoneVoiceIndex(config.ZoneVoice(), tduomenys{2, 1, 12, 0, 255, 0, 0, 0, 0});
        config.NotifyChanged(SettingsGroup::ZoneVoice);
        page = rig.window->Wizard()->FindPage<ZoneVoicePage>();
        rig.window->show();
        rig.window->EnterWizard();
        rig.window->OpenStep(kStepZoneVoice);
        QApplication::processEvents();
    }
    QModelIndex Slot(int zone, int slot) const
    {
        const QAbstractItemModel* model = page->View()->model();
        return model->index(slot, 0, model->index(zone, 0));
    }
    QString Text(int zone, int slot) const { return Slot(zone, slot).data().toString(); }

    Rig rig{VoiceModule()};
    ZoneVoicePage* page = nullptr;
};

TEST(ZoneVoicePage, ReadShowsTheSlotsAndTheVoiceLanguage)
{
    Fixture f;
    ASSERT_NE(f.page, nullptr);
    EXPECT_EQ(f.page->View()->model()->rowCount(), 64);
    EXPECT_EQ(f.Text(2, 0), "zone");
    EXPECT_EQ(f.Text(2, 1), "two");
    const QString placeholder = f.Text(2, 2);
    EXPECT_FALSE(placeholder.isEmpty()) << "an empty slot shows the placeholder";
    EXPECT_EQ(f.Slot(2, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    EXPECT_EQ(f.Text(2, 3), placeholder) << "255 is none too";
    EXPECT_TRUE(f.rig.Find<QLabel>("VoiceLanguageLabel")->text().endsWith(" English"));
    EXPECT_TRUE(f.rig.Find<QLabel>("VoiceLanguageLabel")->isVisible());

    // The zone rows follow the zones' names.
    SetName(f.rig.window->Config().Names(), ElementKind::Zone, 2, u"Garden gate");
    f.rig.window->Config().NotifyChanged(SettingsGroup::Names);
    EXPECT_EQ(f.page->View()->model()->index(2, 0).data().toString(), "Garden gate");
}

TEST(ZoneVoicePage, TheListFillsASlotFromTheKeyboardAndTheMouse)
{
    Fixture f;
    QTreeView* view = f.page->View();
    view->expand(view->model()->index(0, 0));
    view->setCurrentIndex(f.Slot(0, 4));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Return);
    QListWidget* list = f.page->Popup()->List();
    ASSERT_TRUE(f.page->Popup()->isVisible());
    QApplication::processEvents(); // the list lays its items out once it is shown
    ASSERT_GT(list->count(), VoicePhrasePopup::kRowsPerColumn) << "the demo list needs more than one column";
    const int two = static_cast<int>(list->row(list->findItems("two", Qt::MatchExactly).value(0)));
    ASSERT_GT(two, 0);
    // The second column starts at entry 20, beside the first.
    const QRect first = list->visualItemRect(list->item(0));
    const QRect twentyFirst = list->visualItemRect(list->item(VoicePhrasePopup::kRowsPerColumn));
    EXPECT_GT(twentyFirst.left(), first.left());
    EXPECT_EQ(twentyFirst.top(), first.top());
    list->setCurrentRow(two);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(f.page->Popup()->isVisible());
    EXPECT_EQ(f.Text(0, 4), "two");
    EXPECT_EQ(f.rig.window->Config().ZoneVoice().zones[0][4].phrase, 712);

    // A zone row opens nothing; a click on a slot opens the list, and "none" empties the slot.
    f.page->OpenPhraseList(view->model()->index(0, 0));
    EXPECT_FALSE(f.page->Popup()->isVisible());
    const QModelIndex slot = f.Slot(0, 4);
    view->scrollTo(slot);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(slot).center());
    ASSERT_TRUE(f.page->Popup()->isVisible());
    const QString none = list->item(0)->text();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(f.rig.window->Config().ZoneVoice().zones[0][4].phrase, 0);
    EXPECT_EQ(f.Text(0, 4), none);
}

} // namespace
} // namespace qrl::gui
