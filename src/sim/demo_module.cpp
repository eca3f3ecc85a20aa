#include "sim/demo_module.h"

#include "sim/compressed_log_data.h"
#include "sim/operator_scan.h"
#include "util/codecs.h"
#include "util/codepage.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace qrl::sim {
namespace {

// Setting items, addressed as the module's read requests address them.
constexpr std::uint8_t kReceiverAddress = 0x80;
constexpr std::uint8_t kApn = 0x81;
constexpr std::uint8_t kTcpControlWord = 0x84;
constexpr std::uint8_t kAccount = 0x88;
constexpr std::uint8_t kOwnerName = 0x89;
constexpr std::uint8_t kUserNumber = 0x8B;
constexpr std::uint8_t kItemName = 0x90;
constexpr std::uint8_t kInput = 0x8F;
constexpr std::uint8_t kInputSmsText = 0x93;
constexpr std::uint8_t kControlNumber = 0x91;
constexpr std::uint8_t kSystemBi = 0xA7;
constexpr std::uint8_t kRegisteredUser = 0xAA;
constexpr std::uint8_t kRemoteSettings = 0xB4;
constexpr std::uint8_t kRemoteConnection = 0xB5;
constexpr std::uint8_t kZoneNames = 1; // item name group of the zones

// Offsets inside the payloads.
constexpr std::size_t kUserNumberAt = 1; // after the user index
constexpr std::size_t kAccountAt = 1;    // after the channel
constexpr std::size_t kRegisteredNameAt = 9;
constexpr std::size_t kInputFlagsAt = 1;
constexpr std::size_t kControlNumberAt = 1;
constexpr std::size_t kControlMaskAt = 16;
constexpr std::uint8_t kControlsOutput1 = 0x80;
// Input flags: the mode in the low bits, "Restore" 0x40.
constexpr std::uint8_t kInputSendsCid = 0x41;
constexpr std::uint8_t kInputSendsSms = 0x02;
constexpr std::size_t kRemoteAccountAt = 10;
constexpr std::size_t kRemotePingAt = 8;

} // namespace

std::unique_ptr<ModuleSimulator> MakeDemoModule(TimerService& timers, SimulatorOptions options)
{
    // A Paradox panel on the serial port answers "Try to connect" with its factory PC password.
    if (!options.panelPcPassword)
        options.panelPcPassword = kDemoPanelPcPassword;
    auto module = std::make_unique<ModuleSimulator>(timers, std::move(options));
    SettingsStore& settings = module->Settings();
    settings.Set({kApn, 0, 0}, StrToBytes(kDemoApn));
    settings.Set({kReceiverAddress, 0, 0}, StrToBytes(kDemoReceiver));
    settings.Set({kOwnerName, 0, 0}, WideToBytes(AnsiToWide(kDemoOwnerName)));
    // Channel 1 reports to the receiver with the first protocol, under the site's account.
    settings.Set({kTcpControlWord, 0, 0}, tduomenys{0x00, 0x00, 0x38, 0x11});
    tduomenys account = *settings.Get({kAccount, 0, 0});
    const std::string_view accountText = kDemoAccount;
    std::copy(accountText.begin(), accountText.end(), account.begin() + kAccountAt);
    settings.Set({kAccount, 0, 0}, account);

    // The first user keeps the notifications the module starts with; only the number is new.
    tduomenys user = *settings.Get({kUserNumber, 0, 0});
    const std::string_view number = kDemoUserNumber;
    std::copy(number.begin(), number.end(), user.begin() + kUserNumberAt);
    settings.Set({kUserNumber, 0, 0}, user);

    std::uint8_t zone = 0;
    for (const char* name : kDemoZoneNames) {
        tduomenys payload{kZoneNames, zone};
        const tduomenys text = WideToBytes(AnsiToWide(name));
        payload.insert(payload.end(), text.begin(), text.end());
        settings.Set({kItemName, kZoneNames, zone}, payload);
        ++zone;
    }

    // Input 1 reports its zone to the receiver; input 2 sends an SMS to the users.
    for (const auto& [input, flags] : {std::pair{0, kInputSendsCid}, std::pair{1, kInputSendsSms}}) {
        const auto index = static_cast<std::uint8_t>(input);
        tduomenys setting = *settings.Get({kInput, 0, index});
        setting[kInputFlagsAt] = flags;
        settings.Set({kInput, 0, index}, setting);
    }
    tduomenys smsText{1};
    const tduomenys text = WideToBytes(AnsiToWide(kDemoInputSms));
    smsText.insert(smsText.end(), text.begin(), text.end());
    settings.Set({kInputSmsText, 0, 1}, smsText);

    // The first user opens the gate (output 1) with a short call.
    tduomenys control(kControlMaskAt + 1, 0);
    const std::string_view controlNumber = kDemoUserNumber;
    std::copy(controlNumber.begin(), controlNumber.end(), control.begin() + kControlNumberAt);
    control[kControlMaskAt] = kControlsOutput1;
    settings.Set({kControlNumber, 0, 0}, control);

    // The module is registered with the cloud service, and two smartphone users control it.
    settings.Set({kSystemBi, 0, 0}, tduomenys{0xB1, 0x68, 0xDE, 0x3A}); // 987654321, little-endian
    std::uint8_t row = 0;
    for (const char* name : kDemoRegisteredUsers) {
        tduomenys payload(kRegisteredNameAt, 0);
        payload[0] = row;
        const tduomenys text = WideToBytes(AnsiToWide(name));
        payload.insert(payload.end(), text.begin(), text.end());
        settings.Set({kRegisteredUser, 0, row}, payload);
        ++row;
    }

    // A remote server with a persistent connection (shown by the models outside the QRL1 family).
    tduomenys remote(32, 0);
    remote[0] = 0x07; // enabled, persistent, events reported
    remote[kRemotePingAt] = 5;
    const std::string_view remoteAccount = kDemoRemoteAccount;
    std::copy(remoteAccount.begin(), remoteAccount.end(), remote.begin() + kRemoteAccountAt);
    settings.Set({kRemoteSettings, 0, 0}, remote);
    settings.Set({kRemoteConnection, 0, 0}, StrToBytes(kDemoRemoteServer));

    // The modem has searched for operators since it started, so the operator list is not empty.
    module->SetOperatorsFound(DefaultOperators());

    // A realistic stored history rather than the tests' short one.
    module->SetCompressedLog(DemoCompressedLog());
    return module;
}

} // namespace qrl::sim
