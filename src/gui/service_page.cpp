/*
 * Lays out the service page in three columns. The first holds the GPRS log, a foldable Keybus log
 * and a raw command line. The second holds the status lamps, channel counters, a status grid and
 * the read, send and default buttons. The third holds the testing numbers, the debug SMS commands,
 * an engineering field and the language file tools. Outside code feeds the page through
 * AppendGprsLine, ShowStatus, SetReadOnConnect, SetEngineeringText and SetBusy. Button clicks go
 * to the page's own slots or to signals such as RawCommandEntered. Testing numbers live in
 * numbers_: they are loaded from the ini file's "Settings" section and written back there.
 */
#include "gui/service_page.h"

#include "gui/compressed_log_window.h"
#include "gui/dialogs.h"
#include "gui/page_bindings.h"
#include "gui/widget_helpers.h"
#include "log/log_export.h"
#include "settings/session_flow.h"
#include "util/codecs.h"
#include "util/file_io.h"
#include "util/ini.h"

#include <filesystem>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// The longest service command the module takes (one report's payload).
constexpr int kRawCommandMaxLength = 63;
// Once the GPRS log passes this many lines, QPlainTextEdit drops the oldest ones.
constexpr int kGprsLogMaxBlocks = 5000;
constexpr int kStatusColumnWidth = 170;
constexpr int kStatusRowHeight = 16;

// Every cell gets an item up front, so later calls to item(r, c)->setText always find one. Both
// headers are hidden and the cells are read-only unless the caller changes that.
QTableWidget* MakeGrid(QWidget* parent, const char* objectName, int rows, int columns)
{
    auto* grid = new QTableWidget(rows, columns, parent);
    grid->setObjectName(objectName);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kStatusRowHeight);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            grid->setItem(r, c, new QTableWidgetItem);
    return grid;
}

} // namespace

ServicePage::ServicePage(OperatingMode mode, QWidget* parent) : QWidget(parent), mode_(mode)
{
    setObjectName("LogSheet");
    auto* layout = new QHBoxLayout(this);
    // The stretch factors 3, 0 and 2 keep the status column at its own size and split any extra
    // width 3:2 between the log and testing columns.
    layout->addWidget(BuildLogColumn(), 3);
    layout->addWidget(BuildStatusColumn(), 0);
    layout->addWidget(BuildTestingColumn(), 2);
}

QWidget* ServicePage::BuildLogColumn()
{
    auto* column = new QWidget(this);
    auto* gprsGroup = new QGroupBox("GPRS Log", column);
    gprsGroup->setObjectName("GprsLogGroup");
    gprsLog_ = new QPlainTextEdit(gprsGroup);
    gprsLog_->setObjectName("GPRSLogMemo");
    gprsLog_->setReadOnly(true);
    gprsLog_->setMaximumBlockCount(kGprsLogMaxBlocks);
    lockLog_ = new QCheckBox("Lock", gprsGroup);
    lockLog_->setObjectName("LockLogBox");
    auto* putRegisters = new QCheckBox("Put Registers into LOG", gprsGroup);
    putRegisters->setObjectName("PutRegistersBox");
    auto* clear = MakeButton(gprsGroup, "ClearLogButton", "Clear");
    connect(clear, &QPushButton::clicked, gprsLog_, &QPlainTextEdit::clear);
    connect(putRegisters, &QCheckBox::toggled, this, &ServicePage::PutRegistersToggled);
    rawCommand_ = new QLineEdit(column);
    rawCommand_->setObjectName("RawCommandEdit");
    rawCommand_->setMaxLength(kRawCommandMaxLength);
    auto* send = MakeButton(column, "SendRawCommandButton", "Send");
    // An empty command is never emitted. The Send button and Enter share this one check.
    const auto sendTyped = [this] {
        if (!rawCommand_->text().isEmpty())
            emit RawCommandEntered(rawCommand_->text());
    };
    connect(send, &QPushButton::clicked, this, sendTyped);
    connect(rawCommand_, &QLineEdit::returnPressed, this, sendTyped);

    auto* memoRow = new QHBoxLayout;
    memoRow->addWidget(lockLog_);
    memoRow->addWidget(putRegisters);
    memoRow->addStretch();
    memoRow->addWidget(clear);
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(rawCommand_, 1);
    commandRow->addWidget(send);
    auto* gprsLayout = new QVBoxLayout(gprsGroup);
    gprsLayout->addWidget(gprsLog_, 1);
    gprsLayout->addLayout(memoRow);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gprsGroup, 1);
    layout->addWidget(BuildKeybusLog(column));
    layout->addLayout(commandRow);
    return column;
}

QWidget* ServicePage::BuildKeybusLog(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::StyledPanel);
    keybusLog_ = panel;
    keybusLog_->setObjectName("KeybusLogPanel");
    // The panel never grows beyond its size hint, so the GPRS log group takes the spare height.
    keybusLog_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* title = MakeCaption(keybusLog_, "KeybusLogLabel", "Keybus Log");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    keybusMemo_ = new QPlainTextEdit(keybusLog_);
    keybusMemo_->setObjectName("KeybusLogMemo");
    auto* clear = MakeButton(keybusLog_, "ClearKeybusLogButton", "Clear");
    auto* save = MakeButton(keybusLog_, "SaveKeybusLogButton", "Save");
    auto* expand = new QCheckBox("Expand", keybusLog_);
    expand->setObjectName("ExpandKeybusLogBox");
    connect(clear, &QPushButton::clicked, keybusMemo_, &QPlainTextEdit::clear);
    connect(save, &QPushButton::clicked, this, &ServicePage::SaveKeybusLogClicked);
    connect(expand, &QCheckBox::toggled, this, &ServicePage::ExpandKeybusLog);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(title);
    buttons->addStretch();
    buttons->addWidget(expand);
    buttons->addWidget(clear);
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(keybusLog_);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(buttons);
    layout->addWidget(keybusMemo_, 1);
    // The panel starts folded. This call must come after keybusMemo_ is created, because
    // ExpandKeybusLog uses it.
    ExpandKeybusLog(false);
    return keybusLog_;
}

void ServicePage::ExpandKeybusLog(bool expanded)
{
    // Folded, the panel keeps only its title and buttons.
    keybusMemo_->setVisible(expanded);
    // Expanded, the panel gets a fixed height. Folded, both limits are reset so the layout can
    // shrink it to the title row once the memo is hidden.
    if (expanded) {
        keybusLog_->setFixedHeight(kKeybusLogExpandedHeight);
    } else {
        keybusLog_->setMinimumHeight(0);
        keybusLog_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

void ServicePage::SaveKeybusLogClicked()
{
    // A cancelled dialog returns an empty name, and then nothing is saved.
    const QString chosen =
        MessageService::Instance().SaveFileName("Keybus Log", QString(), "Text files (*.txt);;All files (*)");
    if (!chosen.isEmpty())
        SaveKeybusLog(chosen);
}

bool ServicePage::SaveKeybusLog(const QString& fileName)
{
    // The name is encoded to the local 8-bit file name form, and ".txt" is passed as the default
    // extension.
    const std::string file = WithDefaultExtension(QFile::encodeName(fileName).toStdString(), ".txt");
    std::vector<AnsiString> lines;
    const QString text = keybusMemo_->toPlainText();
    // An empty memo gives no lines at all, since splitting an empty string would give one empty
    // line.
    if (!text.isEmpty())
        for (const QString& line : text.split('\n'))
            lines.push_back(ToAnsi(line));
    std::error_code error;
    // On failure the error box names the file and the system error text, and the method returns
    // false.
    if (WriteFileAtomically(file, JoinTextLines(lines), &error))
        return true;
    WideMessagedlg(QString("%1: %2").arg(QFile::decodeName(file.c_str()), QString::fromStdString(error.message())),
                   MessageKind::Error, kButtonOk);
    return false;
}

QWidget* ServicePage::BuildStatusColumn()
{
    auto* column = new QWidget(this);
    auto* lampRow = new QHBoxLayout;
    const std::array<std::pair<const char*, const char*>, 3> lamps{
        {{"PowerLed", "Power"}, {"ConfiguredLed", "Configured"}, {"RegisteredLed", "Registered"}}};
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        lamps_[i] = MakeLamp(column, lamps[i].first);
        lampRow->addWidget(lamps_[i]);
        lampRow->addWidget(new QLabel(lamps[i].second, column));
    }
    lampRow->addStretch();
    channelCaption_ = MakeCaption(column, "ChannelCaption", {});
    channelCounts_ = MakeCaption(column, "ChannelCounts", {});
    auto* channelRow = new QHBoxLayout;
    channelRow->addWidget(channelCaption_);
    channelRow->addWidget(channelCounts_);
    channelRow->addStretch();

    statusGrid_ = MakeGrid(column, "StatusGrid", kStatusGridRows, 2);
    statusGrid_->setColumnWidth(0, kStatusColumnWidth);
    statusGrid_->setColumnWidth(1, kStatusColumnWidth);
    // The width covers two columns, both frame edges and 18 more pixels. For example, a frame
    // width of 1 gives 340 + 2 + 18 = 360 pixels.
    statusGrid_->setFixedWidth(2 * kStatusColumnWidth + 2 * statusGrid_->frameWidth() + 18);
    // The grid and lamps start from a default StatusDisplay until the first real status arrives.
    ShowStatus(StatusDisplay{});

    readOnConnect_ = new QCheckBox("Read on connect", column);
    readOnConnect_->setObjectName("ReadOnConnectBox");
    // The box starts ticked. It is set before toggled is connected, so this first setting emits
    // nothing to the slot.
    readOnConnect_->setChecked(true);
    connect(readOnConnect_, &QCheckBox::toggled, this, &ServicePage::ReadOnConnectToggled);
    sendSettings_ = MakeButton(column, "SendSettingsButton", "Send Settings");
    readSettings_ = MakeButton(column, "ReadSettingsButton", "Read QRL5 Settings");
    setDefault_ = MakeButton(column, "SetDefaultButton", "Set default");
    connect(sendSettings_, &QPushButton::clicked, this, &ServicePage::SendSettingsClicked);
    connect(readSettings_, &QPushButton::clicked, this, &ServicePage::ReadSettingsClicked);
    connect(setDefault_, &QPushButton::clicked, this, &ServicePage::SetDefaultClicked);
    auto* showLog = MakeButton(column, "ShowLogFormButton", "Show log form");
    connect(showLog, &QPushButton::clicked, this, &ServicePage::ShowLogFormClicked);
    auto* compressedLog = MakeButton(column, "ServiceCompressedLogButton", "Compressed log");
    // The compressed log window is opened directly; no page signal is involved.
    connect(compressedLog, &QPushButton::clicked, this, [] { OpenCompressedLogWindow(); });
    auto* buttons = new QGridLayout;
    buttons->addWidget(sendSettings_, 0, 0);
    buttons->addWidget(readSettings_, 0, 1);
    buttons->addWidget(setDefault_, 1, 0);
    buttons->addWidget(showLog, 1, 1);
    buttons->addWidget(compressedLog, 2, 1);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(lampRow);
    layout->addLayout(channelRow);
    layout->addWidget(statusGrid_, 1);
    layout->addWidget(readOnConnect_);
    layout->addLayout(buttons);
    return column;
}

QWidget* ServicePage::BuildTestingColumn()
{
    auto* column = new QWidget(this);
    testingNumbers_ = new QListWidget(column);
    testingNumbers_->setObjectName("TestingNumbersList");
    // The list is capped at about four text rows plus 12 pixels for its frame.
    testingNumbers_->setMaximumHeight(4 * testingNumbers_->fontMetrics().height() + 12);
    auto* add = MakeButton(column, "AddTestingNumberButton", "Itraukti Nr.");
    connect(add, &QPushButton::clicked, this, &ServicePage::AddTestingNumber);
    debugSms_ = MakeGrid(column, "DebugSmsGrid", kDebugSmsRows, 1);
    debugSms_->horizontalHeader()->setStretchLastSection(true);
    // Unlike the status grid, the SMS command cells can be edited by double-click or the edit key.
    debugSms_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    engineeringField_ = new QLineEdit(column);
    engineeringField_->setObjectName("EngineeringInfoEdit");
    engineeringField_->setReadOnly(true);
    // The engineering field shows only in Engineering mode. The mode is fixed at construction.
    engineeringField_->setVisible(mode_ == OperatingMode::Engineering);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakeCaption(column, "TestingNumbersLabel", "Testing numbers:"));
    layout->addWidget(testingNumbers_);
    layout->addWidget(add, 0, Qt::AlignLeft);
    layout->addWidget(MakeCaption(column, "DebugSmsLabel", "SMS commands:"));
    layout->addWidget(debugSms_, 1);
    layout->addWidget(engineeringField_);
    layout->addWidget(BuildLangTools(column));
    return column;
}

QWidget* ServicePage::BuildLangTools(QWidget* parent)
{
    struct Tool
    {
        const char* objectName;
        const char* caption;
        void (ServicePage::*clicked)();
    };
    // Each tool pairs an object name and a caption with a slot pointer, and every button is
    // connected to its slot in the loop below.
    static constexpr std::array<Tool, 3> kTools{{
        {"CompsOkButton", "Comps OK?", &ServicePage::CompsCheckClicked},
        {"AddPhraseButton", "Add phrase to comps.txt", &ServicePage::AddPhraseClicked},
        {"GenerateLangFileButton", "Generate LangFile", &ServicePage::GenerateLangFileClicked},
    }};
    auto* group = new QGroupBox("Language file", parent);
    group->setObjectName("LangToolsGroup");
    // One above the other: the column stays as narrow as the longest caption.
    auto* layout = new QVBoxLayout(group);
    for (const Tool& tool : kTools) {
        QPushButton* button = MakeButton(group, tool.objectName, tool.caption);
        connect(button, &QPushButton::clicked, this, tool.clicked);
        layout->addWidget(button, 0, Qt::AlignLeft);
    }
    return group;
}

void ServicePage::AppendGprsLine(const QString& line)
{
    // While Lock is ticked, incoming lines are dropped, not held back for later.
    if (!lockLog_->isChecked())
        gprsLog_->appendPlainText(line);
}

void ServicePage::ClearGprsLog()
{
    gprsLog_->clear();
}

void ServicePage::ShowStatus(const StatusDisplay& status)
{
    // status.grid is indexed by column first, then by row.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < kStatusGridRows; ++r)
            statusGrid_->item(r, c)->setText(QString::fromStdString(status.grid[c][r]));
    // The lamp order matches the one built in BuildStatusColumn: Power, Configured, Registered.
    SetLamp(lamps_[0], status.powerLed);
    SetLamp(lamps_[1], status.configuredLed);
    SetLamp(lamps_[2], status.registeredLed);
    // Without channel data the caption and counts keep their previous text. With 3 buffered and 10
    // sent, the counts read "3 / 10".
    if (status.channel) {
        channelCaption_->setText(QString::fromStdString(status.channel->caption));
        channelCounts_->setText(QString("%1 / %2").arg(status.channel->buffered).arg(status.channel->sent));
    }
}

void ServicePage::SetReadOnConnect(bool on)
{
    // The blocker keeps this programmatic change from emitting toggled to ReadOnConnectToggled.
    const QSignalBlocker blocker(readOnConnect_);
    readOnConnect_->setChecked(on);
}

void ServicePage::LoadServiceLists()
{
    // Each key the loader asks for is read from the ini file's "Settings" section, with the
    // loader's own default.
    numbers_ = LoadTestingNumbers(
        [](std::string_view key, std::string_view def) { return ReadIniValue("Settings", key, def); });
    ShowTestingNumbers();
    const std::vector<AnsiString> commands =
        LoadDebugSmsCommands(std::filesystem::path(DataFolder()) / kDebugSmsCommandsFile, kDebugSmsRows);
    // Rows beyond the loaded commands are cleared. With 3 commands, every row from the fourth on
    // becomes empty.
    for (int r = 0; r < kDebugSmsRows; ++r)
        debugSms_->item(r, 0)->setText(r < static_cast<int>(commands.size()) ? FromAnsi(commands[r]) : QString());
}

void ServicePage::SaveTestingNumbers() const
{
    qrl::SaveTestingNumbers(
        numbers_, [](std::string_view key, std::string_view value) { WriteIniValue("Settings", key, value); });
}

void ServicePage::AddTestingNumber()
{
    const QString proposal = FromAnsi(ReadIniValue("Settings", "PhoneNumber", ""));
    const std::optional<QString> typed =
        MessageService::Instance().InputBox(window()->windowTitle(), "Itraukti Nr.", proposal);
    // A cancelled input box, or a number that AddTestingNumber refuses, leaves both the list and
    // the ini file unchanged.
    if (!typed || !qrl::AddTestingNumber(numbers_, ToAnsi(*typed)))
        return;
    ShowTestingNumbers();
    // The first number in the list is written to the ini file's PhoneNumber1 key.
    WriteIniValue("Settings", "PhoneNumber1", numbers_.front());
}

void ServicePage::ShowTestingNumbers()
{
    testingNumbers_->clear();
    for (const AnsiString& n : numbers_)
        testingNumbers_->addItem(FromAnsi(n));
}

void ServicePage::SetEngineeringText(const QString& text)
{
    engineeringField_->setText(text);
}

void ServicePage::SetBusy(bool busy)
{
    // Only the three settings buttons are disabled while busy. The log, testing and language tools
    // stay usable.
    for (QPushButton* b : {sendSettings_, readSettings_, setDefault_})
        b->setEnabled(!busy);
}

} // namespace qrl::gui
