#pragma once
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

// The bodies or colliders a physics module syncs around each step (both the 2D and the 3D module
// keep two), in the order they were first tracked. Tracking again is one lookup; destroyed ones
// drop out at the next Live. Main thread only.
template <class T>
class TrackedComponents {
public:
    // One tracked component. It resolves through its id, whose generation is checked, and when that
    // answers anything it answers the component tracked: no cast is needed (every step asks each one
    // twice or more).
    struct Tracked {
        ComponentId id;
        T* component = nullptr;
        T* Get() const { return ResolveComponent(id) == static_cast<Component*>(component) ? component : nullptr; }
    };

    void Track(T* component) {
        if (component == nullptr) return;
        if (m_ids.insert(component->id().Pack()).second) m_list.push_back(Tracked{component->id(), component});
    }
    // Drops the destroyed ones and answers a copy to walk: syncing may track more.
    std::vector<Tracked> Live() {
        std::erase_if(m_list, [this](const Tracked& t) {
            if (t.Get()) return false;
            m_ids.erase(t.id.Pack());
            return true;
        });
        return m_list;
    }

private:
    std::vector<Tracked> m_list;
    std::unordered_set<std::uint64_t> m_ids;
};

} // namespace engine
