#pragma once
// The "Zone voice indexes" page: for each of the 64 zones (shown by name) the 8 voice phrases a module with a
// voice announces the zone with. A slot is filled from the voice phrase list, which opens over the slot in
// columns of 20 entries. The page shows ModuleConfig's zone voice group; its step stays hidden in the step
// column, but the page is built and kept up to date like every other.

#include "gui/settings_page.h"
#include "settings/catalogues.h"

#include <optional>
#include <QAbstractItemModel>
#include <QFrame>
#include <vector>

class QListWidget;
class QTreeView;

namespace qrl::gui {

// 64 zone rows, each with 8 slot rows; one column.
class ZoneVoiceTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    ZoneVoiceTreeModel(const ModuleConfig& config, QObject* parent = nullptr);

    // The zone and slot of a slot row; nullopt for a zone row.
    struct SlotAt
    {
        int zone;
        int slot;
    };
    std::optional<SlotAt> Slot(const QModelIndex& index) const;
    // The texts changed (slots, zone names, the placeholder's language).
    void Refresh();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const ModuleConfig& config_;
};

// The voice phrase list over a slot: columns of 20 entries; a click or Enter chooses, Esc closes. Entries the
// module could not store are shown but cannot be chosen.
class VoicePhrasePopup : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kRowsPerColumn = 20;

    explicit VoicePhrasePopup(QWidget* parent = nullptr);
    void Open(const std::vector<VoicePhrase>& phrases, const QPoint& at);
    QListWidget* List() const { return list_; }

signals:
    void Chosen(std::size_t entry);

private:
    QListWidget* list_;
};

class ZoneVoicePage : public SettingsPage
{
    Q_OBJECT
public:
    explicit ZoneVoicePage(PageContext& context, QWidget* parent = nullptr);

    void Retranslate() override;

    QTreeView* View() const { return view_; }
    VoicePhrasePopup* Popup() const { return popup_; }
    // Opens the voice phrase list for the slot row at index (nothing for a zone row).
    void OpenPhraseList(const QModelIndex& index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ZoneVoiceTreeModel* model_;
    QTreeView* view_;
    VoicePhrasePopup* popup_;
    std::optional<ZoneVoiceTreeModel::SlotAt> choosing_;
};

} // namespace qrl::gui
