/*
 * Checks two helpers from the class-key header. TreatmentFor picks a ControlTreatment from a class
 * key and the widget kinds a control has. SplitItems and JoinItems cut TAB-separated item texts
 * into lists and join them back. Each table row runs under SCOPED_TRACE, so a failure names its
 * input.
 */
#include "lang/class_keys.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qrl {
namespace {

TEST(ClassKeys, KeysFitOnlyTheirKindsOfWidget)
{
    struct Case
    {
        std::string key;
        WidgetKinds widget;
        ControlTreatment treatment;
    };
    // A key fits only when the given kinds include its own kind. TRadioGroup needs
    // kWidgetRadioGroup, so a bare group box gets None, while TGroupBox still fits a mask that
    // holds both kinds. Unknown and empty keys give None.
    const Case cases[] = {
        {"TLabel", kWidgetLabel, ControlTreatment::Caption},
        {"TLabel", kWidgetCheckBox, ControlTreatment::None}, // does not fit: skipped
        {"tlabel", kWidgetLabel, ControlTreatment::None},    // capitals are compared exactly
        {"TTntLabel", kWidgetLabel, ControlTreatment::Caption},
        {"TTNTCHECKBOX", kWidgetCheckBox, ControlTreatment::Caption}, // lower-case keys in any case
        {"TTntButton", kWidgetPushButton, ControlTreatment::Caption},
        {"TSpeedButton", kWidgetToolButton, ControlTreatment::Caption},
        {"TTabSheet", kWidgetTabPage, ControlTreatment::Caption},
        {"TTabSheet", kWidgetGroupBox, ControlTreatment::None},
        {"TTntTabSheet", kWidgetTabPage, ControlTreatment::Caption},
        {"TGroupBox", kWidgetGroupBox | kWidgetRadioGroup, ControlTreatment::Caption},
        {"TRadioGroup", kWidgetGroupBox | kWidgetRadioGroup, ControlTreatment::RadioGroup},
        {"TRadioGroup", kWidgetGroupBox, ControlTreatment::None}, // a group box without radio buttons
        {"TTntRadioGroup", kWidgetRadioGroup, ControlTreatment::RadioGroup},
        {"TComboBox", kWidgetComboBox, ControlTreatment::ComboItems},
        {"tcombobox", kWidgetComboBox, ControlTreatment::None},
        {"TFlatComboBox", kWidgetComboBox, ControlTreatment::ComboItems},
        {"TComboBox", kWidgetLabel, ControlTreatment::None},
        {"TLabeledEdit", kWidgetLabeledEdit, ControlTreatment::LabeledEdit},
        {"TMenuItem", kWidgetMenuAction, ControlTreatment::MenuItem},
        {"TEdit", kWidgetLabel | kWidgetComboBox, ControlTreatment::None},
        {"", kWidgetLabel, ControlTreatment::None},
    };
    for (const Case& c : cases) {
        // The kinds mask is printed as its integer value, so the failing row can be told apart
        // from rows with the same key.
        SCOPED_TRACE(c.key + " on kinds " + std::to_string(c.widget));
        EXPECT_EQ(TreatmentFor(c.key, c.widget), c.treatment);
    }
}

TEST(ClassKeys, ListTextsCutIntoItems)
{
    struct Case
    {
        std::string text;
        std::vector<AnsiString> items;
    };
    // A final TAB closes the last item instead of opening an empty one: "A\tB\t" and "A\tB" both
    // give two items, while "A\tB\t\t" gives three.
    const Case cases[] = {
        {"A\tB\t\t", {"A", "B", ""}}, {"A\tB\t", {"A", "B"}}, {"A\tB", {"A", "B"}},
        {"\t\tC", {"", "", "C"}},     {"\t", {""}},           {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitItems(c.text), c.items);
        // Only texts that are empty or end in a TAB are joined back, because JoinItems ends each
        // item with a TAB: {"A","B"} joins to "A\tB\t", not "A\tB".
        if (c.text.empty() || c.text.back() == '\t') {
            EXPECT_EQ(JoinItems(c.items), c.text);
        }
    }
}

} // namespace
} // namespace qrl
