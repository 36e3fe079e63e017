#pragma once
#include <vector>

#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A call of an event's list as content writes it:
//     {"target": {"ref": "Page/Shop", "type": "ShopPanel"}, "method": "OnBuy", "argument": 3}
// ("argument" may be left out: the event's own value goes to the method then).
template <>
struct FieldCodec<PersistentCall> {
    static constexpr bool kIsLink = true;
    static void Write(const PersistentCall& v, Json& out);
    static bool Read(const Json& in, PersistentCall& v);
};

// An event's content-made calls as one field of a component's table:
//     .AddProperty("onClick", CallsOf(&Button::onClick), SetCallsOf(&Button::onClick))
template <class W, class... A>
auto CallsOf(UIEvent<A...> W::*event) {
    return [event](const W& w) -> const std::vector<PersistentCall>& { return (w.*event).persistentCalls; };
}
template <class W, class... A>
auto SetCallsOf(UIEvent<A...> W::*event) {
    return [event](W& w, std::vector<PersistentCall> calls) { (w.*event).persistentCalls = std::move(calls); };
}

} // namespace engine
