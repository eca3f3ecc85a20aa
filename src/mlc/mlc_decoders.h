#pragma once

// The decoders of the compressed log's events, one per letter of MlcDecoder.

#include "mlc/log_decompressor.h"
#include "mlc/mlc_tables.h"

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

// The version-1 command names as rows of the log-defined tables.
const std::vector<MlcCommandName>& BuiltInSetupNames();
const std::vector<MlcCommandName>& BuiltInMonitoringNames();

} // namespace qrl
