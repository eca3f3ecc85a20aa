// TQRL2::ParseReport: every response code cuts a fixed number of payload bytes, raises its event and, for
// the items of the bulk read, moves the read on.

#include "link/qrl2.h"

#include <algorithm>

namespace qrl {
namespace {

// Which item bytes of the response the bulk read continues from.
enum class Advance : std::uint8_t
{
    None, // not part of the bulk read
    Zero, // a single item: (0, 0)
    P0,   // payload byte 0 is the item index
    P0P1, // payload byte 0 is the group, byte 1 the index (item names)
};

struct DispatchRow
{
    std::uint8_t code;
    TQRL2::StringArriveEvent TQRL2::*text;    // string events: N characters, zero bytes included
    TQRL2::DuomenysArriveEvent TQRL2::*bytes; // byte events: N bytes
    std::uint8_t length;                      // N
    std::uint8_t first;                       // payload byte the N bytes start at
    Advance advance;
};

constexpr DispatchRow Text(std::uint8_t code, TQRL2::StringArriveEvent TQRL2::*event, std::uint8_t n, Advance advance)
{
    return {code, event, nullptr, n, 0, advance};
}

constexpr DispatchRow Bytes(std::uint8_t code, TQRL2::DuomenysArriveEvent TQRL2::*event, std::uint8_t n,
                            Advance advance, std::uint8_t first = 0)
{
    return {code, nullptr, event, n, first, advance};
}

using A = Advance;
using T = TQRL2;

constexpr DispatchRow kDispatch[] = {
    Bytes(0x45, &T::OnNetworkNames, 31, A::P0), // payload byte 0 is the page
    Bytes(0x49, &T::OnMLCEvent, 62, A::None),   // compressed-log block: the whole payload
    Bytes(0x4A, &T::OnEEPROM, 62, A::None),
    Text(0x80, &T::OnConnectionString, 50, A::Zero),
    Text(0x81, &T::OnAPN, 50, A::Zero),
    Text(0x82, &T::OnUserName, 32, A::Zero),
    Text(0x83, &T::OnPassword, 32, A::Zero),
    Bytes(0x84, &T::OnTCPCR, 4, A::Zero),
    Text(0x85, &T::OnConnectionString2, 50, A::Zero),
    Text(0x86, &T::OnConnectionString3, 50, A::Zero),
    Bytes(0x87, &T::OnUSBPassword, 16, A::Zero),
    Bytes(0x88, &T::OnReserveAccount, 5, A::P0),
    Bytes(0x89, &T::OnQRLOwnerName, 32, A::Zero),
    Bytes(0x8A, &T::OnQRL2CR, 4, A::Zero),
    Bytes(0x8B, &T::OnPhoneNumber, 20, A::P0),
    Bytes(0x8C, &T::OnSMSPSTNCR, 4, A::Zero),
    Bytes(0x8F, &T::OnInputSetting, 11, A::P0),
    Bytes(0x90, &T::OnItemName, 34, A::P0P1),
    Bytes(0x91, &T::OnPGMPhoneNumber, 20, A::P0),
    Bytes(0x92, &T::OnOutputSetting, 4, A::P0),
    Bytes(0x93, &T::OnInputSMSText, 61, A::P0),
    Bytes(0x94, &T::OnAccessPIN, 4, A::Zero),
    Bytes(0x97, &T::OnModemData, 60, A::Zero),
    Text(0x98, &T::OnSIMpin, 8, A::Zero),
    Bytes(0x99, &T::OnHeartBeatEventId, 2, A::Zero),
    Bytes(0x9B, &T::OnRecallPatrolSetup, 5, A::Zero),
    Bytes(0x9C, &T::OnAES128Key, 17, A::P0),
    Bytes(0x9D, &T::OnZoneVoiceIndex, 9, A::P0),
    Bytes(0x9E, &T::OnPSTNKissOff, 2, A::Zero),
    Bytes(0x9F, &T::OnAlarmSettings, 16, A::Zero),
    Bytes(0xA0, &T::OnVoiceLanguageName, 20, A::P0),
    Bytes(0xA2, &T::OnMagellanPCPassword, 2, A::Zero),
    Bytes(0xA3, &T::OnEncLog, 61, A::None), // encrypted live log record
    Bytes(0xA5, &T::OnDSCUsedUsers, 8, A::Zero),
    Bytes(0xA6, &T::OnKVStatus, 3, A::None), // cloud-server status
    Bytes(0xA7, &T::OnSysBI, 4, A::Zero),
    Bytes(0xA8, &T::OnDSCUsedModules, 2, A::Zero),
    Bytes(0xA9, &T::OnDSCUsedZones, 8, A::Zero),
    Bytes(0xAA, &T::OnTCPUser, 59, A::P0),
    Bytes(0xAB, &T::OnSelectedNetwork, 7, A::Zero, 1), // payload byte 0 is skipped
    Bytes(0xAC, &T::OnUnicodePhrase, 51, A::P0),
    Bytes(0xAD, &T::OnDSCUsedPgms, 2, A::Zero),
    Bytes(0xAE, &T::OnDSCUsedPartitions, 1, A::Zero),
    Bytes(0xAF, &T::OnCustomCIDSMS, 61, A::P0),
    Bytes(0xB0, &T::OnCustomCIDSMSPhoneNumberCR, 5, A::P0),
    Bytes(0xB1, &T::OnAutoMode, 1, A::Zero),
    Bytes(0xB2, &T::OnSerialConfiguration, 1, A::Zero),
    Bytes(0xB3, &T::OnSerialBaudrate, 4, A::Zero),
    Bytes(0xB4, &T::OnRemoteSettings, 32, A::Zero),
    Bytes(0xB5, &T::OnRemoteConnectionString, 50, A::Zero),
    Bytes(0xB6, &T::OnRemoteEncryptionKey, 16, A::Zero),
    Bytes(0xB8, &T::OnModuleCr2, 4, A::Zero),
    Bytes(0xB9, &T::OnLog, 61, A::None), // plain live log record
};

constexpr std::size_t kPayloadStart = 2;
constexpr std::size_t kPayloadSize = kInputReportSize - kPayloadStart;
static_assert(std::all_of(std::begin(kDispatch), std::end(kDispatch),
                          [](const DispatchRow& r) { return r.first + r.length <= kPayloadSize; }),
              "every cut stays inside the report");

constexpr std::uint8_t kConnectionStringCode = 0x80; // the first answer of a bulk read
constexpr std::uint8_t kStatusReportCode = 0xB7;

// Periodic status report: the state block, then the USART block from data byte 18 on.
constexpr std::size_t kStateBlockSize = 16;
constexpr std::size_t kUsartFlagsByte = 18;
constexpr std::size_t kUsartLengthByte = 19;
constexpr std::size_t kUsartTextStart = 20;
constexpr std::size_t kMaxUsartText = kInputReportSize - kUsartTextStart; // 44
constexpr std::uint8_t kUsartSequenceMask = 0x03;

const DispatchRow* FindDispatchRow(std::uint8_t code)
{
    const auto it = std::find_if(std::begin(kDispatch), std::end(kDispatch),
                                 [code](const DispatchRow& r) { return r.code == code; });
    return it == std::end(kDispatch) ? nullptr : it;
}

std::optional<ItemAddress> ItemOf(const DispatchRow& row, std::uint8_t code, const std::uint8_t* payload)
{
    switch (row.advance) {
    case Advance::None:
        return std::nullopt;
    case Advance::Zero:
        return ItemAddress{code, 0, 0};
    case Advance::P0:
        return ItemAddress{code, payload[0], 0};
    case Advance::P0P1:
        return ItemAddress{code, payload[0], payload[1]};
    }
    return std::nullopt;
}

} // namespace

std::optional<ItemAddress> ResponseItem(std::uint8_t code, std::span<const std::uint8_t> payload)
{
    const DispatchRow* row = FindDispatchRow(code);
    if (!row)
        return std::nullopt;
    const std::uint8_t bytes[2] = {payload.size() > 0 ? payload[0] : std::uint8_t{0},
                                   payload.size() > 1 ? payload[1] : std::uint8_t{0}};
    return ItemOf(*row, code, bytes);
}

void TQRL2::HandleEveryResponse(const AnyResponseHandler& handler)
{
    for (const DispatchRow& row : kDispatch) {
        const std::uint8_t code = row.code;
        if (row.text)
            this->*row.text = [handler, code](const AnsiString& text) {
                handler(code, tduomenys(text.begin(), text.end()));
            };
        else
            this->*row.bytes = [handler, code](const tduomenys& data) { handler(code, data); };
    }
}

TQRL2::ReadAnswer TQRL2::JudgeReadAnswer(const InputReport& report) const
{
    if (!readingAll_)
        return ReadAnswer::Take;
    const DispatchRow* row = FindDispatchRow(report[1]);
    if (!row) // a code no module sends is a damaged report; its sequence bits would hide the next real one
        return report[1] == kStatusReportCode ? ReadAnswer::Take : ReadAnswer::Stray;
    const auto item = ItemOf(*row, report[1], report.data() + kPayloadStart);
    if (!item)
        return ReadAnswer::Take; // log records and status reports flow beside the read

    // The module answers a request with its code and the item it answered. A report that names another
    // code, or an item other than the one asked for (or the next one: a module may echo the index one
    // too high), is not this read's answer: without this a damaged report would land in the settings.
    if (tookAnswer_ && *item == lastTaken_) {
        // The same item again: the answer to a resent request is a duplicate; a different one means one of
        // the two was damaged, and nothing tells which.
        const bool same = std::equal(report.begin() + 1, report.end(), lastTakenReport_.begin() + 1);
        return same ? ReadAnswer::Stray : ReadAnswer::Conflict;
    }
    if (item->code != awaited_.code)
        return ReadAnswer::Stray;
    switch (row->advance) {
    case Advance::Zero:
        return ReadAnswer::Take;
    case Advance::P0:
        return item->b == awaited_.sub || item->b == awaited_.sub + 1 ? ReadAnswer::Take : ReadAnswer::Stray;
    case Advance::P0P1:
        if (!table_.FindRow(item->code, item->b))
            return ReadAnswer::Take; // a group the table does not have: the read fails on it
        return item->b == awaited_.sub && (item->c == awaited_.index || item->c == awaited_.index + 1)
                   ? ReadAnswer::Take
                   : ReadAnswer::Stray;
    case Advance::None:
        break;
    }
    return ReadAnswer::Take;
}

void TQRL2::ParseReport(std::span<const std::uint8_t> data)
{
    if (data.size() < kPayloadStart)
        return;
    // Template records are shorter than a report: read them as the zero-filled report the module sends.
    InputReport report{};
    std::copy_n(data.begin(), std::min(data.size(), report.size()), report.begin());
    const std::uint8_t code = report[1];
    const std::uint8_t* payload = report.data() + kPayloadStart;

    if (code == kConnectionStringCode)
        startWatchdogTimer_->Stop(); // the module has answered the read: the watchdog's work is done
    if (code == kStatusReportCode) {
        DispatchStatus(report);
        return;
    }

    const DispatchRow* row = FindDispatchRow(code);
    if (!row)
        return;
    const std::uint8_t* cut = payload + row->first;
    if (row->text) {
        if (!(this->*row->text))
            return;
        Raise(this->*row->text, AnsiString(reinterpret_cast<const char*>(cut), row->length));
    } else {
        if (!(this->*row->bytes))
            return;
        Raise(this->*row->bytes, tduomenys(cut, cut + row->length));
    }

    if (const auto item = ItemOf(*row, code, payload)) {
        if (readingAll_) {
            lastTaken_ = *item;
            std::copy(report.begin(), report.end(), lastTakenReport_.begin());
            tookAnswer_ = true;
        }
        AdvanceReadAll(item->code, item->b, item->c);
        if (OnItemAnswered)
            Raise(OnItemAnswered, *item);
    }
}

void TQRL2::DispatchStatus(const InputReport& report)
{
    const std::uint8_t* payload = report.data() + kPayloadStart;
    Raise(OnState, tduomenys(payload, payload + kStateBlockSize));

    if (!OnUsart)
        return;
    // The module repeats its USART text in every status report until a new one comes with a new sequence.
    const int sequence = report[kUsartFlagsByte] & kUsartSequenceMask;
    const std::size_t length = report[kUsartLengthByte];
    if (sequence == usartSequence_ || length == 0)
        return;
    usartSequence_ = sequence;
    // A length beyond the report's end is cut to what the report holds, and the block says so.
    const std::size_t held = std::min(length, kMaxUsartText);
    tduomenys block(report.begin() + kUsartFlagsByte, report.begin() + kUsartTextStart + held);
    block[1] = static_cast<std::uint8_t>(held);
    Raise(OnUsart, block);
}

} // namespace qrl
