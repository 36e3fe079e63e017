#include <sqlite3.h>

#include <algorithm>
#include <system_error>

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

class SqliteBackend final : public PrefsBackend {
public:
    explicit SqliteBackend(fs::path file) : m_file(std::move(file)) {}
    ~SqliteBackend() override { Close(); }

    // Opens the store, setting a broken file aside once. False when even a fresh file cannot be made.
    bool Open() {
        std::error_code ec;
        const bool existed = fs::exists(m_file, ec);
        if (!existed) LogInfo("Prefs: no store at " + m_file.string() + ", starting an empty one");
        else if (fs::file_size(m_file, ec) == 0 && !ec)
            LogWarning("Prefs: the store " + m_file.string() + " is empty, starting an empty one");
        std::string error;
        if (TryOpen(error)) return true;
        Close();
        if (existed && fs::is_regular_file(m_file, ec)) {
            const fs::path aside = fs::path(m_file.string() + ".corrupt-" + Clock::Now().ToText(DateFormat::Compact));
            LogError("Prefs: the store " + m_file.string() + " is unreadable (" + error + "); moved to " +
                     aside.string() + " and starting an empty one");
            fs::rename(m_file, aside, ec);
            if (ec) fs::remove(m_file, ec);
            for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(m_file.string() + suffix, ec);
            if (TryOpen(error)) return true;
            Close();
        }
        LogError("Prefs: cannot open a store at " + m_file.string() + " (" + error + ")");
        return false;
    }

    std::optional<PrefValue> Get(std::string_view key) override {
        sqlite3_stmt* s = m_get.stmt;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        std::optional<PrefValue> out;
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            PrefValue v;
            switch (sqlite3_column_type(s, 0)) {
            case SQLITE_INTEGER:
                v.kind = PrefValue::Kind::Int;
                v.i = sqlite3_column_int64(s, 0);
                break;
            case SQLITE_FLOAT:
                v.kind = PrefValue::Kind::Float;
                v.f = sqlite3_column_double(s, 0);
                break;
            default: {
                v.kind = PrefValue::Kind::String;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                v.s.assign(text ? text : "", size_t(sqlite3_column_bytes(s, 0)));
            }
            }
            out = std::move(v);
        } else if (rc != SQLITE_DONE) {
            Report("read", rc);
        }
        sqlite3_reset(s);
        return out;
    }

    void Set(std::string_view key, const PrefValue& value) override {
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
        if (rc != SQLITE_DONE) Report("write", rc);
        sqlite3_reset(s);
    }

    void Delete(std::string_view key) override {
        sqlite3_stmt* s = m_delete.stmt;
        sqlite3_reset(s);
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) Report("delete", rc);
        sqlite3_reset(s);
    }

    void DeleteAll() override { Exec("DELETE FROM prefs", "delete all"); }

    // Each statement already committed on its own; folding the log back into the file keeps it small.
    void Save() override {
        const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) Report("save", rc);
    }

private:
    bool TryOpen(std::string& error) {
        int rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(error);
        sqlite3_busy_timeout(m_db, 2000);
        // WAL with full sync: every autocommitted write is on disk when it returns, and a crash at any
        // instant leaves the last committed state.
        if (!Run("PRAGMA journal_mode=WAL", error) || !Run("PRAGMA synchronous=FULL", error) ||
            !Run(kSchema, error))
            return false;
        // A damaged page shows up here rather than in the middle of the game.
        Statement check;
        if (sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check.stmt, nullptr) != SQLITE_OK)
            return Fail(error);
        if (sqlite3_step(check.stmt) != SQLITE_ROW) return Fail(error);
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
        if (!verdict || std::string_view(verdict) != "ok") {
            error = verdict ? verdict : "integrity check failed";
            std::replace(error.begin(), error.end(), '\n', ' ');
            if (error.size() > 200) error.resize(200);  // the first findings are enough for the log
            return false;
        }
        if (!Prepare("SELECT value FROM prefs WHERE key = ?1", m_get, error) ||
            !Prepare("INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     m_set, error) ||
            !Prepare("DELETE FROM prefs WHERE key = ?1", m_delete, error))
            return false;
        return true;
    }

    bool Run(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        error = message ? message : sqlite3_errmsg(m_db);
        sqlite3_free(message);
        return false;
    }

    bool Prepare(const char* sql, Statement& out, std::string& error) {
        if (sqlite3_prepare_v2(m_db, sql, -1, &out.stmt, nullptr) == SQLITE_OK) return true;
        return Fail(error);
    }

    bool Fail(std::string& error) {
        error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        return false;
    }

    void Exec(const char* sql, const char* what) {
        std::string error;
        if (!Run(sql, error)) LogError(std::string("Prefs: cannot ") + what + ": " + error);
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
    sqlite3* m_db = nullptr;
    Statement m_get, m_set, m_delete;
};

} // namespace

std::unique_ptr<PrefsBackend> MakeSqlitePrefsBackend(const fs::path& file) {
    std::error_code ec;
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    auto backend = std::make_unique<SqliteBackend>(file);
    if (backend->Open()) return backend;
    LogError("Prefs: keeping preferences in memory for this run");
    return MakeMemoryPrefsBackend();
}

} // namespace engine
