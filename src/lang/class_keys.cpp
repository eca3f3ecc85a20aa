/*
 * Decides how a language-file control entry is applied: its class key is looked up in a fixed rule
 * table, and the rule's widget-kind mask says which widgets may take it. FindClassKeyRule returns
 * the first rule in table order that matches the key. TreatmentFor adds the check against the
 * widget's kinds. ExportedClassKey maps a single widget kind back to the key a generated file
 * uses, and SplitItems and JoinItems convert between TAB-separated list texts and item vectors.
 */
#include "lang/class_keys.h"

#include <array>

namespace qrl {
namespace {

// A button entry fits both push buttons and tool buttons.
constexpr WidgetKinds kButtons = kWidgetPushButton | kWidgetToolButton;

// Keys written with capitals are compared exactly, keys in lower case after lower-casing the entry's key.
constexpr std::array<ClassKeyRule, 28> kClassKeyRules{{
    {"TSpeedButton", false, ControlTreatment::Caption, kButtons},
    {"TPanel", false, ControlTreatment::Caption, kWidgetLabel | kWidgetGroupBox},
    {"TGroupBox", false, ControlTreatment::Caption, kWidgetGroupBox},
    {"TLabel", false, ControlTreatment::Caption, kWidgetLabel},
    {"TCheckBox", false, ControlTreatment::Caption, kWidgetCheckBox},
    {"TButton", false, ControlTreatment::Caption, kButtons},
    {"TRadioButton", false, ControlTreatment::Caption, kWidgetRadioButton},
    {"TTabSheet", false, ControlTreatment::Caption, kWidgetTabPage},
    {"TVrLed", false, ControlTreatment::Caption, kWidgetLabel},
    {"TToolButton", false, ControlTreatment::Caption, kButtons},
    {"TLabeledEdit", false, ControlTreatment::LabeledEdit, kWidgetLabeledEdit},
    {"TMenuItem", false, ControlTreatment::MenuItem, kWidgetMenuAction},
    {"TTntLabel", false, ControlTreatment::Caption, kWidgetLabel},
    {"ttntgroupbox", true, ControlTreatment::Caption, kWidgetGroupBox},
    {"ttntcheckbox", true, ControlTreatment::Caption, kWidgetCheckBox},
    {"ttnttabsheet", true, ControlTreatment::Caption, kWidgetTabPage},
    {"TTntButton", false, ControlTreatment::Caption, kButtons},
    {"TTntBitBtn", false, ControlTreatment::Caption, kButtons},
    {"TTntRadioButton", false, ControlTreatment::Caption, kWidgetRadioButton},
    {"tflatbutton", true, ControlTreatment::Caption, kButtons},
    {"tflatradiobutton", true, ControlTreatment::Caption, kWidgetRadioButton},
    {"tflatcheckbox", true, ControlTreatment::Caption, kWidgetCheckBox},
    {"tschrinkpanel", true, ControlTreatment::Caption, kWidgetGroupBox | kButtons},
    {"TComboBox", false, ControlTreatment::ComboItems, kWidgetComboBox},
    {"ttntcombobox", true, ControlTreatment::ComboItems, kWidgetComboBox},
    {"tflatcombobox", true, ControlTreatment::ComboItems, kWidgetComboBox},
    {"TRadioGroup", false, ControlTreatment::RadioGroup, kWidgetRadioGroup},
    {"ttntradiogroup", true, ControlTreatment::RadioGroup, kWidgetRadioGroup},
}};

struct ExportedKey
{
    WidgetKind kind;
    std::string_view key;
};

// Exactly one key per exported kind. kWidgetLabeledEdit and kWidgetMenuAction have no entry, so
// ExportedClassKey gives an empty view for them.
constexpr std::array<ExportedKey, 9> kExportedKeys{{
    {kWidgetLabel, "TLabel"},
    {kWidgetPushButton, "TButton"},
    {kWidgetToolButton, "TToolButton"},
    {kWidgetCheckBox, "TCheckBox"},
    {kWidgetRadioButton, "TRadioButton"},
    {kWidgetGroupBox, "TGroupBox"},
    {kWidgetTabPage, "TTabSheet"},
    {kWidgetComboBox, "TComboBox"},
    {kWidgetRadioGroup, "TRadioGroup"},
}};

// For a case-insensitive rule, only the ASCII letters A–Z of the entry's key are lowered, and the
// rule key must already be lower case. The size check lets a length mismatch fail before any
// characters are compared.
bool KeyMatches(const ClassKeyRule& rule, std::string_view key)
{
    if (!rule.anyCase)
        return rule.key == key;
    if (rule.key.size() != key.size())
        return false;
    for (std::size_t i = 0; i < key.size(); ++i) {
        char c = key[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != rule.key[i])
            return false;
    }
    return true;
}

} // namespace

const ClassKeyRule* FindClassKeyRule(std::string_view classKey)
{
    for (const ClassKeyRule& rule : kClassKeyRules) {
        if (KeyMatches(rule, classKey))
            return &rule;
    }
    return nullptr;
}

// The rule must share at least one bit with the widget's kinds. For example, "TPanel" gives
// Caption for a group box but None for a check box.
ControlTreatment TreatmentFor(std::string_view classKey, WidgetKinds widgetKinds)
{
    const ClassKeyRule* rule = FindClassKeyRule(classKey);
    if (!rule || (rule->fits & widgetKinds) == 0)
        return ControlTreatment::None;
    return rule->treatment;
}

std::string_view ExportedClassKey(WidgetKind kind)
{
    for (const ExportedKey& entry : kExportedKeys) {
        if (entry.kind == kind)
            return entry.key;
    }
    return {};
}

// The loop ends when the text is used up, so a trailing TAB adds no empty item and an empty text
// gives no items.
std::vector<AnsiString> SplitItems(std::string_view text)
{
    std::vector<AnsiString> items;
    while (!text.empty()) {
        const std::size_t tab = text.find('\t');
        items.emplace_back(text.substr(0, tab));
        text.remove_prefix(tab == std::string_view::npos ? text.size() : tab + 1);
    }
    return items;
}

// Every item, including the last, is followed by a TAB, and no items give an empty text. An item
// that itself holds a TAB would come back from SplitItems as two items.
AnsiString JoinItems(const std::vector<AnsiString>& items)
{
    AnsiString text;
    for (const AnsiString& item : items) {
        text += item;
        text += '\t';
    }
    return text;
}

} // namespace qrl
