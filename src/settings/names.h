#pragma once

// Names and phrases: the words a module puts into the SMS it builds from a panel's events. Every zone,
// module, user, partition and programmable output (PGM) has a name and a "used" check mark; the module also
// keeps 50 additional phrases of its own SMS vocabulary and the name of its owner.
//
// Names and phrases are Unicode on the wire (UTF-16 big-endian); the owner name is stored by the module as
// 8-bit text, so it passes through the system code page when it is written.

#include "settings/command_list.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <array>
#include <cstdint>
#include <span>

namespace qrl {

// The element kinds, numbered as the group byte of the item name commands (0x90 / 0x10).
enum class ElementKind : std::uint8_t
{
    Zone = 1,
    Module = 2,
    User = 3,
    Partition = 4,
    Pgm = 5,
};

struct ElementKindInfo
{
    ElementKind kind;
    int count;       // rows of the kind's list
    int firstNumber; // the number the list shows for index 0
    int wordPhrase;  // the element word: default names and the "Idx" prefix
};

inline constexpr std::size_t kElementKindCount = 5;
// Room for this many names and "used" bits per kind, whatever the kind's count.
inline constexpr int kMaxElements = 64;
inline constexpr int kNameLength = 16;
inline constexpr int kOwnerNameLength = 16;
inline constexpr int kAdditionalPhraseCount = 50;
inline constexpr int kAdditionalPhraseLength = 25;
// The page shows and edits phrases 0..36; the rest are kept, written and empty by default.
inline constexpr int kShownPhraseCount = 37;

// Indexed by kind - 1.
extern const std::array<ElementKindInfo, kElementKindCount> kElementKinds;

const ElementKindInfo& KindInfo(ElementKind kind);

struct NamesGroup
{
    // names[kind - 1][index]; only the first count entries of a kind are used.
    std::array<std::array<WideString, kMaxElements>, kElementKindCount> names; // without "{}", which crashes clang 14
    // used[kind - 1]: bit i is the check mark of element index i.
    std::array<std::uint64_t, kElementKindCount> used{};
    std::array<WideString, kAdditionalPhraseCount> phrases{};
    WideString ownerName;
    bool ownerNameEnabled = false; // the field is enabled once the module has reported the name

    const WideString& Name(ElementKind kind, int index) const;
    bool IsUsed(ElementKind kind, int index) const;

    bool operator==(const NamesGroup&) const = default;
};

// ---- Responses of the module ----

// 0x90: kind byte, index byte, 16 UTF-16BE characters. The name is trimmed of blanks and control characters
// at both ends; a payload that stops before the end of the name stores an empty name. Payloads of 3 bytes or
// fewer, kinds outside 1..5 and indexes past the kind's count change nothing. Returns true when the item is
// the last name of a bulk read (a PGM with index 15 or more): the lists are redrawn then, and the zone
// names are handed to the zone voice list.
bool ProcessItemName(NamesGroup& group, const tduomenys& payload);
// 0xA9, 0xA5, 0xA8, 0xAD, 0xAE: the kind's "used" mask. Bit i lives in byte i / 8 at position i % 8 (least
// significant first); an element whose byte the payload does not hold keeps its check mark.
void ProcessUsedMask(NamesGroup& group, ElementKind kind, const tduomenys& payload);
inline void ProcessDSCUsedZones(NamesGroup& g, const tduomenys& p)
{
    ProcessUsedMask(g, ElementKind::Zone, p);
}
inline void ProcessDSCUsedUsers(NamesGroup& g, const tduomenys& p)
{
    ProcessUsedMask(g, ElementKind::User, p);
}
inline void ProcessDSCUsedModules(NamesGroup& g, const tduomenys& p)
{
    ProcessUsedMask(g, ElementKind::Module, p);
}
inline void ProcessDSCUsedPgms(NamesGroup& g, const tduomenys& p)
{
    ProcessUsedMask(g, ElementKind::Pgm, p);
}
inline void ProcessDSCUsedPartitions(NamesGroup& g, const tduomenys& p)
{
    ProcessUsedMask(g, ElementKind::Partition, p);
}
// 0xAC: index byte, 25 UTF-16BE characters. Taken when the payload holds more than 50 bytes and the index
// is below 50; NUL and U+FFFF characters are dropped, nothing is trimmed.
void ProcessUnicodePhrase(NamesGroup& group, const tduomenys& payload);
// 0x89: the whole payload as UTF-16BE characters, trimmed; the owner name field becomes enabled.
void ProcessQRLOwnerName(NamesGroup& group, const tduomenys& payload);

// ---- Page rules ----

// A name typed into a list: its first 16 characters. False (nothing changes) for an element out of range.
bool SetName(NamesGroup& group, ElementKind kind, int index, std::u16string_view name);
bool SetUsed(NamesGroup& group, ElementKind kind, int index, bool used);
// The check box above a list: every element of the kind on or off.
void SetAllUsed(NamesGroup& group, ElementKind kind, bool used);
// How many of a kind's elements are ticked, as the check box above its list shows it.
enum class UsedMarks
{
    None,
    Some,
    All,
};
UsedMarks UsedMarksOf(const NamesGroup& group, ElementKind kind);
// A click on the check box above a list: a list with every element ticked is cleared, any other is filled.
void ToggleAllUsed(NamesGroup& group, ElementKind kind);
// A phrase typed into the list of additional phrases (rows 0..36): its first 25 characters.
bool SetAdditionalPhrase(NamesGroup& group, int index, std::u16string_view phrase);
// The owner name typed on the advanced settings page: its first 16 characters. The write of all settings
// still passes it through the code page, which the module stores it in.
void SetOwnerName(NamesGroup& group, std::u16string_view name);

// The "Idx" column: the first character of the kind's word followed by the shown number ("Z1", "U0").
WideString IdxText(ElementKind kind, int index, const PhraseLookup& phrases);

// A row of the additional phrases list. An empty phrase shows, in silver, what the module uses instead:
// that row's default in the first language of the language file.
struct PhraseRowView
{
    WideString text;
    bool defaultHint = false;

    bool operator==(const PhraseRowView&) const = default;
};
PhraseRowView AdditionalPhraseRow(const NamesGroup& group, int row, const PhraseLookup& firstLanguage);

// ---- Defaults ----

// The language phrase that is the default of additional phrase [index]; 0 for none (index 37 and above).
int DefaultPhraseNumber(int index);
// Every name: the kind's word directly followed by the shown number ("Zone1".."Zone64", "User0"..).
void SetDefaultNames(NamesGroup& group, const PhraseLookup& phrases);
// Phrases 0..36 from their language phrases, the rest empty.
void SetDefaultPhrases(NamesGroup& group, const PhraseLookup& phrases);
// Users 0-3 and 40, modules 0-1, zones 0-7, PGMs 0-1, partition 0.
void SetDefaultUsedMasks(NamesGroup& group);
// "Set default" below the additional phrases, and the page's part of the factory defaults: all three.
void SetNamesDefaults(NamesGroup& group, const PhraseLookup& phrases);

// The kind's mask as it goes on the wire: count / 8 bytes.
tduomenys UsedMaskBytes(const NamesGroup& group, ElementKind kind);

// ---- Write of all settings ----
// Nothing here can fail to convert: characters the code page lacks become '?' in the owner name.

// Step 1, last: the owner name (0x09), 5 ms.
void ComposeOwnerName(const NamesGroup& group, CommandList& out);
// Step 3: the names of every kind, index 0..count - 1 (0x10), 5 ms each. The write of all settings runs only
// with a module open or while recording a template, the two cases in which names are written.
void ComposeItemNames(const NamesGroup& group, CommandList& out);
// Step 4, last: the 50 additional phrases (0x2C), 5 ms each and another 10 ms after the last one.
void ComposeUnicodePhrases(const NamesGroup& group, CommandList& out);
// Step 5: the masks of users, modules, zones, PGMs and partitions (0x25, 0x28, 0x29, 0x2D, 0x2E), 10 ms each.
void ComposeUsedMasks(const NamesGroup& group, CommandList& out);

} // namespace qrl
