#include "settings/module_config.h"

#include <utility>

namespace qrl {
namespace {

// QRL0E4 modules use their CLK and DAT+ terminals as inputs and an output from this firmware on.
constexpr int kExtraTerminalsVersion = 119;
constexpr const char* kExtraTerminalsVariant = "i";

WideString NoPhrase(int)
{
    return {};
}

} // namespace

// One response event of the link and what the model does with its payload.
struct ModuleConfig::Route
{
    std::uint8_t code;
    TQRL2::DuomenysArriveEvent TQRL2::*event;
    void (*process)(ModuleConfig& config, const tduomenys& payload);
};

// The text events carry their field as a string of the field's length.
struct ModuleConfig::TextRoute
{
    std::uint8_t code;
    TQRL2::StringArriveEvent TQRL2::*event;
    void (*process)(ModuleConfig& config, const AnsiString& text);
};

namespace {

using C = ModuleConfig;
using P = const tduomenys&;
using T = const AnsiString&;

void AfterUsers(C& c)
{
    c.Tree().ApplyPendingRefresh(c.Users());
}

} // namespace

const std::vector<ModuleConfig::TextRoute>& ModuleConfig::TextRoutes()
{
    static const std::vector<TextRoute> routes{
        {0x80, &TQRL2::OnConnectionString, [](C& c, T t) { ProcessConnectionString(c.reporting_, t); }},
        {0x81, &TQRL2::OnAPN, [](C& c, T t) { ProcessAPN(c.gsm_, t); }},
        {0x82, &TQRL2::OnUserName, [](C& c, T t) { ProcessUserName(c.gsm_, t); }},
        {0x83, &TQRL2::OnPassword, [](C& c, T t) { ProcessPassword(c.gsm_, t); }},
        {0x85, &TQRL2::OnConnectionString2, [](C& c, T t) { ProcessConnectionString2(c.reporting_, t); }},
        {0x98, &TQRL2::OnSIMpin, [](C& c, T t) { ProcessSIMpin(c.gsm_, t); }},
    };
    return routes;
}

// The byte-array events. Each entry only names the group and its processor; the users' responses also
// refresh the notification tree, which shows what they changed.
const std::vector<ModuleConfig::Route>& ModuleConfig::Routes()
{
    static const std::vector<Route> routes{
        {0x84, &TQRL2::OnTCPCR, [](C& c, P p) { ProcessTCPCR(c.reporting_, p); }},
        {0x87, &TQRL2::OnUSBPassword, [](C& c, P p) { ProcessUSBPassword(c.reporting_, p); }},
        {0x88, &TQRL2::OnReserveAccount, [](C& c, P p) { ProcessReserveAccount(c.reporting_, p); }},
        {0x89, &TQRL2::OnQRLOwnerName, [](C& c, P p) { ProcessQRLOwnerName(c.names_, p); }},
        {0x8A, &TQRL2::OnQRL2CR, [](C& c, P p) { ProcessQRL2CR(c.reporting_.controlWord, p); }},
        {0x8B, &TQRL2::OnPhoneNumber,
         [](C& c, P p) {
             ProcessPhoneNumber(c.users_, p);
             AfterUsers(c);
         }},
        {0x8C, &TQRL2::OnSMSPSTNCR,
         [](C& c, P p) {
             ProcessSMSPSTNCR(c.users_, p);
             AfterUsers(c);
         }},
        {0x8F, &TQRL2::OnInputSetting, [](C& c, P p) { ProcessInputSetting(c.inputs_, p); }},
        {0x90, &TQRL2::OnItemName,
         [](C& c, P p) {
             if (!ProcessItemName(c.names_, p))
                 return;
             // The last name of a read: the zone voice rows show the zones' new names with their texts.
             RefreshZoneVoiceTexts(c.zoneVoice_);
             if (c.NamesRefreshed)
                 c.NamesRefreshed();
         }},
        {0x91, &TQRL2::OnPGMPhoneNumber, [](C& c, P p) { ProcessPGMPhoneNumber(c.outputs_, p); }},
        {0x92, &TQRL2::OnOutputSetting, [](C& c, P p) { ProcessOutputSetting(c.outputs_, p); }},
        {0x93, &TQRL2::OnInputSMSText, [](C& c, P p) { ProcessInputSMSText(c.inputs_, p); }},
        {0x94, &TQRL2::OnAccessPIN,
         [](C& c, P p) {
             ProcessAccessPIN(c.users_, p);
             AfterUsers(c);
         }},
        {0x97, &TQRL2::OnModemData, [](C& c, P p) { ProcessModemData(c.gsm_, p); }},
        {0x99, &TQRL2::OnHeartBeatEventId, [](C& c, P p) { ProcessHeartBeatEventId(c.reporting_, p); }},
        {0x9B, &TQRL2::OnRecallPatrolSetup, [](C& c, P p) { ProcessRecallPatrolSetup(c.reporting_, p); }},
        {0x9C, &TQRL2::OnAES128Key, [](C& c, P p) { ProcessAES128Key(c.reporting_, p); }},
        {0x9D, &TQRL2::OnZoneVoiceIndex, [](C& c, P p) { ProcessZoneVoiceIndex(c.zoneVoice_, p); }},
        {0x9E, &TQRL2::OnPSTNKissOff, [](C& c, P p) { ProcessPSTNKissOff(c.reporting_, p); }},
        {0x9F, &TQRL2::OnAlarmSettings, [](C& c, P p) { ProcessAlarmSettings(c.cloud_, p); }},
        {0xA0, &TQRL2::OnVoiceLanguageName, [](C& c, P p) { ProcessVoiceLanguageName(c.zoneVoice_, p); }},
        {0xA2, &TQRL2::OnMagellanPCPassword, [](C& c, P p) { ProcessMagellanPCPassword(c.panelLink_, p); }},
        {0xA5, &TQRL2::OnDSCUsedUsers, [](C& c, P p) { ProcessDSCUsedUsers(c.names_, p); }},
        {0xA7, &TQRL2::OnSysBI, [](C& c, P p) { ProcessSysBI(c.cloud_, p); }},
        {0xA8, &TQRL2::OnDSCUsedModules, [](C& c, P p) { ProcessDSCUsedModules(c.names_, p); }},
        {0xA9, &TQRL2::OnDSCUsedZones, [](C& c, P p) { ProcessDSCUsedZones(c.names_, p); }},
        {0xAA, &TQRL2::OnTCPUser, [](C& c, P p) { ProcessTCPUser(c.cloud_, p); }},
        // The refresh object runs the page's processors and, while it scans, moves its steps on.
        {0x45, &TQRL2::OnNetworkNames, [](C& c, P p) { c.refresh_->OnNetworkNames(p); }},
        {0xAB, &TQRL2::OnSelectedNetwork, [](C& c, P p) { c.refresh_->OnSelectedNetwork(p); }},
        {0xAC, &TQRL2::OnUnicodePhrase, [](C& c, P p) { ProcessUnicodePhrase(c.names_, p); }},
        {0xAD, &TQRL2::OnDSCUsedPgms, [](C& c, P p) { ProcessDSCUsedPgms(c.names_, p); }},
        {0xAE, &TQRL2::OnDSCUsedPartitions, [](C& c, P p) { ProcessDSCUsedPartitions(c.names_, p); }},
        {0xAF, &TQRL2::OnCustomCIDSMS,
         [](C& c, P p) {
             ProcessCustomCIDSMS(c.users_, p);
             AfterUsers(c);
         }},
        {0xB0, &TQRL2::OnCustomCIDSMSPhoneNumberCR,
         [](C& c, P p) {
             ProcessCustomCIDSMSPhoneNumberCR(c.users_, c.catalogues_.customSms, p);
             AfterUsers(c);
         }},
        {0xB1, &TQRL2::OnAutoMode, [](C& c, P p) { ProcessAutoMode(c.state_, p); }},
        {0xB2, &TQRL2::OnSerialConfiguration, [](C& c, P p) { ProcessSerialConfiguration(c.panelLink_, p); }},
        {0xB3, &TQRL2::OnSerialBaudrate, [](C& c, P p) { ProcessSerialBaudrate(c.panelLink_, p); }},
        {0xB4, &TQRL2::OnRemoteSettings, [](C& c, P p) { ProcessRemoteSettings(c.remote_, p); }},
        {0xB5, &TQRL2::OnRemoteConnectionString, [](C& c, P p) { ProcessRemoteConnectionString(c.remote_, p); }},
        {0xB6, &TQRL2::OnRemoteEncryptionKey, [](C& c, P p) { ProcessRemoteEncryptionKey(c.remote_, p); }},
        {0xB8, &TQRL2::OnModuleCr2, [](C& c, P p) { ProcessModuleCr2(c.gsm_, p); }},
    };
    return routes;
}

ModuleConfig::ModuleConfig(ConfigCatalogues catalogues, PhraseLookup phrases)
    : catalogues_(std::move(catalogues)), phrases_(phrases ? std::move(phrases) : PhraseLookup(NoPhrase)),
      tree_(catalogues_.customSms)
{
}

ModuleConfig::~ModuleConfig()
{
    Detach();
}

void ModuleConfig::Attach(TQRL2& link, TimerService& timers, OperatorRefresh::Progress refreshProgress)
{
    Detach();
    link_ = &link;
    refresh_ = std::make_unique<OperatorRefresh>(
        gsm_, timers, [&link](const tduomenys& report, int pauseAfterMs) { link.Send(report, pauseAfterMs); },
        std::move(refreshProgress), phrases_);

    for (const Route& route : Routes()) {
        link.*route.event = [this, &route](const tduomenys& payload) {
            route.process(*this, payload);
            Processed(route.code);
        };
    }
    for (const TextRoute& route : TextRoutes()) {
        link.*route.event = [this, &route](const AnsiString& text) {
            route.process(*this, text);
            Processed(route.code);
        };
    }
    link.OnConnect = [this] { Connected(); };
    link.OnDisconnect = [this] { Disconnected(); };
}

void ModuleConfig::Detach()
{
    if (!link_)
        return;
    for (const Route& route : Routes())
        (*link_).*route.event = nullptr;
    for (const TextRoute& route : TextRoutes())
        (*link_).*route.event = nullptr;
    link_->OnConnect = nullptr;
    link_->OnDisconnect = nullptr;
    link_ = nullptr;
    refresh_.reset();
}

void ModuleConfig::Processed(std::uint8_t code)
{
    if (ResponseProcessed)
        ResponseProcessed(code);
}

void ModuleConfig::Connected()
{
    TQRL2* link = link_;
    ModuleConnected(state_, link->ProductName(), link->SerialNumber());
    SetUpModel(link->ProductName(), false, [link](int minVersion, const std::string& minVariant) {
        return link->IsSupported(minVersion, minVariant);
    });
    if (AfterConnect)
        AfterConnect();
}

void ModuleConfig::Disconnected()
{
    ModuleDisconnected(state_, reporting_);
    link_->CommandTable().SetRecallPatrolEnabled(false);
    ForgetVoiceLanguageName(zoneVoice_);
    if (AfterDisconnect)
        AfterDisconnect();
}

void ModuleConfig::SetUpModel(std::string_view product, bool fromTemplate, const IsSupportedFn& isSupported)
{
    ApplyModuleModel(state_, reporting_, product, fromTemplate, isSupported, phrases_);
    if (link_)
        link_->CommandTable().SetPGMPhoneNumberCount(state_.layout.extendedControlNumbers);

    const bool extraTerminals = !isSupported || isSupported(kExtraTerminalsVersion, kExtraTerminalsVariant);
    io_ = IoModelFromProduct(product, extraTerminals);
    outputs_.controlNumberRows = ControlNumberRows(io_);

    GsmModelTraits traits;
    traits.qrl1Family = state_.flags.QRL1;
    traits.gModel = state_.flags.GModel;
    traits.only4GChoice = state_.layout.radioTechnology == RadioTechnologyChoices::ThreeChoices;
    SetGsmModel(gsm_, traits);
}

CommandList ModuleConfig::ApplyReadResults(bool fromTemplate)
{
    state_.loadedFromTemplate = fromTemplate;
    ApplyModuleType(state_, reporting_.controlWord);
    RefreshInputs(inputs_, InputsContextNow());
    RefreshOutputs(outputs_);
    CommandList after;
    ComposeAfterReadCommands(reporting_.controlWord.moduleType, after);
    return after;
}

void ModuleConfig::AnnounceRecallPatrol()
{
    reporting_.recallPatrolShown = true;
    if (link_)
        link_->CommandTable().SetRecallPatrolEnabled(true);
}

void ModuleConfig::ModemTraffic(std::string_view line)
{
    ParseModemResponse(gsm_.operatorTexts, line, AddModemLogRow);
}

void ModuleConfig::StoreFocusedUser()
{
    tree_.StoreTreeIntoUser(users_, tree_.FocusedUser());
}

InputsContext ModuleConfig::InputsContextNow() const
{
    InputsContext context;
    context.model = io_;
    context.alarmSystem = reporting_.controlWord.moduleType == ModuleType::AlarmSystem;
    context.esim = EsimInEffect(gsm_);
    context.catalogue = catalogues_.cidDescriptions;
    return context;
}

InputNames ModuleConfig::InputNamesNow() const
{
    InputNames names;
    names.itemName = [this](int kind, int index) {
        if (kind < static_cast<int>(ElementKind::Zone) || kind > static_cast<int>(ElementKind::Pgm))
            return WideString();
        return names_.Name(static_cast<ElementKind>(kind), index);
    };
    names.additionalPhrase = [this](int index) {
        if (index < 0 || index >= kAdditionalPhraseCount)
            return WideString();
        return names_.phrases[static_cast<std::size_t>(index)];
    };
    return names;
}

std::array<std::uint16_t, kUserCount> ModuleConfig::NotificationWords() const
{
    std::array<std::uint16_t, kUserCount> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = users_.Users[i].NotificationWord;
    return words;
}

} // namespace qrl
