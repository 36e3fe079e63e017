#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// One table; the value column has no declared type, so integers, floats and texts keep their kinds.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID";

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

using Row = std::pair<std::string, PrefValue>;

PrefValue ColumnValue(sqlite3_stmt* s, int column) {
    PrefValue v;
    switch (sqlite3_column_type(s, column)) {
    case SQLITE_INTEGER:
        v.kind = PrefValue::Kind::Int;
        v.i = sqlite3_column_int64(s, column);
        break;
    case SQLITE_FLOAT:
        v.kind = PrefValue::Kind::Float;
        v.f = sqlite3_column_double(s, column);
        break;
    default: {
        v.kind = PrefValue::Kind::String;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        v.s.assign(text ? text : "", size_t(sqlite3_column_bytes(s, column)));
    }
    }
    return v;
}

// Every row, or none when the read fails part-way (so a half read never passes for the whole store).
std::optional<std::vector<Row>> ReadRows(sqlite3* db) {
    Statement all;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &all.stmt, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(all.stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all.stmt, 0));
        rows.emplace_back(std::string(key ? key : "", size_t(sqlite3_column_bytes(all.stmt, 0))),
                          ColumnValue(all.stmt, 1));
    }
    if (rc != SQLITE_DONE) return std::nullopt;
    return rows;
}

std::unique_ptr<PrefsBackend> MemoryWith(const std::vector<Row>& rows) {
    auto memory = MakeMemoryPrefsBackend();
    for (const auto& [key, value] : rows) memory->Set(key, value);
    return memory;
}

// A file name as an SQLite URI path: everything but plain characters percent-encoded.
std::string UriPath(const fs::path& file) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Why an open failed decides what happens to the file: only a damaged store is ever set aside.
enum class OpenFailure {
    None,
    Damaged,
    Locked,
    Unwritable
};

OpenFailure Classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_OK: return OpenFailure::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return OpenFailure::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return OpenFailure::Locked;
    default: return OpenFailure::Unwritable; // full disk, read-only folder, I/O error, no permission
    }
}

// "<file>.corrupt-<stamp>", with "-2", "-3", ... when a copy of the same second is already there.
fs::path SetAsideName(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + Clock::now().ToText(DateFormat::Compact);
    std::error_code ec;
    std::string name = base;
    for (int n = 2; fs::exists(name, ec) || fs::exists(name + "-wal", ec); ++n) name = base + "-" + std::to_string(n);
    return name;
}

class SqliteBackend final : public PrefsBackend {
public:
    SqliteBackend(fs::path file, std::chrono::milliseconds busyTimeout)
        : m_file(std::move(file)), m_busyTimeout(busyTimeout) {}
    ~SqliteBackend() override { Close(); }

    // Opens the store. A damaged file is set aside once; a locked one is waited for; one that cannot be
    // written is read and changes are kept in memory. False only when nothing at all could be opened.
    bool Open() {
        std::error_code ec;
        const bool existed = fs::exists(m_file, ec);
        if (!existed) LogInfo("Prefs: no store at " + m_file.string() + ", starting an empty one");
        else if (fs::file_size(m_file, ec) == 0 && !ec)
            LogWarning("Prefs: the store " + m_file.string() + " is empty, starting an empty one");
        // SQLite drops the log files of a file it cannot read when it closes it, and a set-aside copy needs
        // them: its newest commits may live only in "-wal". Second names keep them through the first try.
        const std::vector<std::string> logs = KeepLogFiles();
        std::string error;
        OpenFailure failure = TryOpen(error);
        for (int retry = 0; failure == OpenFailure::Locked && retry < 2; ++retry) {
            Close();
            failure = TryOpen(error);
        }
        if (failure != OpenFailure::None) Close();
        const bool setAside = failure == OpenFailure::Damaged && existed && fs::is_regular_file(m_file, ec);
        fs::path aside;
        if (setAside) {
            aside = SetAsideName(m_file);
            fs::rename(m_file, aside, ec);
            if (ec) fs::remove(m_file, ec);
            for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(m_file.string() + suffix, ec);
        }
        for (const std::string& suffix : logs) {
            const std::string kept = m_file.string() + suffix + kKeptSuffix;
            if (setAside) fs::rename(kept, aside.string() + suffix, ec);
            fs::remove(kept, ec);
        }
        if (failure == OpenFailure::None) return true;
        if (setAside) {
            LogError("Prefs: the store " + m_file.string() + " is unreadable (" + error + "); moved to " +
                     aside.string() + " and starting an empty one");
            failure = TryOpen(error);
            if (failure == OpenFailure::None) return true;
            Close();
        }
        // Locked for good, a full disk or a read-only folder: the file stays exactly as it is.
        const auto rows = existed ? ReadAll() : std::nullopt;
        const char* why = failure == OpenFailure::Locked ? "is locked by another program" : "cannot be written";
        LogError("Prefs: the store " + m_file.string() + " " + why + " (" + error + "); " +
                 (rows ? "read " + std::to_string(rows->size()) + " values from it and keeping" : "keeping") +
                 " changes in memory for this run");
        m_memory = MemoryWith(rows ? *rows : std::vector<Row>{});
        return true;
    }

    std::optional<PrefValue> Get(std::string_view key) override {
        if (m_memory) return m_memory->Get(key);
        sqlite3_stmt* s = m_get.stmt;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        std::optional<PrefValue> out;
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) out = ColumnValue(s, 0);
        else if (rc != SQLITE_DONE) Report("read", rc);
        sqlite3_reset(s);
        return out;
    }

    void Set(std::string_view key, const PrefValue& value) override {
        if (m_memory) return m_memory->Set(key, value);
        sqlite3_stmt* s = m_set.stmt;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        switch (value.kind) {
        case PrefValue::Kind::Int: sqlite3_bind_int64(s, 2, value.i); break;
        case PrefValue::Kind::Float: sqlite3_bind_double(s, 2, value.f); break;
        case PrefValue::Kind::String:
            sqlite3_bind_text(s, 2, value.s.data(), int(value.s.size()), SQLITE_TRANSIENT);
            break;
        }
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE && Failed("write", rc)) m_memory->Set(key, value);
    }

    void Delete(std::string_view key) override {
        if (m_memory) return m_memory->Delete(key);
        sqlite3_stmt* s = m_delete.stmt;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE && Failed("delete", rc)) m_memory->Delete(key);
    }

    void DeleteAll() override {
        if (m_memory) return m_memory->DeleteAll();
        const int rc = sqlite3_exec(m_db, "DELETE FROM prefs", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && Failed("delete all", rc)) m_memory->DeleteAll();
    }

    // Each statement already committed on its own; folding the log back into the file keeps it small.
    void Save() override {
        if (m_memory) return;
        const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) Report("save", rc);
    }

private:
    static constexpr const char* kKeptSuffix = ".kept";

    // Hard links (copies where links are not possible) of the log files there are; answers their suffixes.
    std::vector<std::string> KeepLogFiles() {
        std::vector<std::string> kept;
        std::error_code ec;
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            const std::string log = m_file.string() + suffix;
            if (!fs::is_regular_file(log, ec)) continue;
            const std::string copy = log + kKeptSuffix;
            fs::remove(copy, ec);
            fs::create_hard_link(log, copy, ec);
            if (ec) fs::copy_file(log, copy, ec);
            if (!ec) kept.push_back(suffix);
        }
        return kept;
    }

    OpenFailure TryOpen(std::string& error) {
        int rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, error);
        sqlite3_busy_timeout(m_db, int(m_busyTimeout.count()));
        // WAL with full sync: every autocommitted write is on disk when it returns, and a crash at any
        // instant leaves the last committed state.
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema}) {
            rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return Fail(rc, error);
        }
        // journal_mode answers the old mode instead of failing when it cannot switch (a read-only file):
        // a store that cannot take a write is found here, before the game's first change is lost.
        if (sqlite3_db_readonly(m_db, "main") == 1) {
            error = "the file is read-only";
            return OpenFailure::Unwritable;
        }
        // A damaged page shows up here rather than in the middle of the game.
        Statement check;
        rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check.stmt, nullptr);
        if (rc != SQLITE_OK) return Fail(rc, error);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return Fail(rc, error);
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            error = verdict ? verdict : "integrity check failed";
            std::replace(error.begin(), error.end(), '\n', ' ');
            if (error.size() > 200) error.resize(200); // the first findings are enough for the log
            return OpenFailure::Damaged;
        }
        if (!Prepare("SELECT value FROM prefs WHERE key = ?1", m_get, error) ||
            !Prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     m_set, error) ||
            !Prepare("DELETE FROM prefs WHERE key = ?1", m_delete, error))
            return Classify(sqlite3_errcode(m_db));
        return OpenFailure::None;
    }

    // Every stored value without writing anything: read-only first, then as an unchangeable file when
    // not even the shared-memory index can be made beside it. None when the file cannot be read.
    std::optional<std::vector<Row>> ReadAll() {
        for (const bool immutable : {false, true}) {
            const std::string uri = "file:" + UriPath(m_file) + (immutable ? "?immutable=1" : "");
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
                sqlite3_busy_timeout(db, int(m_busyTimeout.count()));
                auto rows = ReadRows(db);
                sqlite3_close(db);
                if (rows) return rows;
            } else {
                sqlite3_close(db);
            }
        }
        return std::nullopt;
    }

    // From here on this run keeps changes in memory, starting from everything the file holds.
    bool Failed(const char* what, int rc) {
        if (Classify(rc) != OpenFailure::Unwritable) {
            Report(what, rc);
            return false;
        }
        const auto rows = ReadRows(m_db);
        m_memory = MemoryWith(rows ? *rows : std::vector<Row>{});
        LogError(std::string("Prefs: cannot ") + what + " in " + m_file.string() + ": " + sqlite3_errstr(rc) +
                 "; keeping " + std::to_string(rows ? rows->size() : 0) +
                 " values and further changes in memory for this run");
        return true;
    }

    bool Prepare(const char* sql, Statement& out, std::string& error) {
        if (sqlite3_prepare_v2(m_db, sql, -1, &out.stmt, nullptr) == SQLITE_OK) return true;
        Fail(sqlite3_errcode(m_db), error);
        return false;
    }

    OpenFailure Fail(int rc, std::string& error) {
        error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        return m_db ? Classify(rc) : OpenFailure::Unwritable;
    }

    void Report(const char* what, int rc) {
        LogError(std::string("Prefs: cannot ") + what + " in " + m_file.string() + ": " + sqlite3_errstr(rc));
    }

    void Close() {
        sqlite3_finalize(m_get.stmt);
        sqlite3_finalize(m_set.stmt);
        sqlite3_finalize(m_delete.stmt);
        m_get.stmt = m_set.stmt = m_delete.stmt = nullptr;
        if (m_db) sqlite3_close(m_db);
        m_db = nullptr;
    }

    fs::path m_file;
    std::chrono::milliseconds m_busyTimeout;
    sqlite3* m_db = nullptr;
    Statement m_get, m_set, m_delete;
    std::unique_ptr<PrefsBackend> m_memory; // set when the file cannot take changes this run
};

} // namespace

std::unique_ptr<PrefsBackend> MakeSqlitePrefsBackend(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    auto backend = std::make_unique<SqliteBackend>(file, busyTimeout);
    if (backend->Open()) return backend;
    LogError("Prefs: keeping preferences in memory for this run");
    return MakeMemoryPrefsBackend();
}

} // namespace engine
