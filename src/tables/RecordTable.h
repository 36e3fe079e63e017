#pragma once
// The machinery that every game data table shares: named groups of keyed rows, built once on the first
// lookup, and the three lookups Dic (a whole group), Tem (one row by key) and Lis (rows by key prefix).
//
// A table is a record type that derives from RecordTable<itself> and provides
//     static void Build(RecordTableBuilder<Row>& table);
// which adds its groups and rows in their fixed order. Lookups hand out the table's own rows; the table
// owns them for the rest of the process and nothing changes them after the build.
//
// Thread-safety: the first-use build runs once (std::call_once), so lookups are safe from any thread; the
// game calls them from the main thread only.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tables/TableLanguage.h"

template <typename Row>
class RecordTableBuilder;

// The rows of one group, key to row, yielded in build order.
template <typename Row>
class RecordGroup {
public:
    using const_iterator = typename std::vector<Row>::const_iterator;

    // The row with exactly this key, or nullptr. One hash find.
    const Row* Find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &rows_[it->second];
    }
    bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }

    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // The row at this build position (0 is the first row built).
    const Row& operator[](std::size_t position) const { return rows_[position]; }
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }

private:
    friend class RecordTableBuilder<Row>;
    std::vector<Row> rows_;
    // Views into rows_[i].key; made once the group is complete, so they never dangle.
    std::unordered_map<std::string_view, std::size_t> index_;
};

// A table's groups by name ("english", "chinese", "b"), in build order.
template <typename Row>
class RecordGroupMap {
public:
    using Entry = std::pair<std::string, RecordGroup<Row>>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // The group of this name, or nullptr. A table has at most a few groups, so a walk is the fastest find.
    const RecordGroup<Row>* Find(std::string_view name) const {
        for (const Entry& entry : groups_) {
            if (entry.first == name) return &entry.second;
        }
        return nullptr;
    }
    std::size_t size() const { return groups_.size(); }
    const_iterator begin() const { return groups_.begin(); }
    const_iterator end() const { return groups_.end(); }

private:
    friend class RecordTableBuilder<Row>;
    std::vector<Entry> groups_;
};

// Handed to a table's Build: adds groups and rows in order.
template <typename Row>
class RecordTableBuilder {
public:
    explicit RecordTableBuilder(RecordGroupMap<Row>& target) : target_(target) {}
    RecordTableBuilder(const RecordTableBuilder&) = delete;
    RecordTableBuilder& operator=(const RecordTableBuilder&) = delete;
    ~RecordTableBuilder() { EndGroup(); }

    // Starts the group `name` (replacing a group of that name); the rows added next go into it.
    void BeginGroup(std::string_view name, std::size_t expectedRows = 0) {
        EndGroup();
        RecordGroup<Row>* group = nullptr;
        for (auto& entry : target_.groups_) {
            if (entry.first == name) group = &entry.second;
        }
        if (group == nullptr) {
            target_.groups_.emplace_back(std::string(name), RecordGroup<Row>{});
            group = &target_.groups_.back().second;
        }
        *group = RecordGroup<Row>{};
        group->rows_.reserve(expectedRows);
        open_ = group;
        openName_ = name;
    }

    // A new row at its defaults (empty texts, 0, false) at the end of the open group; the caller sets its
    // fields, `key` included. The reference is good until the next AddRow.
    Row& AddRow() { return open_->rows_.emplace_back(); }

    // Finishes the open group: indexes its rows by key. A key that the group already holds is a fault of
    // the data; it is logged and the first row keeps the key.
    void EndGroup() {
        if (open_ == nullptr) return;
        open_->index_.reserve(open_->rows_.size());
        for (std::size_t i = 0; i < open_->rows_.size(); ++i) {
            if (!open_->index_.emplace(std::string_view(open_->rows_[i].key), i).second) {
                table_lookup::LogDuplicateKey(openName_, open_->rows_[i].key);
            }
        }
        open_ = nullptr;
    }

private:
    RecordGroupMap<Row>& target_;
    RecordGroup<Row>* open_ = nullptr;
    std::string_view openName_;
};

namespace table_lookup {

// The text form of one key value: a text as it is, a whole number in decimal, an enumeration value by the
// name its ToString (found next to the enumeration) gives.
template <typename T>
void AppendKeyText(std::string& out, const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        out += std::to_string(value);
    } else {
        out += ToString(value);
    }
}

template <typename... Keys>
constexpr bool kSingleText = sizeof...(Keys) == 1 && (std::is_convertible_v<const Keys&, std::string_view> && ...);

// Several key values are joined with ":" ("Common", "010" gives "Common:010").
template <typename First, typename... Rest>
std::string ComposeKey(const First& first, const Rest&... rest) {
    std::string key;
    AppendKeyText(key, first);
    ((key += ':', AppendKeyText(key, rest)), ...);
    return key;
}

// Whether `key` followed by ":" begins with `prefix` (a prefix made of key values each followed by ":").
inline bool KeyHasPrefix(std::string_view key, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (key.size() + 1 == prefix.size()) return prefix.back() == ':' && prefix.substr(0, key.size()) == key;
    return key.size() >= prefix.size() && key.substr(0, prefix.size()) == prefix;
}

} // namespace table_lookup

template <typename Row>
class RecordTable {
public:
    using Group = RecordGroup<Row>;
    using GroupMap = RecordGroupMap<Row>;

    // All groups with their rows, in build order. Empty until the first lookup builds the table.
    static const GroupMap& msData() { return sData; }
    // True from the moment the first lookup starts the build.
    static bool msIsInit() { return sIsInit.load(std::memory_order_acquire); }

    // The rows of the current language group (the settings language in lower case, else "english"), as
    // the group itself in build order. Builds the table on first use.
    static const Group& Dic() {
        EnsureBuilt();
        const std::string& language = table_lookup::CurrentLanguageGroupName();
        const Group* group = sData.Find(language);
        if (group == nullptr) group = sData.Find(table_lookup::kEnglish);
        return group != nullptr ? *group : EmptyGroup();
    }

    // One row by its key values joined with ":", from the language group or else from "english"; nullptr
    // when neither holds the key, or when no key value is given.
    template <typename... Keys>
    static const Row* Tem(const Keys&... keys) {
        EnsureBuilt();
        if constexpr (sizeof...(Keys) == 0) {
            return nullptr;
        } else if constexpr (table_lookup::kSingleText<Keys...>) {
            return FindInLanguage(std::string_view(keys...));
        } else {
            return FindInLanguage(table_lookup::ComposeKey(keys...));
        }
    }

    // Every row of the language group (else "english") whose key followed by ":" begins with the key
    // values each followed by ":", in build order. No key values give every row. A new list.
    template <typename... Keys>
    static std::vector<const Row*> Lis(const Keys&... keys) {
        EnsureBuilt();
        std::string prefix;
        ((table_lookup::AppendKeyText(prefix, keys), prefix += ':'), ...);
        const Group* group = sData.Find(table_lookup::CurrentLanguageGroupName());
        if (group == nullptr) group = sData.Find(table_lookup::kEnglish);
        std::vector<const Row*> found;
        if (group == nullptr) return found;
        for (const Row& row : *group) {
            if (table_lookup::KeyHasPrefix(row.key, prefix)) found.push_back(&row);
        }
        return found;
    }

    // A fresh copy of every group, built the way the first lookup builds the table; the table itself is not
    // touched. For measuring the build.
    static GroupMap BuildDetached() {
        GroupMap groups;
        {
            RecordTableBuilder<Row> builder(groups);
            Row::Build(builder);
        }
        return groups;
    }

protected:
    static void EnsureBuilt() {
        std::call_once(sBuildOnce, [] {
            sIsInit.store(true, std::memory_order_release);
            sData = GroupMap{};
            RecordTableBuilder<Row> builder(sData);
            Row::Build(builder);
        });
    }

    // The group of exactly this name (no language, no fall-back), or nullptr. Builds on first use.
    static const Group* GroupNamed(std::string_view name) {
        EnsureBuilt();
        return sData.Find(name);
    }

    static const Group& EmptyGroup() {
        static const Group empty;
        return empty;
    }

    // For the A/B wrappers: the group named `curGroup` itself (no language, no "english" fall-back). A name
    // that the table does not build gives an empty group and a log line naming the wrapper.
    static const Group& DicOfGroup(const std::string& curGroup, std::string_view wrapperName) {
        if (const Group* group = GroupNamed(curGroup)) return *group;
        table_lookup::LogMissingAbGroup(wrapperName, curGroup);
        return EmptyGroup();
    }

    // For the A/B wrappers: one row of the group named `curGroup`, or nullptr (also when the table does not
    // build that group, and when no key value is given).
    template <typename... Keys>
    static const Row* TemOfGroup(const std::string& curGroup, const Keys&... keys) {
        const Group* group = GroupNamed(curGroup);
        if constexpr (sizeof...(Keys) == 0) {
            return nullptr;
        } else if constexpr (table_lookup::kSingleText<Keys...>) {
            return group != nullptr ? group->Find(std::string_view(keys...)) : nullptr;
        } else {
            return group != nullptr ? group->Find(table_lookup::ComposeKey(keys...)) : nullptr;
        }
    }

private:
    static const Row* FindInLanguage(std::string_view key) {
        const std::string& language = table_lookup::CurrentLanguageGroupName();
        if (language != table_lookup::kEnglish) {
            if (const Group* group = sData.Find(language)) {
                if (const Row* row = group->Find(key)) return row;
            }
        }
        const Group* english = sData.Find(table_lookup::kEnglish);
        return english != nullptr ? english->Find(key) : nullptr;
    }

    // Constant-initialised, so a lookup made while other statics are being set up still finds them ready.
    static inline GroupMap sData;
    static inline std::atomic<bool> sIsInit{false};
    static inline std::once_flag sBuildOnce;
};
