// Answers of a module (or records of a template) that may hold anything, fed to the input and output
// processors. After every answer the pages are refreshed, so whatever the module reported must load into the
// controls. Then the write of all settings is composed and played back as the module's answers into fresh
// groups: the inputs and outputs must turn into well-formed commands that read back as themselves (an
// input's setting may change once), and a write composed after a read-back must read back as itself.
//
// Input: byte 0 the context (bit 4 module type "Alarm System", bit 5 "ESIM"), then records of [processor
// selector][payload length][payload bytes]; a last short record takes what is left.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "read_back.h"
#include "records.h"
#include "settings/inputs.h"
#include "settings/outputs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using qrl::CommandList;
using qrl::TCIDDescription;
using qrl::tduomenys;

TCIDDescription Event(const char* code, const char* groupWord, const char* zoneWord, bool restore)
{
    TCIDDescription event;
    event.Description = u"Event";
    event.Code = code;
    event.Qualifier = code[0] == '1' ? 6 : 7;
    for (int i = 0; i < 3; ++i)
        event.Digits[i] = code[i + 1] - '0';
    event.GroupWord = groupWord;
    event.ZoneWord = zoneWord;
    event.Restore = restore;
    event.Phrase = 1;
    return event;
}

// Read-only: the CID catalogue every input is matched against.
const std::vector<TCIDDescription> kCatalogue{
    Event("1100", "partition", "zone", true), Event("1121", "partition", "user", false),
    Event("1130", "partition", "zone", true), Event("1401", "partition", "user", false),
    Event("1300", "null", "module", true),    Event("3401", "partition", "user", false),
};

// Read-only: the names the previews show.
const qrl::InputNames kNames{
    [](int, int) { return qrl::WideString(u"name"); },
    [](int) { return qrl::WideString(u"phrase"); },
};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct Groups
{
    qrl::InputsGroup inputs;
    qrl::OutputsGroup outputs;
};

void Process(Groups& g, std::uint8_t selector, const tduomenys& payload)
{
    switch (selector % 4) {
    case 0:
        qrl::ProcessInputSetting(g.inputs, payload);
        break;
    case 1:
        qrl::ProcessInputSMSText(g.inputs, payload);
        break;
    case 2:
        qrl::ProcessOutputSetting(g.outputs, payload);
        break;
    default:
        qrl::ProcessPGMPhoneNumber(g.outputs, payload);
        break;
    }
}

// What the pages do after every answer (and after a read): load the controls from what was read.
void Refresh(Groups& g, const qrl::InputsContext& context)
{
    qrl::RefreshInputs(g.inputs, context);
    qrl::RefreshOutputs(g.outputs);
}

CommandList ComposeAll(const Groups& g)
{
    CommandList commands;
    qrl::ComposeControlNumbers(g.outputs, commands);
    qrl::ComposeInputs(g.inputs, commands);
    qrl::ComposeOutputs(g.outputs, commands);
    return commands;
}

// Fresh groups read the commands as the module's answers and load the pages; their write.
CommandList ReadBackAndCompose(const CommandList& writes, const qrl::InputsContext& context)
{
    qrl::VirtualClock clock;
    qrl::SimBus bus(clock);
    qrl::TQRL2 link(bus, clock, "");
    Groups g;
    link.OnInputSetting = [&g](const tduomenys& p) { qrl::ProcessInputSetting(g.inputs, p); };
    link.OnInputSMSText = [&g](const tduomenys& p) { qrl::ProcessInputSMSText(g.inputs, p); };
    link.OnOutputSetting = [&g](const tduomenys& p) { qrl::ProcessOutputSetting(g.outputs, p); };
    link.OnPGMPhoneNumber = [&g](const tduomenys& p) { qrl::ProcessPGMPhoneNumber(g.outputs, p); };
    qrl::fuzz::ReadBack(link, writes);
    Refresh(g, context);
    return ComposeAll(g);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    qrl::InputsContext context;
    context.model = qrl::IoModelFromProduct("QRL1PG v1.00", true);
    context.alarmSystem = (data[0] & 0x10) != 0;
    context.esim = (data[0] & 0x20) != 0;
    context.catalogue = kCatalogue;

    Groups groups;
    Refresh(groups, context); // the pages as they are before the first answer
    qrl::fuzz::ForEachRecord(data, size, 1, [&](std::uint8_t selector, const tduomenys& payload) {
        Process(groups, selector, payload);
        Refresh(groups, context);
        for (int input = 0; input < qrl::kInputCount; ++input) {
            Check(groups.inputs.controls[input].eventIndex >= 0 &&
                  groups.inputs.controls[input].eventIndex <= static_cast<int>(kCatalogue.size()));
            (void)qrl::InputSmsPreview(groups.inputs, input, context, kNames);
            (void)qrl::DescribeInputEvent(groups.inputs, input, context);
        }
    });

    const CommandList first = ComposeAll(groups);
    Check(first.size() == 150 + 2 * qrl::kInputCount + qrl::kOutputCount);
    for (const qrl::PlannedCommand& command : first)
        Check(command.report.size() == 64);

    // An input's setting (0x0F) may read back as another one once: a code with a digit above 9 loads as the
    // custom code its digits add up to ("0D0" is event 130), and written back that code can name a catalogue
    // event whose cells cannot hold its group and zone, which then load as their defaults.
    qrl::fuzz::CheckReadBackSettles(first, {0x0F},
                                    [&context](const CommandList& c) { return ReadBackAndCompose(c, context); });
    return 0;
}
