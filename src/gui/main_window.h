#pragma once
// The main window "Form1": the frame of a session with a module. It owns the link, the configuration
// model and the language engine, shows the model and turns clicks into calls on it; the rules live in
// src/settings (session_flow.h and the groups).

#include "lang/lang_file.h"
#include "lang/manuals.h"
#include "link/qrl2.h"
#include "log/gprs_log.h"
#include "log/log_decoder.h"
#include "log/session_logs.h"
#include "settings/module_config.h"
#include "settings/session_flow.h"
#include "settings/session_ops.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <QMainWindow>
#include <QPixmap>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QTabWidget;
class QTableWidget;

namespace qrl::gui {

class GsmModemPage;
class ProgressWindow;
class WizardSheet;

inline constexpr const char* kVersionSuffix = " v1.45";
inline constexpr const char* kProgramTitle = "QRL0 / QRL1 Loader";

// Pages of the main page control, in order.
enum MainPage : int
{
    kMainPageLog = 0,
    kMainPageReporting = 1,
    kMainPageInputsOutputs = 2,
    kMainPageNames = 3,
    kMainPageMainScreen = 4,
    kMainPageWizard = 5,
    kMainPageInternal = 6,
};

struct MainWindowOptions
{
    StartupSettings settings;
    std::string langFile;   // comps.txt
    std::string dataFolder; // CID_Descriptions.txt, CustomCIDSMS.txt, pictures/
    int sendIntervalMs = TQRL2::kSendInterval;
};

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The language file must exist (the caller checks it); a file with a bad line is reported once.
    MainWindow(DeviceBus& bus, TimerService& timers, MainWindowOptions options, QWidget* parent = nullptr);
    ~MainWindow() override;

    TQRL2& Link() { return *link_; }
    ModuleConfig& Config() { return *config_; }
    TLangObject& Lang() { return lang_; }
    const StatusDisplay& Status() const { return status_; }
    ProgressWindow* Progress() const { return progress_; }
    WizardSheet* Wizard() const { return wizard_; }
    GsmModemPage* GsmPage() const { return gsmPage_; }
    OperatingMode Mode() const { return options_.settings.mode; }
    bool ModulePagesShown() const { return modulePagesShown_; }
    // Reads completed since start (the pages were refreshed after each).
    int ReadsCompleted() const { return readsCompleted_; }
    // A write of all settings or a reset is running.
    bool Busy() const;
    // The live log decoder; the window takes its effects (wrong panel password, offered features).
    LogDecoder& LiveLog() { return liveLog_; }

    // The first idle step after start-up: catalogues, language list, caption, module label.
    // Runs 100 ms after creation; false when a catalogue failed (the program then ends).
    bool FirstIdleStep();
    // Ends the program (a fatal catalogue message, a cancelled USB password); tests replace it.
    std::function<void()> QuitProgram;

    void ShowModulePages(bool on);
    // The language of the list at index; the window is translated, the caption and Settings.ini follow.
    void SelectLanguage(int index);

public slots:
    // Main screen and wizard sheet.
    void EnterWizard();
    void WizardCancel();
    // A click on a GSM signal picture: the "GSM Modem" step, while the settings pages are shown.
    void OpenGsmModemStep();
    // "Read QRL5 Settings": reads the module again.
    void ReadSettingsClicked();
    // Template buttons and the write of all settings: wired by the template and write pages.
    void LoadTemplateClicked();
    void SaveTemplateClicked();
    void SendDataClicked();
    void FactoryDefaultClicked();
    void SetDefaultClicked();
    // A click on a module type radio button.
    void ModuleTypeClicked(ModuleType type);
    // The service command line: the typed text goes to the module's modem as it is.
    void SendRawCommandClicked();
    // A manual button: the manual is looked up again and opened.
    void OpenManual(ManualKind kind);

signals:
    // A read completed and the model holds the module's settings: pages redraw.
    void ModelRefreshed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildBackground(QWidget* parent);
    QWidget* BuildLogPage();
    QWidget* BuildMainScreenPage();
    void BuildStatusBar();
    void WireSession();
    void Connected();
    void Disconnected();
    void ClockAndMonitor();
    void ReadCompleted();
    void StateArrived(const tduomenys& block);
    void ShowModuleLabel();
    void ShowSignalPicture(int index);
    void RetitleWindow();
    QString Text(int phrase, const char* fallback) const;
    QPixmap Picture(const QString& name) const;
    void SaveSessionLogs();
    QWidget* BuildModuleTypeGroup(QWidget* parent);
    void ShowModuleType();
    void ShowAllPages();
    void ApplyLockVisibility();
    void SetBusy(bool busy);
    void SelectStepNamed(const std::string& step);
    void StartReset(ResetKind kind);
    void WriteProgressTick();
    void WrongPasswordWarnings();
    // Shows one button per manual found below the program folder for the current language.
    void LookUpManuals();
    std::filesystem::path ManualsFolder() const;

    MainWindowOptions options_;
    DeviceBus& bus_;
    TimerService& timers_;
    TLangObject lang_;
    std::unique_ptr<TQRL2> link_;
    std::unique_ptr<ModuleConfig> config_;
    std::unique_ptr<ReadOnConnect> readFlow_;
    std::unique_ptr<Timer> firstIdleTimer_;     // Timer5
    std::unique_ptr<Timer> clockMonitorTimer_;  // DoSomethingTimer
    std::unique_ptr<Timer> monitorStartTimer_;  // MonitorStartTimer
    std::unique_ptr<Timer> applyReadTimer_;     // ChangeSettingsTimer
    std::unique_ptr<Timer> afterReadTimer_;     // the commands 100 ms after a read
    std::unique_ptr<Timer> passwordCheckTimer_; // Timer_CheckPassword
    std::unique_ptr<Timer> indicatorTimer_;     // Timer1
    CommandList afterRead_;
    StatusDisplay status_;
    GprsLog gprsLog_;
    SessionLogs sessionLogs_;
    bool modulePagesShown_ = false;
    bool firstIdleDone_ = false;
    bool closing_ = false;
    int readsCompleted_ = 0;
    std::vector<AnsiString> testingNumbers_;
    std::unique_ptr<CommandListRunner> writeRunner_;
    std::unique_ptr<ResetRunner> resetRunner_;
    std::unique_ptr<Timer> writeProgressTimer_;
    std::unique_ptr<Timer> wrongPasswordTimer_; // WrongPasswordTimer
    CommandList writing_;
    std::int64_t writeStartMs_ = 0;
    ResetKind resetKind_ = ResetKind::SetDefault;
    QString templateFolder_; // the open dialog's last folder
    LogDecoder liveLog_;
    std::vector<int> wrongPasswords_; // panel password codes seen since the last warning

    // Widgets.
    QStackedLayout* centralStack_ = nullptr;
    QWidget* background_ = nullptr;
    QLabel* connectLabel_ = nullptr;
    QTabWidget* pages_ = nullptr;
    WizardSheet* wizard_ = nullptr;
    GsmModemPage* gsmPage_ = nullptr;
    ProgressWindow* progress_ = nullptr;
    QComboBox* languageBox_ = nullptr;
    QPushButton* backgroundLoad_ = nullptr;
    QPushButton* mainLoad_ = nullptr;
    QPushButton* factoryDefault_ = nullptr;
    QPushButton* sendSettings_ = nullptr;
    QPushButton* readSettings_ = nullptr;
    QPushButton* setDefault_ = nullptr;
    std::array<QRadioButton*, kModuleTypeCount> moduleTypeButtons_{};
    QLabel* templateName_ = nullptr;
    QPlainTextEdit* gprsLogMemo_ = nullptr;
    QCheckBox* lockLog_ = nullptr;
    QCheckBox* putRegisters_ = nullptr;
    QTableWidget* statusGrid_ = nullptr;
    QCheckBox* readOnConnectBox_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* indicatorLed_ = nullptr;
    QLabel* moduleLabel_ = nullptr;
    QLabel* voiceLanguage_ = nullptr;
    QLabel* vlLabel_ = nullptr;
    QLabel* gsmPicture_ = nullptr;
    QLabel* gsmLabel_ = nullptr;
    QLabel* infoPanel_ = nullptr;
    std::array<QLabel*, 3> leds_{}; // power, configured, registered
    QLabel* channelCaption_ = nullptr;
    QLabel* channelCounts_ = nullptr;
    QLineEdit* rawCommand_ = nullptr;
    QPushButton* rawSend_ = nullptr;
    QGroupBox* manualsGroup_ = nullptr;
    QLabel* manualLabel_ = nullptr;
    std::array<QPushButton*, 4> manualButtons_{}; // by ManualKind
};

} // namespace qrl::gui
