/*
 * Maps zone voice slots between the module's one-byte codes and voice phrase numbers, and keeps
 * each slot's text in step with the voice phrase list. Responses (slot codes, language name)
 * update a ZoneVoiceGroup, GetZoneVoiceData turns a zone back into its payload, and
 * ChooseSlotPhrase applies the page's choice. Paths that change slot numbers or the list end in
 * RefreshZoneVoiceTexts, except ChooseSlotPhrase, which copies the text itself. Defaults are made
 * by feeding zero payloads through the same response processing.
 */
#include "settings/zone_voice.h"

#include "util/codecs.h"
#include "util/codepage.h"

#include <algorithm>

namespace qrl {
namespace {

constexpr std::uint8_t kNoPhraseCode = 0;
constexpr std::uint8_t kNoPhraseCodeAlt = 255;
constexpr int kCodeOffset = 700; // code c names voice phrase c + 700
// A phrase from 701 on goes out as its number plus 68, modulo 256 (number - 700 for 701..954).
constexpr int kPhraseToCodeAdd = 68;

// Voice language name record: two zero bytes, the length, the name.
constexpr std::size_t kLanguageMinLength = 5;
// With a minimum length of 5, at least two name bytes follow the length byte.
constexpr std::size_t kLanguageLengthAt = 2;
constexpr std::size_t kLanguageNameAt = 3;

bool SameVoicePhrase(const VoicePhrase& a, const VoicePhrase& b)
{
    // Only number and text decide equality; any other fields of a VoicePhrase are not compared.
    return a.Number == b.Number && a.Text == b.Text;
}

} // namespace

ZoneVoiceGroup::ZoneVoiceGroup() = default;

bool ZoneVoiceGroup::operator==(const ZoneVoiceGroup& other) const
{
    // The phrase lists compare element by element through SameVoicePhrase, and lists of different
    // lengths are unequal.
    return zones == other.zones && voiceLanguageName == other.voiceLanguageName &&
           std::equal(voicePhrases.begin(), voicePhrases.end(), other.voicePhrases.begin(), other.voicePhrases.end(),
                      SameVoicePhrase);
}

// ---- Slot codes ----

int SlotCodeToPhrase(std::uint8_t code)
{
    if (code == kNoPhraseCode || code == kNoPhraseCodeAlt)
        return 0;
    // Code 1 gives 701 and code 254 gives 954.
    return code + kCodeOffset;
}

bool HasSlotCode(int phrase)
{
    // 701 gives code 1, which reads back as 701, so it passes. 955 gives (955 + 68) % 256 = 255,
    // which reads back as 0, so it is refused. 700 fails the first test.
    return phrase == 0 || (phrase >= kFirstZonePhrase && SlotCodeToPhrase(PhraseToSlotCode(phrase)) == phrase);
}

std::uint8_t PhraseToSlotCode(int phrase)
{
    // 700 and below have no code: the slot is written as none.
    if (phrase < kFirstZonePhrase)
        return kNoPhraseCode;
    // 800 gives 868 % 256 = 100, and SlotCodeToPhrase(100) = 800.
    return static_cast<std::uint8_t>((phrase + kPhraseToCodeAdd) % 256);
}

// ---- Responses ----

void ProcessZoneVoiceIndex(ZoneVoiceGroup& group, const tduomenys& payload)
{
    // payload[0] below 64 keeps the zone index inside zones; bytes past the ninth are ignored.
    if (payload.size() >= static_cast<std::size_t>(kZoneVoiceDataLength) && payload[0] < kVoiceZoneCount) {
        ZoneVoiceSlots& slots = group.zones[payload[0]];
        for (int i = 0; i < kVoiceSlotsPerZone; ++i)
            slots[static_cast<std::size_t>(i)].phrase = SlotCodeToPhrase(payload[static_cast<std::size_t>(i) + 1]);
    }
    // Runs even when the payload was refused, so the texts still follow the list.
    RefreshZoneVoiceTexts(group);
}

void ProcessVoiceLanguageName(ZoneVoiceGroup& group, const tduomenys& payload)
{
    if (payload.size() < kLanguageMinLength || payload[0] != 0 || payload[1] != 0)
        return;
    const std::size_t length = payload[kLanguageLengthAt];
    if (length == 0)
        return;
    // A 6-byte payload whose length byte says 10 keeps the 3 bytes from index 3 on.
    const std::size_t held = std::min(length, payload.size() - kLanguageNameAt);
    const AnsiString name = BytesToStr(payload, static_cast<int>(kLanguageNameAt), static_cast<int>(held));
    // A zero byte is no character of the name: it ends it, as it would end the text in the status bar.
    group.voiceLanguageName = name.substr(0, name.find('\0'));
}

// ---- Payloads and texts ----

tduomenys GetZoneVoiceData(const ZoneVoiceGroup& group, int zone)
{
    if (zone < 0 || zone >= kVoiceZoneCount)
        return {};
    tduomenys data;
    data.reserve(kZoneVoiceDataLength);
    // The payload is always 9 bytes: the zone byte, then 8 codes. A phrase below 701 goes out as
    // 0.
    data.push_back(static_cast<std::uint8_t>(zone));
    for (const VoiceSlot& slot : group.zones[static_cast<std::size_t>(zone)])
        data.push_back(PhraseToSlotCode(slot.phrase));
    return data;
}

void RefreshZoneVoiceTexts(ZoneVoiceGroup& group)
{
    // Entry 0 is skipped. With one entry or none, searched equals end, so no slot finds a text.
    const auto searched =
        group.voicePhrases.size() > 1 ? std::next(group.voicePhrases.begin()) : group.voicePhrases.end();
    for (ZoneVoiceSlots& slots : group.zones) {
        for (VoiceSlot& slot : slots) {
            if (slot.phrase == 0) {
                slot.text.clear();
                continue;
            }
            const auto entry = std::find_if(searched, group.voicePhrases.end(),
                                            [&](const VoicePhrase& p) { return p.Number == slot.phrase; });
            if (entry != group.voicePhrases.end())
                slot.text = entry->Text;
        }
    }
}

std::optional<WideString> VoiceLanguageStatus(const ZoneVoiceGroup& group, std::u16string_view caption)
{
    if (group.voiceLanguageName.empty())
        return std::nullopt;
    // The name is converted from the ANSI codepage and joined to the caption with a single blank.
    return WideString(caption) + u" " + AnsiToWide(group.voiceLanguageName);
}

// ---- Page rules ----

void SetVoicePhraseList(ZoneVoiceGroup& group, std::vector<VoicePhrase> list)
{
    group.voicePhrases = std::move(list);
    RefreshZoneVoiceTexts(group);
}

bool ChooseSlotPhrase(ZoneVoiceGroup& group, int zone, int slot, std::size_t entry)
{
    if (zone < 0 || zone >= kVoiceZoneCount || slot < 0 || slot >= kVoiceSlotsPerZone ||
        entry >= group.voicePhrases.size())
        return false;
    const VoicePhrase& chosen = group.voicePhrases[entry];
    // Only 0 and 701..954 pass. An entry numbered 955 is refused, since its code would read back
    // as none.
    if (!HasSlotCode(chosen.Number))
        return false;
    VoiceSlot& target = group.zones[static_cast<std::size_t>(zone)][static_cast<std::size_t>(slot)];
    // The text comes straight from the chosen entry, so no refresh is needed.
    target.phrase = chosen.Number;
    target.text = chosen.Text;
    return true;
}

void ForgetVoiceLanguageName(ZoneVoiceGroup& group)
{
    group.voiceLanguageName.clear();
}

// ---- Defaults ----

void SetDefaultZoneVoiceIndexes(ZoneVoiceGroup& group)
{
    for (int zone = 0; zone < kVoiceZoneCount; ++zone) {
        // A zero code reads back as none, so every slot gets phrase 0 and an empty text. The
        // language name and phrase list stay as they were.
        tduomenys payload(kZoneVoiceDataLength, 0);
        payload[0] = static_cast<std::uint8_t>(zone);
        ProcessZoneVoiceIndex(group, payload);
    }
}

} // namespace qrl
