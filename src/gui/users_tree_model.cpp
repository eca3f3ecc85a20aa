/*
 * Two Qt models over the module settings. UserNumberModel is a kUserCount-by-two table of user
 * numbers; it marks the focused user in its vertical header and passes edits back through a
 * callback. NotificationTreeModel maps the NotificationTree's flat row list, where each row names
 * its parent by index, onto Qt's tree. Each index carries the flat row number as its internal id,
 * and sibling lists built once in the constructor give each row's place under its parent. Texts,
 * hints and pictures come from the Sources callbacks, what may be checked is asked of the
 * NotificationTree, and a change that was taken calls the changed callback.
 */
#include "gui/users_tree_model.h"

#include "gui/lang_adapter.h"
#include "gui/page_bindings.h"

#include <QColor>
#include <QFont>
#include <utility>

namespace qrl::gui {
namespace {

// A custom event that no free slot is left for is drawn in silver.
const QColor kSilver(0xC0, 0xC0, 0xC0);

} // namespace

// ---- Number list ----

UserNumberModel::UserNumberModel(const UsersGroup& users, const NotificationTree& tree,
                                 std::function<bool(int, const QString&)> storeNumber, QObject* parent)
    : QAbstractTableModel(parent), users_(users), tree_(tree), storeNumber_(std::move(storeNumber))
{
}

void UserNumberModel::SetColumnCaptions(const QString& no, const QString& number)
{
    noCaption_ = no;
    numberCaption_ = number;
    // Only the header repaints; before the first call both captions are empty strings.
    emit headerDataChanged(Qt::Horizontal, kNoColumn, kNumberColumn);
}

void UserNumberModel::Refresh()
{
    // Repaints every cell and the vertical header, since the focus marker may have moved to
    // another row.
    emit dataChanged(index(0, kNoColumn), index(kUserCount - 1, kNumberColumn));
    emit headerDataChanged(Qt::Vertical, 0, kUserCount - 1);
}

int UserNumberModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : kUserCount;
}

int UserNumberModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant UserNumberModel::data(const QModelIndex& index, int role) const
{
    // Invalid indexes and rows beyond kUserCount give no data.
    if (!index.isValid() || index.row() >= kUserCount)
        return {};
    const UserEntry& user = users_.Users[static_cast<std::size_t>(index.row())];
    if (index.column() == kNoColumn) {
        if (role == Qt::DisplayRole)
            return index.row() + 1;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignCenter);
        return {};
    }
    // The display puts kPrefix before the number, while the editor gets the bare number, so the
    // prefix is never typed back into it.
    if (role == Qt::DisplayRole)
        return QString(kPrefix) + FromAnsi(user.Number);
    if (role == Qt::EditRole)
        return FromAnsi(user.Number);
    return {};
}

QVariant UserNumberModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return section == kNoColumn ? noCaption_ : numberCaption_;
        return {};
    }
    // Only the focused user's header shows kMarker; when FocusedUser is -1, no header matches and
    // none shows it.
    if (role == Qt::DisplayRole)
        return section == tree_.FocusedUser() ? QString(kMarker) : QString();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags UserNumberModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == kNumberColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool UserNumberModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Other roles, the "No" column, or a missing callback are refused. Otherwise the callback's
    // answer is the result, so a refused number is not taken.
    if (role != Qt::EditRole || !index.isValid() || index.column() != kNumberColumn || !storeNumber_)
        return false;
    return storeNumber_(index.row(), value.toString());
}

// ---- Notification tree ----

NotificationTreeModel::NotificationTreeModel(ModuleConfig& config, Sources sources, std::function<void()> changed,
                                             QObject* parent)
    : QAbstractItemModel(parent), config_(config), sources_(std::move(sources)), changed_(std::move(changed))
{
    // The rows never change after start-up: their places are worked out once.
    const auto& rows = config_.Tree().Rows();
    // Each row is appended to its parent's list, or to topLevel_ when its parent is negative, and
    // position_ keeps its place there. For example, parents {-1, 0, 0, -1} give topLevel_ {0, 3},
    // children_[0] {1, 2} and position_ {0, 0, 1, 1}.
    children_.resize(rows.size());
    position_.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<int>& siblings =
            rows[r].parent < 0 ? topLevel_ : children_[static_cast<std::size_t>(rows[r].parent)];
        position_[r] = static_cast<int>(siblings.size());
        siblings.push_back(static_cast<int>(r));
    }
}

void NotificationTreeModel::Refresh()
{
    // A dataChanged range must share one parent, so each level is signalled on its own, with
    // RefreshChildren going down level by level.
    if (!topLevel_.empty())
        emit dataChanged(index(0, 0), index(static_cast<int>(topLevel_.size()) - 1, 0));
    for (int row : topLevel_)
        RefreshChildren(row);
}

void NotificationTreeModel::RefreshChildren(int parentRow)
{
    const std::vector<int>& list = children_[static_cast<std::size_t>(parentRow)];
    if (list.empty())
        return;
    const QModelIndex parent = IndexOfRow(parentRow);
    emit dataChanged(index(0, 0, parent), index(static_cast<int>(list.size()) - 1, 0, parent));
    for (int row : list)
        RefreshChildren(row);
}

void NotificationTreeModel::SetEmphasis(NodeKind kind, bool on)
{
    if (on)
        emphasized_.insert(kind);
    else
        emphasized_.erase(kind);
    // Only the font is signalled. A kind with no row gives an invalid index, so nothing is
    // emitted, but the emphasis is still recorded.
    const QModelIndex at = IndexOfKind(kind);
    if (at.isValid())
        emit dataChanged(at, at, {Qt::FontRole});
}

QModelIndex NotificationTreeModel::IndexOfRow(int row) const
{
    // Any row out of range, a parent of -1 included, gives an invalid index; this is how parent()
    // returns the root for top-level rows.
    if (row < 0 || static_cast<std::size_t>(row) >= position_.size())
        return {};
    return createIndex(position_[static_cast<std::size_t>(row)], 0, static_cast<quintptr>(row));
}

bool NotificationTreeModel::Activate(const QModelIndex& index)
{
    const int row = RowOf(index);
    if (row < 0 || static_cast<std::size_t>(row) >= position_.size())
        return false;
    NotificationTree& tree = config_.Tree();
    const NotificationTree::Row& r = tree.Rows()[static_cast<std::size_t>(row)];
    // The button row opens or closes the custom group rather than being checked. It repaints
    // itself and tells the page through CustomGroupToggled.
    if (r.check == CheckType::Button) {
        tree.ToggleCustomGroup();
        emit dataChanged(index, index);
        if (CustomGroupToggled)
            CustomGroupToggled();
        return true;
    }
    if (r.check != CheckType::CheckBox && r.check != CheckType::Radio)
        return false;
    // A radio button is only ever chosen; a check box changes.
    const bool on = r.check == CheckType::Radio || !tree.IsChecked(row);
    return setData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

QModelIndex NotificationTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only column 0 exists, and no index in a later column has children.
    if (column != 0 || row < 0 || parent.column() > 0)
        return {};
    const std::vector<int>& list = parent.isValid() ? children_[static_cast<std::size_t>(RowOf(parent))] : topLevel_;
    if (static_cast<std::size_t>(row) >= list.size())
        return {};
    return createIndex(row, 0, static_cast<quintptr>(list[static_cast<std::size_t>(row)]));
}

QModelIndex NotificationTreeModel::parent(const QModelIndex& child) const
{
    const int row = RowOf(child);
    if (row < 0)
        return {};
    // Finds the row's parent in the flat list; a parent of -1 becomes the invalid root index.
    return IndexOfRow(config_.Tree().Rows()[static_cast<std::size_t>(row)].parent);
}

int NotificationTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return static_cast<int>(topLevel_.size());
    return static_cast<int>(children_[static_cast<std::size_t>(RowOf(parent))].size());
}

int NotificationTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool NotificationTreeModel::SmsBackupWarningShown() const
{
    // The warning depends on whether reporting channel 1 is not in use, and on the tree's own
    // state.
    return config_.Tree().SmsBackupWarning(config_.Reporting().channels[0].usage == ChannelUsage::NotUsed);
}

QString NotificationTreeModel::Hint(int row) const
{
    const NotificationTree& tree = config_.Tree();
    const NotificationTree::Row& r = tree.Rows()[static_cast<std::size_t>(row)];
    // The order decides the hint. A custom entry is described from the catalogue and the first
    // element name of its kind. SMS backup shows the warning while the warning is shown. Any other
    // row uses its caption's hint.
    if (r.kind == NodeKind::CustomEntry) {
        const NamesGroup& names = config_.Names();
        return ToQString(CustomEntryHint(tree.Catalogue()[static_cast<std::size_t>(r.entry)], config_.Phrases(),
                                         [&names](int kind) { return FirstElementNameOf(names, kind); }));
    }
    if (r.kind == NodeKind::SmsBackup && SmsBackupWarningShown() && sources_.smsBackupWarning)
        return sources_.smsBackupWarning();
    if (r.caption && sources_.captionHint)
        return sources_.captionHint(r.caption);
    return {};
}

QVariant NotificationTreeModel::data(const QModelIndex& index, int role) const
{
    const int row = RowOf(index);
    if (row < 0 || static_cast<std::size_t>(row) >= position_.size())
        return {};
    const NotificationTree& tree = config_.Tree();
    const NotificationTree::Row& r = tree.Rows()[static_cast<std::size_t>(row)];
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(tree.RowText(row, config_.Phrases(), sources_.caption));
    case Qt::DecorationRole:
        if (!sources_.image)
            return {};
        // A row's own picture comes before the warning, so the "!" shows only on the SMS backup
        // row when it has no picture of its own.
        if (r.image >= 0)
            return sources_.image(r.image);
        if (r.kind == NodeKind::SmsBackup && SmsBackupWarningShown())
            return sources_.image(kWarningImage);
        return {};
    case Qt::CheckStateRole:
        // The button row reports its group as Checked while the group is open, and a row without a
        // check reports no state.
        if (r.check == CheckType::Button)
            return tree.CustomGroupExpanded() ? Qt::Checked : Qt::Unchecked;
        if (r.check == CheckType::None)
            return {};
        return tree.IsChecked(row) ? Qt::Checked : Qt::Unchecked;
    case Qt::FontRole:
        if (emphasized_.count(r.kind)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (tree.IsGreyedByLimit(config_.Users(), row))
            return kSilver;
        return {};
    case Qt::ToolTipRole: {
        const QString hint = Hint(row);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    // These roles let the view draw each row by its check type, its kind and the covered picture.
    case CheckTypeRole:
        return static_cast<int>(r.check);
    case KindRole:
        return static_cast<int>(r.kind);
    case CoveredRole:
        return tree.ShowsCoveredImage(row);
    default:
        return {};
    }
}

Qt::ItemFlags NotificationTreeModel::flags(const QModelIndex& index) const
{
    const int row = RowOf(index);
    if (row < 0 || static_cast<std::size_t>(row) >= position_.size())
        return Qt::NoItemFlags;
    const NotificationTree& tree = config_.Tree();
    const CheckType check = tree.Rows()[static_cast<std::size_t>(row)].check;
    const bool choice = check == CheckType::CheckBox || check == CheckType::Radio;
    // Check boxes and radio buttons depend on IsEditable for the focused user, and other rows on
    // IsEnabled. A row that is off gets no flags at all, so it cannot be selected either.
    const bool enabled = choice ? tree.IsEditable(config_.Users(), row) : tree.IsEnabled(row);
    if (!enabled)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (choice)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool NotificationTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = RowOf(index);
    if (role != Qt::CheckStateRole || !config_.Tree().IsEditable(config_.Users(), row))
        return false;
    // The tree's rules decide: a covered entry, a 21st custom entry or a radio button switched off are refused.
    if (!config_.Tree().SetChecked(config_.Users(), row, value.toInt() == Qt::Checked))
        return false;
    // The change is reported only after the tree has taken it.
    if (changed_)
        changed_();
    return true;
}

} // namespace qrl::gui
