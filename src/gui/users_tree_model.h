#pragma once
// The two lists of the "Users" page as item models: the five phone numbers (`VStringTree1`) and the notification
// tree (`VSTNOT`). Both only show ModuleConfig's users and its NotificationTree; a change the user makes goes
// through the model's rules and is then announced through the callback the page gives.

#include "settings/module_config.h"
#include "settings/users_tree.h"

#include <functional>
#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <set>
#include <string_view>

namespace qrl::gui {

// The number list: "No" and "Phone Number" for users 1 to 5. The vertical header carries the marker of the
// user the notification tree shows.
class UserNumberModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kNoColumn = 0;
    static constexpr int kNumberColumn = 1;
    // The fixed international prefix the module's numbers are shown with; the module stores digits only.
    static constexpr const char* kPrefix = "+";
    static constexpr const char* kMarker = "\u25B6";

    // storeNumber: the user typed a number for a user (0-4); true when it was stored.
    UserNumberModel(const UsersGroup& users, const NotificationTree& tree,
                    std::function<bool(int user, const QString& typed)> storeNumber, QObject* parent = nullptr);

    // The column captions in the language shown.
    void SetColumnCaptions(const QString& no, const QString& number);
    // The numbers or the focused user changed: every row is read again.
    void Refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    const UsersGroup& users_;
    const NotificationTree& tree_;
    std::function<bool(int, const QString&)> storeNumber_;
    QString noCaption_ = "No";
    QString numberCaption_ = "Phone Number";
};

// The notification tree. Row r of NotificationTree is the item whose internal id is r.
class NotificationTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role
    {
        CheckTypeRole = Qt::UserRole + 1, // CheckType of the row
        KindRole,                         // NodeKind of the row
        CoveredRole,                      // a custom entry the user's flags already report: the covered picture
    };

    // What the model needs from the page to show the rows in the language shown.
    struct Sources
    {
        CaptionLookup caption;                                   // a fixed caption's text
        std::function<QString(std::u16string_view)> captionHint; // a fixed caption's hint
        std::function<QString()> smsBackupWarning;               // the hint of the "!" mark of "SMS backup"
        std::function<QIcon(int image)> image;                   // the phone pictures 0-3, and the "!" as -1
    };
    static constexpr int kWarningImage = -1;

    // changed: a click changed what the focused user holds (the page announces the users' group).
    NotificationTreeModel(ModuleConfig& config, Sources sources, std::function<void()> changed,
                          QObject* parent = nullptr);

    // Anything shown may have changed (a group, the language): every row is read again.
    void Refresh();
    // The row of that kind drawn bold (the blinking that shows the user a row).
    void SetEmphasis(NodeKind kind, bool on);
    bool Emphasized(NodeKind kind) const { return emphasized_.count(kind) > 0; }

    const NotificationTree& Tree() const { return config_.Tree(); }
    QModelIndex IndexOfRow(int row) const;
    QModelIndex IndexOfKind(NodeKind kind) const { return IndexOfRow(config_.Tree().FindRow(kind)); }
    static int RowOf(const QModelIndex& index) { return index.isValid() ? static_cast<int>(index.internalId()) : -1; }

    // What a click on the row's box, Space or Enter does: a check box changes, a radio button is chosen, the
    // custom events button opens or closes its group. False when the model refused the change.
    bool Activate(const QModelIndex& index);
    // Raised when the custom group was opened or closed.
    std::function<void()> CustomGroupToggled;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    QString Hint(int row) const;
    bool SmsBackupWarningShown() const;
    void RefreshChildren(int parentRow);

    ModuleConfig& config_;
    Sources sources_;
    std::function<void()> changed_;
    std::vector<std::vector<int>> children_; // by row; the top-level rows are topLevel_
    std::vector<int> topLevel_;
    std::vector<int> position_; // each row's position under its parent
    std::set<NodeKind> emphasized_;
};

} // namespace qrl::gui
