#pragma once
// The main window "Form1": the frame of a session with a module. It owns the link, the configuration
// model, the session controller and the language engine, lays out the sheets (background, service page,
// main screen, wizard with its settings pages), the status bar and the progress window, and wires them to
// each other. The sequencing lives in SessionController, the rules in the model, the pages in their classes.

#include "gui/wizard_steps.h"
#include "lang/lang_file.h"
#include "library/module_library.h"
#include "link/qrl2.h"
#include "log/live_log_session.h"
#include "settings/module_config.h"
#include "settings/session_controller.h"
#include "settings/session_flow.h"

#include <functional>
#include <map>
#include <memory>
#include <QMainWindow>
#include <QPointer>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QTabWidget;

namespace qrl::gui {

class ChangesDialog;

class LibraryWindow;
class LogWindow;
class MainScreen;
class MainStatusBar;
class ProgressWindow;
class ServicePage;
class TemplateActions;
class WizardSheet;
struct PageContext;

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
    std::string libraryFolder; // the module library's folder; empty: no library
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
    SessionController& Session() { return *session_; }
    TLangObject& Lang() { return lang_; }
    const StatusDisplay& Status() const { return session_->Status(); }
    ProgressWindow* Progress() const { return progress_; }
    WizardSheet* Wizard() const { return wizard_; }
    OperatingMode Mode() const { return options_.settings.mode; }
    bool ModulePagesShown() const { return modulePagesShown_; }
    // Reads completed since start (the pages were refreshed after each).
    int ReadsCompleted() const { return session_->ReadsCompleted(); }
    // A long operation runs.
    bool Busy() const { return session_->Busy(); }
    // The live log decoder; the window takes its effects (wrong panel password, offered features).
    LogDecoder& LiveLog() { return liveLog_->Decoder(); }
    LiveLogSession& LiveLogs() { return *liveLog_; }

    // The first idle step after start-up: catalogues, language list, caption, module label, the phrase check
    // of the service modes. Runs 100 ms after creation; false when a catalogue failed (the program then ends).
    bool FirstIdleStep();
    // Ends the program (a fatal catalogue message, a cancelled USB password); tests replace it.
    std::function<void()> QuitProgram;
    // The live log window ("Show event log") and the update check ("Check for updates"), created by the
    // program in its window order; unassigned, the buttons do nothing.
    std::function<void()> OpenEventLog;
    std::function<void()> OpenUpdateCheck;
    // The phrase editor ("Add phrase to comps.txt" of the service page), created by the program likewise.
    std::function<void()> OpenPhraseEditor;
    // The module library (none when Settings.ini switches it off) and its "Modules" window.
    library::ModuleLibrary* Library() const { return library_.get(); }
    LibraryWindow* LibraryView() const { return libraryWindow_; }
    void OpenLibrary();
    // The live log window: "Show event log" and "Show log form" open it, "Save log" saves through it, the
    // link's connect and disconnect switch its lamp and a full GPRS log empties it.
    void AttachLogWindow(LogWindow* window);

    void ShowModulePages(bool on);
    // Sizes the window for a screen (the content scrolls on small screens).
    void ApplySizing(const WindowSizing& sizing);
    // Brings a sheet of the page control to the front, tab shown or not (pictures of the window).
    void ShowSheet(MainPage page);
    // The language of the list at index; the window is translated, the caption and Settings.ini follow.
    void SelectLanguage(int index);

public slots:
    // Main screen and wizard sheet.
    void EnterWizard();
    void WizardCancel();
    // Shows the wizard sheet at a step (another page, a refused write or a signal picture sends the user
    // there), while the settings pages are shown; the step's pages make the marked controls blink.
    void OpenStep(int stepPosition, int blinkMarks = 0);
    void ReadSettingsClicked();
    void LoadTemplateClicked();
    void SaveTemplateClicked();
    void SendDataClicked();
    // "Send changes": the preview, then (on "Send") the commands that differ from the read.
    void SendChangesClicked();
    void FactoryDefaultClicked();
    void SetDefaultClicked();
    void ModuleTypeClicked(ModuleType type);

signals:
    // A read, a template load or a reset put new values into the model and the pages show them.
    void ModelRefreshed();
    // A read of all the module's settings completed (the update check may follow).
    void SettingsReadCompleted();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildSheets();
    // "Send changes" is shown while the model has the baseline of a read, and usable while nothing runs.
    void ShowChangesOffered();
    // A write the session refused: its message, then the step it names.
    void ShowRefusal(const WriteAllRefusal& refusal);
    QWidget* BuildBackground();
    void WireSession();
    void WireModel();
    void WireLiveLog();
    void WireViews();
    void Connected();
    void Disconnected();
    void Interrupted(LongOperation operation);
    void ModelApplied();
    void StatusChanged();
    void GroupChanged(SettingsGroup group);
    void LayoutChanged();
    void ShowModuleLabel();
    void ShowModuleType();
    void ApplyLock();
    void SetBusy(bool busy);
    void RetitleWindow();
    void CheckPhraseLengths();
    void SendRawCommand(const QString& text);
    void SaveLogClicked();
    void WrongPasswordWarnings();
    // A read completed or a write was verified: the module's configuration goes into the library.
    void KeepInLibrary(Settlement how);
    void OpenStepNamed(const std::string& step);
    QString PictureFolder() const;

    MainWindowOptions options_;
    DeviceBus& bus_;
    TimerService& timers_;
    TLangObject lang_;
    std::unique_ptr<ModuleConfig> config_;
    std::unique_ptr<TQRL2> link_;
    std::unique_ptr<SessionController> session_;
    std::unique_ptr<LiveLogSession> liveLog_;
    std::unique_ptr<PageContext> pageContext_;
    std::unique_ptr<TemplateActions> templates_;
    std::unique_ptr<library::ModuleLibrary> library_;
    LibraryWindow* libraryWindow_ = nullptr;
    bool libraryFailureSaid_ = false;           // a configuration the library could not keep is said once per run
    std::unique_ptr<Timer> firstIdleTimer_;     // the first idle step after start-up
    std::unique_ptr<Timer> indicatorTimer_;     // indicator LED and operator label, every 200 ms
    std::unique_ptr<Timer> wrongPasswordTimer_; // the panel's wrong-password warnings
    bool modulePagesShown_ = false;
    bool firstIdleDone_ = false;
    bool phraseCheckDone_ = false;
    bool closing_ = false;
    std::vector<int> wrongPasswords_; // panel password codes seen since the last warning
    AnsiString shownModemInformation_;

    // Widgets.
    QScrollArea* scroll_ = nullptr;
    QStackedLayout* centralStack_ = nullptr;
    QWidget* background_ = nullptr;
    QPushButton* backgroundLoad_ = nullptr;
    // On the background after an unplug: the operation it cut off, one label per operation.
    std::map<LongOperation, QLabel*> interruptedLabels_;
    QTabWidget* pages_ = nullptr;
    ServicePage* servicePage_ = nullptr;
    QPointer<LogWindow> logWindow_;
    MainScreen* mainScreen_ = nullptr;
    WizardSheet* wizard_ = nullptr;
    ChangesDialog* changesDialog_ = nullptr;
    CommandList previewedChanges_; // the commands of the preview on screen
    ProgressWindow* progress_ = nullptr;
    MainStatusBar* statusBar_ = nullptr;
};

} // namespace qrl::gui
