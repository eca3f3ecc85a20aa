// Arbitrary log records through the decoder: live (plain and enciphered, with LOGFULL off and on) and
// replayed. The input is split into records at the byte sequence "\n--\n", so one run also exercises the
// state that spans records (SMS header fields, masking, once-per-run warnings). No record may crash the
// decoder or read outside it, and every row must be well formed.

#include "log/keybus_parser.h"
#include "log/log_decoder.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

const qrl::KeybusParserDefinitions& Definitions()
{
    // Read-only: parsed once; the decoder only reads it.
    static const qrl::KeybusParserDefinitions definitions = [] {
        qrl::KeybusParserDefinitions d;
        d.LoadParserDefinitions("#Any frame\n.bytes:00\n.mask:FF\n.idxmask:FF\n.usermask:00FF\n"
                                ".toasciimask:0000FF\n.tointmask:000000FFFF\n.filter:All\n.color:123456\n");
        return d;
    }();
    return definitions;
}

std::vector<qrl::tduomenys> SplitRecords(std::string_view input)
{
    constexpr std::string_view kSeparator = "\n--\n";
    std::vector<qrl::tduomenys> records;
    while (true) {
        const std::size_t at = input.find(kSeparator);
        const std::string_view piece = input.substr(0, at);
        records.emplace_back(piece.begin(), piece.end());
        if (at == std::string_view::npos)
            return records;
        input.remove_prefix(at + kSeparator.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<qrl::tduomenys> records =
        SplitRecords(std::string_view(reinterpret_cast<const char*>(data), size));

    std::size_t rows = 0;
    std::vector<qrl::AnsiString> comm;
    qrl::LogDecoder decoder;
    decoder.Phrase = [](int n) { return n % 7 == 0 ? qrl::WideString() : qrl::WideString(u"phrase ž"); };
    decoder.NowText = [] { return qrl::AnsiString("now"); };
    decoder.CommList = &comm;
    decoder.Keybus = &Definitions();
    decoder.TerminalName = [](bool, int) { return qrl::WideString(u"T"); };
    decoder.CustomCidDescription = [](bool, int code) { return code % 2 ? qrl::WideString(u"d") : qrl::WideString(); };
    decoder.AddLogRow = [&](const qrl::LogRow& row) {
        if (row.Time.empty())
            std::abort(); // every row has a time
        ++rows;
    };

    for (const bool logFull : {false, true}) {
        decoder.LogFull = logFull;
        for (const qrl::tduomenys& record : records) {
            decoder.OnLog(record);
            decoder.OnEncLog(record);
            decoder.DecodeLogRecord(record, false, "2024-03-05\t10:15:00");
        }
    }
    // One communication line per live record, never one for a replayed record.
    if (comm.size() != 4 * records.size())
        std::abort();
    (void)rows;
    return 0;
}
