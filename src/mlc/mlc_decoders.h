#pragma once

// The decoders of the compressed log's events, one per letter of MlcDecoder.

#include "mlc/log_decompressor.h"
#include "mlc/mlc_tables.h"

#include <optional>
#include <vector>

namespace qrl {

// What decoding needs besides the event: the log's compressor version, its command-name tables (which
// events 36 and 37 fill) and the time stamp formatter.
struct MlcDecodeContext
{
    int version;
    std::vector<MlcCommandName>& setupNames;
    std::vector<MlcCommandName>& monitoringNames;
    const MlcDateTimeFormatter& formatDateTime;
};

// Runs the descriptor's decoder on the event's data and appends the items it yields (none for an event
// whose data make no sense, such as an impossible date).
void DecodeMlcEvent(const tMLCEventDescriptor& descriptor, const tduomenys& data, MlcDecodeContext& context,
                    TMLCItemDataArray& items);

// The date and time a time stamp event carries: a real date and time, zeros (the module's clock was not
// set yet) or fields that make no date (month 0 or above 12, day beyond the month, hour above 23, minute or
// second above 59).
struct MlcTimestamp
{
    enum class Kind : std::uint8_t
    {
        Valid,
        ClockNotSet,
        Impossible,
    };
    Kind kind;
    MlcDateTime time; // set when Valid
};
MlcTimestamp ReadMlcTimestamp(const tduomenys& data);

// What a modem status event reports: the status flags (MlcModemStatusFlags) and the GSM signal level.
struct MlcModemStatus
{
    std::uint16_t flags;
    std::uint8_t level;
};
// The modem status of an event whose descriptor decodes one (the full and the short status); nullopt for
// every other event.
std::optional<MlcModemStatus> ReadMlcModemStatus(const tMLCEventDescriptor& descriptor, const tduomenys& data);

// The version-1 command names as rows of the log-defined tables.
const std::vector<MlcCommandName>& BuiltInSetupNames();
const std::vector<MlcCommandName>& BuiltInMonitoringNames();

} // namespace qrl
