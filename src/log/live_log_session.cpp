/*
 * Connects one live logging session to the module link. The constructor wires the log decoder, the
 * GPRS log and the link's callbacks to this object and forwards the decoder's effects to the
 * module configuration and to the session's own callbacks. The module's identity parts and
 * information text decide the panel text, and each change raises IdentityChanged. Save hands the
 * session's lists to logs_ for writing. Save also runs by itself when the GPRS log fills.
 */
#include "log/live_log_session.h"

#include "settings/catalogues.h"
#include "settings/inputs.h"
#include "settings/outputs.h"
#include "util/codepage.h"

#include <utility>

namespace qrl {

LiveLogSession::LiveLogSession(TQRL2& link, ModuleConfig& config, LiveLogOptions options) : link_(link), config_(config)
{
    decoder_.LogFull = options.logFull;
    decoder_.Phrase = config_.Phrases();
    decoder_.CommList = &commList_;
    // Terminal numbers are resolved against the current I/O configuration at each call, so later
    // configuration changes show up in new log lines.
    decoder_.TerminalName = [this](bool output, int index) {
        const std::string_view name =
            output ? OutputTerminalName(index, config_.Io()) : InputTerminalName(index, config_.Io());
        return AnsiToWide(AnsiString(name));
    };
    decoder_.CustomCidDescription = [this](bool event, int code) { return CustomCidDescription(event, code); };

    LogDecoderEffects& effects = decoder_.Effects;
    effects.ModemIdentity = [this](int part, const WideString& text) { IdentityArrived(part, text); };
    effects.PanelLinkState = [this](int state) {
        config_.PanelLinkReported(state);
        if (PanelLinkState)
            PanelLinkState(state);
    };
    effects.AutoMode = [this](std::uint8_t mode) { config_.AutoModeReported(mode); };
    effects.FireAlarmModeAvailable = [this] { config_.AnnounceFireAlarm(); };
    effects.RecallPatrolAvailable = [this] { config_.AnnounceRecallPatrol(); };
    effects.StartWrongPasswordTimer = [this](int code) {
        if (PanelRefusedPassword)
            PanelRefusedPassword(code);
    };
    effects.ModuleInfoWarning = [this](const WideString& text) {
        if (Warning)
            Warning(text);
    };
    effects.LogBufferError = [this](const WideString& text) {
        if (Error)
            Error(text);
    };

    // Each modem line goes to the configuration before the decoder sees it.
    gprs_.ModemResponse = [this](const AnsiString& text) {
        config_.ModemTraffic(text);
        decoder_.OnModemResponseLine(text);
    };
    // Saving comes first, and Restarted runs afterwards even when the save failed.
    gprs_.ListFull = [this] {
        Save();
        if (Restarted)
            Restarted();
    };
    // The debug list exists only when logDebug is set. Without it, OnUsart keeps no hex trace and
    // Save passes no debug list.
    if (options.logDebug)
        gprs_.DebugLogList.emplace();

    // The link calls back into this object, so the destructor must clear these handlers before the
    // session goes away.
    link_.OnLog = [this](const tduomenys& record) { decoder_.OnLog(record); };
    link_.OnEncLog = [this](const tduomenys& record) { decoder_.OnEncLog(record); };
    link_.OnUsart = [this](const tduomenys& report) { gprs_.OnUsart(report); };
}

LiveLogSession::~LiveLogSession()
{
    link_.OnLog = nullptr;
    link_.OnEncLog = nullptr;
    link_.OnUsart = nullptr;
}

void LiveLogSession::ModuleConnected(const AnsiString& moduleLabel)
{
    logs_.ModuleIdentity = moduleLabel;
}

void LiveLogSession::ModuleDisconnected()
{
    // Clearing the parts and text and returning the panel to identity mode makes the next
    // connection start blank.
    identityParts_ = {};
    panelText_.clear();
    panelShowsIdentity_ = true;
    RaiseIdentityChanged();
}

void LiveLogSession::ModemInformation(const AnsiString& text)
{
    panelText_ = AnsiToWide(text);
    // Empty information text gives the panel back to the identity parts. It stays empty until the
    // next identity part arrives and rebuilds it.
    panelShowsIdentity_ = panelText_.empty();
    RaiseIdentityChanged();
}

void LiveLogSession::SystemBiChanged(const AnsiString& biText)
{
    logs_.SystemBiText = biText;
}

const WideString& LiveLogSession::IdentityPart(int part) const
{
    static const WideString none;
    // Parts are numbered from 1. Any other number returns a shared empty string that lives as long
    // as the program.
    return part >= 1 && part <= static_cast<int>(identityParts_.size()) ? identityParts_[part - 1] : none;
}

void LiveLogSession::IdentityArrived(int part, const WideString& text)
{
    // Part numbers outside the stored parts are dropped without raising IdentityChanged.
    if (part < 1 || part > static_cast<int>(identityParts_.size()))
        return;
    identityParts_[part - 1] = text;
    // The panel follows the identity parts until the module's own information text replaces them.
    if (panelShowsIdentity_) {
        WideString joined;
        // Empty parts are skipped, so parts "A", "", "C" give "A C" with no double blank.
        for (const WideString& p : identityParts_) {
            if (p.empty())
                continue;
            if (!joined.empty())
                joined += u' ';
            joined += p;
        }
        panelText_ = joined;
    }
    RaiseIdentityChanged();
}

void LiveLogSession::RaiseIdentityChanged()
{
    if (IdentityChanged)
        IdentityChanged();
}

WideString LiveLogSession::CustomCidDescription(bool event, int code) const
{
    // The first entry with the same event flag and code wins. No match gives empty text.
    for (const TCustomCIDSMS& entry : config_.Catalogues().customSms)
        if (entry.Event == event && entry.Code == code)
            return CustomSmsDescription(entry, config_.Phrases());
    return {};
}

SessionSaveResult LiveLogSession::Save()
{
    SessionLists lists;
    lists.gprsLog = &gprs_.GprsLogList;
    lists.decoder = &decoder_;
    if (gprs_.DebugLogList)
        lists.debugLog = &*gprs_.DebugLogList;
    SessionSaveResult result = logs_.SaveSessionLogs(lists);
    // SaveFailed is only told about failures. The result is also returned, so the caller can check
    // it as well.
    if (!result.ok && SaveFailed)
        SaveFailed(result);
    return result;
}

} // namespace qrl
