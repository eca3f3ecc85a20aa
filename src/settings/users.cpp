/*
 * Decodes the module's user reports into a UsersGroup, applies the page's edits and defaults, and
 * composes the user commands of the write of all settings. The processors fill in phone numbers
 * and notification words, the custom SMS slots, per-user slot masks, the SMS/PSTN control word and
 * the access PIN. Most processors then ask the tree to refresh through PendingTreeRefresh. A
 * user's mask can only be matched against catalogue entries once the slot records are in
 * group.Slots. On write, PlanCustomSlots picks which catalogue entries take the limited slots,
 * skipping entries a user's standard notification flags already report, and works out each user's
 * mask. ComposeUsers sends slots, then users, then the SMS/PSTN word, while ComposeAccessPIN sends
 * the PIN separately.
 */
#include "settings/users.h"

#include "link/commands.h"
#include "util/codecs.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <cstddef>

namespace qrl {
namespace {

// Response layouts (payload offsets).
constexpr std::size_t kNumberStart = 1;
constexpr std::size_t kWordStart = kNumberStart + kPhoneNumberLength; // 16
// The payload is 18 bytes: the user index, the number field, and the two-byte little-endian
// notification word at 16-17.
constexpr std::size_t kPhoneNumberPayload = kWordStart + 2;           // index, number, word
constexpr std::size_t kWordPayload = 4;
// A slot report holds the slot index at 0, flags at 1, a little-endian code at 2-3, the two
// element bytes at 4 and 5, and the text from 6.
constexpr std::size_t kSlotFlags = 1;
constexpr std::size_t kSlotCode = 2;
constexpr std::size_t kSlotElement1 = 4;
constexpr std::size_t kSlotElement2 = 5;
constexpr std::size_t kSlotText = 6;
constexpr std::size_t kSlotMinPayload = 55;
// The slot mask payload is the user index followed by two little-endian 16-bit halves of a 32-bit
// mask.
constexpr std::size_t kMaskPayload = 5;

// SMS/PSTN control word.
constexpr unsigned kIntervalShift = 19;
// The test interval takes two bits (19-20) and is stored as days minus one, so 1 to 4 days become
// 0 to 3.
constexpr std::uint32_t kIntervalMask = 0x3u << kIntervalShift;
constexpr std::uint32_t kAnswerOnlyRegistered = 1u << 30;
constexpr std::uint32_t kLimitedTroubleSms = 1u << 31;

// Low byte first: bytes 0x34 0x12 give 0x1234.
constexpr std::uint16_t Le16(const tduomenys& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

AnsiString TrimRightControls(AnsiString text)
{
    // Trailing blanks, NUL padding and other control bytes are dropped; the unsigned cast keeps
    // bytes of 0x80 and above.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    return text;
}

// Asks the tree to show the focused user again, unless a stronger refresh is already pending.
void RequestTreeReload(UsersGroup& group)
{
    // Only a tree with nothing pending gets the reload, so a pending SelectFirstUser is not
    // downgraded.
    if (group.PendingTreeRefresh == TreeRefresh::None)
        group.PendingTreeRefresh = TreeRefresh::ReloadFocused;
}

bool Contains(const std::vector<int>& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Codes (inclusive ranges) that a standard notification already reports.
enum class Sense
{
    Event,
    Restore,
    Either,
};

struct CoverageRule
{
    int from;
    int to;
    Sense sense;
    std::uint16_t bit;
};

// For example, code 120 reported as an event is covered when the AlarmSms bit is set, while codes
// 400-409 need ArmingSms as events and DisarmingSms as restores.
constexpr CoverageRule kCoverage[] = {
    {100, 299, Sense::Event, notify::AlarmSms},       {344, 344, Sense::Event, notify::AlarmSms},
    {461, 461, Sense::Event, notify::AlarmSms},       {400, 409, Sense::Event, notify::ArmingSms},
    {441, 441, Sense::Event, notify::ArmingSms},      {400, 409, Sense::Restore, notify::DisarmingSms},
    {441, 441, Sense::Restore, notify::DisarmingSms}, {301, 302, Sense::Either, notify::TroubleSms},
    {309, 309, Sense::Either, notify::TroubleSms},    {311, 311, Sense::Either, notify::TroubleSms},
    {350, 351, Sense::Either, notify::TroubleSms},    {426, 426, Sense::Either, notify::PgmStateReports},
    {570, 579, Sense::Either, notify::BypassReports},
};

CustomSlotRecord SlotRecordFor(const TCustomCIDSMS& entry, const std::array<WideString, 3>& tokenWords,
                               const PhraseLookup& phrases)
{
    CustomSlotRecord record;
    const SmsTokenText text = ReplaceSmsTokens(CustomSmsDescription(entry, phrases), tokenWords);
    // An entry that is not an event is marked Restore, and flags produced by the token replacement
    // are added to InUse.
    record.Flags = static_cast<std::uint8_t>(slotflag::InUse | (entry.Event ? 0 : slotflag::Restore) | text.flags);
    record.Code = static_cast<std::uint16_t>(entry.Code);
    record.Element1 = static_cast<std::uint8_t>(CustomSmsElementKind(entry.Word1));
    record.Element2 = static_cast<std::uint8_t>(CustomSmsElementKind(entry.Word2));
    // The module keeps 25 characters; holding no more here keeps the record equal to its read-back.
    record.Text = text.text.substr(0, kCustomSlotTextBytes / 2);
    return record;
}

} // namespace

// The Android bit is tested first, so a word with both phone bits set reads as Android.
PhoneType PhoneTypeOf(std::uint16_t word)
{
    if (word & notify::PhoneAndroid)
        return PhoneType::Android;
    if (word & notify::PhoneIPhone)
        return PhoneType::IPhone;
    return PhoneType::Simple;
}

std::uint16_t WithPhoneType(std::uint16_t word, PhoneType type)
{
    // Both phone bits are cleared first, so exactly one is set afterwards, or none for Simple.
    word &= static_cast<std::uint16_t>(~(notify::PhoneAndroid | notify::PhoneIPhone));
    if (type == PhoneType::Android)
        word |= notify::PhoneAndroid;
    else if (type == PhoneType::IPhone)
        word |= notify::PhoneIPhone;
    return word;
}

std::uint32_t SmsPstnWord(const SmsPstnOptions& options)
{
    // Out-of-range days are clamped: 0 is sent as 1 day and 7 as 4. For 3 days the word is 2 << 19
    // = 0x100000.
    const int days = std::clamp(options.TestIntervalDays, 1, 4);
    std::uint32_t word = static_cast<std::uint32_t>(days - 1) << kIntervalShift;
    if (options.AnswerOnlyRegistered)
        word |= kAnswerOnlyRegistered;
    if (options.LimitedTroubleSms)
        word |= kLimitedTroubleSms;
    return word;
}

SmsPstnOptions SmsPstnFromWord(std::uint32_t word)
{
    SmsPstnOptions options;
    // Bits outside the interval and the two flags are ignored.
    options.TestIntervalDays = static_cast<int>((word & kIntervalMask) >> kIntervalShift) + 1;
    options.AnswerOnlyRegistered = (word & kAnswerOnlyRegistered) != 0;
    options.LimitedTroubleSms = (word & kLimitedTroubleSms) != 0;
    return options;
}

tduomenys EncodeCustomSlot(const CustomSlotRecord& record)
{
    // This layout is the read payload without its index byte: flags at 0, the little-endian code
    // at 1-2, the elements at 3 and 4, and the text field from offset 5.
    tduomenys bytes(kCustomSlotRecordSize, 0);
    bytes[0] = record.Flags;
    bytes[1] = static_cast<std::uint8_t>(record.Code & 0xFF);
    bytes[2] = static_cast<std::uint8_t>(record.Code >> 8);
    bytes[3] = record.Element1;
    bytes[4] = record.Element2;
    CopyBytes(bytes, WideToBytes(record.Text), 5, kCustomSlotTextBytes, 0);
    return bytes;
}

// ---- Processors ----

void ProcessPhoneNumber(UsersGroup& group, const tduomenys& payload)
{
    // The word's high byte is the 18th byte: a payload without it is as incomplete as a shorter one.
    if (payload.size() < kPhoneNumberPayload || payload[0] >= kUserCount)
        return;
    const int index = payload[0];
    UserEntry& user = group.Users[static_cast<std::size_t>(index)];
    user.Number = TrimRightControls(BytesToStr(payload, kNumberStart, kPhoneNumberLength));
    user.NotificationWord = Le16(payload, kWordStart);
    // The module sends the users in order: with the last one the list is complete and user 1 is shown.
    if (index == kUserCount - 1)
        group.PendingTreeRefresh = TreeRefresh::SelectFirstUser;
    else
        RequestTreeReload(group);
}

void ProcessSMSPSTNCR(UsersGroup& group, const tduomenys& payload)
{
    if (payload.size() < kWordPayload)
        return;
    // Unlike the other words, this one arrives big-endian.
    const std::uint32_t word = (std::uint32_t{payload[0]} << 24) | (std::uint32_t{payload[1]} << 16) |
                               (std::uint32_t{payload[2]} << 8) | payload[3];
    group.SmsPstn = SmsPstnFromWord(word);
    group.SmsPstnRead = true;
    RequestTreeReload(group); // the tree shows the interval
}

void ProcessAccessPIN(UsersGroup& group, const tduomenys& payload)
{
    if (payload.size() < kWordPayload)
        return;
    // The four bytes give eight nibbles, and the PIN ends at the first F: "2604FFFF" gives "2604",
    // while a value with no F keeps all eight.
    const AnsiString nibbles = BytesToHex(payload, 0, static_cast<int>(kWordPayload));
    // Nibbles A-E are shown as the letters they are rather than dropped: a PIN that is not what the module
    // holds would be written back without anyone noticing. A PIN with letters cannot be written (the write
    // refuses it before sending anything) until the user types a new one.
    group.AccessPIN = nibbles.substr(0, nibbles.find('F'));
}

void ProcessCustomCIDSMS(UsersGroup& group, const tduomenys& payload)
{
    // Reports for slot numbers the group has no room for are dropped.
    if (payload.size() < kSlotMinPayload || payload[0] >= kCustomSlotCount)
        return;
    CustomSlotRecord& slot = group.Slots[payload[0]];
    slot.Flags = payload[kSlotFlags];
    slot.Code = Le16(payload, kSlotCode);
    slot.Element1 = payload[kSlotElement1];
    slot.Element2 = payload[kSlotElement2];
    // A 55-byte payload holds one byte less than the text field: read what is there.
    const int textBytes = static_cast<int>(std::min<std::size_t>(kCustomSlotTextBytes, payload.size() - kSlotText));
    slot.Text = PrintableWide(BytesToWide(payload, kSlotText, textBytes), true);
}

int MatchCustomSlot(const CustomSlotRecord& slot, const std::vector<TCustomCIDSMS>& catalogue)
{
    // An ignored slot stands for no entry. Otherwise the first catalogue entry with the same code
    // and the same event-or-restore sense is the match.
    if (slot.Flags & slotflag::Ignored)
        return -1;
    const bool event = (slot.Flags & slotflag::Restore) == 0;
    const auto it = std::find_if(catalogue.begin(), catalogue.end(), [&](const TCustomCIDSMS& entry) {
        return entry.Event == event && entry.Code == slot.Code;
    });
    return it == catalogue.end() ? -1 : static_cast<int>(it - catalogue.begin());
}

void ProcessCustomCIDSMSPhoneNumberCR(UsersGroup& group, const std::vector<TCustomCIDSMS>& catalogue,
                                      const tduomenys& payload)
{
    if (payload.size() < kMaskPayload || payload[0] >= kUserCount)
        return;
    UserEntry& user = group.Users[payload[0]];
    // Bytes 1-2 are the low half and bytes 3-4 the high half; bit k stands for slot k.
    user.CustomSlotMask = Le16(payload, 1) | (std::uint32_t{Le16(payload, 3)} << 16);
    // The selection is rebuilt from the mask against the slots read so far, so a stale selection
    // never survives a new mask.
    user.CustomSelection.clear();
    for (int k = 0; k < kCustomSlotCount; ++k) {
        if (!(user.CustomSlotMask & (1u << k)))
            continue;
        // A slot no entry of this catalogue stands for is dropped without a word.
        const int entry = MatchCustomSlot(group.Slots[static_cast<std::size_t>(k)], catalogue);
        if (entry >= 0)
            user.CustomSelection.push_back(entry);
    }
    // The custom group is opened only when at least one slot matched.
    if (!user.CustomSelection.empty())
        group.ExpandCustomGroupOnce = true;
    // The tree must not keep showing the old selection: the next check action would store it back.
    RequestTreeReload(group);
}

// ---- Page rules ----

NumberEdit EditNumber(UsersGroup& group, int user, std::string_view typed)
{
    // A user index outside the list changes nothing.
    if (user < 0 || user >= kUserCount)
        return NumberEdit::Ignored;
    // Cut before comparing: the number that would be stored is the one that must be unique.
    const AnsiString number = DigitsOnly(typed).substr(0, kPhoneNumberLength);
    // An empty number is never a duplicate, so any number of users can be left blank.
    if (!number.empty()) {
        for (int other = 0; other < kUserCount; ++other) {
            if (other != user && group.Users[static_cast<std::size_t>(other)].Number == number)
                return NumberEdit::Duplicate;
        }
    }
    // Text without digits stores an empty number, which clears the user.
    group.Users[static_cast<std::size_t>(user)].Number = number;
    return NumberEdit::Stored;
}

void SetAnswerOnlyRegistered(UsersGroup& group, bool on)
{
    group.SmsPstn.AnswerOnlyRegistered = on;
}

void SetAccessPINText(UsersGroup& group, std::string_view typed)
{
    // Non-digits are dropped and the PIN is cut to the maximum length; the minimum is checked only
    // by AccessPINLongEnough.
    group.AccessPIN = DigitsOnly(typed).substr(0, kAccessPINMaxDigits);
}

bool AccessPINLongEnough(const UsersGroup& group)
{
    return group.AccessPIN.size() >= kAccessPINMinDigits;
}

bool IsCoveredByFlags(std::uint16_t word, const TCustomCIDSMS& entry)
{
    return std::any_of(std::begin(kCoverage), std::end(kCoverage), [&](const CoverageRule& rule) {
        // For example, code 405 as an event is covered by ArmingSms; the same code as a restore
        // needs DisarmingSms.
        const bool senseMatches = rule.sense == Sense::Either || (rule.sense == Sense::Event) == entry.Event;
        return senseMatches && entry.Code >= rule.from && entry.Code <= rule.to && (word & rule.bit);
    });
}

// ---- Defaults ----

void SetUsersDefaults(UsersGroup& group)
{
    for (UserEntry& user : group.Users) {
        user.Number.clear();
        // Every user goes back to an empty number, the default notification word and no custom
        // slots.
        user.NotificationWord = notify::DefaultWord;
        user.CustomSlotMask = 0;
        user.CustomSelection.clear();
    }
    group.SmsPstn.AnswerOnlyRegistered = false;
    group.SmsPstn.TestIntervalDays = 1;
    group.AccessPIN = "2604";
    group.Slots = {};
    RequestTreeReload(group);
}

// ---- Write of all settings ----

CustomSlotPlan PlanCustomSlots(const UsersGroup& group, const std::vector<TCustomCIDSMS>& catalogue,
                               const PhraseLookup& phrases)
{
    CustomSlotPlan plan;
    // Selections that are not catalogue indexes are skipped rather than used to index the
    // catalogue.
    const auto valid = [&](int entry) { return entry >= 0 && static_cast<std::size_t>(entry) < catalogue.size(); };
    for (const UserEntry& user : group.Users) {
        if (user.Number.empty())
            continue;
        // Only a user's first kCustomSlotCount selections can claim slots, and users without a
        // number claim none.
        const std::size_t taken = std::min<std::size_t>(user.CustomSelection.size(), kCustomSlotCount);
        for (std::size_t i = 0; i < taken; ++i) {
            const int entry = user.CustomSelection[i];
            // An entry already planned for another user shares that slot, and one covered by this
            // user's own flags gets no slot from this user.
            if (!valid(entry) || IsCoveredByFlags(user.NotificationWord, catalogue[entry]) ||
                Contains(plan.entries, entry))
                continue;
            // Once every slot is taken, further entries are dropped without notice.
            if (plan.entries.size() < kCustomSlotCount) // the module has no room for more
                plan.entries.push_back(entry);
        }
    }

    std::array<WideString, 3> tokenWords;
    for (std::size_t i = 0; i < tokenWords.size(); ++i)
        tokenWords[i] = phrases ? phrases(kSmsTokenPhrases[i]) : WideString();
    for (std::size_t k = 0; k < plan.entries.size(); ++k)
        plan.records[k] = SlotRecordFor(catalogue[plan.entries[k]], tokenWords, phrases);

    for (std::size_t u = 0; u < kUserCount; ++u) {
        const UserEntry& user = group.Users[u];
        if (user.Number.empty())
            continue;
        // A user gets bit k whenever their selection contains the slot's entry, including an entry
        // their own flags cover or one listed past their first kCustomSlotCount.
        for (std::size_t k = 0; k < plan.entries.size(); ++k) {
            if (Contains(user.CustomSelection, plan.entries[k]))
                plan.masks[u] |= 1u << k;
        }
    }
    return plan;
}

WideString CheckUsersConversions(const UsersGroup& group)
{
    // The conversion the PIN command itself uses runs here, so a PIN it cannot convert (such as
    // one read back with letters) is reported before anything is sent.
    try {
        cmd::AccessPINValue(group.AccessPIN);
    } catch (const ConvertError& error) {
        const std::string_view what = error.what();
        return WideString(what.begin(), what.end());
    }
    return {};
}

WideString ValidateUsers(const UsersGroup& group, const PhraseLookup& phrases)
{
    // Length is checked before conversion; when no phrase text is available, the built-in English
    // sentence is returned.
    if (!AccessPINLongEnough(group)) {
        WideString text = phrases ? phrases(phrase::PinTooShort) : WideString();
        return text.empty() ? WideString(u"The access PIN must have at least 4 digits") : text;
    }
    return CheckUsersConversions(group);
}

void ComposeUsers(const UsersGroup& group, const std::vector<TCustomCIDSMS>& catalogue, const PhraseLookup& phrases,
                  CommandList& out)
{
    const CustomSlotPlan plan = PlanCustomSlots(group, catalogue, phrases);
    // Every slot is written each time: the ones nobody uses go out as zeros.
    for (std::size_t k = 0; k < kCustomSlotCount; ++k) {
        const tduomenys record = k < plan.entries.size() ? EncodeCustomSlot(plan.records[k]) : tduomenys();
        Append(out, cmd::SetCustomCIDSMS(static_cast<std::uint8_t>(k), record));
    }
    for (std::size_t u = 0; u < kUserCount; ++u) {
        const UserEntry& user = group.Users[u];
        const auto index = static_cast<std::uint8_t>(u);
        // A user without a number is sent with a zero notification word.
        const std::uint16_t word = user.Number.empty() ? 0 : user.NotificationWord;
        Append(out, cmd::SetPhoneNumber(index, word, user.Number));
        Append(out, cmd::SetCustomCIDSMSPhoneNumberCR(index, plan.masks[u]));
    }
    // The SMS/PSTN word goes out after all slots and users.
    Append(out, cmd::SetSMSPSTNCR(SmsPstnWord(group.SmsPstn)));
}

// The PIN is composed on its own, apart from ComposeUsers.
void ComposeAccessPIN(const UsersGroup& group, CommandList& out)
{
    Append(out, cmd::SetAccessPIN(group.AccessPIN));
}

} // namespace qrl
