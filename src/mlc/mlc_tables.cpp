/*
 * Holds the compressed log's fixed tables: one descriptor per event code (name, row colour and
 * decoder letter), the names of the command status and modem status flags, the version-1 command
 * names, and the names of protocols and cloud commands. The public functions hand out the tables
 * as spans. FindMlcEventDescriptor indexes straight by code, while the protocol and cloud command
 * lookups search the table and give an empty name for a value they lack. Every table is constexpr.
 */
#include "mlc/mlc_tables.h"

#include <algorithm>
#include <array>

namespace qrl {
namespace {

using D = MlcDecoder;

// These row colours are shared by several events, so changing one constant recolours every event
// that uses it.
constexpr std::uint32_t kTimestampColor = MlcColor(0xFF88C4);
constexpr std::uint32_t kSetupColor = MlcColor(0x8080C0);
constexpr std::uint32_t kCallColor = MlcColor(0x007080);
constexpr std::uint32_t kSmsReadColor = MlcColor(0x0097DF);
constexpr std::uint32_t kSmsSendColor = MlcColor(0x0087DF);
constexpr std::uint32_t kSmsColor = MlcColor(0x71D0FF);
constexpr std::uint32_t kTcpColor = MlcColor(0xB74B00);
constexpr std::uint32_t kTcpReadColor = MlcColor(0xB75B00);
constexpr std::uint32_t kGprsColor = MlcColor(0xE87400);
constexpr std::uint32_t kCustomColor = MlcColor(0x8000FF);

// Each row holds the code, the name shown as Text1, the row colour and the decoder that
// DecodeMlcEvent dispatches on. Codes 38 to 40 and 42 share the custom event decoder, and 41 is
// the one-byte short modem status. A new code must extend the array size and come next in order,
// or the static_assert below fails.
constexpr std::array<tMLCEventDescriptor, 42> kEvents = {{
    {1, "Timestamp", kTimestampColor, D::T},
    {2, "MODEM SETUP (MC55iSetUp)", kSetupColor, D::S32},
    {3, "Get flags (MC55iGetFlags)", kMlcBlack, D::S16},
    {4, "Modem status (MC55iFlags)", kMlcBlack, D::M16},
    {5, "Modem soft restart (MC55iReset)", kMlcBlack, D::None},
    {6, "Making call (MC55iMakeCall)", kCallColor, D::C},
    {7, "SMS read (MC55iReadSMS)", kSmsReadColor, D::C},
    {8, "TCP connect (MC55iConnect)", kTcpColor, D::CN},
    {9, "TCP Disconnect (MC55iDisconnect)", kTcpColor, D::CN},
    {10, "TCP send (MC55iTCPSend)", kTcpColor, D::P},
    {11, "ATE (MC55iCheckPresent)", kMlcBlack, D::C},
    {12, "SMS send (MC55iSendSMS)", kSmsSendColor, D::C},
    {13, "CLCC (MC55iAnswer)", kMlcBlack, D::C},
    {14, "TCP Read", kTcpReadColor, D::CN},
    {15, "Hang up (MC55iHangUp)", kMlcBlack, D::C},
    {16, "SMS delete (MC55iDeleteSMS)", kSmsColor, D::C},
    {17, "Shutdown (MC55iShutDown)", kMlcBlack, D::C},
    {18, "SMS setup ", kSmsColor, D::C},
    {19, "Enter PIN (MC55iEnterPIN)", kMlcBlack, D::C},
    {20, "Check SIM (MC55iCheckSIM)", kMlcBlack, D::C},
    {21, "ATA (MC55iATA)", kMlcBlack, D::C},
    {22, "Get balance (MC55iCR2_GetBalanceEnd)", kMlcBlack, D::C},
    {23, "IP request (MC55iIPAddrRequest)", kMlcBlack, D::C},
    {24, "GPRS activate (MC55iActivateGPRS)", kGprsColor, D::C},
    {25, "Serv cell quer (MC55iServCellQuery)", kMlcBlack, D::C},
    {26, "Create socket (MC55iCreateSocket)", kGprsColor, D::C},
    {27, "Check TCP err (MC55iCheckTCPError)", kMlcBlack, D::C},
    {28, "Check networks (MC55iCheckNetworks)", kMlcBlack, D::C},
    {29, "Attach def net (MC55iAttachDefinedNetwork)", kMlcBlack, D::CN},
    {30, "Factory reset (MC55iFactoryReset)", kMlcBlack, D::C},
    {31, "Time request (MC55iTimeQuery)", kMlcBlack, D::C},
    {32, "Compressor version", kMlcBlack, D::X},
    {33, "Modem", kMlcBlack, D::A},
    {34, "Module", kMlcBlack, D::W},
    {35, "Serial number", kMlcBlack, D::W},
    {36, "Setup commands", kMlcBlack, D::N32},
    {37, "Monitoring commands", kMlcBlack, D::N16},
    {38, "Custom event", kCustomColor, D::U},
    {39, "Custom event", kCustomColor, D::U},
    {40, "Custom event", kCustomColor, D::U},
    {41, "Modem Status (MC55iFlags)", kMlcBlack, D::M8},
    {42, "Custom event", kCustomColor, D::U},
}};

// Event codes run 1..42 without gaps, so the code is the row number plus one.
static_assert(std::ranges::all_of(kEvents,
                                  [](const tMLCEventDescriptor& e) { return e.code == (&e - kEvents.data()) + 1; }));

// Colour is chosen by name: DecodeCommandStatus paints only the row named "OK" in the event
// colour. DecodeTcpSend joins the names of the set bits and compares the result with "OK", so
// renaming "OK" would paint successes red.
constexpr std::array<tFlagsDescriptor, 4> kCommandStatus = {{
    {0x01, "OK"},
    {0x02, "ERROR"},
    {0x04, "BUSY"},
    {0x08, "NO CARIER"},
}};

// Row order sets the order of names in an item, the order of the chart's lanes and the colour
// precedence in DecodeModemStatus. Bits without a row, such as 0x0020 or 0x4000, are neither named
// nor charted. The short status carries only five bits, so it can set only the first five rows.
constexpr std::array<tFlagsDescriptor, 11> kModemStatus = {{
    {0x0001, "Present"},
    {0x0002, "Attached"},
    {0x0004, "Configured"},
    {0x0008, "TCPConnected"},
    {0x0010, "TCPConnecting"},
    {0x0080, "MakingCall"},
    {0x0100, "IncomingCall"},
    {0x0200, "CallInProgress"},
    {0x0400, "OutgoingCall"},
    {0x1000, "UnreadMessage"},
    {0x2000, "SIMAbsent"},
}};

// These names are used for the 16-bit command sets only in a log of version 1. Later versions use
// the names from event 37.
constexpr std::array<tFlagsDescriptor, 10> kMonitoringCommands = {{
    {0x0001, "CREG"},
    {0x0002, "SISI"},
    {0x0004, "USORD_U_Quer"},
    {0x0008, "CIND"},
    {0x0010, "CPAS"},
    {0x0020, "UPSDSt"},
    {0x0040, "CSQ"},
    {0x0080, "USOCTL_U"},
    {0x0100, "USOCTL_U_UNACK"},
    {0x0200, "USORD_U_Quer1"},
}};

// These names are used for the 32-bit setup sets in a version-1 log. The tab is part of each name
// and appears in the item text before the '_' that DecodeCommandSets appends.
constexpr std::array<tFlagsDescriptorDWORD, 25> kSetupCommands = {{
    {1u << 0, "GPIOLED\t"}, {1u << 1, "GMM\t"},     {1u << 2, "GMR\t"},     {1u << 3, "CGSN\t"},
    {1u << 4, "CCID\t"},    {1u << 5, "CIMI\t"},    {1u << 6, "CMGDall\t"}, {1u << 7, "APN\t"},
    {1u << 8, "APNUser\t"}, {1u << 9, "APNPass\t"}, {1u << 10, "CHAP\t"},   {1u << 11, "CMGF\t"},
    {1u << 12, "ATE\t"},    {1u << 13, "CTZU\t"},   {1u << 14, "ATE2\t"},   {1u << 15, "ATE3\t"},
    {1u << 16, "ATE4\t"},   {1u << 17, "CPMS\t"},   {1u << 18, "CNMI\t"},   {1u << 19, "DTMFD\t"},
    {1u << 20, "USPM0\t"},  {1u << 21, "DVI\t"},    {1u << 22, "USPM\t"},   {1u << 23, "COLP\t"},
    {1u << 24, "CSGT\t"},
}};

// DecodeTcpSend takes the protocol from the upper six bits of its second byte. A value missing
// here, such as 5, gives an empty protocol name.
constexpr std::array<tValuesDescriptor, 5> kProtocols = {{
    {1, "E2"},
    {2, "Micron"},
    {3, "Fibro"},
    {4, "SIA"},
    {15, "KRB"},
}};

// Different codes can carry the same name, for example 0x06 and 0x07. Gaps such as 0x0D or 0x12
// give an empty name.
constexpr std::array<tValuesDescriptor, 29> kCloudCommands = {{
    {0x02, "SetCMS"},
    {0x03, "ModulesInfo"},
    {0x04, "Names"},
    {0x05, "TechInfo"},
    {0x06, "ContactID"},
    {0x07, "ContactID"},
    {0x08, "Project"},
    {0x09, "WhatsUp"},
    {0x0A, "ProjectRequest"},
    {0x0B, "SetProjStatus"},
    {0x0C, "SetProjErr"},
    {0x0E, "PeriodicTest"},
    {0x0F, "EventLog"},
    {0x10, "PhoneNumbers"},
    {0x11, "Motion"},
    {0x13, "KVSettings"},
    {0x14, "SIMData"},
    {0x15, "WLData"},
    {0x16, "WLStatus"},
    {0x17, "KVACK"},
    {0x18, "OpenTunel"},
    {0x19, "PING"},
    {0x1A, "SetTransitSettings"},
    {0x1B, "ContactIDTransit"},
    {0x1C, "ContactIDTransit"},
    {0x1D, "SysStatus"},
    {0x1E, "TCPUserList"},
    {0x1F, "Signatures"},
    {0x20, "CompressedLog"},
}};

std::string_view FindValueName(std::span<const tValuesDescriptor> table, std::uint8_t value)
{
    // This is a linear search that returns the first row with the value. An empty string_view
    // means no row matched.
    const auto it = std::ranges::find(table, value, &tValuesDescriptor::value);
    return it == table.end() ? std::string_view() : it->name;
}

} // namespace

std::span<const tMLCEventDescriptor> MlcEventDescriptors()
{
    return kEvents;
}

const tMLCEventDescriptor* FindMlcEventDescriptor(std::uint8_t code)
{
    // Code 0 and codes above 42 have no descriptor, and callers skip those events.
    if (code == 0 || code > kEvents.size())
        return nullptr;
    // Indexing by code - 1 is sound only because the static_assert holds codes and rows in step.
    return &kEvents[code - 1];
}

std::span<const tFlagsDescriptor> MlcCommandStatusFlags()
{
    return kCommandStatus;
}

std::span<const tFlagsDescriptor> MlcModemStatusFlags()
{
    return kModemStatus;
}

std::span<const tFlagsDescriptor> MlcBuiltInMonitoringCommands()
{
    return kMonitoringCommands;
}

std::span<const tFlagsDescriptorDWORD> MlcBuiltInSetupCommands()
{
    return kSetupCommands;
}

std::string_view MlcProtocolName(std::uint8_t protocol)
{
    return FindValueName(kProtocols, protocol);
}

std::string_view MlcCloudCommandName(std::uint8_t command)
{
    return FindValueName(kCloudCommands, command);
}

} // namespace qrl
