#pragma once
// The "Inputs" step of the wizard: one group per wired input of the module, as many as the model has. Each
// group shows ModuleConfig's inputs group for its input: the mode, the Contact ID event with its element
// cells or the custom code, the SMS text, the contact type, sensitivity and no-reaction time. What a group
// shows comes from ViewOfInput; every edit goes through the group's setters, a rename through the names
// group, so the Phrases step shows it and the write sends it.

#include "gui/settings_page.h"
#include "settings/inputs.h"

#include <array>
#include <functional>
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimeEdit;
class QToolButton;

namespace qrl::gui {

class InputElementCells;

// One input's group; the page has six.
class InputGroupBox : public QGroupBox
{
    Q_OBJECT
public:
    // pictureFolder holds the CID image and the warning image.
    InputGroupBox(int input, ModuleConfig& config, PageBindings& bind, const QString& pictureFolder,
                  QWidget* parent = nullptr);

    int Input() const { return input_; }
    // The caption: the terminal name, or the word for input and the index.
    void ShowCaption();
    // The lists' entries (language, "ESIM", module type) and what the input's mode shows.
    void ShowView();

    QComboBox* ModeBox() const { return mode_; }
    QComboBox* EventBox() const { return event_; }
    QCheckBox* RestoreBox() const { return restore_; }
    QLineEdit* SmsTextEdit() const { return smsText_; }
    QComboBox* TypeBox() const { return type_; }
    QSpinBox* SensitivityBox() const { return sensitivity_; }
    QTimeEdit* NoReactionEdit() const { return noReaction_; }
    InputElementCells* Cells() const { return cells_; }
    QWidget* CustomRow() const { return customRow_; }
    QComboBox* QualifierBox() const { return qualifier_; }
    QSpinBox* CustomNumberBox(int field) const { return customNumbers_[field]; } // event, group, zone
    QLabel* Preview() const { return preview_; }
    QLabel* HelpMark() const { return help_; }
    QLabel* CidImage() const { return cidImage_; }
    QToolButton* WarningButton() const { return warning_; }
    QLabel* SpecialLabel() const { return special_; } // input 6 only, else null

signals:
    // The warning image or its "!": no user gets "Alarm SMS".
    void WarningClicked();

private:
    QWidget* BuildTopRow(const QString& stem, const QString& pictureFolder);
    QWidget* BuildEventRow(const QString& stem);
    QWidget* BuildSmsRow(const QString& stem);
    QWidget* BuildCustomRow(const QString& stem);
    QWidget* BuildSensitivityRow(const QString& stem);
    QWidget* BuildNoReactionRow(const QString& stem);
    void BindControls();
    void BindCustomRow();
    void FillLists();
    void ChooseEvent(int index);
    void EditCustomCode(const std::function<void(CidFields&)>& edit);
    void Rename(int element, const QString& name);

    int input_;
    ModuleConfig& config_;
    PageBindings& bind_;

    QComboBox* mode_ = nullptr;
    QLabel* cidImage_ = nullptr;
    QToolButton* warning_ = nullptr;
    QLabel* help_ = nullptr;
    QLabel* previewCaption_ = nullptr;
    QLabel* preview_ = nullptr;
    QWidget* eventRow_ = nullptr;
    QComboBox* event_ = nullptr;
    QCheckBox* restore_ = nullptr;
    QWidget* smsRow_ = nullptr;
    QLineEdit* smsText_ = nullptr;
    QLabel* special_ = nullptr;
    InputElementCells* cells_ = nullptr;
    QWidget* customRow_ = nullptr;
    QComboBox* qualifier_ = nullptr;
    std::array<QSpinBox*, 3> customNumbers_{};
    QWidget* sensitivityRow_ = nullptr;
    QComboBox* type_ = nullptr;
    QSpinBox* sensitivity_ = nullptr;
    QWidget* noReactionRow_ = nullptr;
    QTimeEdit* noReaction_ = nullptr;
};

class InputsPage : public SettingsPage
{
    Q_OBJECT
public:
    explicit InputsPage(PageContext& context, QWidget* parent = nullptr);

    void ShowLayout() override;
    void Retranslate() override;
    void StorePendingEdits() override;

    InputGroupBox* Group(int input) const { return groups_[input]; }

protected:
    // Entering the page looks again whether an SMS input reaches anybody.
    void showEvent(QShowEvent* event) override;

private:
    void PlaceGroups();
    void ShowViews();

    QGridLayout* grid_ = nullptr;
    std::array<InputGroupBox*, kInputCount> groups_{};
};

} // namespace qrl::gui
