/*
 * Drives the preference store, the atomic file writer and the folder lock against real files, and
 * checks what is left on disk after successes, injected faults, killed processes and damaged
 * content. The fixture gives a test its own temporary folder, and its teardown closes the store
 * and clears the write hooks, because both are process-wide and would otherwise carry over into
 * the next test. Persistence is checked by closing and reopening the store before reading, so that
 * the values come from the file and not from memory. Raw SQLite connections and child processes
 * play the part of other programs that read, lock or abandon the same files.
 */
#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/storage/prefs.h"
#include "engine/storage/saving.h"
#include "tests/support/kill_at_step.h"

#include "tests/support/temp_files.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <variant>

namespace fs = std::filesystem;
using engine::Prefs;
namespace files = engine::files;

namespace {

// A fresh folder per test, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        // The pid separates test processes running side by side and the counter separates folders
        // within one process: process 512 uses names ending in 512_0, then 512_1.
        static std::atomic<int> counter{0};
        path = fs::temp_directory_path() /
               ("oncoming_storage_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Pids are reused, so a process that died before its destructor ran may have left a folder
        // of this very name.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Only joins the path and creates nothing. The name may hold slashes, as in "a/b/c".
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to be comparable with
        // a literal list. Subfolders are listed too, but not what is in them.
        std::sort(out.begin(), out.end());
        return out;
    }
};

void writeRaw(const std::string& path, const std::string& bytes) {
    // Replaces whatever the file held. The unnamed stream closes at the end of the statement, so
    // the bytes are on file when the caller goes on; binary mode and the string's own length keep
    // newlines and nul bytes as they are.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives the representation of a float, which tells -0.0f from 0.0f although the two compare equal.
// Copying the bytes avoids reading a float through an integer pointer, which is undefined
// behaviour.
uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class StorageTest : public ::testing::Test {
protected:
    // Captures still receive lines while quiet is on; the tests below rely on that.
    void SetUp() override { engine::log::setQuiet(true); }
    void TearDown() override {
        // Runs even when an ASSERT has ended the test early. The store has to be closed here
        // because the folder is deleted only afterwards, when the fixture and its dir member are
        // destroyed.
        Prefs::close();
        files::injectWriteFault(files::WriteFault::None);
        // The recorder points at a vector local to a test, which no longer exists at this point.
        files::recordWriteCalls(nullptr);
        engine::log::setQuiet(false);
    }
    TempDir dir;
};

using PrefsTest = StorageTest;
using FilesTest = StorageTest;

using Value = std::variant<int, float, std::string>;
struct Entry {
    std::string key;
    // The alternative held picks the setter in store and the getter in expectStored.
    Value value;
};

// Limits and odd cases of the three value types. Keys must stay unique and must not include
// "overwritten", because a test compares the table's row count with this list's size plus one. The
// "nul" entry gives its length, 3, since a plain literal would stop at the first nul and become
// "a".
const std::vector<Entry> kEntries = {
    {"zero", 0},
    {"PlayerMoney", -1},
    {"min", INT_MIN},
    {"max", INT_MAX},
    {"MusicVolume", 0.9f},
    {"tenth", 0.1f},
    {"negZero", -0.0f},
    {"denormal", std::numeric_limits<float>::denorm_min()},
    {"big", FLT_MAX},
    {"inf", -std::numeric_limits<float>::infinity()},
    {"nan", std::numeric_limits<float>::quiet_NaN()},
    {"Localization", std::string("Ru")},
    {"empty", std::string()},
    {"cyrillic", std::string("Привет, мир")},
    {"nul", std::string("a\0b", 3)},
    // Keys are bound, never spliced into SQL.
    {"it's'); DROP TABLE prefs; --", std::string("still here")},
    {"", 7},
};

// get_if returns null for an alternative that is not held, so the final std::get is reached only
// by strings and cannot throw.
void store(const Entry& e) {
    if (auto* i = std::get_if<int>(&e.value)) Prefs::setInt(e.key, *i);
    else if (auto* f = std::get_if<float>(&e.value)) Prefs::setFloat(e.key, *f);
    else Prefs::setString(e.key, std::get<std::string>(e.value));
}

// The defaults passed to the getters, 12345 and "default", occur nowhere in kEntries, so a lost
// key or a refused read cannot pass for the stored value.
void expectStored(const Entry& e) {
    SCOPED_TRACE("key '" + e.key + "'");
    EXPECT_TRUE(Prefs::hasKey(e.key));
    if (auto* i = std::get_if<int>(&e.value)) {
        EXPECT_EQ(Prefs::getInt(e.key, 12345), *i);
    } else if (auto* f = std::get_if<float>(&e.value)) {
        float got = Prefs::getFloat(e.key, 12345.0f);
        // NaN is unequal even to itself, so only its kind is checked. Other floats are compared by
        // bits: a 0.0f read back for "negZero" fails here, though an ordinary comparison would
        // accept it.
        if (std::isnan(*f)) EXPECT_TRUE(std::isnan(got));
        else EXPECT_EQ(bitsOf(got), bitsOf(*f)) << got << " vs " << *f;
    } else {
        EXPECT_EQ(Prefs::getString(e.key, "default"), std::get<std::string>(e.value));
    }
}

TEST_F(PrefsTest, ValuesSurviveReopenAndAreCommittedAtOnce) {
    const std::string db = dir.file("prefs.db");
    ASSERT_TRUE(Prefs::open(db));
    EXPECT_TRUE(Prefs::isOpen());
    for (const auto& e : kEntries) store(e);
    // The second write changes both value and type under the same key and must replace the row.
    // With 17 entries in kEntries the table then holds 18 rows, not 19.
    Prefs::setInt("overwritten", 1);
    Prefs::setString("overwritten", "now a string");

    // A second connection sees every row while the store is still open: nothing waits for close.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM prefs", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), static_cast<int>(kEntries.size()) + 1);
    // The statement goes first: sqlite3_close refuses a connection that still has an unfinalized
    // statement and leaves it open.
    sqlite3_finalize(count);
    sqlite3_close(other);

    Prefs::close();
    EXPECT_FALSE(Prefs::isOpen());
    ASSERT_TRUE(Prefs::open(db));
    for (const auto& e : kEntries) expectStored(e);
    EXPECT_EQ(Prefs::getString("overwritten"), "now a string");
    EXPECT_FALSE(Prefs::hasKey("never written"));
    EXPECT_EQ(Prefs::getInt("never written", 42), 42);
}

TEST_F(PrefsTest, DeletesAreKept) {
    const std::string db = dir.file("prefs.db");
    ASSERT_TRUE(Prefs::open(db));
    Prefs::setInt("a", 1);
    Prefs::setInt("b", 2);
    Prefs::deleteKey("a");
    // Deleting a key that was never stored must do no harm; "b" is still expected after the
    // reopen.
    Prefs::deleteKey("missing");
    Prefs::close();
    ASSERT_TRUE(Prefs::open(db));
    EXPECT_FALSE(Prefs::hasKey("a"));
    EXPECT_EQ(Prefs::getInt("b"), 2);
    Prefs::deleteAll();
    Prefs::close();
    ASSERT_TRUE(Prefs::open(db));
    EXPECT_FALSE(Prefs::hasKey("b"));
}

TEST_F(PrefsTest, WrongTypeReadGivesDefaultAndLogs) {
    ASSERT_TRUE(Prefs::open(dir.file("prefs.db")));
    Prefs::setInt("int", 5);
    Prefs::setFloat("float", 0.5f);
    Prefs::setString("string", "7");
    // Ints beyond the int range, as another writer of the file could leave them.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("prefs.db").c_str(), &raw), SQLITE_OK);
        // SQLite integers have 64 bits, so the table takes both values although each lies one step
        // outside an int: INT_MAX + 1 and INT_MIN - 1.
        EXPECT_EQ(sqlite3_exec(raw, "INSERT INTO prefs VALUES('big', 0, 2147483648), ('low', 0, -2147483649)",
                               nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }

    engine::log::Capture capture;
    EXPECT_EQ(Prefs::getInt("big", 3), 3);
    EXPECT_EQ(Prefs::getInt("low", 3), 3);
    EXPECT_EQ(Prefs::getFloat("int", 2.5f), 2.5f);
    EXPECT_EQ(Prefs::getString("int", "d"), "d");
    EXPECT_EQ(Prefs::getInt("float", 3), 3);
    EXPECT_EQ(Prefs::getString("float", "d"), "d");
    EXPECT_EQ(Prefs::getInt("string", 3), 3);
    EXPECT_EQ(Prefs::getFloat("string", 2.5f), 2.5f);
    // One line per refused read: two values out of range, plus three stored types each read
    // through the two getters that do not match, so 2 + 3 × 2 = 8.
    ASSERT_EQ(capture.lines().size(), 8u);
    for (const auto& line : capture.lines()) EXPECT_NE(line.find("PREFS: "), std::string::npos) << line;
    EXPECT_TRUE(capture.contains("'string' holds a string, read as an int"));
    EXPECT_TRUE(capture.contains("'big' holds 2147483648, out of int range"));

    // The mismatch left the stored values alone.
    capture.clear();
    EXPECT_EQ(Prefs::getInt("int"), 5);
    EXPECT_EQ(Prefs::getString("string"), "7");
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(PrefsTest, UnusableFileIsMovedAsideAndReplaced) {
    // A real store whose header survived but one of whose pages did not.
    std::string damagedPage;
    {
        const std::string scratch = dir.file("scratch.db");
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(scratch.c_str(), &raw), SQLITE_OK);
        // The page size has to be set before the first table is created, as it is fixed once the
        // database has content. Two hundred rows of 100-digit text then spread over many 1 KiB
        // pages.
        ASSERT_EQ(sqlite3_exec(raw, "PRAGMA page_size=1024; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
                               " type INTEGER NOT NULL, value);"
                               " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
                               " INSERT INTO prefs SELECT 'key' || i, 2, printf('%0100d', i) FROM n;",
                               nullptr, nullptr, nullptr), SQLITE_OK);
        // Closing comes before reading the file back, so that the copy is taken from a finished
        // database.
        sqlite3_close(raw);
        std::ifstream in(scratch, std::ios::binary);
        damagedPage.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(damagedPage.size(), 4096u);
        // With 1024-byte pages, offsets 2048 to 3071 are exactly the third page. The first page,
        // which holds the file header, stays intact, so the file still looks like SQLite until
        // that page is read. The size check above keeps the range inside the string.
        std::fill(damagedPage.begin() + 2048, damagedPage.begin() + 3072, '\xa5');
    }
    struct Case {
        const char* name;
        std::string content;
        std::string earlierCopy;  // a .damaged file already there, from an earlier start
    };
    const Case cases[] = {
        {"garbage", "this was never a database, just noise \x01\x02\x03", ""},
        {"damaged page", damagedPage, ""},
        {"a second damaged store", "damaged again", "the first damaged copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, because a .damaged file left by one case would change the name the
        // next one gets.
        TempDir d;
        const std::string db = d.file("prefs.db");
        writeRaw(db, c.content);
        if (!c.earlierCopy.empty()) writeRaw(db + ".damaged", c.earlierCopy);
        // The first free name is taken: ".damaged", or ".damaged.2" when an earlier copy already
        // holds the first.
        const std::string dest = db + (c.earlierCopy.empty() ? ".damaged" : ".damaged.2");

        engine::log::Capture capture;
        EXPECT_TRUE(Prefs::open(db));
        EXPECT_TRUE(Prefs::isOpen());
        EXPECT_EQ(Prefs::notSavingReason(), "");
        EXPECT_TRUE(capture.contains("PREFS: store " + db + " is damaged"));
        EXPECT_TRUE(capture.contains("moved it to " + dest));
        // Comparing inside EXPECT_TRUE prints the short note on failure, where EXPECT_EQ would
        // dump kilobytes of binary content.
        EXPECT_TRUE(test_support::readBytes(dest) == c.content) << "content changed";
        if (!c.earlierCopy.empty()) {
            EXPECT_EQ(test_support::readBytes(db + ".damaged"), c.earlierCopy);
        }

        // The fresh store is a real file again: a value survives a reopen.
        Prefs::setInt("Learned", 1);
        Prefs::close();
        EXPECT_TRUE(Prefs::open(db));
        EXPECT_EQ(Prefs::getInt("Learned"), 1);
        // The store must let go of its file before d deletes the folder at the end of this
        // iteration.
        Prefs::close();
    }
}

// A store that is fine but out of reach for now: locked by another process, or on a disk
// with no room left. It is never moved aside; the run plays on in memory and says so once,
// and the next start finds every value where it was.
TEST_F(PrefsTest, AStoreOutOfReachIsLeftAsItIsAndTriedAgainOnTheNextStart) {
    const std::string db = dir.file("prefs.db");
    // Brings the file back to one known row and leaves it closed, so each scenario starts from a
    // good store that this process does not hold open.
    auto seed = [&] {
        ASSERT_TRUE(Prefs::open(db));
        Prefs::deleteAll();
        Prefs::setInt("PlayerMoney", 1000);
        Prefs::close();
    };
    // A name containing "damaged" would mean that a good store had been moved aside.
    auto noDamagedCopy = [&] {
        for (const std::string& name : dir.names())
            if (name.find("damaged") != std::string::npos) return false;
        return true;
    };

    // Locked: another connection holds it for longer than the store waits.
    seed();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
    // In WAL mode only the exclusive locking mode keeps other readers out.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        engine::log::Capture capture;
        EXPECT_FALSE(Prefs::open(db));
        EXPECT_FALSE(Prefs::isOpen());
        EXPECT_NE(Prefs::notSavingReason(), "");
        int notices = 0;
        // Adds 0 or 1 for each line. A count is needed because contains would also accept a notice
        // that was repeated.
        for (const std::string& line : capture.lines()) notices += line.find("progress is NOT being saved") != std::string::npos;
        EXPECT_EQ(notices, 1);
        Prefs::setInt("PlayerMoney", 5);  // kept in memory only
        EXPECT_EQ(Prefs::getInt("PlayerMoney"), 5);
        Prefs::close();
    }
    // In exclusive locking mode the lock outlives the transaction, so the rollback alone would not
    // let the store in; closing the connection does.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(noDamagedCopy());
    ASSERT_TRUE(Prefs::open(db));
    EXPECT_EQ(Prefs::getInt("PlayerMoney"), 1000);
    Prefs::close();

    // A full disk, at the open and at a write: the child may write no byte past 1 KiB.
    auto onAFullDisk = [&](bool openFirst) {
        return test_support::runInChild([&] {
            bool opened = openFirst && Prefs::open(db);
            ::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are the same, so the child cannot raise it again. With SIGXFSZ
            // ignored, a write past the limit returns an error to SQLite; by default the signal
            // would kill the child.
            rlimit limit{1024, 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            if (!openFirst) opened = Prefs::open(db);
            const bool stored = Prefs::commit(Prefs::Batch().setInt("PlayerMoney", 7));
            Prefs::close();
            return (opened ? 1 : 0) | (stored ? 2 : 0);
        });
    };
    for (bool openFirst : {false, true}) {
        SCOPED_TRACE(openFirst ? "full at a write" : "full at the open");
        seed();
        // When the limit comes after the open, the file store is in use and refuses the batch: 1 +
        // 0. When it comes first, the open fails, the batch lands in the memory store and counts
        // as stored: 0 + 2. The 7 must not reach the file either way.
        EXPECT_EQ(onAFullDisk(openFirst), openFirst ? 1 : 2);  // opened but refused, or in memory
        EXPECT_TRUE(noDamagedCopy());
        ASSERT_TRUE(Prefs::open(db));
        EXPECT_EQ(Prefs::getInt("PlayerMoney"), 1000);
        Prefs::close();
    }
}

TEST_F(PrefsTest, NoFileStoreFallsBackToMemory) {
    // A regular file where the folder should be: neither the store nor a fresh one can be made.
    writeRaw(dir.file("blocker"), "x");
    engine::log::Capture capture;
    // The path runs through a regular file as if it were a folder, which the system refuses for
    // the store and for a replacement alike.
    EXPECT_FALSE(Prefs::open(dir.file("blocker") + "/prefs.db"));
    EXPECT_FALSE(Prefs::isOpen());
    EXPECT_TRUE(capture.contains("PREFS: cannot open store"));
    Prefs::setFloat("SoundVolume", 0.25f);
    EXPECT_EQ(Prefs::getFloat("SoundVolume"), 0.25f);
}

TEST_F(PrefsTest, CallsBeforeOpenUseMemoryAndDoNotLeakIntoTheFile) {
    Prefs::setString("early", "yes");
    EXPECT_EQ(Prefs::getString("early"), "yes");
    EXPECT_FALSE(Prefs::isOpen());
    // Opening switches to the file's own content; what was set in memory before is not carried
    // over.
    ASSERT_TRUE(Prefs::open(dir.file("prefs.db")));
    EXPECT_FALSE(Prefs::hasKey("early"));
}

TEST_F(PrefsTest, ABatchLandsWholeOrNotAtAll) {
    const std::string db = dir.file("prefs.db");
    // Changes two keys that seed stores and adds a third, so a partial write shows up whether it
    // lost an update or an insert.
    const Prefs::Batch batch = Prefs::Batch().setInt("a", 2).setString("b", "new").setFloat("c", 3.5f);
    auto seed = [&] {
        ASSERT_TRUE(Prefs::open(db));
        Prefs::deleteAll();
        ASSERT_TRUE(Prefs::commit(Prefs::Batch().setInt("a", 1).setString("b", "old")));
        Prefs::close();
    };
    // Both checks look at all three keys, so a mix such as a = 2 with b = "old" satisfies neither
    // of them.
    auto isOld = [] { return Prefs::getInt("a") == 1 && Prefs::getString("b") == "old" && !Prefs::hasKey("c"); };
    auto isNew = [] { return Prefs::getInt("a") == 2 && Prefs::getString("b") == "new" && Prefs::getFloat("c") == 3.5f; };

    // In one piece: the steps a crash can fall between.
    seed();
    ASSERT_TRUE(Prefs::open(db));
    std::vector<std::string> steps;
    Prefs::setStepHook([&](const char* step) { steps.emplace_back(step); });
    EXPECT_TRUE(Prefs::commit(batch));
    // The hook refers to the local vector and TearDown does not remove it, so it is taken off
    // before the next commit.
    Prefs::setStepHook({});
    EXPECT_EQ(steps, (std::vector<std::string>{"begin", "write", "write", "write", "commit"}));
    EXPECT_TRUE(isNew());
    Prefs::close();

    // Killed after each step in turn: the next start sees the old values or the new, never a mix.
    int old = 0, fresh = 0;
    // Steps 0 to 4 are begin, the three writes and commit. At killAt 5 no such step is left, the
    // child finishes, and the loop ends after five kills.
    for (int killAt = 0;; ++killAt) {
        SCOPED_TRACE("killed after step " + std::to_string(killAt));
        seed();
        // seed has closed the store here, so the child works on a connection of its own.
        test_support::KillResult result = test_support::runKilledAfterStep(killAt, [&] {
            if (Prefs::open(db)) Prefs::commit(batch);
        });
        // Stops the test if the child could not be run as planned; without this the loop, which
        // has no upper bound, might never see Finished.
        ASSERT_NE(result, test_support::KillResult::Failed);
        if (result == test_support::KillResult::Finished) break;
        ASSERT_TRUE(Prefs::open(db));
        EXPECT_TRUE(isOld() || isNew());
        (isOld() ? old : fresh)++;
        Prefs::close();
    }
    EXPECT_EQ(old, 4);   // after begin and after each of the three rows
    EXPECT_EQ(fresh, 1); // after the commit

    // A store another process holds locked refuses the whole batch and keeps what it had.
    seed();
    ASSERT_TRUE(Prefs::open(db));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
    // An ordinary exclusive transaction is enough this time: it keeps other writers out even in
    // WAL mode, and the store is already open.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine::log::Capture capture;
    EXPECT_FALSE(Prefs::commit(batch));
    EXPECT_TRUE(capture.contains("PREFS: writing 'a', 'b', 'c' failed"));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(isOld());
    EXPECT_TRUE(Prefs::commit(Prefs::Batch())); // nothing to write is no failure
}

TEST_F(FilesTest, EachFaultStageKeepsTheOldContentAndLeavesNoTemporaryFile) {
    struct Case {
        const char* name;
        files::WriteFault fault;
        // How much a short write lets through before it fails. The new content has 22 bytes, so 6
        // stops inside it, while 1000 lets everything through and the write must still be reported
        // as failed. The other faults leave it at 0.
        size_t bytes;
    };
    const Case cases[] = {
        {"open", files::WriteFault::Open, 0},
        {"nothing written", files::WriteFault::ShortWrite, 0},
        {"half written", files::WriteFault::ShortWrite, 6},
        {"all written, then crash", files::WriteFault::ShortWrite, 1000},
        {"fsync", files::WriteFault::Fsync, 0},
        {"rename", files::WriteFault::Rename, 0},
    };
    const std::string target = dir.file("scores.xml");
    ASSERT_TRUE(files::writeAtomic(target, "old content"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::Capture capture;
        files::injectWriteFault(c.fault, c.bytes);
        EXPECT_FALSE(files::writeAtomic(target, "new and longer content"));
        EXPECT_EQ(files::read(target), "old content");
        // The complete listing is compared, so a leftover temporary file fails the test whatever
        // its name is.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"scores.xml"});
        EXPECT_TRUE(capture.contains("FILES: cannot write " + target));
    }
    // The fault was one-shot: the next write goes through.
    EXPECT_TRUE(files::writeAtomic(target, "new"));
    EXPECT_EQ(files::read(target), "new");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"scores.xml"});
}

TEST_F(FilesTest, WriteReachesTheDiskBeforeTheRenameAndTheRenameIsSyncedAfter) {
    const std::string target = dir.file("upgrades.xml");
    // Written before the recorder is attached, so that only the calls of the replacement are
    // compared.
    ASSERT_TRUE(files::writeAtomic(target, "old"));
    std::vector<std::string> calls;
    files::recordWriteCalls(&calls);
    engine::log::Capture capture;
    ASSERT_TRUE(files::writeAtomic(target, "the new content"));
    files::recordWriteCalls(nullptr);
    // Were the rename to come before the file's fsync, a power cut could leave the real name on
    // empty or partial data. The fsync of the folder is what makes the new name itself durable.
    const std::vector<std::string> expected = {"open", "write", "fsync file", "close", "rename",
                                               "open folder", "fsync folder", "close folder"};
    EXPECT_EQ(calls, expected);
    // A write that went through is not news.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{});
    EXPECT_EQ(files::read(target), "the new content");
}

TEST_F(FilesTest, WriteCreatesAndReplacesWholeContent) {
    const std::string target = dir.file("money.xml");
    EXPECT_FALSE(files::exists(target));
    std::string big(200 * 1024, '\0');
    // Since 31 is odd, the pattern runs through all 256 byte values, nul and newline included, and
    // repeats only after 256 bytes.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
    ASSERT_TRUE(files::writeAtomic(target, big));
    EXPECT_TRUE(files::exists(target));
    EXPECT_EQ(files::read(target), big);
    // Shorter content over 200 KiB shows that no tail of the old file remains.
    ASSERT_TRUE(files::writeAtomic(target, "short"));
    EXPECT_EQ(files::read(target), "short");
    ASSERT_TRUE(files::writeAtomic(target, ""));
    // An empty file reads as an empty string. A missing one gives nullopt, which would not compare
    // equal here.
    EXPECT_EQ(files::read(target), "");
}

TEST_F(FilesTest, FailuresAreReportedNotThrown) {
    // The saving state is process-wide and gives its notice once, so a failed write in an earlier
    // test would otherwise have used it up.
    engine::saving::reset();
    engine::log::Capture capture;
    EXPECT_FALSE(files::writeAtomic(dir.file("no/such/folder/a.xml"), "x"));
    EXPECT_TRUE(capture.contains("FILES: cannot write"));
    // The first failed write also says, once, that this run's progress is not being kept.
    EXPECT_TRUE(capture.contains("SAVE: progress cannot be saved in this run"));
    EXPECT_FALSE(engine::saving::saving());
    EXPECT_FALSE(files::writeAtomic(dir.file("no/such/folder/b.xml"), "x"));
    EXPECT_EQ(files::read(dir.file("missing.xml")), std::nullopt);
    EXPECT_EQ(files::read(dir.path.string()), std::nullopt);
    // Two lines for the failed writes, one SAVE notice for the first of them, and two for the
    // reads of a missing file and of a folder.
    EXPECT_EQ(capture.lines().size(), 5u);
    engine::saving::reset();
}

TEST_F(FilesTest, DataDirIsCreatedWithoutTrailingSlash) {
    // The data folder is process-wide. It is put back at the end, because the nested one
    // disappears together with this test's folder.
    const std::string previous = files::dataDir();
    const std::string nested = dir.file("a/b/c");
    files::setDataDir(nested + "//");
    EXPECT_EQ(files::dataDir(), nested);
    EXPECT_TRUE(fs::is_directory(nested));
    files::setDataDir(previous);
}

} // namespace

namespace {

TEST_F(FilesTest, SpecialFilesAreRefusedWithoutWaiting) {
    const std::string fifo = dir.file("fifo.xml");
    // Opening a fifo for reading blocks until a writer appears, so a reader that does not look at
    // the file type first would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string socketPath = dir.file("socket.xml");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a short fixed array. Strictly less leaves room for the terminating nul that
    // strcpy adds.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    const std::string device = dir.file("device.xml");
    fs::create_symlink("/dev/zero", device);  // endless, were it read

    for (const std::string& path : {fifo, socketPath, device}) {
        SCOPED_TRACE(path);
        engine::log::Capture capture;
        EXPECT_EQ(files::read(path), std::nullopt);
        EXPECT_TRUE(capture.contains("FILES: cannot read " + path));
    }
    ::close(sock);
}

TEST_F(FilesTest, TemporariesOfInterruptedWritesAreRemovedAndNothingElse) {
    const std::vector<std::string> stale = {".Scores.xml.tmp.4242", ".Upgrades.xml.tmp.1"};
    // Each name misses the stale pattern in one respect: no ".tmp." part, no digits after it,
    // letters in place of digits, or no leading dot.
    const std::vector<std::string> kept = {"Scores.xml", ".Scores.xml.tmp.", ".notes.tmp.txt", "a.tmp.12",
                                           ".prefs.db.tmp.x1", "prefs.db"};
    for (const std::string& name : stale) writeRaw(dir.file(name), "<Information><Sco");
    for (const std::string& name : kept) writeRaw(dir.file(name), "keep");
    // The name fits the pattern, but it is a folder, so it must stay and is not counted.
    fs::create_directory(dir.file(".folder.tmp.7"));
    engine::log::Capture capture;
    EXPECT_EQ(files::removeStaleTemporaries(dir.path.string()), 2);
    std::vector<std::string> left = kept;
    left.push_back(".folder.tmp.7");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(dir.names(), left);
    EXPECT_TRUE(capture.contains("left by an interrupted write"));
}

TEST_F(FilesTest, OneGamePerDataFolder) {
    files::FolderLock first;
    ASSERT_TRUE(first.acquire(dir.path.string()));
    files::FolderLock second;
    // Refused within the same process as well, which a plain POSIX record lock would not do, since
    // those are held per process.
    EXPECT_FALSE(second.acquire(dir.path.string()));
    // Another process sees it held too, and it is free again once the first lets go.
    EXPECT_EQ(test_support::runInChild([&] {
                  files::FolderLock other;
                  return other.acquire(dir.path.string()) ? 1 : 0;
              }),
              0);
    first.release();
    EXPECT_TRUE(second.acquire(dir.path.string()));
}

TEST_F(FilesTest, ADamagedFileIsKeptUnderANameNoEarlierCopyHas) {
    const std::string target = dir.file("Scores.xml");
    for (const char* content : {"first", "second", "third"}) {
        // keepDamaged moves the file away, so each round has to write the target anew.
        writeRaw(target, content);
        std::string err;
        EXPECT_TRUE(files::keepDamaged(target, err));
    }
    // The numbering starts at 2, as the first copy has no number. The list also shows that no
    // round left the original name behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"Scores.xml.damaged", "Scores.xml.damaged.2", "Scores.xml.damaged.3"}));
    EXPECT_EQ(test_support::readBytes(dir.file("Scores.xml.damaged")), "first");
    EXPECT_EQ(test_support::readBytes(dir.file("Scores.xml.damaged.3")), "third");
    std::string err;
    EXPECT_EQ(files::keepDamaged(target, err), std::nullopt);  // nothing left to keep
    EXPECT_FALSE(err.empty());
}

} // namespace
