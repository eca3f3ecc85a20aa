/*
 * Shows ModuleConfig's zone voice data as a tree of zone rows, each with its slot rows, and lets a
 * slot be filled from a popup list of voice phrases. ZoneVoiceTreeModel only reads the config and
 * records each row's zone in the index's internal id. The page opens the popup on a slot row and
 * remembers that slot in choosing_. When the popup emits Chosen, the page writes the entry with
 * ChooseSlotPhrase and notifies the ZoneVoice group. The tree's texts are refreshed when the zone
 * voice or names groups are shown and on retranslation.
 */
#include "gui/zone_voice_page.h"

#include "gui/lang_adapter.h"
#include "gui/wizard_steps.h"
#include "settings/module_config.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

namespace qrl::gui {
namespace {

// Internal ids of the tree's rows: zone rows carry 0, slot rows their zone + 1.
constexpr quintptr kZoneRowId = 0;

// Foreground colour of a slot row whose text is empty, so the placeholder phrase reads differently
// from a chosen one.
const QColor kPlaceholderColour(Qt::gray);

} // namespace

// ---- Tree ----

ZoneVoiceTreeModel::ZoneVoiceTreeModel(const ModuleConfig& config, QObject* parent)
    : QAbstractItemModel(parent), config_(config)
{
}

// Decodes the internal id set by index(): a slot row's id is its zone + 1 and its row is the slot.
// For example, row 3 under zone 5 carries id 6 and gives {5, 3}.
std::optional<ZoneVoiceTreeModel::SlotAt> ZoneVoiceTreeModel::Slot(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == kZoneRowId)
        return std::nullopt;
    return SlotAt{static_cast<int>(index.internalId() - 1), index.row()};
}

// The row counts are fixed, so no rows are inserted or removed; only dataChanged is emitted, first
// for all zone rows.
void ZoneVoiceTreeModel::Refresh()
{
    // Every row keeps its place; only the texts change.
    emit dataChanged(index(0, 0), index(kVoiceZoneCount - 1, 0));
    // A dataChanged range must lie under one parent, so each zone's slot rows get their own
    // signal.
    for (int zone = 0; zone < kVoiceZoneCount; ++zone) {
        const QModelIndex parent = index(zone, 0);
        emit dataChanged(index(0, 0, parent), index(kVoiceSlotsPerZone - 1, 0, parent));
    }
}

// Only column 0 exists. Top-level rows are zones with id 0, and children of a zone row are slots.
// A slot row passed as parent has a non-zero id and yields an invalid index, so slots have no
// children.
QModelIndex ZoneVoiceTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < kVoiceZoneCount ? createIndex(row, 0, kZoneRowId) : QModelIndex();
    if (parent.internalId() != kZoneRowId || row >= kVoiceSlotsPerZone)
        return {};
    // Adding 1 keeps zone 0's slots apart from kZoneRowId.
    return createIndex(row, 0, static_cast<quintptr>(parent.row() + 1));
}

// Zone rows are top-level; a slot row's parent is rebuilt as the zone row named by its id.
QModelIndex ZoneVoiceTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kZoneRowId)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kZoneRowId);
}

// Slot rows report 0 children, which makes them leaves.
int ZoneVoiceTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return kVoiceZoneCount;
    return parent.internalId() == kZoneRowId ? kVoiceSlotsPerZone : 0;
}

int ZoneVoiceTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

// A zone row shows only its zone name from the Names catalogue. A slot row shows its text or a
// placeholder, is greyed when empty, and gives its phrase under UserRole.
QVariant ZoneVoiceTreeModel::data(const QModelIndex& index, int role) const
{
    const std::optional<SlotAt> slot = Slot(index);
    if (!slot) {
        if (role == Qt::DisplayRole && index.isValid())
            return ToQString(config_.Names().Name(ElementKind::Zone, index.row()));
        return {};
    }
    // The zone and slot stay within range because index() creates no slot row beyond
    // kVoiceZoneCount zones or kVoiceSlotsPerZone slots.
    const VoiceSlot& v =
        config_.ZoneVoice().zones[static_cast<std::size_t>(slot->zone)][static_cast<std::size_t>(slot->slot)];
    if (role == Qt::DisplayRole)
        return v.text.empty() ? ToQString(config_.Phrases()(phrase::VoiceNotChosen)) : ToQString(v.text);
    if (role == Qt::ForegroundRole && v.text.empty())
        return kPlaceholderColour;
    if (role == Qt::UserRole)
        return v.phrase;
    return {};
}

// ---- Voice phrase list ----

VoicePhrasePopup::VoicePhrasePopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setObjectName("VoicePhrasePopup");
    setFrameShape(QFrame::Box);
    list_ = new QListWidget(this);
    list_->setObjectName("VoicePhraseList");
    // Top-to-bottom flow with wrapping lays the entries out in columns. With the vertical scroll
    // bar off, overflow can only go sideways.
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSpacing(0);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(list_);
    // Null and disabled items are ignored. The popup hides before emitting, and the emitted value
    // is the item's row, which is the index into the phrases vector given to Open because the
    // items are added in that order.
    const auto choose = [this](QListWidgetItem* item) {
        if (!item || !(item->flags() & Qt::ItemIsEnabled))
            return;
        hide();
        emit Chosen(static_cast<std::size_t>(list_->row(item)));
    };
    // A click and an activation (Enter or double-click) both choose.
    connect(list_, &QListWidget::itemClicked, this, choose);
    connect(list_, &QListWidget::itemActivated, this, choose);
}

void VoicePhrasePopup::Open(const std::vector<VoicePhrase>& phrases, const QPoint& at)
{
    // The list is rebuilt on every opening, so it always matches the phrases passed in.
    list_->clear();
    int widest = 0;
    for (const VoicePhrase& phrase : phrases) {
        auto* item = new QListWidgetItem(ToQString(phrase.Text), list_);
        // "None" (number 0) empties the slot; any other phrase must have a code of its own.
        if (phrase.Number != 0 && !HasSlotCode(phrase.Number))
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        // The widest entry text sets one width for every column.
        widest = std::max(widest, list_->fontMetrics().horizontalAdvance(item->text()));
    }
    // Falls back to the font height + 4 when row 0 gives no size hint, for example when the list
    // is empty.
    const int rowHeight = list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : fontMetrics().height() + 4;
    // With 45 phrases, rows = min(45, 20) = 20 and columns = (45 + 19) / 20 = 3. With no phrases
    // both are 0, and the width below still uses at least one column.
    const int rows = std::min(static_cast<int>(phrases.size()), kRowsPerColumn);
    const int columns = (static_cast<int>(phrases.size()) + kRowsPerColumn - 1) / kRowsPerColumn;
    // 24 pixels beyond the widest text leave room around each entry.
    const int columnWidth = widest + 24;
    list_->setGridSize(QSize(columnWidth, rowHeight));
    // Uses the available area of the screen under the anchor point, or the primary screen when no
    // screen is there.
    const QRect screen =
        (QApplication::screenAt(at) ? QApplication::screenAt(at) : QApplication::primaryScreen())->availableGeometry();
    // A list wider than the screen scrolls sideways; the columns keep their 20 rows.
    const bool scrolls = columnWidth * columns > screen.width();
    list_->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The scroll bar's height is added to the list height so that it does not cover the bottom
    // row. For example, with rows of 18 pixels and no scroll bar the height is 18 * 20 + 9 = 369.
    const int scrollBar = scrolls ? list_->horizontalScrollBar()->sizeHint().height() : 0;
    // The list gets its size at once, so that its columns are laid out for it before the popup shows.
    // (The view starts a new column when an item would reach its bottom edge: half a row more keeps 20.)
    list_->setFixedSize(std::min(columnWidth * std::max(columns, 1), screen.width()),
                        rowHeight * rows + rowHeight / 2 + scrollBar);
    // Fits the frame to the fixed-size list plus its 1-pixel margins.
    adjustSize();
    // Clamps the popup inside the screen. The std::max keeps the upper bound from falling below
    // the lower one when the popup is larger than the screen, so std::clamp gets a valid range.
    move(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() - width())),
         std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() - height())));
    show();
    // Focus and a current row of 0 make Enter choose the first entry straight away.
    list_->setFocus();
    list_->setCurrentRow(0);
}

// ---- Page ----

ZoneVoicePage::ZoneVoicePage(PageContext& context, QWidget* parent) : SettingsPage(context, kPageZoneVoice, parent)
{
    setObjectName("ZoneVoicePage");
    model_ = new ZoneVoiceTreeModel(Config(), this);
    view_ = new QTreeView(this);
    view_->setObjectName("ZoneVoiceTree");
    view_->setModel(model_);
    view_->setHeaderHidden(true);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The viewport receives the mouse events and the view itself the key events, so both are
    // filtered.
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
    popup_ = new VoicePhrasePopup(this);

    // A click on a slot row, or Enter on it, opens the list.
    connect(view_, &QTreeView::clicked, this, &ZoneVoicePage::OpenPhraseList);
    connect(view_, &QTreeView::activated, this, &ZoneVoicePage::OpenPhraseList);
    // A choice is ignored unless a slot is pending. std::exchange clears choosing_, so each
    // opening takes at most one choice. The change is announced only when ChooseSlotPhrase reports
    // that it stored something.
    connect(popup_, &VoicePhrasePopup::Chosen, this, [this](std::size_t entry) {
        if (!choosing_)
            return;
        const auto [zone, slot] = *std::exchange(choosing_, std::nullopt);
        if (ChooseSlotPhrase(Config().ZoneVoice(), zone, slot, entry))
            Config().NotifyChanged(SettingsGroup::ZoneVoice);
        view_->setFocus();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(view_);

    // Expanding this zone works only because the model's rows exist from construction on.
    view_->expand(model_->index(0, 0)); // the first zone shows what a zone holds

    // The zone rows show the zones' names; the slot rows the voice phrases.
    Bind().OnShow(SettingsGroup::ZoneVoice, [this] { model_->Refresh(); });
    Bind().OnShow(SettingsGroup::Names, [this] { model_->Refresh(); });
    ShowModel();
}

// The placeholder phrase and possibly the zone names depend on the language, so every text is
// re-read.
void ZoneVoicePage::Retranslate()
{
    model_->Refresh();
}

// Invalid indexes and zone rows open nothing. The slot is remembered for the Chosen handler, and
// the list opens at the row's bottom-left corner in global coordinates, just under the row.
void ZoneVoicePage::OpenPhraseList(const QModelIndex& index)
{
    const std::optional<ZoneVoiceTreeModel::SlotAt> slot = model_->Slot(index);
    if (!slot)
        return;
    choosing_ = slot;
    const QRect row = view_->visualRect(index);
    popup_->Open(Config().ZoneVoice().voicePhrases, view_->viewport()->mapToGlobal(row.bottomLeft()));
}

// Both the right-button release and the Menu key act on the view's current index, not on the point
// under the mouse, and the event is consumed. Every other event goes to the base class.
bool ZoneVoicePage::eventFilter(QObject* watched, QEvent* event)
{
    // A right click opens the list of the focused slot row, as the context key does.
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        OpenPhraseList(view_->currentIndex());
        return true;
    }
    if (watched == view_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Menu) {
        OpenPhraseList(view_->currentIndex());
        return true;
    }
    return SettingsPage::eventFilter(watched, event);
}

} // namespace qrl::gui
