#pragma once

// The settings of a configuration as a tree of named values, group by group: what `config show` prints as
// JSON, what two configurations are compared by, and where a setting sits for a person who reads a list of
// changes ("GSM Modem", "apn").

#include "settings/module_config.h"
#include "util/codepage.h"

#include <string>
#include <string_view>
#include <vector>

namespace qrl {

// A small JSON tree: enough to print the model and to compare two of them.
struct Json
{
    enum class Kind
    {
        Bool,
        Number,
        String,
        Array,
        Object,
    };
    Kind kind = Kind::Object;
    bool oneLine = false; // an array of leaves printed (and compared) as one value
    bool flag = false;
    long long number = 0;
    std::string text; // UTF-8
    std::vector<Json> items;
    std::vector<std::string> names; // of an object's fields, in order
    std::vector<Json> values;       // of an object's fields

    static Json Of(bool value);
    static Json Of(long long value);
    static Json Of(int value) { return Of(static_cast<long long>(value)); }
    static Json Of(unsigned value) { return Of(static_cast<long long>(value)); }
    static Json Utf8(std::string value);
    static Json Of(const AnsiString& value) { return Utf8(WideToUtf8(AnsiToWide(value))); }
    static Json Of(const WideString& value) { return Utf8(WideToUtf8(value)); }
    static Json Array();
    static Json Row(); // an array printed on one line

    Json& Add(std::string name, Json value);
    template <class T>
    Json& Set(std::string name, const T& value)
    {
        return Add(std::move(name), Of(value));
    }
    Json& Push(Json value);
};

// Leaves, rows and empty containers on one line; everything else indented by two blanks per level.
std::string Render(const Json& j, int indent = 0);

// The value a listing holds at a path as DiffListings names it ("gsmModem.apn", "users.Users[2].Number",
// "outputs.controlNumbers.5.Number"); null when the listing holds nothing there.
const Json* FindInListing(const Json& listing, std::string_view path);

// A reporting channel's usage as the listing names it, indexed by ChannelUsage.
inline constexpr const char* kChannelUsageNames[] = {"NotUsed", "Used", "Reserve"};

// Which parts of the model a listing holds.
enum class ModelView
{
    Everything, // every group, what the module only reports included
    Written,    // only what the write of all settings sends
};

// The model group by group. The written view leaves out what the write of all settings never sends (the
// module state, the zone voice slots, what the module only reports).
Json ModelJson(const ModuleConfig& c, ModelView view = ModelView::Everything);

// One leaf that differs between two listings: its path ("gsmModem.apn", "users.Users[2].Number") and both
// values as JSON text. A side that lacks the path shows "(none)" for each leaf the other side has there.
struct SettingDifference
{
    std::string path;
    std::string before;
    std::string after;

    bool operator==(const SettingDifference&) const = default;
};
std::vector<SettingDifference> DiffListings(const Json& before, const Json& after);
// Every leaf of a listing in its order, with its path as DiffListings names it; a row is one leaf, and an empty
// container has none. The values point into the listing.
struct ListingLeaf
{
    std::string path;
    const Json* value = nullptr;
};
std::vector<ListingLeaf> ListingLeaves(const Json& listing);
// "path: before -> after".
std::string DiffLine(const SettingDifference& d);

// Where a setting of a listing is shown: the settings step and the setting's name within it, with items
// counted from 1 as the pages count them ("Users", "Users #3 / Number").
struct SettingPlace
{
    std::string page;
    std::string setting;

    bool operator==(const SettingPlace&) const = default;
};
SettingPlace PlaceOf(std::string_view path);
// "page / setting" as lists of changes name a setting ("GSM Modem / APN").
std::string PlaceText(const SettingPlace& place);

} // namespace qrl
