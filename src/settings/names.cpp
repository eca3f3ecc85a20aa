/*
 * Keeps a module's element names, "used" check marks, additional phrases and owner name in a
 * NamesGroup. It fills the group from module responses, edits it by page rules, resets it to
 * defaults and turns it back into commands for the write of all settings. Every per-kind array is
 * reached through Slot, so the ElementKind values 1..5 map to rows 0..4 of kElementKinds, names
 * and used. kElementKinds must therefore stay in enum order. The kinds' counts, not kMaxElements,
 * bound the loops and range checks, and the Compose functions only append to a CommandList,
 * leaving the order of steps to the caller.
 */
#include "settings/names.h"

#include "link/commands.h"
#include "util/codecs.h"
#include "util/phrase_ids.h"

#include <climits>
#include <string>

namespace qrl {

// Rows are kind, count, number shown for index 0, and word phrase, in enum order because KindInfo
// indexes this array by Slot. Zones and partitions number from 1, the others from 0. Every count
// must stay at or below kMaxElements (64), the width of a used mask and of each names row.
const std::array<ElementKindInfo, kElementKindCount> kElementKinds{{
    {ElementKind::Zone, 64, 1, phrase::ZoneWord},
    {ElementKind::Module, 16, 0, phrase::ModuleWord},
    {ElementKind::User, 64, 0, phrase::UserWord},
    {ElementKind::Partition, 8, 1, phrase::PartitionWord},
    {ElementKind::Pgm, 16, 1, phrase::PgmWord},
}};

namespace {

// Item name response: kind, index, then the name.
constexpr std::size_t kItemKindByte = 0;
constexpr std::size_t kItemIndexByte = 1;
constexpr int kItemNameStart = 2;
// 2 + 2 * 16 = 34 bytes; a shorter payload stores an empty name rather than part of one.
constexpr std::size_t kItemNamePayload = kItemNameStart + 2 * kNameLength; // 34
// The bulk read asks for PGM names last, up to index 15.
constexpr int kLastBulkReadPgmIndex = 15;

constexpr int kPhraseTextStart = 1;
// 1 + 2 * 25 = 51 bytes; ProcessUnicodePhrase ignores any shorter payload.
constexpr std::size_t kPhrasePayload = kPhraseTextStart + 2 * kAdditionalPhraseLength; // 51

// Default of additional phrase [i], i = 0..36: the language phrase that holds the module's own word.
constexpr std::array<int, kShownPhraseCount> kDefaultPhraseNumbers{
    phrase::SmsTokenWord1,   phrase::SmsAlarm,       phrase::SmsArmed,           phrase::SmsDisarmed,
    phrase::SmsWord4,        phrase::SmsWord5,       phrase::SmsWord6,           phrase::SmsMedical,
    phrase::SmsWord8,        phrase::SmsPanic,       phrase::SmsDuress,          phrase::SmsTamper,
    phrase::SmsWord12,       phrase::SmsWord13,      phrase::SmsWord14,          phrase::SmsWord15,
    phrase::SmsWord16,       phrase::SmsWord17,      phrase::SmsWord18,          phrase::SmsWord19,
    phrase::SmsTokenWord3,   phrase::ZoneWord,       phrase::ModuleWord,         phrase::UserWord,
    phrase::PartitionWord,   phrase::PgmWord,        phrase::SmsWord26,          phrase::SmsWord27,
    phrase::SmsTokenWord2,   phrase::TemplateLoaded, phrase::TemplateLoadFailed, phrase::SmsWord31,
    phrase::CommandExecuted, phrase::SmsWord33,      phrase::SmsWord34,          phrase::SmsWord35,
    phrase::SmsWord36,
};

// The factory's check marks: users 0-3 and 40, modules 0-1, zones 0-7, PGMs 0-1, partition 0.
struct DefaultMask
{
    ElementKind kind;
    std::uint64_t bits;
};
// These bits are stored as they stand, without masking by KindBits; each value fits its kind's
// count.
constexpr std::array<DefaultMask, kElementKindCount> kDefaultMasks{{
    {ElementKind::Zone, 0xFF},
    {ElementKind::Module, 0x03},
    {ElementKind::User, 0x0F | (std::uint64_t{1} << 40)},
    {ElementKind::Partition, 0x01},
    {ElementKind::Pgm, 0x03},
}};

// The order in which the write of all settings sends the masks.
struct MaskWrite
{
    ElementKind kind;
    // Turns the count / 8 bytes from UsedMaskBytes into that kind's write command.
    tduomenys (*build)(const tduomenys&);
};
// Each of the five kinds appears exactly once, so every mask is sent once per write.
constexpr std::array<MaskWrite, kElementKindCount> kMaskWriteOrder{{
    {ElementKind::User, cmd::SetDSCUsedUsers},
    {ElementKind::Module, cmd::SetDSCUsedModules},
    {ElementKind::Zone, cmd::SetDSCUsedZones},
    {ElementKind::Pgm, cmd::SetDSCUsedPgms},
    {ElementKind::Partition, cmd::SetDSCUsedPartitions},
}};

constexpr int kNamePause = 5;
constexpr int kPhrasePause = 5;
// Added only after the last phrase, making its pause 5 + 10 = 15 ms.
constexpr int kAfterPhrasesPause = 10;
constexpr int kMaskPause = 10;

std::size_t Slot(ElementKind kind)
{
    // ElementKind starts at 1, so Zone maps to slot 0 and Pgm to slot 4. Raw kind bytes are
    // checked with ValidKindByte before they are cast and reach here.
    return static_cast<std::size_t>(kind) - 1;
}

bool ValidKindByte(std::uint8_t kind)
{
    // kElementKindCount is 5, so bytes 1..5 pass, and 0 and 6..255 are refused.
    return kind >= 1 && kind <= kElementKindCount;
}

bool InRange(ElementKind kind, int index)
{
    // Checks against the kind's own count, not kMaxElements: partition index 8 fails although
    // names has room for it.
    return index >= 0 && index < KindInfo(kind).count;
}

// Leading and trailing blanks and control characters go, as the module pads with either.
WideString Trimmed(std::u16string_view text)
{
    return CutTrimWide(text, INT_MAX);
}

std::uint64_t KindBits(ElementKind kind)
{
    const int count = KindInfo(kind).count;
    // For a count of 64 the shift 1 << 64 would be undefined, hence all ones. For a count of 16
    // the mask is (1 << 16) - 1 = 0xFFFF.
    return count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
}

} // namespace

const ElementKindInfo& KindInfo(ElementKind kind)
{
    return kElementKinds[Slot(kind)];
}

const WideString& NamesGroup::Name(ElementKind kind, int index) const
{
    static const WideString kNone;
    // Bounds the index only by kMaxElements, so an index past the kind's count but below 64
    // returns whatever is stored there. Other indexes get one shared static empty string, so the
    // returned reference always stays valid.
    return index >= 0 && index < kMaxElements ? names[Slot(kind)][static_cast<std::size_t>(index)] : kNone;
}

bool NamesGroup::IsUsed(ElementKind kind, int index) const
{
    // The range check comes first because shifting a 64-bit value by 64 or more is undefined.
    return index >= 0 && index < kMaxElements && ((used[Slot(kind)] >> index) & 1) != 0;
}

// ---- Responses ----

bool ProcessItemName(NamesGroup& group, const tduomenys& payload)
{
    // Payloads of 4..33 bytes still pass here and reach the short-payload branch below.
    if (payload.size() <= 3)
        return false;
    const std::uint8_t kindByte = payload[kItemKindByte];
    // Read as 0..255; InRange then limits it to the kind's count.
    const int index = payload[kItemIndexByte];
    if (!ValidKindByte(kindByte))
        return false;
    const auto kind = static_cast<ElementKind>(kindByte);
    // An index past the count is not stored, yet the bulk-read end check below still runs for it.
    if (InRange(kind, index)) {
        // Example: a 20-byte payload for kind 1, index 3 stores an empty name for Zone 4 instead
        // of reading past its end.
        const WideString name = payload.size() < kItemNamePayload
                                    ? WideString()
                                    : Trimmed(BytesToWide(payload, kItemNameStart, 2 * kNameLength));
        group.names[Slot(kind)][static_cast<std::size_t>(index)] = name;
    }
    // The PGM count is 16, so index 15 is the last row. The check looks only at kind and index, so
    // it is true even when the name was not stored.
    return kind == ElementKind::Pgm && index >= kLastBulkReadPgmIndex;
}

void ProcessUsedMask(NamesGroup& group, ElementKind kind, const tduomenys& payload)
{
    // Bits are set or cleared one by one, so bits the payload does not reach keep their value.
    // Example: a 2-byte zone payload updates zones 0..15 and leaves 16..63 as they were.
    std::uint64_t& bits = group.used[Slot(kind)];
    const int count = KindInfo(kind).count;
    for (int i = 0; i < count; ++i) {
        const std::size_t byte = static_cast<std::size_t>(i) / 8;
        if (byte >= payload.size())
            break;
        const std::uint64_t bit = std::uint64_t{1} << i;
        if ((payload[byte] >> (i % 8)) & 1)
            bits |= bit;
        else
            bits &= ~bit;
    }
}

void ProcessUnicodePhrase(NamesGroup& group, const tduomenys& payload)
{
    // payload[0] is the phrase index. It is checked against 50, not 37, so phrases 37..49 are
    // stored too.
    if (payload.size() < kPhrasePayload || payload[0] >= kAdditionalPhraseCount)
        return;
    group.phrases[payload[0]] =
        PrintableWide(BytesToWide(payload, kPhraseTextStart, 2 * kAdditionalPhraseLength), /*drop=*/true);
}

void ProcessQRLOwnerName(NamesGroup& group, const tduomenys& payload)
{
    // The payload length is not checked, and even an empty payload enables the field.
    group.ownerName = Trimmed(BytesToWide(payload, 0, static_cast<int>(payload.size())));
    group.ownerNameEnabled = true;
}

// ---- Page rules ----

bool SetName(NamesGroup& group, ElementKind kind, int index, std::u16string_view name)
{
    if (!InRange(kind, index))
        return false;
    // substr keeps the first 16 UTF-16 code units, so a character outside the BMP counts as two.
    group.names[Slot(kind)][static_cast<std::size_t>(index)] = WideString(name.substr(0, kNameLength));
    return true;
}

bool SetUsed(NamesGroup& group, ElementKind kind, int index, bool used)
{
    if (!InRange(kind, index))
        return false;
    const std::uint64_t bit = std::uint64_t{1} << index;
    std::uint64_t& bits = group.used[Slot(kind)];
    bits = used ? bits | bit : bits & ~bit;
    return true;
}

void SetAllUsed(NamesGroup& group, ElementKind kind, bool used)
{
    // KindBits limits the fill to the kind's count, so partitions get 0xFF and never bits 8..63.
    group.used[Slot(kind)] = used ? KindBits(kind) : 0;
}

UsedMarks UsedMarksOf(const NamesGroup& group, ElementKind kind)
{
    const std::uint64_t all = KindBits(kind);
    // Bits above the count are masked off first, so stray high bits cannot turn a full list into
    // Some.
    const std::uint64_t bits = group.used[Slot(kind)] & all;
    // Example for PGMs (count 16): 0 gives None, 0x0003 gives Some, 0xFFFF gives All.
    return bits == 0 ? UsedMarks::None : bits == all ? UsedMarks::All : UsedMarks::Some;
}

void ToggleAllUsed(NamesGroup& group, ElementKind kind)
{
    // None and Some both fill the list; only All clears it.
    SetAllUsed(group, kind, UsedMarksOf(group, kind) != UsedMarks::All);
}

bool SetAdditionalPhrase(NamesGroup& group, int index, std::u16string_view phrase)
{
    // Only rows 0..36 can be typed here; rows 37..49 change only through module responses or
    // defaults.
    if (index < 0 || index >= kShownPhraseCount)
        return false;
    group.phrases[static_cast<std::size_t>(index)] = WideString(phrase.substr(0, kAdditionalPhraseLength));
    return true;
}

void SetOwnerName(NamesGroup& group, std::u16string_view name)
{
    // Cut to 16 code units; ownerNameEnabled is left as it is.
    group.ownerName = WideString(name.substr(0, kOwnerNameLength));
}

WideString IdxText(ElementKind kind, int index, const PhraseLookup& phrases)
{
    const ElementKindInfo& info = KindInfo(kind);
    const WideString word = phrases(info.wordPhrase);
    // Only the first code unit of the word is kept; an empty word leaves just the number.
    WideString text = word.substr(0, 1);
    // std::to_string gives ASCII digits, each widened to one char16_t. Zone index 0 shows 1
    // because firstNumber is 1.
    for (char c : std::to_string(index + info.firstNumber))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

PhraseRowView AdditionalPhraseRow(const NamesGroup& group, int row, const PhraseLookup& firstLanguage)
{
    // A row outside 0..49 gives empty text with no hint.
    if (row < 0 || row >= kAdditionalPhraseCount)
        return {};
    const WideString& phrase = group.phrases[static_cast<std::size_t>(row)];
    if (!phrase.empty())
        return {phrase, false};
    const int number = DefaultPhraseNumber(row);
    // Rows 37..49 have number 0, so an empty one shows empty text still flagged as a hint.
    return {number > 0 ? firstLanguage(number) : WideString(), true};
}

// ---- Defaults ----

int DefaultPhraseNumber(int index)
{
    // Returns 0 outside 0..36, which callers treat as having no default.
    return index >= 0 && index < kShownPhraseCount ? kDefaultPhraseNumbers[static_cast<std::size_t>(index)] : 0;
}

void SetDefaultNames(NamesGroup& group, const PhraseLookup& phrases)
{
    for (const ElementKindInfo& info : kElementKinds) {
        const WideString word = phrases(info.wordPhrase);
        for (int i = 0; i < info.count; ++i) {
            WideString name = word;
            for (char c : std::to_string(i + info.firstNumber))
                name.push_back(static_cast<char16_t>(c));
            // Goes through SetName, so a word plus number longer than 16 code units is cut to 16.
            SetName(group, info.kind, i, name);
        }
    }
}

void SetDefaultPhrases(NamesGroup& group, const PhraseLookup& phrases)
{
    for (int i = 0; i < kAdditionalPhraseCount; ++i) {
        const int number = DefaultPhraseNumber(i);
        // The language text itself is copied in, so afterwards rows 0..36 show as typed phrases
        // rather than hints, unless the lookup returned empty.
        group.phrases[static_cast<std::size_t>(i)] =
            number > 0 ? phrases(number).substr(0, kAdditionalPhraseLength) : WideString();
    }
}

void SetDefaultUsedMasks(NamesGroup& group)
{
    // Overwrites each kind's whole mask, including any bits above its count.
    for (const DefaultMask& mask : kDefaultMasks)
        group.used[Slot(mask.kind)] = mask.bits;
}

void SetNamesDefaults(NamesGroup& group, const PhraseLookup& phrases)
{
    // The three steps touch separate fields; ownerName and ownerNameEnabled are not reset.
    SetDefaultNames(group, phrases);
    SetDefaultPhrases(group, phrases);
    SetDefaultUsedMasks(group);
}

tduomenys UsedMaskBytes(const NamesGroup& group, ElementKind kind)
{
    const std::uint64_t bits = group.used[Slot(kind)] & KindBits(kind);
    // count / 8 gives 8 bytes for zones and users, 2 for modules and PGMs, and 1 for partitions.
    // Low byte first, matching the layout ProcessUsedMask reads.
    tduomenys mask(static_cast<std::size_t>(KindInfo(kind).count) / 8);
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return mask;
}

// ---- Write of all settings ----

void ComposeOwnerName(const NamesGroup& group, CommandList& out)
{
    Append(out, cmd::SetOwnerName(group.ownerName), kNamePause);
}

void ComposeItemNames(const NamesGroup& group, CommandList& out)
{
    // In kElementKinds order this gives 64 + 16 + 64 + 8 + 16 = 168 commands. Names are read
    // through Name, so every index is in range.
    for (const ElementKindInfo& info : kElementKinds)
        for (int i = 0; i < info.count; ++i)
            Append(out,
                   cmd::SetItemName(static_cast<std::uint8_t>(info.kind), static_cast<std::uint8_t>(i),
                                    group.Name(info.kind, i)),
                   kNamePause);
}

void ComposeUnicodePhrases(const NamesGroup& group, CommandList& out)
{
    for (int i = 0; i < kAdditionalPhraseCount; ++i) {
        const bool last = i == kAdditionalPhraseCount - 1;
        Append(out, cmd::SetUnicodePhrase(static_cast<std::uint8_t>(i), group.phrases[static_cast<std::size_t>(i)]),
               last ? kPhrasePause + kAfterPhrasesPause : kPhrasePause);
    }
}

void ComposeUsedMasks(const NamesGroup& group, CommandList& out)
{
    for (const MaskWrite& write : kMaskWriteOrder)
        Append(out, write.build(UsedMaskBytes(group, write.kind)), kMaskPause);
}

} // namespace qrl
