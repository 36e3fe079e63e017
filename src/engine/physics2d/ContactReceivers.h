#pragma once
#include <cstddef>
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
    void Add(GameObject* object) {
        if (object == nullptr || !object->activeInHierarchy()) return;
        for (std::size_t i = 0; i < object->componentCount(); ++i)
            if (Component* c = object->GetComponentAt(i))
                if (I* receiver = m_lookup.Find(c)) m_list.emplace_back(ComponentHandle<Component>(c), receiver);
    }

    InterfaceLookup<I> m_lookup;
    std::vector<Entry> m_list;
};

} // namespace engine
