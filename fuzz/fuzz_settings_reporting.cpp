// Module answers for the reporting page, the control word, the panel link and the module type, in any
// order, length and content: every processor must stay inside its payload, and whatever state they leave
// must either be refused by the conversion checks or compose without an error. A write that composes is
// played back as the module's answers into a fresh model of the same module and composed again; read back
// once more, it must compose the same write.
//
// Input: records of [selector][length][length bytes]; a record cut short by the end of the input takes what
// is left.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "read_back.h"
#include "settings/module_state.h"
#include "settings/panel_link.h"
#include "settings/reporting.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace qrl;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct Model
{
    ReportingGroup reporting;
    PanelLinkGroup panel;
    ModuleState state;
};

void Process(Model& m, std::uint8_t selector, const tduomenys& payload)
{
    const AnsiString text(payload.begin(), payload.end());
    switch (selector % 16) {
    case 0:
        return ProcessConnectionString(m.reporting, text);
    case 1:
        return ProcessConnectionString2(m.reporting, text);
    case 2:
        return ProcessTCPCR(m.reporting, payload);
    case 3:
        return ProcessReserveAccount(m.reporting, payload);
    case 4:
        return ProcessAES128Key(m.reporting, payload);
    case 5:
        return ProcessHeartBeatEventId(m.reporting, payload);
    case 6:
        ProcessQRL2CR(m.reporting.controlWord, payload);
        return ApplyModuleType(m.state, m.reporting.controlWord);
    case 7:
        return ProcessRecallPatrolSetup(m.reporting, payload);
    case 8:
        return ProcessUSBPassword(m.reporting, payload);
    case 9:
        return ProcessPSTNKissOff(m.reporting, payload);
    case 10:
        return ProcessMagellanPCPassword(m.panel, payload);
    case 11:
        return ProcessSerialConfiguration(m.panel, payload);
    case 12:
        return ProcessSerialBaudrate(m.panel, payload);
    case 13:
        // A product string: the model decides the protocol list and the telephone-line rule.
        return ApplyModuleModel(m.state, m.reporting, text, true, nullptr, nullptr);
    case 14:
        // What the user may type into the key and password fields.
        m.reporting.channels[payload.empty() ? 0 : payload[0] & 1].key = text;
        return;
    default:
        m.panel.pcPassword = text;
        return;
    }
}

// Every command these groups add to the write of all settings. The key and PC password commands are left
// out where their conversion fails; the write would refuse to start then.
CommandList ComposeEverything(const Model& m)
{
    CommandList out;
    const bool keysConvert = CheckReportingConversions(m.reporting).empty();
    const bool passwordConverts = CheckPanelLinkConversions(m.panel).empty();
    (void)ChannelsReadyToWrite(m.reporting);
    ComposeConnectionStrings(m.reporting, out);
    ComposeUsbPasswordAndAccounts(m.reporting, false, out);
    ComposeControlWords(m.reporting, true, out);
    try {
        ComposeHeartbeatKeysAndKissOff(m.reporting, out);
        Check(keysConvert);
    } catch (const ConvertError&) {
        Check(!keysConvert);
    }
    try {
        ComposeMagellanPCPassword(m.panel, out);
        Check(passwordConverts);
    } catch (const ConvertError&) {
        Check(!passwordConverts);
    }
    ComposePanelSerialSettings(m.panel, m.reporting.controlWord.moduleType, out);
    ComposeRecallPatrol(m.reporting, out);
    for (const PlannedCommand& command : out)
        Check(command.report.size() == 64);
    (void)RecallPatrolPreview(m.reporting.recallPatrol);
    (void)KissOffText(m.reporting.pstnKissOffMs);
    (void)EsimNoticeShown(true, true, m.reporting.usbPassword);
    return out;
}

// A fresh model of the same module (the product's protocol list and telephone-line rule, and whether the
// recall patrol group is shown) that reads the commands as the module's answers.
Model ReadBackModel(const Model& like, const CommandList& writes)
{
    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    Model m;
    m.state = like.state;
    m.reporting.protocolNames = like.reporting.protocolNames;
    m.reporting.telephoneLine = like.reporting.telephoneLine;
    m.reporting.recallPatrolShown = like.reporting.recallPatrolShown;
    link.OnConnectionString = [&m](const AnsiString& t) { ProcessConnectionString(m.reporting, t); };
    link.OnConnectionString2 = [&m](const AnsiString& t) { ProcessConnectionString2(m.reporting, t); };
    link.OnUSBPassword = [&m](const tduomenys& p) { ProcessUSBPassword(m.reporting, p); };
    link.OnReserveAccount = [&m](const tduomenys& p) { ProcessReserveAccount(m.reporting, p); };
    link.OnTCPCR = [&m](const tduomenys& p) { ProcessTCPCR(m.reporting, p); };
    link.OnQRL2CR = [&m](const tduomenys& p) {
        ProcessQRL2CR(m.reporting.controlWord, p);
        ApplyModuleType(m.state, m.reporting.controlWord);
    };
    link.OnHeartBeatEventId = [&m](const tduomenys& p) { ProcessHeartBeatEventId(m.reporting, p); };
    link.OnAES128Key = [&m](const tduomenys& p) { ProcessAES128Key(m.reporting, p); };
    link.OnPSTNKissOff = [&m](const tduomenys& p) { ProcessPSTNKissOff(m.reporting, p); };
    link.OnMagellanPCPassword = [&m](const tduomenys& p) { ProcessMagellanPCPassword(m.panel, p); };
    link.OnSerialConfiguration = [&m](const tduomenys& p) { ProcessSerialConfiguration(m.panel, p); };
    link.OnSerialBaudrate = [&m](const tduomenys& p) { ProcessSerialBaudrate(m.panel, p); };
    link.OnRecallPatrolSetup = [&m](const tduomenys& p) { ProcessRecallPatrolSetup(m.reporting, p); };
    fuzz::ReadBack(link, writes);
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Model model;
    model.reporting.recallPatrolShown = true;
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const std::uint8_t selector = data[pos];
        const std::size_t length = std::min<std::size_t>(data[pos + 1], size - pos - 2);
        const tduomenys payload(data + pos + 2, data + pos + 2 + length);
        pos += 2 + length;
        Process(model, selector, payload);
    }
    const CommandList first = ComposeEverything(model);
    if (!CheckReportingConversions(model.reporting).empty() || !CheckPanelLinkConversions(model.panel).empty())
        return 0; // the write refuses to start
    // The connection strings (0x00, 0x05) may read back as others once: the write cuts them to the module's
    // 50 characters, so an address and port read from a longer text lose what lies past the cut.
    fuzz::CheckReadBackSettles(first, {0x00, 0x05},
                               [&model](const CommandList& c) { return ComposeEverything(ReadBackModel(model, c)); });
    return 0;
}
