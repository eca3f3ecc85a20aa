#pragma once

// The notification tree of the Users page as a model: the rows it shows, their check marks, which rows are
// enabled and visible, and the rules that tie them together. The page draws the rows and forwards clicks;
// everything a click changes in the users' values happens here.
//
// The tree shows the word and custom selection of one user, the focused one. Every check the user makes is
// stored into that user at once, so the tree and the UsersGroup never disagree about a user who has a
// number. A user without a number keeps word 0 and no selection whatever the tree shows.

#include "settings/catalogues.h"
#include "settings/command_list.h"
#include "settings/users.h"
#include "util/bytes.h"
#include "util/phrase_source.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace qrl {

struct NamesGroup;

// What a row is; the numbers are the ones the page's handlers and the language file know the rows by.
enum class NodeKind : int
{
    Group = 0, // a plain group row (no check box)
    PhoneSimple = 1,
    PhoneAndroid = 2,
    PhoneIPhone = 3,
    AlarmSms = 4,
    CallOnAlarm = 5,
    MandatoryCall = 6,
    ArmingSms = 7,
    DisarmingSms = 8,
    PgmStateReports = 9,
    BypassReports = 10,
    TroubleSms = 11,
    PeriodicSmsTest = 12,
    Interval1Day = 13, // 13..16: every 1..4 days
    Interval2Days = 14,
    Interval3Days = 15,
    Interval4Days = 16,
    ForwardUnknownSms = 17,
    SmsBackup = 20,
    CustomGroup = 22, // a push-button instead of a check box: opens and closes the custom events
    CustomRange = 23, // the catalogue entries of one range of codes
    CustomEntry = 24, // one catalogue entry
};

enum class CheckType
{
    None,
    CheckBox,
    Radio,
    Button,
};

// Index of the phone picture drawn beside a custom row whose entry the user's flags already report.
inline constexpr int kCoveredImage = 3;

// The text of a fixed row caption in the language shown, looked up by the caption as it is built in; an empty
// answer keeps the built-in caption.
using CaptionLookup = std::function<WideString(std::u16string_view builtInCaption)>;

class NotificationTree
{
public:
    struct Row
    {
        NodeKind kind = NodeKind::Group;
        int parent = -1; // row index; -1 for a top-level row
        CheckType check = CheckType::None;
        const char16_t* caption = nullptr; // fixed caption; nullptr when the text comes from a phrase or entry
        int phrase = -1;                   // language phrase of the text (custom group and range rows)
        int entry = -1;                    // catalogue index (custom entry rows)
        int days = 0;                      // interval rows: 1..4
        int image = -1;                    // phone picture of the phone-type rows
        bool checked = false;
        bool enabled = true; // the row's own state; see IsEnabled for the effective one
    };

    // Builds the rows once, with a row for every catalogue entry whose code falls in a range; ranges that get
    // no entry are left out.
    explicit NotificationTree(std::vector<TCustomCIDSMS> catalogue);

    const std::vector<Row>& Rows() const { return rows_; }
    const std::vector<TCustomCIDSMS>& Catalogue() const { return catalogue_; }
    // The first row of that kind; -1 when there is none.
    int FindRow(NodeKind kind) const;
    // The row of a catalogue entry; -1 when the entry has none.
    int EntryRow(int entry) const;

    int FocusedUser() const { return focused_; }
    bool CustomGroupExpanded() const { return customExpanded_; }

    bool IsChecked(int row) const;
    // A row is enabled when it and every row above it are.
    bool IsEnabled(int row) const;
    // The interval rows show only under a checked "Periodic SMS test"; the custom rows only while their
    // group is open.
    bool IsVisible(int row) const;
    // Whether a click may change the row now: an enabled, shown check box or radio button. The interval radios
    // wait for the module's SMS/PSTN word: until it is read, the interval shown is not the module's.
    bool IsEditable(const UsersGroup& group, int row) const;
    // The row's text: its fixed caption (through captions when given), its phrase, or for a custom entry "E" or
    // "R", the code, " - " and the entry's description; an interval row shows its number of days before "days".
    WideString RowText(int row, const PhraseLookup& phrases, const CaptionLookup& captions = {}) const;

    // The word the check marks stand for; the bits without a row are taken from carried.
    std::uint16_t TreeWord(std::uint16_t carried) const;
    // The entries checked in the tree, in tree order.
    std::vector<int> CheckedEntries() const;

    // Shows a user's word and selection. Indexes outside 0..4 are ignored.
    void LoadUserIntoTree(UsersGroup& group, int user);
    // Rebuilds the user's word and selection from the tree. False for an index outside 0..4 and for a user
    // without a number (who gets word 0 and no selection).
    bool StoreTreeIntoUser(UsersGroup& group, int user) const;
    // The user picks another row of the number list: the old user is stored first.
    void FocusUser(UsersGroup& group, int user);
    // Carries out what the processors asked for (see TreeRefresh).
    void ApplyPendingRefresh(UsersGroup& group);

    // A click on a check box or radio button. Returns false when the change is refused or changes nothing:
    // disabled or hidden rows, a radio button being unchecked, a custom entry the user's flags cover, or a new
    // custom entry while all 20 slots are taken.
    bool SetChecked(UsersGroup& group, int row, bool checked);
    // The custom group's button.
    void ToggleCustomGroup() { customExpanded_ = !customExpanded_; }

    // The custom entry rows: drawn with kCoveredImage, and in silver while the slots are all taken.
    bool IsCovered(int row) const;
    bool ShowsCoveredImage(int row) const;
    bool CustomLimitReached(const UsersGroup& group) const;
    bool IsGreyedByLimit(const UsersGroup& group, int row) const;

    // "Clear selected number": frees the focused user's number and word at once on the module. Returns the
    // command to send now (the session follows it with `StartMonitor`); none while a bulk read runs or when no
    // user is focused.
    CommandList ClearSelectedNumber(UsersGroup& group, bool readingAll);

    // The "!" mark beside "SMS backup": it is checked and nothing would reach the backup numbers.
    bool SmsBackupWarning(bool channel1NotUsed) const;

private:
    void ApplyDependencyRules();
    void CheckRadio(int row);
    void SetCheckedKind(NodeKind kind, bool checked);
    // The distinct entries the other users selected plus the ones checked here.
    std::vector<int> TakenEntries(const UsersGroup& group) const;

    std::vector<TCustomCIDSMS> catalogue_;
    std::vector<Row> rows_;
    std::vector<int> smsBackupGroups_; // the group rows "SMS backup" disables
    int focused_ = -1;
    bool customExpanded_ = false;
};

// The hint of a custom entry row: phrase ExampleSms, ": " and a sample SMS built from the first name of each
// element the entry names. firstName(kind) gives that name for a slot element kind (1 zone, 2 PGM, 3 module,
// 4 user, 5 partition); kind 0 names nothing.
using FirstElementName = std::function<WideString(int slotElementKind)>;
WideString CustomEntryHint(const TCustomCIDSMS& entry, const PhraseLookup& phrases, const FirstElementName& firstName);
// The name of the first item of a slot element kind as the names group holds it (the first zone, PGM, module,
// user or partition); empty for kind 0 and unknown kinds.
WideString FirstElementNameOf(const NamesGroup& names, int slotElementKind);

} // namespace qrl
