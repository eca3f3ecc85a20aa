#pragma once

// The simulated module's memory: one payload per setting item, addressed the way the module's read
// requests and write commands address it, initialised to factory defaults.

#include "link/command_table.h"
#include "link/device_bus.h"
#include "util/bytes.h"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace qrl::sim {

// How a setting's items are told apart: a single item; one of several, by an index in request byte 1 and
// payload byte 0; or, for item names, a group in byte 1 / payload byte 0 and an index in byte 2 / payload
// byte 1.
enum class Addressing : std::uint8_t
{
    Single,
    Indexed,
    Grouped,
};

// One item: its read/response code, its group (item names only) and its index (0 for single items).
struct SettingKey
{
    std::uint8_t code = 0;
    std::uint8_t group = 0;
    std::uint8_t index = 0;
    auto operator<=>(const SettingKey&) const = default;
};

class SettingsStore
{
public:
    // A response carries 62 payload bytes; every item is kept at that size.
    static constexpr std::size_t kPayloadSize = kInputReportSize - 2;

    // The product string decides how many inputs and outputs the module has and a few defaults.
    explicit SettingsStore(const std::string& product);

    void ResetToFactoryDefaults();

    static std::optional<Addressing> AddressingOf(std::uint8_t code);
    // Number of items of the code (of the group for item names); 0 when the module has no such setting.
    std::size_t Capacity(std::uint8_t code, std::uint8_t group = 0) const;
    bool Contains(const SettingKey& key) const;

    // The item a read request [code, b1, b2] asks for, if the module has it.
    std::optional<SettingKey> ReadKey(std::uint8_t code, std::uint8_t b1, std::uint8_t b2) const;
    // The item a write command addresses: its code with the top bit set and the index (and group) from the
    // start of its payload. None for read-only settings and items the module does not have.
    std::optional<SettingKey> WriteKey(std::uint8_t writeCode, std::span<const std::uint8_t> payload) const;

    std::optional<tduomenys> Get(const SettingKey& key) const;
    // Every item the module holds.
    const std::map<SettingKey, tduomenys>& Items() const { return items_; }
    // Stores the payload cut or zero-filled to 62 bytes; false (nothing stored) for an unknown item.
    bool Set(const SettingKey& key, std::span<const std::uint8_t> payload);
    // The payload that answers a read of the item: the stored bytes with its index (and group) echoed
    // where the PC looks for them. Empty for an unknown item.
    tduomenys Answer(const SettingKey& key) const;

    // Frequently needed values.
    std::uint32_t ModuleControlWord() const; // QRL2CR, big-endian at payload 0..3 of 0x8A
    AnsiString UsbPassword() const;          // 0x87, up to the first zero byte

private:
    std::string product_;
    ModuleCommandTable layout_; // item counts of this model
    std::map<SettingKey, tduomenys> items_;
};

} // namespace qrl::sim
