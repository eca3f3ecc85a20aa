/*
 * Builds the wizard's Users page: a left column with the phone-number list, the security group
 * (the answer-only-registered box and the access PIN) and the output-control examples row, and on
 * the right the notification tree. Two models carry the data. UserNumberModel reads the users
 * group and hands each typed number back through StoreNumber. NotificationTreeModel reads the
 * NotificationTree and asks the page for captions, hints and pictures through its Sources
 * callbacks. Texts a language may change sit in hidden labels that are read each time they are
 * needed. Every change is reported as Config().NotifyChanged(SettingsGroup::Users), and shows of
 * the Users and Reporting groups come back through ShowUsers and the tree's Refresh.
 */
#include "gui/users_page.h"

#include "gui/blinker.h"
#include "gui/dialogs.h"
#include "gui/lang_adapter.h"
#include "gui/users_tree_model.h"
#include "gui/users_views.h"
#include "gui/widget_helpers.h"
#include "gui/wizard_steps.h"
#include "settings/gsm_modem.h"
#include "settings/module_state.h"
#include "settings/outputs.h"
#include "util/phrase_ids.h"

#include <array>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qrl::gui {
namespace {

// The tree's fixed captions and the hidden labels that carry them in the language file (their hint is the
// row's hint).
struct CaptionSource
{
    // This is also the key into captionSources_, so it must match the text the tree asks for
    // character for character; otherwise the caption callback returns an empty text.
    const char16_t* caption; // as the notification tree has it built in
    const char* objectName;
    const char* hint;
};
// BuildCaptionSources turns each entry into one hidden label. An empty hint, as for "Other", gives
// that row no tool tip, because the tree model drops empty hints.
constexpr CaptionSource kCaptionSources[] = {
    {u"Smartphone:", "UsersRowSmartphone", "The kind of phone the user has"},
    {u"No", "UsersRowPhoneNo", "A mobile phone without an application"},
    {u"Android", "UsersRowAndroid", "A smartphone with Android"},
    {u"iPhone", "UsersRowIPhone", "An iPhone"},
    {u"Alarm Notifications", "UsersRowAlarmGroup", "What the user is told about alarms"},
    {u"Alarm SMS", "UsersRowAlarmSms", "An SMS at every alarm"},
    {u"Call on Alarm", "UsersRowCallOnAlarm", "The module calls the user at an alarm"},
    {u"Mandatory Call", "UsersRowMandatoryCall", "The module calls at every alarm until the user answers"},
    {u"Status Notifications", "UsersRowStatusGroup", "What the user is told about the system's state"},
    {u"Arming SMS", "UsersRowArmingSms", "An SMS when the system is armed"},
    {u"Disarming SMS", "UsersRowDisarmingSms", "An SMS when the system is disarmed"},
    {u"PGM State raports", "UsersRowPgmState", "An SMS when an output changes its state"},
    {u"Bypass raports", "UsersRowBypass", "An SMS when a zone is bypassed"},
    {u"Other Notifications", "UsersRowOtherGroup", "Other messages to the user"},
    {u"Trouble SMS", "UsersRowTroubleSms", "An SMS at every trouble of the system"},
    {u"Forward unknown SMS", "UsersRowForwardSms", "SMS from numbers the module does not know go on to the user"},
    {u"Periodic SMS test", "UsersRowPeriodicTest", "A test SMS every 1 to 4 days (the same interval for all users)"},
    {u"days", "UsersRowDays", "Days between two test SMS"},
    {u"Other", "UsersRowOther", ""},
    {u"SMS backup", "UsersRowSmsBackup", "The events reach the user by SMS when reporting over GPRS fails"},
};

// The phone pictures by image index, then the covered picture (index 3).
constexpr std::array<const char*, 4> kPhonePictures{"users_phone_simple.svg", "users_phone_android.svg",
                                                    "users_phone_iphone.svg", "users_phone_covered.svg"};
constexpr const char* kWarningPicture = "users_warning.svg";
constexpr const char* kExamplesPicture = "users_examples.svg";

// In pixels: the "No" column, the vertical header that carries the focus marker, and the left
// column's minimum width.
constexpr int kNoColumnWidth = 40;
constexpr int kMarkerWidth = 18;
constexpr int kLeftColumnWidth = 290;

// Formats the low 24 bits as six upper-case hex digits, padded with zeros; for example 0xFF
// becomes "#0000FF" and 0x1f5faf becomes "#1F5FAF".
QString ColourName(std::uint32_t rgb)
{
    return QString("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

UsersPage::UsersPage(PageContext& context, QWidget* parent) : SettingsPage(context, kPageUsers, parent)
{
    setObjectName("UsersPage");
    // Runs first so the hidden labels exist before ShowColumnCaptions or any of the tree's
    // callbacks read them.
    BuildCaptionSources();

    auto* left = new QVBoxLayout;
    left->addWidget(BuildNumbersGroup());
    left->addWidget(BuildSecurityGroup());
    left->addWidget(BuildExamples());
    left->addStretch();
    auto* leftColumn = new QWidget(this);
    leftColumn->setObjectName("UsersLeftColumn");
    leftColumn->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    // Wider where a language's captions need it; the tree takes the rest.
    leftColumn->setMinimumWidth(kLeftColumnWidth);
    // With a fixed horizontal policy the column keeps its own width, and the tree, added with
    // stretch 1, takes all the extra width.
    leftColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(leftColumn);
    layout->addWidget(BuildNotificationPanel(), 1);
    // Sets the Tab order across the two columns: number list, Clear button, box, PIN field, then
    // the tree.
    setTabOrder(numberView_, clearButton_);
    setTabOrder(clearButton_, answerRegistered_);
    setTabOrder(answerRegistered_, accessPin_);
    setTabOrder(accessPin_, treeView_);

    // Each Blinker is given a callback that makes one tree row bold or plain through SetEmphasis.
    // Blink starts the blinkers, and Blinking reads the same emphasis back.
    smsBackupBlinker_ = new Blinker([this](bool on) { treeModel_->SetEmphasis(NodeKind::SmsBackup, on); }, this);
    alarmSmsBlinker_ = new Blinker([this](bool on) { treeModel_->SetEmphasis(NodeKind::AlarmSms, on); }, this);

    Bind().OnShow(SettingsGroup::Users, [this] { ShowUsers(); });
    // The "!" of "SMS backup" also follows reporting channel 1.
    Bind().OnShow(SettingsGroup::Reporting, [this] { treeModel_->Refresh(); });
    // Puts the column captions and the PIN hint in place; Retranslate repeats this after the texts
    // change.
    ShowColumnCaptions();
    ShowModel();
}

void UsersPage::BuildCaptionSources()
{
    // The holder is hidden, so its labels are never seen. They only hold texts and hints, each
    // filed in captionSources_ under its built-in caption.
    auto* holder = new QWidget(this);
    holder->setObjectName("UsersCaptionSources");
    holder->hide();
    for (const CaptionSource& source : kCaptionSources) {
        QLabel* label = MakeCaption(holder, source.objectName, ToQString(source.caption));
        label->setToolTip(source.hint);
        captionSources_[source.caption] = label;
    }
    noColumnCaption_ = MakeCaption(holder, "UsersNoColumn", "No");
    numberColumnCaption_ = MakeCaption(holder, "UsersNumberColumn", "Phone Number");
    // Only its tool tip is read: sources.smsBackupWarning returns it as the hint of the SMS backup
    // row while the warning shows.
    smsBackupWarningMark_ = MakeCaption(holder, "SmsBackupWarningMark", "!");
    smsBackupWarningMark_->setToolTip("Nothing reaches this user's number as SMS backup: choose at least one kind "
                                      "of SMS above and put GPRS channel 1 in use");
}

QWidget* UsersPage::BuildNumbersGroup()
{
    UsersGroup& users = Config().Users();
    auto* group = new QGroupBox("Phone numbers", this);
    group->setObjectName("PhoneNumbersGroup");

    // The model reads the users group and the tree directly and calls StoreNumber for every edit.
    // StoreNumber's result decides whether the edit counts as stored.
    numberModel_ = new UserNumberModel(
        users, Config().Tree(), [this](int user, const QString& typed) { return StoreNumber(user, typed); }, this);
    numberView_ = new PhoneNumberView(group);
    numberView_->setObjectName("VStringTree1");
    numberView_->setModel(numberModel_);
    numberView_->setColumnWidth(UserNumberModel::kNoColumn, kNoColumnWidth);
    numberView_->verticalHeader()->setFixedWidth(kMarkerWidth);
    // Fits exactly kUserCount rows with no scrolling: header height, plus one default row height
    // per user, plus the frame at top and bottom. For example, a 24-pixel header, 30-pixel rows, 5
    // users and a 1-pixel frame give 24 + 150 + 2 = 176.
    const int height = numberView_->horizontalHeader()->sizeHint().height() +
                       kUserCount * numberView_->verticalHeader()->defaultSectionSize() + 2 * numberView_->frameWidth();
    numberView_->setFixedHeight(height);
    numberView_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); // the extra height goes below
    // Moving the current row focuses that user in the tree. ShowFocusedRow raises showingFocus_
    // while it moves the row itself, so its own moves are not reported back as a user's choice.
    connect(numberView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { UserRowChosen(current.row()); });

    clearButton_ = MakeButton(group, "ClearNumberButton", "Clear selected number");
    clearButton_->setToolTip("Frees the selected user's number in the module at once");
    // ShowBusy disables this button while a long operation runs.
    connect(clearButton_, &QPushButton::clicked, this, &UsersPage::ClearSelectedNumberClicked);

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(numberView_);
    layout->addWidget(clearButton_, 0, Qt::AlignLeft);
    return group;
}

QWidget* UsersPage::BuildSecurityGroup()
{
    UsersGroup& users = Config().Users();
    auto* group = new QGroupBox("Security", this);
    group->setObjectName("UsersSecurityGroup");

    answerRegistered_ = new QCheckBox("Answer only registered numbers", group);
    answerRegistered_->setObjectName("AnswerRegisteredBox");
    Bind().Check(
        answerRegistered_, SettingsGroup::Users, [&users] { return users.SmsPstn.AnswerOnlyRegistered; },
        [&users](bool on) { SetAnswerOnlyRegistered(users, on); });
    // The module's own choice is not known until its SMS/PSTN word was read.
    answerRegistered_->setEnabled(false);

    accessPin_ = new QLineEdit(group);
    accessPin_->setObjectName("AccessPinEdit");
    accessPinLabel_ = MakeCaption(group, "AccessPinLabel", "Access PIN:");
    // The label's tool tip is copied onto the field in ShowColumnCaptions.
    accessPinLabel_->setBuddy(accessPin_);
    accessPinLabel_->setToolTip("The PIN every user puts in front of an SMS command: 4 to 8 digits");
    Bind().Text(
        accessPin_, SettingsGroup::Users, [&users] { return FromAnsi(users.AccessPIN); },
        [&users](const QString& text) { SetAccessPINText(users, ToAnsi(text)); }, {kAccessPINMaxDigits, kDigits});

    auto* pinRow = new QHBoxLayout;
    pinRow->addWidget(accessPinLabel_);
    pinRow->addWidget(accessPin_);
    pinRow->addStretch();
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(answerRegistered_);
    layout->addLayout(pinRow);
    return group;
}

QWidget* UsersPage::BuildExamples()
{
    auto* row = new QWidget(this);
    row->setObjectName("OutputExamplesRow");
    // The row shows its content only as a tool tip, which ShowExamplesHint sets on both the
    // picture and the caption; the style sheet only colours and underlines the caption.
    examplesImage_ = new QLabel(row);
    examplesImage_->setObjectName("OutputExamplesImage");
    examplesImage_->setPixmap(Picture(kExamplesPicture).pixmap(20, 20));
    examplesLabel_ = MakeCaption(row, "OutputExamplesLabel", "Examples of output control");
    examplesLabel_->setStyleSheet("color: #1F5FAF; text-decoration: underline;");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 4, 0, 0);
    layout->addWidget(examplesImage_);
    layout->addWidget(examplesLabel_, 1);
    return row;
}

QGroupBox* UsersPage::BuildNotificationPanel()
{
    notificationPanel_ = new QGroupBox("Notifications", this);
    notificationPanel_->setObjectName("NotificationPanel");

    // The icons are loaded once and captured by value in the image callback, so later lookups do
    // not read the picture folder again.
    std::array<QIcon, kPhonePictures.size()> phones;
    for (std::size_t i = 0; i < kPhonePictures.size(); ++i)
        phones[i] = Picture(kPhonePictures[i]);
    const QIcon warning = Picture(kWarningPicture);

    NotificationTreeModel::Sources sources;
    // Answers with the label's current text, so a translated caption appears on the next refresh.
    // A caption not in the table gives an empty WideString.
    sources.caption = [this](std::u16string_view caption) {
        const auto it = captionSources_.find(std::u16string(caption));
        return it == captionSources_.end() ? WideString() : ToWideString(it->second->text());
    };
    sources.captionHint = [this](std::u16string_view caption) {
        const auto it = captionSources_.find(std::u16string(caption));
        return it == captionSources_.end() ? QString() : it->second->toolTip();
    };
    sources.smsBackupWarning = [this] { return smsBackupWarningMark_->toolTip(); };
    // kWarningImage is checked first. Indexes 0 to 3 give the phone pictures, and any other value
    // gives a null icon; for example, -1 or 7 give QIcon().
    sources.image = [phones, warning](int image) {
        if (image == NotificationTreeModel::kWarningImage)
            return warning;
        return image >= 0 && static_cast<std::size_t>(image) < phones.size() ? phones[static_cast<std::size_t>(image)]
                                                                             : QIcon();
    };
    treeModel_ = new NotificationTreeModel(
        Config(), std::move(sources), [this] { Config().NotifyChanged(SettingsGroup::Users); }, this);
    // The custom group's button opens or closes that group, so the view applies its folding again.
    treeModel_->CustomGroupToggled = [this] { treeView_->ShowFolding(); };
    // The covered picture is handed to the view separately, because the view draws it for the rows
    // the model marks with CoveredRole.
    treeView_ = new NotificationView(treeModel_, phones[kCoveredImage], notificationPanel_);
    treeView_->setObjectName("VSTNOT");

    auto* layout = new QVBoxLayout(notificationPanel_);
    layout->addWidget(treeView_);
    return notificationPanel_;
}

QIcon UsersPage::Picture(const QString& file)
{
    // Joins the context's picture folder and the file name with "/".
    return QIcon(Context().pictureFolder + "/" + file);
}

// ---- Edits ----

bool UsersPage::StoreNumber(int user, const QString& typed)
{
    // EditNumber in the settings decides. The returned bool becomes setData's result, so the model
    // reports success only for a stored number.
    switch (EditNumber(Config().Users(), user, ToAnsi(typed))) {
    case NumberEdit::Stored:
        Config().NotifyChanged(SettingsGroup::Users);
        return true;
    case NumberEdit::Duplicate:
        // Shown once the editor has closed: a box opened while it closes would take its focus and commit again.
        MessageService::Instance().ShowLater(ToQString(Config().Phrases()(phrase::DuplicatePhoneNumber)),
                                             MessageKind::Error);
        return false;
    // An ignored edit returns false, with no notice and no reported change.
    case NumberEdit::Ignored:
        break;
    }
    return false;
}

void UsersPage::UserRowChosen(int row)
{
    NotificationTree& tree = Config().Tree();
    // Returns early when the page itself is moving the row (showingFocus_), when the selection was
    // cleared (row -1), or when the row is already the focused user. In none of these cases is a
    // change reported.
    if (showingFocus_ || row < 0 || row == tree.FocusedUser())
        return;
    tree.FocusUser(Config().Users(), row);
    Config().NotifyChanged(SettingsGroup::Users);
}

void UsersPage::ClearSelectedNumberClicked()
{
    SessionController& session = Context().session;
    // Not while the module is read, written or reset: the number would be sent in the middle of it.
    const CommandList commands = Config().Tree().ClearSelectedNumber(Config().Users(), session.Busy());
    if (commands.empty())
        return;
    // The commands go to the module at once, not with the next write.
    session.SendNow(commands);
    Config().NotifyChanged(SettingsGroup::Users);
}

void UsersPage::StorePendingEdits()
{
    // The number editor is finished first, so a number still being typed is committed before the
    // focused user's settings are stored.
    numberView_->NumberDelegate()->FinishEditing();
    Config().StoreFocusedUser();
    Config().NotifyChanged(SettingsGroup::Users);
}

// ---- Model to page ----

void UsersPage::ShowUsers()
{
    // The order matters: the numbers, then the focused row, then the tree, whose rows depend on
    // the focused user, and last its folding.
    numberModel_->Refresh();
    ShowFocusedRow();
    treeModel_->Refresh();
    treeView_->ShowFolding();
    // The box stays disabled until the module's SMS/PSTN word has been read.
    answerRegistered_->setEnabled(Config().Users().SmsPstnRead);
    PaintAccessPin();
    ShowExamplesHint();
}

void UsersPage::ShowFocusedRow()
{
    const int focused = Config().Tree().FocusedUser();
    QItemSelectionModel* selection = numberView_->selectionModel();
    // Leaving an already current row untouched avoids a needless selection signal.
    if (selection->currentIndex().row() == focused)
        return;
    // While this flag is set, the currentRowChanged signal raised below reaches UserRowChosen and
    // returns there at once.
    showingFocus_ = true;
    // A negative value means no user is focused, so the selection is emptied.
    if (focused < 0)
        selection->clear();
    else
        selection->setCurrentIndex(numberModel_->index(focused, UserNumberModel::kNoColumn),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    showingFocus_ = false;
}

void UsersPage::PaintAccessPin()
{
    const bool longEnough = AccessPINLongEnough(Config().Users());
    // A PIN that is not long enough gets the kShortPINColour background; a long enough one drops
    // the style sheet. The state is also kept as the dynamic property "short".
    accessPin_->setStyleSheet(longEnough ? QString()
                                         : QString("QLineEdit { background: %1; }").arg(ColourName(kShortPINColour)));
    accessPin_->setProperty("short", !longEnough);
}

void UsersPage::ShowExamplesHint()
{
    // The hint is rebuilt from the current phrases on every show and every translation, so it
    // follows the language.
    const QString hint = ToQString(OutputControlExamples(Config().Phrases()));
    examplesLabel_->setToolTip(hint);
    examplesImage_->setToolTip(hint);
}

void UsersPage::ShowColumnCaptions()
{
    // The texts come from the hidden labels, so calling this again picks up a new language.
    numberModel_->SetColumnCaptions(noColumnCaption_->text(), numberColumnCaption_->text());
    accessPin_->setToolTip(accessPinLabel_->toolTip()); // the field explains itself as its caption does
}

void UsersPage::ShowLayout()
{
    // "ESIM" on a QRL1-family module: the module sends no SMS of its own, so there is nothing to choose.
    notificationPanel_->setVisible(SimLayoutNow(Config().Gsm()).usersNotificationPanel);
}

void UsersPage::Retranslate()
{
    // The tree's Refresh makes the view ask for every row again, and so read the caption labels'
    // new texts.
    ShowColumnCaptions();
    treeModel_->Refresh();
    ShowExamplesHint();
}

void UsersPage::ShowBusy(LongOperation running)
{
    // Allows a click only when no long operation runs.
    clearButton_->setEnabled(running == LongOperation::None);
}

void UsersPage::Blink(int marks)
{
    // marks is a bit set. For example, kBlinkSmsBackup | kBlinkAlarmSms scrolls to SMS backup,
    // then to Alarm SMS, and starts both blinkers, so the view ends at the Alarm SMS row.
    const std::pair<int, std::pair<NodeKind, Blinker*>> blinks[] = {
        {kBlinkSmsBackup, {NodeKind::SmsBackup, smsBackupBlinker_}},
        {kBlinkAlarmSms, {NodeKind::AlarmSms, alarmSmsBlinker_}},
    };
    for (const auto& [mark, what] : blinks) {
        if (!(marks & mark))
            continue;
        treeView_->scrollTo(treeModel_->IndexOfKind(what.first));
        what.second->Start();
    }
}

bool UsersPage::Blinking(NodeKind kind) const
{
    // True while the blinker has that kind's row drawn in bold.
    return treeModel_->Emphasized(kind);
}

} // namespace qrl::gui
