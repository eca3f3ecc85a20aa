/*
 * Builds the main window and owns the objects behind it. The constructor loads the language file,
 * then creates the model, the link, the session, the live log, the template actions and the
 * optional module library in that order, each taking references to the ones before it. It then
 * builds the widgets and routes the session's, the model's and the live log's callbacks, plus the
 * views' Qt signals, into the window's handlers. Model changes fan out to every settings page of
 * the wizard. A self-restarting 200 ms timer mirrors the indicator and operator text, and a
 * one-shot first idle step loads the CID descriptions and the language list. The destructor and
 * closeEvent take things down so nothing calls into a destroyed object.
 */
#include "gui/main_window.h"

#include "gui/changes_dialog.h"
#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "gui/lang_tools.h"
#include "gui/library_window.h"
#include "gui/log_window.h"
#include "gui/main_screen.h"
#include "gui/main_status_bar.h"
#include "gui/progress_window.h"
#include "gui/report_action.h"
#include "gui/service_page.h"
#include "gui/settings_page.h"
#include "gui/settings_pages.h"
#include "gui/template_actions.h"
#include "gui/widget_helpers.h"
#include "gui/wizard_steps.h"
#include "library/library_ops.h"
#include "link/commands.h"
#include "settings/catalogues.h"
#include "util/codepage.h"
#include "util/ini.h"
#include "util/phrase_ids.h"

#include <filesystem>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// The first idle step runs 100 ms after the constructor starts its timer. The indicator timer
// re-arms itself every 200 ms.
constexpr int kFirstIdleMs = 100; // the first idle step after start-up
constexpr int kIndicatorMs = 200; // indicator LED and operator label

// Pages of the main page control that only hold controls of other parts, by index.
constexpr std::array<std::pair<const char*, const char*>, 7> kMainPages{{
    {"LogSheet", "Log"},
    {"ReportingSheet", "Reporting"},
    {"InputsOutputsSheet", "Inputs / Outputs"},
    {"NamesSheet", "Names"},
    {"MainScreenSheet", "Main Screen"},
    {"WizardSheetPage", "Wizard"},
    {"InternalSheet", "Internal"},
}};

// The design caption of the zone voice step's field that the status bar repeats.
constexpr char16_t kVoiceLanguageCaption[] = u"Uploaded voice language:";

// Each phrase function captures lang by reference and its index by value, so the returned vector
// is valid only while lang lives.
std::vector<PhraseLanguage> PhraseLanguagesOf(const TLangObject& lang)
{
    std::vector<PhraseLanguage> languages;
    for (int i = 0; i < lang.LanguageCount(); ++i)
        languages.push_back({lang.ToWide(lang.LanguageAt(i)->name, i), lang.PhraseCount(i),
                             [&lang, i](int number) { return lang.PhraseWide(number, i); }});
    return languages;
}

} // namespace

// The construction order matters: the session and the live log hold references to config_ and
// link_, and the destructor resets them in reverse.
MainWindow::MainWindow(DeviceBus& bus, TimerService& timers, MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), bus_(bus), timers_(timers)
{
    setObjectName("Form1");
    setWindowTitle(kProgramTitle);
    // Quitting exits the event loop with code 1. The password cancellation and a failed CID load
    // both use it.
    QuitProgram = [] { QCoreApplication::exit(1); };
    MessageService::Instance().SetParentWindow(this);
    MessageService::Instance().SetLanguage(&lang_);

    // The language file: a bad line is reported once and no language is applied.
    try {
        // A failed load is reported and no language is selected by name. An exception from the
        // constructor or from Load is reported the same way, and the window carries on either way.
        lang_ = TLangObject(options_.langFile);
        const LoadResult loaded = lang_.Load();
        if (!loaded.ok)
            WideMessagedlg(QString::fromStdString(loaded.message), MessageKind::Error, kButtonOk);
        else
            lang_.SelectByName(options_.settings.language);
    } catch (const std::exception& e) {
        WideMessagedlg(QString::fromStdString(e.what()), MessageKind::Error, kButtonOk);
    }

    const std::filesystem::path data(options_.dataFolder);
    ConfigCatalogues catalogues;
    catalogues.customSms = LoadCustomCidSmsFile(data / "CustomCIDSMS.txt");
    // The phrase lookup reads lang_ at call time, so a later language change reaches the model
    // without rebuilding it.
    config_ =
        std::make_unique<ModuleConfig>(std::move(catalogues), [this](int number) { return lang_.PhraseWide(number); });
    // The current language's name and code page are read at call time, and the list is fetched for
    // the firmware version and variant given.
    config_->LoadVoicePhrases = [this, data](const FirmwareId& firmware) {
        return LoadVoicePhraseList(data, lang_.CurrentName(), firmware.version, firmware.variant, lang_.CodePage(),
                                   config_->Phrases());
    };
    link_ = std::make_unique<TQRL2>(bus_, timers_, options_.settings.manualSerial);
    link_->SetSendInterval(options_.sendIntervalMs);
    session_ = std::make_unique<SessionController>(*config_, *link_, timers_, Mode());
    session_->SetReadOnConnect(options_.settings.readOnConnect);
    liveLog_ = std::make_unique<LiveLogSession>(*link_, *config_,
                                                LiveLogOptions{options_.settings.logFull, options_.settings.logDebug});
    templates_ = std::make_unique<TemplateActions>(*session_, lang_);
    // With an empty library folder, library_ stays null. OpenLibrary then reports the library as
    // switched off and KeepInLibrary does nothing.
    if (!options_.libraryFolder.empty()) {
        library_ = std::make_unique<library::ModuleLibrary>(options_.libraryFolder);
        // Said once, after start-up; the program works on without the library.
        if (!library_->Notice().empty())
            MessageService::Instance().ShowLater(QString::fromStdString(library_->Notice()),
                                                 library_->Available() ? MessageKind::Information
                                                                       : MessageKind::Warning);
    }

    // The Wire steps connect widgets that BuildSheets creates, so it must run first.
    BuildSheets();
    WireSession();
    WireModel();
    WireLiveLog();
    WireViews();

    // The window starts without a module: the background is shown, except in Engineering mode,
    // where the pages stay in front.
    ShowModulePages(false);
    if (Mode() == OperatingMode::Engineering)
        centralStack_->setCurrentWidget(pages_);
    wizard_->StepClicked(wizard_->Step(kStepGsmModem));
    ShowModuleLabel();
    ShowModuleType();

    // The callback restarts its own timer, so it repeats every 200 ms. The operator text changes
    // only when TakeOperatorDisplay yields a label.
    indicatorTimer_ = timers_.CreateTimer([this] {
        statusBar_->SetIndicator(link_->IndicatorBit());
        if (const std::optional<AnsiString> label = TakeOperatorDisplay(config_->Gsm().operatorTexts))
            statusBar_->SetOperatorText(FromAnsi(*label));
        indicatorTimer_->Start(kIndicatorMs);
    });
    indicatorTimer_->Start(kIndicatorMs);
    // The timer is started only once, and FirstIdleStep also guards itself with firstIdleDone_.
    firstIdleTimer_ = timers_.CreateTimer([this] { FirstIdleStep(); });
    firstIdleTimer_->Start(kFirstIdleMs);
}

MainWindow::~MainWindow()
{
    // The pages go first: they show the model. Then the link goes after everything that listens to it.
    config_->GroupChanged = nullptr;
    config_->LayoutChanged = nullptr;
    // takeCentralWidget hands back the scroll area. Deleting it destroys the stacked layout, the
    // background, the tabs and every page inside.
    delete takeCentralWidget();
    // The library window refers to library_, config_ and link_, so it is deleted before any of
    // them.
    delete libraryWindow_;
    library_.reset();
    templates_.reset();
    liveLog_.reset();
    session_.reset();
    link_.reset();
}

// ---- Skeleton ----

void MainWindow::BuildSheets()
{
    // Background and page control share the central area, which scrolls on small screens.
    auto* central = new QWidget;
    central->setObjectName("CentralArea");
    // The stack shows either the background or the tab widget, never both. ShowModulePages and
    // ShowSheet switch between them.
    centralStack_ = new QStackedLayout(central);
    background_ = BuildBackground();
    pages_ = new QTabWidget(central);
    pages_->setObjectName("PageControl1");
    servicePage_ = new ServicePage(Mode());
    mainScreen_ = new MainScreen;
    wizard_ = new WizardSheet(PictureFolder());
    changesDialog_ = new ChangesDialog(this);
    // The Log, Main Screen and Wizard indices get the real pages. Every other index gets an empty
    // placeholder named from the table, and addTab takes ownership of each.
    for (int i = 0; i < static_cast<int>(kMainPages.size()); ++i) {
        QWidget* page = i == kMainPageLog          ? servicePage_
                        : i == kMainPageMainScreen ? static_cast<QWidget*>(mainScreen_)
                        : i == kMainPageWizard     ? static_cast<QWidget*>(wizard_)
                                                   : new QWidget;
        // Pages that already set an object name, such as MainScreen's "MainScreenSheet", keep it.
        if (page->objectName().isEmpty())
            page->setObjectName(kMainPages[i].first);
        pages_->addTab(page, kMainPages[i].second);
    }
    centralStack_->addWidget(background_);
    centralStack_->addWidget(pages_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("CentralScrollArea");
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(central);
    setCentralWidget(scroll_);
    // Sizing comes from the primary screen's available size, or from 1920×1080 when there is no
    // screen.
    ApplySizing(SizingForScreen(QApplication::primaryScreen() ? QApplication::primaryScreen()->availableSize()
                                                              : QSize(1920, 1080)));

    statusBar_ = new MainStatusBar(PictureFolder(), this);
    setStatusBar(statusBar_);
    progress_ = new ProgressWindow(this);

    // Tabs: all hidden, service mode shows Log and Main Screen.
    const bool service = IsServiceMode(Mode());
    for (int i = 0; i < pages_->count(); ++i)
        pages_->setTabVisible(i, service && (i == kMainPageLog || i == kMainPageMainScreen));
    pages_->setCurrentIndex(kMainPageMainScreen);

    // Pages get this context, including a callback to OpenStep, so it must exist before
    // BuildSettingsPages creates them.
    pageContext_ = std::unique_ptr<PageContext>(new PageContext{
        *config_, *session_, lang_, PictureFolder(), [this](int step, int marks) { OpenStep(step, marks); }});
    BuildSettingsPages(*wizard_, *pageContext_, QString::fromStdString(options_.dataFolder));
}

void MainWindow::ApplySizing(const WindowSizing& sizing)
{
    // Setting a minimum size on the scrolled content makes a smaller window scroll instead of
    // squeezing the pages.
    scroll_->widget()->setMinimumSize(sizing.ContentMinimum());
    resize(sizing.client);
}

QWidget* MainWindow::BuildBackground()
{
    auto* panel = new QWidget;
    panel->setObjectName("BackgroundPanel");
    auto* picture = new QLabel(panel);
    picture->setObjectName("BackgroundImage");
    picture->setPixmap(QPixmap(PictureFolder() + "/background.svg"));
    picture->setScaledContents(true);
    // A 1×1 minimum with scaled contents lets the picture shrink below its pixmap's size instead
    // of forcing the window's size.
    picture->setMinimumSize(1, 1);
    auto* connectLabel = MakeCaption(panel, "ConnectLabel", "Please connect QRL module...");
    connectLabel->setAlignment(Qt::AlignCenter);
    QFont f = connectLabel->font();
    // The caption font is doubled, so a 9 pt font becomes 18 pt.
    f.setPointSizeF(f.pointSizeF() * 2);
    f.setBold(true);
    connectLabel->setFont(f);
    backgroundLoad_ = MakeButton(panel, "LoadTemplateButton", "Load Template");
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(picture, 1);
    layout->addWidget(connectLabel);
    struct InterruptedText
    {
        LongOperation operation;
        const char* name;
        const char* text;
    };
    // There is one hidden red label per long operation. Interrupted shows only the matching one,
    // Connected hides them all, and an operation missing from this table shows none.
    static constexpr InterruptedText kInterruptedTexts[] = {
        {LongOperation::Read, "ReadInterruptedLabel",
         "The module was disconnected during the read: the pages show the settings from before the read."},
        {LongOperation::WriteAll, "WriteInterruptedLabel",
         "The module was disconnected during the write: the settings are not verified. Connect it and send them "
         "again."},
        {LongOperation::OperatorRefresh, "RefreshInterruptedLabel",
         "The module was disconnected during the operator search: the operator list was not refreshed."},
        {LongOperation::CompressedLogRead, "MlcReadInterruptedLabel",
         "The module was disconnected during the compressed log read: the log was not read to its end."},
    };
    for (const InterruptedText& t : kInterruptedTexts) {
        QLabel* label = MakeCaption(panel, t.name, t.text);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet("color: #B00000;");
        label->hide();
        layout->addWidget(label);
        interruptedLabels_[t.operation] = label;
    }
    layout->addWidget(backgroundLoad_, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    return panel;
}

QString MainWindow::PictureFolder() const
{
    // The folder is rebuilt from the data folder on each call, so pictures always come from
    // dataFolder/pictures.
    return QString::fromStdString(options_.dataFolder) + "/pictures";
}

void MainWindow::ShowSheet(MainPage page)
{
    centralStack_->setCurrentWidget(pages_);
    pages_->setCurrentIndex(page);
}

// modulePagesShown_ also gates OpenStep, so steps cannot be opened while the background is meant
// to be in front.
void MainWindow::ShowModulePages(bool on)
{
    modulePagesShown_ = on;
    if (on) {
        // Showing the pages resets the template name to "None". The Loaded handler sets the real
        // name afterwards.
        mainScreen_->SetTemplateName("None");
        centralStack_->setCurrentWidget(pages_);
    } else if (Mode() != OperatingMode::Engineering) {
        centralStack_->setCurrentWidget(background_);
    }
    statusBar_->ShowModulePresent(on);
}

void MainWindow::ShowModuleLabel()
{
    const AnsiString& label = config_->State().moduleLabel;
    // An empty module label shows the NoModule phrase, or "No Module" as fallback text.
    statusBar_->SetModuleLabel(label.empty() ? PhraseText(phrase::NoModule, "No Module") : FromAnsi(label));
}

void MainWindow::ShowModuleType()
{
    mainScreen_->ShowModuleType(config_->State(), config_->ControlWord().moduleType);
}

void MainWindow::RetitleWindow()
{
    // The title uses the current language's caption for the form named "Form1", matched without
    // regard to case. If several forms match, the last one wins, and the version suffix is always
    // appended.
    const Language* language = lang_.LanguageAt(kCurrentLanguage);
    QString caption = kProgramTitle;
    if (language)
        for (const FormEntry& form : language->forms)
            if (QString::fromStdString(form.name).compare("Form1", Qt::CaseInsensitive) == 0 && !form.caption.empty())
                caption = ToQString(lang_.ToWide(form.caption));
    setWindowTitle(caption + kVersionSuffix);
}

// ---- Wiring ----

void MainWindow::WireSession()
{
    // Each session event is bound to a lambda capturing this, so the session must not outlive the
    // window. The destructor resets it first.
    SessionEvents& events = session_->Events;
    events.Connected = [this] { Connected(); };
    events.Disconnected = [this] { Disconnected(); };
    events.Interrupted = [this](LongOperation operation) { Interrupted(operation); };
    // The progress title is chosen on every report. Any title other than Reading shows the Writing
    // title.
    events.Progress = [this](ProgressTitle title, std::size_t done, std::size_t total) {
        progress_->ShowFor(title == ProgressTitle::Reading ? ProgressWindow::Title::Reading
                                                           : ProgressWindow::Title::Writing);
        progress_->SetProgress(done, total);
    };
    events.ProgressMessage = [this](int number) {
        progress_->ShowFor(ProgressWindow::Title::Reading);
        progress_->SetMessage(PhraseText(number, "Searching for GSM networks..."), Qt::black);
    };
    events.CloseProgress = [this] { progress_->hide(); };
    events.ModelApplied = [this] { ModelApplied(); };
    // SettingsReadCompleted is emitted only for a read that completed.
    events.ReadEnded = [this](bool completed) {
        if (completed)
            emit SettingsReadCompleted();
    };
    events.ReadTimedOut = [] {
        WideMessagedlg(PhraseText(phrase::ReadTimedOut, "Reading the settings timed out."), MessageKind::Error,
                       kButtonOk);
    };
    // A cancelled input box returns nullopt. The session then raises PasswordCancelled, which
    // quits the program.
    events.AskPassword = []() -> std::optional<std::string> {
        const std::optional<QString> typed = MessageService::Instance().InputBox(
            PhraseText(phrase::UsbPasswordTitle, "USB password"), PhraseText(phrase::UsbPasswordPrompt, "Password:"));
        if (!typed)
            return std::nullopt;
        return typed->toStdString();
    };
    events.PasswordCancelled = [this] {
        if (QuitProgram)
            QuitProgram();
    };
    events.LockStateKnown = [this] { ApplyLock(); };
    // The busy state is read from the session at the time of the event, not passed in.
    events.BusyChanged = [this] { SetBusy(session_->Busy()); };
    events.WriteChecked = [this](const WriteCheck& check) { changesDialog_->ShowCheck(check); };
    events.Settled = [this](Settlement how) { KeepInLibrary(how); };
    events.StatusChanged = [this] { StatusChanged(); };
}

void MainWindow::WireModel()
{
    config_->GroupChanged = [this](SettingsGroup group) { GroupChanged(group); };
    config_->LayoutChanged = [this] { LayoutChanged(); };
}

void MainWindow::WireLiveLog()
{
    LiveLogSession& log = *liveLog_;
    // GPRS lines reach the service page only in service mode, and their bytes are taken as
    // Latin-1.
    log.Gprs().LineAdded = [this](const AnsiString& line) {
        if (IsServiceMode(Mode()))
            servicePage_->AppendGprsLine(QString::fromLatin1(line.data(), static_cast<int>(line.size())));
    };
    log.Restarted = [this] {
        servicePage_->ClearGprsLog();
        if (logWindow_)
            logWindow_->ClearRows();
    };
    // What the log reports waits until the record is decoded.
    log.Warning = [](const WideString& text) {
        MessageService::Instance().ShowLater(ToQString(text), MessageKind::Warning);
    };
    log.Error = [](const WideString& text) {
        MessageService::Instance().ShowLater(ToQString(text), MessageKind::Error);
    };
    log.SaveFailed = [](const SessionSaveResult& result) {
        MessageService::Instance().ShowLater(QString::fromStdString(result.message), MessageKind::Error);
    };
    // The information panel is refreshed on every identity change. Engineering mode also shows
    // identity part 3 on the service page.
    log.IdentityChanged = [this] {
        statusBar_->SetInformation(ToQString(liveLog_->PanelText()));
        if (Mode() == OperatingMode::Engineering)
            servicePage_->SetEngineeringText(ToQString(liveLog_->IdentityPart(3)));
    };
    // Refused codes are queued and the timer is started at 1 ms, so the warnings appear outside
    // the log's callback. Several refusals arriving together are shown in one pass.
    log.PanelRefusedPassword = [this](int code) {
        wrongPasswords_.push_back(code);
        wrongPasswordTimer_->Start(1);
    };
    wrongPasswordTimer_ = timers_.CreateTimer([this] { WrongPasswordWarnings(); });
}

void MainWindow::WireViews()
{
    connect(backgroundLoad_, &QPushButton::clicked, this, &MainWindow::LoadTemplateClicked);
    // Clicking the signal picture opens the GSM modem step, or does nothing while the module pages
    // are not shown.
    connect(statusBar_, &MainStatusBar::SignalPictureClicked, this, [this] { OpenStep(kStepGsmModem); });
    // Every message the progress window sets is repeated in the status bar with its colour.
    connect(progress_, &ProgressWindow::MessageSet, statusBar_, &MainStatusBar::SetMessage);

    connect(mainScreen_, &MainScreen::ManualConfigurationClicked, this, &MainWindow::EnterWizard);
    connect(mainScreen_, &MainScreen::LoadTemplateClicked, this, &MainWindow::LoadTemplateClicked);
    connect(mainScreen_, &MainScreen::FactoryDefaultClicked, this, &MainWindow::FactoryDefaultClicked);
    connect(mainScreen_, &MainScreen::LanguageChosen, this, &MainWindow::SelectLanguage);
    connect(mainScreen_, &MainScreen::ModuleTypeClicked, this, &MainWindow::ModuleTypeClicked);
    connect(mainScreen_, &MainScreen::ModulesClicked, this, &MainWindow::OpenLibrary);
    // OpenEventLog stays empty until AttachLogWindow sets it, so these clicks are ignored until
    // then.
    connect(mainScreen_, &MainScreen::ShowLogWindowClicked, this, [this] {
        if (OpenEventLog)
            OpenEventLog();
    });

    connect(wizard_->SendDataButton(), &QPushButton::clicked, this, &MainWindow::SendDataClicked);
    connect(wizard_->SendChangesButton(), &QPushButton::clicked, this, &MainWindow::SendChangesClicked);
    // std::exchange hands the previewed commands to the session and empties the member, so one
    // confirmation sends one previewed plan only once.
    connect(changesDialog_, &ChangesDialog::SendConfirmed, this,
            [this] { session_->SendChanges(std::exchange(previewedChanges_, {})); });
    connect(wizard_->SaveTemplateButton(), &QPushButton::clicked, this, &MainWindow::SaveTemplateClicked);
    connect(wizard_->PrintReportButton(), &QPushButton::clicked, this,
            [this] { PrintReport(*wizard_, *config_, *link_, *session_); });
    connect(wizard_->CancelButton(), &QPushButton::clicked, this, &MainWindow::WizardCancel);
    connect(wizard_->ShowEventLogButton(), &QPushButton::clicked, this, [this] {
        if (OpenEventLog)
            OpenEventLog();
    });
    // This button is looked up by name, so nothing is connected when the wizard has no such child.
    if (auto* saveLog = wizard_->findChild<QPushButton*>("SaveLogButton"))
        connect(saveLog, &QPushButton::clicked, this, &MainWindow::SaveLogClicked);
    connect(wizard_->CheckUpdatesButton(), &QPushButton::clicked, this, [this] {
        if (OpenUpdateCheck)
            OpenUpdateCheck();
    });
    connect(wizard_->ReadSettingsOption(), &QCheckBox::toggled, this,
            [this](bool on) { session_->SetReadSettingsOption(on); });

    // This gives the service page's checkbox its start value before its toggles are connected.
    servicePage_->SetReadOnConnect(session_->ReadOnConnect());
    connect(servicePage_, &ServicePage::SendSettingsClicked, this, &MainWindow::SendDataClicked);
    connect(servicePage_, &ServicePage::ReadSettingsClicked, this, &MainWindow::ReadSettingsClicked);
    connect(servicePage_, &ServicePage::SetDefaultClicked, this, &MainWindow::SetDefaultClicked);
    connect(servicePage_, &ServicePage::ReadOnConnectToggled, this,
            [this](bool on) { session_->SetReadOnConnect(on); });
    connect(servicePage_, &ServicePage::PutRegistersToggled, this,
            [this](bool on) { liveLog_->Gprs().PutRegisters = on; });
    connect(servicePage_, &ServicePage::RawCommandEntered, this, &MainWindow::SendRawCommand);
    connect(servicePage_, &ServicePage::ShowLogFormClicked, this, [this] {
        if (OpenEventLog)
            OpenEventLog();
    });
    connect(servicePage_, &ServicePage::CompsCheckClicked, this, [this] { ShowLangCheck(lang_); });
    connect(servicePage_, &ServicePage::AddPhraseClicked, this, [this] {
        if (OpenPhraseEditor)
            OpenPhraseEditor();
    });
    // The generated file goes to the working folder, where the one who asked for it looks.
    connect(servicePage_, &ServicePage::GenerateLangFileClicked, this, [this] {
        // The file name is read as Latin-1, placed in the current working folder and turned into a
        // local 8-bit path with encodeName.
        const QString file = QDir::current().absoluteFilePath(
            QString::fromLatin1(kGeneratedLangFileName.data(), static_cast<qsizetype>(kGeneratedLangFileName.size())));
        GenerateLangFile(lang_, ProgramWindows(), QFile::encodeName(file).toStdString());
    });
    if (IsServiceMode(Mode()))
        servicePage_->LoadServiceLists();

    templates_->OpenStep = [this](const std::string& step) { OpenStepNamed(step); };
    // A failed template load returns to the background only when no module is connected.
    templates_->LoadFailed = [this] {
        if (!link_->Connected())
            ShowModulePages(false);
    };
    templates_->Loaded = [this](const QString& fileName) {
        // ShowModulePages sets the template name to "None", so the file name must be set after it.
        ShowModulePages(true);
        if (Mode() == OperatingMode::Normal)
            pages_->setCurrentIndex(kMainPageMainScreen);
        mainScreen_->SetTemplateName(fileName);
    };
}

// ---- The session's events ----

void MainWindow::AttachLogWindow(LogWindow* window)
{
    // A null window makes OpenEventLog do nothing. A non-null one is told at once whether a module
    // is connected.
    logWindow_ = window;
    OpenEventLog = [this] {
        if (logWindow_)
            logWindow_->Open(this);
    };
    if (logWindow_)
        logWindow_->SetModuleConnected(link_->Connected());
}

void MainWindow::SaveLogClicked()
{
    // With a log window, its SaveLogs is used. Otherwise the live log saves itself.
    if (logWindow_)
        logWindow_->SaveLogs();
    else
        liveLog_->Save();
}

void MainWindow::Interrupted(LongOperation operation)
{
    // Only the label of the interrupted operation is shown, so an earlier interruption's text
    // disappears.
    for (const auto& [op, label] : interruptedLabels_)
        label->setVisible(op == operation);
}

void MainWindow::Connected()
{
    for (const auto& entry : interruptedLabels_)
        entry.second->hide();
    // The live log is told of the connection with the module label the model holds now.
    liveLog_->ModuleConnected(config_->State().moduleLabel);
    if (logWindow_)
        logWindow_->SetModuleConnected(true);
    ShowModulePages(true);
    if (Mode() == OperatingMode::Normal)
        pages_->setCurrentIndex(kMainPageMainScreen);
    servicePage_->SetReadOnConnect(session_->ReadOnConnect());
    ShowModuleLabel();
    ShowModuleType();
}

void MainWindow::Disconnected()
{
    liveLog_->ModuleDisconnected();
    if (logWindow_)
        logWindow_->SetModuleConnected(false);
    // Clearing this lets the next connection's first modem information reach the log, even if it
    // equals the last one.
    shownModemInformation_.clear();
    ShowModulePages(false);
    ShowModuleLabel();
    ShowModuleType();
    // The status display is refreshed after the pages are hidden, and the log is saved last.
    StatusChanged();
    liveLog_->Save();
}

void MainWindow::ModelApplied()
{
    ApplyLock();
    emit ModelRefreshed();
}

void MainWindow::StatusChanged()
{
    const StatusDisplay& status = session_->Status();
    servicePage_->ShowStatus(status);
    // The picture changes when the session says the signal changed or when it is negative. A
    // negative value is clamped, so -1 shows signal_0.
    if (status.signalChanged || status.signalPicture < 0)
        statusBar_->SetSignalPicture(std::max(status.signalPicture, 0));
    for (SettingsPage* page : wizard_->SettingsPages())
        page->ShowStatus(status);
}

void MainWindow::GroupChanged(SettingsGroup group)
{
    for (SettingsPage* page : wizard_->SettingsPages())
        page->ShowGroup(group);
    // The Send Changes button is re-evaluated after every group change, since the offer depends on
    // the model.
    ShowChangesOffered();
    switch (group) {
    case SettingsGroup::ModuleState:
    case SettingsGroup::ControlWord:
        ShowModuleType();
        break;
    case SettingsGroup::Cloud:
        liveLog_->SystemBiChanged(SystemBILogText(config_->Cloud()));
        break;
    case SettingsGroup::GsmModem:
        // Modem information is forwarded to the log only when it differs from what was last
        // forwarded.
        if (config_->Gsm().modemInformation != shownModemInformation_) {
            shownModemInformation_ = config_->Gsm().modemInformation;
            liveLog_->ModemInformation(shownModemInformation_);
        }
        break;
    case SettingsGroup::ZoneVoice: {
        // A missing voice language status hides the status bar field.
        const std::optional<WideString> voice = VoiceLanguageStatus(config_->ZoneVoice(), kVoiceLanguageCaption);
        statusBar_->SetVoiceLanguage(voice ? std::optional<QString>(ToQString(*voice)) : std::nullopt);
        break;
    }
    default:
        break;
    }
}

void MainWindow::LayoutChanged()
{
    const ModuleState& state = config_->State();
    // The wizard gets the module layout, the type layout and the SIM layout before each page
    // redraws against it.
    wizard_->ApplyLayout(state.layout, state.typeLayout, SimLayoutNow(config_->Gsm()));
    for (SettingsPage* page : wizard_->SettingsPages())
        page->ShowLayout();
    ShowModuleType();
}

void MainWindow::ApplyLock()
{
    // The lock applies only while connected, so a disconnected window always shows the template
    // and factory buttons.
    const bool locked = link_->Connected() && link_->SettingsLocked();
    wizard_->SaveTemplateButton()->setVisible(!locked);
    mainScreen_->ApplyLock(locked);
    for (SettingsPage* page : wizard_->SettingsPages())
        page->ApplyLock(locked);
}

// The pages are told whether the session is Running, not the busy flag passed here.
void MainWindow::SetBusy(bool busy)
{
    // Nothing that would start a second long operation on the same link while one runs.
    for (QWidget* w : {static_cast<QWidget*>(wizard_->SendDataButton()),
                       static_cast<QWidget*>(wizard_->SaveTemplateButton()), static_cast<QWidget*>(backgroundLoad_)})
        w->setEnabled(!busy);
    mainScreen_->SetBusy(busy);
    servicePage_->SetBusy(busy);
    if (libraryWindow_)
        libraryWindow_->SetBusy(busy);
    ShowChangesOffered();
    for (SettingsPage* page : wizard_->SettingsPages())
        page->ShowBusy(session_->Running());
}

// ---- Start-up ----

bool MainWindow::FirstIdleStep()
{
    // The step runs once. Later calls return true without doing anything.
    if (firstIdleDone_)
        return true;
    firstIdleDone_ = true;
    const CidDescriptionsLoad cid = LoadCidDescriptionsFile(
        std::filesystem::path(options_.dataFolder) / "CID_Descriptions.txt", config_->Phrases());
    // A bad CID descriptions file is reported, the program is asked to quit and the step returns
    // false, so the language list is never filled.
    if (!cid.ok) {
        WideMessagedlg(cid.message, MessageKind::Error, kButtonOk);
        if (QuitProgram)
            QuitProgram();
        return false;
    }
    config_->Catalogues().cidDescriptions = cid.entries;

    QStringList names;
    for (const WideString& name : lang_.DisplayNames())
        names << ToQString(name);
    mainScreen_->SetLanguages(names, lang_.CurrentIndex());
    // With languages present, SelectLanguage also retitles, writes the INI and looks up manuals.
    // With none, only the title is set here.
    if (lang_.LanguageCount() > 0)
        SelectLanguage(lang_.CurrentIndex());
    else
        RetitleWindow();
    CheckPhraseLengths();
    ShowModuleLabel();
    mainScreen_->LookUpManuals(lang_.CurrentName());
    return true;
}

void MainWindow::CheckPhraseLengths()
{
    // The phrase length report is built and shown at most once per window.
    if (phraseCheckDone_)
        return;
    phraseCheckDone_ = true;
    const WideString report = PhraseLengthReport(Mode(), config_->Catalogues().customSms, PhraseLanguagesOf(lang_));
    if (!report.empty())
        WideMessagedlg(report, MessageKind::Error, kButtonOk);
}

void MainWindow::SelectLanguage(int index)
{
    // When the language cannot be applied, nothing else changes, and the combo box is not moved
    // back.
    if (!ApplyLanguage(lang_, index))
        return;
    mainScreen_->SetCurrentLanguage(index);
    config_->LanguageChanged();
    for (SettingsPage* page : wizard_->SettingsPages())
        page->Retranslate();
    RetitleWindow();
    // The chosen language's name is stored under Settings/Language.
    WriteIniValue("Settings", "Language", lang_.CurrentName());
    ShowModuleLabel();
    mainScreen_->LookUpManuals(lang_.CurrentName());
}

// ---- User actions ----

void MainWindow::EnterWizard()
{
    wizard_->Enter(link_->SettingsLocked());
    pages_->setCurrentIndex(kMainPageWizard);
    // This clears the Esc flag, so an Esc pressed before entering does not count against the
    // wizard's Cancel.
    config_->State().pendingInteraction &= ~kEscPressed;
}

void MainWindow::WizardCancel()
{
    // Cancel returns to the Main Screen only when CancelLeavesWizard accepts the pending
    // interaction flags.
    if (CancelLeavesWizard(config_->State().pendingInteraction))
        pages_->setCurrentIndex(kMainPageMainScreen);
}

void MainWindow::OpenStep(int stepPosition, int blinkMarks)
{
    // Nothing happens while the module pages are not shown.
    if (!modulePagesShown_)
        return;
    pages_->setCurrentIndex(kMainPageWizard);
    wizard_->SelectStep(wizard_->Step(stepPosition));
    // With zero marks, only the step is selected. Otherwise each page on the current wizard page
    // blinks those marks.
    if (blinkMarks == 0)
        return;
    for (SettingsPage* page : wizard_->SettingsPages())
        if (page->WizardPage() == wizard_->CurrentPage())
            page->Blink(blinkMarks);
}

void MainWindow::OpenStepNamed(const std::string& step)
{
    // An unknown step name opens nothing.
    if (const std::optional<int> position = StepPositionNamed(step))
        OpenStep(*position);
}

void MainWindow::ReadSettingsClicked()
{
    session_->ReadSettings();
}

void MainWindow::SaveTemplateClicked()
{
    // Unfinished edits are stored into the model before the template is saved from it.
    for (SettingsPage* page : wizard_->SettingsPages())
        page->StorePendingEdits();
    templates_->Save();
}

void MainWindow::KeepInLibrary(Settlement how)
{
    if (!library_ || !library_->Available())
        return;
    std::string error;
    // Success refreshes an open library window. A failure is warned about only once per window,
    // because std::exchange flips libraryFailureSaid_ on the first failure.
    if (library::KeepConfiguration(*library_, *config_, *link_, library::KindOf(how),
                                   QDateTime::currentMSecsSinceEpoch(), &error)) {
        if (libraryWindow_)
            libraryWindow_->Refresh();
    } else if (!std::exchange(libraryFailureSaid_, true)) {
        MessageService::Instance().ShowLater(
            QString::fromStdString("The module library could not keep this configuration: " + error),
            MessageKind::Warning);
    }
}

void MainWindow::OpenLibrary()
{
    // A null library means the folder was empty, so the library is reported as switched off.
    if (!library_) {
        WideMessagedlg(QString("The module library is switched off (ModuleLibrary=0 in Settings.ini)."),
                       MessageKind::Information, kButtonOk);
        return;
    }
    if (!library_->Available()) {
        WideMessagedlg(QString::fromStdString(library_->Notice()), MessageKind::Warning, kButtonOk);
        return;
    }
    if (!libraryWindow_) {
        // The library window is created once and reused. It starts with the session's busy state
        // and the current language's texts.
        libraryWindow_ = new LibraryWindow(*library_, *config_, *link_, this);
        libraryWindow_->LoadEntry = [this](const QString& file) { templates_->LoadFile(file); };
        libraryWindow_->SetBusy(session_->Busy());
        TranslateWindows(lang_, kCurrentLanguage, {libraryWindow_});
    }
    libraryWindow_->Open();
}

void MainWindow::LoadTemplateClicked()
{
    templates_->Load();
}

void MainWindow::SendDataClicked()
{
    // The status message is cleared before the write starts. Pending edits are stored so the write
    // sends them.
    statusBar_->SetMessage({}, Qt::black);
    for (SettingsPage* page : wizard_->SettingsPages())
        page->StorePendingEdits();
    const WriteAllStart start = session_->SendData();
    if (start.refusal)
        ShowRefusal(*start.refusal);
}

void MainWindow::SendChangesClicked()
{
    statusBar_->SetMessage({}, Qt::black);
    for (SettingsPage* page : wizard_->SettingsPages())
        page->StorePendingEdits();
    // With nothing to send, the click does nothing. A refusal shows its message and step.
    // Otherwise the plan waits in previewedChanges_ until the dialog's SendConfirmed.
    if (!session_->ChangesOffered())
        return;
    const ChangesPlan plan = session_->PlanChanges();
    if (plan.refusal) {
        ShowRefusal(*plan.refusal);
        return;
    }
    previewedChanges_ = plan.commands;
    changesDialog_->ShowPreview(plan.preview);
}

void MainWindow::ShowRefusal(const WriteAllRefusal& refusal)
{
    WideMessagedlg(refusal.message, MessageKind::Error, kButtonOk);
    // The step the refusal names is opened, or nothing happens if the name is unknown.
    OpenStepNamed(refusal.step);
}

void MainWindow::ShowChangesOffered()
{
    QPushButton* button = wizard_->SendChangesButton();
    // The button is visible only while connected with a baseline in the model. Whether it is
    // enabled is decided separately by the session.
    button->setVisible(link_->Connected() && config_->Baseline().has_value());
    button->setEnabled(session_->ChangesOffered());
}

void MainWindow::FactoryDefaultClicked()
{
    // A reset needs a connected, idle link and a Yes answer.
    if (!link_->Connected() || Busy())
        return;
    if (WideMessagedlg(PhraseText(phrase::ConfirmFactoryReset, "Reset the module to factory defaults?"),
                       MessageKind::Confirmation, kButtonYes | kButtonNo) != kResultYes)
        return;
    // ModelRefreshed is emitted only when the reset actually started.
    if (session_->StartReset(ResetKind::FactoryDefault))
        emit ModelRefreshed();
}

void MainWindow::SetDefaultClicked()
{
    if (session_->StartReset(ResetKind::SetDefault))
        emit ModelRefreshed();
}

void MainWindow::ModuleTypeClicked(ModuleType type)
{
    // The session calls this confirmation lambda to ask the user before changing the type.
    session_->ChooseModuleType(type, [] {
        return WideMessagedlg(PhraseText(phrase::ConfirmModuleTypeChange, "Change the module type?"),
                              MessageKind::Confirmation, kButtonYes | kButtonNo) == kResultYes;
    });
    // A refused or cancelled choice puts the current type's button back.
    ShowModuleType();
}

void MainWindow::SendRawCommand(const QString& text)
{
    // Empty text or a disconnected link sends nothing.
    if (text.isEmpty() || !link_->Connected())
        return;
    // The module takes the text in the PC's 8-bit code page.
    link_->Send(cmd::SendRawCommand(ToAnsi(text)));
}

// ---- Messages of the live log ----

void MainWindow::WrongPasswordWarnings()
{
    // The queue is emptied before any dialog opens, so codes arriving while a dialog is up wait
    // for the next pass. For example, codes 3 and 5 give "[3] …" and then "[5] …".
    const std::vector<int> seen = std::exchange(wrongPasswords_, {});
    for (const int code : seen)
        WideMessagedlg(QString("[%1] ").arg(code) +
                           PhraseText(phrase::PanelRejectedPcPassword, "The panel rejected the PC password"),
                       MessageKind::Warning, kButtonOk);
    // After the warnings, and only while connected, the wizard opens once at the GSM modem step
    // with the panel password mark blinking.
    if (!seen.empty() && link_->Connected()) {
        EnterWizard();
        OpenStep(kStepGsmModem, kBlinkPanelPassword);
    }
}

// ---- Keys and close ----

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc is recorded in the model's pending interaction flags, and the key still reaches the base
    // class.
    if (event->key() == Qt::Key_Escape)
        config_->State().pendingInteraction |= kEscPressed;
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // closing_ makes this teardown run only once, even if close events repeat.
    if (!closing_) {
        closing_ = true;
        // Exceptions from stopping the link and the timer are swallowed, so the log save and
        // pending messages still run.
        try {
            link_->SetSendAborted(true);
            indicatorTimer_->Stop();
            link_->OnState = nullptr;
            link_->OnUsart = nullptr;
        } catch (...) {
        }
        liveLog_->Save();
        // Messages queued with ShowLater are shown now, before the window goes.
        MessageService::Instance().ShowPendingNow();
        if (IsServiceMode(Mode()))
            servicePage_->SaveTestingNumbers();
    }
    // The close is always accepted.
    event->accept();
}

} // namespace qrl::gui
