#include "room_objects/ItemsDisplay.h"

#include "shell/SavedData.h"

void ItemsDisplay::Awake() { s_instance = engine::ComponentHandle<ItemsDisplay>(this); }

void ItemsDisplay::OnDestroy() {
    if (s_instance.Get() == this) s_instance = {};
}

void ItemsDisplay::SetItemOwnedByName(const std::string& name) {
    SavedData::SetInt("Item_" + name + "_claimed", 1);
    SavedData::SetInt("Item_" + name + "_pending", 0);
}
