/*
 * Checks a configuration before a write of all settings, composes that write's commands and
 * estimates how long sending them takes. CheckWriteAll runs the module-only checks first and then
 * the conversion table; the first failure becomes a refusal that names the settings step to open.
 * ComposeWriteAll appends every group's commands to one list in a fixed order, and template mode
 * then zeroes every pause. PlanWriteAll joins the two, so commands are composed only when nothing
 * refuses.
 */
#include "settings/write_all.h"

#include "util/codepage.h"
#include "util/phrase_ids.h"

#include <functional>
#include <string_view>
#include <vector>

namespace qrl {
namespace {

// A conversion check of one group: the error text ("Ne HEX ...") or empty.
struct ConversionCheck
{
    // The settings step the refusal sends the user to.
    const char* step;
    // Returns the group's conversion error as ANSI text; an empty string means the group converts.
    std::function<std::string(const ModuleConfig&)> check;
};

// Lets the users check, which reports in wide text, fit the table's std::string signature.
std::string ToAnsi(const WideString& text)
{
    return WideToAnsi(text);
}

const std::vector<ConversionCheck>& ConversionChecks()
{
    // Built once, on the first call. The order of the entries is the order the checks run, so it
    // decides which error is reported when several groups fail: users, reporting, panel link,
    // remote server.
    static const std::vector<ConversionCheck> checks{
        {kUsersStep, [](const ModuleConfig& c) { return ToAnsi(CheckUsersConversions(c.Users())); }},
        {kGprsStep, [](const ModuleConfig& c) { return CheckReportingConversions(c.Reporting()); }},
        {kGsmModemStep, [](const ModuleConfig& c) { return CheckPanelLinkConversions(c.PanelLink()); }},
        {kRemoteServerStep, [](const ModuleConfig& c) { return CheckRemoteConversions(c.Remote()); }},
    };
    return checks;
}

WideString PhraseOr(const ModuleConfig& config, int number, std::u16string_view fallback)
{
    // The phrase lookup may be an empty function; then, or when the phrase comes back empty, the
    // built-in English text is used.
    WideString text = config.Phrases() ? config.Phrases()(number) : WideString();
    return text.empty() ? WideString(fallback) : text;
}

} // namespace

std::optional<WriteAllRefusal> CheckWriteAll(const ModuleConfig& config, WriteAllMode mode)
{
    // These run before the conversions, so a short PIN is reported ahead of any conversion error.
    // Template mode skips them.
    if (mode == WriteAllMode::Module) {
        if (!AccessPINLongEnough(config.Users()))
            return WriteAllRefusal{
                PhraseOr(config, phrase::PinTooShort, u"The access PIN must have at least 4 digits."), kUsersStep};
        if (!ChannelsReadyToWrite(config.Reporting()))
            return WriteAllRefusal{PhraseOr(config, phrase::ChannelAddressMissing,
                                            u"A reporting channel in use has no server address or port."),
                                   kGprsStep};
    }
    for (const ConversionCheck& c : ConversionChecks()) {
        // Stops at the first group with an error and turns its ANSI text back into wide text for
        // the message.
        if (const std::string error = c.check(config); !error.empty())
            return WriteAllRefusal{AnsiToWide(error), c.step};
    }
    return std::nullopt;
}

CommandList ComposeWriteAll(const ModuleConfig& config, bool settingsLocked, WriteAllMode mode)
{
    const ReportingGroup& reporting = config.Reporting();
    const GsmModemGroup& gsm = config.Gsm();
    const NamesGroup& names = config.Names();
    const UsersGroup& users = config.Users();
    const PanelLinkGroup& panel = config.PanelLink();
    // Each Compose call appends to out, so the order of the calls below is the order the module is
    // written in.
    CommandList out;

    // 1. Where to report, the APN, the USB password and the accounts.
    ComposeConnectionStrings(reporting, out);
    ComposeApnSettings(gsm, out);
    ComposeUsbPasswordAndAccounts(reporting, settingsLocked, out);
    ComposeOwnerName(names, out);
    // 2. The control words.
    ComposeControlWords(reporting, Prefer2G(gsm), out);
    ComposeSimPin(gsm, reporting.controlWord, out);
    // 3. Users, names and the output control numbers.
    ComposeUsers(users, config.Catalogues().customSms, config.Phrases(), out);
    ComposeItemNames(names, out);
    ComposeControlNumbers(config.Outputs(), out);
    // 4. Module options, keys, the cloud record and the phrases.
    ComposeModuleCr2(gsm, out);
    ComposeAccessPIN(users, out);
    ComposeHeartbeatKeysAndKissOff(reporting, out);
    ComposeAlarmSettings(config.Cloud(), out);
    ComposeMagellanPCPassword(panel, out);
    ComposeUnicodePhrases(names, out);
    // 5. Which elements are in use.
    ComposeUsedMasks(names, out);
    // 6. Network, panel link, remote server, inputs and outputs.
    ComposeSelectedNetwork(gsm, out);
    ComposePanelSerialSettings(panel, reporting.controlWord.moduleType, out);
    ComposeRemoteServer(config.Remote(), out);
    ComposeInputs(config.Inputs(), out);
    ComposeOutputs(config.Outputs(), out);
    // 7. Cloud control and the recall patrol.
    ComposeCloudControl(config.Cloud(), out);
    ComposeRecallPatrol(reporting, out);

    // The pauses are cleared after composing, so both modes produce the same bytes and differ only
    // in timing.
    if (mode == WriteAllMode::Template) {
        for (PlannedCommand& command : out)
            command.pauseAfterMs = 0;
    }
    return out;
}

WriteAllPlan PlanWriteAll(const ModuleConfig& config, bool settingsLocked, WriteAllMode mode)
{
    WriteAllPlan plan;
    plan.refusal = CheckWriteAll(config, mode);
    // When refused, commands stays empty.
    if (!plan.refusal)
        plan.commands = ComposeWriteAll(config, settingsLocked, mode);
    return plan;
}

long long MandatedSpacingMs(const CommandList& commands, int sendIntervalMs)
{
    long long total = 0;
    // For example, with an interval of 20 ms and pauses of 5, 5 and 10 ms, the total is 3 × 20 +
    // 20 = 80 ms.
    for (const PlannedCommand& command : commands)
        total += sendIntervalMs + command.pauseAfterMs;
    return total;
}

} // namespace qrl
