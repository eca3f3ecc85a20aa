/*
 * Keeps configurations as template files under FOLDER/SERIAL and lists them in an SQLite index,
 * reached through a Qt connection of the library's own. The constructor runs Open, which makes the
 * folder, attaches the connection and lets Check sort the index into sound, new, damaged or
 * unusable; a damaged index is set aside and Rebuild fills a new one from the files. Add writes
 * the file before its row. Remove deletes the row in a transaction that is committed only once the
 * file is gone. Modules, History, Find and Count give an empty result, nullopt or 0 while the
 * library is off.
 */
#include "library/module_library.h"

#include "settings/names.h"
#include "settings/template_file.h"
#include "util/codepage.h"
#include "util/file_io.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <sstream>

namespace qrl::library {
namespace {

namespace fs = std::filesystem;

// The column order here, in kEntryColumns and in Insert's bind list must agree; EntryOf reads
// columns by their position in kEntryColumns.
constexpr const char* kCreateTable = "CREATE TABLE entries ("
                                     " id INTEGER PRIMARY KEY,"
                                     " serial TEXT NOT NULL,"
                                     " product TEXT NOT NULL,"
                                     " firmware TEXT NOT NULL,"
                                     " owner TEXT NOT NULL,"
                                     " time INTEGER NOT NULL,"
                                     " kind INTEGER NOT NULL,"
                                     " file TEXT NOT NULL)";
// Serves History's lookup by serial ordered by time then id, and the per-serial grouping in
// Modules.
constexpr const char* kCreateIndex = "CREATE INDEX entries_by_serial ON entries (serial, time, id)";
constexpr const char* kEntryColumns = "id, serial, product, firmware, owner, time, kind, file";
// Gives 19 characters, the kTimeLength that ParseKeptFileName expects at the start of a kept
// file's name.
constexpr const char* kTimeFormat = "yyyyMMdd-HHmmss-zzz";

QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString& text)
{
    return text.toUtf8().toStdString();
}

// Fetches the named connection without opening it; Check is where the index gets opened.
QSqlDatabase Database(const QString& connection)
{
    return QSqlDatabase::database(connection, /*open=*/false);
}

Entry EntryOf(const QSqlQuery& q)
{
    Entry e;
    e.id = q.value(0).toLongLong();
    e.module = {S(q.value(1).toString()), S(q.value(2).toString()), S(q.value(3).toString()), S(q.value(4).toString())};
    e.timeMs = q.value(5).toLongLong();
    const int kind = q.value(6).toInt();
    // A stored kind outside 0 to 2 is read as Read.
    e.kind = kind >= 0 && kind <= 2 ? static_cast<EntryKind>(kind) : EntryKind::Read;
    e.file = S(q.value(7).toString());
    return e;
}

// What a kept file's name says: its time and kind ("20261213-091500-123-read.mpf", perhaps with "-2" after
// the kind when two entries fell in the same millisecond).
struct FileNameFacts
{
    std::int64_t timeMs = 0;
    EntryKind kind = EntryKind::Read;
};

std::optional<FileNameFacts> ParseKeptFileName(const std::string& name)
{
    constexpr std::size_t kTimeLength = 19; // yyyyMMdd-HHmmss-zzz
    // Needs a name IsTemplateFileName accepts, the 19-character time, a '-' after it and at least
    // one more character.
    if (!IsTemplateFileName(name) || name.size() < kTimeLength + 2 || name[kTimeLength] != '-')
        return std::nullopt;
    // fromString yields local time; setTimeSpec below takes the same fields as UTC, matching how
    // Add formats the name from a UTC time.
    const QDateTime time = QDateTime::fromString(Q(name.substr(0, kTimeLength)), kTimeFormat);
    if (!time.isValid())
        return std::nullopt;
    // rest is what lies between the time's '-' and the extension, for example "write-2".
    const std::string rest = name.substr(kTimeLength + 1, name.size() - kTimeLength - 1 - kTemplateExtension.size());
    for (std::size_t k = 0; k < std::size(kEntryKindFileWords); ++k) {
        const std::string_view word = kEntryKindFileWords[k];
        // A word matches alone or followed by '-', so "write-2" gives FullWrite while "writes"
        // matches nothing; the kind is the word's position in kEntryKindFileWords.
        if (rest == word || (rest.starts_with(word) && rest.size() > word.size() && rest[word.size()] == '-')) {
            QDateTime utc = time;
            utc.setTimeSpec(Qt::UTC);
            return FileNameFacts{utc.toMSecsSinceEpoch(), static_cast<EntryKind>(k)};
        }
    }
    return std::nullopt;
}

// The facts a kept template holds about its module: the model its header names and the owner name.
ModuleFacts FactsOfTemplate(const std::string& serial, const TemplateLoadResult& loaded)
{
    ModuleFacts facts;
    facts.serial = serial;
    if (loaded.model)
        facts.product = loaded.model->modelWord;
    constexpr std::uint8_t kOwnerNameCode = 0x89;
    for (const TemplateRecord& record : loaded.records) {
        // Only records with this code and no model are read as the owner name; when several
        // appear, the last one's name is kept.
        if (record.code == kOwnerNameCode && !record.model) {
            NamesGroup names;
            ProcessQRLOwnerName(names, record.body);
            facts.owner = WideToUtf8(names.ownerName);
        }
    }
    return facts;
}

QString NewConnectionName()
{
    // Each library gets its own Qt connection name, so two instances never share a connection; the
    // counter is atomic, so libraries made concurrently still get distinct numbers.
    static std::atomic<int> counter{0};
    return QStringLiteral("qrl-module-library-%1").arg(++counter);
}

} // namespace

std::string_view KindText(EntryKind kind)
{
    // Indexes the word table by the enumerator's value, so the enum and kEntryKindWords must keep
    // the same order.
    return kEntryKindWords[static_cast<std::size_t>(kind)];
}

std::string SerialFolderName(std::string_view serial)
{
    // Example: "AB 12/x" becomes "AB_12_x"; each byte of a multibyte UTF-8 character becomes its
    // own '_'.
    std::string name;
    for (const char c : serial) {
        const bool keep =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += keep ? c : '_';
    }
    return name.empty() ? std::string("unknown") : name;
}

ModuleLibrary::ModuleLibrary(std::string folder) : folder_(std::move(folder)), connection_(NewConnectionName())
{
    // available_ is set only here, so it holds for the object's whole life.
    available_ = Open();
}

ModuleLibrary::~ModuleLibrary()
{
    {
        // The handle lives in its own scope and is released before removeDatabase, since Qt
        // expects no copy of the connection to be alive when it is removed.
        QSqlDatabase db = Database(connection_);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

std::string ModuleLibrary::IndexPath() const
{
    return (fs::path(folder_) / kIndexName).string();
}

bool ModuleLibrary::Open()
{
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec || !fs::is_directory(folder_)) {
        notice_ = "The module library is off: its folder " + folder_ + " cannot be made (" +
                  (ec ? ec.message() : std::string("not a folder")) + ").";
        return false;
    }
    if (!QSqlDatabase::isDriverAvailable("QSQLITE")) {
        notice_ = "The module library is off: Qt's SQLite driver is not installed.";
        return false;
    }
    // Taken before the connection opens the path, because opening creates an empty file and would
    // make a missing index look present.
    const bool existed = fs::exists(IndexPath(), ec);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_);
        db.setDatabaseName(Q(IndexPath()));
    }
    IndexState state = Check();
    int kept = 0;
    // A damaged index that did not exist before opening is not set aside; it falls through to the
    // failure notice.
    if (state == IndexState::Damaged && existed) {
        // Not a database, damaged or without its table: set aside, and built again from the files.
        SetAside();
        state = Check();
        // After setting aside, the second Check meets no file and makes the schema; the files are
        // listed again only when it reports New.
        if (state == IndexState::New && Rebuild(&kept)) {
            notice_ = "The module library's index was damaged and has been rebuilt from the " + std::to_string(kept) +
                      " configurations kept in " + folder_ + " (the damaged index is kept as " +
                      std::string(kIndexName) + std::string(kDamagedSuffix) + ").";
            return true;
        }
    } else if (state == IndexState::New) {
        // A new index lists the files kept before it (an index deleted by hand comes back).
        if (Rebuild(&kept))
            return true;
    } else if (state == IndexState::Sound) {
        return true;
    }
    // Check may already have set a notice, for an index of a newer program; otherwise the
    // connection's last SQL error is reported.
    if (notice_.empty())
        notice_ = "The module library is off: its index " + IndexPath() + " cannot be used (" +
                  S(Database(connection_).lastError().text()) + ").";
    Database(connection_).close();
    return false;
}

// Opens the index and looks whether it is a sound one of this program; a new, empty file gets its table.
ModuleLibrary::IndexState ModuleLibrary::Check()
{
    QSqlDatabase db = Database(connection_);
    // Opens the connection only when it is not open yet.
    if (!db.isOpen() && !db.open())
        return IndexState::Unusable;
    QSqlQuery q(db);
    // quick_check must answer the single row "ok"; any failure here, including a file that is not
    // a database, counts as Damaged, so Open may set it aside.
    if (!q.exec("PRAGMA quick_check") || !q.next() || q.value(0).toString() != "ok" || !q.exec("PRAGMA user_version") ||
        !q.next()) {
        db.close();
        return IndexState::Damaged;
    }
    const int version = q.value(0).toInt();
    // An index with a newer schema is not set aside; the library goes off and the file stays as it
    // is.
    if (version > kSchemaVersion) {
        notice_ =
            "The module library is off: its index " + IndexPath() + " was made by a newer version of the program.";
        db.close();
        return IndexState::Unusable;
    }
    // User version 0 is either a fresh file, with nothing in sqlite_master, which gets the schema,
    // or a database of something else, which counts as Damaged.
    if (version == 0) {
        if (!q.exec("SELECT count(*) FROM sqlite_master") || !q.next() || q.value(0).toInt() != 0) {
            db.close();
            return IndexState::Damaged;
        }
        q.finish(); // the journal mode changes only while no statement runs
        if (!CreateSchema()) {
            db.close();
            return IndexState::Unusable;
        }
        return IndexState::New;
    }
    // A versioned index still needs its entries table; without it the index counts as Damaged and
    // is rebuilt.
    if (!q.exec("SELECT count(*) FROM entries")) {
        db.close();
        return IndexState::Damaged;
    }
    q.finish();
    // WAL is asked for once the count's statement has finished; its result is not checked, so a
    // sound index stays usable in whatever journal mode it has.
    q.exec("PRAGMA journal_mode=WAL");
    return IndexState::Sound;
}

bool ModuleLibrary::CreateSchema()
{
    QSqlDatabase db = Database(connection_);
    QSqlQuery q(db);
    // The journal mode is switched before the transaction begins, since SQLite does not change it
    // inside one.
    if (!q.exec("PRAGMA journal_mode=WAL") || !db.transaction())
        return false;
    // user_version is written in the same transaction, so a schema that fails half-way leaves
    // version 0 and no tables.
    const bool ok = q.exec(kCreateTable) && q.exec(kCreateIndex) &&
                    q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion));
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

void ModuleLibrary::SetAside()
{
    // The connection is closed first so the file can be renamed; the next Check reopens it on the
    // now empty path.
    Database(connection_).close();
    std::error_code ec;
    const std::string index = IndexPath();
    // When the rename fails the damaged index is deleted instead, so the next Check still finds no
    // file.
    fs::rename(index, index + std::string(kDamagedSuffix), ec);
    if (ec)
        fs::remove(index, ec);
    // The journal of the damaged index belongs to it.
    for (const char* suffix : {"-wal", "-shm"}) {
        // Errors from these removals are ignored.
        fs::remove(index + suffix, ec);
    }
}

// Rows for every kept file: serial from its folder, time and kind from its name, model and owner from the
// template itself. Files that are not kept configurations are left alone.
bool ModuleLibrary::Rebuild(int* kept)
{
    std::vector<Entry> found;
    std::error_code ec;
    // One error_code serves both loops; it is cleared after each module folder, so a folder that
    // cannot be listed ends only its own inner loop.
    for (fs::directory_iterator module(folder_, ec), end; !ec && module != end; module.increment(ec)) {
        if (!module->is_directory(ec))
            continue;
        for (fs::directory_iterator file(module->path(), ec); !ec && file != end; file.increment(ec)) {
            const auto facts = ParseKeptFileName(file->path().filename().string());
            if (!facts)
                continue;
            // A name that parses is not enough: the file must also load, since the product and
            // owner come from its contents.
            const TemplateLoadResult loaded = LoadTemplateFile(file->path().string());
            if (!loaded.ok())
                continue;
            Entry e;
            // The serial is taken from the folder's name, so a serial that SerialFolderName
            // altered comes back in its altered form, and the firmware stays empty.
            e.module = FactsOfTemplate(module->path().filename().string(), loaded);
            e.timeMs = facts->timeMs;
            e.kind = facts->kind;
            e.file = file->path().string();
            found.push_back(std::move(e));
        }
        ec.clear();
    }
    // Sorting by time makes the new ids ascend with the entries' times.
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) { return a.timeMs < b.timeMs; });
    QSqlDatabase db = Database(connection_);
    // All rows go in one transaction: one failed insert rolls them all back and Rebuild returns
    // false.
    if (!db.transaction())
        return false;
    for (const Entry& e : found) {
        long long id = 0;
        if (!Insert(e, &id)) {
            db.rollback();
            return false;
        }
    }
    *kept = static_cast<int>(found.size());
    return db.commit();
}

bool ModuleLibrary::Insert(const Entry& e, long long* id)
{
    // Binds by position in the column list's order; the kind is stored as its enumerator value and
    // the new row's id comes from lastInsertId.
    QSqlQuery q(Database(connection_));
    q.prepare("INSERT INTO entries (serial, product, firmware, owner, time, kind, file)"
              " VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.addBindValue(Q(e.module.serial));
    q.addBindValue(Q(e.module.product));
    q.addBindValue(Q(e.module.firmware));
    q.addBindValue(Q(e.module.owner));
    q.addBindValue(static_cast<qlonglong>(e.timeMs));
    q.addBindValue(static_cast<int>(e.kind));
    q.addBindValue(Q(e.file));
    if (!q.exec())
        return false;
    *id = q.lastInsertId().toLongLong();
    return true;
}

std::optional<Entry> ModuleLibrary::Add(const ModuleFacts& module, EntryKind kind, const tduomenys& records,
                                        std::int64_t timeMs, std::string* error)
{
    if (!available_) {
        if (error)
            *error = notice_;
        return std::nullopt;
    }
    const fs::path folder = fs::path(folder_) / SerialFolderName(module.serial);
    // The name carries the UTC form of timeMs, which ParseKeptFileName reads back as UTC.
    const std::string stem = S(QDateTime::fromMSecsSinceEpoch(timeMs, Qt::UTC).toString(kTimeFormat)) + "-" +
                             std::string(kEntryKindFileWords[static_cast<std::size_t>(kind)]);
    fs::path file = folder / (stem + std::string(kTemplateExtension));
    std::error_code ec;
    // When STEM.ext exists, STEM-2.ext, then STEM-3.ext and so on are tried, so entries in the
    // same millisecond keep separate files; ParseKeptFileName accepts the suffix.
    for (int n = 2; fs::exists(file, ec); ++n)
        file = folder / (stem + "-" + std::to_string(n) + std::string(kTemplateExtension));
    std::string fileError;
    // The file comes first: if it cannot be saved, no row is added.
    if (!SaveTemplateFile(file.string(), records, &fileError)) {
        if (error)
            *error = fileError;
        return std::nullopt;
    }
    // id stays 0 until Insert fills it from the new row.
    Entry entry{0, module, timeMs, kind, file.string()};
    if (!Insert(entry, &entry.id)) {
        if (error)
            *error = "the module library kept " + file.string() + " but could not list it (" +
                     S(Database(connection_).lastError().text()) + ")";
        return std::nullopt;
    }
    return entry;
}

std::vector<KnownModule> ModuleLibrary::Modules() const
{
    std::vector<KnownModule> modules;
    if (!available_)
        return modules;
    QSqlQuery q(Database(connection_));
    q.setForwardOnly(true);
    // The subquery gives each serial its latest time and entry count; joining on that time and
    // grouping again by serial leaves one row per module, newest first, with ties ordered by
    // serial.
    q.exec("SELECT e.serial, e.product, e.owner, e.time, c.n FROM entries e"
           " JOIN (SELECT serial, max(time) AS last, count(*) AS n FROM entries GROUP BY serial) c"
           " ON e.serial = c.serial AND e.time = c.last"
           " GROUP BY e.serial ORDER BY e.time DESC, e.serial");
    while (q.next())
        modules.push_back({S(q.value(0).toString()), S(q.value(1).toString()), S(q.value(2).toString()),
                           q.value(3).toLongLong(), q.value(4).toInt()});
    return modules;
}

std::vector<Entry> ModuleLibrary::History(std::string_view serial) const
{
    std::vector<Entry> entries;
    if (!available_)
        return entries;
    QSqlQuery q(Database(connection_));
    q.setForwardOnly(true);
    // kEntryColumns keeps the select list in step with EntryOf's positional reads.
    q.prepare(QStringLiteral("SELECT %1 FROM entries WHERE serial = ? ORDER BY time, id").arg(kEntryColumns));
    q.addBindValue(Q(serial));
    q.exec();
    while (q.next())
        entries.push_back(EntryOf(q));
    return entries;
}

std::optional<Entry> ModuleLibrary::Find(long long id) const
{
    if (!available_)
        return std::nullopt;
    QSqlQuery q(Database(connection_));
    q.prepare(QStringLiteral("SELECT %1 FROM entries WHERE id = ?").arg(kEntryColumns));
    q.addBindValue(static_cast<qlonglong>(id));
    // A failed query and a missing id both give nullopt.
    if (!q.exec() || !q.next())
        return std::nullopt;
    return EntryOf(q);
}

bool ModuleLibrary::Remove(long long id, std::string* error)
{
    // Find answers nullopt while the library is off, so an off library reports no such entry.
    const std::optional<Entry> entry = Find(id);
    if (!entry) {
        if (error)
            *error = "no such entry in the module library";
        return false;
    }
    // Only a file the library keeps is removed: an index edited by hand could name any file.
    if (!KeptHere(entry->file)) {
        if (error)
            *error = entry->file + ": not a file of the module library in " + folder_;
        return false;
    }
    // The row goes only with its file: a file that stays keeps its row.
    QSqlDatabase db = Database(connection_);
    QSqlQuery q(db);
    q.prepare("DELETE FROM entries WHERE id = ?");
    q.addBindValue(static_cast<qlonglong>(id));
    // The delete runs in a transaction that stays open while the file is removed, so a file that
    // cannot be removed gets its row back through the rollback.
    if (!db.transaction() || !q.exec()) {
        db.rollback();
        if (error)
            *error = "the module library could not forget the entry (" + S(q.lastError().text()) + ")";
        return false;
    }
    std::error_code ec;
    fs::remove(entry->file, ec);
    if (ec) {
        db.rollback();
        if (error)
            *error = entry->file + ": cannot be removed (" + ec.message() + ")";
        return false;
    }
    return db.commit();
}

bool ModuleLibrary::KeptHere(const std::string& file) const
{
    std::error_code ec;
    // weakly_canonical resolves '..' and symbolic links in the part of the path that exists, so a
    // path is judged by where it leads rather than by how it is written.
    const fs::path kept = fs::weakly_canonical(file, ec);
    const fs::path folder = fs::weakly_canonical(folder_, ec);
    if (ec || !IsTemplateFileName(kept.filename().string()))
        return false;
    // FOLDER/SERIAL/NAME.mpf
    return kept.parent_path().parent_path() == folder;
}

long long ModuleLibrary::Count() const
{
    if (!available_)
        return 0;
    QSqlQuery q(Database(connection_));
    // Gives 0 both when the library is off and when the query fails.
    return q.exec("SELECT count(*) FROM entries") && q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace qrl::library
