#include "link/command_table.h"

namespace qrl {
namespace {

using Row = tMODULEUsbCommand;

// code, response length, count, enabled, sub-code, has sub-code, minimum version, minimum variant
Row R(std::uint8_t code, std::uint16_t length, std::uint16_t count, bool enabled = true)
{
    return Row{code, length, count, enabled, 0, false, 0, {}, false};
}
Row Group(std::uint8_t sub, std::uint16_t count)
{
    return Row{0x90, 34, count, true, sub, true, 0, {}, false};
}
Row Gated(std::uint8_t code, std::uint16_t length, std::uint16_t count, std::int32_t version,
          const char* variant)
{
    return Row{code, length, count, true, 0, false, version, variant, false};
}

const std::array<Row, ModuleCommandTable::kRowCount> kInitialRows = {
    R(0x80, 50, 1),              // reporting channel 1 address
    R(0x81, 50, 1),              // APN
    R(0x82, 32, 1),              // APN user name
    R(0x83, 32, 1),              // APN password
    R(0x84, 4, 1),               // reporting control word
    R(0x85, 50, 1),              // reporting channel 2 address
    R(0x86, 50, 1, false),       // third address, never read
    R(0x87, 16, 1),              // USB password
    R(0x88, 5, 2),               // reserve accounts
    R(0x89, 32, 1),              // owner name
    R(0x8A, 4, 1),               // module control word
    R(0x8B, 20, 5),              // user phone numbers
    R(0x8C, 4, 1),               // SMS/PSTN control word
    R(0x8F, 11, 6),              // input settings
    Group(1, 64),                // item names: five groups
    Group(2, 16),
    Group(3, 64),
    Group(4, 8),
    Group(5, 16),
    R(0x91, 20, 32),             // output control numbers
    R(0x92, 4, 3),               // output settings
    R(0x93, 61, 6),              // input SMS texts
    R(0x94, 4, 1),               // access PIN
    R(0x97, 0, 1),               // modem data (read only)
    R(0x98, 8, 1),               // SIM PIN
    R(0x99, 2, 1),               // heartbeat event
    R(0x9C, 17, 2),              // channel AES keys
    R(0x9D, 9, 64, false),       // zone voice indexes, never part of a bulk read
    R(0x9E, 2, 1),               // PSTN kiss-off
    R(0x9F, 16, 1),              // alarm settings record
    R(0xA0, 0, 2, false),        // voice language name (voice models only)
    R(0xA2, 2, 1),               // panel PC password
    R(0xA5, 8, 1),               // used users
    R(0xA7, 0, 1),               // system report (read only)
    R(0xA8, 2, 1),               // used modules
    R(0xA9, 8, 1),               // used zones
    R(0xAA, 59, 10),             // registered GPRS users
    R(0x45, 0, 8),               // network operator pages (read only)
    R(0xAB, 8, 1),               // selected network
    R(0xAC, 51, 50),             // phrases
    R(0xAD, 2, 1),               // used outputs
    R(0xAE, 1, 1),               // used partitions
    Gated(0xAF, 61, 20, 104, "h"), // custom event SMS slots
    Gated(0xB0, 5, 10, 104, "h"),  // custom event SMS recipients
    R(0xB2, 1, 1),               // panel serial configuration
    R(0xB3, 4, 1),               // panel serial baud rate
    R(0xB4, 32, 1),              // remote server settings
    R(0xB5, 50, 1),              // remote server address
    R(0xB6, 16, 1),              // remote server key
    R(0xB8, 4, 1),               // module control word 2
    Gated(0xB1, 1, 1, 104, "d"), // automatic mode
    R(0x9B, 5, 1, false),        // recall patrol, enabled when the module announces it
};

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

} // namespace

bool PassesFirmwareGate(std::int32_t minVersion, const std::string& minVariant, std::int32_t version,
                        const std::string& variant)
{
    if (minVersion == 0 || minVersion < version)
        return true;
    if (minVersion > version)
        return false;
    return minVariant.empty() || variant >= minVariant; // std::string compares byte-wise
}

ModuleCommandTable::ModuleCommandTable() : rows_(kInitialRows) {}

ModuleCommandTable::Row* ModuleCommandTable::MutableRow(std::uint8_t code)
{
    for (Row& r : rows_)
        if (r.code == code)
            return &r;
    return nullptr;
}

const ModuleCommandTable::Row* ModuleCommandTable::RowOf(std::uint8_t code, std::uint8_t sub) const
{
    const auto i = FindRow(code, sub);
    return i ? &rows_[*i] : nullptr;
}

void ModuleCommandTable::ApplyProductTweaks(const std::string& p)
{
    const bool e4 = Contains(p, "QRL0E4");
    const bool g = Contains(p, "QRL1G") || Contains(p, "QRL0G"); // also the QRL0G_(V) voice models
    const bool pg = Contains(p, "QRL1PG");
    const bool voice = Contains(p, "QRL0G_(V)") || Contains(p, "QRL0G_(VP)");

    const std::uint16_t inputs = e4 ? 5 : (pg || g) ? 6 : 2;
    MutableRow(0x8F)->count = inputs;
    MutableRow(0x93)->count = inputs;
    MutableRow(0x92)->count = (e4 || g || pg) ? 3 : 1;
    MutableRow(0xA0)->enabled = voice;
}

void ModuleCommandTable::SetPGMPhoneNumberCount(bool extended) { MutableRow(0x91)->count = extended ? 150 : 32; }

void ModuleCommandTable::SetRecallPatrolEnabled(bool enabled) { MutableRow(0x9B)->enabled = enabled; }

std::uint16_t ModuleCommandTable::ResponseLength(std::uint8_t code) const
{
    for (const Row& r : rows_)
        if (r.code == code)
            return r.responseLength;
    return 0;
}

bool ModuleCommandTable::IsKnownCode(std::uint8_t code) const
{
    for (const Row& r : rows_)
        if (r.code == code)
            return true;
    return false;
}

std::optional<std::size_t> ModuleCommandTable::FindRow(std::uint8_t code, std::uint8_t sub) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].code == code && (!rows_[i].hasSubCode || rows_[i].subCode == sub))
            return i;
    return std::nullopt;
}

std::optional<std::size_t> ModuleCommandTable::NextRowToRead(std::int32_t version, const std::string& variant) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        if (r.enabled && !r.done && PassesFirmwareGate(r.minVersion, r.minVariant, version, variant))
            return i;
    }
    return std::nullopt;
}

bool ModuleCommandTable::IndexInRange(std::size_t row, unsigned index, IndexKind kind) const
{
    if (row >= rows_.size())
        return false;
    const Row& r = rows_[row];
    const bool kindMatches = (kind == IndexKind::WithSubCode) == r.hasSubCode;
    return kindMatches && (index % 256) < r.count;
}

void ModuleCommandTable::ClearDoneFlags()
{
    for (Row& r : rows_)
        r.done = false;
}

void ModuleCommandTable::MarkDone(std::size_t row)
{
    if (row < rows_.size())
        rows_[row].done = true;
}

std::size_t ModuleCommandTable::PairsToRead(std::int32_t version, const std::string& variant) const
{
    std::size_t pairs = 0;
    for (const Row& r : rows_)
        if (r.enabled && PassesFirmwareGate(r.minVersion, r.minVariant, version, variant))
            pairs += r.count;
    return pairs;
}

} // namespace qrl
