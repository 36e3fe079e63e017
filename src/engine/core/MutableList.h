#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// The one list that may change while it is being walked. The engine's update lists and stage
// hooks, tasks, tweens, timers (invokes) and listeners (multicast callbacks, skeleton events) all
// use it, so the rules are the same everywhere:
// - an entry added during a walk is not visited by that walk (it joins from the next one);
// - an entry removed during a walk is not visited again, even if the walk has not reached it;
// - removed entries are tombstoned and compacted once the outermost walk ends; the value itself is
//   destroyed only then, so a callback may remove itself (and what it captured) while it runs;
// - walks may nest (an event raised inside an event); the depth is counted, and a callback that
//   throws ends the walk with the depth restored.
// Entries are addressed by a stable id returned by Add. Main thread only.
//
// Entries sit in one contiguous vector (walks are the hot path); entries added during a walk wait
// in a second one and join when the outermost walk ends, so the vector never moves under a walk.
// Ids grow with every Add, so both vectors stay sorted by id and Remove is a binary search.
template <class T>
class MutableList {
public:
    using Id = std::uint64_t;

    Id Add(T value) {
        Id id = m_nextId++;
        (m_walkDepth > 0 ? m_pending : m_entries).push_back(Entry{id, std::move(value), true});
        ++m_live;
        return id;
    }

    // Tombstones the entry; true when it was present.
    bool Remove(Id id) {
        Entry* e = Locate(m_entries, id);
        if (!e) e = Locate(m_pending, id);
        if (!e) return false;
        Kill(*e);
        return true;
    }

    // Tombstones every entry matching the predicate; returns how many.
    template <class Pred>
    std::size_t RemoveIf(Pred&& pred) {
        std::size_t n = 0;
        for (auto* list : {&m_entries, &m_pending})
            for (auto& e : *list)
                if (e.alive && pred(e.value)) {
                    e.alive = false;
                    ++n;
                }
        if (n) {
            m_live -= n;
            m_dirty = true;
            if (m_walkDepth == 0) Compact();
        }
        return n;
    }

    // Removes the last live entry matching the predicate (multicast "remove the last match").
    template <class Pred>
    bool RemoveLastIf(Pred&& pred) {
        for (auto* list : {&m_pending, &m_entries})
            for (auto it = list->rbegin(); it != list->rend(); ++it)
                if (it->alive && pred(it->value)) {
                    Kill(*it);
                    return true;
                }
        return false;
    }

    void Clear() {
        for (auto* list : {&m_entries, &m_pending})
            for (auto& e : *list) e.alive = false;
        m_live = 0;
        m_dirty = true;
        if (m_walkDepth == 0) Compact();
    }

    // The live entry's value; the pointer is good until the next Add or compaction.
    T* Find(Id id) {
        Entry* e = Locate(m_entries, id);
        if (!e) e = Locate(m_pending, id);
        return e ? &e->value : nullptr;
    }

    // Live entries, including ones added during a running walk.
    std::size_t size() const { return m_live; }
    bool empty() const { return m_live == 0; }
    bool walking() const { return m_walkDepth > 0; }

    // Calls f(value) — or f(id, value) — for every entry that was live when the walk began and is
    // still live when reached. f may Add, Remove, Clear or start a nested walk.
    template <class F>
    void ForEach(F&& f) {
        ++m_walkDepth;
        // The walk ends the same way when f throws: depth restored, entries added meanwhile
        // joined, tombstones compacted.
        struct WalkEnd {
            MutableList& list;
            ~WalkEnd() {
                if (--list.m_walkDepth == 0) list.EndWalks();
            }
        } walkEnd{*this};
        // Nothing is added to or removed from m_entries while a walk runs, so indices stay put.
        const std::size_t count = m_entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& e = m_entries[i];
            if (!e.alive) continue;
            if constexpr (std::is_invocable_v<F&, Id, T&>) {
                f(e.id, e.value);
            } else {
                f(e.value);
            }
        }
    }

private:
    struct Entry {
        Id id;
        T value;
        bool alive;
    };

    static Entry* Locate(std::vector<Entry>& list, Id id) {
        auto it = std::lower_bound(list.begin(), list.end(), id, [](const Entry& e, Id v) { return e.id < v; });
        return it != list.end() && it->id == id && it->alive ? &*it : nullptr;
    }
    void Kill(Entry& e) {
        e.alive = false;
        --m_live;
        m_dirty = true;
        if (m_walkDepth == 0) Compact();
    }
    void EndWalks() {
        if (m_dirty) Compact();
        if (!m_pending.empty()) {
            for (auto& e : m_pending)
                if (e.alive) m_entries.push_back(std::move(e));
            m_pending.clear();
        }
    }
    void Compact() {
        std::erase_if(m_entries, [](const Entry& e) { return !e.alive; });
        std::erase_if(m_pending, [](const Entry& e) { return !e.alive; });
        m_dirty = false;
    }

    std::vector<Entry> m_entries;
    std::vector<Entry> m_pending; // added during a walk; visited from the next walk on
    Id m_nextId = 1;
    std::size_t m_live = 0;
    int m_walkDepth = 0;
    bool m_dirty = false;
};

} // namespace engine
