// qrl-tool write, config show, config diff and bench write: templates as configurations, written to a
// module with the write of all settings, shown as JSON and compared setting by setting. Also the template
// side of `read -o FILE.mpf`.

#include "cli/module_session.h"
#include "cli/subcommand.h"
#include "cli/tool_config.h"
#include "lang/lang_file.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/module_config.h"
#include "settings/session_ops.h"
#include "settings/template_file.h"
#include "settings/write_all.h"
#include "util/codecs.h"
#include "util/codepage.h"
#include "util/ini.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qrl::cli {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr auto kWriteLimit = std::chrono::minutes(10);
constexpr auto kReadLimit = std::chrono::minutes(10);

// ---- A small JSON tree: enough to print the model and to compare two of them ----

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

// Leaves, rows and empty containers on one line; everything else indented by two blanks per level.
std::string Render(const Json& j, int indent = 0)
{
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
    return {};
}

// A row is one value: two rows that differ give one line.
bool IsContainer(const Json* j)
{
    return j && (j->kind == Json::Kind::Object || (j->kind == Json::Kind::Array && !j->oneLine));
}

// One line per leaf that differs: "path: A -> B". A side that lacks the path shows "(none)" for each leaf the
// other side has there.
void Diff(const Json* a, const Json* b, const std::string& path, std::vector<std::string>& lines)
{
    static const Json emptyObject;
    static const Json emptyArray = Json::Array();
    // A missing container compares as an empty one, so its leaves are listed one by one.
    if (!a && IsContainer(b))
        a = b->kind == Json::Kind::Object ? &emptyObject : &emptyArray;
    if (!b && IsContainer(a))
        b = a->kind == Json::Kind::Object ? &emptyObject : &emptyArray;
    const bool containers = IsContainer(a) && IsContainer(b) && a->kind == b->kind;
    if (containers && a->kind == Json::Kind::Object) {
        std::vector<std::string> names = a->names;
        for (const std::string& name : b->names)
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        const auto find = [](const Json* j, const std::string& name) -> const Json* {
            const auto at = std::find(j->names.begin(), j->names.end(), name);
            return at == j->names.end() ? nullptr : &j->values[static_cast<std::size_t>(at - j->names.begin())];
        };
        for (const std::string& name : names)
            Diff(find(a, name), find(b, name), path.empty() ? name : path + "." + name, lines);
        return;
    }
    if (containers) {
        const std::size_t n = std::max(a->items.size(), b->items.size());
        for (std::size_t i = 0; i < n; ++i)
            Diff(i < a->items.size() ? &a->items[i] : nullptr, i < b->items.size() ? &b->items[i] : nullptr,
                 path + "[" + std::to_string(i) + "]", lines);
        return;
    }
    const std::string left = a ? Render(*a) : "(none)";
    const std::string right = b ? Render(*b) : "(none)";
    if (left != right)
        lines.push_back(path + ": " + left + " -> " + right);
}

// ---- The model as JSON: one object per settings group ----

constexpr const char* kUsageNames[] = {"NotUsed", "Used", "Reserve"};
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

// Which parts of the model a listing holds.
enum class ModelView
{
    Everything, // config show and diff: every group, what the module only reports included
    Written,    // the write's read-back check: only what the write of all settings sends
};

Json Named(std::span<const char* const> names, std::size_t index)
{
    return Json::Utf8(index < names.size() ? names[index] : std::to_string(index));
}

Json Hex(const tduomenys& bytes)
{
    return Json::Utf8(BytesToHex(bytes, 0, static_cast<int>(bytes.size())));
}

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
        if (s.Flags == 0 && s.Code == 0 && s.Text.empty())
            continue;
        slots.Add(std::to_string(k), Json()
                                         .Set("Flags", static_cast<unsigned>(s.Flags))
                                         .Set("Code", static_cast<unsigned>(s.Code))
                                         .Set("Element1", static_cast<unsigned>(s.Element1))
                                         .Set("Element2", static_cast<unsigned>(s.Element2))
                                         .Set("Text", s.Text));
    }
    return Json()
        .Add("Users", std::move(users))
        .Set("AccessPIN", g.AccessPIN)
        .Set("AnswerOnlyRegistered", g.SmsPstn.AnswerOnlyRegistered)
        .Set("TestIntervalDays", g.SmsPstn.TestIntervalDays)
        .Set("LimitedTroubleSms", g.SmsPstn.LimitedTroubleSms)
        .Add("CustomSlots", std::move(slots));
}

Json ReportingJson(const ReportingGroup& g)
{
    Json channels = Json::Array();
    for (const ReportingChannel& c : g.channels) {
        channels.Push(Json()
                          .Add("usage", Named(kUsageNames, static_cast<std::size_t>(c.usage)))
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
    if (view == ModelView::Written)
        return j;
    // What the cloud server told the module: the write never sends it.
    Json users = Json::Row();
    for (const WideString& user : g.registeredUsers)
        users.Push(Json::Of(user));
    j.Add("registeredUsers", std::move(users));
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
    if (s.autoPanelMode)
        j.Set("autoPanelMode", static_cast<unsigned>(*s.autoPanelMode));
    return j;
}

// The model group by group. The written view leaves out what the write of all settings never sends (the
// module state, the zone voice slots, what the module only reports), so that a read-back can be compared
// with what was written.
Json ModelJson(const ModuleConfig& c, ModelView view = ModelView::Everything)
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

// ---- Loading ----

int Fail(const std::string& command, const std::string& message, std::ostream& err)
{
    err << "qrl-tool " << command << ": " << message << '\n';
    return kExitFailure;
}

// The messages of a template that could not be loaded, as the program shows them.
int ReportLoadFailure(const std::string& command, const std::string& fileName, const TemplateLoadResult& result,
                      const ModuleConfig& config, std::ostream& err)
{
    if (result.error == TemplateError::NotTemplateName)
        err << fileName << ": a template file name ends in .mpf\n";
    else if (result.error == TemplateError::Unreadable)
        err << result.detail << '\n';
    for (const WideString& text : TemplateLoadMessages(result, config.Phrases()))
        err << WideToUtf8(text) << '\n';
    return Fail(command, fileName + ": the template was not loaded", err);
}

int ReportRefusal(const std::string& command, const WriteAllRefusal& refusal, std::ostream& err)
{
    err << WideToUtf8(refusal.message) << '\n';
    return Fail(command, "nothing was written; see the \"" + refusal.step + "\" settings", err);
}

// A model with a link that never sees a module: templates are loaded into it as into the program with no
// module connected.
struct OfflineModel
{
    VirtualClock clock;
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    std::unique_ptr<ModuleConfig> config;

    ~OfflineModel()
    {
        if (config)
            config->Detach();
    }
};

std::unique_ptr<OfflineModel> LoadOffline(const std::string& command, const std::string& fileName, std::ostream& err,
                                          int& status)
{
    auto model = std::make_unique<OfflineModel>();
    model->config = MakeToolConfig(err);
    model->config->Attach(model->link, model->clock);
    const TemplateLoadResult result = LoadTemplate(*model->config, model->link, fileName);
    for (const std::string& message : result.ok() ? result.messages : std::vector<std::string>{})
        err << message << '\n';
    if (!result.ok()) {
        status = ReportLoadFailure(command, fileName, result, *model->config, err);
        return nullptr;
    }
    return model;
}

bool IsOption(const std::string& arg)
{
    return arg.size() > 1 && arg[0] == '-';
}

// ---- Commands ----

int RunConfigShow(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1 || IsOption(args[0]))
        return UsageError("config show", "give one template file", err);
    int status = kExitOk;
    const auto model = LoadOffline("config show", args[0], err, status);
    if (!model)
        return status;
    out << Render(ModelJson(*model->config)) << '\n';
    return kExitOk;
}

int RunConfigDiff(const Args& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 2 || IsOption(args[0]) || IsOption(args[1]))
        return UsageError("config diff", "give two template files", err);
    int status = kExitOk;
    const auto a = LoadOffline("config diff", args[0], err, status);
    if (!a)
        return status;
    const auto b = LoadOffline("config diff", args[1], err, status);
    if (!b)
        return status;
    std::vector<std::string> lines;
    const Json left = ModelJson(*a->config);
    const Json right = ModelJson(*b->config);
    Diff(&left, &right, "", lines);
    for (const std::string& line : lines)
        out << line << '\n';
    if (lines.empty())
        out << "The templates hold the same settings.\n";
    return kExitOk;
}

struct TimedWrite
{
    std::size_t commands = 0;
    long long spacingMs = 0;
    double elapsedMs = 0;
};

// Sends the commands and waits until the last one and its pause have gone out.
bool SendTimed(ModuleSession& session, CommandListRunner& runner, const CommandList& commands, bool readBack,
               TimedWrite& timed)
{
    const auto start = Clock::now();
    if (!runner.Start(commands, readBack))
        return false;
    session.RunUntil([&runner] { return !runner.Running(); }, kWriteLimit);
    timed.elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    timed.commands = commands.size();
    timed.spacingMs = MandatedSpacingMs(commands, session.Link().SendInterval());
    return runner.Completed();
}

int RunWrite(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    Args args = argsIn;
    ModuleChoice choice;
    if (auto error = TakeModuleOptions(args, choice); !error.empty())
        return UsageError("write", error, err);
    if (args.size() != 1 || IsOption(args[0]))
        return UsageError("write", "give one template file", err);
    const std::string& fileName = args[0];

    // The template is checked before any module is looked for.
    const TemplateLoadResult checked = LoadTemplateFile(fileName);
    auto config = MakeToolConfig(err);
    if (!checked.ok())
        return ReportLoadFailure("write", fileName, checked, *config, err);

    ModuleSession session(choice);
    TQRL2& link = session.Link();
    session.AttachConfig(*config);
    if (!session.WaitForModule(err))
        return kExitFailure;
    // Let the module's first status report say whether its settings are locked.
    session.RunUntil([&link] { return !link.AwaitingFirstReport(); }, std::chrono::seconds(1));

    for (const std::string& message : checked.messages)
        err << message << '\n';
    ApplyTemplate(*config, link, checked);

    CommandListRunner runner(link, session.Timers());
    const auto start = Clock::now();
    const WriteAllStart begun = StartWriteAll(*config, link, runner);
    if (begun.refusal)
        return ReportRefusal("write", *begun.refusal, err);
    if (!begun.Started())
        return Fail("write", "the module went away before the write", err);
    const Json written = ModelJson(*config, ModelView::Written);
    session.RunUntil([&runner] { return !runner.Running(); }, kWriteLimit);
    const double elapsedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!runner.Completed())
        return Fail("write", "the module went away during the write", err);
    out << begun.commands.size() << " commands written in " << static_cast<long long>(elapsedMs + 0.5) << " ms\n";

    session.RunUntil([&link] { return !link.ReadingAll() || link.ReadTimedOut(); }, kReadLimit);
    if (link.ReadingAll() || !link.Connected())
        return Fail("write", "the module could not be read back", err);
    config->ApplyReadResults(false);

    std::vector<std::string> differences;
    const Json readBack = ModelJson(*config, ModelView::Written);
    Diff(&written, &readBack, "", differences);
    for (const std::string& line : differences)
        out << "read back differs: " << line << '\n';
    if (!differences.empty())
        return Fail("write", std::to_string(differences.size()) + " settings read back differ from the template", err);
    out << "read back: every setting as written\n";
    return kExitOk;
}

int RunBenchWrite(const Args& argsIn, std::ostream& out, std::ostream& err)
{
    Args args = argsIn;
    ModuleChoice choice;
    if (auto error = TakeModuleOptions(args, choice); !error.empty())
        return UsageError("bench write", error, err);
    if (!args.empty())
        return UsageError("bench write", "unknown argument '" + args[0] + "'", err);
    if (!choice.demo)
        return UsageError("bench write", "the benchmark runs against the simulator: add --demo", err);

    auto config = MakeToolConfig(err);
    ModuleSession session(choice);
    TQRL2& link = session.Link();
    session.AttachConfig(*config);
    if (!session.WaitForModule(err))
        return kExitFailure;
    // The module's own settings are what gets written.
    link.StartReadAll();
    session.RunUntil([&link] { return !link.ReadingAll() || link.ReadTimedOut(); }, kReadLimit);
    if (link.ReadingAll())
        return Fail("bench write", "the module could not be read", err);
    config->ApplyReadResults(false);
    session.RunUntil([&link] { return link.IsSendIdle(); }, std::chrono::seconds(1));

    const WriteAllPlan plan = PlanWriteAll(*config, link.SettingsLocked(), WriteAllMode::Module);
    if (plan.refusal)
        return ReportRefusal("bench write", *plan.refusal, err);
    CommandListRunner runner(link, session.Timers());
    TimedWrite timed;
    if (!SendTimed(session, runner, plan.commands, /*readBack=*/false, timed))
        return Fail("bench write", "the module went away during the write", err);
    char line[200];
    std::snprintf(line, sizeof line,
                  "%zu commands: %.0f ms elapsed, mandated spacing %lld ms (%d ms per command plus pauses), "
                  "ratio %.3f\n",
                  timed.commands, timed.elapsedMs, timed.spacingMs, link.SendInterval(),
                  timed.elapsedMs / static_cast<double>(timed.spacingMs));
    out << line;
    return kExitOk;
}

QRL_SUBCOMMAND("write", "FILE.mpf [--demo[=PRODUCT] | --serial S]",
               "Write the settings of a template to a module, reads them back and reports any that differ", &RunWrite);
QRL_SUBCOMMAND("config show", "FILE.mpf", "Print the settings of a template as JSON, one object per group",
               &RunConfigShow);
QRL_SUBCOMMAND("config diff", "A.mpf B.mpf", "Print the settings that differ between two templates", &RunConfigDiff);
QRL_SUBCOMMAND("bench write", "--demo[=PRODUCT]",
               "Time the write of all settings to the simulator against the mandated spacing of its commands",
               &RunBenchWrite);

} // namespace

std::unique_ptr<ModuleConfig> MakeToolConfig(std::ostream& err)
{
    const fs::path data = DataFolder();
    const std::string langFile = (data / std::string(kLangFileName)).string();
    std::shared_ptr<TLangObject> lang;
    bool haveLanguage = false;
    try {
        lang = std::make_shared<TLangObject>(langFile);
        haveLanguage = lang->Load().ok && lang->Select(0);
    } catch (const FileError&) {
    }
    PhraseLookup phrases;
    if (haveLanguage)
        phrases = [lang](int number) { return lang->PhraseWide(number); };
    else
        err << "note: no language file " << langFile << "; texts from it stay empty\n";

    ConfigCatalogues catalogues;
    const CidDescriptionsLoad cid = LoadCidDescriptionsFile(data / kCidDescriptionsFileName, phrases);
    if (cid.ok)
        catalogues.cidDescriptions = cid.entries;
    else
        err << "note: " << (data / kCidDescriptionsFileName).string() << " could not be read\n";
    catalogues.customSms = LoadCustomCidSmsFile(data / kCustomCidSmsFileName);
    return std::make_unique<ModuleConfig>(std::move(catalogues), std::move(phrases));
}

int SaveReadTemplate(ModuleConfig& config, TQRL2& link, const std::string& fileName, std::ostream& err)
{
    const TemplateSave save = SaveTemplate(config, link, fileName);
    if (save.refusal)
        return ReportRefusal("read", *save.refusal, err);
    if (!save.error.empty())
        return Fail("read", save.error, err);
    return kExitOk;
}

} // namespace qrl::cli
