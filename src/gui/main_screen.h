#pragma once
// The "Main Screen" sheet: the way into the settings ("Manual Configuration"), the template load, the
// factory default, the module type, the language, the compressed-log window, the module library and the
// manuals found beside the program.

#include "lang/manuals.h"
#include "settings/qrl2cr.h"
#include "util/bytes.h"

#include <array>
#include <QString>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qrl {
struct ModuleState;
}

namespace qrl::gui {

class MainScreen : public QWidget
{
    Q_OBJECT
public:
    explicit MainScreen(QWidget* parent = nullptr);

    void SetLanguages(const QStringList& names, int current);
    void SetCurrentLanguage(int index);
    // "Opened:" and the template's file name ("None" for a module's own settings).
    void SetTemplateName(const QString& name);
    QString TemplateName() const;
    // Looks the manuals up below the program folder for a language: a button for each one found; the group
    // hides when there is none. A click opens the manual with the desktop's application.
    void LookUpManuals(const AnsiString& languageName);
    // The module type buttons: which are offered and which is checked.
    void ShowModuleType(const ModuleState& state, ModuleType current);
    // While a long operation runs, nothing here starts another.
    void SetBusy(bool busy);
    // The settings lock hides the template load and the factory default.
    void ApplyLock(bool locked);

signals:
    void ManualConfigurationClicked();
    void LoadTemplateClicked();
    void FactoryDefaultClicked();
    void LanguageChosen(int index);
    void ModuleTypeClicked(ModuleType type);
    void ShowLogWindowClicked();
    void ModulesClicked();

private:
    QWidget* BuildModuleTypeGroup();
    QWidget* BuildManualsGroup();
    void OpenManual(ManualKind kind);

    QPushButton* manualConfig_;
    QPushButton* loadTemplate_;
    QPushButton* factoryDefault_;
    QComboBox* languageBox_;
    QLabel* templateName_;
    AnsiString languageName_; // of the manuals shown
    QGroupBox* manualsGroup_ = nullptr;
    QLabel* manualLabel_ = nullptr;
    std::array<QPushButton*, 4> manualButtons_{}; // by ManualKind
    QGroupBox* moduleTypeGroup_ = nullptr;
    std::array<QRadioButton*, kModuleTypeCount> moduleTypeButtons_{};
};

} // namespace qrl::gui
