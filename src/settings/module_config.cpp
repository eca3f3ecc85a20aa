/*
 * Connects a TQRL2 link's response events to the processors of each settings group, then tells
 * listeners which group changed. The Routes and TextRoutes tables pair a response code with a link
 * event member, the group it changes and a processor. Attach installs one handler per table entry,
 * and Detach clears them again. BeginRead snapshots every group and EndRead puts the snapshot back
 * when a read does not complete. Choices of model, module type, SIM type and language rebuild the
 * input mode lists through InputsContextNow, which gathers the facts that the input rules need.
 */
#include "settings/module_config.h"

#include <utility>

namespace qrl {
namespace {

// QRL0E4 modules use their CLK and DAT+ terminals as inputs and an output from this firmware on.
constexpr int kExtraTerminalsVersion = 119;
constexpr const char* kExtraTerminalsVariant = "i";

// Replaces an empty PhraseLookup given to the constructor, so every later phrase call has a target
// and gets empty text for any number.
WideString NoPhrase(int)
{
    return {};
}

} // namespace

// One response event of the link and what the model does with its payload.
struct ModuleConfig::Route
{
    // Passed to ResponseProcessed after the processor has run.
    std::uint8_t code;
    // A pointer to a member of TQRL2. Attach assigns the handler through it, and Detach resets the
    // same member to nullptr.
    TQRL2::DuomenysArriveEvent TQRL2::*event;
    SettingsGroup group; // the group its processor changes
    // A plain function pointer: the capture-less lambdas in the tables convert to it.
    void (*process)(ModuleConfig& config, const tduomenys& payload);
};

// The text events carry their field as a string of the field's length.
struct ModuleConfig::TextRoute
{
    std::uint8_t code;
    TQRL2::StringArriveEvent TQRL2::*event;
    SettingsGroup group;
    void (*process)(ModuleConfig& config, const AnsiString& text);
};

namespace {

using C = ModuleConfig;
using G = SettingsGroup;
using P = const tduomenys&;
using T = const AnsiString&;

// Runs after every Users-group processor, so the notification tree applies its pending refresh
// against the users just changed.
void AfterUsers(C& c)
{
    c.Tree().ApplyPendingRefresh(c.Users());
}

} // namespace

// The table is a function-local static built on the first call. Handlers installed by Attach keep
// references to its entries, and static storage keeps those references valid for as long as the
// handlers exist.
const std::vector<ModuleConfig::TextRoute>& ModuleConfig::TextRoutes()
{
    static const std::vector<TextRoute> routes{
        {0x80, &TQRL2::OnConnectionString, G::Reporting, [](C& c, T t) { ProcessConnectionString(c.reporting_, t); }},
        {0x81, &TQRL2::OnAPN, G::GsmModem, [](C& c, T t) { ProcessAPN(c.gsm_, t); }},
        {0x82, &TQRL2::OnUserName, G::GsmModem, [](C& c, T t) { ProcessUserName(c.gsm_, t); }},
        {0x83, &TQRL2::OnPassword, G::GsmModem, [](C& c, T t) { ProcessPassword(c.gsm_, t); }},
        {0x85, &TQRL2::OnConnectionString2, G::Reporting, [](C& c, T t) { ProcessConnectionString2(c.reporting_, t); }},
        {0x98, &TQRL2::OnSIMpin, G::GsmModem, [](C& c, T t) { ProcessSIMpin(c.gsm_, t); }},
    };
    return routes;
}

// The byte-array events. Each entry only names the group and its processor; the users' responses also
// refresh the notification tree, which shows what they changed.
const std::vector<ModuleConfig::Route>& ModuleConfig::Routes()
{
    // Static for the same reason as TextRoutes: the Attach handlers refer to these entries by
    // reference.
    static const std::vector<Route> routes{
        {0x84, &TQRL2::OnTCPCR, G::Reporting, [](C& c, P p) { ProcessTCPCR(c.reporting_, p); }},
        {0x87, &TQRL2::OnUSBPassword, G::Reporting, [](C& c, P p) { ProcessUSBPassword(c.reporting_, p); }},
        {0x88, &TQRL2::OnReserveAccount, G::Reporting, [](C& c, P p) { ProcessReserveAccount(c.reporting_, p); }},
        {0x89, &TQRL2::OnQRLOwnerName, G::Names, [](C& c, P p) { ProcessQRLOwnerName(c.names_, p); }},
        {0x8A, &TQRL2::OnQRL2CR, G::ControlWord, [](C& c, P p) { ProcessQRL2CR(c.reporting_.controlWord, p); }},
        {0x8B, &TQRL2::OnPhoneNumber, G::Users,
         [](C& c, P p) {
             ProcessPhoneNumber(c.users_, p);
             AfterUsers(c);
         }},
        {0x8C, &TQRL2::OnSMSPSTNCR, G::Users,
         [](C& c, P p) {
             ProcessSMSPSTNCR(c.users_, p);
             AfterUsers(c);
         }},
        {0x8F, &TQRL2::OnInputSetting, G::Inputs, [](C& c, P p) { ProcessInputSetting(c.inputs_, p); }},
        {0x90, &TQRL2::OnItemName, G::Names,
         [](C& c, P p) {
             // A false result only skips the voice text refresh, because the return leaves just
             // this lambda. The Attach wrapper still calls Processed for 0x90.
             if (!ProcessItemName(c.names_, p))
                 return;
             // The last name of a read: the zone voice slots take their texts again.
             RefreshZoneVoiceTexts(c.zoneVoice_);
         }},
        {0x91, &TQRL2::OnPGMPhoneNumber, G::Outputs, [](C& c, P p) { ProcessPGMPhoneNumber(c.outputs_, p); }},
        {0x92, &TQRL2::OnOutputSetting, G::Outputs, [](C& c, P p) { ProcessOutputSetting(c.outputs_, p); }},
        {0x93, &TQRL2::OnInputSMSText, G::Inputs, [](C& c, P p) { ProcessInputSMSText(c.inputs_, p); }},
        {0x94, &TQRL2::OnAccessPIN, G::Users,
         [](C& c, P p) {
             ProcessAccessPIN(c.users_, p);
             AfterUsers(c);
         }},
        {0x97, &TQRL2::OnModemData, G::GsmModem, [](C& c, P p) { ProcessModemData(c.gsm_, p); }},
        {0x99, &TQRL2::OnHeartBeatEventId, G::Reporting, [](C& c, P p) { ProcessHeartBeatEventId(c.reporting_, p); }},
        {0x9B, &TQRL2::OnRecallPatrolSetup, G::Reporting, [](C& c, P p) { ProcessRecallPatrolSetup(c.reporting_, p); }},
        {0x9C, &TQRL2::OnAES128Key, G::Reporting, [](C& c, P p) { ProcessAES128Key(c.reporting_, p); }},
        {0x9D, &TQRL2::OnZoneVoiceIndex, G::ZoneVoice, [](C& c, P p) { ProcessZoneVoiceIndex(c.zoneVoice_, p); }},
        {0x9E, &TQRL2::OnPSTNKissOff, G::Reporting, [](C& c, P p) { ProcessPSTNKissOff(c.reporting_, p); }},
        {0x9F, &TQRL2::OnAlarmSettings, G::Cloud, [](C& c, P p) { ProcessAlarmSettings(c.cloud_, p); }},
        {0xA0, &TQRL2::OnVoiceLanguageName, G::ZoneVoice, [](C& c, P p) { ProcessVoiceLanguageName(c.zoneVoice_, p); }},
        {0xA2, &TQRL2::OnMagellanPCPassword, G::PanelLink,
         [](C& c, P p) { ProcessMagellanPCPassword(c.panelLink_, p); }},
        {0xA5, &TQRL2::OnDSCUsedUsers, G::Names, [](C& c, P p) { ProcessDSCUsedUsers(c.names_, p); }},
        {0xA7, &TQRL2::OnSysBI, G::Cloud, [](C& c, P p) { ProcessSysBI(c.cloud_, p); }},
        {0xA8, &TQRL2::OnDSCUsedModules, G::Names, [](C& c, P p) { ProcessDSCUsedModules(c.names_, p); }},
        {0xA9, &TQRL2::OnDSCUsedZones, G::Names, [](C& c, P p) { ProcessDSCUsedZones(c.names_, p); }},
        {0xAA, &TQRL2::OnTCPUser, G::Cloud, [](C& c, P p) { ProcessTCPUser(c.cloud_, p); }},
        // The refresh object runs the page's processors and, while it scans, moves its steps on.
        {0x45, &TQRL2::OnNetworkNames, G::Operators, [](C& c, P p) { c.refresh_->OnNetworkNames(p); }},
        {0xAB, &TQRL2::OnSelectedNetwork, G::Operators, [](C& c, P p) { c.refresh_->OnSelectedNetwork(p); }},
        {0xAC, &TQRL2::OnUnicodePhrase, G::Names, [](C& c, P p) { ProcessUnicodePhrase(c.names_, p); }},
        {0xAD, &TQRL2::OnDSCUsedPgms, G::Names, [](C& c, P p) { ProcessDSCUsedPgms(c.names_, p); }},
        {0xAE, &TQRL2::OnDSCUsedPartitions, G::Names, [](C& c, P p) { ProcessDSCUsedPartitions(c.names_, p); }},
        {0xAF, &TQRL2::OnCustomCIDSMS, G::Users,
         [](C& c, P p) {
             ProcessCustomCIDSMS(c.users_, p);
             AfterUsers(c);
         }},
        {0xB0, &TQRL2::OnCustomCIDSMSPhoneNumberCR, G::Users,
         [](C& c, P p) {
             // This processor also needs the custom SMS catalogue, which the other Users
             // processors do not take.
             ProcessCustomCIDSMSPhoneNumberCR(c.users_, c.catalogues_.customSms, p);
             AfterUsers(c);
         }},
        {0xB1, &TQRL2::OnAutoMode, G::ModuleState, [](C& c, P p) { ProcessAutoMode(c.state_, p); }},
        {0xB2, &TQRL2::OnSerialConfiguration, G::PanelLink,
         [](C& c, P p) { ProcessSerialConfiguration(c.panelLink_, p); }},
        {0xB3, &TQRL2::OnSerialBaudrate, G::PanelLink, [](C& c, P p) { ProcessSerialBaudrate(c.panelLink_, p); }},
        {0xB4, &TQRL2::OnRemoteSettings, G::Remote, [](C& c, P p) { ProcessRemoteSettings(c.remote_, p); }},
        {0xB5, &TQRL2::OnRemoteConnectionString, G::Remote,
         [](C& c, P p) { ProcessRemoteConnectionString(c.remote_, p); }},
        {0xB6, &TQRL2::OnRemoteEncryptionKey, G::Remote, [](C& c, P p) { ProcessRemoteEncryptionKey(c.remote_, p); }},
        {0xB8, &TQRL2::OnModuleCr2, G::GsmModem,
         [](C& c, P p) {
             ProcessModuleCr2(c.gsm_, p);
             // Cr2 can change the SIM type, and ESIM decides which input modes are listed, so the
             // mode lists are rebuilt here too.
             c.SimTypeApplied();
         }},
    };
    return routes;
}

// The groups a read fills.
struct ModuleConfig::GroupValues
{
    UsersGroup users;
    NotificationTree tree;
    ReportingGroup reporting;
    PanelLinkGroup panelLink;
    InputsGroup inputs;
    OutputsGroup outputs;
    GsmModemGroup gsm;
    NamesGroup names;
    ZoneVoiceGroup zoneVoice;
    CloudGroup cloud;
    RemoteServerGroup remote;
    // Only this field of the module state is captured and restored. Every other state_ member
    // keeps what the read set.
    std::optional<std::uint8_t> autoPanelMode;
};

// tree_ is built from catalogues_.customSms, so it relies on catalogues_ being initialised first,
// which C++ does in member declaration order.
ModuleConfig::ModuleConfig(ConfigCatalogues catalogues, PhraseLookup phrases)
    : catalogues_(std::move(catalogues)), phrases_(phrases ? std::move(phrases) : PhraseLookup(NoPhrase)),
      tree_(catalogues_.customSms)
{
}

ModuleConfig::~ModuleConfig()
{
    // Clears the handlers on the link so that it no longer calls into this object.
    Detach();
}

void ModuleConfig::Attach(TQRL2& link, TimerService& timers, OperatorRefresh::Progress refreshProgress)
{
    // Attaching to a second link first releases the handlers and refresh object of the first.
    Detach();
    link_ = &link;
    // The refresh object sends its reports through this link, captured by reference.
    refresh_ = std::make_unique<OperatorRefresh>(
        gsm_, timers, [&link](const tduomenys& report, int pauseAfterMs) { link.Send(report, pauseAfterMs); },
        std::move(refreshProgress), phrases_);

    for (const Route& route : Routes()) {
        // The handler captures this and a reference into the static route table. Both must stay
        // valid until Detach resets the event.
        link.*route.event = [this, &route](const tduomenys& payload) {
            route.process(*this, payload);
            // Runs after the processor, so listeners see the updated values.
            Processed(route.code, route.group);
        };
    }
    for (const TextRoute& route : TextRoutes()) {
        link.*route.event = [this, &route](const AnsiString& text) {
            route.process(*this, text);
            Processed(route.code, route.group);
        };
    }
    link.OnConnect = [this] { Connected(); };
    link.OnDisconnect = [this] { Disconnected(); };
}

void ModuleConfig::Detach()
{
    // Nothing was attached, so there is nothing to clear.
    if (!link_)
        return;
    for (const Route& route : Routes())
        (*link_).*route.event = nullptr;
    for (const TextRoute& route : TextRoutes())
        (*link_).*route.event = nullptr;
    link_->OnConnect = nullptr;
    link_->OnDisconnect = nullptr;
    link_ = nullptr;
    // Dropped only after the link is released: its send callback refers to that link.
    refresh_.reset();
}

void ModuleConfig::Processed(std::uint8_t code, SettingsGroup group)
{
    // The group listeners are told first, then ResponseProcessed receives the raw response code.
    Notify(group);
    if (ResponseProcessed)
        ResponseProcessed(code);
}

void ModuleConfig::Notify(SettingsGroup group)
{
    // Groups whose rows show another group's values change with it: the zone voice rows show the zones' names.
    static constexpr std::pair<SettingsGroup, SettingsGroup> kShownIn[] = {
        {SettingsGroup::Names, SettingsGroup::ZoneVoice},
    };
    // Without a GroupChanged listener no notice goes out, including for the dependent groups.
    if (!GroupChanged)
        return;
    GroupChanged(group);
    // A Names change sends two notices: Names, then ZoneVoice.
    for (const auto& [shown, in] : kShownIn)
        if (shown == group)
            GroupChanged(in);
}

void ModuleConfig::NotifyLayout()
{
    if (LayoutChanged)
        LayoutChanged();
}

void ModuleConfig::NotifyChanged(SettingsGroup group)
{
    Notify(group);
}

void ModuleConfig::NotifyAllChanged()
{
    // Relies on SettingsGroup values running from 0 to kSettingsGroupCount - 1. The layout notice
    // comes after all group notices.
    for (int g = 0; g < kSettingsGroupCount; ++g)
        Notify(static_cast<SettingsGroup>(g));
    NotifyLayout();
}

void ModuleConfig::Connected()
{
    // Reached only through the OnConnect handler that Attach installs, so link_ is set here.
    TQRL2* link = link_;
    ModuleConnected(state_, link->ProductName(), link->SerialNumber());
    // fromTemplate is false for a live module, and firmware support is asked of the link itself.
    SetUpModel(
        link->ProductName(), false,
        [link](int minVersion, const std::string& minVariant) { return link->IsSupported(minVersion, minVariant); },
        FirmwareId{link->FirmwareVersion(), link->FirmwareVariant()});
    if (AfterConnect)
        AfterConnect();
}

void ModuleConfig::BeginRead()
{
    // Replaces any earlier snapshot. Only autoPanelMode is taken from the module state.
    beforeRead_ =
        std::make_unique<GroupValues>(GroupValues{users_, tree_, reporting_, panelLink_, inputs_, outputs_, gsm_,
                                                  names_, zoneVoice_, cloud_, remote_, state_.autoPanelMode});
}

void ModuleConfig::EndRead(bool completed)
{
    // The snapshot is moved out so it is dropped in every case. A completed read, or a read that
    // never began, keeps the current values.
    const std::unique_ptr<GroupValues> before = std::move(beforeRead_);
    if (!before || completed)
        return;
    users_ = before->users;
    tree_ = before->tree;
    reporting_ = before->reporting;
    panelLink_ = before->panelLink;
    inputs_ = before->inputs;
    outputs_ = before->outputs;
    gsm_ = before->gsm;
    names_ = before->names;
    zoneVoice_ = before->zoneVoice;
    cloud_ = before->cloud;
    remote_ = before->remote;
    state_.autoPanelMode = before->autoPanelMode;
    // After the restore every group, and the layout, is announced as changed.
    NotifyAllChanged();
}

void ModuleConfig::Disconnected()
{
    EndRead(false); // a read cut off by the unplug leaves nothing of itself
    // A disconnect drops the baseline, whatever it held.
    baseline_.reset();
    ModuleDisconnected(state_, reporting_);
    // Reached through the OnDisconnect handler, so link_ is still set here.
    link_->CommandTable().SetRecallPatrolEnabled(false);
    ForgetVoiceLanguageName(zoneVoice_);
    Notify(SettingsGroup::ModuleState);
    Notify(SettingsGroup::ZoneVoice);
    if (AfterDisconnect)
        AfterDisconnect();
}

void ModuleConfig::SetUpModel(std::string_view product, bool fromTemplate, const IsSupportedFn& isSupported,
                              const FirmwareId& firmware)
{
    ApplyModuleModel(state_, reporting_, product, fromTemplate, isSupported, phrases_);
    state_.firmware = firmware;
    if (link_)
        link_->CommandTable().SetPGMPhoneNumberCount(state_.layout.extendedControlNumbers);

    // With no support check, for example when loading a template, the extra terminals are assumed.
    // Otherwise the module must support firmware 119 with variant "i".
    const bool extraTerminals = !isSupported || isSupported(kExtraTerminalsVersion, kExtraTerminalsVariant);
    io_ = IoModelFromProduct(product, extraTerminals);
    // The control number rows depend on the io model just derived, including its long control
    // list.
    outputs_.controlNumberRows = ControlNumberRows(io_);

    GsmModelTraits traits;
    traits.qrl1Family = state_.flags.QRL1;
    traits.gModel = state_.flags.GModel;
    // The only4GChoice trait is set exactly when the radio technology layout is ThreeChoices.
    traits.only4GChoice = state_.layout.radioTechnology == RadioTechnologyChoices::ThreeChoices;
    SetGsmModel(gsm_, traits);
    // The model decides whether "ESIM" takes anything away.
    RebuildInputModeLists(inputs_, InputsContextNow());
    if (state_.layout.loadVoicePhrases)
        ReloadVoicePhrases();
    Notify(SettingsGroup::ModuleState);
    Notify(SettingsGroup::Outputs);
    NotifyLayout();
}

CommandList ModuleConfig::ApplyReadResults(bool fromTemplate)
{
    // A template load drops the baseline; a module read keeps it.
    if (fromTemplate)
        baseline_.reset();
    state_.loadedFromTemplate = fromTemplate;
    // Must come before RefreshInputs: InputsContextNow reads the module type to decide whether
    // input 6 offers the fourth mode.
    ApplyModuleType(state_, reporting_.controlWord);
    RefreshInputs(inputs_, InputsContextNow());
    RefreshOutputs(outputs_);
    CommandList after;
    // The commands are only composed here. The caller sends the returned list.
    ComposeAfterReadCommands(reporting_.controlWord.moduleType, after);
    NotifyAllChanged();
    return after;
}

void ModuleConfig::AnnounceRecallPatrol()
{
    // Shows the recall patrol setting and enables its command on the link when one is attached.
    reporting_.recallPatrolShown = true;
    if (link_)
        link_->CommandTable().SetRecallPatrolEnabled(true);
    Notify(SettingsGroup::Reporting);
}

void ModuleConfig::AnnounceFireAlarm()
{
    OfferFireAlarm(state_);
    Notify(SettingsGroup::ModuleState);
}

bool ModuleConfig::EsimNoticeNow() const
{
    // Always false while the module label is empty. Otherwise the answer depends on the QRL1
    // family, an ESIM SIM type and the serial.
    return !state_.moduleLabel.empty() &&
           EsimNoticeShown(state_.flags.QRL1, gsm_.simType == SimType::Esim, state_.serial);
}

void ModuleConfig::PanelLinkReported(int state)
{
    // States outside Clear..WrongPassword are ignored, and listeners hear of a status only when it
    // changed the group.
    if (state < static_cast<int>(PanelLinkStatus::Clear) || state > static_cast<int>(PanelLinkStatus::WrongPassword))
        return;
    const PanelLinkGroup before = panelLink_;
    ReportPanelLinkStatus(panelLink_, static_cast<PanelLinkStatus>(state));
    if (panelLink_ != before)
        Notify(SettingsGroup::PanelLink);
}

void ModuleConfig::AutoModeReported(std::uint8_t mode)
{
    // The mode is wrapped as a one-byte payload, so the same processor serves both the report and
    // the 0xB1 response.
    ProcessAutoMode(state_, {mode});
    Notify(SettingsGroup::ModuleState);
}

void ModuleConfig::ModemTraffic(std::string_view line)
{
    // Operator texts are parsed from each modem line, and log rows go to AddModemLogRow.
    ParseModemResponse(gsm_.operatorTexts, line, AddModemLogRow);
}

void ModuleConfig::StoreFocusedUser()
{
    // Copies the tree's current ticks into the user that has the focus.
    tree_.StoreTreeIntoUser(users_, tree_.FocusedUser());
}

// ---- Choices that change other groups ----

bool ModuleConfig::ChooseModuleType(ModuleType type, bool bulkReadRunning, const std::function<bool()>& confirm)
{
    const ModuleType before = reporting_.controlWord.moduleType;
    // A refused choice returns false and changes nothing here.
    if (!qrl::ChooseModuleType(state_, reporting_.controlWord, type, bulkReadRunning, confirm))
        return false;
    // Choosing the type already set succeeds without resetting any list.
    if (reporting_.controlWord.moduleType == before)
        return true;
    // A new module type invalidates the baseline.
    baseline_.reset();
    // The lists of the new type start from their first entries; a read or template load that follows
    // loads the stored values again.
    ResetInputChoices(inputs_, InputsContextNow());
    RebuildOutputFunctionLists(outputs_);
    Notify(SettingsGroup::ControlWord);
    Notify(SettingsGroup::ModuleState);
    Notify(SettingsGroup::Inputs);
    Notify(SettingsGroup::Outputs);
    NotifyLayout();
    return true;
}

void ModuleConfig::ChooseSimType(SimType type)
{
    // The SIM type is set before the rebuild because EsimInEffect reads it.
    gsm_.simType = type;
    SimTypeApplied();
    Notify(SettingsGroup::GsmModem);
}

void ModuleConfig::SimTypeApplied()
{
    RebuildInputModeLists(inputs_, InputsContextNow());
    Notify(SettingsGroup::Inputs);
    NotifyLayout();
}

void ModuleConfig::ChooseUseSimPin(bool on)
{
    reporting_.controlWord.useSimPin = on;
    Notify(SettingsGroup::ControlWord);
}

void ModuleConfig::LanguageChanged()
{
    // Descriptions are translated first, so the rebuilt lists and event texts use the new
    // language.
    TranslateCidDescriptions(catalogues_.cidDescriptions, phrases_);
    RebuildInputModeLists(inputs_, InputsContextNow());
    ReloadVoicePhrases();
    Notify(SettingsGroup::Inputs);
    NotifyLayout();
}

void ModuleConfig::ReloadVoicePhrases()
{
    // With no loader, or a loader that returns nothing, the current voice phrase list stays.
    if (!LoadVoicePhrases)
        return;
    if (std::optional<std::vector<VoicePhrase>> list = LoadVoicePhrases(state_.firmware)) {
        SetVoicePhraseList(zoneVoice_, std::move(*list));
        Notify(SettingsGroup::ZoneVoice);
    }
}

InputsContext ModuleConfig::InputsContextNow() const
{
    InputsContext context;
    context.model = io_;
    // Decides whether input 6 lists the fourth mode.
    context.alarmSystem = reporting_.controlWord.moduleType == ModuleType::AlarmSystem;
    // Comes from EsimInEffect rather than simType alone.
    context.esim = EsimInEffect(gsm_);
    // The span views the catalogues' own storage, so the context must not outlive this object or a
    // change of that list.
    context.catalogue = catalogues_.cidDescriptions;
    return context;
}

InputNames ModuleConfig::InputNamesNow() const
{
    InputNames names;
    // Kinds outside Zone..Pgm give empty text. The lambda captures this, so the names must not
    // outlive the object.
    names.itemName = [this](int kind, int index) {
        if (kind < static_cast<int>(ElementKind::Zone) || kind > static_cast<int>(ElementKind::Pgm))
            return WideString();
        return names_.Name(static_cast<ElementKind>(kind), index);
    };
    names.additionalPhrase = [this](int index) {
        // Indexes outside 0 to kAdditionalPhraseCount - 1 give empty text, so a cell can never
        // read beyond the phrase table.
        if (index < 0 || index >= kAdditionalPhraseCount)
            return WideString();
        return names_.phrases[static_cast<std::size_t>(index)];
    };
    return names;
}

std::array<std::uint16_t, kUserCount> ModuleConfig::NotificationWords() const
{
    // One word per user, in user order, as SmsInputReachesNobody expects.
    std::array<std::uint16_t, kUserCount> words{};
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = users_.Users[i].NotificationWord;
    return words;
}

} // namespace qrl
