// Arbitrary files through the replay of communication logs: the bytes once as an enciphered file and once
// as the deciphered lines themselves (so that the line, hex and record parsers see chosen text), decoded
// into a row store with frame filters. No crash, every decoded record leaves its rows, and a stop names
// the pair that is not hex.

#include "log/keybus_parser.h"
#include "log/log_decoder.h"
#include "log/log_replay.h"
#include "log/log_store.h"
#include "util/cipher.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(const qrl::ReplayResult& result, std::size_t rowsBefore, const qrl::LogStore& store)
{
    // Replayed records are detailed: each one adds at least its DATA row.
    if (store.RowCount() < rowsBefore + result.records)
        std::abort();
    if (result.status == qrl::ReplayStatus::BadHex &&
        (result.message.size() != 9 || result.message.rfind(qrl::kNotHexMessage, 0) != 0))
        std::abort();
    if (result.status == qrl::ReplayStatus::NoCipher || result.status == qrl::ReplayStatus::Stopped)
        std::abort();
}

const qrl::KeybusParserDefinitions& Definitions()
{
    // Read-only: parsed once; the decoder and the store only read it.
    static const qrl::KeybusParserDefinitions definitions = [] {
        qrl::KeybusParserDefinitions d;
        d.LoadParserDefinitions("#Frame\n.bytes: 10\n.mask: EF\n.idxmask: 000F\n.filter: F\n.checked\n");
        return d;
    }();
    return definitions;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qrl::KeybusParserDefinitions* keybus = &Definitions();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    qrl::LogStore store;
    store.SetKeybusFilters(keybus);
    qrl::LogDecoder decoder;
    decoder.NowText = [] { return qrl::AnsiString("NOW"); };
    decoder.Keybus = keybus;
    decoder.AddLogRow = [&store](const qrl::LogRow& row) { store.AddLogRow(row); };
    qrl::LogReplay replay;

    Check(replay.ReplayFileBytes(bytes, decoder), 0, store);
    const std::size_t rows = store.RowCount();
    Check(replay.ReplayLines(qrl::SplitTextLines(bytes), decoder), rows, store);
    if (replay.LoadingFile)
        std::abort();

    store.SetChecked(qrl::LogCategory::RawData, true);
    store.RefilterRows();
    std::vector<std::uint32_t> all(store.RowCount());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::uint32_t>(i);
    const qrl::WideString copy = store.CopyText(all);
    if (copy.find(u'\0') != qrl::WideString::npos)
        std::abort();
    return 0;
}
