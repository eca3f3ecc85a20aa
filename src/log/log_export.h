#pragma once

// Rows and memo lines written to files that people open elsewhere: the visible rows of the log window as
// comma-separated values, and the name rule of the plain text files the service page saves.

#include "util/bytes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qrl {

class LogStore;

// The rows as comma-separated values in UTF-8 (RFC 4180): the header line "DATETIME,SHORT,DATA", then one
// line per row in the order given, each ended by CR LF. A field with a comma, a double quote, a line break
// or blanks at its ends is quoted (quotes doubled); NUL characters are left out. A field that a spreadsheet
// would take for a formula (beginning with =, +, -, @, TAB or CR) gets a leading apostrophe, so that text
// from the module or a server is never run as one. Rows out of range are skipped.
std::string RowsAsCsv(const LogStore& store, std::span<const std::uint32_t> rows);

// The name with extension appended when the name itself has none (a dot in a folder name does not count).
std::string WithDefaultExtension(std::string_view fileName, std::string_view extension);

} // namespace qrl
