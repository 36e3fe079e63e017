#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <type_traits>
#include <utility>

namespace engine {

// The one list that may change while it is being walked. Update lists, tasks, tweens, timers,
// listeners and contact events all use it, so the rules are the same everywhere:
// - an entry added during a walk is not visited by that walk (it joins from the next one);
// - an entry removed during a walk is not visited again, even if the walk has not reached it;
// - removed entries are tombstoned and compacted once the outermost walk ends; the value itself is
//   destroyed only then, so a callback may remove itself (and what it captured) while it runs;
// - walks may nest (an event raised inside an event); the depth is counted.
// Entries are addressed by a stable id returned by Add. Main thread only.
template <class T>
class MutableList {
public:
    using Id = std::uint64_t;

    Id Add(T value) {
        Id id = m_nextId++;
        m_entries.push_back(Entry{id, std::move(value), true, m_walkDepth > 0});
        return id;
    }

    // Tombstones the entry; true when it was present.
    bool Remove(Id id) {
        for (auto& e : m_entries) {
            if (e.id == id && e.alive) {
                e.alive = false;
                m_dirty = true;
                if (m_walkDepth == 0) Compact();
                return true;
            }
        }
        return false;
    }

    // Tombstones every entry matching the predicate; returns how many.
    template <class Pred>
    std::size_t RemoveIf(Pred&& pred) {
        std::size_t n = 0;
        for (auto& e : m_entries) {
            if (e.alive && pred(*e.value)) {
                e.alive = false;
                ++n;
            }
        }
        if (n) {
            m_dirty = true;
            if (m_walkDepth == 0) Compact();
        }
        return n;
    }

    // Removes the last live entry matching the predicate (multicast "remove the last match").
    template <class Pred>
    bool RemoveLastIf(Pred&& pred) {
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->alive && pred(*it->value)) {
                it->alive = false;
                m_dirty = true;
                if (m_walkDepth == 0) Compact();
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& e : m_entries) e.alive = false;
        m_dirty = true;
        if (m_walkDepth == 0) Compact();
    }

    T* Find(Id id) {
        for (auto& e : m_entries)
            if (e.id == id && e.alive) return &*e.value;
        return nullptr;
    }

    // Live entries, including ones added during a running walk.
    std::size_t Size() const {
        std::size_t n = 0;
        for (auto& e : m_entries) n += e.alive ? 1 : 0;
        return n;
    }
    bool Empty() const { return Size() == 0; }
    bool Walking() const { return m_walkDepth > 0; }

    // Calls f(value) — or f(id, value) — for every entry that was live when the walk began and is
    // still live when reached. f may Add, Remove, Clear or start a nested walk.
    template <class F>
    void ForEach(F&& f) {
        ++m_walkDepth;
        // Entries added from here on carry `pending` and are skipped by this walk and any walk
        // already running; they become regular once the outermost walk ends.
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count && i < m_entries.size(); ++i) {
            // A deque: Add during f must not move the entry f is looking at.
            if (!m_entries[i].alive || m_entries[i].pending) continue;
            if constexpr (std::is_invocable_v<F&, Id, T&>) {
                f(m_entries[i].id, *m_entries[i].value);
            } else {
                f(*m_entries[i].value);
            }
        }
        if (--m_walkDepth == 0) {
            for (auto& e : m_entries) e.pending = false;
            if (m_dirty) Compact();
        }
    }

private:
    struct Entry {
        Id id;
        std::optional<T> value;
        bool alive;
        bool pending; // added during a walk; visited from the next walk on
    };

    void Compact() {
        std::erase_if(m_entries, [](const Entry& e) { return !e.alive; });
        m_dirty = false;
    }

    std::deque<Entry> m_entries;
    Id m_nextId = 1;
    int m_walkDepth = 0;
    bool m_dirty = false;
};

} // namespace engine
