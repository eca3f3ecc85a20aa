#pragma once

// The Users group: the five phone numbers the module talks to, what each of them is told (the notification
// word and the custom event SMS they ordered), the three page-wide options of the SMS/PSTN control word and
// the access PIN every user puts in front of an SMS command.
//
// The module answers
//   0x8B  with the number and notification word of one user,
//   0x8C  with the SMS/PSTN control word,
//   0x94  with the access PIN as eight nibbles,
//   0xAF  with one of the 20 custom event SMS slots that all users share,
//   0xB0  with the mask of the slots one user receives.
// The processors below take those payloads (what follows the response code) and change nothing when a
// payload is too short or its index is out of range. The write of all settings sends the same layouts back
// with the top bit of the code cleared; the custom slots are allocated afresh from the users' selections
// at every write.
//
// The notification tree that edits the words and selections is in users_tree.h.

#include "settings/catalogues.h"
#include "settings/command_list.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qrl {

inline constexpr int kUserCount = 5;
inline constexpr int kCustomSlotCount = 20;
inline constexpr int kPhoneNumberLength = 15;
inline constexpr int kAccessPINMaxDigits = 8;
// A shorter PIN is refused by the write of all settings (it is accepted in a template).
inline constexpr int kAccessPINMinDigits = 4;
// The settings step the write of all settings opens when this group stops it.
inline constexpr const char* kUsersStep = "Users";

// ---- The notification word of a user ----

namespace notify {
inline constexpr std::uint16_t ArmingSms = 0x0001;
inline constexpr std::uint16_t DisarmingSms = 0x0002;
inline constexpr std::uint16_t CallOnAlarm = 0x0004;
inline constexpr std::uint16_t PhoneAndroid = 0x0008;
inline constexpr std::uint16_t MandatoryCall = 0x0010;
inline constexpr std::uint16_t PeriodicSmsTest = 0x0020;
inline constexpr std::uint16_t AlarmSms = 0x0040;
inline constexpr std::uint16_t TroubleSms = 0x0080;
inline constexpr std::uint16_t BypassReports = 0x0100;
inline constexpr std::uint16_t PgmStateReports = 0x0200;
inline constexpr std::uint16_t ForwardUnknownSms = 0x0400;
inline constexpr std::uint16_t ChangeArmStateOnShortCall = 0x0800; // no row in the tree: carried as read
inline constexpr std::uint16_t SmsBackup = 0x1000;
inline constexpr std::uint16_t ProhibitModuleControl = 0x2000; // no row in the tree: carried as read
inline constexpr std::uint16_t PhoneIPhone = 0x4000;
inline constexpr std::uint16_t PushNotifications = 0x8000; // no row in the tree: carried as read

// The bits the tree cannot show; rebuilding a word from the tree keeps them as they were.
inline constexpr std::uint16_t CarriedBits = ChangeArmStateOnShortCall | ProhibitModuleControl | PushNotifications;
// What a module holds for each user after its factory reset, and what "Set default" shows.
inline constexpr std::uint16_t DefaultWord = AlarmSms | CallOnAlarm | TroubleSms;
} // namespace notify

enum class PhoneType
{
    Simple,  // neither bit: a plain mobile phone
    Android, // bit 3
    IPhone,  // bit 14
};

// Bit 3 and bit 14 both set is read as Android, and written back that way.
PhoneType PhoneTypeOf(std::uint16_t word);
std::uint16_t WithPhoneType(std::uint16_t word, PhoneType type);

// ---- Values ----

struct UserEntry
{
    AnsiString Number; // digits only, at most 15, no "+"; empty: the slot is free
    std::uint16_t NotificationWord = 0;
    std::uint32_t CustomSlotMask = 0; // bit k: the user receives custom slot k (as last read)
    std::vector<int> CustomSelection; // indexes into the custom event catalogue, in tree order

    bool operator==(const UserEntry&) const = default;
};

// The three page-wide options kept in the SMS/PSTN control word.
struct SmsPstnOptions
{
    bool AnswerOnlyRegistered = false; // bit 30: calls and SMS only from the five numbers
    int TestIntervalDays = 1;          // bits 19-20 plus 1: days between periodic test SMS, 1..4
    bool LimitedTroubleSms = true;     // bit 31: no control of its own; the value read is written back

    bool operator==(const SmsPstnOptions&) const = default;
};

std::uint32_t SmsPstnWord(const SmsPstnOptions& options);
SmsPstnOptions SmsPstnFromWord(std::uint32_t word);

// One custom event SMS slot of the module (the 60-byte record).
namespace slotflag {
inline constexpr std::uint8_t InUse = 0x01;
inline constexpr std::uint8_t Restore = 0x02;
inline constexpr std::uint8_t Token1 = 0x04;
inline constexpr std::uint8_t Token2 = 0x08;
inline constexpr std::uint8_t Token3 = 0x10;
inline constexpr std::uint8_t Ignored = 0x80; // the module marks a slot nobody should match
} // namespace slotflag

inline constexpr int kCustomSlotRecordSize = 60;
inline constexpr int kCustomSlotTextBytes = 50; // 25 UTF-16 characters

struct CustomSlotRecord
{
    std::uint8_t Flags = 0;
    std::uint16_t Code = 0;    // Contact ID event code
    std::uint8_t Element1 = 0; // kind of the first element the text names: 1 zone, 2 PGM, 3 module,
    std::uint8_t Element2 = 0; // 4 user, 5 partition, 0 none
    WideString Text;           // may hold the tokens 0x01..0x03

    bool operator==(const CustomSlotRecord&) const = default;
};

// The record as the module stores it: text UTF-16 big-endian cut to 50 bytes, zero padded to 60.
tduomenys EncodeCustomSlot(const CustomSlotRecord& record);

// What the tree has to do after a response changed what it shows.
enum class TreeRefresh
{
    None,
    ReloadFocused,   // load the focused user again
    SelectFirstUser, // the number list is complete: focus user 1 and load it
};

struct UsersGroup
{
    std::array<UserEntry, kUserCount> Users{};
    SmsPstnOptions SmsPstn;
    AnsiString AccessPIN;                                   // 0 to 8 decimal digits (A-E only as read)
    std::array<CustomSlotRecord, kCustomSlotCount> Slots{}; // as last read from the module

    // Page state set by the processors, consumed by the page.
    bool SmsPstnRead = false;           // the interval and "Answer only registered numbers" are enabled
    bool ExpandCustomGroupOnce = false; // a read-back selection arrived: open the custom group at next load
    TreeRefresh PendingTreeRefresh = TreeRefresh::None;
};

// ---- Processors (payload = what follows the response code) ----

// 0x8B: [user 0-4][number, 15 bytes][word LE16]...
void ProcessPhoneNumber(UsersGroup& group, const tduomenys& payload);
// 0x8C: the SMS/PSTN control word, big-endian.
void ProcessSMSPSTNCR(UsersGroup& group, const tduomenys& payload);
// 0x94: eight PIN nibbles; the PIN is what comes before the first F nibble, nibbles A-E kept as their
// upper-case letters.
void ProcessAccessPIN(UsersGroup& group, const tduomenys& payload);
// 0xAF: [slot 0-19][60-byte slot record].
void ProcessCustomCIDSMS(UsersGroup& group, const tduomenys& payload);
// 0xB0: [user][slot mask LE32]; the selection is rebuilt by matching each masked slot (read before) to the
// catalogue. Indexes 5-9 exist on the module but belong to nobody.
void ProcessCustomCIDSMSPhoneNumberCR(UsersGroup& group, const std::vector<TCustomCIDSMS>& catalogue,
                                      const tduomenys& payload);

// The first catalogue entry a slot stands for (same event/restore sense, same code); -1 for none and for
// a slot marked to be ignored.
int MatchCustomSlot(const CustomSlotRecord& slot, const std::vector<TCustomCIDSMS>& catalogue);

// ---- Page rules ----

enum class NumberEdit
{
    Stored,
    Duplicate, // the number belongs to another user: nothing stored, phrase DuplicatePhoneNumber is shown
    Ignored,   // no such user
};
// A typed number: everything but digits is dropped, the rest cut to 15 digits and stored unless another
// user already has it. An empty result always succeeds and frees the slot.
NumberEdit EditNumber(UsersGroup& group, int user, std::string_view typed);

// "Answer only registered numbers": calls and SMS are taken from the five user numbers only.
void SetAnswerOnlyRegistered(UsersGroup& group, bool on);

// The access PIN field: digits only, at most 8 (pasted text is cleaned the same way).
void SetAccessPINText(UsersGroup& group, std::string_view typed);
// The field is drawn in the warning colour while this is false.
bool AccessPINLongEnough(const UsersGroup& group);
inline constexpr std::uint32_t kShortPINColour = 0xFFEAEA; // #RRGGBB

// Whether the standard flags of a word already report this entry, so it cannot be a custom SMS for the user.
bool IsCoveredByFlags(std::uint16_t word, const TCustomCIDSMS& entry);

// ---- Defaults ----

// "Set default" and the factory default fill: no numbers, the module's default word for every user, no
// custom selections, test SMS every day, answer everybody, PIN 2604. "Limited trouble SMS" has no
// control and keeps its value.
void SetUsersDefaults(UsersGroup& group);

// ---- Write of all settings ----

// The 20 slots as the write allocates them: users in order (without a number: skipped), each one's first 20
// selected entries that its own flags do not cover, every entry once. A user's mask holds every slot whose
// entry the user selected, so an entry covered for one user still reaches it when another user's choice gave
// it a slot.
struct CustomSlotPlan
{
    std::vector<int> entries; // catalogue indexes by slot; only the first 20 get a slot
    std::array<CustomSlotRecord, kCustomSlotCount> records{};
    std::array<std::uint32_t, kUserCount> masks{};
};
CustomSlotPlan PlanCustomSlots(const UsersGroup& group, const std::vector<TCustomCIDSMS>& catalogue,
                               const PhraseLookup& phrases);

// Empty when the group can be written, else the reason. The PIN length rule (phrase PinTooShort, step
// kUsersStep) applies to a write to a module only; conversions are checked for templates too, so a bad value
// never stops a write half way.
WideString ValidateUsers(const UsersGroup& group, const PhraseLookup& phrases);
WideString CheckUsersConversions(const UsersGroup& group);

// The users' part of the write: the 20 custom slots, then for each user its number and word followed by its
// slot mask, then the SMS/PSTN control word; 5 ms after each.
void ComposeUsers(const UsersGroup& group, const std::vector<TCustomCIDSMS>& catalogue, const PhraseLookup& phrases,
                  CommandList& out);
// The access PIN, sent later in the write. Raises ConvertError for a PIN CheckUsersConversions refuses.
void ComposeAccessPIN(const UsersGroup& group, CommandList& out);

} // namespace qrl
