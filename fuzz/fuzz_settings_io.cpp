// Answers of a module (or records of a template) that may hold anything, fed to the input and output
// processors. The first byte picks the response, the rest is its payload. After every answer the pages are
// refreshed and the write of all settings is composed, so whatever the module reported must load into the
// controls and turn into well-formed commands.

#include "settings/inputs.h"
#include "settings/outputs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using qrl::TCIDDescription;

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

const std::vector<TCIDDescription> kCatalogue{
    Event("1100", "partition", "zone", true), Event("1121", "partition", "user", false),
    Event("1130", "partition", "zone", true), Event("1401", "partition", "user", false),
    Event("1300", "null", "module", true),    Event("3401", "partition", "user", false),
};

const qrl::InputNames kNames{
    [](int, int) { return qrl::WideString(u"name"); },
    [](int) { return qrl::WideString(u"phrase"); },
};

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static qrl::InputsGroup inputs;
    static qrl::OutputsGroup outputs;
    const qrl::tduomenys payload(data + 1, data + size);
    const bool alarmSystem = (data[0] & 0x10) != 0;
    switch (data[0] & 0x03) {
    case 0:
        qrl::ProcessInputSetting(inputs, payload);
        break;
    case 1:
        qrl::ProcessInputSMSText(inputs, payload);
        break;
    case 2:
        qrl::ProcessOutputSetting(outputs, payload);
        break;
    default:
        qrl::ProcessPGMPhoneNumber(outputs, payload);
        break;
    }

    qrl::InputsContext context;
    context.model = qrl::IoModelFromProduct("QRL1PG v1.00", true);
    context.alarmSystem = alarmSystem;
    context.esim = (data[0] & 0x20) != 0;
    context.catalogue = kCatalogue;
    qrl::RefreshInputs(inputs, context);
    qrl::RefreshOutputs(outputs);
    for (int input = 0; input < qrl::kInputCount; ++input) {
        Check(inputs.controls[input].eventIndex >= 0 &&
              inputs.controls[input].eventIndex <= static_cast<int>(kCatalogue.size()));
        (void)qrl::InputSmsPreview(inputs, input, context, kNames);
        (void)qrl::DescribeInputEvent(inputs, input, context);
    }

    qrl::CommandList commands;
    qrl::ComposeControlNumbers(outputs, commands);
    qrl::ComposeInputs(inputs, commands);
    qrl::ComposeOutputs(outputs, commands);
    Check(commands.size() == 150 + 2 * qrl::kInputCount + qrl::kOutputCount);
    for (const qrl::PlannedCommand& command : commands)
        Check(command.report.size() == 64);
    return 0;
}
