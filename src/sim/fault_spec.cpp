/*
 * Parses a comma-separated list of key=value faults into a copy of the simulator options and
 * writes the copy back only when every part is accepted. The three probabilities are read digit by
 * digit, while latency, unplug and seed go through from_chars with an upper limit. The first bad
 * part stops parsing and its text is put into the returned error.
 */
#include "sim/fault_spec.h"

#include <charconv>
#include <limits>

namespace qrl::sim {
namespace {

constexpr int kMaxLatencyMs = 60000;

// Accepts up to nine digits on each side of one optional point. For example, "0.05" gives 0, then
// 0 + 0*0.1 + 5*0.01 = 0.05. ".5" and "1." are accepted.
std::optional<double> Probability(std::string_view text)
{
    // Read by hand: the C library's conversions follow the user's locale, whose decimal mark may be a comma.
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    // A second point ends up in the fraction, so its digit check fails.
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view part) {
        return part.size() <= 9 && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Empty text and a lone "." are refused here, since both of their parts would be empty and
    // would pass the digit check.
    if (text.empty() || text == "." || !digits(whole) || !digits(fraction))
        return std::nullopt;
    double value = 0;
    for (const char c : whole)
        value = value * 10 + (c - '0');
    double scale = 1;
    for (const char c : fraction)
        value += (c - '0') * (scale /= 10);
    // "5." or "1.5" give more than 1 and are refused.
    return value <= 1.0 ? std::optional(value) : std::nullopt;
}

// The whole text must be consumed, so "5ms" fails. A value too large for T makes from_chars report
// an error.
template <class T>
std::optional<T> Whole(std::string_view text, T most)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > most)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> ApplyFaultSpec(std::string_view spec, SimulatorOptions& options)
{
    // Working on a copy keeps options unchanged when a later part fails.
    SimulatorOptions changed = options;
    while (!spec.empty()) {
        const std::size_t comma = spec.find(',');
        const std::string_view part = spec.substr(0, comma);
        // A trailing comma ends the loop cleanly. An empty part between two commas has an empty
        // key and is reported as an unknown fault.
        spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
        const std::size_t equals = part.find('=');
        const std::string_view key = part.substr(0, equals);
        // A part without '=' has an empty value, which every reader below refuses.
        const std::string_view value = equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
        const auto bad = [&part](const char* what) { return "'" + std::string(part) + "': " + what; };
        if (key == "drop" || key == "repeat" || key == "garbage") {
            const auto p = Probability(value);
            if (!p)
                return bad("a probability from 0 to 1, such as 0.05");
            (key == "drop"     ? changed.faults.dropProbability
             : key == "repeat" ? changed.faults.repeatProbability
                               : changed.faults.garbageProbability) = *p;
        } else if (key == "latency") {
            const auto ms = Whole<int>(value, kMaxLatencyMs);
            if (!ms)
                return bad("milliseconds from 0 to 60000");
            changed.answerLatencyMs = *ms;
        } else if (key == "unplug") {
            const auto n = Whole<std::uint64_t>(value, std::numeric_limits<std::uint64_t>::max());
            if (!n)
                return bad("a number of reports");
            changed.faults.unplugAfterReports = *n;
        } else if (key == "seed") {
            const auto s = Whole<std::uint32_t>(value, std::numeric_limits<std::uint32_t>::max());
            if (!s)
                return bad("a whole number");
            changed.seed = *s;
        } else {
            return bad("unknown fault; use drop, repeat, garbage, latency, unplug or seed");
        }
    }
    options = changed;
    return std::nullopt;
}

} // namespace qrl::sim
