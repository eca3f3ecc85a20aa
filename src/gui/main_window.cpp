#include "gui/main_window.h"

#include "gui/dialogs.h"
#include "gui/gsm_modem_page.h"
#include "gui/lang_adapter.h"
#include "gui/progress_window.h"
#include "gui/wizard_steps.h"
#include "link/commands.h"
#include "settings/catalogues.h"
#include "settings/reporting.h"
#include "settings/write_progress.h"
#include "util/codepage.h"
#include "util/ini.h"
#include "util/phrase_ids.h"

#include <ctime>
#include <filesystem>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

constexpr int kFirstIdleMs = 100;    // Timer5
constexpr int kClockMonitorMs = 1;   // DoSomethingTimer
constexpr int kMonitorStartMs = 500; // MonitorStartTimer
constexpr int kApplyReadMs = 1;      // ChangeSettingsTimer
constexpr int kAfterReadCommandsMs = 100;
constexpr int kPasswordCheckMs = 500; // Timer_CheckPassword
constexpr int kIndicatorMs = 200;     // Timer1
constexpr int kWriteProgressMs = 50;  // how often the write's progress bar moves
constexpr int kWrongPasswordMs = 1;   // WrongPasswordTimer

struct PageInfo
{
    const char* objectName;
    const char* caption;
};
constexpr std::array<PageInfo, 7> kMainPages{{
    {"LogSheet", "Log"},
    {"ReportingSheet", "Reporting"},
    {"InputsOutputsSheet", "Inputs / Outputs"},
    {"NamesSheet", "Names"},
    {"MainScreenSheet", "Main Screen"},
    {"WizardSheetPage", "Wizard"},
    {"InternalSheet", "Internal"},
}};

QLabel* Led(QWidget* parent, const char* name)
{
    auto* led = new QLabel(parent);
    led->setObjectName(name);
    led->setFixedSize(12, 12);
    return led;
}

void SetLed(QLabel* led, bool on, const char* colour = "#2EB82E")
{
    led->setStyleSheet(
        QString("border-radius: 6px; border: 1px solid #555; background: %1;").arg(on ? colour : "#5A5A5A"));
    led->setProperty("on", on);
}

QPushButton* Button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The manual buttons of the main screen, in the order they stack, indexed by ManualKind.
struct ManualButton
{
    ManualKind kind;
    const char* objectName;
    const char* caption;
    std::string ManualSet::*path;
};
constexpr std::array<ManualButton, 4> kManualButtons{{
    {ManualKind::Wiring, "WiringManualButton", "Wiring manual", &ManualSet::wiring},
    {ManualKind::User, "UserManualButton", "User manual", &ManualSet::user},
    {ManualKind::Programming, "ProgrammingManualButton", "Programming manual", &ManualSet::programming},
    {ManualKind::SmsCommands, "SmsCommandsButton", "SMS commands", &ManualSet::smsCommands},
}};

// The longest service command the module takes (one report's payload).
constexpr int kRawCommandMaxLength = 63;

} // namespace

MainWindow::MainWindow(DeviceBus& bus, TimerService& timers, MainWindowOptions options, QWidget* parent)
    : QMainWindow(parent), options_(std::move(options)), bus_(bus), timers_(timers)
{
    setObjectName("Form1");
    setWindowTitle(kProgramTitle);
    QuitProgram = [] { QCoreApplication::exit(1); };
    MessageService::Instance().SetParentWindow(this);
    MessageService::Instance().SetLanguage(&lang_);

    // The language file: a bad line is reported once and no language is applied.
    try {
        lang_ = TLangObject(options_.langFile);
        const LoadResult loaded = lang_.Load();
        if (!loaded.ok)
            WideMessagedlg(QString::fromStdString(loaded.message), MessageKind::Error, kButtonOk);
        else
            lang_.SelectByName(options_.settings.language);
    } catch (const std::exception& e) {
        WideMessagedlg(QString::fromStdString(e.what()), MessageKind::Error, kButtonOk);
    }

    const PhraseLookup phrases = [this](int number) { return lang_.PhraseWide(number); };
    ConfigCatalogues catalogues;
    const std::filesystem::path data(options_.dataFolder);
    catalogues.customSms = LoadCustomCidSmsFile(data / "CustomCIDSMS.txt");
    config_ = std::make_unique<ModuleConfig>(std::move(catalogues), phrases);
    link_ = std::make_unique<TQRL2>(bus_, timers_, options_.settings.manualSerial);
    link_->SetSendInterval(options_.sendIntervalMs);
    readFlow_ = std::make_unique<ReadOnConnect>(*link_, timers_);

    // Skeleton: background and page control share the central area.
    auto* central = new QWidget(this);
    central->setObjectName("CentralArea");
    centralStack_ = new QStackedLayout(central);
    background_ = new QWidget(central);
    BuildBackground(background_);
    pages_ = new QTabWidget(central);
    pages_->setObjectName("PageControl1");
    for (int i = 0; i < static_cast<int>(kMainPages.size()); ++i) {
        QWidget* page = nullptr;
        if (i == kMainPageLog)
            page = BuildLogPage();
        else if (i == kMainPageMainScreen)
            page = BuildMainScreenPage();
        else if (i == kMainPageWizard)
            page = wizard_ = new WizardSheet;
        else
            page = new QWidget;
        if (i != kMainPageWizard)
            page->setObjectName(kMainPages[i].objectName);
        pages_->addTab(page, kMainPages[i].caption);
    }
    centralStack_->addWidget(background_);
    centralStack_->addWidget(pages_);
    setCentralWidget(central);
    BuildStatusBar();

    progress_ = new ProgressWindow(this);
    connect(progress_, &ProgressWindow::MessageSet, this, [this](const QString& text, const QColor& colour) {
        statusLabel_->setText(text);
        statusLabel_->setStyleSheet(QString("color: %1;").arg(colour.name()));
    });

    // Tabs: all hidden, service mode shows Log and Main Screen.
    const bool service = IsServiceMode(Mode());
    for (int i = 0; i < pages_->count(); ++i)
        pages_->setTabVisible(i, service && (i == kMainPageLog || i == kMainPageMainScreen));
    pages_->setCurrentIndex(kMainPageMainScreen);
    if (service) {
        for (int i = 1; i <= kTestingNumberSlots; ++i) {
            const AnsiString n = ReadIniValue("Settings", "PhoneNumber" + std::to_string(i), "");
            if (IsTestingNumber(n))
                testingNumbers_.push_back(n);
        }
    }
    readOnConnectBox_->setChecked(options_.settings.readOnConnect);

    connect(wizard_->SendDataButton(), &QPushButton::clicked, this, &MainWindow::SendDataClicked);
    connect(wizard_->SaveTemplateButton(), &QPushButton::clicked, this, &MainWindow::SaveTemplateClicked);
    connect(wizard_->CancelButton(), &QPushButton::clicked, this, &MainWindow::WizardCancel);
    wizard_->BeforeLeavingUsers = [this] { config_->StoreFocusedUser(); };

    gsmPage_ = new GsmModemPage(*config_, QString::fromStdString(options_.dataFolder) + "/pictures");
    auto* gsmBody = new QVBoxLayout(wizard_->Page(kPageGsmModem)->findChild<QWidget*>("WizGsmModemBody"));
    gsmBody->setContentsMargins(0, 0, 0, 0);
    gsmBody->addWidget(gsmPage_);
    gsmPage_->SetApnList(LoadApnList(data / "APN.txt"));
    gsmPage_->ModuleOpen = [this] { return link_->Connected(); };
    gsmPage_->PageTitle = [this] {
        auto* title = wizard_->Page(kPageGsmModem)->findChild<QLabel*>("WizGsmModemTitle");
        return title ? title->text() : QString();
    };
    connect(gsmPage_, &GsmModemPage::SignalPictureClicked, this, &MainWindow::OpenGsmModemStep);
    gsmPicture_->installEventFilter(this);

    WireSession();

    const WindowSizing sizing = SizingForScreen(
        QApplication::primaryScreen() ? QApplication::primaryScreen()->availableSize() : QSize(1920, 1080));
    resize(sizing.client);
    ShowModulePages(false);
    if (Mode() == OperatingMode::Engineering) {
        background_->hide();
        centralStack_->setCurrentWidget(pages_);
    }
    wizard_->StepClicked(wizard_->Step(kStepGsmModem));
    ShowModuleLabel();

    indicatorTimer_ = timers_.CreateTimer([this] {
        SetLed(indicatorLed_, link_->IndicatorBit(), "#E8C000");
        if (const std::optional<AnsiString> label = TakeOperatorDisplay(config_->Gsm().operatorTexts))
            gsmLabel_->setText(QString::fromLatin1(label->data(), static_cast<int>(label->size())));
        indicatorTimer_->Start(kIndicatorMs);
    });
    indicatorTimer_->Start(kIndicatorMs);
    firstIdleTimer_ = timers_.CreateTimer([this] { FirstIdleStep(); });
    firstIdleTimer_->Start(kFirstIdleMs);
}

MainWindow::~MainWindow()
{
    // The link goes before the model that listens to it.
    readFlow_.reset();
    if (config_)
        config_->Detach();
    link_.reset();
}

// ---- Skeleton ----

void MainWindow::BuildBackground(QWidget* parent)
{
    parent->setObjectName("BackgroundPanel");
    auto* picture = new QLabel(parent);
    picture->setObjectName("BackgroundImage");
    picture->setPixmap(Picture("background.svg"));
    picture->setScaledContents(true);
    picture->setMinimumSize(1, 1);
    connectLabel_ = new QLabel("Please connect QRL module...", parent);
    connectLabel_->setObjectName("ConnectLabel");
    connectLabel_->setAlignment(Qt::AlignCenter);
    QFont f = connectLabel_->font();
    f.setPointSizeF(f.pointSizeF() * 2);
    f.setBold(true);
    connectLabel_->setFont(f);
    auto* load = backgroundLoad_ = Button(parent, "LoadTemplateButton", "Load Template");
    connect(load, &QPushButton::clicked, this, &MainWindow::LoadTemplateClicked);
    auto* layout = new QVBoxLayout(parent);
    layout->addWidget(picture, 1);
    layout->addWidget(connectLabel_);
    layout->addWidget(load, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
}

QWidget* MainWindow::BuildMainScreenPage()
{
    auto* page = new QWidget;
    auto* manual = Button(page, "ManualConfigButton", "Manual Configuration");
    auto* load = mainLoad_ = Button(page, "LoadTemplateButton2", "Load Template");
    auto* factory = factoryDefault_ = Button(page, "FactoryDefaultButton", "Set settings to factory default");
    for (QPushButton* b : {manual, load, factory})
        b->setMinimumSize(260, 48);
    connect(manual, &QPushButton::clicked, this, &MainWindow::EnterWizard);
    connect(load, &QPushButton::clicked, this, &MainWindow::LoadTemplateClicked);
    connect(factory, &QPushButton::clicked, this, &MainWindow::FactoryDefaultClicked);
    auto* hidden = Button(page, "ConfigWizardButton", "Configuration Wizard");
    hidden->hide();
    connect(hidden, &QPushButton::clicked, this, &MainWindow::EnterWizard);

    languageBox_ = new QComboBox(page);
    languageBox_->setObjectName("LanguageBox");
    connect(languageBox_, &QComboBox::activated, this, &MainWindow::SelectLanguage);

    auto* templates = new QGroupBox("Templates", page);
    templates->setObjectName("TemplatesGroup");
    auto* opened = new QLabel("Opened:", templates);
    opened->setObjectName("OpenedLabel");
    templateName_ = new QLabel("None", templates);
    templateName_->setObjectName("TemplateNameLabel");
    auto* tl = new QHBoxLayout(templates);
    tl->addWidget(opened);
    tl->addWidget(templateName_, 1);

    auto* manuals = manualsGroup_ = new QGroupBox("Manuals", page);
    manuals->setObjectName("ManualsGroup");
    auto* manualsLayout = new QVBoxLayout(manuals);
    manualLabel_ = new QLabel("Manual", manuals);
    manualLabel_->setObjectName("ManualLabel");
    manualsLayout->addWidget(manualLabel_);
    for (const ManualButton& m : kManualButtons) {
        QPushButton* b = Button(manuals, m.objectName, m.caption);
        manualButtons_[static_cast<std::size_t>(m.kind)] = b;
        manualsLayout->addWidget(b);
        const ManualKind kind = m.kind;
        connect(b, &QPushButton::clicked, this, [this, kind] { OpenManual(kind); });
    }
    manualsLayout->addStretch();
    manuals->hide(); // until the look-up finds one

    auto* left = new QVBoxLayout;
    left->addWidget(manual);
    left->addWidget(load);
    left->addWidget(factory);
    left->addWidget(BuildModuleTypeGroup(page));
    left->addStretch();
    auto* right = new QVBoxLayout;
    auto* langRow = new QHBoxLayout;
    auto* langLabel = new QLabel("Language:", page);
    langLabel->setObjectName("LanguageLabel");
    langRow->addWidget(langLabel);
    langRow->addWidget(languageBox_, 1);
    right->addLayout(langRow);
    right->addWidget(templates);
    right->addWidget(manuals, 1);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addLayout(left);
    layout->addSpacing(24);
    layout->addLayout(right, 1);
    return page;
}

QWidget* MainWindow::BuildLogPage()
{
    auto* page = new QWidget;
    gprsLogMemo_ = new QPlainTextEdit(page);
    gprsLogMemo_->setObjectName("GPRSLogMemo");
    gprsLogMemo_->setReadOnly(true);
    gprsLogMemo_->setMaximumBlockCount(5000);
    lockLog_ = new QCheckBox("Lock", page);
    lockLog_->setObjectName("LockLogBox");
    putRegisters_ = new QCheckBox("Put Registers into LOG", page);
    putRegisters_->setObjectName("PutRegistersBox");
    auto* clear = Button(page, "ClearLogButton", "Clear");
    connect(clear, &QPushButton::clicked, gprsLogMemo_, &QPlainTextEdit::clear);
    connect(putRegisters_, &QCheckBox::toggled, this, [this](bool on) { gprsLog_.PutRegisters = on; });
    rawCommand_ = new QLineEdit(page);
    rawCommand_->setObjectName("RawCommandEdit");
    rawCommand_->setMaxLength(kRawCommandMaxLength);
    rawSend_ = Button(page, "SendRawCommandButton", "Send");
    connect(rawSend_, &QPushButton::clicked, this, &MainWindow::SendRawCommandClicked);
    connect(rawCommand_, &QLineEdit::returnPressed, this, &MainWindow::SendRawCommandClicked);

    statusGrid_ = new QTableWidget(kStatusGridRows, 2, page);
    statusGrid_->setObjectName("StatusGrid");
    statusGrid_->horizontalHeader()->hide();
    statusGrid_->verticalHeader()->hide();
    statusGrid_->verticalHeader()->setDefaultSectionSize(16);
    statusGrid_->setColumnWidth(0, 170);
    statusGrid_->setColumnWidth(1, 170);
    statusGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < kStatusGridRows; ++r)
            statusGrid_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(status_.grid[c][r])));

    auto* send = sendSettings_ = Button(page, "SendSettingsButton", "Send Settings");
    auto* read = readSettings_ = Button(page, "ReadSettingsButton", "Read QRL5 Settings");
    auto* setDefault = setDefault_ = Button(page, "SetDefaultButton", "Set default");
    readOnConnectBox_ = new QCheckBox("Read on connect", page);
    readOnConnectBox_->setObjectName("ReadOnConnectBox");
    readOnConnectBox_->setChecked(true);
    connect(send, &QPushButton::clicked, this, &MainWindow::SendDataClicked);
    connect(read, &QPushButton::clicked, this, &MainWindow::ReadSettingsClicked);
    connect(setDefault, &QPushButton::clicked, this, &MainWindow::SetDefaultClicked);

    auto* ledRow = new QHBoxLayout;
    const std::array<std::pair<const char*, const char*>, 3> leds{
        {{"PowerLed", "Power"}, {"ConfiguredLed", "Configured"}, {"RegisteredLed", "Registered"}}};
    for (std::size_t i = 0; i < leds.size(); ++i) {
        leds_[i] = Led(page, leds[i].first);
        SetLed(leds_[i], false);
        ledRow->addWidget(leds_[i]);
        ledRow->addWidget(new QLabel(leds[i].second, page));
    }
    channelCaption_ = new QLabel(page);
    channelCaption_->setObjectName("ChannelCaption");
    channelCounts_ = new QLabel(page);
    channelCounts_->setObjectName("ChannelCounts");
    ledRow->addSpacing(12);
    ledRow->addWidget(channelCaption_);
    ledRow->addWidget(channelCounts_);
    ledRow->addStretch();

    auto* memoRow = new QHBoxLayout;
    memoRow->addWidget(lockLog_);
    memoRow->addWidget(putRegisters_);
    memoRow->addWidget(clear);
    memoRow->addStretch();
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(rawCommand_, 1);
    commandRow->addWidget(rawSend_);
    auto* left = new QVBoxLayout;
    left->addWidget(gprsLogMemo_, 1);
    left->addLayout(memoRow);
    left->addLayout(commandRow);
    auto* right = new QVBoxLayout;
    right->addLayout(ledRow);
    right->addWidget(statusGrid_, 1);
    right->addWidget(readOnConnectBox_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addWidget(read);
    buttons->addWidget(setDefault);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    return page;
}

void MainWindow::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    indicatorLed_ = Led(bar, "IndicatorLed");
    SetLed(indicatorLed_, false);
    indicatorLed_->hide();
    moduleLabel_ = new QLabel(bar);
    moduleLabel_->setObjectName("ModuleLabel");
    voiceLanguage_ = new QLabel("M", bar);
    voiceLanguage_->setObjectName("VoiceLanguageLabel");
    voiceLanguage_->hide();
    vlLabel_ = new QLabel("VL", bar);
    vlLabel_->setObjectName("VLLabel");
    vlLabel_->hide();
    gsmPicture_ = new QLabel(bar);
    gsmPicture_->setObjectName("GsmSignalImage");
    gsmPicture_->setFixedSize(28, 18);
    gsmPicture_->setScaledContents(true);
    gsmPicture_->setCursor(Qt::PointingHandCursor);
    gsmLabel_ = new QLabel("GSM", bar);
    gsmLabel_->setObjectName("GsmLabel");
    infoPanel_ = new QLabel(bar);
    infoPanel_->setObjectName("InfoPanel");
    statusLabel_ = new QLabel(bar);
    statusLabel_->setObjectName("MainStatusLabel");
    bar->addWidget(indicatorLed_);
    bar->addWidget(moduleLabel_);
    bar->addWidget(voiceLanguage_);
    bar->addWidget(vlLabel_);
    bar->addWidget(gsmPicture_);
    bar->addWidget(gsmLabel_);
    bar->addWidget(statusLabel_, 1);
    bar->addPermanentWidget(infoPanel_);
    ShowSignalPicture(0);
}

QPixmap MainWindow::Picture(const QString& name) const
{
    return QPixmap(QString::fromStdString(options_.dataFolder) + "/pictures/" + name);
}

QString MainWindow::Text(int phrase, const char* fallback) const
{
    const WideString text = lang_.PhraseWide(phrase);
    return text.empty() ? QString::fromUtf8(fallback) : ToQString(text);
}

void MainWindow::ShowModulePages(bool on)
{
    modulePagesShown_ = on;
    if (on) {
        templateName_->setText("None");
        centralStack_->setCurrentWidget(pages_);
    } else if (Mode() != OperatingMode::Engineering) {
        centralStack_->setCurrentWidget(background_);
    }
    gsmPicture_->setVisible(on);
    gsmLabel_->setVisible(on);
    indicatorLed_->setVisible(on);
}

void MainWindow::ShowModuleLabel()
{
    const AnsiString& label = config_->State().moduleLabel;
    moduleLabel_->setText(label.empty() ? Text(phrase::NoModule, "No Module") : QString::fromStdString(label));
}

void MainWindow::ShowSignalPicture(int index)
{
    gsmPicture_->setPixmap(Picture(QString("signal_%1.svg").arg(index)));
    gsmPicture_->setProperty("signal", index);
}

void MainWindow::RetitleWindow()
{
    const Language* language = lang_.LanguageAt(kCurrentLanguage);
    QString caption = kProgramTitle;
    if (language)
        for (const FormEntry& form : language->forms)
            if (QString::fromStdString(form.name).compare("Form1", Qt::CaseInsensitive) == 0 && !form.caption.empty())
                caption = ToQString(lang_.ToWide(form.caption));
    setWindowTitle(caption + kVersionSuffix);
}

// ---- Start-up ----

bool MainWindow::FirstIdleStep()
{
    if (firstIdleDone_)
        return true;
    firstIdleDone_ = true;
    const PhraseLookup phrases = [this](int number) { return lang_.PhraseWide(number); };
    const CidDescriptionsLoad cid =
        LoadCidDescriptionsFile(std::filesystem::path(options_.dataFolder) / "CID_Descriptions.txt", phrases);
    if (!cid.ok) {
        WideMessagedlg(cid.message, MessageKind::Error, kButtonOk);
        if (QuitProgram)
            QuitProgram();
        return false;
    }
    config_->Catalogues().cidDescriptions = cid.entries;

    languageBox_->clear();
    for (const WideString& name : lang_.DisplayNames())
        languageBox_->addItem(ToQString(name));
    if (lang_.LanguageCount() > 0)
        SelectLanguage(lang_.CurrentIndex());
    else
        RetitleWindow();
    ShowModuleLabel();
    LookUpManuals();
    return true;
}

void MainWindow::SelectLanguage(int index)
{
    if (!ApplyLanguage(lang_, index))
        return;
    languageBox_->setCurrentIndex(index);
    gsmPage_->LanguageApplied(lang_);
    RetitleWindow();
    WriteIniValue("Settings", "Language", lang_.CurrentName());
    ShowModuleLabel();
    LookUpManuals();
}

// ---- Session ----

void MainWindow::WireSession()
{
    OperatorRefresh::Progress refreshProgress;
    refreshProgress.show = [this](int number) {
        progress_->ShowFor(ProgressWindow::Title::Reading);
        progress_->SetMessage(Text(number, "Searching for GSM networks..."), Qt::black);
    };
    refreshProgress.close = [this] { progress_->hide(); };
    config_->Attach(*link_, timers_, std::move(refreshProgress));
    config_->ResponseProcessed = [this](std::uint8_t code) {
        gsmPage_->ResponseArrived(code);
        if (code == 0x97)
            infoPanel_->setText(QString::fromStdString(config_->Gsm().modemInformation));
    };
    config_->AfterConnect = [this] { Connected(); };
    config_->AfterDisconnect = [this] { Disconnected(); };
    link_->OnState = [this](const tduomenys& block) { StateArrived(block); };
    link_->OnUsart = [this](const tduomenys& report) { gprsLog_.OnUsart(report); };
    gprsLog_.ModemResponse = [this](const AnsiString& text) { config_->ModemTraffic(text); };
    gprsLog_.LineAdded = [this](const AnsiString& line) {
        if (IsServiceMode(Mode()) && !lockLog_->isChecked())
            gprsLogMemo_->appendPlainText(QString::fromLatin1(line.data(), static_cast<int>(line.size())));
    };
    gprsLog_.ListFull = [this] {
        SaveSessionLogs();
        gprsLogMemo_->clear();
    };
    if (options_.settings.logDebug)
        gprsLog_.DebugLogList.emplace();

    readFlow_->ReadEnabled = [this] { return readOnConnectBox_->isChecked(); };
    readFlow_->AskPassword = [this]() -> std::optional<std::string> {
        const std::optional<QString> typed = MessageService::Instance().InputBox(
            Text(phrase::UsbPasswordTitle, "USB password"), Text(phrase::UsbPasswordPrompt, "Password:"));
        if (!typed)
            return std::nullopt;
        return typed->toStdString();
    };
    readFlow_->PasswordCancelled = [this] {
        if (QuitProgram)
            QuitProgram();
    };
    readFlow_->ReadStarting = [this] { config_->State().loadedFromTemplate = false; };
    readFlow_->Progress = [this](ReadProgress p) {
        progress_->ShowFor(ProgressWindow::Title::Reading);
        progress_->SetProgress(p.done, p.total);
    };
    readFlow_->CloseProgress = [this] { progress_->hide(); };
    readFlow_->Completed = [this] { applyReadTimer_->Start(kApplyReadMs); };
    readFlow_->TimedOut = [this] {
        WideMessagedlg(Text(phrase::ReadTimedOut, "Reading the settings timed out."), MessageKind::Error, kButtonOk);
    };

    applyReadTimer_ = timers_.CreateTimer([this] { ReadCompleted(); });
    afterReadTimer_ = timers_.CreateTimer([this] {
        for (const PlannedCommand& c : afterRead_)
            link_->Send(c.report, c.pauseAfterMs);
        afterRead_.clear();
    });
    clockMonitorTimer_ = timers_.CreateTimer([this] { ClockAndMonitor(); });
    monitorStartTimer_ = timers_.CreateTimer([this] { link_->Send(cmd::StartMonitor(true)); });
    passwordCheckTimer_ = timers_.CreateTimer([this] {
        // The lock state itself is shown by the reporting page; here the first check after connect ends.
        config_->State().pendingInteraction &= ~kFirstPasswordCheckDue;
        ApplyLockVisibility();
    });

    writeRunner_ = std::make_unique<CommandListRunner>(*link_, timers_);
    writeRunner_->OnFinished = [this] {
        writeProgressTimer_->Stop();
        SetBusy(false);
        if (writeRunner_->Completed()) {
            progress_->SetProgress(writing_.size(), writing_.size());
            readFlow_->Follow(); // the module is read back
        } else {
            progress_->hide();
        }
    };
    writeProgressTimer_ = timers_.CreateTimer([this] { WriteProgressTick(); });
    resetRunner_ = std::make_unique<ResetRunner>(*config_, *link_, timers_);
    resetRunner_->OnFinished = [this] {
        SetBusy(false);
        ShowAllPages();
        if (resetKind_ == ResetKind::FactoryDefault && link_->ReadingAll())
            readFlow_->Follow();
        else
            progress_->hide();
    };

    liveLog_.Phrase = [this](int number) { return lang_.PhraseWide(number); };
    liveLog_.Effects.StartWrongPasswordTimer = [this](int code) {
        wrongPasswords_.push_back(code);
        wrongPasswordTimer_->Start(kWrongPasswordMs);
    };
    liveLog_.Effects.FireAlarmModeAvailable = [this] {
        OfferFireAlarm(config_->State());
        ShowModuleType();
    };
    liveLog_.Effects.RecallPatrolAvailable = [this] { config_->AnnounceRecallPatrol(); };
    liveLog_.Effects.AutoMode = [this](std::uint8_t mode) { ProcessAutoMode(config_->State(), {mode}); };
    link_->OnLog = [this](const tduomenys& record) { liveLog_.OnLog(record); };
    link_->OnEncLog = [this](const tduomenys& record) { liveLog_.OnEncLog(record); };
    wrongPasswordTimer_ = timers_.CreateTimer([this] {
        wrongPasswordTimer_->Stop();
        WrongPasswordWarnings();
    });

    link_->USBCommandNotDescribedEvent = [this](const AnsiString& code) {
        static bool open = false; // one such message at a time
        if (open)
            return;
        open = true;
        WideMessagedlg(QString("USB command (%1) not described in template file!)").arg(QString::fromStdString(code)),
                       MessageKind::Error, kButtonOk);
        open = false;
    };
}

void MainWindow::Connected()
{
    sessionLogs_.ModuleIdentity = config_->State().moduleLabel;
    ShowModulePages(true);
    if (Mode() == OperatingMode::Normal)
        pages_->setCurrentIndex(kMainPageMainScreen);
    wizard_->ApplyLayout(config_->State().layout, config_->State().typeLayout);
    gsmPage_->ShowModel();
    ShowModuleLabel();
    clockMonitorTimer_->Start(kClockMonitorMs);
    if (Mode() == OperatingMode::Normal)
        readOnConnectBox_->setChecked(true);
    if (readOnConnectBox_->isChecked())
        readFlow_->Start();
    else
        monitorStartTimer_->Start(kMonitorStartMs);
    config_->State().pendingInteraction |= kFirstPasswordCheckDue;
    passwordCheckTimer_->Start(kPasswordCheckMs);
}

void MainWindow::Disconnected()
{
    readFlow_->Stop();
    infoPanel_->clear();
    voiceLanguage_->hide();
    ShowModulePages(false);
    ShowModuleLabel();
    progress_->hide();
    status_ = StatusDisplay{};
    SaveSessionLogs();
}

void MainWindow::ClockAndMonitor()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    link_->Send(cmd::SetDateTime(ClockBytesOf(local)));
    link_->Send(cmd::StartMonitor(true));
}

void MainWindow::ReadCompleted()
{
    afterRead_ = config_->ApplyReadResults(false);
    if (!afterRead_.empty())
        afterReadTimer_->Start(kAfterReadCommandsMs);
    wizard_->ApplyLayout(config_->State().layout, config_->State().typeLayout);
    gsmPage_->ShowValues();
    ShowModuleType();
    ApplyLockVisibility();
    ++readsCompleted_;
    emit ModelRefreshed();
}

void MainWindow::StateArrived(const tduomenys& block)
{
    if (!status_.Apply(block))
        return;
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < kStatusGridRows; ++r)
            statusGrid_->item(r, c)->setText(QString::fromStdString(status_.grid[c][r]));
    SetLed(leds_[0], status_.powerLed);
    SetLed(leds_[1], status_.configuredLed);
    SetLed(leds_[2], status_.registeredLed);
    if (status_.channel) {
        channelCaption_->setText(QString::fromStdString(status_.channel->caption));
        channelCounts_->setText(QString("%1 / %2").arg(status_.channel->buffered).arg(status_.channel->sent));
    }
    if (status_.signalChanged)
        ShowSignalPicture(status_.signalPicture);
    gsmPage_->ShowStatus(status_);
}

// ---- User actions ----

void MainWindow::EnterWizard()
{
    wizard_->Enter(link_->SettingsLocked());
    pages_->setCurrentIndex(kMainPageWizard);
    config_->State().pendingInteraction &= ~kEscPressed;
}

void MainWindow::WizardCancel()
{
    if (CancelLeavesWizard(config_->State().pendingInteraction))
        pages_->setCurrentIndex(kMainPageMainScreen);
}

void MainWindow::OpenGsmModemStep()
{
    if (!modulePagesShown_)
        return;
    pages_->setCurrentIndex(kMainPageWizard);
    wizard_->StepClicked(wizard_->Step(kStepGsmModem));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == gsmPicture_ && event->type() == QEvent::MouseButtonRelease)
        OpenGsmModemStep();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ReadSettingsClicked()
{
    readFlow_->Start();
}

// ---- Templates ----

void MainWindow::SaveTemplateClicked()
{
    if (Busy())
        return;
    const QString filter = Text(phrase::TemplateFileType, "Templates") + " (*.mpf)";
    QString name = MessageService::Instance().SaveFileName(QString(), QString::fromStdString(ProgramFolder()), filter);
    if (name.isEmpty())
        return;
    if (QFileInfo(name).suffix().isEmpty())
        name += ".mpf";
    config_->StoreFocusedUser();
    if (QFileInfo::exists(name)) {
        const QString question = Text(phrase::OverwriteBeforeName, "File ") + QFileInfo(name).fileName() +
                                 Text(phrase::OverwriteAfterName, " already exists. Overwrite?");
        if (WideMessagedlg(question, MessageKind::Confirmation, kButtonYes | kButtonNo) != kResultYes)
            return;
    }
    const TemplateSave saved = SaveTemplate(*config_, *link_, name.toStdString());
    if (saved.refusal) {
        WideMessagedlg(saved.refusal->message, MessageKind::Error, kButtonOk);
        SelectStepNamed(saved.refusal->step);
        return;
    }
    if (!saved.error.empty()) {
        WideMessagedlg(QString::fromStdString(saved.error), MessageKind::Error, kButtonOk);
        return;
    }
    WideMessagedlg(Text(phrase::TemplateSaved, "Template saved:") + " " + name, MessageKind::Information, kButtonOk);
}

void MainWindow::LoadTemplateClicked()
{
    if (Busy())
        return;
    const QString folder = templateFolder_.isEmpty() ? QString::fromStdString(ProgramFolder()) : templateFolder_;
    const QString name = MessageService::Instance().OpenFileName(QString(), folder, "Templates (*.mpf)");
    if (name.isEmpty())
        return;
    templateFolder_ = QFileInfo(name).absolutePath();
    const TemplateLoadResult loaded = LoadTemplate(*config_, *link_, name.toStdString());
    const PhraseLookup phrases = [this](int number) { return lang_.PhraseWide(number); };
    if (!loaded.ok()) {
        if (!link_->Connected())
            ShowModulePages(false);
        for (const WideString& message : TemplateLoadMessages(loaded, phrases))
            WideMessagedlg(message, MessageKind::Error, kButtonOk);
        return;
    }
    // A later header of the file may have named a foreign model: said, but the load stands.
    for (const WideString& message : TemplateLoadMessages(loaded, phrases))
        WideMessagedlg(message, MessageKind::Error, kButtonOk);
    ShowModulePages(true);
    if (Mode() == OperatingMode::Normal)
        pages_->setCurrentIndex(kMainPageMainScreen);
    templateName_->setText(QFileInfo(name).fileName());
    ShowAllPages();
    WideMessagedlg(Text(phrase::TemplateLoaded, "Template loaded"), MessageKind::Information, kButtonOk);
}

void MainWindow::ApplyLockVisibility()
{
    const ReportingLockView view = LockView(link_->Connected() && link_->SettingsLocked());
    wizard_->SaveTemplateButton()->setVisible(view.templateButtonsShown);
    mainLoad_->setVisible(view.templateButtonsShown);
    factoryDefault_->setVisible(view.templateButtonsShown);
}

// ---- Write of all settings and resets ----

bool MainWindow::Busy() const
{
    return writeRunner_->Running() || resetRunner_->Running();
}

void MainWindow::SetBusy(bool busy)
{
    // Nothing that would start a second long operation on the same link while one runs.
    for (QWidget* w : {static_cast<QWidget*>(wizard_->SendDataButton()), static_cast<QWidget*>(sendSettings_),
                       static_cast<QWidget*>(readSettings_), static_cast<QWidget*>(setDefault_),
                       static_cast<QWidget*>(factoryDefault_), static_cast<QWidget*>(mainLoad_),
                       static_cast<QWidget*>(backgroundLoad_), static_cast<QWidget*>(wizard_->SaveTemplateButton())})
        w->setEnabled(!busy);
}

void MainWindow::SelectStepNamed(const std::string& step)
{
    struct StepName
    {
        const char* name;
        int position;
    };
    static constexpr StepName kStepNames[] = {
        {"Users", kStepUsers},
        {"GPRS", kStepGprs},
        {kGsmModemStep, kStepGsmModem},
        {kRemoteServerStep, kStepRemoteServer},
    };
    for (const StepName& s : kStepNames)
        if (step == s.name) {
            pages_->setCurrentIndex(kMainPageWizard);
            wizard_->SelectStep(wizard_->Step(s.position));
            return;
        }
}

void MainWindow::SendDataClicked()
{
    statusLabel_->clear();
    if (Busy())
        return;
    const WriteAllStart start = StartWriteAll(*config_, *link_, *writeRunner_);
    if (start.refusal) {
        WideMessagedlg(start.refusal->message, MessageKind::Error, kButtonOk);
        SelectStepNamed(start.refusal->step);
        return;
    }
    if (!start.Started())
        return;
    writing_ = start.commands;
    writeStartMs_ = timers_.NowMs();
    progress_->ShowFor(ProgressWindow::Title::Writing);
    progress_->SetProgress(0, writing_.size());
    writeProgressTimer_->Start(kWriteProgressMs);
    SetBusy(true);
}

void MainWindow::WriteProgressTick()
{
    const std::size_t sent = CommandsSentBy(writing_, link_->SendInterval(), timers_.NowMs() - writeStartMs_);
    progress_->SetProgress(sent, writing_.size());
    writeProgressTimer_->Start(kWriteProgressMs);
}

void MainWindow::FactoryDefaultClicked()
{
    if (!link_->Connected() || Busy())
        return;
    if (WideMessagedlg(Text(phrase::ConfirmFactoryReset, "Reset the module to factory defaults?"),
                       MessageKind::Confirmation, kButtonYes | kButtonNo) != kResultYes)
        return;
    StartReset(ResetKind::FactoryDefault);
}

void MainWindow::SetDefaultClicked()
{
    if (!Busy())
        StartReset(ResetKind::SetDefault);
}

void MainWindow::StartReset(ResetKind kind)
{
    progress_->ShowFor(ProgressWindow::Title::Writing);
    resetKind_ = kind;
    if (!resetRunner_->Start(kind)) {
        progress_->hide();
        return;
    }
    ShowAllPages();
    SetBusy(true);
}

// ---- Module type ----

QWidget* MainWindow::BuildModuleTypeGroup(QWidget* parent)
{
    struct TypeButton
    {
        ModuleType type;
        const char* objectName;
        const char* caption;
    };
    static constexpr TypeButton kTypeButtons[] = {
        {ModuleType::Auto, "ModuleTypeAuto", "Auto"},
        {ModuleType::Communicator, "ModuleTypeCommunicator", "Communicator"},
        {ModuleType::AlarmSystem, "ModuleTypeAlarmSystem", "Alarm System"},
        {ModuleType::AdvancedCommunicator, "ModuleTypeAdvanced", "Advanced communicator"},
        {ModuleType::Magellan, "ModuleTypeMagellan", "Magellan"},
        {ModuleType::Norvanta, "ModuleTypeNorvanta", "Norvanta"},
        {ModuleType::FireAlarm, "ModuleTypeFireAlarm", "Fire Alarm"},
    };
    auto* group = new QGroupBox("Module type", parent);
    group->setObjectName("ModuleTypeGroup");
    auto* layout = new QVBoxLayout(group);
    for (const TypeButton& b : kTypeButtons) {
        auto* radio = new QRadioButton(b.caption, group);
        radio->setObjectName(b.objectName);
        layout->addWidget(radio);
        moduleTypeButtons_[static_cast<std::size_t>(b.type)] = radio;
        const ModuleType type = b.type;
        connect(radio, &QRadioButton::clicked, this, [this, type] { ModuleTypeClicked(type); });
    }
    // "Alarm System" is never offered.
    moduleTypeButtons_[static_cast<std::size_t>(ModuleType::AlarmSystem)]->setEnabled(false);
    return group;
}

void MainWindow::ModuleTypeClicked(ModuleType type)
{
    ModuleState& state = config_->State();
    const bool taken = ChooseModuleType(state, config_->ControlWord(), type, link_->ReadingAll(), [this] {
        return WideMessagedlg(Text(phrase::ConfirmModuleTypeChange, "Change the module type?"),
                              MessageKind::Confirmation, kButtonYes | kButtonNo) == kResultYes;
    });
    if (taken)
        wizard_->ApplyLayout(state.layout, state.typeLayout);
    ShowModuleType();
}

void MainWindow::ShowModuleType()
{
    const ModuleState& state = config_->State();
    const ModuleType current = config_->ControlWord().moduleType;
    moduleTypeButtons_[static_cast<std::size_t>(ModuleType::AlarmSystem)]->hide();
    moduleTypeButtons_[static_cast<std::size_t>(ModuleType::FireAlarm)]->setVisible(state.fireAlarmChoice ||
                                                                                    current == ModuleType::FireAlarm);
    moduleTypeButtons_[static_cast<std::size_t>(ModuleType::Norvanta)]->setVisible(state.layout.norvantaChoice);
    moduleTypeButtons_[static_cast<std::size_t>(current)]->setChecked(true);
}

void MainWindow::ShowAllPages()
{
    wizard_->ApplyLayout(config_->State().layout, config_->State().typeLayout);
    gsmPage_->ShowModel();
    gsmPage_->ShowValues();
    ShowModuleType();
    ApplyLockVisibility();
    emit ModelRefreshed();
}

// ---- Panel wrong-password warnings ----

void MainWindow::WrongPasswordWarnings()
{
    const std::vector<int> seen = std::exchange(wrongPasswords_, {});
    for (const int code : seen)
        WideMessagedlg(QString("[%1] ").arg(code) +
                           Text(phrase::PanelRejectedPcPassword, "The panel rejected the PC password"),
                       MessageKind::Warning, kButtonOk);
    if (!seen.empty() && link_->Connected())
        EnterWizard();
}

// ---- Service command line ----

void MainWindow::SendRawCommandClicked()
{
    const QString text = rawCommand_->text();
    if (text.isEmpty() || !link_->Connected())
        return;
    // The module takes the text in the PC's 8-bit code page.
    link_->Send(cmd::SendRawCommand(WideToAnsi(ToWideString(text))));
}

// ---- Manuals ----

std::filesystem::path MainWindow::ManualsFolder() const
{
    return std::filesystem::path(ProgramFolder()) / kManualsFolder;
}

void MainWindow::LookUpManuals()
{
    const ManualSet found = FindManuals(ManualsFolder(), lang_.CurrentName());
    bool any = false;
    for (const ManualButton& m : kManualButtons) {
        const bool shown = !(found.*m.path).empty();
        manualButtons_[static_cast<std::size_t>(m.kind)]->setVisible(shown);
        any = any || shown;
    }
    manualLabel_->setVisible(found.ShowsManualLabel());
    manualsGroup_->setVisible(any);
}

void MainWindow::OpenManual(ManualKind kind)
{
    // The file may have gone or another language's manual may fit better since the buttons were shown.
    const std::string path = FindManualInFolder(ManualsFolder(), kind, lang_.CurrentName());
    if (path.empty()) {
        LookUpManuals();
        return;
    }
    MessageService::Instance().OpenDocument(QString::fromStdString(path));
}

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        config_->State().pendingInteraction |= kEscPressed;
    QMainWindow::keyPressEvent(event);
}

void MainWindow::SaveSessionLogs()
{
    SessionLists lists;
    lists.gprsLog = &gprsLog_.GprsLogList;
    if (gprsLog_.DebugLogList)
        lists.debugLog = &*gprsLog_.DebugLogList;
    sessionLogs_.SaveSessionLogs(lists);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!closing_) {
        closing_ = true;
        try {
            link_->SetSendAborted(true);
            indicatorTimer_->Stop();
            readFlow_->Stop();
            link_->OnState = nullptr;
            link_->OnUsart = nullptr;
        } catch (...) {
        }
        SaveSessionLogs();
        if (IsServiceMode(Mode()))
            for (int i = 0; i < kTestingNumberSlots; ++i) {
                const AnsiString n = i < static_cast<int>(testingNumbers_.size()) ? testingNumbers_[i] : "";
                if (IsTestingNumber(n))
                    WriteIniValue("Settings", "PhoneNumber" + std::to_string(i + 1), n);
            }
    }
    event->accept();
}

} // namespace qrl::gui
