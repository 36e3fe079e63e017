// The furniture list as the debug popup reaches it: none outside the room, the last one made while a room
// holds one, and claiming a piece by name writes its two save keys.
#include "room_objects/ItemsDisplay.h"

#include "engine/scene/GameObject.h"
#include "shell/SavedData.h"
#include "shell/ShellFixture.h"

namespace {

using ItemsDisplayTest = shelltest::ShellFixture;

TEST_F(ItemsDisplayTest, InstanceIsTheLiveListAndClaimsWriteBothKeys) {
    EXPECT_EQ(ItemsDisplay::instance(), nullptr);
    auto* first = engine::GameObject::Create("ItemsA")->AddComponent<ItemsDisplay>();
    auto* second = engine::GameObject::Create("ItemsB")->AddComponent<ItemsDisplay>();
    EXPECT_EQ(ItemsDisplay::instance(), second);
    engine::GameObject::DestroyImmediate(first->gameObject());
    EXPECT_EQ(ItemsDisplay::instance(), second);

    // A piece of the jumper gifts, whose list the furniture builds by itself without a room.
    SavedData::SetInt("Item_ToyTreadmill_pending", 1);
    second->SetItemOwnedByName("ToyTreadmill");
    EXPECT_EQ(SavedData::GetInt("Item_ToyTreadmill_claimed", 0), 1);
    EXPECT_EQ(SavedData::GetInt("Item_ToyTreadmill_pending", -1), 0);

    engine::GameObject::DestroyImmediate(second->gameObject());
    EXPECT_EQ(ItemsDisplay::instance(), nullptr);
}

} // namespace
