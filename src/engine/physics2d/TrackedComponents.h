#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/scene/ObjectHandle.h"

namespace engine {

// The bodies or colliders a physics module syncs around each step (both the 2D and the 3D module
// keep two), in the order they were first tracked. Tracking again is one lookup; destroyed ones
// drop out at the next Live. Main thread only.
template <class T>
class TrackedComponents {
public:
    void Track(T* component) {
        ComponentHandle<T> h(component);
        if (m_ids.insert(h.id().Pack()).second) m_list.push_back(h);
    }
    // Drops the destroyed ones and answers a copy to walk: syncing may track more.
    std::vector<ComponentHandle<T>> Live() {
        std::erase_if(m_list, [this](const ComponentHandle<T>& h) {
            if (h.Get()) return false;
            m_ids.erase(h.id().Pack());
            return true;
        });
        return m_list;
    }

private:
    std::vector<ComponentHandle<T>> m_list;
    std::unordered_set<std::uint64_t> m_ids;
};

} // namespace engine
