// Answers of a module (or records of a template) that may hold anything, fed to the processors of the
// names and phrases and of the cloud and remote server, at any length. Then the write of all settings is
// composed from what was read, played back as the module's answers into fresh groups and composed again:
// whatever a module reported must turn into well-formed commands that read back as themselves.
//
// Input: records of [processor selector][payload length][payload bytes]; a last short record takes what is left.

#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "read_back.h"
#include "records.h"
#include "settings/cloud_remote.h"
#include "settings/names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using qrl::CloudGroup;
using qrl::CommandList;
using qrl::NamesGroup;
using qrl::RemoteServerGroup;
using qrl::tduomenys;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

struct Groups
{
    NamesGroup names;
    CloudGroup cloud;
    RemoteServerGroup remote;
};

void Process(Groups& g, std::uint8_t which, const tduomenys& p)
{
    switch (which % 14) {
    case 0:
        qrl::ProcessItemName(g.names, p);
        break;
    case 1:
        qrl::ProcessDSCUsedZones(g.names, p);
        break;
    case 2:
        qrl::ProcessDSCUsedUsers(g.names, p);
        break;
    case 3:
        qrl::ProcessDSCUsedModules(g.names, p);
        break;
    case 4:
        qrl::ProcessDSCUsedPgms(g.names, p);
        break;
    case 5:
        qrl::ProcessDSCUsedPartitions(g.names, p);
        break;
    case 6:
        qrl::ProcessUnicodePhrase(g.names, p);
        break;
    case 7:
        qrl::ProcessQRLOwnerName(g.names, p);
        break;
    case 8:
        qrl::ProcessAlarmSettings(g.cloud, p);
        break;
    case 9:
        qrl::ProcessTCPUser(g.cloud, p);
        break;
    case 10:
        qrl::ProcessSysBI(g.cloud, p);
        break;
    case 11:
        qrl::ProcessRemoteSettings(g.remote, p);
        break;
    case 12:
        qrl::ProcessRemoteConnectionString(g.remote, p);
        break;
    default:
        qrl::ProcessRemoteEncryptionKey(g.remote, p);
        break;
    }
}

// Every write of these groups that reads back as itself (the cloud control command depends on the history
// of the record, not on its content, so it is composed and checked for shape only).
CommandList ComposeAll(const Groups& g)
{
    CommandList out;
    qrl::ComposeOwnerName(g.names, out);
    qrl::ComposeItemNames(g.names, out);
    qrl::ComposeAlarmSettings(g.cloud, out);
    qrl::ComposeUnicodePhrases(g.names, out);
    qrl::ComposeUsedMasks(g.names, out);
    // A key that came from the module is always hexadecimal.
    Check(qrl::CheckRemoteConversions(g.remote).empty());
    qrl::ComposeRemoteServer(g.remote, out);
    return out;
}

void Connect(qrl::TQRL2& link, Groups& g)
{
    link.OnItemName = [&g](const tduomenys& p) { qrl::ProcessItemName(g.names, p); };
    link.OnDSCUsedZones = [&g](const tduomenys& p) { qrl::ProcessDSCUsedZones(g.names, p); };
    link.OnDSCUsedUsers = [&g](const tduomenys& p) { qrl::ProcessDSCUsedUsers(g.names, p); };
    link.OnDSCUsedModules = [&g](const tduomenys& p) { qrl::ProcessDSCUsedModules(g.names, p); };
    link.OnDSCUsedPgms = [&g](const tduomenys& p) { qrl::ProcessDSCUsedPgms(g.names, p); };
    link.OnDSCUsedPartitions = [&g](const tduomenys& p) { qrl::ProcessDSCUsedPartitions(g.names, p); };
    link.OnUnicodePhrase = [&g](const tduomenys& p) { qrl::ProcessUnicodePhrase(g.names, p); };
    link.OnQRLOwnerName = [&g](const tduomenys& p) { qrl::ProcessQRLOwnerName(g.names, p); };
    link.OnAlarmSettings = [&g](const tduomenys& p) { qrl::ProcessAlarmSettings(g.cloud, p); };
    link.OnRemoteSettings = [&g](const tduomenys& p) { qrl::ProcessRemoteSettings(g.remote, p); };
    link.OnRemoteConnectionString = [&g](const tduomenys& p) { qrl::ProcessRemoteConnectionString(g.remote, p); };
    link.OnRemoteEncryptionKey = [&g](const tduomenys& p) { qrl::ProcessRemoteEncryptionKey(g.remote, p); };
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Groups groups;
    qrl::fuzz::ForEachRecord(data, size, 0, [&](std::uint8_t selector, const tduomenys& payload) {
        Process(groups, selector, payload);
        (void)qrl::SystemBIText(groups.cloud);
        Check(groups.cloud.alarmSettings.size() == qrl::kAlarmSettingsLength);
    });

    const CommandList first = ComposeAll(groups);
    CommandList controlCommands;
    qrl::ComposeCloudControl(groups.cloud, controlCommands);
    const CommandList& control = controlCommands;
    Check(control.size() <= 1);
    for (const CommandList* list : {&first, &control})
        for (const qrl::PlannedCommand& c : *list)
            Check(c.report.size() == 64 && c.pauseAfterMs > 0);

    qrl::VirtualClock clock;
    qrl::SimBus bus(clock);
    qrl::TQRL2 link(bus, clock, "");
    Groups readBack;
    Connect(link, readBack);
    qrl::fuzz::ReadBack(link, first);
    Check(qrl::fuzz::SameCommands(ComposeAll(readBack), first));
    return 0;
}
