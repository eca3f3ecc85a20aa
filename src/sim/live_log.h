#pragma once

// The live log the simulated module streams while its monitor runs: a repeating story of module events
// (an input alarm reported over GPRS, SMS and calls, a cloud ping...), one 61-byte record at a time.

#include "util/bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qrl::sim {

inline constexpr std::size_t kLiveRecordSize = 61;

struct LiveRecord
{
    tduomenys bytes;                           // kLiveRecordSize bytes, type first
    std::optional<std::uint8_t> sentOnChannel; // the record reports an event that went out on this channel
};

class LiveLogScript
{
public:
    void Restart();
    LiveRecord Next();
    // Number of different records in one round of the story.
    static std::size_t RoundLength();

private:
    std::size_t position_ = 0;
    std::uint8_t round_ = 0; // the GPRS packet sequence number of the current round
};

// An encrypted record (0xA3): its first 48 bytes enciphered with the log record key, the rest as it is.
tduomenys EncryptLiveRecord(const tduomenys& record);

} // namespace qrl::sim
