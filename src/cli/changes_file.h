#pragma once

// The changes file of `qrl-tool config apply`: a JSON object whose names are setting paths as `config show`
// prints them and whose values are the new values, for example
//     {"gsmModem.apn": "web.example", "users.Users[0].Number": "37060000001"}
// Objects may also nest as `config show` prints them ({"gsmModem": {"apn": "web.example"}}): their names
// are joined with '.'. The file comes from outside and is checked whole before anything is applied.

#include "settings/settings_edit.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qrl::cli {

// A changes file larger than this is refused unread.
inline constexpr std::size_t kMaxChangesFileBytes = 1 << 20;

struct ChangesRead
{
    std::vector<SettingEdit> edits; // in the order of their paths
    std::string error;              // one line, naming the path where there is one; empty: read

    bool ok() const { return error.empty(); }
};

// The edits a changes file's bytes hold.
ChangesRead ParseChanges(std::string_view bytes);

// Reads and parses the file; an unreadable or oversized file is an error like a malformed one.
ChangesRead ReadChangesFile(const std::string& fileName);

} // namespace qrl::cli
