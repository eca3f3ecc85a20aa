#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace qrl {

// The whole content of a regular file as bytes; nullopt (and the reason in *error) when the file is
// missing, is not a regular file or cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& fileName, std::error_code* error = nullptr);

// Replaces (or creates) a file with the given bytes so that no failure leaves a half-written file: the
// bytes go to a temporary file in the same folder, which is flushed to disk and then renamed over the
// target. Missing folders of the path are created. A replaced file keeps its permissions; a symbolic
// link is followed, so the file it points to is replaced. On failure nothing is left behind, an existing
// file is unchanged, and the reason is stored in *error.
bool WriteFileAtomically(const std::string& fileName, std::string_view bytes, std::error_code* error = nullptr);

} // namespace qrl
