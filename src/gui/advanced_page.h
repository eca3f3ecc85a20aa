#pragma once
// The "Advanced settings" page of the wizard: the module's owner name and the PSTN kiss-off time. No step
// button leads here, but the page is bound like any other, so its values are read, written and recorded in
// templates with the rest.

#include "gui/settings_page.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace qrl::gui {

class AdvancedPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit AdvancedPage(PageContext& context, QWidget* parent = nullptr);

    void ShowLayout() override;
    void StorePendingEdits() override;

    QLineEdit* OwnerNameEdit() const { return ownerName_; }
    QDoubleSpinBox* KissOffBox() const { return kissOff_; }

private:
    void ShowKissOff();
    void KissOffEdited(double seconds);

    QLineEdit* ownerName_ = nullptr;
    QLabel* kissOffLabel_ = nullptr;
    QDoubleSpinBox* kissOff_ = nullptr;
    QLabel* kissOffUnit_ = nullptr;
};

} // namespace qrl::gui
