#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/InterfaceLookup.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {

// The components that hear a contact (those implementing the receiver interface I) on a collider's
// object and on its body's object, gathered for each contact of each step (both physics modules keep
// one). Each comes as a handle, since a handler may destroy its neighbours, beside its interface.
// The list is reused from contact to contact; not re-entrant (contacts are handed out one at a time).
template <class I>
class ContactReceivers {
public:
    using Entry = std::pair<ComponentHandle<Component>, I*>;

    // The receivers on `first`, then on `second` unless it is `first`; objects not active in the
    // hierarchy have none. Good until the next call.
    const std::vector<Entry>& Gather(GameObject* first, GameObject* second) {
        m_list.clear();
        Add(first);
        if (second != first) Add(second);
        return m_list;
    }

private:
    // An object's receivers as its components were when they were gathered. Objects lying on the floor
    // or on each other touch every step, and their components change seldom: comparing the components'
    // ids (never the same for two components) is cheaper than asking each one for the interface.
    struct Known {
        std::vector<std::uint64_t> components;
        std::vector<Entry> receivers;
    };

    static bool SameComponents(const GameObject& object, const std::vector<std::uint64_t>& ids) {
        if (ids.size() != object.componentCount()) return false;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Component* c = object.GetComponentAt(i);
            if (c == nullptr || c->id().Pack() != ids[i]) return false;
        }
        return true;
    }

    void Add(GameObject* object) {
        if (object == nullptr || !object->activeInHierarchy()) return;
        // By the object's id: a new object never finds a destroyed one's list.
        auto [it, fresh] = m_known.try_emplace(object->id().Pack());
        Known& known = it->second;
        if (fresh || !SameComponents(*object, known.components)) {
            known.components.clear();
            known.receivers.clear();
            for (std::size_t i = 0; i < object->componentCount(); ++i) {
                Component* c = object->GetComponentAt(i);
                known.components.push_back(c ? c->id().Pack() : 0);
                if (I* receiver = c ? m_lookup.Find(c) : nullptr) known.receivers.emplace_back(ComponentHandle<Component>(c), receiver);
            }
            if (fresh) ForgetGoneObjects();
        }
        m_list.insert(m_list.end(), known.receivers.begin(), known.receivers.end());
    }

    // Destroyed objects' lists go once the book has doubled since it was last cleared.
    void ForgetGoneObjects() {
        if (m_known.size() < m_forgetAt) return;
        std::erase_if(m_known, [](const auto& entry) { return ResolveObject(ObjectId::Unpack(entry.first)) == nullptr; });
        m_forgetAt = std::max<std::size_t>(64, m_known.size() * 2);
    }

    InterfaceLookup<I> m_lookup;
    std::unordered_map<std::uint64_t, Known> m_known;
    std::size_t m_forgetAt = 64;
    std::vector<Entry> m_list;
};

} // namespace engine
