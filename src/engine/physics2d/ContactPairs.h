#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/PairHash.h"

namespace engine {

// One collider component may stand on several physics shapes (a concave outline cut into pieces),
// so shape-level contact changes are counted per pair of components: the pair enters when its first
// shape pair touches, leaves when its last one parts, and stays at most once per step.
class ContactPairs {
public:
    enum class Change {
        None,
        Enter,
        Stay,
        Exit
    };
    using Key = std::pair<std::uint64_t, std::uint64_t>;

    static Key MakeKey(std::uint64_t a, std::uint64_t b) { return a < b ? Key{a, b} : Key{b, a}; }

    Change OnEnter(std::uint64_t a, std::uint64_t b) { return ++m_counts[MakeKey(a, b)] == 1 ? Change::Enter : Change::None; }
    Change OnExit(std::uint64_t a, std::uint64_t b) {
        auto it = m_counts.find(MakeKey(a, b));
        if (it == m_counts.end()) return Change::None;
        if (--it->second > 0) return Change::None;
        m_counts.erase(it);
        return Change::Exit;
    }
    Change OnStay(std::uint64_t a, std::uint64_t b) {
        Key k = MakeKey(a, b);
        if (!m_counts.count(k) || !m_stayedThisStep.insert(k).second) return Change::None;
        return Change::Stay;
    }
    void BeginStep() { m_stayedThisStep.clear(); }
    // A shape-level change by phase: 0 enter, 1 stay, 2 exit (the order of both worlds' contact kinds).
    Change Apply(int phase, std::uint64_t a, std::uint64_t b) {
        return phase == 0 ? OnEnter(a, b) : phase == 1 ? OnStay(a, b)
                                                       : OnExit(a, b);
    }

    // Decides who hears a pair's change. A side that never heard the enter (its partner died before
    // it was told) hears nothing of the pair; one that did hears stays while both live and the exit
    // even when the partner is gone. Calls send(selfKey, otherKey, flipped) per side that hears.
    template <class Alive, class Send>
    void Route(Change change, std::uint64_t a, std::uint64_t b, Alive&& alive, Send&& send) {
        if (change == Change::None) return;
        for (int side = 0; side < 2; ++side) {
            std::uint64_t self = side == 0 ? a : b, other = side == 0 ? b : a;
            Key heard{self, other};
            if (!alive(self)) {
                if (change == Change::Exit) m_heard.erase(heard);
                continue;
            }
            if (change == Change::Enter) {
                if (!alive(other)) continue;
                m_heard.insert(heard);
            } else if (change == Change::Stay) {
                if (!alive(other) || !m_heard.count(heard)) continue;
            } else if (!m_heard.erase(heard)) {
                continue;
            }
            send(self, other, side == 1);
        }
    }
    std::size_t size() const { return m_counts.size(); }

private:
    // Only looked up, never walked (every contact of every step asks them), so they hash.
    std::unordered_map<Key, int, PairHash> m_counts;
    std::unordered_set<Key, PairHash> m_stayedThisStep;
    std::unordered_set<Key, PairHash> m_heard; // directional: (self, other)
};

} // namespace engine
