#pragma once

// The write of all settings ("Send data to Module", "Send Settings", and the recording of a template): the
// commands every settings group contributes, in the one order the module is written in, each with the
// pause that follows it on top of the link's send interval.
//
// Before anything is composed the configuration is checked. A write to a module needs an access PIN of at
// least 4 digits and, for every reporting channel in use, an address and a port. Every value that has to be
// converted on the way (the keys of both channels and of the remote server, the panel's PC password, the
// PIN digits) is converted once up front, for templates too, so a bad value refuses the whole write instead
// of leaving a module half written.

#include "settings/command_list.h"
#include "settings/module_config.h"
#include "util/bytes.h"

#include <optional>
#include <string>

namespace qrl {

enum class WriteAllMode
{
    Module,   // sent to a module: every check, the stated pauses
    Template, // recorded: only the conversion checks, no pauses
};

// Why the write does not start, and the settings step the user is sent to.
struct WriteAllRefusal
{
    WideString message;
    std::string step; // "Users", "GPRS", "GSM Modem" or "Remote server"

    bool operator==(const WriteAllRefusal&) const = default;
};
inline constexpr const char* kGsmModemStep = "GSM Modem";
inline constexpr const char* kRemoteServerStep = "Remote server";

// Checks in the order the user meets them: the PIN length, the channels' addresses and ports (both not in
// template mode), then the conversions: the PIN digits, the channel keys, the panel's PC password and the
// remote server's key. nullopt: the write may go.
std::optional<WriteAllRefusal> CheckWriteAll(const ModuleConfig& config, WriteAllMode mode);

// The commands of the write, checks assumed passed (a value CheckWriteAll refuses raises ConvertError).
// settingsLocked is the module's lock: the USB password is not written while it is set.
//
//  1. connection strings of channels 1 and 2, APN, APN user name and password, USB password, accounts of
//     channel 2 and 1, owner name;
//  2. `TCPCR`, `QRL2CR`, SIM PIN (only with "Use SIM PIN");
//  3. the 20 custom event SMS slots, each user's number and word with its slot mask, the SMS/PSTN word, the
//     names of every element, the 150 output control numbers;
//  4. `ModuleCr2`, access PIN, heartbeat event, keys of channels 1 and 2, kiss-off time, the cloud record,
//     the panel's PC password, the 50 additional phrases (10 ms after the last);
//  5. the used masks of users, modules, zones, PGMs and partitions (10 ms each);
//  6. the operator choice, panel series and baud rate, the remote server (10 ms each), the inputs' settings
//     and SMS texts, the outputs;
//  7. the cloud control (10 ms), the recall patrol record (10 ms, while its group is shown).
// Pauses are 5 ms unless stated; in template mode every pause is 0.
CommandList ComposeWriteAll(const ModuleConfig& config, bool settingsLocked, WriteAllMode mode);

struct WriteAllPlan
{
    std::optional<WriteAllRefusal> refusal;
    CommandList commands; // empty when refused
};
// CheckWriteAll, then ComposeWriteAll.
WriteAllPlan PlanWriteAll(const ModuleConfig& config, bool settingsLocked, WriteAllMode mode);

// The least time the link takes to send a list: its send interval after every command plus the pauses.
long long MandatedSpacingMs(const CommandList& commands, int sendIntervalMs);

} // namespace qrl
