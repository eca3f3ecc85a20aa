#pragma once

// A session's communication log as the benchmarks replay it: the simulated module's live records, one every
// 400 ms, as "time TAB hex" lines, and the same lines as an enciphered "_comm.gsl" file.

#include "sim/live_log.h"
#include "util/cipher.h"
#include "util/codecs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace qrl::bench {

inline std::vector<AnsiString> SessionLines(std::size_t count)
{
    sim::LiveLogScript script;
    std::vector<AnsiString> lines;
    lines.reserve(count);
    char time[32];
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t seconds = i * 2 / 5;
        std::snprintf(time, sizeof time, "05.03.2024 %02zu:%02zu:%02zu", 10 + seconds / 3600 % 14, seconds / 60 % 60,
                      seconds % 60);
        const tduomenys record = script.Next().bytes;
        AnsiString line = time;
        line += '\t';
        AppendHex(line, record);
        lines.push_back(std::move(line));
    }
    return lines;
}

// The file of `count` session lines in the temporary folder, written at the first call of the program and
// removed when it ends. One file per program.
inline const std::string& SessionCommFile(std::size_t count)
{
    static const std::string file = [count] {
        const auto path =
            std::filesystem::temp_directory_path() / ("qrl_bench_" + std::to_string(::getpid()) + "_comm.gsl");
        if (!SaveEncryptedLines(path.string(), LogFilePassPhrase, SessionLines(count)))
            std::abort();
        std::atexit([] { std::filesystem::remove(SessionCommFile(0)); });
        return path.string();
    }();
    return file;
}

} // namespace qrl::bench
