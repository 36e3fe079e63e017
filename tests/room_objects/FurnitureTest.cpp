// Furniture, trophies and decoration in the shipped room "Main": the jumper prizes won (a gift box at
// each anchor) and claimed (the piece placed there on every load), the room's width and floor with them,
// the pool's 47 and the widening past it, the camera's move to a new piece, the trophy shelf by level
// (the newest kept on the shelf however many were won) and its fly-in, a decoration slid about the
// floor, and an object removed after a delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "economy/PopupItemGetNew.h"
#include "engine/graphics/Camera.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/DynamicAsset.h"
#include "room_objects/Decoratable.h"
#include "room_objects/DecorateObject.h"
#include "room_objects/DestroyObject.h"
#include "room_objects/Giftbox.h"
#include "room_objects/ItemsDisplay.h"
#include "room_objects/Touchable.h"
#include "room_objects/Trophies.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "world/BedBehaviour.h"
#include "world/RoomFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class Furniture : public roomtest::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        GameDataManager::SetPetGrowUp("pet001");
    }
    // The room reads the store from its file when the scene comes.
    World* Load(int won) {
        engine::Prefs::Shared().SetInt("Get_Item_Count", won);
        SavedData::Save();
        return LoadMain();
    }
    static Vector3 Anchor(World* room, const std::string& name) {
        GameObject* anchor = room->FindAnchor(name);
        EXPECT_NE(anchor, nullptr) << name;
        return anchor ? anchor->transform()->position() : Vector3{};
    }
    // The furniture boxes standing in the room, by the piece they hold.
    static std::vector<Giftbox*> FurnitureBoxes() {
        std::vector<Giftbox*> boxes;
        for (Giftbox* box : GameObject::FindObjectsOfType<Giftbox>())
            if (box->type == GiftboxType::ItemLevel && !box->gameObject()->isDestroyed()) boxes.push_back(box);
        return boxes;
    }
    static Giftbox* BoxOf(const std::string& piece) {
        for (Giftbox* box : FurnitureBoxes())
            if (box->giftData.giftName == piece) return box;
        return nullptr;
    }
    static std::set<std::string> BoxedPieces() {
        std::set<std::string> names;
        for (Giftbox* box : FurnitureBoxes()) names.insert(box->giftData.giftName);
        return names;
    }
    // The placed pieces under the room's itemsParent, by name.
    static int Placed(World* room, const std::string& prefix) {
        int n = 0;
        GameObject* parent = room->itemsParent.Get();
        for (std::size_t i = 0; parent && i < parent->childCount(); ++i)
            if (parent->GetChild(i)->name().rfind(prefix, 0) == 0 && !parent->GetChild(i)->isDestroyed()) ++n;
        return n;
    }
    static std::vector<int> Shown(const Trophies* shelf) {
        std::vector<int> shown;
        for (std::size_t i = 0; i < shelf->trophies.size(); ++i)
            if (shelf->trophies[i].Get()->activeSelf()) shown.push_back(int(i));
        return shown;
    }
};

TEST_F(Furniture, TheListFollowsTheJumperGiftsAndWonPiecesWaitInBoxesAtTheirAnchors) {
    World* room = Load(2);
    ASSERT_NE(room, nullptr);
    ItemsDisplay* items = ItemsDisplay::instance();
    ASSERT_NE(items, nullptr);
    const std::vector<std::string> order = {"Pet_bed02", "Trampoline", "Oceanball", "ToyTreadmill", "Shake_chair",
                                            "ToySlide", "Pet_bed01", "ToySkate", "Swing", "Pet_bed03",
                                            "Tumbler", "Seesaw", "SwimmingPool"};
    ASSERT_EQ(items->roomItems.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(items->roomItems[i].name, order[i]);
        EXPECT_EQ(items->roomItems[i].itemTemplatePath, "Prefab/Main_prop/" + order[i]);
        EXPECT_TRUE(items->roomItems[i].itemRefPosition) << order[i] << " has its anchor";
    }
    EXPECT_EQ(items->roomItems.back().itemRefPosition->name(), "Swimpool_pos");

    EXPECT_TRUE(items->IsGetItem("Trampoline"));
    EXPECT_FALSE(items->IsGetItem("Oceanball"));
    EXPECT_FALSE(items->IsItemOwnedByName("Trampoline"));
    EXPECT_EQ(items->GetMinMax(), (ItemsDisplay::MinMax{-10, 12}));

    // Each won piece waits in its furniture box at its anchor, on the floor; the saved gift list
    // knows nothing of them.
    EXPECT_EQ(BoxedPieces(), (std::set<std::string>{"Pet_bed02", "Trampoline"}));
    for (const char* piece : {"Pet_bed02", "Trampoline"}) {
        Giftbox* box = BoxOf(piece);
        ASSERT_NE(box, nullptr);
        const Vector3 anchor = Anchor(room, std::string(piece) + "_pos");
        EXPECT_FLOAT_EQ(box->transform()->position().x, anchor.x);
        EXPECT_FLOAT_EQ(box->transform()->position().y, anchor.y);
        EXPECT_FLOAT_EQ(box->transform()->position().z, anchor.y * World::kDepthRatio);
        EXPECT_EQ(box->giftData.type, std::uint8_t(GiftboxType::ItemLevel));
    }
    EXPECT_TRUE(room->listGifts.list.empty());
    EXPECT_EQ(Placed(room, "Pet_bed"), 0);

    // Claiming something that is no furniture writes nothing.
    items->SetItemOwnedByName("Compound");
    EXPECT_FALSE(SavedData::HasKey("Item_Compound_claimed"));
    EXPECT_FALSE(SavedData::HasKey("Item_Compound_pending"));
}

TEST_F(Furniture, AnOpenedBoxPlacesItsPieceOnceAndItStandsThereOnEveryLoad) {
    World* room = Load(2);
    ASSERT_NE(room, nullptr);
    Giftbox* box = BoxOf("Pet_bed02");
    ASSERT_NE(box, nullptr);
    room->_gift = box->gameObject();
    room->TakeGift();
    Step();
    ItemsDisplay* items = ItemsDisplay::instance();
    EXPECT_TRUE(items->IsItemOwnedByName("Pet_bed02"));
    EXPECT_EQ(SavedData::GetInt("Item_Pet_bed02_claimed", 0), 1);
    EXPECT_EQ(SavedData::GetInt("Item_Pet_bed02_pending", -1), 0);
    EXPECT_EQ(BoxedPieces(), (std::set<std::string>{"Trampoline"}));
    ASSERT_EQ(Placed(room, "Pet_bed02"), 1);
    GameObject* bed = items->roomItems[0].item.Get();
    ASSERT_NE(bed, nullptr);
    EXPECT_EQ(bed->parent(), room->itemsParent.Get());
    auto* behaviour = bed->GetComponent<BedBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->bedType, 2);
    EXPECT_EQ(behaviour->itemInteractiveKey, "Pet_bed02");
    const Vector3 anchor = Anchor(room, "Pet_bed02_pos");
    EXPECT_FLOAT_EQ(bed->transform()->position().x, anchor.x);
    EXPECT_FLOAT_EQ(bed->transform()->position().z, anchor.y * World::kDepthRatio);

    // Again: the piece is not made twice, only shown and set back on the floor.
    bed->SetActive(false);
    bed->transform()->SetPosition(anchor + Vector3{0, 0, 3});
    items->DisplayItems();
    EXPECT_EQ(Placed(room, "Pet_bed02"), 1);
    EXPECT_TRUE(bed->activeSelf());
    EXPECT_FLOAT_EQ(bed->transform()->position().z, anchor.y * World::kDepthRatio);

    // The next visit places it at once and boxes only the unclaimed piece.
    Leave();
    room = Load(2);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(Placed(room, "Pet_bed02"), 1);
    EXPECT_TRUE(ItemsDisplay::instance()->IsItemOwnedByName("Pet_bed02"));
    EXPECT_EQ(BoxedPieces(), (std::set<std::string>{"Trampoline"}));
}

TEST_F(Furniture, TheRoomsWidthAndFloorFollowThePiecesWonAndClaimed) {
    failOnErrorLogs = false; // the ball pit's template comes with the pools
    struct Case {
        int won;
        int ballPitClaimed; // the saved "_claimed" value; only 1 counts
        float left, right;
        bool ballPitFloor;
    };
    const Case cases[] = {
        {2, 0, 22, 23, false}, // Pet_bed02 at -10 and Trampoline at 12 lie inside the least room
        {4, 0, 38, 28, false}, // Oceanball at -30, ToyTreadmill at 20
        {4, 1, 38, 28, true}, // the ball pit claimed: its floor
        {4, 2, 38, 28, false}, // any other value is not claimed
        {12, 0, 43, 44.5f, false}, // Seesaw at 38 reaches past the cap
        {13, 0, 47, 44.5f, false}, // the pool at -40 is won: 47 to the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.won << " won, ball pit claimed " << c.ballPitClaimed);
        SavedData::SetInt("Item_Oceanball_claimed", c.ballPitClaimed);
        World* room = Load(c.won);
        ASSERT_NE(room, nullptr);
        EXPECT_FLOAT_EQ(room->roomWidthLeft, c.left);
        EXPECT_FLOAT_EQ(room->roomWidthRight, c.right);
        EXPECT_FLOAT_EQ(room->leftWall->transform()->localPosition().x, 1 - c.left);
        EXPECT_EQ(room->BottomCollider02->activeSelf(), c.ballPitFloor);
        EXPECT_EQ(room->BottomCollider01->activeSelf(), !c.ballPitFloor);
        EXPECT_EQ(int(FurnitureBoxes().size()), c.won - (c.ballPitClaimed == 1 ? 1 : 0));
        Leave();
    }
}

TEST_F(Furniture, AWideningPassesTheCapAndThePoolsLeftUntilTheNextDerivation) {
    World* room = Load(13);
    ASSERT_NE(room, nullptr);
    ASSERT_FLOAT_EQ(room->roomWidthLeft, 47);
    ASSERT_FLOAT_EQ(room->roomWidthRight, 44.5f);
    room->ExtendRoomWidth(45);
    EXPECT_FLOAT_EQ(room->roomWidthRight, 50) << "past the 44.5 cap";
    EXPECT_FLOAT_EQ(room->rightWall->transform()->localPosition().x, 49);
    EXPECT_FLOAT_EQ(room->roomWidthLeft, 47);
    room->ExtendRoomWidth(-50);
    EXPECT_FLOAT_EQ(room->roomWidthLeft, 55) << "past the pool's 47";
    EXPECT_FLOAT_EQ(room->leftWall->transform()->localPosition().x, -54);
    EXPECT_FLOAT_EQ(room->roomWidthRight, 44.5f) << "derived anew first";
    room->ExtendRoom();
    EXPECT_FLOAT_EQ(room->roomWidthLeft, 47);
    EXPECT_FLOAT_EQ(room->roomWidthRight, 44.5f);
}

TEST_F(Furniture, TheCameraMovesToTheNewestPieceOnceAfterAJumperWin) {
    struct Case {
        int won;
        const char* anchor;
    };
    for (const Case c : {Case{2, "Trampoline_pos"}, Case{13, "Swimpool_pos"}}) {
        SCOPED_TRACE(c.anchor);
        YQDataMangager::SetGetNewItem(1);
        World* room = Load(c.won);
        ASSERT_NE(room, nullptr);
        EXPECT_FALSE(YQDataMangager::IsGetNewItem()) << "consumed";
        const float x = room->FindAnchor(c.anchor)->transform()->position().x;
        // Limited to the room as the load left it.
        EXPECT_FLOAT_EQ(room->cameraX(), room->getScreenMinx(x));
        if (c.won == 2) EXPECT_FLOAT_EQ(room->cameraX(), x);
        EXPECT_NE(BoxOf(c.won == 2 ? "Trampoline" : "SwimmingPool"), nullptr);
        Leave();
    }
}

TEST_F(Furniture, TheShelfShowsTheOlderTrophiesAtStartAndKeepsTheNewestOnIt) {
    struct Case {
        int level;
        std::vector<int> atStart; // before the room shows the newest
        int newest; // -1: none
    };
    const Case cases[] = {
        {0, {}, -1},
        {1, {}, 0},
        {3, {0, 1}, 2},
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 9}, // beyond the shelf's ten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        GameDataManager::SetP004TrophyIndex(c.level);
        World* room = Load(0);
        ASSERT_NE(room, nullptr);
        Trophies* shelf = room->trophies.Get();
        ASSERT_NE(shelf, nullptr);
        ASSERT_EQ(shelf->trophies.size(), 10u);
        EXPECT_EQ(shelf->trophieLevel, c.level);
        std::vector<int> all = c.atStart;
        if (c.newest >= 0) all.push_back(c.newest);
        EXPECT_EQ(Shown(shelf), all) << "the room showed the newest at its start";
        EXPECT_EQ(shelf->getNewTrophy(), c.newest < 0 ? nullptr : shelf->trophies[std::size_t(c.newest)].Get());

        // The shelf far to the right: from level 1 on the room reaches past its last trophy.
        shelf->transform()->SetPosition({60, 2.7f, 9});
        shelf->InitTrophies();
        EXPECT_EQ(Shown(shelf), c.atStart);
        const float lastX = shelf->trophies.back()->transform()->position().x;
        EXPECT_FLOAT_EQ(room->roomWidthRight, c.level == 0 ? 23 : lastX + 5);
        shelf->DisplayNewTrophy();
        EXPECT_EQ(Shown(shelf), all);
        Leave();
    }
}

TEST_F(Furniture, ANewTrophyFliesToTheShelfAndTheRoomWidensToIt) {
    struct Case {
        int index;
        const char* sprite;
        int shelfSlot;
    };
    for (const Case c : {Case{1, "jiangbei01", 0}, Case{12, "jiangbei012", 9}}) {
        SCOPED_TRACE(c.sprite);
        failOnErrorLogs = false; // no picture beyond the fifth: an empty icon flies
        GameDataManager::SetP004TrophyIndex(c.index);
        GameDataManager::SetP004GetNewTrophy(true);
        World* room = Load(0);
        ASSERT_NE(room, nullptr);
        Trophies* shelf = room->trophies.Get();
        EXPECT_FALSE(GameDataManager::P004GetNewTrophy()) << "consumed";
        EXPECT_FLOAT_EQ(room->cameraX(), shelf->transform()->position().x);
        EXPECT_TRUE(room->popupActive);
        auto* overlay = GameObject::FindObjectOfType<PopupItemGetNew>();
        ASSERT_NE(overlay, nullptr);
        GameObject* icon = overlay->showIcon2.Get();
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(overlay->FlyObject.Get(), icon);
        EXPECT_EQ(icon->GetComponent<DynamicAsset>()->spriteName(), c.sprite);
        EXPECT_NEAR(icon->transform()->localScale().x, 4, 1e-4f);
        if (c.index == 1) EXPECT_EQ(icon->transform()->localPosition(), (Vector3{-30, 100, 0}));
        GameObject* newest = shelf->trophies[std::size_t(c.shelfSlot)].Get();
        EXPECT_FALSE(newest->activeSelf()) << "it stands once it has flown";

        // The shelf moved far right meanwhile: at the end the room reaches 5 past its x + 2.5.
        shelf->transform()->SetPosition({60, 2.7f, 9});
        Advance(1.9);
        EXPECT_NE(GameObject::FindObjectOfType<PopupItemGetNew>(), nullptr);
        Advance(0.8);
        EXPECT_EQ(GameObject::FindObjectOfType<PopupItemGetNew>(), nullptr);
        EXPECT_TRUE(newest->activeSelf());
        EXPECT_FALSE(room->popupActive);
        EXPECT_FLOAT_EQ(room->roomWidthRight, 60 + 2.5f + 5);
        Leave();
    }
}

TEST_F(Furniture, ADecorationSlidesOnTheFloorInsideTheRoomAndItsDepths) {
    World* room = Load(0);
    ASSERT_NE(room, nullptr);
    std::vector<Decoratable*> decorations;
    for (const auto& d : room->decoratables)
        if (d.Get()) decorations.push_back(d.Get());
    ASSERT_FALSE(decorations.empty());
    for (Decoratable* d : decorations)
        EXPECT_FLOAT_EQ(d->transform()->position().y, World::GetYFromZ(d->transform()->position().z)) << d->gameObject()->name();

    auto* deco = decorations.front()->gameObject()->GetComponent<DecorateObject>();
    ASSERT_NE(deco, nullptr);
    auto* target = deco->gameObject()->GetComponentInChildren<Touchable>();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type, TouchableTypes::DecorateObject);
    engine::Camera* cam = room->gameCamera.Get();
    const Vector3 start = deco->transform()->position();
    const Vector3 s = cam->WorldToScreenPoint(start);
    engine::Touch t;
    t.fingerId = 3;
    t.position = {s.x, s.y};
    t.phase = engine::TouchPhase::Began;
    auto finger = std::make_shared<DarnTouch>(t, cam);
    target->Touch(finger);
    EXPECT_TRUE(deco->dragging);

    // One world unit on the screen, in pixels.
    const float unit = cam->WorldToScreenPoint(start + Vector3{1, 0, 0}).x - s.x;
    auto moveBy = [&](float dx, float dy) {
        finger->touch.position = {s.x + dx * unit, s.y + dy * unit};
        finger->touch.phase = engine::TouchPhase::Moved;
        Step();
        return deco->transform()->position();
    };
    Vector3 p = moveBy(1, 0.3f);
    EXPECT_NEAR(p.x, start.x + 1, 0.01f);
    EXPECT_NEAR(p.z, std::clamp(start.z + 0.3f, 0.4f, 2.8f), 0.01f);
    EXPECT_FLOAT_EQ(p.y, World::GetYFromZ(p.z));
    room->roomWidthRight = start.x + 2;
    p = moveBy(6, 0);
    EXPECT_FLOAT_EQ(p.x, room->roomWidthRight) << "stops at the room's right";
    p = moveBy(0, 5);
    EXPECT_FLOAT_EQ(p.z, 2.8f);
    EXPECT_FLOAT_EQ(p.y, World::GetYFromZ(2.8f));
    p = moveBy(0, -5);
    EXPECT_FLOAT_EQ(p.z, 0.4f);
    EXPECT_FLOAT_EQ(p.y, World::GetYFromZ(0.4f));

    // The frame the finger lifts still moves it; then it stays.
    finger->touch.position = {s.x, s.y};
    finger->touch.phase = engine::TouchPhase::Ended;
    Step();
    EXPECT_FALSE(deco->dragging);
    const Vector3 dropped = deco->transform()->position();
    EXPECT_NEAR(dropped.x, start.x, 0.01f);
    finger->touch.position = {s.x + 3 * unit, s.y};
    Step();
    EXPECT_EQ(deco->transform()->position(), dropped);
}

TEST_F(Furniture, AnObjectAskedToGoLaterGoesAfterItsTime) {
    ASSERT_NE(Load(0), nullptr);
    GameObject* leaf = GameObject::Create("leaf");
    engine::ObjectHandle handle(leaf);
    leaf->AddComponent<DestroyObject>()->DestroyAfter(1.5f);
    Advance(1.4);
    EXPECT_TRUE(handle);
    Advance(0.2);
    EXPECT_FALSE(handle);
}

} // namespace
