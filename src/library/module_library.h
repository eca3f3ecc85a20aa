#pragma once

// The library of the modules this computer has programmed: every completed read and every verified write
// keeps the configuration as a template file under the module's serial number, and a row in an index
// (an SQLite database in WAL mode) says which module, when, what happened and where the file is.
//
//   FOLDER/library.sqlite                        the index
//   FOLDER/SERIAL/20261213-091500-123-read.mpf   one kept configuration (UTC time, what happened)
//
// The files are what matters; the index only finds them quickly. A template file is written before its
// row, so a failed index never loses one. An index that is not a database, fails SQLite's own check or lost
// its table is set aside (library.sqlite.damaged) and built again from the files; a folder or index that
// cannot be used at all leaves the library off for the run. Either is said once (Notice).

#include "util/bytes.h"

#include <cstdint>
#include <optional>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace qrl::library {

// What made an entry.
enum class EntryKind : std::uint8_t
{
    Read = 0,
    FullWrite = 1,
    ChangesWritten = 2,
};
inline constexpr std::string_view kEntryKindWords[] = {"read", "full write", "changes written"};
// The word of a file name ("read", "write", "changes").
inline constexpr std::string_view kEntryKindFileWords[] = {"read", "write", "changes"};
std::string_view KindText(EntryKind kind);

// The module an entry was kept for.
struct ModuleFacts
{
    std::string serial;   // the module's serial number
    std::string product;  // its product string, "QRL1G v1.05.a"
    std::string firmware; // the version it names, "v1.05.a"
    std::string owner;    // the owner name it holds (UTF-8)
};

struct Entry
{
    long long id = 0;
    ModuleFacts module;
    std::int64_t timeMs = 0; // UTC, milliseconds since 1970
    EntryKind kind = EntryKind::Read;
    std::string file; // absolute path of the template file
};

// A module of the library with the facts of its latest entry.
struct KnownModule
{
    std::string serial;
    std::string product;
    std::string owner;
    std::int64_t lastSeenMs = 0;
    int entries = 0;
};

class ModuleLibrary
{
public:
    static constexpr std::string_view kIndexName = "library.sqlite";
    static constexpr std::string_view kDamagedSuffix = ".damaged";
    static constexpr int kSchemaVersion = 1;

    // Opens (or creates) the library in folder; never throws. See Available and Notice.
    explicit ModuleLibrary(std::string folder);
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    bool Available() const { return available_; }
    const std::string& Folder() const { return folder_; }
    // What the user is to be told once about the library: why it is off, or that its index was rebuilt.
    // Empty when all is well.
    const std::string& Notice() const { return notice_; }

    // Keeps a configuration: the template file (written atomically), then its row. Nothing when the library
    // is off or the file cannot be written (*error says why). A row that cannot be added leaves the file,
    // which the next rebuild of the index finds; *error says so and the entry is not returned.
    std::optional<Entry> Add(const ModuleFacts& module, EntryKind kind, const tduomenys& records, std::int64_t timeMs,
                             std::string* error = nullptr);

    // The known modules, the most recently seen first.
    std::vector<KnownModule> Modules() const;
    // The entries of one module, the oldest first (their number in `library show` is their place here + 1).
    std::vector<Entry> History(std::string_view serial) const;
    std::optional<Entry> Find(long long id) const;
    // Removes an entry's row and its file. False with *error when either stays.
    bool Remove(long long id, std::string* error = nullptr);

    // How many entries the index holds.
    long long Count() const;

private:
    enum class IndexState
    {
        Sound,    // an index of this program
        New,      // made just now: empty
        Damaged,  // not a database, failed its check, or not ours
        Unusable, // cannot be opened, or made by a newer program
    };
    bool Open();
    IndexState Check();
    bool CreateSchema();
    bool Rebuild(int* kept);
    void SetAside();
    bool Insert(const Entry& entry, long long* id);
    // Whether a file is one the library keeps: a template file in a module's folder of the library.
    bool KeptHere(const std::string& file) const;
    std::string IndexPath() const;

    std::string folder_;
    QString connection_;
    bool available_ = false;
    std::string notice_;
};

// The folder name a serial number is kept under: letters, digits, '-' and '_' kept, anything else '_'; an
// empty serial gives "unknown".
std::string SerialFolderName(std::string_view serial);

} // namespace qrl::library
