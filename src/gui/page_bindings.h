#pragma once
// Binds the controls of a settings page to fields of the configuration model, one line per control. Each
// binding shows its field with the control's signals blocked, and turns the user's edit into a call of the
// group's setter followed by the group's change notice, so every page that shows the group redraws (and a
// rule that changed the typed value, such as a length cut or a clamp, shows at once). Every binding
// registers its refresher, so a read, a template load or a reset never leaves a control behind.

#include "settings/module_config.h"
#include "settings/settings_group.h"
#include "util/bytes.h"

#include <functional>
#include <QString>
#include <string_view>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTimeEdit;

namespace qrl::gui {

// Texts the module keeps in 8-bit fields, in the PC's code page, and back.
QString FromAnsi(const AnsiString& text);
AnsiString ToAnsi(const QString& text);

// What a text field accepts: at most maxLength characters (0: no limit), each matching allowed (a regular
// expression character class such as "[0-9]"; empty: any character). The field is as wide as its longest
// value. With a character class the keys are filtered as the user types and the setter cleans and cuts
// pasted text, so a pasted "+370 (600) 12-345" keeps its digits.
struct TextRule
{
    int maxLength = 0;
    const char* allowed = "";
};
inline constexpr const char* kDigits = "[0-9]";
inline constexpr const char* kHexDigits = "[0-9A-Fa-f]";

// Drops typed characters outside allowed; editing keys and shortcuts (Ctrl+V) pass.
void FilterTypedKeys(QLineEdit* edit, const char* allowed);

class PageBindings
{
public:
    explicit PageBindings(ModuleConfig& config);

    // Shows every bound field.
    void ShowAll();
    // Shows the fields of one group.
    void Show(SettingsGroup group);
    // A refresher without a control of its own (a colour, a visibility or a list that follows a group).
    void OnShow(SettingsGroup group, std::function<void()> show);
    // True while the bindings set values (a control's own change handler can ignore those).
    bool Showing() const { return showing_ > 0; }

    // ---- Bindings. get reads the model; set is a setter of the group (or a choice of the model).

    void Text(QLineEdit* edit, SettingsGroup group, std::function<QString()> get,
              std::function<void(const QString&)> set, TextRule rule = {});
    // An 8-bit text field of a group with its setter.
    template <class Group>
    void Text(QLineEdit* edit, Group& group, AnsiString Group::*field, void (*set)(Group&, std::string_view),
              TextRule rule = {})
    {
        Text(
            edit, GroupOf(group), [&group, field] { return FromAnsi(group.*field); },
            [&group, set](const QString& text) { set(group, ToAnsi(text)); }, rule);
    }

    void Check(QAbstractButton* box, SettingsGroup group, std::function<bool()> get, std::function<void(bool)> set);
    // A plain flag of a group, which no rule of the group follows: the box sets it.
    template <class Group>
    void Check(QAbstractButton* box, Group& group, bool Group::*field)
    {
        Check(
            box, GroupOf(group), [&group, field] { return group.*field; },
            [&group, field](bool on) { group.*field = on; });
    }
    template <class Group>
    void Check(QAbstractButton* box, Group& group, bool Group::*field, void (*set)(Group&, bool))
    {
        Check(
            box, GroupOf(group), [&group, field] { return group.*field; }, [&group, set](bool on) { set(group, on); });
    }

    // A list whose current entry is an index (-1: none).
    void Choice(QComboBox* box, SettingsGroup group, std::function<int()> get, std::function<void(int)> set);
    // Exclusive buttons standing for the indexes 0, 1, ...; get may give -1: none checked.
    void Radios(const std::vector<QAbstractButton*>& buttons, SettingsGroup group, std::function<int()> get,
                std::function<void(int)> set);
    void Number(QSpinBox* box, SettingsGroup group, std::function<int()> get, std::function<void(int)> set);
    // hh:mm:ss as seconds of the day.
    void Time(QTimeEdit* edit, SettingsGroup group, std::function<int()> getSeconds,
              std::function<void(int)> setSeconds);

private:
    void Edited(SettingsGroup group);

    struct Refresher
    {
        SettingsGroup group;
        std::function<void()> show;
    };

    ModuleConfig& config_;
    std::vector<Refresher> refreshers_;
    int showing_ = 0;
};

} // namespace qrl::gui
