// Module answers for the reporting page, the control word, the panel link and the module type, in any
// order, length and content: every processor must stay inside its payload, and whatever state they leave
// must either be refused by the conversion checks or compose without an error.
//
// Input: records of [selector][length][length bytes]; a record cut short by the end of the input takes what
// is left.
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

void ComposeEverything(const Model& m)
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
    ComposeEverything(model);
    return 0;
}
