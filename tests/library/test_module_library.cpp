// The module library: entries kept as files and rows, what the index answers, how it comes back from a
// damaged or lost index, and the difference between kept configurations in a person's words.

#include "library/library_ops.h"
#include "library/module_library.h"
#include "link/qrl2.h"
#include "link/sim_bus.h"
#include "link/virtual_clock.h"
#include "settings/gsm_modem.h"
#include "settings/module_config.h"
#include "settings/names.h"
#include "settings/session_ops.h"
#include "settings/settings_listing.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <string>
#include <vector>

namespace qrl::library {

void PrintTo(const Entry& e, std::ostream* out)
{
    *out << e.id << ' ' << e.module.serial << ' ' << e.module.product << ' ' << e.module.owner << ' ' << e.timeMs << ' '
         << KindText(e.kind) << ' ' << e.file;
}

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kDay = 24LL * 3600 * 1000;
constexpr std::int64_t kStart = 1'797'000'000'000; // 2026-12-11 14:40 UTC

// A model with no module, as the program has before one is plugged in.
struct OfflineModel
{
    OfflineModel() { config.Attach(link, clock); }
    ~OfflineModel() { config.Detach(); }

    // The configuration as "Save Template" records it, with this APN and owner name.
    tduomenys Records(std::string_view apn, std::u16string_view owner = u"")
    {
        SetApn(config.Gsm(), apn);
        SetOwnerName(config.Names(), owner);
        return RecordTemplate(config, link).records;
    }

    VirtualClock clock;
    SimBus bus{clock};
    TQRL2 link{bus, clock, ""};
    ModuleConfig config{ConfigCatalogues{}, [](int) { return WideString(); }};
};

// Marks an index as made by another version of the program.
void SetUserVersion(const std::string& index, int version)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-user-version");
        db.setDatabaseName(QString::fromStdString(index));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version=%1").arg(version));
        db.close();
    }
    QSqlDatabase::removeDatabase("test-user-version");
}

// Points an entry of an index at another file, as a hand edit of the index would.
void SetEntryFile(const std::string& folder, long long id, const std::string& file)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test-entry-file");
        db.setDatabaseName(QString::fromStdString(folder + "/library.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare("UPDATE entries SET file = ? WHERE id = ?");
        q.addBindValue(QString::fromStdString(file));
        q.addBindValue(id);
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase("test-entry-file");
}

bool SameEntry(const Entry& a, const Entry& b)
{
    return a.module.serial == b.module.serial && a.module.owner == b.module.owner && a.timeMs == b.timeMs &&
           a.kind == b.kind && a.file == b.file;
}

struct LibraryTest : ::testing::Test
{
    std::string Folder() const { return dir.File("Library"); }

    // Three entries of two modules.
    std::vector<Entry> Fill(ModuleLibrary& library)
    {
        std::vector<Entry> added;
        const ModuleFacts a{"0001234", "QRL1G v1.05.a", "v1.05.a", "Shop"};
        const ModuleFacts b{"0009999", "QRL0 v1.04d", "v1.04d", "Home"};
        for (auto [facts, kind, time, apn] : {std::tuple{a, EntryKind::Read, kStart, "internet"},
                                              {b, EntryKind::Read, kStart + kDay, "web"},
                                              {a, EntryKind::ChangesWritten, kStart + 2 * kDay, "iot.example"}}) {
            std::string error;
            const auto e = library.Add(facts, kind, model.Records(apn, u"Shop"), time, &error);
            EXPECT_TRUE(e) << error;
            if (e)
                added.push_back(*e);
        }
        return added;
    }

    test::TempDir dir;
    OfflineModel model;
};

TEST_F(LibraryTest, KeepsEntriesAsFilesAndAnswersByModule)
{
    ModuleLibrary library(Folder());
    ASSERT_TRUE(library.Available()) << library.Notice();
    EXPECT_EQ(library.Notice(), "");
    const std::vector<Entry> added = Fill(library);
    ASSERT_EQ(added.size(), 3u);

    // The most recently seen module first, with the facts of its latest entry.
    const std::vector<KnownModule> modules = library.Modules();
    ASSERT_EQ(modules.size(), 2u);
    EXPECT_EQ(modules[0].serial, "0001234");
    EXPECT_EQ(modules[0].lastSeenMs, kStart + 2 * kDay);
    EXPECT_EQ(modules[0].entries, 2);
    EXPECT_EQ(modules[1].serial, "0009999");
    EXPECT_EQ(modules[1].product, "QRL0 v1.04d");

    const std::vector<Entry> history = library.History("0001234");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].kind, EntryKind::Read);
    EXPECT_EQ(history[1].kind, EntryKind::ChangesWritten);
    EXPECT_EQ(history[1].module.firmware, "v1.05.a");
    EXPECT_EQ(fs::path(history[1].file).filename(), "20261213-144000-000-changes.mpf");
    EXPECT_EQ(fs::path(history[1].file).parent_path().filename(), "0001234");
    EXPECT_TRUE(LoadTemplateFile(history[1].file).ok());

    // Two entries in the same millisecond keep two files.
    const auto again = library.Add(added[0].module, EntryKind::Read, model.Records("x"), kStart);
    ASSERT_TRUE(again);
    EXPECT_NE(again->file, added[0].file);

    // Removing an entry removes its file; the rest stays.
    std::string error;
    ASSERT_TRUE(library.Remove(added[2].id, &error)) << error;
    EXPECT_FALSE(fs::exists(added[2].file));
    EXPECT_EQ(library.History("0001234").size(), 2u);
    EXPECT_FALSE(library.Remove(added[2].id, &error));
    EXPECT_EQ(library.Count(), 3);

    // An index edited by hand cannot make Delete remove a file outside the library.
    const std::string outside = dir.File("outside.mpf");
    test::WriteFileText(outside, "precious");
    SetEntryFile(Folder(), added[0].id, outside);
    EXPECT_FALSE(library.Remove(added[0].id, &error));
    EXPECT_NE(error.find("not a file of the module library"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(outside));
}

// Whatever happened to the index, the kept files bring every entry back; a damaged index is set aside.
TEST_F(LibraryTest, ComesBackFromADamagedOrLostIndex)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string& index)> harm;
        bool toldDamaged;
    };
    const Case cases[] = {
        {"garbage", [](const std::string& index) { test::WriteFileText(index, std::string(5000, 'x')); }, true},
        {"cut short", [](const std::string& index) { fs::resize_file(index, 100); }, true},
        {"deleted", [](const std::string& index) { fs::remove(index); }, false},
        {"empty file", [](const std::string& index) { test::WriteFileText(index, ""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Folder());
        std::vector<Entry> before;
        {
            ModuleLibrary library(Folder());
            Fill(library);
            before = library.History("0001234");
        }
        const std::string index = (fs::path(Folder()) / ModuleLibrary::kIndexName).string();
        for (const char* journal : {"-wal", "-shm"})
            fs::remove(index + journal);
        c.harm(index);

        ModuleLibrary library(Folder());
        ASSERT_TRUE(library.Available()) << library.Notice();
        EXPECT_EQ(library.Notice().find("rebuilt") != std::string::npos, c.toldDamaged) << library.Notice();
        EXPECT_EQ(fs::exists(index + std::string(ModuleLibrary::kDamagedSuffix)), c.toldDamaged);
        const std::vector<Entry> after = library.History("0001234");
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(SameEntry(after[i], before[i])) << ::testing::PrintToString(after[i]);
        EXPECT_EQ(after[0].module.owner, "Shop");
        EXPECT_EQ(library.Count(), 3);
    }
}

TEST_F(LibraryTest, AnUnusableLibraryIsOffAndSaysWhyOnce)
{
    // The folder is a file.
    test::WriteFileText(Folder(), "not a folder");
    ModuleLibrary library(Folder());
    EXPECT_FALSE(library.Available());
    EXPECT_NE(library.Notice().find(Folder()), std::string::npos) << library.Notice();
    std::string error;
    EXPECT_FALSE(library.Add({"1", "QRL0", "", ""}, EntryKind::Read, model.Records("a"), kStart, &error));
    EXPECT_EQ(error, library.Notice());
    EXPECT_TRUE(library.Modules().empty());

    // An index of a newer program is left as it is.
    fs::remove(Folder());
    {
        ModuleLibrary made(Folder());
        Fill(made);
    }
    const std::string index = (fs::path(Folder()) / ModuleLibrary::kIndexName).string();
    {
        ModuleLibrary newer(Folder());
        ASSERT_TRUE(newer.Available());
    }
    SetUserVersion(index, ModuleLibrary::kSchemaVersion + 1);
    ModuleLibrary later(Folder());
    EXPECT_FALSE(later.Available());
    EXPECT_NE(later.Notice().find("newer"), std::string::npos) << later.Notice();
    EXPECT_FALSE(fs::exists(index + std::string(ModuleLibrary::kDamagedSuffix)));
}

// A file that cannot be written adds no row; the library goes on.
TEST_F(LibraryTest, AFileThatCannotBeWrittenAddsNothing)
{
    ModuleLibrary library(Folder());
    test::WriteFileText((fs::path(Folder()) / "0001234").string(), "a file where the module's folder goes");
    std::string error;
    EXPECT_FALSE(library.Add({"0001234", "QRL0", "", ""}, EntryKind::Read, model.Records("a"), kStart, &error));
    EXPECT_NE(error, "");
    EXPECT_EQ(library.Count(), 0);
    EXPECT_TRUE(library.Add({"0005555", "QRL0", "", ""}, EntryKind::Read, model.Records("a"), kStart));
}

TEST_F(LibraryTest, TellsKeptConfigurationsApartInAPersonsWords)
{
    ModuleLibrary library(Folder());
    const std::vector<Entry> added = Fill(library); // APN internet, web, iot.example

    std::string error;
    const auto changes = DescribeDifference(model.config, added[0].file, added[2].file, &error);
    ASSERT_TRUE(changes) << error;
    ASSERT_EQ(changes->size(), 1u);
    EXPECT_EQ((*changes)[0], (SettingChange{{"GSM Modem", "APN"}, "\"internet\"", "\"iot.example\""}));

    // The pages hold the APN of the last Records call ("iot.example"): against the first entry, only the APN.
    const std::string pagesBefore = Render(ModelJson(model.config));
    const auto fromPages = DescribeDifferenceFromPages(model.config, model.link, added[0].file, &error);
    EXPECT_EQ(Render(ModelJson(model.config)), pagesBefore) << "comparing changes nothing on the pages";
    ASSERT_TRUE(fromPages) << error;
    ASSERT_EQ(fromPages->size(), 1u);
    EXPECT_EQ((*fromPages)[0].after, "\"iot.example\"");
    EXPECT_TRUE(DescribeDifferenceFromPages(model.config, model.link, added[2].file, &error)->empty());

    // A kept file that went bad is named.
    test::WriteFileText(added[0].file, "damaged");
    EXPECT_FALSE(DescribeDifference(model.config, added[0].file, added[2].file, &error));
    EXPECT_NE(error.find(added[0].file), std::string::npos) << error;
}

TEST(LibraryNames, SerialFolders)
{
    EXPECT_EQ(SerialFolderName("0001234"), "0001234");
    EXPECT_EQ(SerialFolderName("../a b"), "___a_b");
    EXPECT_EQ(SerialFolderName(""), "unknown");
}

} // namespace
} // namespace qrl::library
