/*
 * Builds the settings listing, a small JSON tree made of Json values, from the configuration
 * model. It renders that tree as indented text, compares two listings path by path, finds a value
 * by its path, and turns a path into a page and setting name. ModelJson calls one builder per
 * settings group, and the view decides whether the values only the module sets appear. WalkPair
 * drives both DiffListings and ListingLeaves and writes paths such as "users.Users[1].Number".
 * FindInListing reads those same paths back, and PlaceOf turns them into words. Render gives the
 * one text form of a value, and differences are found by comparing those texts.
 */
#include "settings/settings_listing.h"

#include "util/codecs.h"
#include "util/codepage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <utility>

namespace qrl {

// Each factory starts from a default Json and sets the kind and the one payload field that kind
// uses. The builders below use a default Json as the object that Add and Set fill.
Json Json::Of(bool value)
{
    Json j;
    j.kind = Kind::Bool;
    j.flag = value;
    return j;
}

Json Json::Of(long long value)
{
    Json j;
    j.kind = Kind::Number;
    j.number = value;
    return j;
}

Json Json::Utf8(std::string value)
{
    Json j;
    j.kind = Kind::String;
    j.text = std::move(value);
    return j;
}

// An array with no items. Row differs only in oneLine, which makes Render print it on one line and
// makes IsContainer treat it as a single leaf.
Json Json::Array()
{
    Json j;
    j.kind = Kind::Array;
    return j;
}

Json Json::Row()
{
    Json j = Array();
    j.oneLine = true;
    return j;
}

// Names and values are kept in two parallel vectors in the order added, so the listing shows
// fields in builder order. A name is not checked for duplicates: FindInListing and WalkPair's find
// take the first match. Returns *this so that calls chain.
Json& Json::Add(std::string name, Json value)
{
    names.push_back(std::move(name));
    values.push_back(std::move(value));
    return *this;
}

Json& Json::Push(Json value)
{
    items.push_back(std::move(value));
    return *this;
}

namespace {

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", u);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
} // namespace

// Leaves, rows and empty containers on one line; everything else indented by two blanks per level.
std::string Render(const Json& j, int indent)
{
    // pad indents the children one level deeper and closePad puts the closing bracket at the
    // container's own level. At indent 0, members sit two blanks in and the brace at column 0; a
    // nested object rendered at indent 2 puts its members four blanks in.
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    const std::string closePad(static_cast<std::size_t>(indent), ' ');
    switch (j.kind) {
    case Json::Kind::Bool:
        return j.flag ? "true" : "false";
    case Json::Kind::Number:
        return std::to_string(j.number);
    case Json::Kind::String:
        return Quote(j.text);
    case Json::Kind::Array: {
        if (j.items.empty())
            return "[]";
        // Row items are rendered with the default indent and joined by ", ", as in [3, 0, 12]. The
        // builders here put only leaves in rows.
        if (j.oneLine) {
            std::string out = "[";
            for (std::size_t i = 0; i < j.items.size(); ++i)
                out += (i > 0 ? ", " : "") + Render(j.items[i]);
            return out + "]";
        }
        std::string out = "[\n";
        for (std::size_t i = 0; i < j.items.size(); ++i)
            out += pad + Render(j.items[i], indent + 2) + (i + 1 < j.items.size() ? ",\n" : "\n");
        return out + closePad + "]";
    }
    case Json::Kind::Object: {
        if (j.names.empty())
            return "{}";
        std::string out = "{\n";
        for (std::size_t i = 0; i < j.names.size(); ++i)
            out += pad + Quote(j.names[i]) + ": " + Render(j.values[i], indent + 2) +
                   (i + 1 < j.names.size() ? ",\n" : "\n");
        return out + closePad + "}";
    }
    }
    // Reached only if kind holds none of the values handled above.
    return {};
}

// A row is one value: two rows that differ give one line.
namespace {

// Objects and arrays not marked as rows are containers. Null, leaves and rows are not, so the walk
// stops at them.
bool IsContainer(const Json* j)
{
    return j && (j->kind == Json::Kind::Object || (j->kind == Json::Kind::Array && !j->oneLine));
}

// Walks two listings side by side and calls leaf(path, a, b) for every leaf either of them holds there (a row
// counts as one leaf); a side that lacks it gives null.
template <class LeafVisit>
void WalkPair(const Json* a, const Json* b, const std::string& path, const LeafVisit& leaf)
{
    // Built once and shared by every call; emptyObject relies on a default Json being an empty
    // object.
    static const Json emptyObject;
    static const Json emptyArray = Json::Array();
    // A missing container compares as an empty one, so its leaves are listed one by one.
    if (!a && IsContainer(b))
        a = b->kind == Json::Kind::Object ? &emptyObject : &emptyArray;
    if (!b && IsContainer(a))
        b = a->kind == Json::Kind::Object ? &emptyObject : &emptyArray;
    // Descends only when both sides are containers of the same kind. An object against an array,
    // or a container against a leaf, goes to leaf() and is compared as one value.
    const bool containers = IsContainer(a) && IsContainer(b) && a->kind == b->kind;
    if (containers && a->kind == Json::Kind::Object) {
        // Keys come in a's order, and keys only b holds are appended after them, so a difference
        // list follows the older listing's order.
        std::vector<std::string> names = a->names;
        for (const std::string& name : b->names)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        const auto find = [](const Json* j, const std::string& name) -> const Json* {
            const auto at = std::find(j->names.begin(), j->names.end(), name);
            return at == j->names.end() ? nullptr : &j->values[static_cast<std::size_t>(at - j->names.begin())];
        };
        for (const std::string& name : names)
            WalkPair(find(a, name), find(b, name), path.empty() ? name : path + "." + name, leaf);
        return;
    }
    if (containers) {
        // Items are compared by index up to the longer array, and the shorter side gives null.
        // With five users before and six after, index 5 meets null, becomes an empty object, and
        // each of its leaves is reported with a null side, for example "users.Users[5].Number".
        const std::size_t n = std::max(a->items.size(), b->items.size());
        for (std::size_t i = 0; i < n; ++i)
            WalkPair(i < a->items.size() ? &a->items[i] : nullptr, i < b->items.size() ? &b->items[i] : nullptr,
                     path + "[" + std::to_string(i) + "]", leaf);
        return;
    }
    // Reached for two leaves, two rows, kinds that differ, or a leaf against null.
    leaf(path, a, b);
}

// ---- The model as JSON: one object per settings group ----

constexpr const char* kTransportNames[] = {"TCP", "UDP"};
constexpr const char* kSimTypeNames[] = {"None", "ESIM", "Regular SIM"};
constexpr const char* kRadioNames[] = {"None", "Priority4G", "Priority2G", "4G"};
constexpr const char* kModuleTypeNames[] = {"Auto",     "Communicator", "Alarm System", "Advanced communicator",
                                            "Magellan", "Norvanta",     "Fire Alarm"};
constexpr const char* kKindNames[] = {"zones", "modules", "users", "partitions", "pgms"};
constexpr const char* kPhoneTypeNames[] = {"Simple", "Android", "iPhone"};

// The notification bits of a user's word by name, in bit order; the phone type bits have a field of their own.
struct NotificationBit
{
    std::uint16_t bit;
    const char* name;
};
// The order of this table is the order in which names appear in a user's Notifications row. A set
// bit that is not in the table shows only in the NotificationWord number.
constexpr NotificationBit kNotificationBits[] = {
    {notify::ArmingSms, "ArmingSms"},
    {notify::DisarmingSms, "DisarmingSms"},
    {notify::CallOnAlarm, "CallOnAlarm"},
    {notify::MandatoryCall, "MandatoryCall"},
    {notify::PeriodicSmsTest, "PeriodicSmsTest"},
    {notify::AlarmSms, "AlarmSms"},
    {notify::TroubleSms, "TroubleSms"},
    {notify::BypassReports, "BypassReports"},
    {notify::PgmStateReports, "PgmStateReports"},
    {notify::ForwardUnknownSms, "ForwardUnknownSms"},
    {notify::ChangeArmStateOnShortCall, "ChangeArmStateOnShortCall"},
    {notify::SmsBackup, "SmsBackup"},
    {notify::ProhibitModuleControl, "ProhibitModuleControl"},
    {notify::PushNotifications, "PushNotifications"},
};

// Falls back to the index as text when the table has no name for it: index 5 against three names
// gives "5".
Json Named(std::span<const char* const> names, std::size_t index)
{
    return Json::Utf8(index < names.size() ? names[index] : std::to_string(index));
}

// Hex text of every byte, from offset 0 over the whole size, written by BytesToHex.
Json Hex(const tduomenys& bytes)
{
    return Json::Utf8(BytesToHex(bytes, 0, static_cast<int>(bytes.size())));
}

// The notification word is listed twice, as the number NotificationWord and as the row of names of
// its set bits. PhoneType comes from the same word through PhoneTypeOf.
Json UsersJson(const UsersGroup& g)
{
    Json users = Json::Array();
    for (const UserEntry& u : g.Users) {
        Json selection = Json::Array();
        for (const int entry : u.CustomSelection)
            selection.Push(Json::Of(entry));
        // The word as the notification tree shows it.
        Json notifications = Json::Row();
        for (const NotificationBit& n : kNotificationBits)
            if (u.NotificationWord & n.bit)
                notifications.Push(Json::Utf8(n.name));
        users.Push(
            Json()
                .Set("Number", u.Number)
                .Set("NotificationWord", static_cast<unsigned>(u.NotificationWord))
                .Add("Notifications", std::move(notifications))
                .Add("PhoneType", Named(kPhoneTypeNames, static_cast<std::size_t>(PhoneTypeOf(u.NotificationWord))))
                .Set("CustomSlotMask", u.CustomSlotMask)
                .Add("CustomSelection", std::move(selection)));
    }
    Json slots;
    for (std::size_t k = 0; k < g.Slots.size(); ++k) {
        const CustomSlotRecord& s = g.Slots[k];
        // A slot is listed only when Flags, Code or Text holds something. Its key is its index as
        // text, so a kept slot keeps its number: slot 4 lists as "CustomSlots.4" even when slots 0
        // to 3 are empty.
        if (s.Flags == 0 && s.Code == 0 && s.Text.empty())
            continue;
        slots.Add(std::to_string(k), Json()
                                         .Set("Flags", static_cast<unsigned>(s.Flags))
                                         .Set("Code", static_cast<unsigned>(s.Code))
                                         .Set("Element1", static_cast<unsigned>(s.Element1))
                                         .Set("Element2", static_cast<unsigned>(s.Element2))
                                         .Set("Text", s.Text));
    }
    // The SmsPstn fields are written flat beside AccessPIN rather than as an object of their own.
    return Json()
        .Add("Users", std::move(users))
        .Set("AccessPIN", g.AccessPIN)
        .Set("AnswerOnlyRegistered", g.SmsPstn.AnswerOnlyRegistered)
        .Set("TestIntervalDays", g.SmsPstn.TestIntervalDays)
        .Set("LimitedTroubleSms", g.SmsPstn.LimitedTroubleSms)
        .Add("CustomSlots", std::move(slots));
}

// One object per channel; usage and transport are written by name through Named, so a value
// outside its table shows as its number.
Json ReportingJson(const ReportingGroup& g)
{
    Json channels = Json::Array();
    for (const ReportingChannel& c : g.channels) {
        channels.Push(Json()
                          .Add("usage", Named(kChannelUsageNames, static_cast<std::size_t>(c.usage)))
                          .Set("address", c.address)
                          .Set("port", c.port)
                          .Set("protocol", c.protocol)
                          .Add("transport", Named(kTransportNames, static_cast<std::size_t>(c.transport)))
                          .Set("account", c.account)
                          .Set("useEncryptionKey", c.useEncryptionKey)
                          .Set("key", c.key)
                          .Set("putSameToPstn", c.putSameToPstn));
    }
    const RecallPatrolRecord& r = g.recallPatrol;
    return Json()
        .Add("channels", std::move(channels))
        .Set("accountFromLastPstnEvent", g.accountFromLastPstnEvent)
        .Set("heartbeatEventEnabled", g.heartbeatEventEnabled)
        .Set("heartbeatEventId", g.heartbeatEventId)
        .Set("usbPassword", g.usbPassword)
        .Set("pstnKissOffMs", g.pstnKissOffMs)
        .Add("recallPatrol", Json()
                                 .Set("enabled", r.enabled)
                                 .Set("restore", r.restore)
                                 .Set("eventCode", r.eventCode)
                                 .Set("group", r.group)
                                 .Set("zone", r.zone));
}

// Each field of QRL2CR becomes one key of the "QRL2CR" object, which PlaceOf splits across several
// pages.
Json ControlWordJson(const Qrl2cr& w, ModelView view)
{
    Json j = Json()
                 .Set("usbPasswordOnConnect", w.usbPasswordOnConnect)
                 .Set("heartbeatCheckEnabled", w.heartbeatCheckEnabled)
                 .Set("modemRestartHours", w.modemRestartHours)
                 .Set("useSimPin", w.useSimPin)
                 .Set("heartbeatPeriod", w.heartbeatPeriod)
                 .Set("showTcpStatistics", w.showTcpStatistics)
                 .Set("gprsSettingsPassword", w.gprsSettingsPassword)
                 .Add("moduleType", Named(kModuleTypeNames, static_cast<std::size_t>(w.moduleType)))
                 .Set("armWithUserCode", w.armWithUserCode)
                 .Set("m2mSimCard", w.m2mSimCard);
    // Only the module sets this bit.
    if (view == ModelView::Everything)
        j.Set("simPinRejected", w.simPinRejected);
    return j;
}

Json GsmJson(const GsmModemGroup& g)
{
    // When SelectedNetworkChoice gives none, selectedNetwork holds a default AnsiString, so the
    // key is present in every listing.
    const std::optional<AnsiString> network = SelectedNetworkChoice(g);
    return Json()
        .Add("simType", Named(kSimTypeNames, static_cast<std::size_t>(g.simType)))
        .Set("simPin", g.simPin)
        .Set("apn", g.apn)
        .Set("userName", g.userName)
        .Set("password", g.password)
        .Set("disableSessionRestarts", g.disableSessionRestarts)
        .Add("radioTechnology", Named(kRadioNames, static_cast<std::size_t>(g.radioTechnology)))
        .Set("manual", g.manual)
        .Set("selectedNetwork", network.value_or(AnsiString()));
}

Json PanelLinkJson(const PanelLinkGroup& g)
{
    return Json()
        .Set("pcPassword", g.pcPassword)
        .Add("panelSeries", Named(kPanelSeriesNames, static_cast<std::size_t>(g.panelSeries)))
        .Set("baudRate", g.baudRate);
}

// For each entry of kElementKinds, kind minus 1 picks the key in kKindNames, so kinds are numbered
// from 1 in that table's order. "names" lists every name up to the kind's count. "used" lists the
// indexes, from 0, of the elements in use: zones 0 and 3 in use give the indexes 0 and 3 under
// used.zones.
Json NamesJson(const NamesGroup& g)
{
    Json names;
    Json used;
    for (const ElementKindInfo& info : kElementKinds) {
        const auto k = static_cast<std::size_t>(info.kind) - 1;
        Json list = Json::Array();
        Json marks = Json::Array();
        for (int i = 0; i < info.count; ++i) {
            list.Push(Json::Of(g.Name(info.kind, i)));
            if (g.IsUsed(info.kind, i))
                marks.Push(Json::Of(i));
        }
        names.Add(kKindNames[k], std::move(list));
        used.Add(kKindNames[k], std::move(marks));
    }
    Json phrases = Json::Array();
    for (const WideString& p : g.phrases)
        phrases.Push(Json::Of(p));
    return Json()
        .Add("names", std::move(names))
        .Add("used", std::move(used))
        .Add("phrases", std::move(phrases))
        .Set("ownerName", g.ownerName);
}

// Copies the code bytes into a tduomenys and uses the overload above.
Json Hex(const CidCodeBytes& code)
{
    return Hex(tduomenys(code.begin(), code.end()));
}

// Each input as read (or loaded) and, under "controls", as the page shows it and the write sends it.
Json InputsJson(const InputsGroup& g)
{
    Json inputs = Json::Array();
    for (std::size_t i = 0; i < g.entries.size(); ++i) {
        const InputEntry& e = g.entries[i];
        const InputControls& c = g.controls[i];
        inputs.Push(Json()
                        .Set("SmsText", e.SmsText)
                        .Set("Flags", static_cast<unsigned>(e.Flags))
                        .Set("MaxViolations", static_cast<unsigned>(e.MaxViolations))
                        .Set("Sensitivity", static_cast<unsigned>(e.Sensitivity))
                        .Set("NoReactionSeconds", static_cast<unsigned>(e.NoReactionSeconds))
                        .Add("CidCode", Hex(e.CidCode))
                        .Add("controls", Json()
                                             .Set("mode", c.mode)
                                             .Set("contactNC", c.contactNC)
                                             .Set("restore", c.restore)
                                             .Set("hours24", c.hours24)
                                             .Set("sensitivityMs", c.sensitivityMs)
                                             .Set("noReactionSeconds", c.noReactionSeconds)
                                             .Set("eventIndex", c.eventIndex)
                                             .Add("code", Hex(c.code))));
    }
    return inputs;
}

// Each output as read (or loaded) and, under "controls", as the page shows it and the write sends it.
Json OutputsJson(const OutputsGroup& g)
{
    Json outputs = Json::Array();
    // Like InputsJson, this needs an OutputControls for each OutputEntry at the same index.
    for (std::size_t i = 0; i < g.entries.size(); ++i) {
        const OutputEntry& e = g.entries[i];
        const OutputControls& c = g.controls[i];
        outputs.Push(Json()
                         .Set("OutputFlags", static_cast<unsigned>(e.OutputFlags))
                         .Set("Duration", static_cast<unsigned>(e.Duration))
                         .Add("controls", Json()
                                              .Set("function", c.function)
                                              .Set("pulse", c.pulse)
                                              .Set("inversion", c.inversion)
                                              .Set("durationSeconds", c.durationSeconds)));
    }
    // Only the entries in use: the list is 150 long and mostly free.
    Json numbers;
    // A control number is kept when its Number is non-empty or its OutputMask is non-zero. Its key
    // is its index as text, so "outputs.controlNumbers.5" keeps position 5 and PlaceOf names it
    // "#6".
    for (std::size_t i = 0; i < g.controlNumbers.size(); ++i) {
        const ControlNumberEntry& n = g.controlNumbers[i];
        if (n.Number.empty() && n.OutputMask == 0)
            continue;
        numbers.Add(std::to_string(i),
                    Json().Set("Number", n.Number).Set("OutputMask", static_cast<unsigned>(n.OutputMask)));
    }
    return Json().Add("outputs", std::move(outputs)).Add("controlNumbers", std::move(numbers));
}

Json CloudJson(const CloudGroup& g, ModelView view)
{
    Json j = Json()
                 .Add("alarmSettings", Hex(g.alarmSettings))
                 .Set("technicalInfo", g.technicalInfo)
                 .Set("eventLog", g.eventLog)
                 .Set("motionDetection", g.motionDetection)
                 .Set("everyEvent", g.everyEvent)
                 .Set("stayConnected", g.stayConnected)
                 .Set("pingPeriod", g.pingPeriod)
                 .Set("reportZoneNames", g.reportZoneNames)
                 .Set("saveEventLog", g.saveEventLog)
                 .Set("reportUserNames", g.reportUserNames);
    // The Written view stops here, so registeredUsers and systemBI appear in every other view.
    if (view == ModelView::Written)
        return j;
    // What the cloud server told the module: the write never sends it.
    Json users = Json::Row();
    for (const WideString& user : g.registeredUsers)
        users.Push(Json::Of(user));
    j.Add("registeredUsers", std::move(users));
    // systemBI is listed only when it holds a value.
    if (g.systemBI)
        j.Set("systemBI", static_cast<long long>(*g.systemBI));
    return j;
}

Json RemoteJson(const RemoteServerGroup& g)
{
    return Json()
        .Set("enabled", g.enabled)
        .Set("persistentConnection", g.persistentConnection)
        .Set("reportEvents", g.reportEvents)
        .Set("useEncryption", g.useEncryption)
        .Set("pingMinutes", g.pingMinutes)
        .Set("account", g.account)
        .Set("address", g.address)
        .Set("port", g.port)
        .Set("key", g.key);
}

// The zone voice slots as 64 rows of 8 voice phrase numbers (0: none), and the module's voice language.
Json ZoneVoiceJson(const ZoneVoiceGroup& g)
{
    // Each zone is one row, so a changed phrase makes DiffListings report that zone's whole row as
    // one line.
    Json zones = Json::Array();
    for (const ZoneVoiceSlots& slots : g.zones) {
        Json row = Json::Row();
        for (const VoiceSlot& slot : slots)
            row.Push(Json::Of(slot.phrase));
        zones.Push(std::move(row));
    }
    return Json().Add("zones", std::move(zones)).Set("voiceLanguageName", g.voiceLanguageName);
}

// The model the settings were read from or the template was made for.
Json ModuleStateJson(const ModuleState& s)
{
    Json j = Json()
                 .Set("modelName", s.modelName)
                 .Set("QRL1", s.flags.QRL1)
                 .Set("QRL1PE", s.flags.QRL1PE)
                 .Set("QRL0E4", s.flags.QRL0E4)
                 .Set("GModel", s.flags.GModel)
                 .Set("fireAlarmChoice", s.fireAlarmChoice)
                 .Set("loadedFromTemplate", s.loadedFromTemplate);
    // autoPanelMode is listed only when the model holds one.
    if (s.autoPanelMode)
        j.Set("autoPanelMode", static_cast<unsigned>(*s.autoPanelMode));
    return j;
}

} // namespace

// The group keys written here are the prefixes PlaceOf matches. zoneVoice and moduleState are
// added only for the Everything view.
Json ModelJson(const ModuleConfig& c, ModelView view)
{
    Json j = Json()
                 .Add("users", UsersJson(c.Users()))
                 .Add("reporting", ReportingJson(c.Reporting()))
                 .Add("QRL2CR", ControlWordJson(c.ControlWord(), view))
                 .Add("gsmModem", GsmJson(c.Gsm()))
                 .Add("panelLink", PanelLinkJson(c.PanelLink()))
                 .Add("names", NamesJson(c.Names()))
                 .Add("inputs", InputsJson(c.Inputs()))
                 .Add("outputs", OutputsJson(c.Outputs()))
                 .Add("cloud", CloudJson(c.Cloud(), view))
                 .Add("remoteServer", RemoteJson(c.Remote()));
    if (view == ModelView::Everything)
        j.Add("zoneVoice", ZoneVoiceJson(c.ZoneVoice())).Add("moduleState", ModuleStateJson(c.State()));
    return j;
}

std::vector<SettingDifference> DiffListings(const Json& before, const Json& after)
{
    std::vector<SettingDifference> out;
    // Leaves are compared by their rendered text, so the number 5 and the text "5" differ. A
    // missing side shows as "(none)", and the results come in the walk's order.
    WalkPair(&before, &after, "", [&out](const std::string& path, const Json* a, const Json* b) {
        std::string left = a ? Render(*a) : "(none)";
        std::string right = b ? Render(*b) : "(none)";
        if (left != right)
            out.push_back({path, std::move(left), std::move(right)});
    });
    return out;
}

// Each leaf's value points into the listing, so the result is only usable while that listing
// lives.
std::vector<ListingLeaf> ListingLeaves(const Json& listing)
{
    std::vector<ListingLeaf> leaves;
    // Against nothing, every leaf of the listing differs: the walk of DiffListings visits each of them.
    WalkPair(nullptr, &listing, "", [&leaves](const std::string& path, const Json*, const Json* value) {
        if (value)
            leaves.push_back({path, value});
    });
    return leaves;
}

// Reads the paths WalkPair writes. A name follows the start or a '.' and must be a key of an
// object, while a bracketed index must select an array item; rows count as arrays. A digit key
// such as "controlNumbers.5" is read as a name. Any mismatch gives null. For
// "users.Users[1].Number" the walk goes from the users object to the Users array, to item 1, and
// then to its Number.
const Json* FindInListing(const Json& listing, std::string_view path)
{
    if (path.empty())
        return nullptr;
    const Json* at = &listing;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '[') {
            const std::size_t close = path.find(']', i);
            // Without a closing bracket, digits is empty and the path is refused.
            const std::string_view digits = path.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
            // Indexes as the listing writes them: digits without a leading zero.
            if (at->kind != Json::Kind::Array || digits.empty() || digits.size() > 9 ||
                (digits.size() > 1 && digits[0] == '0') ||
                !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return nullptr;
            const std::size_t index = std::stoul(std::string(digits));
            if (index >= at->items.size())
                return nullptr;
            at = &at->items[index];
            // Moves past ']'. A following name then needs its '.', and a following '[' starts the
            // next index.
            i = close + 1;
        } else {
            // A name follows the start or a '.'.
            if (i > 0 && path[i++] != '.')
                return nullptr;
            const std::size_t end = std::min(path.find_first_of(".[", i), path.size());
            const std::string_view name = path.substr(i, end - i);
            if (at->kind != Json::Kind::Object || name.empty())
                return nullptr;
            const auto found = std::find(at->names.begin(), at->names.end(), name);
            if (found == at->names.end())
                return nullptr;
            at = &at->values[static_cast<std::size_t>(found - at->names.begin())];
            i = end;
        }
    }
    return at;
}

// The sides are rendered values, so texts keep their quotes: gsmModem.apn: "a" -> "b".
std::string DiffLine(const SettingDifference& d)
{
    return d.path + ": " + d.before + " -> " + d.after;
}

namespace {

// A listing's name as words: "ownerName" reads "Owner name", "NotificationWord" "Notification word", and the
// abbreviations the pages write in capitals stay so ("apn" is "APN", "simPin" "SIM PIN").
std::string Words(const std::string& name)
{
    // Whole words only: a split word is replaced when it equals a first entry exactly.
    static constexpr std::pair<std::string_view, std::string_view> kAbbreviations[] = {
        {"apn", "APN"},   {"sim", "SIM"},   {"pin", "PIN"},   {"usb", "USB"}, {"pc", "PC"}, {"pstn", "PSTN"},
        {"cid", "CID"},   {"sms", "SMS"},   {"gprs", "GPRS"}, {"tcp", "TCP"}, {"bi", "BI"}, {"m2m", "M2M"},
        {"pgms", "PGMs"}, {"qrl1", "QRL1"}, {"id", "ID"},     {"nc", "NC"},   {"ms", "ms"}, {"24", "24"},
    };
    std::vector<std::string> words;
    // A word starts at a capital that follows a non-capital, or at a digit that follows a
    // non-digit, and every letter is lower-cased. "heartbeatEventId" splits into heartbeat, event
    // and id, and reads "Heartbeat event ID". A run of capitals stays one word, so "AccessPIN"
    // reads "Access PIN" and "contactNC" reads "Contact NC".
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = c >= 'A' && c <= 'Z';
        const bool startsWord = i == 0 || (upper && !(name[i - 1] >= 'A' && name[i - 1] <= 'Z')) ||
                                (c >= '0' && c <= '9' && !(name[i - 1] >= '0' && name[i - 1] <= '9'));
        if (startsWord || words.empty())
            words.emplace_back();
        words.back() += static_cast<char>(upper ? c - 'A' + 'a' : c);
    }
    std::string out;
    for (std::size_t w = 0; w < words.size(); ++w) {
        std::string word = words[w];
        const auto* known = std::find_if(std::begin(kAbbreviations), std::end(kAbbreviations),
                                         [&word](const auto& a) { return a.first == word; });
        if (known != std::end(kAbbreviations))
            word = std::string(known->second);
        else if (w == 0 && !word.empty() && word[0] >= 'a' && word[0] <= 'z')
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        out += (w > 0 ? " " : "") + word;
    }
    return out;
}

} // namespace

// Without a page, only the setting is shown.
std::string PlaceText(const SettingPlace& place)
{
    return place.page.empty() ? place.setting : place.page + " / " + place.setting;
}

SettingPlace PlaceOf(std::string_view path)
{
    // The longest prefix decides; the control word's bits are set on several steps.
    struct Prefix
    {
        std::string_view prefix;
        std::string_view page;
    };
    static constexpr Prefix kPages[] = {
        {"users", "Users"},
        {"reporting", "GPRS"},
        {"QRL2CR.usbPasswordOnConnect", "GPRS"},
        {"QRL2CR.heartbeat", "GPRS"},
        {"QRL2CR.gprsSettingsPassword", "GPRS"},
        {"QRL2CR.useSimPin", "GSM Modem"},
        {"QRL2CR.moduleType", "Module type"},
        {"QRL2CR", "Advanced settings"},
        {"gsmModem", "GSM Modem"},
        {"panelLink", "GSM Modem"},
        {"names", "Phrases"},
        {"inputs", "Inputs"},
        {"outputs", "Outputs"},
        {"cloud", "SKYRELAY"},
        {"remoteServer", "Remote server"},
        {"zoneVoice", "Zone voice indexes"},
        {"moduleState", "Module"},
    };
    const Prefix* best = nullptr;
    // A prefix must end at the end of the path, a '.' or a '['. The exception is a prefix that
    // itself holds a dot, which may match the start of a name: "QRL2CR.heartbeat" covers both
    // heartbeatCheckEnabled and heartbeatPeriod. The boundary keeps "users" from matching a key
    // that merely starts with it.
    for (const Prefix& p : kPages) {
        const bool matches = path.starts_with(p.prefix) &&
                             (path.size() == p.prefix.size() || path[p.prefix.size()] == '.' ||
                              path[p.prefix.size()] == '[' || p.prefix.find('.') != std::string_view::npos);
        // The longer prefix wins, so "QRL2CR.useSimPin" goes to "GSM Modem" rather than to
        // "Advanced settings" through "QRL2CR".
        if (matches && (!best || p.prefix.size() > best->prefix.size()))
            best = &p;
    }
    SettingPlace place;
    // A path that matches no prefix gets an empty page, and PlaceText then shows the setting
    // alone.
    place.page = best ? std::string(best->page) : std::string();
    // The rest of the path after the group's key. Items are counted from 1, whether the listing holds them in
    // an array ("Users[2]") or under their number ("controlNumbers.5").
    std::string_view rest = path.substr(std::min(path.find_first_of(".["), path.size()));
    std::string segment;
    const auto flush = [&] {
        // An all-digit segment is added as " #" plus its value plus one, with no " / " before it.
        // Any other segment goes through Words. "outputs.controlNumbers.5.Number" becomes page
        // Outputs, setting "Control numbers #6 / Number". "users.Users[1].Number" gives "Users /
        // Users #2 / Number" through PlaceText.
        const bool number = !segment.empty() &&
                            std::all_of(segment.begin(), segment.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (number)
            place.setting += " #" + std::to_string(std::stoul(segment) + 1);
        else if (!segment.empty())
            place.setting += (place.setting.empty() ? "" : " / ") + Words(segment);
        segment.clear();
    };
    for (const char c : rest) {
        if (c == '.' || c == '[' || c == ']')
            flush();
        else
            segment += c;
    }
    // The last segment has no delimiter after it, so it is flushed here.
    flush();
    return place;
}

} // namespace qrl
