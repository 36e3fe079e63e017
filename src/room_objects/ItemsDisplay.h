#pragma once
// The room's furniture list: one entry per jumper gift, in the order they are won (entry i is the gift
// row i + 1), each with its anchor under the room's gameParent. A piece is won once its index is below
// the preference counter "Get_Item_Count", claimed once its box was opened ("Item_" + name + "_claimed"
// 1; any other value counts as not claimed), and then placed under the room's itemsParent at its anchor
// on every load. instance() is the last one made; none outside the room page.
//
// The list builds itself when it wakes (anchors only once a room exists) and again when the room is
// made, whichever comes first, so claiming by name writes its keys even before a room stands (the debug
// popup's "unlock all"). Main thread.
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
}

// One piece of furniture: where it stands, the placed piece once made, and its stage.
struct RoomItem {
    engine::ObjectHandle itemRefPosition;
    engine::ObjectHandle item;
    std::string name;
    std::string itemTemplatePath;
    bool pending = false;
    bool claimed = false;
};

class ItemsDisplay : public engine::Component {
public:
    using MinMax = std::pair<float, float>;

    static const engine::FieldTable& Fields();
    static ItemsDisplay* instance() { return s_instance.Get(); }

    // Not read; kept for the scene.
    std::vector<engine::ObjectHandle> sortedObjects;
    std::vector<RoomItem> roomItems;

    // One entry per jumper gift row, anchors found under the room's gameParent.
    void initRoomItemList();
    // The piece has been won (its entry's index is below the won count).
    bool IsGetItem(const std::string& itemName) const;
    // Saves "Item_" + name + "_claimed" = 1 and "Item_" + name + "_pending" = 0 and marks every entry of
    // that name claimed; a name that is no furniture changes nothing.
    void SetItemOwnedByName(const std::string& name);
    // The claimed flag of the first entry of that name; false for none.
    bool IsItemOwnedByName(const std::string& name) const;
    // The x extent of the won pieces' anchors, starting from (0, 0).
    MinMax GetMinMax() const;
    // Places the claimed pieces (each once; a placed one is shown again and put back on the floor).
    void DisplayItems() { DisplayUnlockedItems(); }
    void DisplayUnlockedItems();
    // The entry of a name; none when it is no furniture.
    const RoomItem* Find(const std::string& name) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Place(RoomItem& entry);

    static inline engine::ComponentHandle<ItemsDisplay> s_instance;
};
