// Random module answers and modem lines through every processor of the GSM modem page and of the zone voice
// indexes, with an operator list refresh running on a virtual clock: nothing may crash or read out of
// bounds, and the values stay within what the page can show and write. Then what the page writes (and the
// zones' voice indexes) is played back as the module's answers into fresh groups and composed again: it must
// read back as itself.
//
// Input: records of [selector][length][length bytes], applied in order to the same groups.

#include "link/commands.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "read_back.h"
#include "records.h"
#include "settings/gsm_modem.h"
#include "settings/operator_refresh.h"
#include "settings/zone_voice.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckInvariants(const qrl::GsmModemGroup& gsm, const qrl::ZoneVoiceGroup& voice)
{
    for (const qrl::NetworkEntry& e : gsm.networks) {
        Check(e.identifier.size() <= qrl::kNetworkIdentifierLength);
        Check(e.level <= 63);
        Check(e.technology != qrl::kExcludedTechnology || e.status == 0);
    }
    Check(gsm.refresh.PageCounter >= 0 && gsm.refresh.PageCounter <= qrl::kNetworkPageCount);
    for (const auto& zone : voice.zones) {
        for (const qrl::VoiceSlot& slot : zone)
            Check(qrl::HasSlotCode(slot.phrase));
    }
    Check(gsm.simPin.size() <= qrl::kSimPinMaxLength && gsm.simPin.find('\0') == std::string::npos);
    Check(gsm.apn.size() <= qrl::kApnMaxLength && gsm.userName.size() <= qrl::kApnUserNameMaxLength &&
          gsm.password.size() <= qrl::kApnPasswordMaxLength);
}

const std::vector<qrl::VoicePhrase>& VoicePhrases()
{
    // Read-only: built once, copied into every group.
    static const std::vector<qrl::VoicePhrase> phrases{{0, u"none"}, {701, u"zone"}, {700, u"no code"}, {954, u"last"}};
    return phrases;
}

qrl::WideString UnknownPhrase(int)
{
    return u"Unknown";
}

// The page's part of the write ("Use SIM PIN" ticked, so the PIN is sent too) and the single write of the
// voice indexes of every zone that holds a phrase (the others read back as none anyway).
qrl::CommandList Compose(const qrl::GsmModemGroup& gsm, const qrl::ZoneVoiceGroup& voice)
{
    using namespace qrl;
    CommandList out;
    ComposeApnSettings(gsm, out);
    Qrl2cr word;
    word.useSimPin = true;
    ComposeSimPin(gsm, word, out);
    ComposeModuleCr2(gsm, out);
    ComposeSelectedNetwork(gsm, out);
    for (int zone = 0; zone < kVoiceZoneCount; ++zone) {
        const tduomenys indexes = GetZoneVoiceData(voice, zone);
        Check(indexes.size() == kZoneVoiceDataLength);
        if (std::any_of(indexes.begin() + 1, indexes.end(), [](std::uint8_t code) { return code != 0; }))
            Append(out, cmd::SetZoneVoiceIndex(indexes));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qrl;
    VirtualClock clock;
    GsmModemGroup gsm;
    SetGsmModel(gsm, {size % 2 == 0, size % 3 == 0, size % 5 == 0});
    ZoneVoiceGroup voice;
    SetVoicePhraseList(voice, VoicePhrases());
    const PhraseLookup phrases = UnknownPhrase;
    std::size_t sent = 0;
    OperatorRefresh refresh(
        gsm, clock, [&](const tduomenys&, int) { ++sent; }, {}, phrases);
    refresh.Start(true, true, true);

    qrl::fuzz::ForEachRecord(data, size, 0, [&](std::uint8_t selector, const tduomenys& payload) {
        const AnsiString text(payload.begin(), payload.end());

        switch (selector % 16) {
        case 0:
            ProcessAPN(gsm, text);
            break;
        case 1:
            ProcessUserName(gsm, text);
            break;
        case 2:
            ProcessPassword(gsm, text);
            break;
        case 3:
            ProcessSIMpin(gsm, text);
            break;
        case 4:
            ProcessModuleCr2(gsm, payload);
            break;
        case 5:
            ProcessModemData(gsm, payload);
            break;
        case 6:
            refresh.OnNetworkNames(payload);
            break;
        case 7:
            refresh.OnSelectedNetwork(payload);
            break;
        case 8:
            ParseModemResponse(gsm.operatorTexts, text, [](const ModemLogRow&) {});
            break;
        case 9:
            (void)TakeOperatorDisplay(gsm.operatorTexts);
            break;
        case 10:
            ProcessZoneVoiceIndex(voice, payload);
            break;
        case 11:
            ProcessVoiceLanguageName(voice, payload);
            break;
        case 12:
            if (!payload.empty())
                (void)ChooseSlotPhrase(voice, payload[0] - 64, payload.size() > 1 ? payload[1] % 10 : 0,
                                       payload.size() > 2 ? payload[2] % 6 : 0);
            break;
        case 13:
            clock.Advance(payload.empty() ? 1 : payload[0] * 1000);
            break;
        case 14:
            (void)refresh.Start(true, true, true);
            break;
        default:
            if (!payload.empty())
                CheckNetworkRow(gsm, payload[0]);
            break;
        }
        CheckInvariants(gsm, voice);
    });

    const CommandList first = Compose(gsm, voice);
    for (const PlannedCommand& command : first)
        Check(command.report.size() == 64);

    // Fresh groups for the same model and voice phrase list read the write back.
    VirtualClock readClock;
    SimBus bus(readClock);
    TQRL2 link(bus, readClock, "");
    GsmModemGroup gsmBack;
    SetGsmModel(gsmBack, gsm.model);
    ZoneVoiceGroup voiceBack;
    SetVoicePhraseList(voiceBack, VoicePhrases());
    link.OnAPN = [&gsmBack](const AnsiString& t) { ProcessAPN(gsmBack, t); };
    link.OnUserName = [&gsmBack](const AnsiString& t) { ProcessUserName(gsmBack, t); };
    link.OnPassword = [&gsmBack](const AnsiString& t) { ProcessPassword(gsmBack, t); };
    link.OnSIMpin = [&gsmBack](const AnsiString& t) { ProcessSIMpin(gsmBack, t); };
    link.OnModuleCr2 = [&gsmBack](const tduomenys& p) { ProcessModuleCr2(gsmBack, p); };
    link.OnSelectedNetwork = [&](const tduomenys& p) { ProcessSelectedNetwork(gsmBack, p, phrases); };
    link.OnZoneVoiceIndex = [&voiceBack](const tduomenys& p) { ProcessZoneVoiceIndex(voiceBack, p); };
    fuzz::ReadBack(link, first);
    Check(fuzz::SameCommands(Compose(gsmBack, voiceBack), first));
    (void)OperatorDisplayText(gsm.operatorTexts);
    (void)sent;
    return 0;
}
