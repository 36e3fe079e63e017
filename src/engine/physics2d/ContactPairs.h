#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace engine {

// One collider component may stand on several physics shapes (a concave outline cut into pieces),
// so shape-level contact changes are counted per pair of components: the pair enters when its first
// shape pair touches, leaves when its last one parts, and stays at most once per step.
class ContactPairs {
public:
    enum class Change { None, Enter, Stay, Exit };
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
    // Forgets every pair with this component (it is gone and will hear nothing more).
    void Forget(std::uint64_t component) {
        for (auto it = m_counts.begin(); it != m_counts.end();) {
            if (it->first.first == component || it->first.second == component) it = m_counts.erase(it);
            else ++it;
        }
    }
    std::size_t Size() const { return m_counts.size(); }

private:
    std::map<Key, int> m_counts;
    std::set<Key> m_stayedThisStep;
};

} // namespace engine
