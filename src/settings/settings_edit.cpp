/*
 * Lets a setting be changed by its listing path. A fixed table maps each path pattern to a value
 * type, a settings group to announce, and an adapter that calls the group's setter. TryEdit finds
 * the table entry, checks the type, the item range and control characters, and takes a snapshot of
 * the editable groups. It then applies the setter, compares what the model listing now holds with
 * the value asked for, and restores the snapshot on any refusal or mismatch. ApplySettings retries
 * rule-refused edits in rounds and reports values that a later edit changed; EditsNotHeld makes
 * the same comparison against a given listing.
 */
#include "settings/settings_edit.h"

#include "util/codepage.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <span>

namespace qrl {

namespace {

// What a setter said about a value before the listing is looked at: empty when it has nothing to add.
using Refusal = std::optional<std::string>;
using ApplyFn = Refusal (*)(ModuleConfig& config, int index, const SettingValue& value);
using CountFn = int (*)(const ModuleConfig& config);

// One setting that can be changed by name. The pattern is the listing's path with '#' for the item's number.
struct NamedSetter
{
    // Matched character by character, except that '#' takes a decimal item number. The table is
    // searched in order, and the first pattern that matches wins.
    std::string_view pattern;
    // The value's variant alternative is checked against this before any setter runs, so the
    // adapters' std::get calls find the expected type.
    SettingType type;
    SettingsGroup group; // announced after a change, as the page does
    CountFn count;       // how many items '#' ranges over; null for a pattern without '#'
    ApplyFn apply;
    // Appended in brackets to the message EditsNotHeld gives for this path.
    std::string_view writtenWhen = {}; // when the write of all settings carries the value, if not always
};

// ---- Values handed to the setters ----

const std::string& TextOf(const SettingValue& value)
{
    // Throws if the value is not text; TryEdit checks the type first.
    return std::get<std::string>(value);
}

// The module's 8-bit fields hold the system code page; a character it lacks becomes '?' and is refused by
// the listing check.
AnsiString AnsiOf(const SettingValue& value)
{
    // Converts UTF-8 to wide and then to the code page, the form that the 8-bit setters take.
    return WideToAnsi(Utf8ToWide(TextOf(value)));
}

WideString WideOf(const SettingValue& value)
{
    return Utf8ToWide(TextOf(value));
}

// Numbers beyond an int reach the setter at the int's limit, which it clamps or ignores like any value out of
// its range; the listing check then refuses it.
int IntOf(const SettingValue& value)
{
    // Example: 5000000000 arrives as 2147483647; the listing then holds a different number, and
    // TryEdit refuses the edit.
    return static_cast<int>(std::clamp<long long>(std::get<long long>(value), INT_MIN, INT_MAX));
}

// ---- The groups as the setters take them ----

UsersGroup& UsersOf(ModuleConfig& c)
{
    return c.Users();
}
ReportingGroup& ReportingOf(ModuleConfig& c)
{
    return c.Reporting();
}
Qrl2cr& ControlWordOf(ModuleConfig& c)
{
    return c.ControlWord();
}
GsmModemGroup& GsmOf(ModuleConfig& c)
{
    return c.Gsm();
}
RemoteServerGroup& RemoteOf(ModuleConfig& c)
{
    return c.Remote();
}

// ---- Adapters from a setter's signature to ApplyFn ----

template <class Group, Group& (*Of)(ModuleConfig&), void (*Set)(Group&, std::string_view)>
Refusal Text(ModuleConfig& c, int, const SettingValue& v)
{
    // The item index is ignored; these adapters serve patterns without '#'.
    Set(Of(c), AnsiOf(v));
    return {};
}

template <class Group, Group& (*Of)(ModuleConfig&), void (*Set)(Group&, bool)>
Refusal Flag(ModuleConfig& c, int, const SettingValue& v)
{
    Set(Of(c), std::get<bool>(v));
    return {};
}

template <class Group, Group& (*Of)(ModuleConfig&), void (*Set)(Group&, int)>
Refusal Number(ModuleConfig& c, int, const SettingValue& v)
{
    Set(Of(c), IntOf(v));
    return {};
}

// A flag that no rule follows: set as the page's check box sets it.
template <class Group, Group& (*Of)(ModuleConfig&), bool Group::*Field>
Refusal PlainFlag(ModuleConfig& c, int, const SettingValue& v)
{
    // Writes the member directly through the pointer-to-member, with no setter in between.
    Of(c).*Field = std::get<bool>(v);
    return {};
}

template <void (*Set)(ReportingGroup&, std::size_t, std::string_view)>
Refusal ChannelText(ModuleConfig& c, int channel, const SettingValue& v)
{
    // The channel is at least zero, because MatchPattern accepts no sign, and below the count,
    // because TryEdit checked it.
    Set(c.Reporting(), static_cast<std::size_t>(channel), AnsiOf(v));
    return {};
}

template <void (*Set)(ReportingGroup&, std::size_t, bool)>
Refusal ChannelFlag(ModuleConfig& c, int channel, const SettingValue& v)
{
    Set(c.Reporting(), static_cast<std::size_t>(channel), std::get<bool>(v));
    return {};
}

Refusal ChannelProtocol(ModuleConfig& c, int channel, const SettingValue& v)
{
    SetChannelProtocol(c.Reporting(), static_cast<std::size_t>(channel), IntOf(v));
    return {};
}

Refusal ChannelUsageChoice(ModuleConfig& c, int channel, const SettingValue& v)
{
    // The position found in kChannelUsageNames is cast to ChannelUsage, so the array's order must
    // follow the enum's.
    const std::span<const char* const> names = kChannelUsageNames;
    const auto found = std::find(names.begin(), names.end(), TextOf(v));
    if (found == names.end())
        return std::string("takes \"NotUsed\", \"Used\" or \"Reserve\"");
    SetChannelUsage(c.Reporting(), static_cast<std::size_t>(channel), static_cast<ChannelUsage>(found - names.begin()));
    return {};
}

Refusal UserNumber(ModuleConfig& c, int user, const SettingValue& v)
{
    // Only a duplicate gets a message here; any other outcome is left to the listing comparison in
    // TryEdit.
    if (EditNumber(c.Users(), user, AnsiOf(v)) != NumberEdit::Duplicate)
        return {};
    // Searches for the user who already holds the number, so the message can name it. For example,
    // user 3 asking for the number of user 1 gets "users.Users[1] has this number already".
    for (int other = 0; other < kUserCount; ++other) {
        if (other != user && c.Users().Users[static_cast<std::size_t>(other)].Number == AnsiOf(v))
            return "users.Users[" + std::to_string(other) + "] has this number already";
    }
    // Reached when EditNumber reports a duplicate but no other user's stored number equals the
    // text.
    return std::string("another user has this number already");
}

// A template takes a shorter PIN, but no module does: refused here rather than at the first write.
Refusal AccessPin(ModuleConfig& c, int, const SettingValue& v)
{
    // The PIN is set before it is checked; on refusal, TryEdit restores the users group from its
    // snapshot.
    SetAccessPINText(c.Users(), AnsiOf(v));
    if (!AccessPINLongEnough(c.Users()))
        return "an access PIN has " + std::to_string(kAccessPINMinDigits) + " to " +
               std::to_string(kAccessPINMaxDigits) + " digits";
    return {};
}

Refusal UseSimPin(ModuleConfig& c, int, const SettingValue& v)
{
    // Handed to the configuration itself rather than to a single group's setter.
    c.ChooseUseSimPin(std::get<bool>(v));
    return {};
}

// The module keeps the owner name in the code page: a character it lacks would come back as '?'.
Refusal OwnerName(ModuleConfig& c, int, const SettingValue& v)
{
    const WideString name = WideOf(v);
    // A round trip through the code page that changes the name shows at least one character was
    // lost in conversion.
    if (AnsiToWide(WideToAnsi(name)) != name)
        return std::string("has characters the module's code page (Windows-1252) cannot hold");
    SetOwnerName(c.Names(), name);
    return {};
}

template <ElementKind Kind>
Refusal ElementName(ModuleConfig& c, int index, const SettingValue& v)
{
    // The element kind is fixed by the template argument, and ElementCount gives the range '#' may
    // take for that kind.
    SetName(c.Names(), Kind, index, WideOf(v));
    return {};
}

template <ElementKind Kind>
int ElementCount(const ModuleConfig&)
{
    return KindInfo(Kind).count;
}

Refusal AdditionalPhrase(ModuleConfig& c, int index, const SettingValue& v)
{
    SetAdditionalPhrase(c.Names(), index, WideOf(v));
    return {};
}

Refusal ControlNumber(ModuleConfig& c, int entry, const SettingValue& v)
{
    // The configuration's Io() is passed along with the number.
    SetControlNumber(c.Outputs(), entry, AnsiOf(v), c.Io());
    return {};
}

// The mask as the page's output cells set it: one toggle per output whose bit differs.
Refusal ControlOutputs(ModuleConfig& c, int entry, const SettingValue& v)
{
    const long long wanted = std::get<long long>(v);
    // A nonzero mask on an entry with no number is refused before any output is toggled.
    if (wanted != 0 && c.Outputs().controlNumbers[static_cast<std::size_t>(entry)].Number.empty())
        return std::string("an entry without a number switches no output");
    // For each output, its bit in the held mask is compared with its bit in the wanted mask, and
    // the output is toggled only when they differ. Bits of the wanted value that match no output's
    // ControlMaskBit are never set.
    for (int output = 0; output < kOutputCount; ++output) {
        const std::uint8_t bit = ControlMaskBit(output);
        const bool has = (c.Outputs().controlNumbers[static_cast<std::size_t>(entry)].OutputMask & bit) != 0;
        if (has != ((wanted & bit) != 0))
            ToggleControlOutput(c.Outputs(), entry, output);
    }
    return {};
}

int Users(const ModuleConfig&)
{
    return kUserCount;
}
int Channels(const ModuleConfig&)
{
    return static_cast<int>(kReportingChannelCount);
}
int ShownPhrases(const ModuleConfig&)
{
    return kShownPhraseCount;
}
int ControlNumberEntries(const ModuleConfig& c)
{
    // Only rows in use can be addressed. For example, 3 rows allow items 0 to 2; a negative row
    // count allows none.
    return std::clamp(c.Outputs().controlNumberRows, 0, kControlNumberCount);
}

using T = SettingType;
using G = SettingsGroup;

// clang-format off
const NamedSetter kSetters[] = {
    {"users.Users[#].Number", T::Text, G::Users, &Users, &UserNumber},
    {"users.AccessPIN", T::Text, G::Users, nullptr, &AccessPin},
    {"users.AnswerOnlyRegistered", T::Flag, G::Users, nullptr, &Flag<UsersGroup, UsersOf, &SetAnswerOnlyRegistered>},

    {"reporting.channels[#].usage", T::Text, G::Reporting, &Channels, &ChannelUsageChoice},
    {"reporting.channels[#].address", T::Text, G::Reporting, &Channels, &ChannelText<&SetChannelAddress>},
    {"reporting.channels[#].port", T::Text, G::Reporting, &Channels, &ChannelText<&SetChannelPort>},
    {"reporting.channels[#].protocol", T::Number, G::Reporting, &Channels, &ChannelProtocol},
    {"reporting.channels[#].account", T::Text, G::Reporting, &Channels, &ChannelText<&SetChannelAccount>},
    {"reporting.channels[#].useEncryptionKey", T::Flag, G::Reporting, &Channels, &ChannelFlag<&SetUseEncryptionKey>},
    {"reporting.channels[#].key", T::Text, G::Reporting, &Channels, &ChannelText<&SetChannelKey>},
    {"reporting.channels[#].putSameToPstn", T::Flag, G::Reporting, &Channels, &ChannelFlag<&SetPutSameToPstn>},
    {"reporting.heartbeatEventEnabled", T::Flag, G::Reporting, nullptr,
     &Flag<ReportingGroup, ReportingOf, &SetHeartbeatEventEnabled>},
    {"reporting.heartbeatEventId", T::Text, G::Reporting, nullptr,
     &Text<ReportingGroup, ReportingOf, &SetHeartbeatEventId>},
    {"reporting.usbPassword", T::Text, G::Reporting, nullptr, &Text<ReportingGroup, ReportingOf, &SetUsbPassword>},

    {"QRL2CR.heartbeatCheckEnabled", T::Flag, G::ControlWord, nullptr,
     &Flag<ReportingGroup, ReportingOf, &SetHeartbeatCheck>},
    {"QRL2CR.heartbeatPeriod", T::Number, G::ControlWord, nullptr,
     &Number<ReportingGroup, ReportingOf, &SetHeartbeatPeriod>},
    {"QRL2CR.usbPasswordOnConnect", T::Flag, G::ControlWord, nullptr,
     &Flag<Qrl2cr, ControlWordOf, &SetUsbPasswordOnConnect>},
    {"QRL2CR.gprsSettingsPassword", T::Flag, G::ControlWord, nullptr,
     &Flag<ReportingGroup, ReportingOf, &SetGprsSettingsPassword>},
    {"QRL2CR.useSimPin", T::Flag, G::ControlWord, nullptr, &UseSimPin},

    {"gsmModem.simPin", T::Text, G::GsmModem, nullptr, &Text<GsmModemGroup, GsmOf, &SetSimPin>,
     "written only while QRL2CR.useSimPin is true"},
    {"gsmModem.apn", T::Text, G::GsmModem, nullptr, &Text<GsmModemGroup, GsmOf, &SetApn>},
    {"gsmModem.userName", T::Text, G::GsmModem, nullptr, &Text<GsmModemGroup, GsmOf, &SetApnUserName>},
    {"gsmModem.password", T::Text, G::GsmModem, nullptr, &Text<GsmModemGroup, GsmOf, &SetApnPassword>},

    {"names.ownerName", T::Text, G::Names, nullptr, &OwnerName},
    {"names.names.zones[#]", T::Text, G::Names, &ElementCount<ElementKind::Zone>, &ElementName<ElementKind::Zone>},
    {"names.names.modules[#]", T::Text, G::Names, &ElementCount<ElementKind::Module>,
     &ElementName<ElementKind::Module>},
    {"names.names.users[#]", T::Text, G::Names, &ElementCount<ElementKind::User>, &ElementName<ElementKind::User>},
    {"names.names.partitions[#]", T::Text, G::Names, &ElementCount<ElementKind::Partition>,
     &ElementName<ElementKind::Partition>},
    {"names.names.pgms[#]", T::Text, G::Names, &ElementCount<ElementKind::Pgm>, &ElementName<ElementKind::Pgm>},
    {"names.phrases[#]", T::Text, G::Names, &ShownPhrases, &AdditionalPhrase},

    {"outputs.controlNumbers.#.Number", T::Text, G::Outputs, &ControlNumberEntries, &ControlNumber},
    {"outputs.controlNumbers.#.OutputMask", T::Number, G::Outputs, &ControlNumberEntries, &ControlOutputs},

    {"remoteServer.enabled", T::Flag, G::Remote, nullptr,
     &PlainFlag<RemoteServerGroup, RemoteOf, &RemoteServerGroup::enabled>},
    {"remoteServer.persistentConnection", T::Flag, G::Remote, nullptr,
     &PlainFlag<RemoteServerGroup, RemoteOf, &RemoteServerGroup::persistentConnection>},
    {"remoteServer.reportEvents", T::Flag, G::Remote, nullptr,
     &PlainFlag<RemoteServerGroup, RemoteOf, &RemoteServerGroup::reportEvents>},
    {"remoteServer.useEncryption", T::Flag, G::Remote, nullptr,
     &PlainFlag<RemoteServerGroup, RemoteOf, &RemoteServerGroup::useEncryption>},
    {"remoteServer.pingMinutes", T::Number, G::Remote, nullptr,
     &Number<RemoteServerGroup, RemoteOf, &SetRemotePingMinutes>},
    {"remoteServer.account", T::Text, G::Remote, nullptr, &Text<RemoteServerGroup, RemoteOf, &SetRemoteAccount>},
    {"remoteServer.address", T::Text, G::Remote, nullptr, &Text<RemoteServerGroup, RemoteOf, &SetRemoteAddress>},
    {"remoteServer.port", T::Text, G::Remote, nullptr, &Text<RemoteServerGroup, RemoteOf, &SetRemotePort>},
    {"remoteServer.key", T::Text, G::Remote, nullptr, &Text<RemoteServerGroup, RemoteOf, &SetRemoteKey>},
};
// clang-format on

// The item number a path gives where the pattern has '#' (-1 for a pattern without one), or nullopt when the
// path is not of the pattern. Numbers are written as the listing writes them: no sign, no leading zero.
std::optional<int> MatchPattern(std::string_view pattern, std::string_view path)
{
    // Six digits keep the number well within int for std::stoi. The scan stops after seven digits,
    // so a longer run is rejected without reading all of it.
    constexpr std::size_t kMaxDigits = 6;
    int index = -1;
    std::size_t at = 0;
    for (const char p : pattern) {
        if (p != '#') {
            if (at >= path.size() || path[at] != p)
                return std::nullopt;
            ++at;
            continue;
        }
        const std::size_t start = at;
        // Example: "users.Users[12].Number" against "users.Users[#].Number". After "users.Users["
        // the loop takes "12", and the literal "]" must follow.
        while (at < path.size() && at - start < kMaxDigits + 1 && path[at] >= '0' && path[at] <= '9')
            ++at;
        const std::size_t digits = at - start;
        // "0" is accepted, but "007" and a '#' with no digits are rejected.
        if (digits == 0 || digits > kMaxDigits || (digits > 1 && path[start] == '0'))
            return std::nullopt;
        index = std::stoi(std::string(path.substr(start, digits)));
    }
    // Trailing characters reject the match; for example, "users.AccessPIN2" does not match
    // "users.AccessPIN".
    if (at != path.size())
        return std::nullopt;
    // Still -1 when the pattern has no '#'. TryEdit's range check never refuses -1, since no count
    // is checked for such a pattern.
    return index;
}

struct Match
{
    const NamedSetter* setter = nullptr;
    int index = -1;
};

Match FindSetter(std::string_view path)
{
    for (const NamedSetter& s : kSetters) {
        if (const auto index = MatchPattern(s.pattern, path))
            return {&s, *index};
    }
    return {};
}

Json JsonOf(const SettingValue& value)
{
    // Each variant alternative maps to the JSON kind it renders as, so SettingValueText and
    // HeldText produce comparable text.
    if (const bool* flag = std::get_if<bool>(&value))
        return Json::Of(*flag);
    if (const long long* number = std::get_if<long long>(&value))
        return Json::Of(*number);
    return Json::Utf8(std::get<std::string>(value));
}

// What a listing holds at a setting's path. The control numbers list only the entries in use: a free one
// holds an empty number and no outputs.
std::string HeldText(const Json& listing, std::string_view path, SettingType type)
{
    // A path missing from the listing renders as the type's empty value: false, 0 or "". That is
    // what a free control-number entry holds.
    if (const Json* leaf = FindInListing(listing, path))
        return Render(*leaf);
    switch (type) {
    case SettingType::Flag:
        return Render(Json::Of(false));
    case SettingType::Number:
        return Render(Json::Of(0));
    case SettingType::Text:
        break;
    }
    return Render(Json::Utf8(""));
}

bool HasType(const SettingValue& value, SettingType type)
{
    switch (type) {
    case SettingType::Flag:
        return std::holds_alternative<bool>(value);
    case SettingType::Number:
        return std::holds_alternative<long long>(value);
    case SettingType::Text:
        break;
    }
    return std::holds_alternative<std::string>(value);
}

bool HasControlCharacters(const SettingValue& value)
{
    // Only bytes below 0x20 and DEL count as control characters; UTF-8 bytes of 0x80 and above
    // pass.
    const std::string* text = std::get_if<std::string>(&value);
    return text && std::any_of(text->begin(), text->end(), [](char c) {
               const auto u = static_cast<unsigned char>(c);
               return u < 0x20 || u == 0x7F;
           });
}

// The groups the setters change, kept so that a refused change can be taken back whole.
struct EditedGroups
{
    // Copies these six groups, so that Restore can put back everything these setters may have
    // changed, even across groups.
    explicit EditedGroups(const ModuleConfig& c)
        : users(c.Users()), reporting(c.Reporting()), gsm(c.Gsm()), names(c.Names()), outputs(c.Outputs()),
          remote(c.Remote())
    {
    }
    void Restore(ModuleConfig& c) const
    {
        c.Users() = users;
        c.Reporting() = reporting;
        c.Gsm() = gsm;
        c.Names() = names;
        c.Outputs() = outputs;
        c.Remote() = remote;
    }

    UsersGroup users;
    ReportingGroup reporting;
    GsmModemGroup gsm;
    NamesGroup names;
    OutputsGroup outputs;
    RemoteServerGroup remote;
};

struct Attempt
{
    std::optional<std::string> refusal;
    // Set for every refusal that comes after the setter ran. Path, type, range and
    // control-character refusals leave it false.
    bool ruleRefused = false; // a rule of the model refused it: another change may make it acceptable
};

Attempt TryEdit(ModuleConfig& config, std::string_view path, const SettingValue& value)
{
    const std::string at(path);
    const Match match = FindSetter(path);
    // An unknown path gets a different message when the listing has it, meaning it exists but has
    // no entry in the table.
    if (!match.setter) {
        if (FindInListing(ModelJson(config), path))
            return {at + ": this setting cannot be changed by name"};
        return {at + ": unknown setting path"};
    }
    const NamedSetter& setter = *match.setter;
    // The type is checked before the range, so a setter's std::get never meets a wrong
    // alternative.
    if (!HasType(value, setter.type))
        return {at + ": takes " + std::string(SettingTypeWords(setter.type)) + ", not " + SettingValueText(value)};
    if (setter.count) {
        const int count = setter.count(config);
        // Example: with 2 control-number rows, index 2 gives "no such item: the model has 2 (0 to
        // 1)".
        if (match.index >= count)
            return {at + ": no such item: the model has " + std::to_string(count) + " (0 to " +
                    std::to_string(count - 1) + ")"};
    }
    if (HasControlCharacters(value))
        return {at + ": control characters are not taken"};

    // The snapshot is taken just before the setter, so a refusal undoes any side effects the
    // setter had in these groups.
    const EditedGroups before(config);
    std::optional<std::string> refusal = setter.apply(config, match.index, value);
    if (!refusal) {
        // The listing is rebuilt after the change, and its rendered text is compared with the
        // request. A clamped or adjusted value therefore counts as a refusal rather than a silent
        // change.
        const std::string held = HeldText(ModelJson(config), path, setter.type);
        if (held != SettingValueText(value))
            refusal = SettingValueText(value) + " is not taken as it is: the setting would hold " + held;
    }
    if (refusal) {
        // Restored before the refusal is returned, so a refused edit leaves the configuration as
        // it was.
        before.Restore(config);
        return {at + ": " + *refusal, true};
    }
    // Listeners hear only about accepted edits, one group per edit.
    config.NotifyChanged(setter.group);
    return {};
}

} // namespace

std::string_view SettingTypeWords(SettingType type)
{
    switch (type) {
    case SettingType::Flag:
        return "true or false";
    case SettingType::Number:
        return "a whole number";
    case SettingType::Text:
        break;
    }
    return "a text in quotes";
}

std::optional<SettingType> SettingTypeOf(std::string_view path)
{
    const Match match = FindSetter(path);
    if (!match.setter)
        return std::nullopt;
    return match.setter->type;
}

std::optional<std::string> ApplySetting(ModuleConfig& config, std::string_view path, const SettingValue& value)
{
    // Rule refusals are not retried here; the message is returned as is.
    return TryEdit(config, path, value).refusal;
}

std::vector<std::string> ApplySettings(ModuleConfig& config, const std::vector<SettingEdit>& edits)
{
    // Both vectors are indexed like edits, so messages come back in request order whatever round
    // an edit was taken in.
    std::vector<std::optional<std::string>> refusals(edits.size());
    std::vector<std::size_t> pending(edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i)
        pending[i] = i;
    // Rounds until every edit is taken or a round takes none: a rule refusal may go once another edit is in.
    for (bool progress = true; progress && !pending.empty();) {
        progress = false;
        std::vector<std::size_t> again;
        // An edit refused for a reason other than a rule is not retried: after its first try it
        // leaves the pending list.
        for (const std::size_t i : pending) {
            const Attempt attempt = TryEdit(config, edits[i].path, edits[i].value);
            refusals[i] = attempt.refusal;
            if (!attempt.refusal)
                progress = true;
            else if (attempt.ruleRefused)
                again.push_back(i);
        }
        // Example: A is refused by a rule and B is taken in round one, so round two retries only
        // A. If A is refused again and nothing was taken, the loop ends and A keeps its last
        // refusal.
        pending = std::move(again);
    }

    // A setting that follows another may have been changed again by a later edit.
    const Json listing = ModelJson(config);
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const SettingEdit& e = edits[i];
        if (refusals[i]) {
            messages.push_back(*refusals[i]);
            continue;
        }
        // Dereferenced without a check: an edit with no refusal got past FindSetter in TryEdit.
        const std::string held = HeldText(listing, e.path, *SettingTypeOf(e.path));
        if (held != SettingValueText(e.value))
            messages.push_back(e.path + ": " + SettingValueText(e.value) +
                               " did not stay: another change of the list made it " + held);
    }
    return messages;
}

std::vector<std::string> EditsNotHeld(const Json& listing, const std::vector<SettingEdit>& edits)
{
    std::vector<std::string> messages;
    for (const SettingEdit& e : edits) {
        const Match match = FindSetter(e.path);
        // An unknown path is compared as text, so any non-text value asked for it is reported as
        // not kept.
        const SettingType type = match.setter ? match.setter->type : SettingType::Text;
        const std::string held = HeldText(listing, e.path, type);
        if (held == SettingValueText(e.value))
            continue;
        std::string message = e.path + ": " + SettingValueText(e.value) + " is not kept: it reads back as " + held;
        if (match.setter && !match.setter->writtenWhen.empty())
            message += " (" + std::string(match.setter->writtenWhen) + ")";
        messages.push_back(std::move(message));
    }
    return messages;
}

std::string SettingValueText(const SettingValue& value)
{
    // Renders through the same JSON path as the listing, so the comparisons above compare like
    // with like.
    return Render(JsonOf(value));
}

} // namespace qrl
