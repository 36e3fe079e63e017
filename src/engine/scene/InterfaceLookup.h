#pragma once
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "engine/scene/Component.h"

namespace engine {

// Whether a component implements the interface I, remembered per dynamic type: contact dispatch asks
// it of every component on both objects of every contact, every physics step, and most of them (a
// pet's renderers, animators, sounds) never implement it. Answers the interface itself (a cast of
// `c`) or none. Main thread; the owner keeps it as long as it likes (types never change).
template <class I>
class InterfaceLookup {
public:
    I* Find(Component* c) {
        if (c == nullptr) return nullptr;
        const std::type_info* type = &typeid(*c);
        auto known = m_implements.find(type);
        if (known == m_implements.end()) known = m_implements.emplace(type, dynamic_cast<I*>(c) != nullptr).first;
        if (!known->second) return nullptr;
        // A component class (not an interface beside Component) needs no second look at the type.
        if constexpr (std::is_base_of_v<Component, I>) return static_cast<I*>(c);
        else return dynamic_cast<I*>(c);
    }

private:
    std::unordered_map<const std::type_info*, bool> m_implements;
};

} // namespace engine
