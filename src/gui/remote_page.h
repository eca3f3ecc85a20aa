#pragma once
// The "Remote server" step of the wizard (modules outside the QRL1 family): "Enable remote server" and,
// while it is ticked, the connection's options, the encryption key, the ping period, the line prefix
// account, the address and the port. The page shows ModuleConfig's remote server group; every rule lives
// there.

#include "gui/settings_page.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace qrl::gui {

// The height of the step's group box while the remote server is off: room for "Enable remote server" only.
inline constexpr int kRemoteCollapsedHeight = 45;

class RemotePage : public SettingsPage
{
    Q_OBJECT
public:
    explicit RemotePage(PageContext& context, QWidget* parent = nullptr);

    QGroupBox* ServerGroup() const { return group_; }

private:
    QWidget* BuildDetails();
    void ShowDetails();

    QGroupBox* group_ = nullptr;
    QWidget* details_ = nullptr;
    QLineEdit* key_ = nullptr;
};

} // namespace qrl::gui
