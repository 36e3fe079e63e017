#pragma once
// The room's furniture list. instance() is the last one made and none outside the room page (no room
// scene makes one yet). Claiming a piece by name already writes its two save keys, which the debug
// popup's "unlock all" relies on. Main thread.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

class ItemsDisplay : public engine::Component {
public:
    static ItemsDisplay* instance() { return s_instance.Get(); }

    // Saves "Item_" + name + "_claimed" = 1 and "Item_" + name + "_pending" = 0.
    void SetItemOwnedByName(const std::string& name);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::ComponentHandle<ItemsDisplay> s_instance;
};
