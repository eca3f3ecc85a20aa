// Decoding speed of the live log: a mix of the records a busy module streams (61-byte reports), decoded
// live with LOGFULL off and replayed in detailed form. Rows and communication lines are kept in vectors
// that are emptied now and then, as the log window and the session list would hold them.

#include "log/log_decoder.h"
#include "util/codecs.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

qrl::tduomenys Report(const std::string& hex, const std::string& text = {})
{
    qrl::tduomenys bytes = qrl::HexToBytes(hex);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.resize(61, 0);
    return bytes;
}

std::vector<qrl::tduomenys> RecordMix()
{
    return {
        Report("0301123413001005"),                                              // telephone-line Contact ID
        Report("15", "\n5E3A0029\"ADM-CID\"0012R0L0#1234[#1234|1130 01 015]\r"), // SIA frame out
        Report("19", "\n7A1C0014\"ACK\"0012R0L0#1234[]\r"),                      // SIA acknowledgement
        Report("0C07917360000000F1000B917360214365F70000622122609505000C417658DE06E9DFEE32A806"), // SMS header
        Report("25417658DE06E9DFEE32A806"),                                                       // SMS text
        Report("5909A5010203000000000000001F0000000000000000"),                                   // keypad-bus frames
        Report("044B00E80300002B1A0000000003000000000000000500007200616263"),                     // cloud command
        Report("05", "PONG"),                                                                     // cloud text
        Report("2201"),                                                                           // technical info
        Report("2A00141803050907020C00"),                                                         // serial panel event
        Report("2B0113001005"),                                                                   // serial Contact ID
        Report("1200000007", "123418"
                             "11300100A"), // E2 packet
        Report("350800"),                  // channel state
        Report("260104"),                  // input event
        Report("4D", "+CME ERROR: 30"),    // modem error
        Report("4A", "[#1234|NRR]"),       // remote server
    };
}

void DecodeMix(benchmark::State& state, bool live)
{
    const std::vector<qrl::tduomenys> records = RecordMix();
    std::vector<qrl::LogRow> rows;
    std::vector<qrl::AnsiString> comm;
    qrl::LogDecoder decoder;
    decoder.Phrase = [](int n) { return qrl::WideString(u"Phrase ") + static_cast<char16_t>(u'0' + n % 10); };
    decoder.AddLogRow = [&](qrl::LogRow&& row) { rows.push_back(std::move(row)); };
    decoder.CommList = &comm;
    const qrl::AnsiString replayTime = "2024-03-05\t10:15:00";

    std::size_t next = 0;
    for (auto _ : state) {
        decoder.DecodeLogRecord(records[next], live, live ? qrl::AnsiString() : replayTime);
        if (++next == records.size())
            next = 0;
        if (rows.size() >= 10000) {
            rows.clear();
            comm.clear();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DecodeLive(benchmark::State& state)
{
    DecodeMix(state, true);
}
void BM_DecodeReplayDetailed(benchmark::State& state)
{
    DecodeMix(state, false);
}

} // namespace

BENCHMARK(BM_DecodeLive);
BENCHMARK(BM_DecodeReplayDetailed);
