#pragma once

// Settings changed by name: the paths of the settings listing (`config show`, settings_listing.h) such as
// "gsmModem.apn", "users.Users[1].Number" or "outputs.controlNumbers.5.Number" mapped to the setter a page
// calls for that field, so that a change made by name follows the same rules and limits as one typed on the
// page. What `qrl-tool config apply` is built on.
//
// A value is taken only as given: a value that the setter refuses, cuts, cleans or clamps would leave the
// setting holding something else than was asked for, and is refused with the path and what the setting would
// hold. A refused change leaves the model as it was.

#include "settings/module_config.h"
#include "settings/settings_listing.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qrl {

// A value as the listing prints it: true/false, a whole number, or a text (UTF-8).
using SettingValue = std::variant<bool, long long, std::string>;

// The JSON type a setting takes.
enum class SettingType
{
    Flag,   // true or false
    Number, // a whole number
    Text,   // a text; choices ("Used", "Reserve") are texts too
};

// The type as a message names it: "true or false", "a whole number", "a text in quotes".
std::string_view SettingTypeWords(SettingType type);

// The type of the setting a path names (whatever its index), or nullopt when no setting of that name can be
// changed by name.
std::optional<SettingType> SettingTypeOf(std::string_view path);

// Changes one setting through its setter. nullopt when it was taken as given; otherwise a message that starts
// with the path ("users.Users[7].Number: ...") and the model is unchanged.
std::optional<std::string> ApplySetting(ModuleConfig& config, std::string_view path, const SettingValue& value);

struct SettingEdit
{
    std::string path;
    SettingValue value;

    bool operator==(const SettingEdit&) const = default;
};

// Applies every edit and returns one message per edit that was not taken (empty: all were). An edit that a
// rule refuses only because of another edit of the list (a user's number that another user holds until the
// list gives that user a new one) is tried again after the others, so the order of the list does not
// matter; an edit that a later one changed again (a setting that follows another) is reported too. The
// edits that were taken stay applied: a caller that wants all or nothing keeps nothing after a refusal.
std::vector<std::string> ApplySettings(ModuleConfig& config, const std::vector<SettingEdit>& edits);

// The edits a listing does not hold as given, one message each naming the path and the value the listing
// holds instead. Used on the listing of a template made from the edited model: what the write of all
// settings does not carry (a SIM PIN while "Use SIM PIN" is off) shows here.
std::vector<std::string> EditsNotHeld(const Json& listing, const std::vector<SettingEdit>& edits);

// The value as the listing prints it ("text", 42, true).
std::string SettingValueText(const SettingValue& value);

} // namespace qrl
