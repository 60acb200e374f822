#include "engine/storage/prefs.h"

#include "engine/core/log.h"
#include "engine/storage/files.h"
#include "engine/storage/saving.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace engine {
namespace {

constexpr std::string_view kTag = "PREFS";
// A second copy of the game may hold a write lock for a moment; wait that long before
// giving up on the file.
constexpr int kBusyTimeoutMs = 500;
// A store that cannot be opened for any reason but damage gets a second chance after a pause.
constexpr int kOpenRetries = 1;
constexpr int kOpenRetryPauseMs = 250;

// The type column; a value of another type is never converted on read.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

const char* typeName(int type) {
    switch (type) {
    case static_cast<int>(ValueType::Int): return "an int";
    case static_cast<int>(ValueType::Float): return "a float";
    case static_cast<int>(ValueType::String): return "a string";
    default: return "an unknown type";
    }
}

struct Store {
    sqlite3* db = nullptr;
    bool onFile = false;
    std::string path;
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    // Why this run keeps preferences in memory only; empty while they go to the file.
    std::string notSaving;

    void close() {
        for (sqlite3_stmt** s : {&get, &has, &set, &del, &delAll}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
        onFile = false;
        path.clear();
        notSaving.clear();
    }
    ~Store() { close(); }
};

std::mutex& storeMutex() { static std::mutex m; return m; }
Store& store() { static Store s; return s; }

std::string errorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) { text += ": "; text += msg; }
    }
    return text;
}

// Runs a statement that may return rows; the first column of the first row lands in firstValue.
int exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstValue) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstValue = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int prepare(sqlite3* db, const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

// Brings a just-opened connection to a usable store. Any failure here means the file is not
// a store we can use (not a database, damaged pages, held locked).
int setUp(Store& s, bool onFile, std::string& err) {
    int rc = SQLITE_OK;
    auto failed = [&](const char* what) {
        err = std::string(what) + ": " + errorText(s.db, rc);
        return rc;
    };
    if (onFile) {
        sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
        // The table is tiny, so checking every page at start-up costs nothing and catches a
        // file whose header survived but whose content did not. It runs before anything is
        // written, so a damaged file is moved aside exactly as it was found.
        std::string check;
        if ((rc = exec(s.db, "PRAGMA quick_check", &check)) != SQLITE_OK) return failed("integrity check");
        if (check != "ok") {
            rc = SQLITE_CORRUPT;
            for (char& c : check) if (c == '\n') c = ' '; // one log line
            err = "integrity check: " + check;
            return rc;
        }
        std::string mode;
        if ((rc = exec(s.db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failed("journal mode");
        // Some file systems cannot share the WAL index; the rollback journal with FULL sync
        // is just as durable, only slower.
        if (mode != "wal") log::info(kTag, "journal mode is '" + mode + "', not WAL, for " + s.path);
        if ((rc = exec(s.db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failed("synchronous");
    }
    if ((rc = exec(s.db, "CREATE TABLE IF NOT EXISTS prefs("
                         "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")) != SQLITE_OK)
        return failed("create table");
    if ((rc = prepare(s.db, "SELECT type, value FROM prefs WHERE key = ?1", &s.get)) != SQLITE_OK ||
        (rc = prepare(s.db, "SELECT 1 FROM prefs WHERE key = ?1", &s.has)) != SQLITE_OK ||
        (rc = prepare(s.db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &s.set)) != SQLITE_OK ||
        (rc = prepare(s.db, "DELETE FROM prefs WHERE key = ?1", &s.del)) != SQLITE_OK ||
        (rc = prepare(s.db, "DELETE FROM prefs", &s.delAll)) != SQLITE_OK)
        return failed("prepare");
    return SQLITE_OK;
}

int openAt(Store& s, const std::string& path, std::string& err) {
    s.close();
    s.path = path;
    int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = setUp(s, true, err);
    else err = "open: " + errorText(s.db, rc);
    if (rc != SQLITE_OK) { s.close(); return rc; }
    s.onFile = true;
    return SQLITE_OK;
}

void openMemory(Store& s) {
    s.close();
    std::string err;
    int rc = sqlite3_open_v2(":memory:", &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = setUp(s, false, err);
    else err = errorText(s.db, rc);
    if (rc != SQLITE_OK) {
        log::error(kTag, "cannot even open an in-memory store (" + err + "); preferences are not kept");
        s.close();
    }
}

// Damage, as against a store that is only out of reach for the moment.
bool isDamage(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// The damaged file is kept, not deleted: the player's progress might still be recovered by
// hand. An earlier damaged copy is not overwritten either.
bool moveAside(const std::string& path, std::string& dest, std::string& err) {
    namespace fs = std::filesystem;
    std::optional<std::string> moved = files::keepDamaged(path, err);
    if (!moved) return false;
    dest = *moved;
    // The journal files belong to the damaged database; a fresh one must not pick them up.
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!fs::exists(path + suffix, ec)) continue;
        fs::rename(path + suffix, dest + suffix, ec);
        if (ec) fs::remove(path + suffix, ec);
    }
    return true;
}

// Copies the rows of the store at `path` into the in-memory store `s`, reading the file as
// immutable: no lock taken, no journal made, nothing written.
void copyReadOnly(Store& s, const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    uri += "?immutable=1";
    sqlite3* src = nullptr;
    sqlite3_stmt* rows = nullptr;
    int copied = 0;
    int rc = sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(src, "SELECT key, type, value FROM prefs", -1, &rows, nullptr);
    while (rc == SQLITE_OK && s.set && sqlite3_step(rows) == SQLITE_ROW) {
        for (int col = 0; col < 3; ++col) sqlite3_bind_value(s.set, col + 1, sqlite3_column_value(rows, col));
        if (sqlite3_step(s.set) == SQLITE_DONE) ++copied;
        sqlite3_reset(s.set);
        sqlite3_clear_bindings(s.set);
    }
    const std::string err = rc == SQLITE_OK ? "" : errorText(src, rc);
    sqlite3_finalize(rows);
    sqlite3_close_v2(src);
    if (!err.empty()) log::warning(kTag, "cannot read " + path + " either (" + err + "); this run starts empty");
    else log::info(kTag, "read " + std::to_string(copied) + " keys from " + path + " for this run");
}

// Opens the file store. Only damage moves a file aside: a store that is locked by another
// process, on a full disk or failing to read is left exactly as it is (it is very likely
// fine, and the next start tries it again), and this run plays on an in-memory store.
bool openOrReplace(Store& s, const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string err;
    int rc = openAt(s, path, err);
    for (int retry = 0; rc != SQLITE_OK && !isDamage(rc) && retry < kOpenRetries; ++retry) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryPauseMs));
        rc = openAt(s, path, err);
    }
    if (rc == SQLITE_OK) {
        s.notSaving.clear();
        return true;
    }
    if (isDamage(rc) && fs::exists(path, ec)) {
        std::string dest, moveErr;
        if (moveAside(path, dest, moveErr)) {
            log::warning(kTag, "store " + path + " is damaged (" + err + "); moved it to " + dest +
                                   " and started a fresh store");
            if ((rc = openAt(s, path, err)) == SQLITE_OK) {
                s.notSaving.clear();
                return true;
            }
        } else {
            log::warning(kTag, "store " + path + " is damaged (" + err + ") and cannot be moved aside (" + moveErr + ")");
        }
    }
    const std::string reason = "cannot open store " + path + " (" + err + ")";
    log::warning(kTag, reason + "; progress is NOT being saved in this run (the store is left as it is and is tried "
                                "again on the next start)");
    openMemory(s);
    // A store out of reach for writing (a read-only folder, a full disk) can still be read:
    // the player plays with what they have, only nothing new is kept. A damaged one is not.
    if (!isDamage(rc) && fs::exists(path, ec)) copyReadOnly(s, path);
    s.notSaving = reason;
    saving::report(reason, true);
    return false;
}

Store& ready() {
    Store& s = store();
    if (!s.db) openMemory(s);
    return s;
}


// A file that turns out damaged mid-run is replaced, so later writes are kept again.
bool replaceIfDamaged(Store& s, int rc) {
    if (!isDamage(rc) || !s.onFile) return false;
    std::string path = s.path;
    s.close();
    openOrReplace(s, path);
    return true;
}

// Runs one cached statement to completion or to its first row (handled by onRow).
template <class OnRow>
int run(Store& s, sqlite3_stmt* Store::*which, const std::string& key, OnRow&& onRow) {
    sqlite3_stmt* stmt = s.*which;
    if (!stmt) return SQLITE_MISUSE;
    if (which != &Store::delAll)
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) { onRow(stmt); rc = SQLITE_OK; }
    else if (rc == SQLITE_DONE) rc = SQLITE_OK;
    std::string err = rc == SQLITE_OK ? "" : errorText(s.db, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_OK) {
        log::warning(kTag, (which == &Store::delAll ? std::string("clearing the store") : "access to '" + key + "'") +
                               " failed: " + err);
        replaceIfDamaged(s, rc);
    }
    return rc;
}

void noRow(sqlite3_stmt*) {}

std::function<void(const char*)>& stepHook() { static std::function<void(const char*)> hook; return hook; }
void step(const char* name) {
    if (stepHook()) stepHook()(name);
}

int bindWrite(sqlite3_stmt* stmt, const Prefs::Batch::Write& w) {
    sqlite3_bind_text(stmt, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&w.value)) {
        sqlite3_bind_int(stmt, 2, static_cast<int>(ValueType::Int));
        return sqlite3_bind_int(stmt, 3, *i);
    }
    if (const float* f = std::get_if<float>(&w.value)) {
        sqlite3_bind_int(stmt, 2, static_cast<int>(ValueType::Float));
        // A float widens to double exactly, so the stored REAL reads back bit for bit.
        return sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
    }
    const std::string& text = std::get<std::string>(w.value);
    sqlite3_bind_int(stmt, 2, static_cast<int>(ValueType::String));
    return sqlite3_bind_text(stmt, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// The whole batch inside one transaction; any failure rolls every row of it back.
int applyBatch(Store& s, const Prefs::Batch& batch, std::string& err) {
    if (!s.set) {
        err = "no store";
        return SQLITE_MISUSE;
    }
    int rc = exec(s.db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        err = "begin: " + errorText(s.db, rc);
        return rc;
    }
    step("begin");
    for (const Prefs::Batch::Write& w : batch.writes()) {
        bindWrite(s.set, w);
        rc = sqlite3_step(s.set);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        else err = "write of '" + w.key + "': " + errorText(s.db, rc);
        sqlite3_reset(s.set);
        sqlite3_clear_bindings(s.set);
        if (rc != SQLITE_OK) break;
        step("write");
    }
    if (rc == SQLITE_OK) {
        rc = exec(s.db, "COMMIT");
        if (rc == SQLITE_OK) {
            step("commit");
            return SQLITE_OK;
        }
        err = "commit: " + errorText(s.db, rc);
    }
    // SQLite may already have rolled back by itself (a full disk does); then there is no
    // transaction left to end.
    if (!sqlite3_get_autocommit(s.db)) exec(s.db, "ROLLBACK");
    return rc;
}

std::string keysOf(const Prefs::Batch& batch) {
    std::string keys;
    for (const Prefs::Batch::Write& w : batch.writes()) keys += (keys.empty() ? "'" : ", '") + w.key + "'";
    return keys;
}

// Reads the row of key; calls onValue only when it holds the wanted type, logs a mismatch.
template <class OnValue>
void read(const std::string& key, ValueType wanted, OnValue&& onValue) {
    std::lock_guard lock(storeMutex());
    run(ready(), &Store::get, key, [&](sqlite3_stmt* stmt) {
        int type = sqlite3_column_int(stmt, 0);
        if (type == static_cast<int>(wanted)) onValue(stmt);
        else
            log::warning(kTag, "'" + key + "' holds " + typeName(type) + ", read as " +
                                   typeName(static_cast<int>(wanted)) + "; using the default");
    });
}

} // namespace

bool Prefs::open(const std::string& dbPath) {
    std::lock_guard lock(storeMutex());
    return openOrReplace(store(), dbPath);
}

void Prefs::close() {
    std::lock_guard lock(storeMutex());
    store().close();
}

bool Prefs::isOpen() {
    std::lock_guard lock(storeMutex());
    return store().db && store().onFile;
}

std::string Prefs::notSavingReason() {
    std::lock_guard lock(storeMutex());
    return store().notSaving;
}

bool Prefs::hasKey(const std::string& key) {
    std::lock_guard lock(storeMutex());
    bool found = false;
    run(ready(), &Store::has, key, [&](sqlite3_stmt*) { found = true; });
    return found;
}

int Prefs::getInt(const std::string& key, int defaultValue) {
    int result = defaultValue;
    read(key, ValueType::Int, [&](sqlite3_stmt* stmt) {
        sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
        if (v < INT_MIN || v > INT_MAX)
            log::warning(kTag, "'" + key + "' holds " + std::to_string(v) + ", out of int range; using the default");
        else
            result = static_cast<int>(v);
    });
    return result;
}

float Prefs::getFloat(const std::string& key, float defaultValue) {
    float result = defaultValue;
    read(key, ValueType::Float, [&](sqlite3_stmt* stmt) {
        // SQLite keeps a NaN as NULL; a float row can hold NULL for no other reason.
        if (sqlite3_column_type(stmt, 1) == SQLITE_NULL) result = std::nanf("");
        else result = static_cast<float>(sqlite3_column_double(stmt, 1));
    });
    return result;
}

std::string Prefs::getString(const std::string& key, const std::string& defaultValue) {
    std::string result = defaultValue;
    read(key, ValueType::String, [&](sqlite3_stmt* stmt) {
        const unsigned char* text = sqlite3_column_text(stmt, 1);
        int bytes = sqlite3_column_bytes(stmt, 1);
        result.assign(text ? reinterpret_cast<const char*>(text) : "", text ? static_cast<size_t>(bytes) : 0);
    });
    return result;
}

void Prefs::setInt(const std::string& key, int value) { commit(Batch().setInt(key, value)); }

void Prefs::setFloat(const std::string& key, float value) { commit(Batch().setFloat(key, value)); }

void Prefs::setString(const std::string& key, const std::string& value) { commit(Batch().setString(key, value)); }

std::optional<Prefs::Stored> Prefs::stored(const std::string& key) {
    std::lock_guard lock(storeMutex());
    std::optional<Stored> out;
    run(ready(), &Store::get, key, [&](sqlite3_stmt* stmt) {
        Stored v;
        switch (sqlite3_column_int(stmt, 0)) {
        case static_cast<int>(ValueType::Int):
            v.type = Stored::Type::Int;
            v.text = std::to_string(sqlite3_column_int64(stmt, 1));
            break;
        case static_cast<int>(ValueType::Float): {
            v.type = Stored::Type::Float;
            char buf[32];
            if (sqlite3_column_type(stmt, 1) == SQLITE_NULL) std::snprintf(buf, sizeof buf, "nan");
            else std::snprintf(buf, sizeof buf, "%.9g", sqlite3_column_double(stmt, 1));
            v.text = buf;
            break;
        }
        default: {
            v.type = Stored::Type::String;
            const unsigned char* text = sqlite3_column_text(stmt, 1);
            v.text.assign(text ? reinterpret_cast<const char*>(text) : "", text ? static_cast<size_t>(sqlite3_column_bytes(stmt, 1)) : 0);
        }
        }
        out = std::move(v);
    });
    return out;
}

void Prefs::deleteKey(const std::string& key) {
    std::lock_guard lock(storeMutex());
    run(ready(), &Store::del, key, noRow);
}

void Prefs::deleteAll() {
    std::lock_guard lock(storeMutex());
    run(ready(), &Store::delAll, std::string(), noRow);
}

bool Prefs::commit(const Batch& batch) {
    if (batch.empty()) return true;
    std::lock_guard lock(storeMutex());
    Store& s = ready();
    std::string err;
    int rc = applyBatch(s, batch, err);
    if (rc == SQLITE_OK) return true;
    log::warning(kTag, "writing " + keysOf(batch) + " failed: " + err);
    saving::report("the preference store refused a write: " + err);
    // A damaged file was just replaced; the values still belong in the fresh store.
    if (replaceIfDamaged(s, rc)) {
        if (applyBatch(ready(), batch, err) == SQLITE_OK) return true;
        log::warning(kTag, "writing " + keysOf(batch) + " to the fresh store failed too: " + err);
    }
    return false;
}

void Prefs::setStepHook(std::function<void(const char* step)> hook) {
    std::lock_guard lock(storeMutex());
    stepHook() = std::move(hook);
}

Prefs::Batch& Prefs::Batch::setInt(const std::string& key, int value) {
    writes_.push_back({key, value});
    return *this;
}

Prefs::Batch& Prefs::Batch::setFloat(const std::string& key, float value) {
    writes_.push_back({key, value});
    return *this;
}

Prefs::Batch& Prefs::Batch::setString(const std::string& key, const std::string& value) {
    writes_.push_back({key, value});
    return *this;
}

Prefs::Batch& Prefs::Batch::add(const Batch& other) {
    writes_.insert(writes_.end(), other.writes_.begin(), other.writes_.end());
    return *this;
}

} // namespace engine
