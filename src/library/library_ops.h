#pragma once

// What the program does with the module library: keeps the configuration of the connected module when a read
// completes or a write is verified, and tells two kept configurations (or one and the pages) apart in a
// person's words, as the preview of "Send changes" does.

#include "library/module_library.h"
#include "link/qrl2.h"
#include "settings/module_config.h"
#include "settings/session_controller.h"
#include "settings/write_changes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrl::library {

EntryKind KindOf(Settlement how);

// The module the link has open, with the owner name the model holds.
ModuleFacts FactsOf(const ModuleConfig& config, const TQRL2& link);

// Records the configuration as "Save Template" records it and keeps it for the connected module. The model
// is not changed.
std::optional<Entry> KeepConfiguration(ModuleLibrary& library, const ModuleConfig& config, TQRL2& link, EntryKind kind,
                                       std::int64_t timeMs, std::string* error = nullptr);

// The settings that differ between two kept configurations, "before" the first. Nothing, with *error, when a
// file does not load or holds a value that cannot be written again.
std::optional<std::vector<SettingChange>> DescribeDifference(const ModuleConfig& like, const std::string& beforeFile,
                                                             const std::string& afterFile, std::string* error);
// The settings that differ between a kept configuration ("before") and the configuration on the pages. The
// pages are recorded as a template first, so both sides take the same way through a template load.
std::optional<std::vector<SettingChange>> DescribeDifferenceFromPages(const ModuleConfig& pages, TQRL2& link,
                                                                      const std::string& keptFile, std::string* error);

} // namespace qrl::library
