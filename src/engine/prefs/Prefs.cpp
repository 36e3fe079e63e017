/*
 * Gives typed, locked access to a key-value store behind a replaceable backend. Typed setters wrap
 * their argument in a tagged value and hand it to the backend; typed getters fetch that value and
 * check its tag. One mutex per store serialises backend calls, and a separate one guards the
 * process-wide shared store, which is opened on demand.
 */
#include "engine/prefs/Prefs.h"

#include <map>

#include "engine/platform/Folders.h"

namespace engine {

namespace {

class MemoryBackend final : public PrefsBackend {
public:
    std::optional<PrefValue> Get(std::string_view key) override {
        auto it = m_values.find(key);
        if (it == m_values.end()) return std::nullopt;
        return it->second;
    }
    void Set(std::string_view key, const PrefValue& value) override { m_values[std::string(key)] = value; }
    void Delete(std::string_view key) override {
        auto it = m_values.find(key);
        if (it != m_values.end()) m_values.erase(it);
    }
    void DeleteAll() override { m_values.clear(); }
    void Save() override {}

private:
    // The transparent comparator lets find() take a string_view without building a string for each
    // lookup.
    std::map<std::string, PrefValue, std::less<>> m_values;
};

std::mutex g_sharedMutex;
std::unique_ptr<Prefs> g_shared;

} // namespace

std::unique_ptr<PrefsBackend> MakeMemoryPrefsBackend() { return std::make_unique<MemoryBackend>(); }

Prefs::Prefs(std::unique_ptr<PrefsBackend> backend) : m_backend(std::move(backend)) {
    // A null backend becomes an in-memory one, so the other methods can use m_backend without
    // checking it.
    if (!m_backend) m_backend = MakeMemoryPrefsBackend();
}

std::unique_ptr<Prefs> Prefs::OpenFile(const std::filesystem::path& file) {
    return std::make_unique<Prefs>(MakeSqlitePrefsBackend(file));
}

std::unique_ptr<Prefs> Prefs::InMemory() { return std::make_unique<Prefs>(MakeMemoryPrefsBackend()); }

// Takes the lock for the typed getters and HasKey, which therefore must not lock m_mutex
// themselves.
std::optional<PrefValue> Prefs::Get(std::string_view key) const {
    std::lock_guard lock(m_mutex);
    return m_backend->Get(key);
}

// Kinds are not converted: after SetFloat("x", 2) this answers the default for "x", although
// HasKey("x") is true.
int Prefs::GetInt(std::string_view key, int defaultValue) const {
    auto v = Get(key);
    return v && v->kind == PrefValue::Kind::Int ? int(v->i) : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    auto v = Get(key);
    return v && v->kind == PrefValue::Kind::Float ? float(v->f) : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    auto v = Get(key);
    return v && v->kind == PrefValue::Kind::String ? v->s : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) {
    PrefValue v;
    v.kind = PrefValue::Kind::Int;
    v.i = value;
    std::lock_guard lock(m_mutex);
    m_backend->Set(key, v);
}

// The float is widened to double, which is exact, so GetFloat gets the same number back from the
// value set here.
void Prefs::SetFloat(std::string_view key, float value) {
    PrefValue v;
    v.kind = PrefValue::Kind::Float;
    v.f = value;
    std::lock_guard lock(m_mutex);
    m_backend->Set(key, v);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    PrefValue v;
    v.kind = PrefValue::Kind::String;
    v.s = value;
    std::lock_guard lock(m_mutex);
    m_backend->Set(key, v);
}

bool Prefs::HasKey(std::string_view key) const { return Get(key).has_value(); }

void Prefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(m_mutex);
    m_backend->Delete(key);
}

void Prefs::DeleteAll() {
    std::lock_guard lock(m_mutex);
    m_backend->DeleteAll();
}

void Prefs::Save() {
    std::lock_guard lock(m_mutex);
    m_backend->Save();
}

// The lock covers opening, so two first callers cannot open the file twice. It does not cover use
// of the returned reference, which is valid only until SetShared replaces the store.
Prefs& Prefs::Shared() {
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared) g_shared = OpenFile(Folders::persistent() / kFileName);
    return *g_shared;
}

void Prefs::SetShared(std::unique_ptr<Prefs> prefs) {
    std::lock_guard lock(g_sharedMutex);
    // The old store is destroyed while the lock is held, so a concurrent Shared() reopens the file
    // only after it has been closed.
    g_shared = std::move(prefs);
}

} // namespace engine
