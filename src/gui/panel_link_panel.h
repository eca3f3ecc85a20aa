#pragma once
// The "System settings" group of the GSM modem step: the module's link to an alarm control panel. It has one
// page per kind of link and shows the one the module type chooses (the user never picks one): Communicator
// (nothing to set), KEYBUS (how the module arms the panel) and SERIAL (the panel's PC password, its series,
// the baud rate of EVO panels, "Try to connect" and the status line the panel's answers fill). The group
// shows ModuleConfig's panel-link group and control word through the bindings of the page that holds it;
// the page hands it the steps the bindings do not cover.

#include "settings/session_controller.h"

#include <array>
#include <QGroupBox>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace qrl::gui {

class Blinker;
class PageBindings;
struct PageContext;

class PanelLinkPanel : public QGroupBox
{
    Q_OBJECT
public:
    // The pages, in the order of ModuleTypeLayout::panelLinkTab.
    enum PageIndex
    {
        kCommunicatorPage = 0,
        kKeybusPage = 1,
        kSerialPage = 2,
    };

    PanelLinkPanel(PageContext& context, PageBindings& bindings, QWidget* parent = nullptr);

    // ---- The steps of the page that holds the group.

    // The module type chooses the page; a type without a panel link hides the group.
    void ShowLayout();
    // The language changed: the arming captions are made again from its words.
    void Retranslate();
    void ShowBusy(LongOperation running);
    // kBlinkPanelPassword: the PC password field blinks and takes the focus.
    void Blink(int marks);

    // A click on "Try to connect".
    void TryToConnectClicked();

    QStackedWidget* Pages() const { return pages_; }
    bool PasswordEmphasized() const;

private:
    class Page;
    Page* BuildCommunicatorPage();
    Page* BuildKeybusPage();
    Page* BuildSerialPage();
    void BuildCaptionSources();
    void ShowArmingCaptions();
    void ShowBaudRateRow();
    void ShowStatusLine();
    void ShowTryToConnect();
    void EmphasizePassword(bool on);

    PageContext& context_;
    PageBindings& bindings_;
    LongOperation running_ = LongOperation::None;

    QStackedWidget* pages_ = nullptr;
    std::array<Page*, 3> page_{}; // by PageIndex
    // KEYBUS: the radio captions are "Arm the system using" and a method's name, in the language's words
    // (hidden labels the language file translates).
    QLabel* armUsingWords_ = nullptr;
    std::array<QLabel*, 2> armingMethodNames_{}; // quick arm keys, user code
    std::array<QRadioButton*, 2> armingRadios_{};
    // SERIAL
    QLineEdit* pcPassword_ = nullptr;
    QComboBox* panelSeries_ = nullptr;
    QLabel* baudRateLabel_ = nullptr;
    QComboBox* baudRate_ = nullptr;
    QPushButton* tryToConnect_ = nullptr;
    QLabel* statusLine_ = nullptr;
    Blinker* passwordBlinker_ = nullptr;
};

} // namespace qrl::gui
