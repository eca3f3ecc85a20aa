#pragma once

// How a control entry of the language file is applied: its class key names the kind of control the texts
// were written for, and only a control of a fitting kind takes them. The keys are those of the file
// format; the widget kinds are what this program's windows are built from.

#include "util/bytes.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qrl {

// What a control entry changes.
enum class ControlTreatment
{
    None,        // an unknown key changes nothing
    Caption,     // caption (or title, or tab text) = text; tool tip = hint
    LabeledEdit, // the text of the edit's attached label = text; tool tip = hint
    MenuItem,    // caption = text; tool tip = hint
    ComboItems,  // the items are replaced by the TAB-separated parts of text; the selected index is kept
    RadioGroup,  // caption = text; the items (radio buttons) are relabelled with the parts of hint
};

// The kinds of widget a control entry may address, as bits of a WidgetKinds mask. A widget may be of
// several kinds (a group box holding radio buttons is also a radio group).
enum WidgetKind : std::uint32_t
{
    kWidgetLabel = 1u << 0,
    kWidgetPushButton = 1u << 1,
    kWidgetToolButton = 1u << 2,
    kWidgetCheckBox = 1u << 3,
    kWidgetRadioButton = 1u << 4,
    kWidgetGroupBox = 1u << 5,
    kWidgetTabPage = 1u << 6,
    kWidgetComboBox = 1u << 7,
    kWidgetRadioGroup = 1u << 8,  // a group box of radio buttons, or a button group
    kWidgetLabeledEdit = 1u << 9, // a line edit that a label names as its buddy
    kWidgetMenuAction = 1u << 10,
};
using WidgetKinds = std::uint32_t;

struct ClassKeyRule
{
    std::string_view key;
    bool anyCase; // compared after lower-casing the entry's key (the key is written in lower case)
    ControlTreatment treatment;
    WidgetKinds fits;
};

// The rule for a class key; nullptr for a key that changes nothing.
const ClassKeyRule* FindClassKeyRule(std::string_view classKey);
// The treatment of a key, None when there is no rule or none of the widget's kinds fits it.
ControlTreatment TreatmentFor(std::string_view classKey, WidgetKinds widgetKinds);

// The class key a widget of this single kind is written with in a generated language file; empty for
// kinds that are not written.
std::string_view ExportedClassKey(WidgetKind kind);

// Cuts a list text into items: while text remains, the part before the first TAB (or the whole rest) is
// one item. "A\tB\t" gives A and B; "A\tB\t\t" gives A, B and one empty item.
std::vector<AnsiString> SplitItems(std::string_view text);
// Items each followed by a TAB: the inverse of SplitItems.
AnsiString JoinItems(const std::vector<AnsiString>& items);

} // namespace qrl
