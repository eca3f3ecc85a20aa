#pragma once

// The live log of a session as the program keeps it: the decoder of the module's log records, the GPRS log
// of its modem traffic and the session's log files, wired to the link and to the configuration model. The
// decoder names the connected model's terminals and the custom event descriptions of the catalogue, follows
// LOGFULL, and hands the records that change the session to the model (the "Fire Alarm" type, recall
// patrol, the panel mode of "Auto"). What needs a person (a warning, an error, the panel's refusal of the
// PC password) and what the status bar shows is raised through callbacks; the owner decides how to show it.
//
// The session's files (.gsl, _comm.gsl and, with LOGDEBUG, the debug trace) are written whenever Save runs:
// at disconnect, at close, when the GPRS log is full and on request. A file that cannot be written is
// reported through SaveFailed; its lines stay for the next save.

#include "link/qrl2.h"
#include "log/gprs_log.h"
#include "log/log_decoder.h"
#include "log/session_logs.h"
#include "settings/module_config.h"
#include "util/bytes.h"

#include <array>
#include <functional>
#include <vector>

namespace qrl {

struct LiveLogOptions
{
    bool logFull = false;  // LOGFULL: every record in detailed form
    bool logDebug = false; // LOGDEBUG: the USB debug trace is kept and saved
};

class LiveLogSession
{
public:
    // Takes the link's log, encrypted log and USART events. Both must outlive this object.
    LiveLogSession(TQRL2& link, ModuleConfig& config, LiveLogOptions options);
    ~LiveLogSession();
    LiveLogSession(const LiveLogSession&) = delete;
    LiveLogSession& operator=(const LiveLogSession&) = delete;

    LogDecoder& Decoder() { return decoder_; }
    GprsLog& Gprs() { return gprs_; }
    SessionLogs& Logs() { return logs_; }
    // The session's communication list (one line per live record since the last save).
    const std::vector<AnsiString>& CommList() const { return commList_; }

    // ---- What the owner shows; unassigned callbacks are not raised.

    // A warning about the panel the module serves (once per run).
    std::function<void(const WideString& text)> Warning;
    // An error the module reported in its log (the broken log buffer). Raised after the record was decoded:
    // the owner shows it without holding up the records that follow.
    std::function<void(const WideString& text)> Error;
    // The panel refused the module's PC password (3012 or 911), once per run and code, live records only.
    std::function<void(int code)> PanelRefusedPassword;
    // A modem identity part or the module information panel's text changed. The panel shows the three
    // identity parts joined by blanks until the module's information text (0x97) replaces them.
    std::function<void()> IdentityChanged;
    // New state of the control-panel link line: 1 connecting, 2 connected, 3 not answering, 4 wrong password.
    std::function<void(int state)> PanelLinkState;
    // The GPRS log was full: the files were saved and the lists start afresh (the owner clears what shows them).
    std::function<void()> Restarted;
    // A save could not write a file; the lines it holds stay for the next save.
    std::function<void(const SessionSaveResult& result)> SaveFailed;

    // ---- Operations

    // The module connected or disconnected: the identity of the session's files and the status panel.
    void ModuleConnected(const AnsiString& moduleLabel);
    void ModuleDisconnected();
    // The module's information text arrived (0x97): it fills the status panel, replacing the identity parts.
    void ModemInformation(const AnsiString& text);
    // The system BI value the model holds changed: the log files' identity record names it.
    void SystemBiChanged(const AnsiString& biText);
    // Writes the session's files; the result says what was written.
    SessionSaveResult Save();
    // The status panel's text, and the modem identity parts 1 to 3.
    const WideString& PanelText() const { return panelText_; }
    const WideString& IdentityPart(int part) const;

private:
    void IdentityArrived(int part, const WideString& text);
    void RaiseIdentityChanged();
    WideString CustomCidDescription(bool event, int code) const;

    TQRL2& link_;
    ModuleConfig& config_;
    LogDecoder decoder_;
    GprsLog gprs_;
    SessionLogs logs_;
    std::vector<AnsiString> commList_;
    std::array<WideString, 3> identityParts_;
    WideString panelText_;
    bool panelShowsIdentity_ = true;
};

} // namespace qrl
