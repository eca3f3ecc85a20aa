/*
 * Turns one user at a time into a flat list of tree rows and back. The constructor lays out the
 * fixed rows from a table, then a custom events group with one range row per non-empty range and
 * one check row per catalogue entry. Loading sets the checks from the user's notification word and
 * custom selection. Each accepted SetChecked applies the dependency rules and stores the tree
 * straight back into the focused user. FocusUser stores the old user before loading the new one.
 * The focused index, the expanded flag and the row states persist between calls, and the
 * processors' refresh requests are consumed through ApplyPendingRefresh.
 */
#include "settings/users_tree.h"

#include "link/commands.h"
#include "settings/names.h"
#include "util/phrase_ids.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

namespace qrl {
namespace {

// The fixed rows in display order. depth 0 rows are top level; a deeper row hangs under the last row one
// level up.
struct FixedRow
{
    // 0, 1 or 2; the constructor's depth lookup has exactly three places, so a deeper row would
    // index past it.
    int depth;
    NodeKind kind;
    CheckType check;
    const char16_t* caption;
    // -1 means no image; days is used only by the interval radios, whose text it prefixes.
    int image = -1;
    int days = 0;
    bool disabledBySmsBackup = false; // the groups "SMS backup" switches off
};

// Order is structural, because each row's parent is the last row one depth up: the interval radios
// hang under "Periodic SMS test" and are shown or hidden with it.
constexpr FixedRow kFixedRows[] = {
    {0, NodeKind::Group, CheckType::None, u"Smartphone:"},
    {1, NodeKind::PhoneSimple, CheckType::Radio, u"No", 0},
    {1, NodeKind::PhoneAndroid, CheckType::Radio, u"Android", 1},
    {1, NodeKind::PhoneIPhone, CheckType::Radio, u"iPhone", 2},
    {0, NodeKind::Group, CheckType::None, u"Alarm Notifications", -1, 0, true},
    {1, NodeKind::AlarmSms, CheckType::CheckBox, u"Alarm SMS"},
    {1, NodeKind::CallOnAlarm, CheckType::CheckBox, u"Call on Alarm"},
    {1, NodeKind::MandatoryCall, CheckType::CheckBox, u"Mandatory Call"},
    {0, NodeKind::Group, CheckType::None, u"Status Notifications", -1, 0, true},
    {1, NodeKind::ArmingSms, CheckType::CheckBox, u"Arming SMS"},
    {1, NodeKind::DisarmingSms, CheckType::CheckBox, u"Disarming SMS"},
    {1, NodeKind::PgmStateReports, CheckType::CheckBox, u"PGM State raports"},
    {1, NodeKind::BypassReports, CheckType::CheckBox, u"Bypass raports"},
    {0, NodeKind::Group, CheckType::None, u"Other Notifications", -1, 0, true},
    {1, NodeKind::TroubleSms, CheckType::CheckBox, u"Trouble SMS"},
    {1, NodeKind::ForwardUnknownSms, CheckType::CheckBox, u"Forward unknown SMS"},
    {1, NodeKind::PeriodicSmsTest, CheckType::CheckBox, u"Periodic SMS test"},
    {2, NodeKind::Interval1Day, CheckType::Radio, u"days", -1, 1},
    {2, NodeKind::Interval2Days, CheckType::Radio, u"days", -1, 2},
    {2, NodeKind::Interval3Days, CheckType::Radio, u"days", -1, 3},
    {2, NodeKind::Interval4Days, CheckType::Radio, u"days", -1, 4},
    {0, NodeKind::Group, CheckType::None, u"Other"},
    {1, NodeKind::SmsBackup, CheckType::CheckBox, u"SMS backup"},
};

// The check rows and their bits, in the order a load sets them.
struct FlagRow
{
    // Radio rows are set through CheckRadio, not directly.
    NodeKind kind;
    std::uint16_t bit;
};

// The phone rows are skipped when a word is loaded but counted when a word is built, so "No"
// (neither row checked) gives neither phone bit.
constexpr FlagRow kFlagRows[] = {
    {NodeKind::ArmingSms, notify::ArmingSms},
    {NodeKind::DisarmingSms, notify::DisarmingSms},
    {NodeKind::CallOnAlarm, notify::CallOnAlarm},
    {NodeKind::PeriodicSmsTest, notify::PeriodicSmsTest},
    {NodeKind::MandatoryCall, notify::MandatoryCall},
    {NodeKind::AlarmSms, notify::AlarmSms},
    {NodeKind::TroubleSms, notify::TroubleSms},
    {NodeKind::BypassReports, notify::BypassReports},
    {NodeKind::PgmStateReports, notify::PgmStateReports},
    {NodeKind::ForwardUnknownSms, notify::ForwardUnknownSms},
    {NodeKind::SmsBackup, notify::SmsBackup},
    {NodeKind::PhoneAndroid, notify::PhoneAndroid},
    {NodeKind::PhoneIPhone, notify::PhoneIPhone},
};

// "SMS backup" sends everything to the backup numbers: these rows make no sense beside it.
constexpr NodeKind kClearedBySmsBackup[] = {NodeKind::CallOnAlarm, NodeKind::MandatoryCall, NodeKind::PeriodicSmsTest,
                                            NodeKind::ForwardUnknownSms};

// Rows whose flags tell the backup numbers something.
constexpr NodeKind kSmsBackupContent[] = {NodeKind::AlarmSms,        NodeKind::ArmingSms,     NodeKind::DisarmingSms,
                                          NodeKind::PgmStateReports, NodeKind::BypassReports, NodeKind::TroubleSms};

// This relies on the four interval kinds being consecutive in NodeKind; LoadUserIntoTree computes
// an interval kind by the same arithmetic.
bool IsIntervalKind(NodeKind kind)
{
    return kind >= NodeKind::Interval1Day && kind <= NodeKind::Interval4Days;
}

// ASCII digits widen one to one into char16_t, so 12 gives u"12".
std::u16string Decimal(int value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

NotificationTree::NotificationTree(std::vector<TCustomCIDSMS> catalogue) : catalogue_(std::move(catalogue))
{
    // Holds the index of the latest row seen at each depth; a depth-1 row takes the entry for
    // depth 0 as its parent.
    std::vector<int> lastAtDepth(3, -1);
    for (const FixedRow& fixed : kFixedRows) {
        Row row;
        row.kind = fixed.kind;
        row.parent = fixed.depth == 0 ? -1 : lastAtDepth[static_cast<std::size_t>(fixed.depth - 1)];
        row.check = fixed.check;
        row.caption = fixed.caption;
        row.image = fixed.image;
        row.days = fixed.days;
        // The index is recorded before the push, so it equals the position the row is about to
        // take.
        lastAtDepth[static_cast<std::size_t>(fixed.depth)] = static_cast<int>(rows_.size());
        if (fixed.disabledBySmsBackup)
            smsBackupGroups_.push_back(static_cast<int>(rows_.size()));
        rows_.push_back(row);
    }

    const int group = static_cast<int>(rows_.size());
    // This row has no caption, so RowText falls back to its phrase.
    rows_.push_back(Row{NodeKind::CustomGroup, -1, CheckType::Button, nullptr, phrase::CustomEventsGroup});
    // Under each range, the entries whose code falls in it follow in catalogue order. An entry
    // whose range index matches no range gets no row.
    for (std::size_t r = 0; r < kCustomEventRanges.size(); ++r) {
        const int rangeRow = static_cast<int>(rows_.size());
        rows_.push_back(Row{NodeKind::CustomRange, group, CheckType::None, nullptr, kCustomEventRanges[r].phrase});
        for (std::size_t e = 0; e < catalogue_.size(); ++e) {
            if (CustomEventRangeIndex(catalogue_[e].Code) != static_cast<int>(r))
                continue;
            Row entry{NodeKind::CustomEntry, rangeRow, CheckType::CheckBox};
            entry.entry = static_cast<int>(e);
            rows_.push_back(entry);
        }
        // If no entry was pushed, the range row is still last and is removed.
        if (rows_.size() == static_cast<std::size_t>(rangeRow) + 1)
            rows_.pop_back(); // a range without entries is not shown
    }
}

// Returns the first row of that kind, or -1. It is only meaningful for kinds that occur once;
// several rows are of kind Group.
int NotificationTree::FindRow(NodeKind kind) const
{
    const auto it = std::find_if(rows_.begin(), rows_.end(), [kind](const Row& row) { return row.kind == kind; });
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

// Returns -1 when the catalogue entry has no row, for example when its code lies in no range.
int NotificationTree::EntryRow(int entry) const
{
    const auto it = std::find_if(rows_.begin(), rows_.end(), [entry](const Row& row) {
        return row.kind == NodeKind::CustomEntry && row.entry == entry;
    });
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

// Out of range gives false, so IsChecked(FindRow(...)) is harmless when the kind is absent.
bool NotificationTree::IsChecked(int row) const
{
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size() && rows_[static_cast<std::size_t>(row)].checked;
}

// A row is enabled only if it and every ancestor are enabled; "Alarm SMS" goes grey when SMS
// backup disables its group.
bool NotificationTree::IsEnabled(int row) const
{
    for (int r = row; r >= 0 && static_cast<std::size_t>(r) < rows_.size();
         r = rows_[static_cast<std::size_t>(r)].parent) {
        if (!rows_[static_cast<std::size_t>(r)].enabled)
            return false;
    }
    return row >= 0 && static_cast<std::size_t>(row) < rows_.size();
}

// The interval radios show only while "Periodic SMS test" is checked; the range and entry rows
// show only while the custom group is expanded.
bool NotificationTree::IsVisible(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return false;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (IsIntervalKind(r.kind))
        return IsChecked(FindRow(NodeKind::PeriodicSmsTest));
    if (r.kind == NodeKind::CustomRange || r.kind == NodeKind::CustomEntry)
        return customExpanded_;
    return true;
}

// The interval radios hold a page-wide value from the SMS/PSTN control word, so they stay locked
// until that word has been read.
bool NotificationTree::IsEditable(const UsersGroup& group, int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return false;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.check != CheckType::CheckBox && r.check != CheckType::Radio)
        return false;
    if (IsIntervalKind(r.kind) && !group.SmsPstnRead)
        return false;
    return IsEnabled(row) && IsVisible(row);
}

// An event entry with code 130 reads "E130 - " and then its description. Fixed captions go through
// the caption lookup and fall back to the built-in English; an interval row reads "2 days".
WideString NotificationTree::RowText(int row, const PhraseLookup& phrases, const CaptionLookup& captions) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return {};
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.kind == NodeKind::CustomEntry) {
        const TCustomCIDSMS& entry = catalogue_[static_cast<std::size_t>(r.entry)];
        return (entry.Event ? u"E" : u"R") + Decimal(entry.Code) + u" - " + CustomSmsDescription(entry, phrases);
    }
    if (r.caption) {
        WideString caption = captions ? captions(r.caption) : WideString();
        if (caption.empty())
            caption = r.caption;
        return IsIntervalKind(r.kind) ? Decimal(r.days) + u" " + caption : caption;
    }
    return phrases ? phrases(r.phrase) : WideString();
}

std::uint16_t NotificationTree::TreeWord(std::uint16_t carried) const
{
    // Only the bits the tree cannot show survive: carried 0x8041 keeps 0x8000 and loses 0x0041
    // unless those rows are checked.
    auto word = static_cast<std::uint16_t>(carried & notify::CarriedBits);
    for (const FlagRow& flag : kFlagRows) {
        if (IsChecked(FindRow(flag.kind)))
            word |= flag.bit;
    }
    return word;
}

std::vector<int> NotificationTree::CheckedEntries() const
{
    // The result is in row order (range, then catalogue order), not sorted by index.
    std::vector<int> entries;
    for (const Row& row : rows_) {
        if (row.kind == NodeKind::CustomEntry && row.checked)
            entries.push_back(row.entry);
    }
    return entries;
}

void NotificationTree::SetCheckedKind(NodeKind kind, bool checked)
{
    const int row = FindRow(kind);
    if (row >= 0)
        rows_[static_cast<std::size_t>(row)].checked = checked;
}

// row must be a valid index. Every radio with the same parent is set, so exactly this one ends up
// checked.
void NotificationTree::CheckRadio(int row)
{
    const int parent = rows_[static_cast<std::size_t>(row)].parent;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (rows_[r].parent == parent && rows_[r].check == CheckType::Radio)
            rows_[r].checked = static_cast<int>(r) == row;
    }
}

void NotificationTree::ApplyDependencyRules()
{
    // Turning SMS backup on unchecks the four rows it excludes. Turning it off re-enables the
    // groups but does not restore those checks.
    const bool smsBackup = IsChecked(FindRow(NodeKind::SmsBackup));
    for (int group : smsBackupGroups_)
        rows_[static_cast<std::size_t>(group)].enabled = !smsBackup;
    if (smsBackup) {
        for (NodeKind kind : kClearedBySmsBackup)
            SetCheckedKind(kind, false);
    }
    // "Mandatory Call" calls on every alarm anyway.
    const int callOnAlarm = FindRow(NodeKind::CallOnAlarm);
    const bool mandatory = IsChecked(FindRow(NodeKind::MandatoryCall));
    // callOnAlarm is always found, because its row is in the fixed table.
    rows_[static_cast<std::size_t>(callOnAlarm)].enabled = !mandatory;
    if (mandatory)
        rows_[static_cast<std::size_t>(callOnAlarm)].checked = false;
}

void NotificationTree::LoadUserIntoTree(UsersGroup& group, int user)
{
    if (user < 0 || user >= kUserCount)
        return;
    focused_ = user;
    const UserEntry& entry = group.Users[static_cast<std::size_t>(user)];
    const std::uint16_t word = entry.NotificationWord;
    for (const FlagRow& flag : kFlagRows) {
        if (flag.kind != NodeKind::PhoneAndroid && flag.kind != NodeKind::PhoneIPhone)
            SetCheckedKind(flag.kind, (word & flag.bit) != 0);
    }
    // Android wins when both phone bits are set.
    CheckRadio(FindRow(NodeKind::PhoneSimple));
    if (word & notify::PhoneIPhone)
        CheckRadio(FindRow(NodeKind::PhoneIPhone));
    if (word & notify::PhoneAndroid)
        CheckRadio(FindRow(NodeKind::PhoneAndroid));

    // A page value of 0 selects 1 day, and 7 selects 4 days.
    const int days = std::clamp(group.SmsPstn.TestIntervalDays, 1, 4);
    CheckRadio(FindRow(static_cast<NodeKind>(static_cast<int>(NodeKind::Interval1Day) + days - 1)));

    for (Row& row : rows_) {
        if (row.kind == NodeKind::CustomEntry)
            row.checked = std::find(entry.CustomSelection.begin(), entry.CustomSelection.end(), row.entry) !=
                          entry.CustomSelection.end();
    }
    // Consumed here, so a read-back selection opens the group once only.
    if (group.ExpandCustomGroupOnce) {
        group.ExpandCustomGroupOnce = false;
        customExpanded_ = true;
    }
    // Applied after loading, so a word with both Mandatory Call and Call on Alarm shows the latter
    // unchecked; the next store writes that back.
    ApplyDependencyRules();
}

bool NotificationTree::StoreTreeIntoUser(UsersGroup& group, int user) const
{
    if (user < 0 || user >= kUserCount)
        return false;
    UserEntry& entry = group.Users[static_cast<std::size_t>(user)];
    // A user without a number keeps no word and no selection, whatever the tree shows.
    if (entry.Number.empty()) {
        entry.NotificationWord = 0;
        entry.CustomSelection.clear();
        return false;
    }
    // The old word is passed in only so its carried bits are preserved.
    entry.NotificationWord = TreeWord(entry.NotificationWord);
    entry.CustomSelection = CheckedEntries();
    return true;
}

void NotificationTree::FocusUser(UsersGroup& group, int user)
{
    if (user < 0 || user >= kUserCount)
        return;
    // Storing first keeps the edits of the previous user; an invalid previous focus is simply not
    // stored.
    StoreTreeIntoUser(group, focused_);
    LoadUserIntoTree(group, user);
}

void NotificationTree::ApplyPendingRefresh(UsersGroup& group)
{
    const TreeRefresh refresh = group.PendingTreeRefresh;
    // Reset before loading, so each request runs once.
    group.PendingTreeRefresh = TreeRefresh::None;
    if (refresh == TreeRefresh::SelectFirstUser)
        LoadUserIntoTree(group, 0);
    else if (refresh == TreeRefresh::ReloadFocused)
        LoadUserIntoTree(group, focused_);
}

bool NotificationTree::IsCovered(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return false;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    // Uses the current checks only (TreeWord(0)); carried bits do not make an entry covered.
    return r.kind == NodeKind::CustomEntry &&
           IsCoveredByFlags(TreeWord(0), catalogue_[static_cast<std::size_t>(r.entry)]);
}

bool NotificationTree::ShowsCoveredImage(int row) const
{
    // A covered entry that is still checked shows its check, not the covered image.
    return IsCovered(row) && !IsChecked(row);
}

std::vector<int> NotificationTree::TakenEntries(const UsersGroup& group) const
{
    // Combines the live checks with every other user's stored selection, each entry counted once.
    // The focused user's stored selection is ignored because the tree holds its current state.
    std::vector<int> taken = CheckedEntries();
    for (int u = 0; u < kUserCount; ++u) {
        if (u == focused_)
            continue;
        for (int entry : group.Users[static_cast<std::size_t>(u)].CustomSelection) {
            if (std::find(taken.begin(), taken.end(), entry) == taken.end())
                taken.push_back(entry);
        }
    }
    return taken;
}

bool NotificationTree::CustomLimitReached(const UsersGroup& group) const
{
    return TakenEntries(group).size() >= static_cast<std::size_t>(kCustomSlotCount);
}

bool NotificationTree::IsGreyedByLimit(const UsersGroup& group, int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return false;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.kind != NodeKind::CustomEntry || r.checked)
        return false;
    const std::vector<int> taken = TakenEntries(group);
    // An entry another user already took still counts as one of the 20, so it can be checked even
    // at the limit.
    return taken.size() >= static_cast<std::size_t>(kCustomSlotCount) &&
           std::find(taken.begin(), taken.end(), r.entry) == taken.end();
}

bool NotificationTree::SetChecked(UsersGroup& group, int row, bool checked)
{
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size())
        return false;
    Row& r = rows_[static_cast<std::size_t>(row)];
    if (r.check != CheckType::CheckBox && r.check != CheckType::Radio)
        return false;
    // An unchanged state returns false, so callers can tell whether anything changed.
    if (!IsEnabled(row) || !IsVisible(row) || r.checked == checked)
        return false;
    if (r.check == CheckType::Radio && !checked)
        return false; // a radio button goes off only when another one goes on
    // A covered entry can be unchecked but never checked again.
    if (r.kind == NodeKind::CustomEntry && checked && (IsCovered(row) || IsGreyedByLimit(group, row)))
        return false;

    if (r.check == CheckType::Radio)
        CheckRadio(row);
    else
        r.checked = checked;
    if (IsIntervalKind(r.kind))
        group.SmsPstn.TestIntervalDays = r.days;
    ApplyDependencyRules();
    // Each edit is stored immediately, so the user's data never lags behind the tree.
    StoreTreeIntoUser(group, focused_);
    return true;
}

CommandList NotificationTree::ClearSelectedNumber(UsersGroup& group, bool readingAll)
{
    CommandList commands;
    // Nothing is done while a read of all settings runs, or when no user is focused.
    if (readingAll || focused_ < 0 || focused_ >= kUserCount)
        return commands;
    UserEntry& user = group.Users[static_cast<std::size_t>(focused_)];
    user.Number.clear();
    user.NotificationWord = 0;
    // The selection stays; it goes the next time the tree is stored into this user, who has no number now.
    Append(commands, cmd::SetPhoneNumber(static_cast<std::uint8_t>(focused_), 0, ""), 0);
    LoadUserIntoTree(group, focused_);
    return commands;
}

bool NotificationTree::SmsBackupWarning(bool channel1NotUsed) const
{
    if (!IsChecked(FindRow(NodeKind::SmsBackup)))
        return false;
    const bool anyContent = std::any_of(std::begin(kSmsBackupContent), std::end(kSmsBackupContent),
                                        [this](NodeKind kind) { return IsChecked(FindRow(kind)); });
    // Warns when SMS backup is on and either no row would tell the backup numbers anything, or the
    // caller reports channel 1 as unused.
    return !anyContent || channel1NotUsed;
}

WideString CustomEntryHint(const TCustomCIDSMS& entry, const PhraseLookup& phrases, const FirstElementName& firstName)
{
    const auto nameOf = [&](const AnsiString& word) {
        const int kind = CustomSmsElementKind(word);
        return kind != 0 && firstName ? firstName(kind) : WideString();
    };
    const WideString label = phrases ? phrases(phrase::ExampleSms) : WideString();
    // Reads "<label>: <first name> <description> <second name>"; a name is empty for element kind
    // 0 or when no name lookup is given.
    return label + u": " + nameOf(entry.Word1) + u" " + CustomSmsDescription(entry, phrases) + u" " +
           nameOf(entry.Word2);
}

WideString FirstElementNameOf(const NamesGroup& names, int slotElementKind)
{
    // Slots count their elements 1 zone, 2 PGM, 3 module, 4 user, 5 partition; the names group by its own kinds.
    static constexpr ElementKind kBySlotKind[] = {ElementKind::Zone, ElementKind::Pgm, ElementKind::Module,
                                                  ElementKind::User, ElementKind::Partition};
    // Kinds outside 1..5, including 0 ("none"), give an empty name; kind 2 maps to Pgm.
    if (slotElementKind < 1 || slotElementKind > static_cast<int>(std::size(kBySlotKind)))
        return {};
    return names.Name(kBySlotKind[slotElementKind - 1], 0);
}

} // namespace qrl
