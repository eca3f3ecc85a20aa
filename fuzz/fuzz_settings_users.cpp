// The Users group's answers come from a module or a template file: any sequence of payloads must leave the
// group in a state the page can show and the write can send (numbers of at most 15 characters, a PIN of digits
// only, selections that name catalogue entries), and reading must never leave a payload's bounds. The write
// composed from the group is then played back as the module's answers into a fresh group, and composed
// again: it must read back as itself.
//
// Input: records of [processor selector][payload length][payload bytes]; a last short record takes what is left.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "read_back.h"
#include "records.h"
#include "settings/users.h"
#include "settings/users_tree.h"
#include "util/codecs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using namespace qrl;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<TCustomCIDSMS> FuzzCatalogue()
{
    return LoadCustomCidSms("1\t130\tzone\tpartition\t-1\ta\tb\tBurglary zone\n"
                            "0\t130\tzone\tnull\t-1\ta\tb\tBurglary restored\n"
                            "1\t401\tuser\tpartition\t-1\ta\tb\tArmed\n"
                            "1\t602\tnull\tnull\t-1\ta\tb\tTest\n"
                            "1\t0\tnull\tnull\t-1\ta\tb\tZero\n");
}

const std::vector<TCustomCIDSMS>& Catalogue()
{
    // Read-only: parsed once, only ever read.
    static const std::vector<TCustomCIDSMS> catalogue = FuzzCatalogue();
    return catalogue;
}

// The tree as the page builds it from the catalogue, before it shows any user. Building it takes a while:
// it is built once, read-only, and every tree of an input is a copy.
const NotificationTree& NewTree()
{
    static const NotificationTree tree(Catalogue());
    return tree;
}

WideString FuzzPhrase(int number)
{
    return number == 1 ? WideString(u"Zone") : number == 177 ? WideString(u"User") : WideString();
}

void CheckGroup(const UsersGroup& group, std::size_t catalogueSize)
{
    for (const UserEntry& user : group.Users) {
        Check(user.Number.size() <= kPhoneNumberLength);
        for (int entry : user.CustomSelection)
            Check(entry >= 0 && static_cast<std::size_t>(entry) < catalogueSize);
    }
    Check(group.AccessPIN.size() <= kAccessPINMaxDigits);
    // A PIN read with nibbles A-E is shown as read and refused by the write until it is typed again; any
    // other read leaves the users writable.
    const AnsiString& pin = group.AccessPIN;
    Check(CheckUsersConversions(group).empty() || DigitsOnly(pin) != pin);
    Check(group.SmsPstn.TestIntervalDays >= 1 && group.SmsPstn.TestIntervalDays <= 4);
    for (const CustomSlotRecord& slot : group.Slots)
        Check(slot.Text.size() <= kCustomSlotTextBytes / 2);
}

// The users' part of the write and, where the write takes it, the access PIN.
CommandList Compose(const UsersGroup& group, const std::vector<TCustomCIDSMS>& catalogue, bool withPin)
{
    CommandList out;
    ComposeUsers(group, catalogue, FuzzPhrase, out);
    if (withPin)
        ComposeAccessPIN(group, out);
    return out;
}

// A fresh group that reads the commands as the module's answers, then shows them in a fresh tree and stores
// the focused user as the page does before a write.
UsersGroup ReadBackGroup(const CommandList& writes, const std::vector<TCustomCIDSMS>& catalogue)
{
    VirtualClock clock;
    SimBus bus(clock);
    TQRL2 link(bus, clock, "");
    UsersGroup group;
    link.OnPhoneNumber = [&group](const tduomenys& p) { ProcessPhoneNumber(group, p); };
    link.OnSMSPSTNCR = [&group](const tduomenys& p) { ProcessSMSPSTNCR(group, p); };
    link.OnAccessPIN = [&group](const tduomenys& p) { ProcessAccessPIN(group, p); };
    link.OnCustomCIDSMS = [&group](const tduomenys& p) { ProcessCustomCIDSMS(group, p); };
    link.OnCustomCIDSMSPhoneNumberCR = [&](const tduomenys& p) {
        ProcessCustomCIDSMSPhoneNumberCR(group, catalogue, p);
    };
    fuzz::ReadBack(link, writes);
    NotificationTree tree = NewTree();
    tree.LoadUserIntoTree(group, 0);
    tree.ApplyPendingRefresh(group);
    tree.StoreTreeIntoUser(group, tree.FocusedUser());
    return group;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<TCustomCIDSMS>& catalogue = Catalogue();
    UsersGroup group;
    NotificationTree tree = NewTree();
    tree.LoadUserIntoTree(group, 0);

    qrl::fuzz::ForEachRecord(data, size, 0, [&](std::uint8_t selector, const tduomenys& payload) {
        switch (selector % 6) {
        case 0:
            ProcessPhoneNumber(group, payload);
            break;
        case 1:
            ProcessSMSPSTNCR(group, payload);
            break;
        case 2:
            ProcessAccessPIN(group, payload);
            break;
        case 3:
            ProcessCustomCIDSMS(group, payload);
            break;
        case 4:
            ProcessCustomCIDSMSPhoneNumberCR(group, catalogue, payload);
            break;
        case 5:
            // What the page does between answers: show them, and store a click.
            tree.ApplyPendingRefresh(group);
            if (!payload.empty())
                tree.SetChecked(group, payload[0] % static_cast<int>(tree.Rows().size()), (selector & 0x80) != 0);
            break;
        }
        CheckGroup(group, catalogue.size());
    });

    tree.ApplyPendingRefresh(group);
    tree.StoreTreeIntoUser(group, tree.FocusedUser());
    // The write composes the PIN only once its checks passed (a PIN read with letters fails them).
    const bool pinWritable = CheckUsersConversions(group).empty();
    const CommandList first = Compose(group, catalogue, pinWritable);
    Check(first.size() == kCustomSlotCount + 2 * kUserCount + (pinWritable ? 2u : 1u));
    for (const PlannedCommand& command : first)
        Check(command.report.size() == 64);

    const UsersGroup readBack = ReadBackGroup(first, catalogue);
    CheckGroup(readBack, catalogue.size());
    Check(fuzz::SameCommands(Compose(readBack, catalogue, pinWritable), first));
    return 0;
}
