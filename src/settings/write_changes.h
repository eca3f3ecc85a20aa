#pragma once

// "Send changes": the write of all settings composed from the model as it stands, compared command by
// command with the same write composed right after the connected module was read (the baseline), so that
// only the commands that differ are sent. The module takes every write command on its own, so a part of
// the write leaves the module as the whole write would.
//
// And the check of a write: what the module answers for the items a write touched, composed again through
// the same model and compared with what was sent. Values the write changes on purpose (a user without a
// number gets notification word 0, and the like) are composed the same way both times, so they are no
// differences.

#include "link/qrl2.h"
#include "settings/command_list.h"
#include "settings/settings_listing.h"
#include "settings/template_file.h"
#include "settings/write_all.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrl {

class ModuleConfig;

// What a write command changes: the item its payload addresses (the code of the read that answers it) and,
// for commands that the list sends more than once for the same item, which of them.
struct CommandItem
{
    ItemAddress address;
    int occurrence = 0;
    auto operator<=>(const CommandItem&) const = default;
};

// The item of every command of a list, in the list's order.
std::vector<CommandItem> ItemsOf(const CommandList& commands);

// The commands of `current` whose item the baseline lacks or holds with other bytes, in current's order with
// their pauses.
CommandList ChangedCommands(const CommandList& baseline, const CommandList& current);

// The read requests that ask the module for the items of these commands (those a read can ask for).
std::vector<ItemAddress> ReadBackItems(const CommandList& commands);

// One setting as the pages show it, with its value before and after.
struct SettingChange
{
    SettingPlace place;
    std::string before; // as the listing prints it: "\"internet\"", 5, true
    std::string after;

    bool operator==(const SettingChange&) const = default;
};

// The settings that differ between two write lists of the same model, in a person's words: both lists are
// read into copies of the model as the module's answers, and the copies' listings are compared. `like`
// gives the model (product, type, catalogues) the lists were composed for.
std::vector<SettingChange> DescribeWriteDifference(const ModuleConfig& like, const CommandList& before,
                                                   const CommandList& after);

// The write of all settings a checked template holds: the template loaded into a copy of the model as
// "Load Template" loads it, then the write composed from the copy as a template records it. Two such lists,
// or one and the write composed from the pages, compare through DescribeWriteDifference. None when a value
// of the template cannot be written again. `like` gives the catalogues and phrases.
std::optional<CommandList> TemplateWrite(const ModuleConfig& like, const TemplateLoadResult& loaded);

// The write a completed read of the connected module gives, as the model keeps it for "Send changes"; none
// when a value read cannot be sent again.
std::optional<CommandList> ComposeBaseline(const ModuleConfig& config, bool settingsLocked);

// "Send changes" as far as it can be planned: the write's checks (nothing is sent when they refuse), the
// commands that differ from the baseline, and what they change in a person's words for the preview.
struct ChangesPlan
{
    std::optional<WriteAllRefusal> refusal;
    bool noBaseline = false; // the model has no baseline: only the full write can be offered
    CommandList commands;
    std::vector<SettingChange> preview;
};
ChangesPlan PlanChanges(const ModuleConfig& config, bool settingsLocked);

// The commands of `sent` that the module does not hold as sent: `heldNow` is the write composed from the
// model after the module's answers were read into it.
CommandList NotTaken(const CommandList& sent, const CommandList& heldNow);

} // namespace qrl
