#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qrl {

// One row of the module command table: an item (or a run of items) that the bulk read asks for.
struct tMODULEUsbCommand
{
    std::uint8_t code = 0;            // read/response code
    std::uint16_t responseLength = 0; // response payload length; cuts template records; 0 = never recorded
    std::uint16_t count = 0;          // items of the row, indexes 0..count-1
    bool enabled = false;             // the bulk read includes the row
    std::uint8_t subCode = 0;         // item group sent in request byte 1 (item names only)
    bool hasSubCode = false;          // request layout [code, sub, index] instead of [code, index, 0]
    std::int32_t minVersion = 0;      // firmware gate; 0 = no gate
    std::string minVariant;           // firmware gate; empty = none
    bool done = false;                // run-time: the bulk read has finished this row
};

// Which kind of index a range check is about: rows without a sub-code count items by request byte 1,
// rows with one by request byte 2.
enum class IndexKind
{
    WithoutSubCode,
    WithSubCode
};

// The firmware gate shared by the bulk read and the pages: passes when the row has no gate, when the
// module's version is higher, or when it is equal and the variant is at least the minimum.
bool PassesFirmwareGate(std::int32_t minVersion, const std::string& minVariant, std::int32_t version,
                        const std::string& variant);

// The 52 rows that drive the bulk read, in reading order. Adjusted in place at run time (model tweaks at
// every connect, the output-control number count, recall patrol), never reset between modules.
class ModuleCommandTable
{
public:
    static constexpr std::size_t kRowCount = 52;
    using Row = tMODULEUsbCommand;

    ModuleCommandTable();

    const std::array<Row, kRowCount>& Rows() const { return rows_; }

    // Counts and enabled flags that depend on the model named in the product string.
    void ApplyProductTweaks(const std::string& productString);
    // The output-control number list holds 150 entries on modules that have them, else 32.
    void SetPGMPhoneNumberCount(bool extended);
    void SetRecallPatrolEnabled(bool enabled);

    std::uint16_t ResponseLength(std::uint8_t code) const;
    bool IsKnownCode(std::uint8_t code) const;
    // First row with the code whose sub-code equals sub, or that has no sub-code (sub ignored).
    std::optional<std::size_t> FindRow(std::uint8_t code, std::uint8_t sub) const;
    std::optional<std::size_t> NextRowToRead(std::int32_t version, const std::string& variant) const;
    bool IndexInRange(std::size_t row, unsigned index, IndexKind kind) const;
    void ClearDoneFlags();
    void MarkDone(std::size_t row);

    // Number of request/response pairs a full read takes with the table as it stands.
    std::size_t PairsToRead(std::int32_t version, const std::string& variant) const;

    // For tests and the simulator: the row with the code (first match), if any.
    const Row* RowOf(std::uint8_t code, std::uint8_t sub = 0) const;

private:
    Row* MutableRow(std::uint8_t code);
    std::array<Row, kRowCount> rows_;
};

} // namespace qrl
