/*
 * Renders the simulated modem's operator search as answer pages. A start records when the scan
 * finishes, and each page holds one of at most eight operators. A page asked for before that time
 * is marked not ready, and one asked for before any scan or past the last operator is empty.
 */
#include "sim/operator_scan.h"

#include "sim/settings_store.h"

#include <algorithm>

namespace qrl::sim {
namespace {

// Page layout: page, status, name (20 bytes), identifier (7 bytes), level byte, access technology.
constexpr std::size_t kStatusAt = 1;
constexpr std::size_t kNameAt = 2;
constexpr std::size_t kNameSize = 20;
constexpr std::size_t kIdentifierAt = 22;
constexpr std::size_t kIdentifierSize = 7;
constexpr std::size_t kLevelAt = 29;
constexpr std::size_t kTechnologyAt = 30;
constexpr std::uint8_t kNotReady = 0x80;

// Copies at most size bytes with no terminator; shorter text leaves the page's zeros after it,
// longer text is cut.
void PutText(tduomenys& bytes, std::size_t at, const std::string& text, std::size_t size)
{
    std::copy_n(text.begin(), std::min(text.size(), size), bytes.begin() + at);
}

} // namespace

std::vector<NetworkOperator> DefaultOperators()
{
    return {
        {2, "Demo Telecom", "24601", 20, 7},
        {1, "Sample Mobile", "24602", 14, 2},
        {1, "Test Net", "24603", 9, 0},
        {3, "Example GSM", "24605", 5, 0},
    };
}

OperatorScan::OperatorScan() : operators_(DefaultOperators()) {}

void OperatorScan::SetOperators(std::vector<NetworkOperator> operators)
{
    // Each page holds one operator, so ten operators keep only the first eight.
    if (operators.size() > kPageCount)
        operators.resize(kPageCount);
    operators_ = std::move(operators);
}

void OperatorScan::Start(std::int64_t nowMs, int delayMs)
{
    // A negative delay counts as zero, so the result is ready at once.
    finishesAt_ = nowMs + std::max(delayMs, 0);
}

tduomenys OperatorScan::Page(std::uint8_t page, std::int64_t nowMs) const
{
    tduomenys bytes(SettingsStore::kPayloadSize, 0);
    bytes[0] = page;
    if (Running(nowMs)) {
        bytes[kLevelAt] = kNotReady;
        return bytes;
    }
    if (!HasResult(nowMs) || page >= operators_.size())
        return bytes;
    const NetworkOperator& op = operators_[page];
    bytes[kStatusAt] = op.status;
    PutText(bytes, kNameAt, op.name, kNameSize);
    PutText(bytes, kIdentifierAt, op.identifier, kIdentifierSize);
    // Masking to six bits keeps a real level from looking like the 0x80 not-ready mark.
    bytes[kLevelAt] = op.level & 0x3F;
    bytes[kTechnologyAt] = op.technology;
    return bytes;
}

} // namespace qrl::sim
