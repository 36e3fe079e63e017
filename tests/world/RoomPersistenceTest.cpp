// How the room keeps itself across runs: positions, the load of saved characters (bad records skipped),
// the shops' purchases with their ids and dates.
#include <gtest/gtest.h>

#include <clocale>

#include "economy/EggShop.h"
#include "economy/zerogift.h"
#include "engine/core/DateTime.h"
#include "engine/core/NumberText.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/Saveable.h"
#include "shell/SavedData.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"
#include "world/World.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Checks that what the room saves can be read back, using a store and a folder that belong to one
// test. Each test starts from empty links and a fixed clock, and the room tests build a small
// world by hand through MakeRoom and then call LoadData. From there they write or buy through the
// game's own entry points and compare the stored keys and the warning log with exact texts. Saved
// values must be set before LoadData, since that call is what brings them into the room.
class RoomPersistenceTest : public testsupport::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The folder is redirected before the reset, so the reset and every later save happen with
        // this test's own folder in place.
        engine::Folders::SetPersistent(dir.Path());
        SavedData::ResetForTests();
        // A pinned local time makes purchase dates exact: these parts must come back as
        // "2026-07-01 18:05:09".
        wallClock().SetLocalNow(*engine::DateTime::FromParts(2026, 7, 1, 18, 5, 9));
    }
    void TearDown() override {
        GameFixture::TearDown();
        SavedData::ResetForTests();
        // The folder is released last, while dir still exists: as a member it is destroyed only
        // after TearDown has run.
        engine::Folders::SetPersistent({});
    }

    // A room with its camera and egg spots (x -12, -10.8, ... by 1.2), linked before it wakes.
    World* MakeRoom() {
        // The holder starts inactive, so adding World here does not wake it before its camera and
        // parents are linked.
        GameObject* holder = GameObject::Create("World", nullptr, false);
        World* room = holder->AddComponent<World>();
        GameObject* cam = GameObject::Create("RoomCamera", holder);
        room->gameCamera = cam->AddComponent<engine::Camera>();
        room->gameCamera->orthographicSize = 5.4f;
        room->gameParent = GameObject::Create("gameParent", holder);
        GameObject* eggs = GameObject::Create("babyParent", holder);
        // The names run from egg001_pos to egg021_pos and x runs from -12 to -12 + 1.2 * 20 = 12.
        for (int n = 1; n <= 21; ++n) {
            GameObject* spot = GameObject::Create("egg" + engine::NumberText::Padded(n, 3) + "_pos", eggs);
            spot->transform()->SetPosition({-12 + 1.2f * float(n - 1), -1.5f, -1.5f * World::kDepthRatio});
        }
        room->babyParent = eggs;
        // Activation wakes the room, so every link above has to be in place by now.
        holder->SetActive(true);
        room->roomWidthLeft = 22;
        room->roomWidthRight = 23;
        return room;
    }

    testsupport::TempDir dir{"petgame-room"};
};

TEST_F(RoomPersistenceTest, PositionsAreTwoDecimalTextsWithAPointWhateverTheLocale) {
    // A machine locale with a decimal comma changes nothing.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string the pointer
    // refers to.
    const std::string restore = previous ? previous : "C";
    // If this locale is not installed the call returns null and changes nothing, so the checks
    // below still run under the old locale.
    const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    // 2 / 2.7475 is about 0.728, which is stored as "0.73".
    World::SavePosition("pet001", {1.5f, 2.0f / 2.7475f, 2.0f});
    // -0.004 rounds to zero and must lose its sign, giving "0.00" rather than "-0.00".
    World::SavePosition("pet002", {-0.004f, -12.345f, 1234.5f});
    EXPECT_EQ(SavedData::GetString("pet001x", ""), "1.50");
    EXPECT_EQ(SavedData::GetString("pet001y", ""), "0.73");
    EXPECT_EQ(SavedData::GetString("pet001z", ""), "2.00");
    EXPECT_EQ(SavedData::GetString("pet002x", ""), "0.00");
    EXPECT_EQ(SavedData::GetString("pet002y", ""), "-12.35");
    EXPECT_EQ(SavedData::GetString("pet002z", ""), "1234.50");
    // Reading back gives the rounded 0.73, not the value that was passed in.
    EXPECT_EQ(World::GetPosition("pet001"), (Vector3{1.5f, 0.73f, 2.0f}));
    std::setlocale(LC_NUMERIC, restore.c_str());
    (void)comma;

    // Missing texts read as 0; a text that is no number reads as 0 with a line naming the key.
    SavedData::SetString("pet003x", "1,5");
    SavedData::SetString("pet003z", "-4.5");
    EXPECT_EQ(World::GetPosition("pet003"), (Vector3{0, 0, -4.5f}));
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "\"pet003x\""), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "pet003y"), 0);

    // A position saver writes its object's place once a second.
    GameObject* pet = GameObject::Create("pet");
    pet->transform()->SetPosition({3.256f, 1, -2});
    pet->AddComponent<Saveable>()->key = "pet004";
    // At 60 frames a second, 59 steps stay just short of the one-second save; the next two pass it
    // with a frame to spare.
    Step(59);
    EXPECT_FALSE(SavedData::HasKey("pet004x"));
    Step(2);
    EXPECT_EQ(SavedData::GetString("pet004x", ""), "3.26");
    pet->GetComponent<Saveable>()->IsSavePosition = false;
    pet->transform()->SetPosition({7, 1, -2});
    // These 90 frames are 1.5 s, longer than a save interval, so an unchanged text shows that the
    // flag blocks writing.
    Step(90);
    EXPECT_EQ(SavedData::GetString("pet004x", ""), "3.26");
    pet->GetComponent<Saveable>()->IsSavePosition = true;
    Step();
    EXPECT_EQ(SavedData::GetString("pet004x", ""), "7.00") << "the timer kept counting, so it saves at once";
}

TEST_F(RoomPersistenceTest, BadSavedRecordsAreSkippedWithALineAndNeverUsed) {
    const struct {
        const char* key;
        const char* value;
    } records[] = {{"pet003", "7"}, {"pet004", "-2"}, {"pet005", "grown"}, {"pet006", "3"}, {"pet006Number", "-1"}, {"tovra002", "5"}, {"tovra003", "2"}, {"tovra003Number", "-4"}, {"pet007", "-1"}};
    for (const auto& r : records) SavedData::SetString(r.key, r.value);
    World* room = MakeRoom();
    // Counted before loading, so children the room already has are not mistaken for loaded
    // characters.
    const std::size_t anchors = room->gameParent->childCount();
    room->LoadData();
    EXPECT_EQ(room->gameParent->childCount(), anchors) << "nothing was made";
    // The quotes are part of the search: "pet006" in quotes does not match the key pet006Number,
    // so a bad number must be reported under its character's own key.
    for (const char* skipped : {"\"pet003\"", "\"pet004\"", "\"pet005\"", "\"pet006\"", "\"tovra002\"", "\"tovra003\""})
        EXPECT_EQ(CountLogs(engine::LogType::Warning, skipped), 1) << skipped;
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "\"pet007\""), 0) << "-1 is the stored form of no character";
    EXPECT_EQ(room->animalId, 0);
    EXPECT_FLOAT_EQ(room->roomWidthLeft, 22);
}

TEST_F(RoomPersistenceTest, TheShopsBuyWithConsecutiveIdsAndMoveTheCameraToTheEgg) {
    World* room = MakeRoom();
    // The stored value is the next id to hand out: the two purchases below take 4 and 5 and leave
    // 6.
    SavedData::SetInt("AnimalId", 4);
    room->LoadData();
    // The callbacks are asserted first, so the test stops here instead of calling an empty one.
    ASSERT_TRUE(EggShop::OnUnlockPetAfterWindowClose);
    ASSERT_TRUE(zerogift::OnUnlockGiftAfterWindowClose);
    EggShop::OnUnlockPetAfterWindowClose("pet004");
    zerogift::OnUnlockGiftAfterWindowClose("pet005");
    EXPECT_EQ(SavedData::GetInt("pet004Number", -1), 4);
    EXPECT_EQ(SavedData::GetInt("pet005Number", -1), 5);
    EXPECT_EQ(SavedData::GetInt("AnimalId", -1), 6);
    EXPECT_EQ(SavedData::GetString("animal_4", ""), "0");
    EXPECT_EQ(SavedData::GetString("animal_egg_time_pet004", ""), "2026-07-01 18:05:09");
    // The camera went to the first free spot (the second), limited to the room.
    EXPECT_FLOAT_EQ(room->gameCamera->transform()->position().x, room->getScreenMinx(-10.8f));

    // This family counts separately from the pets, so its first id is 0 although AnimalId is
    // already 6.
    EggShop::OnUnlockPetAfterWindowClose("tovra002");
    EXPECT_EQ(SavedData::GetInt("tovra002Number", -1), 0);
    EXPECT_EQ(SavedData::GetInt("TovraId", -1), 1);
    // The key takes the 2 from the name tovra002, not the id, which is 0.
    EXPECT_EQ(SavedData::GetString("tovra_2", ""), "1");
    EXPECT_EQ(SavedData::GetString("animal_egg_time_tovra002", ""), "2026-07-01 18:05:09");
    room->createTovra();
    // Ids follow the order of creation: tovra001 comes second and gets 1.
    EXPECT_EQ(SavedData::GetInt("tovra001Number", -1), 1);
    EXPECT_EQ(SavedData::GetInt("TovraId", -1), 2);

    // A name with a known prefix but no such character is logged and skipped; any other name is ignored.
    ClearLogs();
    EggShop::OnUnlockPetAfterWindowClose("pet022");
    EggShop::OnUnlockPetAfterWindowClose("tovra9");
    EggShop::OnUnlockPetAfterWindowClose("Compound");
    // Both counters are unchanged, so a rejected name uses up no id.
    EXPECT_EQ(SavedData::GetInt("AnimalId", -1), 6);
    EXPECT_EQ(SavedData::GetInt("TovraId", -1), 2);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "\"pet022\""), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "\"tovra9\""), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "Compound"), 0);

    // Once the room is gone the shops hold no callback into it.
    GameObject::DestroyImmediate(room->gameObject());
    EXPECT_FALSE(EggShop::OnUnlockPetAfterWindowClose);
    EXPECT_FALSE(zerogift::OnUnlockGiftAfterWindowClose);
    EXPECT_EQ(World::instance(), nullptr);
}

} // namespace
