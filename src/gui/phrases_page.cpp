#include "gui/phrases_page.h"

#include "gui/names_lists.h"
#include "gui/widget_helpers.h"
#include "gui/wizard_steps.h"
#include "lang/lang_file.h"
#include "settings/module_config.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// The lists in their places: zones and users take a column each, the three short lists share the third.
struct ListPlace
{
    ElementKind kind;
    const char* objectStem;
    const char* caption; // the design caption; the language file replaces it
    int row;
    int column;
    int rowSpan;
};
constexpr std::array<ListPlace, kElementKindCount> kListPlaces{{
    {ElementKind::Zone, "NamesZones", "Zones:", 0, 0, 3},
    {ElementKind::User, "NamesUsers", "Users:", 0, 1, 3},
    {ElementKind::Partition, "NamesPartitions", "Partitions:", 0, 2, 1},
    {ElementKind::Module, "NamesModules", "Modules:", 1, 2, 1},
    {ElementKind::Pgm, "NamesPgms", "PGMs:", 2, 2, 1},
}};
constexpr int kShortListsColumn = 2;
constexpr int kPhrasesColumn = 3;
// The phrases list is never narrower than this many average characters.
constexpr int kPhrasesShownLength = 15;

std::size_t Slot(ElementKind kind)
{
    return static_cast<std::size_t>(kind) - 1;
}

} // namespace

PhrasesPage::PhrasesPage(PageContext& context, QWidget* parent) : SettingsPage(context, kPagePhrases, parent)
{
    setObjectName("PhrasesPage");
    ModuleConfig& config = Config();
    content_ = new QWidget(this);
    content_->setObjectName("PhrasesContent");

    auto* grid = new QGridLayout(content_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    for (const ListPlace& place : kListPlaces) {
        auto* list = new ElementListPanel(config, place.kind, place.objectStem, place.caption, content_);
        lists_[Slot(place.kind)] = list;
        grid->addWidget(list, place.row, place.column, place.rowSpan, 1);
    }

    // The additional phrases, with the default the module uses for an empty one, in the first language.
    const TLangObject& lang = Context().lang;
    phrasesModel_ = new AdditionalPhrasesModel(
        config, [&lang](int number) { return lang.PhraseWide(number, 0); }, this);
    phrasesView_ = new NamesTableView(0, -1, kAdditionalPhraseLength, content_);
    phrasesView_->setObjectName("AdditionalPhrasesList");
    phrasesView_->setModel(phrasesModel_);
    phrasesView_->horizontalHeader()->hide();
    phrasesView_->FitWidthTo(0, kPhrasesShownLength);
    phrasesCaption_ = MakeCaption(content_, "AdditionalPhrasesLabel", "Additional phrases:");
    phrasesCaption_->setBuddy(phrasesView_);
    setDefault_ = MakeButton(content_, "SetDefaultNamesButton", "Set default");
    connect(setDefault_, &QPushButton::clicked, this, &PhrasesPage::SetDefaultClicked);
    auto* phrases = new QVBoxLayout;
    phrases->setSpacing(2);
    phrases->addWidget(phrasesCaption_);
    phrases->addWidget(phrasesView_, 1);
    phrases->addSpacing(4);
    phrases->addWidget(setDefault_, 0, Qt::AlignRight);
    grid->addLayout(phrases, 0, kPhrasesColumn, 3, 1);

    // The partitions' 8 rows show whole; modules and PGMs share the rest of their column. The short lists'
    // names are mostly short: their column gives some of its width to the zones, users and phrases. A text
    // wider than its column shows whole in its tool tip.
    List(ElementKind::Partition)->FitHeightToRows();
    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);
    for (int column = 0; column <= kPhrasesColumn; ++column)
        grid->setColumnStretch(column, column == kShortListsColumn ? 4 : 5);

    // Tab goes through the lists as they read: each box, then its list; the phrases; "Set default".
    QWidget* previous = nullptr;
    for (const ListPlace& place : kListPlaces) {
        ElementListPanel* list = lists_[Slot(place.kind)];
        for (QWidget* next : {static_cast<QWidget*>(list->AllBox()), static_cast<QWidget*>(list->View())}) {
            if (previous)
                setTabOrder(previous, next);
            previous = next;
        }
    }
    setTabOrder(previous, phrasesView_);
    setTabOrder(phrasesView_, setDefault_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(content_);

    Bind().OnShow(SettingsGroup::Names, [this] { ShowNames(); });
    ShowModel();
}

ElementListPanel* PhrasesPage::List(ElementKind kind) const
{
    return lists_[Slot(kind)];
}

void PhrasesPage::ShowNames()
{
    for (ElementListPanel* list : lists_)
        list->ShowNames();
    phrasesModel_->Refresh();
}

void PhrasesPage::ShowLayout()
{
    // The module type "Alarm System" leaves the lists, their boxes and "Set default" disabled.
    content_->setEnabled(Config().State().typeLayout.phrasePagesEnabled);
}

void PhrasesPage::Retranslate()
{
    for (ElementListPanel* list : lists_)
        list->Retranslate();
    phrasesModel_->Refresh();
}

void PhrasesPage::StorePendingEdits()
{
    for (ElementListPanel* list : lists_)
        list->View()->CommitOpenEditor();
    phrasesView_->CommitOpenEditor();
}

void PhrasesPage::SetDefaultClicked()
{
    SetNamesDefaults(Config().Names(), Config().Phrases());
    Config().NotifyChanged(SettingsGroup::Names);
}

} // namespace qrl::gui
