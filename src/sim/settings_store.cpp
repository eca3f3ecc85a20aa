#include "sim/settings_store.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace qrl::sim {
namespace {

// The output-control number list has room for 150 entries on every model; the PC reads 32 or 150 of
// them but always writes 150.
constexpr std::size_t kControlNumberCapacity = 150;

// A 62-byte payload filled field by field.
class Payload
{
public:
    Payload() : bytes_(SettingsStore::kPayloadSize, 0) {}

    Payload& Byte(std::size_t at, std::uint8_t value)
    {
        bytes_.at(at) = value;
        return *this;
    }
    Payload& Bytes(std::size_t at, std::initializer_list<std::uint8_t> values)
    {
        for (const std::uint8_t v : values)
            Byte(at++, v);
        return *this;
    }
    Payload& Text(std::size_t at, std::string_view text)
    {
        for (const char c : text)
            Byte(at++, static_cast<std::uint8_t>(c));
        return *this;
    }
    // UTF-16 big-endian, as the module keeps names and phrases.
    Payload& Wide(std::size_t at, std::string_view asciiText)
    {
        for (const char c : asciiText) {
            Byte(at++, 0);
            Byte(at++, static_cast<std::uint8_t>(c));
        }
        return *this;
    }
    Payload& Be16(std::size_t at, std::uint16_t v) { return Bytes(at, {std::uint8_t(v >> 8), std::uint8_t(v)}); }
    Payload& Le16(std::size_t at, std::uint16_t v) { return Bytes(at, {std::uint8_t(v), std::uint8_t(v >> 8)}); }
    Payload& Be32(std::size_t at, std::uint32_t v)
    {
        return Bytes(at, {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    }
    tduomenys Take() { return std::move(bytes_); }

private:
    tduomenys bytes_;
};

struct Item
{
    std::uint8_t group = 0;
    std::uint8_t index = 0;
    const std::string& product;
};

using Factory = tduomenys (*)(const Item&);

tduomenys Zeros(const Item&)
{
    return Payload().Take();
}

// Default item names: the English word and the number the pages show (zones and partitions count from 1,
// modules and users from 0).
struct NameGroup
{
    std::uint8_t group;
    std::string_view word;
    int firstNumber;
};
constexpr std::array<NameGroup, 5> kNameGroups{{
    {1, "Zone", 1},
    {2, "Module", 0},
    {3, "User", 0},
    {4, "Partition", 1},
    {5, "PGM", 1},
}};

tduomenys ItemName(const Item& item)
{
    Payload p;
    for (const NameGroup& g : kNameGroups)
        if (g.group == item.group)
            p.Wide(2, std::string(g.word) + std::to_string(item.index + g.firstNumber));
    return p.Take();
}

// The module's own SMS vocabulary; the later phrases are empty until the PC writes them.
constexpr std::array<std::string_view, 15> kPhrases{
    "Alarm",   "Armed", "Disarmed", "Trouble", "Restore", "Fire",   "Power",  "Medical",
    "Battery", "Panic", "Duress",   "Tamper",  "Test",    "Bypass", "System",
};

tduomenys Phrase(const Item& item)
{
    Payload p;
    if (item.index < kPhrases.size())
        p.Wide(1, kPhrases[item.index]);
    return p.Take();
}

// An input sends E130 (burglary) for group 1 and its own zone, contact NO, 400 ms sensitivity.
tduomenys InputSetting(const Item& item)
{
    const int zone = item.index + 1;
    return Payload()
        .Bytes(1, {0x00, 0x00, 4})
        .Be16(4, 0)
        .Bytes(6,
               {0x06, 0x13, 0x00, std::uint8_t(0x10 | (zone / 100)), std::uint8_t((zone / 10 % 10) << 4 | zone % 10)})
        .Take();
}

tduomenys InputSmsText(const Item& item)
{
    return Payload().Wide(1, "Input" + std::to_string(item.index + 1)).Take();
}

bool IsQrl1Family(const std::string& product)
{
    return product.find("QRL1") != std::string::npos;
}

struct SettingRow
{
    std::uint8_t code;
    Addressing addressing;
    bool writable;
    Factory factory;
};

using enum Addressing;

// Every setting the module keeps, with the layout of its payload (payload byte 0 is the first byte after
// the response code) and its factory value.
const std::array kSettings{
    SettingRow{0x80, Single, true, Zeros}, // channel 1 address
    SettingRow{0x81, Single, true, [](const Item&) { return Payload().Text(0, "internet").Take(); }}, // APN
    SettingRow{0x82, Single, true, Zeros},                                                            // APN user name
    SettingRow{0x83, Single, true, Zeros},                                                            // APN password
    // Both channels unused with the first protocol, "put same to PSTN" on.
    SettingRow{0x84, Single, true, [](const Item&) { return Payload().Be32(0, 0x00003011).Take(); }},
    SettingRow{0x85, Single, true, Zeros},                                                         // channel 2 address
    SettingRow{0x86, Single, true, Zeros},                                                         // third address
    SettingRow{0x87, Single, true, Zeros},                                                         // USB password: none
    SettingRow{0x88, Indexed, true, [](const Item&) { return Payload().Text(1, "0000").Take(); }}, // accounts
    SettingRow{0x89, Single, true, Zeros},                                                         // owner name
    // Modem restart every 6 hours, heartbeat period 600 s (not enabled).
    SettingRow{0x8A, Single, true, [](const Item&) { return Payload().Be32(0, (600u << 8) | (5u << 3)).Take(); }},
    // No number; alarm SMS, trouble SMS and a call on alarm.
    SettingRow{0x8B, Indexed, true, [](const Item&) { return Payload().Le16(16, 0x00C4).Take(); }},
    SettingRow{0x8C, Single, true, Zeros},                                                    // SMS/PSTN control word
    SettingRow{0x8F, Indexed, true, InputSetting},                                            // inputs
    SettingRow{0x90, Grouped, true, ItemName},                                                // item names
    SettingRow{0x91, Indexed, true, Zeros},                                                   // output control numbers
    SettingRow{0x92, Indexed, true, [](const Item&) { return Payload().Be16(2, 1).Take(); }}, // manual, 1 s
    SettingRow{0x93, Indexed, true, InputSmsText},
    SettingRow{0x94, Single, true, [](const Item&) { return Payload().Be32(0, 0x2604FFFF).Take(); }}, // PIN 2604
    SettingRow{0x97, Single, false,
               [](const Item&) { return Payload().Text(0, "DM100 rev.02 IMEI:356000012345678").Take(); }},
    SettingRow{0x98, Single, true, Zeros},                                                        // SIM PIN
    SettingRow{0x99, Single, true, [](const Item&) { return Payload().Be16(0, 0x0602).Take(); }}, // E602, off
    // Recall patrol E406 group 0 zone 1, not enabled.
    SettingRow{0x9B, Single, true,
               [](const Item&) {
                   return Payload().Bytes(0, {0x06, 0x40, 0x60, 0x00, 0x01}).Take();
               }},
    SettingRow{0x9C, Indexed, true, Zeros},                                                    // channel keys
    SettingRow{0x9D, Indexed, true, Zeros},                                                    // zone voice indexes
    SettingRow{0x9E, Single, true, [](const Item&) { return Payload().Be16(0, 800).Take(); }}, // kiss-off, ms
    // Privacy boxes set, ping code 5; QRL1 modules stay connected to the cloud server.
    SettingRow{0x9F, Single, true,
               [](const Item& item) {
                   const std::uint8_t stay = IsQrl1Family(item.product) ? 0x20 : 0x00;
                   return Payload().Bytes(6, {0x03, 0x80}).Byte(13, std::uint8_t(0x14 | stay)).Take();
               }},
    // Voice language name: item 0 carries [0, 0, length, name]; the other item is empty.
    SettingRow{0xA0, Indexed, false,
               [](const Item& item) {
                   return item.index == 0 ? Payload().Byte(2, 7).Text(3, "English").Take() : Payload().Take();
               }},
    SettingRow{0xA2, Single, true, [](const Item&) { return Payload().Be16(0, 0xAAAA).Take(); }}, // panel PC password
    // Used elements: users 0-3 and 40, modules 0 and 1, zones 1-8, PGMs 1 and 2, partition 1.
    SettingRow{0xA5, Single, true,
               [](const Item&) {
                   return Payload().Bytes(0, {0x0F, 0, 0, 0, 0, 0x01}).Take();
               }},
    SettingRow{0xA7, Single, false, Zeros}, // system BI, not registered yet
    SettingRow{0xA8, Single, true, [](const Item&) { return Payload().Byte(0, 0x03).Take(); }},
    SettingRow{0xA9, Single, true, [](const Item&) { return Payload().Byte(0, 0xFF).Take(); }},
    SettingRow{0xAA, Indexed, true, Zeros}, // registered GPRS users
    SettingRow{0xAB, Single, true, Zeros},  // selected network: automatic
    SettingRow{0xAC, Indexed, true, Phrase},
    SettingRow{0xAD, Single, true, [](const Item&) { return Payload().Byte(0, 0x03).Take(); }},
    SettingRow{0xAE, Single, true, [](const Item&) { return Payload().Byte(0, 0x01).Take(); }},
    SettingRow{0xAF, Indexed, true, Zeros}, // custom event SMS slots
    SettingRow{0xB0, Indexed, true, Zeros}, // their recipients
    SettingRow{0xB1, Single, true, Zeros},  // automatic mode
    SettingRow{0xB2, Single, true, Zeros},  // panel serial configuration
    SettingRow{0xB3, Single, true, [](const Item&) { return Payload().Be32(0, 38400).Take(); }},
    // Remote server: "no settings yet" marks.
    SettingRow{0xB4, Single, true, [](const Item&) { return Payload().Byte(31, 0xFF).Take(); }},
    SettingRow{0xB5, Single, true, [](const Item&) { return Payload().Byte(49, 0xFF).Take(); }},
    SettingRow{0xB6, Single, true, Zeros},
    SettingRow{0xB8, Single, true, [](const Item&) { return Payload().Be32(0, 0x00000002).Take(); }}, // regular SIM
};

const SettingRow* FindSetting(std::uint8_t code)
{
    const auto it = std::find_if(kSettings.begin(), kSettings.end(), [code](const auto& r) { return r.code == code; });
    return it == kSettings.end() ? nullptr : &*it;
}

tduomenys Fitted(std::span<const std::uint8_t> payload)
{
    tduomenys bytes(SettingsStore::kPayloadSize, 0);
    std::copy_n(payload.begin(), std::min(payload.size(), bytes.size()), bytes.begin());
    return bytes;
}

} // namespace

SettingsStore::SettingsStore(const std::string& product) : product_(product)
{
    layout_.ApplyProductTweaks(product);
    ResetToFactoryDefaults();
}

void SettingsStore::ResetToFactoryDefaults()
{
    items_.clear();
    for (const SettingRow& row : kSettings) {
        if (row.addressing == Grouped) {
            for (const NameGroup& g : kNameGroups)
                for (std::size_t i = 0; i < Capacity(row.code, g.group); ++i)
                    items_[{row.code, g.group, std::uint8_t(i)}] = row.factory({g.group, std::uint8_t(i), product_});
        } else {
            for (std::size_t i = 0; i < Capacity(row.code); ++i)
                items_[{row.code, 0, std::uint8_t(i)}] = row.factory({0, std::uint8_t(i), product_});
        }
    }
}

std::optional<Addressing> SettingsStore::AddressingOf(std::uint8_t code)
{
    const SettingRow* row = FindSetting(code);
    return row ? std::optional(row->addressing) : std::nullopt;
}

std::size_t SettingsStore::Capacity(std::uint8_t code, std::uint8_t group) const
{
    const auto addressing = AddressingOf(code);
    if (!addressing)
        return 0;
    switch (*addressing) {
    case Single:
        return group == 0 ? 1 : 0;
    case Indexed:
        if (group != 0)
            return 0;
        if (code == 0x91)
            return kControlNumberCapacity;
        if (const auto* row = layout_.RowOf(code))
            return row->count;
        return 0;
    case Grouped:
        if (const auto i = layout_.FindRow(code, group); i && layout_.Rows()[*i].hasSubCode)
            return layout_.Rows()[*i].count;
        return 0;
    }
    return 0;
}

bool SettingsStore::Contains(const SettingKey& key) const
{
    const auto addressing = AddressingOf(key.code);
    if (!addressing || (*addressing == Single && key.index != 0))
        return false;
    return key.index < Capacity(key.code, key.group);
}

std::optional<SettingKey> SettingsStore::ReadKey(std::uint8_t code, std::uint8_t b1, std::uint8_t b2) const
{
    const auto addressing = AddressingOf(code);
    if (!addressing)
        return std::nullopt;
    SettingKey key{code, 0, 0};
    if (*addressing == Indexed)
        key.index = b1;
    else if (*addressing == Grouped)
        key = {code, b1, b2};
    return Contains(key) ? std::optional(key) : std::nullopt;
}

std::optional<SettingKey> SettingsStore::WriteKey(std::uint8_t writeCode, std::span<const std::uint8_t> payload) const
{
    if (writeCode >= 0x80)
        return std::nullopt;
    const std::uint8_t code = writeCode | 0x80;
    const SettingRow* row = FindSetting(code);
    if (!row || !row->writable)
        return std::nullopt;
    const std::uint8_t p0 = payload.size() > 0 ? payload[0] : 0;
    const std::uint8_t p1 = payload.size() > 1 ? payload[1] : 0;
    return ReadKey(code, p0, p1);
}

std::optional<tduomenys> SettingsStore::Get(const SettingKey& key) const
{
    const auto it = items_.find(key);
    return it == items_.end() ? std::nullopt : std::optional(it->second);
}

bool SettingsStore::Set(const SettingKey& key, std::span<const std::uint8_t> payload)
{
    if (!Contains(key))
        return false;
    items_[key] = Fitted(payload);
    return true;
}

tduomenys SettingsStore::Answer(const SettingKey& key) const
{
    auto bytes = Get(key);
    if (!bytes)
        return {};
    switch (*AddressingOf(key.code)) {
    case Single:
        break;
    case Indexed:
        (*bytes)[0] = key.index;
        break;
    case Grouped:
        (*bytes)[0] = key.group;
        (*bytes)[1] = key.index;
        break;
    }
    return *bytes;
}

std::uint32_t SettingsStore::ModuleControlWord() const
{
    const tduomenys w = *Get({0x8A, 0, 0});
    return std::uint32_t(w[0]) << 24 | std::uint32_t(w[1]) << 16 | std::uint32_t(w[2]) << 8 | w[3];
}

AnsiString SettingsStore::UsbPassword() const
{
    const tduomenys p = *Get({0x87, 0, 0});
    const auto end = std::find(p.begin(), p.begin() + 16, std::uint8_t{0});
    return AnsiString(p.begin(), end);
}

} // namespace qrl::sim
