#include "sim/live_log.h"

#include "util/cipher.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace qrl::sim {
namespace {

// A record built field by field, zero-filled to the live record size.
class Record
{
public:
    explicit Record(std::initializer_list<std::uint8_t> head)
    {
        bytes_.reserve(kLiveRecordSize);
        bytes_.assign(head);
    }

    Record& Bytes(std::span<const std::uint8_t> values)
    {
        bytes_.insert(bytes_.end(), values.begin(), values.end());
        return *this;
    }
    Record& Bytes(std::initializer_list<std::uint8_t> values)
    {
        return Bytes(std::span(values.begin(), values.size()));
    }
    Record& Text(std::string_view text)
    {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    LiveRecord Done(std::optional<std::uint8_t> channel = std::nullopt)
    {
        bytes_.resize(kLiveRecordSize, 0);
        return {std::move(bytes_), channel};
    }

private:
    tduomenys bytes_;
};

constexpr std::uint8_t kChannel1 = 0;
constexpr std::uint8_t kCloudChannel = 3;

// Phone numbers as SMS PDUs carry them: semi-octets, low nibble first, F-filled.
// 37060000001 and 37060000002.
constexpr std::array<std::uint8_t, 6> kUserNumber{0x73, 0x60, 0x00, 0x00, 0x00, 0xF1};
constexpr std::array<std::uint8_t, 6> kCallerNumber{0x73, 0x60, 0x00, 0x00, 0x00, 0xF2};
constexpr std::array<std::uint8_t, 6> kServiceCentre{0x73, 0x60, 0x99, 0x99, 0x99, 0xF9};

constexpr std::string_view kAlarmText = "Alarm Zone1";
constexpr std::string_view kCommandText = "2604 STATUS"; // the user code comes first in an SMS command

using Builder = LiveRecord (*)(std::uint8_t seq);

// One round of the story, in the record layouts the log window decodes.
const std::array<Builder, 16> kStory{
    // Cloud server ping and its answer.
    [](std::uint8_t) { return Record({0x04}).Text("P").Done(kCloudChannel); },
    [](std::uint8_t) { return Record({0x05}).Text("PO").Done(); },
    // Input 1 violated.
    [](std::uint8_t) {
        return Record({0x26, 0x01, 0x00}).Done();
    },
    // E130 01 001 to the receiver on channel 1 (Enigma II packet, ASCII Contact ID), and its ack.
    [](std::uint8_t seq) {
        return Record({0x12, 0x00, 0x00, 0x00, seq}).Text("1234").Text("18").Text("1").Text("13001001").Done(kChannel1);
    },
    [](std::uint8_t seq) {
        return Record({0x16, 0x00, 0x00, 0x00, seq}).Text("1234").Done();
    },
    // Alarm SMS to user 1: SMS-SUBMIT header with 8-bit text, then the text.
    [](std::uint8_t) {
        return Record({0x0F, 0x00, 0x11, 0x00, 11, 0x91})
            .Bytes(kUserNumber)
            .Bytes({0x00, 0x04, 0xAA, std::uint8_t(kAlarmText.size())})
            .Done();
    },
    [](std::uint8_t) { return Record({0x11}).Text(kAlarmText).Done(); },
    [](std::uint8_t) { return Record({0x23}).Text("37060000001").Done(); },
    // Input 1 restored.
    [](std::uint8_t) {
        return Record({0x26, 0x02, 0x00}).Done();
    },
    // E130 01 001 on the telephone line, account 1234.
    [](std::uint8_t) {
        return Record({0x03, 0x01, 0x12, 0x34, 0x13, 0x00, 0x10, 0x01}).Done();
    },
    // A user's SMS command: SMS-DELIVER header with its service centre and time stamp, then the text.
    [](std::uint8_t) {
        return Record({0x0C, 7, 0x91})
            .Bytes(kServiceCentre)
            .Bytes({0x04, 11, 0x91})
            .Bytes(kCallerNumber)
            .Bytes({0x00, 0x04, 0x42, 0x50, 0x31, 0x21, 0x43, 0x00, 0x00, std::uint8_t(kCommandText.size())})
            .Done();
    },
    [](std::uint8_t) { return Record({0x25}).Text(kCommandText).Done(); },
    [](std::uint8_t) { return Record({0x44}).Text("STATUS").Done(); },
    // Output 1 switched on.
    [](std::uint8_t) {
        return Record({0x27, 0x01, 0x00}).Done();
    },
    [](std::uint8_t) { return Record({0x24}).Text("+CLIP: \"37060000002\",145,,,,0").Done(); },
    // Channel 1 is up.
    [](std::uint8_t) {
        return Record({0x35, 0x01}).Done();
    },
};

} // namespace

void LiveLogScript::Restart()
{
    position_ = 0;
    round_ = 0;
}

LiveRecord LiveLogScript::Next()
{
    LiveRecord record = kStory[position_](round_);
    if (++position_ == kStory.size()) {
        position_ = 0;
        ++round_;
    }
    return record;
}

std::size_t LiveLogScript::RoundLength()
{
    return kStory.size();
}

tduomenys EncryptLiveRecord(const tduomenys& record)
{
    if (record.size() < kEncryptedLogHeadSize)
        return record;
    const tduomenys head(record.begin(), record.begin() + kEncryptedLogHeadSize);
    tduomenys encrypted = EncryptBytes(head, LogRecordKey);
    encrypted.insert(encrypted.end(), record.begin() + kEncryptedLogHeadSize, record.end());
    return encrypted;
}

} // namespace qrl::sim
