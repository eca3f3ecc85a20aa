#pragma once

// ModuleConfig: the whole configuration model of a session. It owns every settings group, the catalogues
// they match against and the phrase lookup they show, and it connects a TQRL2 link to them: each response
// event goes to its group's processor, so a bulk read fills every group, and so does a template replay
// (records handed to TQRL2::ParseReport). It also does what the model needs at connect and disconnect.
//
// The groups keep every protocol rule; this class routes payloads, names the settings group each response
// changed, and ties groups together where one group's value changes what another holds or shows: the
// notification tree after a users' response, the zone voice texts after the last item name, and the
// choices of module type, SIM type and language, which apply every rule they impose on other groups here,
// so that no window has to know them. The GUI pages and the command-line tool read the groups through the
// accessors and change them through the groups' setters (then NotifyChanged) or the choices below.
//
// Events this class leaves alone: OnConnectionString3 (its row is never read), OnState (the status
// display), OnUsart (the GPRS log, which passes each line on to ModemTraffic), the live log events OnLog
// and OnEncLog, OnKVStatus, OnMLCEvent and OnEEPROM.

#include "link/qrl2.h"
#include "link/timer_service.h"
#include "settings/catalogues.h"
#include "settings/cloud_remote.h"
#include "settings/command_list.h"
#include "settings/gsm_modem.h"
#include "settings/inputs.h"
#include "settings/module_state.h"
#include "settings/names.h"
#include "settings/operator_refresh.h"
#include "settings/outputs.h"
#include "settings/panel_link.h"
#include "settings/reporting.h"
#include "settings/settings_group.h"
#include "settings/users.h"
#include "settings/users_tree.h"
#include "settings/zone_voice.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace qrl {

// The catalogue files the model matches module values against (see catalogues.h).
struct ConfigCatalogues
{
    std::vector<TCIDDescription> cidDescriptions; // CID_Descriptions.txt: the inputs' events
    std::vector<TCustomCIDSMS> customSms;         // CustomCIDSMS.txt: the users' custom event SMS
};

class ModuleConfig
{
public:
    // phrases may be empty: every phrase then reads as an empty text.
    ModuleConfig(ConfigCatalogues catalogues, PhraseLookup phrases);
    ~ModuleConfig();
    ModuleConfig(const ModuleConfig&) = delete;
    ModuleConfig& operator=(const ModuleConfig&) = delete;

    // ---- Link

    // Assigns the link's response events, OnConnect and OnDisconnect to this model (replacing what they
    // held) and creates the operator list refresh on the link's timers; a previous link is detached
    // first. The link must outlive the attachment: detach (or destroy this model) before destroying it.
    void Attach(TQRL2& link, TimerService& timers, OperatorRefresh::Progress refreshProgress = {});
    // Clears every event Attach assigned and ends the operator list refresh. Nothing happens when detached.
    void Detach();
    bool Attached() const { return link_ != nullptr; }

    // Raised after the model's own connect and disconnect handling (the session flow of the main window
    // goes on from there).
    std::function<void()> AfterConnect;
    std::function<void()> AfterDisconnect;
    // Raised after every response the model processed, with its response code (the read's own progress).
    std::function<void(std::uint8_t code)> ResponseProcessed;

    // ---- Notifications: unassigned ones are not raised

    // A settings group changed: by a response, a choice, a default, or a page's setter (NotifyChanged).
    std::function<void(SettingsGroup group)> GroupChanged;
    // What the pages show changed: the model was set up, the module type, the SIM type or the language
    // changed, or a read or template was applied. Pages and steps are shown or hidden again.
    std::function<void()> LayoutChanged;
    // A page changed a group through its setters. Groups that show the group's values are announced too
    // (the zone voice rows show the zones' names).
    void NotifyChanged(SettingsGroup group);
    // Every group, then the layout: after a read, a template load or a reset.
    void NotifyAllChanged();
    // Rows the modem-response parser adds to the live log window ("MFOTA").
    ModemLogRowSink AddModemLogRow;

    // ---- Session steps

    // Adapts the model to a product string: at every connect (with the link's firmware check) and when a
    // template header names a model (fromTemplate; an empty isSupported counts every feature as
    // supported). Sets the model flags and layout, the inputs' and outputs' model, the GSM page's radio
    // choices and, while attached, the length of the link's output-control number list.
    // firmware is the module's (or the template's) version, for the voice phrase file.
    void SetUpModel(std::string_view product, bool fromTemplate, const IsSupportedFn& isSupported,
                    const FirmwareId& firmware = {});

    // After a completed bulk read or template load: applies the module type the control word holds and
    // loads the input and output controls from what was read. Returns the commands the session sends about
    // 100 ms later (a "Magellan" module is asked for its encrypted log).
    CommandList ApplyReadResults(bool fromTemplate);

    // The write of all settings composed right after the connected module was read completely: what
    // "Send changes" compares with. A template load, a module type change and a disconnect forget it; so
    // does the session when a read or a reset starts.
    const std::optional<CommandList>& Baseline() const { return baseline_; }
    void SetBaseline(std::optional<CommandList> baseline) { baseline_ = std::move(baseline); }

    // ---- A read that does not complete
    // A bulk read fills the groups answer by answer. BeginRead keeps what they hold; a read that ends without
    // completing (EndRead(false), or the module gone before EndRead) puts it back and announces every group,
    // so the model is the one before the read or the one read, never part of each.
    void BeginRead();
    void EndRead(bool completed);
    bool ReadPending() const { return beforeRead_ != nullptr; }

    // The live log announced the recall patrol feature: its group is shown, and the bulk read includes its
    // setting from now until the module disconnects.
    void AnnounceRecallPatrol();

    // The live log announced the "Fire Alarm" module type: it is offered from now on.
    void AnnounceFireAlarm();
    // The live log reported the state of the panel's serial link (a PanelLinkStatus); it reaches the status
    // line only while a connection attempt runs.
    void PanelLinkReported(int state);
    // The live log reported the panel mode a module of type "Auto" chose, as 0xB1 does.
    void AutoModeReported(std::uint8_t mode);

    // One line of the modem's traffic (the text of a USART report): updates the operator texts of the
    // status bar and may add an "MFOTA" row through AddModemLogRow.
    void ModemTraffic(std::string_view line);

    // Before the users are composed for a write or a template: the checks shown for the focused user are
    // stored into that user.
    void StoreFocusedUser();

    // ---- Choices that change other groups

    // A module type chosen on the main screen (see ChooseModuleType of module_state.h for the
    // confirmation). A new type rebuilds the inputs' and outputs' lists: every input goes back to "Not
    // Used" and its first event, every output to its first function. Returns whether the type was taken.
    bool ChooseModuleType(ModuleType type, bool bulkReadRunning, const std::function<bool()>& confirm);
    // A SIM type chosen on the GSM modem page (also applied when the module reports its control word 2):
    // the inputs' mode lists are rebuilt, so "ESIM" on a QRL1-family module takes "Send SMS" away.
    void ChooseSimType(SimType type);
    // "Use SIM PIN".
    void ChooseUseSimPin(bool on);
    // The language changed (the phrase lookup now gives the new texts): the CID descriptions are
    // translated again, the voice phrase list is reloaded for the module's firmware and the input lists
    // are rebuilt.
    void LanguageChanged();
    // Loads the voice phrase list of the current language for a firmware; nullopt keeps the old list.
    // Unassigned: the list is never loaded.
    std::function<std::optional<std::vector<VoicePhrase>>(const FirmwareId& firmware)> LoadVoicePhrases;

    // ---- Derived views for the pages

    // What the input rules depend on: the model, "Alarm System", "ESIM" and the CID catalogue.
    InputsContext InputsContextNow() const;
    // Names and additional phrases as the input cells and previews show them.
    InputNames InputNamesNow() const;
    // The red line "CMS reporting is disabled when using ESIM" of the reporting page: a connected QRL1-family
    // module with ESIM whose serial number is outside the range of the modules that report from an ESIM.
    bool EsimNoticeNow() const;
    // The notification words of the five users (the "Send SMS" warning of the inputs).
    std::array<std::uint16_t, kUserCount> NotificationWords() const;

    // ---- Groups

    UsersGroup& Users() { return users_; }
    const UsersGroup& Users() const { return users_; }
    NotificationTree& Tree() { return tree_; }
    const NotificationTree& Tree() const { return tree_; }
    ReportingGroup& Reporting() { return reporting_; }
    const ReportingGroup& Reporting() const { return reporting_; }
    // `QRL2CR`, kept in the reporting group and shared by several pages.
    Qrl2cr& ControlWord() { return reporting_.controlWord; }
    const Qrl2cr& ControlWord() const { return reporting_.controlWord; }
    PanelLinkGroup& PanelLink() { return panelLink_; }
    const PanelLinkGroup& PanelLink() const { return panelLink_; }
    ModuleState& State() { return state_; }
    const ModuleState& State() const { return state_; }
    InputsGroup& Inputs() { return inputs_; }
    const InputsGroup& Inputs() const { return inputs_; }
    OutputsGroup& Outputs() { return outputs_; }
    const OutputsGroup& Outputs() const { return outputs_; }
    GsmModemGroup& Gsm() { return gsm_; }
    const GsmModemGroup& Gsm() const { return gsm_; }
    NamesGroup& Names() { return names_; }
    const NamesGroup& Names() const { return names_; }
    ZoneVoiceGroup& ZoneVoice() { return zoneVoice_; }
    const ZoneVoiceGroup& ZoneVoice() const { return zoneVoice_; }
    CloudGroup& Cloud() { return cloud_; }
    const CloudGroup& Cloud() const { return cloud_; }
    RemoteServerGroup& Remote() { return remote_; }
    const RemoteServerGroup& Remote() const { return remote_; }

    // The model the input and output pages follow (set by SetUpModel).
    const IoModel& Io() const { return io_; }
    // The operator list refresh; null while detached.
    OperatorRefresh* Refresh() { return refresh_.get(); }
    const OperatorRefresh* Refresh() const { return refresh_.get(); }

    ConfigCatalogues& Catalogues() { return catalogues_; }
    const ConfigCatalogues& Catalogues() const { return catalogues_; }
    const PhraseLookup& Phrases() const { return phrases_; }

private:
    struct GroupValues;
    std::optional<CommandList> baseline_;
    std::unique_ptr<GroupValues> beforeRead_;
    struct Route;
    struct TextRoute;
    static const std::vector<Route>& Routes();
    static const std::vector<TextRoute>& TextRoutes();

    void Connected();
    void Disconnected();
    void Processed(std::uint8_t code, SettingsGroup group);
    void SimTypeApplied();
    void ReloadVoicePhrases();
    void Notify(SettingsGroup group);
    void NotifyLayout();

    ConfigCatalogues catalogues_;
    PhraseLookup phrases_;

    UsersGroup users_;
    NotificationTree tree_;
    ReportingGroup reporting_;
    PanelLinkGroup panelLink_;
    ModuleState state_;
    IoModel io_;
    InputsGroup inputs_;
    OutputsGroup outputs_;
    GsmModemGroup gsm_;
    NamesGroup names_;
    ZoneVoiceGroup zoneVoice_;
    CloudGroup cloud_;
    RemoteServerGroup remote_;

    TQRL2* link_ = nullptr;
    std::unique_ptr<OperatorRefresh> refresh_;
};

} // namespace qrl
