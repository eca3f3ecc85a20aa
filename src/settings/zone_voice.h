#pragma once

// Zone voice indexes: a module that calls users by voice names the alarmed zone with up to 8 recorded voice
// phrases per zone, 64 zones. The slots are filled from the voice phrase list (the phrases of category 9 in
// the voice phrase file that fits the language and the firmware, catalogues.h). The module also reports
// which voice language it holds; the status bar shows it.
//
// The program never writes these assignments: no step of the write of all settings sends them, so there is
// no composer here. GetZoneVoiceData gives a zone's payload for a single write should one be offered.

#include "settings/catalogues.h"
#include "util/bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qrl {

inline constexpr int kVoiceZoneCount = 64;
inline constexpr int kVoiceSlotsPerZone = 8;
// Length of a zone's payload: zone index, then one code per slot.
inline constexpr int kZoneVoiceDataLength = 1 + kVoiceSlotsPerZone;

// Slot codes on the wire: 0 and 255 mean none, 1..254 stand for voice phrases 701..954. Phrases from 701
// on are sent as (number + 68) mod 256, so only 701..954 read back as themselves.
inline constexpr int kFirstZonePhrase = 701;
inline constexpr int kLastZonePhrase = 954;

struct VoiceSlot
{
    int phrase = 0;  // voice phrase number, 0 = none
    WideString text; // that phrase's text; empty shows phrase 151 in grey

    bool operator==(const VoiceSlot&) const = default;
};

using ZoneVoiceSlots = std::array<VoiceSlot, kVoiceSlotsPerZone>;

struct ZoneVoiceGroup
{
    // Defined out of line: clang 14 overflows its stack trying to evaluate the 512 slots of a local group
    // as a constant.
    ZoneVoiceGroup();

    std::array<ZoneVoiceSlots, kVoiceZoneCount> zones;
    // The pop-up list: entry 0 is "none" (phrase 152), then the voice phrases of the chosen file.
    std::vector<VoicePhrase> voicePhrases;
    AnsiString voiceLanguageName; // as the module reports it; empty: not known

    bool operator==(const ZoneVoiceGroup& other) const;
};

// ---- Slot codes ----

// 0 and 255: none (0); 1..254: 701..954.
int SlotCodeToPhrase(std::uint8_t code);
// Whether a voice phrase number can be stored in a slot: none (0), or a number whose code reads back as
// that number (701..954).
bool HasSlotCode(int phrase);
// The code of a phrase number: none (0) for 700 and below, (number + 68) mod 256 from 701 on. Above 954 the
// code wraps (955 gives 255, read back as none; 957 gives 1, read back as 701), which is why the page never
// lets such a phrase into a slot.
std::uint8_t PhraseToSlotCode(int phrase);

// ---- Responses of the module ----

// 0x9D: zone index, then 8 slot codes. A payload shorter than 9 bytes or a zone index past the last zone
// only refreshes the slot texts; otherwise the zone's slots take the phrases of the codes, and the texts
// are refreshed.
void ProcessZoneVoiceIndex(ZoneVoiceGroup& group, const tduomenys& payload);
// 0xA0: taken when the payload has more than 4 bytes and begins with two zero bytes; byte 2 is the name's
// length (0: ignored), the name follows, ending early at a zero byte. A length past the payload's end takes
// what the payload holds.
void ProcessVoiceLanguageName(ZoneVoiceGroup& group, const tduomenys& payload);

// ---- Payloads and texts ----

// The 9-byte payload of a zone (0x1D): zone index, then each slot's code. Empty for a zone out of range.
tduomenys GetZoneVoiceData(const ZoneVoiceGroup& group, int zone);
// Every slot with a phrase takes the text of the first list entry with that number (the "none" entry is not
// searched); a phrase the list lacks keeps its text; a slot without a phrase gets an empty text. Runs after
// every names refresh, so changed zone names and texts show together.
void RefreshZoneVoiceTexts(ZoneVoiceGroup& group);
// The status bar field: the caption ("Uploaded voice language:"), a blank and the name; nullopt hides the
// field while no name is known.
std::optional<WideString> VoiceLanguageStatus(const ZoneVoiceGroup& group, std::u16string_view caption);

// ---- Page rules ----

// A new voice phrase list (model set-up, language change); the slot texts follow it.
void SetVoicePhraseList(ZoneVoiceGroup& group, std::vector<VoicePhrase> list);
// The user picks entry `entry` of the voice phrase list for a slot: the slot takes its number and text.
// Refused (false, nothing changes) for a zone, slot or entry out of range, and for a phrase whose code would
// not read back as itself (700, above 954), so that what the page shows is always what the module stores.
bool ChooseSlotPhrase(ZoneVoiceGroup& group, int zone, int slot, std::size_t entry);
// The module went away: its voice language is no longer known.
void ForgetVoiceLanguageName(ZoneVoiceGroup& group);

// ---- Defaults ----

// Part of the factory defaults: every zone's 8 codes become 0 through the response processing, so every slot
// is none.
void SetDefaultZoneVoiceIndexes(ZoneVoiceGroup& group);

} // namespace qrl
