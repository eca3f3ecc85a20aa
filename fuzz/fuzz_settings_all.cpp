// Everything a module or a template file can hand the configuration model: random input reports reach a
// connected link in the middle of a bulk read (and, directly, its ParseReport), or the input is walked as
// template records. Every response event is attached to a ModuleConfig, so every processor is reached;
// afterwards the model is applied as after a read and its pages' views are built. Nothing may read outside
// a payload, and the groups must stay within the limits their pages and the write rely on. A write of all
// settings that passes its checks is played back as the module's answers into a fresh model of the same
// module and composed again; read back once more, it must compose the same write.
//
// Input: byte 0 picks the module's product, byte 1 the way the rest is fed (bit 0: template records;
// bit 1: an operator list refresh runs alongside; bit 2: the response code of each report is drawn from
// the codes the model handles).

#include "link/qrl2.h"
#include "link/virtual_clock.h"
#include "read_back.h"
#include "settings/module_config.h"
#include "settings/write_all.h"
#include "util/codecs.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <vector>

namespace {

using namespace qrl;

constexpr std::array<const char*, 4> kProducts{"QRL1G v1.05.a", "QRL0E4 v1.04.h", "QRL0G_(VP) v1.05.a", "QRL1 v1.03"};

// Response codes the model handles, to reach them more often than random bytes would.
constexpr std::array<std::uint8_t, 48> kCodes{
    0x45, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8F, 0x90, 0x91,
    0x92, 0x93, 0x94, 0x97, 0x98, 0x99, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA2, 0xA5, 0xA7, 0xA8,
    0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8,
};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

class FuzzBus : public DeviceBus
{
public:
    explicit FuzzBus(const char* product) : product_(product) {}
    std::vector<HidDeviceInfo> Enumerate() override
    {
        HidDeviceInfo info;
        info.vendorId = kModuleVendorId;
        info.productId = kModuleProductId;
        info.product = product_;
        info.serial = "F1";
        return {info};
    }
    bool Open(const HidDeviceInfo&) override { return true; }
    void Close() override {}
    bool Write(const OutputReport&) override { return true; }

private:
    const char* product_;
};

ConfigCatalogues LoadFuzzCatalogues()
{
    ConfigCatalogues catalogues;
    catalogues.cidDescriptions = LoadCidDescriptions("Burglary\t1130\tpartition\tzone\t1\t0\t-1\n"
                                                     "Opening\t3401\tpartition\tuser\t1\t0\t-1\n"
                                                     "Fire\t1110\tnull\tzone\t0\t1\t-1\n",
                                                     {})
                                     .entries;
    catalogues.customSms = LoadCustomCidSms("1\t130\tzone\tpartition\t-1\ta\tb\tBurglary zone\n"
                                            "0\t130\tzone\tnull\t-1\ta\tb\tBurglary restored\n"
                                            "1\t401\tuser\tpartition\t-1\ta\tb\tArmed\n");
    return catalogues;
}

const ConfigCatalogues& FuzzCatalogues()
{
    // Read-only: parsed once, every model gets its own copy.
    static const ConfigCatalogues catalogues = LoadFuzzCatalogues();
    return catalogues;
}

WideString FuzzPhrase(int number)
{
    return number % 7 == 0 ? WideString() : WideString(u"Phrase");
}

// The limits the pages and the write of all settings rely on.
void CheckModel(const ModuleConfig& config)
{
    const std::size_t customEntries = config.Catalogues().customSms.size();
    for (const UserEntry& user : config.Users().Users) {
        Check(user.Number.size() <= kPhoneNumberLength);
        for (int entry : user.CustomSelection)
            Check(entry >= 0 && static_cast<std::size_t>(entry) < customEntries);
    }
    Check(config.Users().AccessPIN.size() <= kAccessPINMaxDigits);
    // A PIN read with nibbles A-E is shown as read and refused by the write until it is typed again; any
    // other read leaves the users writable.
    const AnsiString& pin = config.Users().AccessPIN;
    Check(CheckUsersConversions(config.Users()).empty() || DigitsOnly(pin) != pin);
    for (const InputEntry& input : config.Inputs().entries)
        Check(input.SmsText.size() <= kInputSmsTextLength);
    for (const ControlNumberEntry& entry : config.Outputs().controlNumbers)
        Check(entry.Number.size() <= kControlNumberLength);
    for (const auto& kind : config.Names().names)
        for (const WideString& name : kind)
            Check(name.size() <= kNameLength);
    for (const WideString& phrase : config.Names().phrases)
        Check(phrase.size() <= kAdditionalPhraseLength);
    Check(config.Cloud().alarmSettings.size() == kAlarmSettingsLength);
    for (const WideString& user : config.Cloud().registeredUsers)
        Check(user.size() <= kRegisteredUserNameLength);
    for (const NetworkEntry& network : config.Gsm().networks)
        Check(network.identifier.size() <= kNetworkIdentifierLength);
    for (const ZoneVoiceSlots& zone : config.ZoneVoice().zones)
        for (const VoiceSlot& slot : zone)
            Check(slot.phrase == 0 || HasSlotCode(slot.phrase));
}

// A write that changes a record with cloud reporting active switches control through the cloud off (0x26 with
// 3, its pause otherwise added to the command before); the record read back is the one written, so the write
// after a read-back does not. The list as if nothing were switched off.
CommandList WithoutCloudSwitchOff(CommandList commands)
{
    for (auto it = commands.begin(); it != commands.end();) {
        if (it != commands.begin() && it->report[0] == 0x26 && it->report[1] == 3) {
            std::prev(it)->pauseAfterMs += it->pauseAfterMs;
            it = commands.erase(it);
        } else {
            ++it;
        }
    }
    return commands;
}

// A fresh model connected to a module of the same product (and with the recall patrol announced, as the
// input's model is) reads the commands as the module's answers, applied as after a read; it composes the
// write again.
CommandList ReadBackAndCompose(const char* product, const CommandList& writes, bool fromTemplate, bool settingsLocked)
{
    VirtualClock clock;
    FuzzBus bus(product);
    TQRL2 link(bus, clock, "");
    ModuleConfig config(FuzzCatalogues(), FuzzPhrase);
    config.Attach(link, clock);
    clock.Advance(0);
    Check(link.Connected());
    config.AnnounceRecallPatrol();
    fuzz::ReadBack(link, writes);
    (void)config.ApplyReadResults(fromTemplate);
    config.StoreFocusedUser();
    CommandList again = ComposeWriteAll(config, settingsLocked, WriteAllMode::Module);
    config.Detach();
    return again;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const char* product = kProducts[data[0] % kProducts.size()];
    const bool records = data[1] & 1;
    const bool refresh = data[1] & 2;
    const bool mapCodes = data[1] & 4;
    std::span<const std::uint8_t> input(data + 2, size - 2);

    VirtualClock clock;
    FuzzBus bus(product);
    TQRL2 link(bus, clock, "");
    link.SetSendInterval(3);
    ModuleConfig config(FuzzCatalogues(), FuzzPhrase);
    config.Attach(link, clock);
    unsigned modemRows = 0;
    config.AddModemLogRow = [&modemRows](const ModemLogRow&) { ++modemRows; };
    link.OnUsart = [&config](const tduomenys& u) {
        if (u.size() < 2)
            return;
        config.ModemTraffic(std::string_view(reinterpret_cast<const char*>(u.data()) + 2, u.size() - 2));
    };

    clock.Advance(0); // connect: the model is set up for the product
    Check(link.Connected());
    config.AnnounceRecallPatrol();
    if (refresh)
        config.Refresh()->Start(true, true, true);
    link.StartReadAll();

    if (records) {
        // Template records: [L][code][L + 1 body bytes], replayed as the template loader does.
        for (std::size_t pos = 0; pos + 2 <= input.size();) {
            const std::size_t length = input[pos] + 1u;
            const std::uint8_t code = mapCodes ? kCodes[input[pos + 1] % kCodes.size()] : input[pos + 1];
            const std::size_t body = std::min(length, input.size() - pos - 2);
            std::vector<std::uint8_t> report{0x00, code};
            report.insert(report.end(), input.begin() + static_cast<long>(pos + 2),
                          input.begin() + static_cast<long>(pos + 2 + body));
            link.ParseReport(report);
            pos += 2 + body;
            clock.Advance(10);
        }
    } else {
        constexpr std::size_t kReport = kInputReportSize;
        for (std::size_t pos = 0; pos < input.size(); pos += kReport) {
            InputReport report{};
            std::copy_n(input.begin() + static_cast<long>(pos), std::min(kReport, input.size() - pos), report.begin());
            if (mapCodes)
                report[1] = kCodes[report[1] % kCodes.size()];
            bus.onReport(report);
            link.ParseReport(report);
            clock.Advance(report[kReport - 1] * 20);
        }
    }
    clock.Advance(2000);
    CheckModel(config);

    // The model as the pages see it after the read.
    const CommandList after = config.ApplyReadResults(data[1] & 8);
    Check(after.size() <= 2);
    config.StoreFocusedUser();
    const InputsContext context = config.InputsContextNow();
    const InputNames names = config.InputNamesNow();
    for (int input = 0; input < kInputCount; ++input) {
        const WideString preview = InputSmsPreview(config.Inputs(), input, context, names);
        const InputEventView view = DescribeInputEvent(config.Inputs(), input, context);
        Check(preview.size() < 4096 && view.help.size() < 4096);
    }
    CheckModel(config);

    if (!CheckWriteAll(config, WriteAllMode::Template)) {
        const bool locked = link.SettingsLocked();
        const CommandList write = ComposeWriteAll(config, locked, WriteAllMode::Module);
        for (const PlannedCommand& command : write)
            Check(command.report.size() == 64);
        const CommandList first = WithoutCloudSwitchOff(write);
        // Two kinds of command may read back as others once. A user's number and word (0x0B): a read that
        // gave all five users' numbers shows user 1 in the notification tree, whose rules drop flags that
        // contradict others ("SMS backup" clears "Forward unknown SMS"), and the write stores the tree into
        // that user. An input's setting (0x0F): a code with a digit above 9 loads as the custom code its
        // digits add up to, which can name a catalogue event whose cells cannot hold its group and zone.
        fuzz::CheckReadBackSettles(first, {0x0B, 0x0F}, [&](const CommandList& c) {
            return ReadBackAndCompose(product, c, data[1] & 8, locked);
        });
    }
    config.Detach();
    return 0;
}
