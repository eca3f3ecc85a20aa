#pragma once
// The "Users" page of the wizard: the five phone numbers, what the user whose row is focused is told (the
// notification tree), "Clear selected number", "Answer only registered numbers", the access PIN and the examples
// of output control. The page shows ModuleConfig's users group and its NotificationTree; every rule lives there.

#include "gui/settings_page.h"
#include "settings/users_tree.h"

#include <map>
#include <QIcon>
#include <QString>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qrl::gui {

class Blinker;
class NotificationTreeModel;
class NotificationView;
class PhoneNumberView;
class UserNumberModel;

class UsersPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit UsersPage(PageContext& context, QWidget* parent = nullptr);

    void ShowLayout() override;
    void Retranslate() override;
    void StorePendingEdits() override;
    void ShowBusy(LongOperation running) override;
    void Blink(int marks) override;

    // A click on "Clear selected number".
    void ClearSelectedNumberClicked();

    PhoneNumberView* NumberView() const { return numberView_; }
    NotificationView* TreeView() const { return treeView_; }
    NotificationTreeModel* TreeModel() const { return treeModel_; }
    bool Blinking(NodeKind kind) const;

private:
    QWidget* BuildNumbersGroup();
    QWidget* BuildSecurityGroup();
    QWidget* BuildExamples();
    QGroupBox* BuildNotificationPanel();
    void BuildCaptionSources();

    // The user typed a number into a row; true when it was stored.
    bool StoreNumber(int user, const QString& typed);
    // The user moved to another row of the number list.
    void UserRowChosen(int row);
    void ShowUsers();
    void ShowFocusedRow();
    void ShowColumnCaptions();
    void ShowExamplesHint();
    void PaintAccessPin();
    QIcon Picture(const QString& file);

    PhoneNumberView* numberView_ = nullptr;
    UserNumberModel* numberModel_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QCheckBox* answerRegistered_ = nullptr;
    QLineEdit* accessPin_ = nullptr;
    QLabel* accessPinLabel_ = nullptr;
    QLabel* examplesImage_ = nullptr;
    QLabel* examplesLabel_ = nullptr;
    QGroupBox* notificationPanel_ = nullptr;
    NotificationView* treeView_ = nullptr;
    NotificationTreeModel* treeModel_ = nullptr;
    // The texts and hints of the tree's fixed captions, of the list's columns and of the "!" mark of
    // "SMS backup": hidden labels the language file translates, by their built-in text.
    std::map<std::u16string, QLabel*> captionSources_;
    QLabel* noColumnCaption_ = nullptr;
    QLabel* numberColumnCaption_ = nullptr;
    QLabel* smsBackupWarningMark_ = nullptr;
    Blinker* smsBackupBlinker_ = nullptr;
    Blinker* alarmSmsBlinker_ = nullptr;
    bool showingFocus_ = false;
};

} // namespace qrl::gui
