/*
 * Builds the remote server step: an enable box and, under it, three option boxes, the encryption
 * key, the PING period, the account, the address and the port, each tied to a field of
 * ModuleConfig's RemoteServerGroup through the page bindings, whose setter functions apply the
 * module's limits. BuildDetails needs group_ to exist, since details_ is its child. ShowDetails
 * runs whenever the Remote group is shown: RemoteDetailsShown decides whether the details show or
 * the box collapses to a fixed height, and RemoteKeyFieldEnabled decides whether the key can be
 * edited.
 */
#include "gui/remote_page.h"

#include "gui/widget_helpers.h"
#include "gui/wizard_steps.h"
#include "settings/cloud_remote.h"
#include "settings/module_config.h"

#include <array>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// The option boxes under "Enable remote server", in their order on the page.
struct OptionBox
{
    const char* objectName;
    const char* caption; // the design caption; the language file replaces it
    // A pointer to member lets one loop bind each box to its own flag in the group.
    bool RemoteServerGroup::*field;
};
constexpr std::array<OptionBox, 3> kOptionBoxes{{
    {"RemotePersistentBox", "Persistent connection with a server", &RemoteServerGroup::persistentConnection},
    {"RemoteReportEventsBox", "Report events", &RemoteServerGroup::reportEvents},
    {"RemoteEncryptionBox", "Use encryption", &RemoteServerGroup::useEncryption},
}};

constexpr int kFieldPadding = 12; // the frame and the text margins of a line edit

// A field just wide enough for length of its widest character (capitals, digits); 0: the binding's width.
QLineEdit* MakeEdit(QWidget* parent, const char* objectName, int length = 0)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    if (length > 0)
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(length, QLatin1Char('D'))) + kFieldPadding);
    return edit;
}

} // namespace

RemotePage::RemotePage(PageContext& context, QWidget* parent) : SettingsPage(context, kPageRemoteServer, parent)
{
    setObjectName("RemotePage");
    RemoteServerGroup& remote = Config().Remote();

    // No title of its own: the step's title names it, and the 45 pixels of a disabled server hold the box.
    group_ = new QGroupBox(this);
    group_->setObjectName("RemoteServerBox");
    auto* enabled = new QCheckBox("Enable remote server", group_);
    enabled->setObjectName("RemoteEnableBox");
    Bind().Check(enabled, remote, &RemoteServerGroup::enabled);

    auto* groupLayout = new QVBoxLayout(group_);
    groupLayout->addWidget(enabled);
    groupLayout->addWidget(BuildDetails());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(group_);
    layout->addStretch();

    Bind().OnShow(SettingsGroup::Remote, [this] { ShowDetails(); });
    ShowModel();
}

QWidget* RemotePage::BuildDetails()
{
    RemoteServerGroup& remote = Config().Remote();
    details_ = new QWidget(group_);
    details_->setObjectName("RemoteDetails");
    auto* layout = new QVBoxLayout(details_);
    layout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* lastRow = nullptr;
    for (const OptionBox& info : kOptionBoxes) {
        auto* box = new QCheckBox(info.caption, details_);
        box->setObjectName(info.objectName);
        Bind().Check(box, remote, info.field);
        // Each box gets its own row; after the loop lastRow holds the last box's row, "Use
        // encryption", so the key lands beside it only while that box stays last in kOptionBoxes.
        lastRow = new QHBoxLayout;
        lastRow->addWidget(box);
        layout->addLayout(lastRow);
    }
    // The key follows "Use encryption", which it belongs to.
    key_ = MakeEdit(details_, "RemoteKeyEdit", kRemoteKeyDigits);
    // The binding limits the key to kRemoteKeyDigits characters from kHexDigits, and edits reach
    // the group through SetRemoteKey.
    Bind().Text(key_, remote, &RemoteServerGroup::key, &SetRemoteKey, {kRemoteKeyDigits, kHexDigits});
    lastRow->addWidget(key_);
    lastRow->addStretch();

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    // Each call adds one grid row: the caption in column 0 as the field's buddy, then the field
    // and an optional following widget in column 1, pushed left by a stretch; rows follow the
    // order of the calls.
    const auto addRow = [this, grid, &row](const char* labelName, const char* caption, QWidget* field,
                                           QWidget* after = nullptr) {
        QLabel* label = MakeCaption(details_, labelName, caption);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        auto* fields = new QHBoxLayout;
        fields->addWidget(field);
        if (after)
            fields->addWidget(after);
        fields->addStretch();
        grid->addLayout(fields, row++, 1);
    };

    auto* ping = new QSpinBox(details_);
    ping->setObjectName("RemotePingBox");
    ping->setRange(0, kRemotePingMaxMinutes);
    // The getter and setter capture the group by reference, so each showing reads its current
    // value and each edit goes through SetRemotePingMinutes.
    Bind().Number(
        ping, SettingsGroup::Remote, [&remote] { return remote.pingMinutes; },
        [&remote](int minutes) { SetRemotePingMinutes(remote, minutes); });
    addRow("RemotePingLabel", "Server PING period:", ping, MakeCaption(details_, "RemotePingUnitLabel", "min"));

    QLineEdit* account = MakeEdit(details_, "RemoteAccountEdit", kRemoteAccountLength);
    Bind().Text(account, remote, &RemoteServerGroup::account, &SetRemoteAccount, {kRemoteAccountLength, kHexDigits});
    addRow("RemoteAccountLabel", "Line prefix account:", account);

    QLineEdit* address = MakeEdit(details_, "RemoteAddressEdit");
    Bind().Text(address, remote, &RemoteServerGroup::address, &SetRemoteAddress, {kRemoteAddressMaxLength});
    address->setFixedWidth(address->minimumWidth()); // as wide as the longest address the module keeps
    addRow("RemoteAddressLabel", "Address:", address);

    QLineEdit* port = MakeEdit(details_, "RemotePortEdit", kRemotePortMaxLength);
    Bind().Text(port, remote, &RemoteServerGroup::port, &SetRemotePort, {kRemotePortMaxLength, kDigits});
    addRow("RemotePortLabel", "Port:", port);
    grid->setColumnStretch(1, 1);
    return details_;
}

void RemotePage::ShowDetails()
{
    const RemoteServerGroup& remote = Config().Remote();
    const bool shown = RemoteDetailsShown(remote);
    details_->setVisible(shown);
    if (shown) {
        // Clears the fixed height a collapsed state set, so the shown details can take the height
        // they need.
        group_->setMinimumHeight(0);
        group_->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // setFixedHeight sets both the minimum and the maximum height, which is why the other
        // branch resets both.
        group_->setFixedHeight(kRemoteCollapsedHeight);
    }
    // The key's enabled state is set apart from the details' visibility, by its own rule.
    key_->setEnabled(RemoteKeyFieldEnabled(remote));
}

} // namespace qrl::gui
