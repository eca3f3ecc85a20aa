#pragma once
// The "Phrases" step of the wizard: the names of the zones, partitions, modules, users and PGMs with their
// "used" check marks, and the module's additional phrases with "Set default". The page shows ModuleConfig's
// names group; every rule (cuts, masks, defaults) lives there.

#include "gui/settings_page.h"
#include "settings/names.h"

#include <array>

class QLabel;
class QPushButton;
class QTableView;

namespace qrl::gui {

class AdditionalPhrasesModel;
class ElementListPanel;
class NamesTableView;

class PhrasesPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit PhrasesPage(PageContext& context, QWidget* parent = nullptr);

    void ShowLayout() override;
    void Retranslate() override;
    void StorePendingEdits() override;

    // The list of a kind, and the additional phrases.
    ElementListPanel* List(ElementKind kind) const;
    NamesTableView* PhrasesView() const { return phrasesView_; }

    // "Set default": default names, additional phrases and check marks; nothing is sent.
    void SetDefaultClicked();

private:
    void ShowNames();

    QWidget* content_ = nullptr;
    std::array<ElementListPanel*, kElementKindCount> lists_{}; // by kind - 1
    AdditionalPhrasesModel* phrasesModel_ = nullptr;
    NamesTableView* phrasesView_ = nullptr;
    QLabel* phrasesCaption_ = nullptr;
    QPushButton* setDefault_ = nullptr;
};

} // namespace qrl::gui
