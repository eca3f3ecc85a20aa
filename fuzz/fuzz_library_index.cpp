// Arbitrary bytes as the module library's index (library.sqlite), beside one kept configuration: the library
// opens, sets the index aside and rebuilds it, or stays off; whatever it does, it answers its questions
// without crashing, lists only rows it can read, and the kept file is never lost.

#include "library/module_library.h"
#include "settings/template_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A whole template file: its records are no module's, but the file checks out as a template.
const std::string& KeptTemplate()
{
    static const std::string bytes = [] {
        const std::string header = "L:QRL0 v9.99\tP:1";
        qrl::tduomenys records{static_cast<std::uint8_t>(header.size() - 1), qrl::kTemplateHeaderCode};
        records.insert(records.end(), header.begin(), header.end());
        return qrl::BuildTemplateFile(records);
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fs::path root = fs::temp_directory_path() / ("qrl-fuzz-library-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path kept = root / "0001234" / "20261213-091500-000-read.mpf";
    fs::create_directories(kept.parent_path());
    std::ofstream(kept, std::ios::binary) << KeptTemplate();
    std::ofstream(root / qrl::library::ModuleLibrary::kIndexName, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        qrl::library::ModuleLibrary library(root.string());
        if (!library.Available() && library.Notice().empty())
            std::abort(); // a library that is off says why
        for (const qrl::library::KnownModule& module : library.Modules())
            for (const qrl::library::Entry& entry : library.History(module.serial))
                if (!library.Find(entry.id))
                    std::abort();
        if (library.Available() && !library.Notice().empty() && library.History("0001234").size() != 1)
            std::abort(); // a rebuilt index lists the kept file
    }
    if (!fs::exists(kept))
        std::abort();
    fs::remove_all(root);
    return 0;
}
