// The room road: two grown pets written into the save store, the shipped game started over that folder.
// Stage 1: both load at their saved places, show affection and wait; a finger pan on empty floor moves
// the camera until the room's clamp stops it; pet001 is dragged to the right screen edge (the room pans
// along) and flicked (at most 12 units/s, back up, walking); pet002 is dragged and dropped on empty floor.
// Stage 2, a minute later: both stand where stage 1 saved them and start waiting, and the HUD shows.
// After each stage an outside JSON reader checks the save file and the preferences; the replay of the
// two recorded touch scripts ends with the same save file and the same room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "economy/CommonUI.h"
#include "engine/core/NumberText.h"
#include "engine/graphics/Camera.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/SavedData.h"
#include "support/GameRoad.h"
#include "support/RoadDriver.h"
#include "support/SavedFileReader.h"
#include "support/TempDir.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using testsupport::GameRoad;
using testsupport::RoadDriver;

constexpr float kDepthRatio = 2.7475f;

class RoomRoadTest : public ::testing::Test {
protected:
    // pet001 (land, id 0) and pet002 (mermaid, id 1), grown, written through the save store.
    void Seed() const {
        engine::Folders::SetPersistent(game.persistent());
        SavedData::ResetForTests();
        const struct {
            const char* name;
            const char *id, *x, *z;
        } pets[] = {{"pet001", "0", "-2.00", "-4.00"}, {"pet002", "1", "3.00", "-6.00"}};
        for (const auto& p : pets) {
            const std::string name = p.name;
            SavedData::SetString(name, "3");
            SavedData::SetString(name + "Number", p.id);
            SavedData::SetString(name + "x", p.x);
            SavedData::SetString(name + "y", engine::NumberText::Fixed(std::stof(p.z) / kDepthRatio, 2));
            SavedData::SetString(name + "z", p.z);
        }
        SavedData::SetString("AnimalId", "2");
        SavedData::Save();
        SavedData::ResetForTests();
        engine::Folders::ResetToDefaults();
    }

    void StartStage(RoadDriver& road, const engine::InputScript* replay = nullptr) {
        road.StartStage([this](engine::Engine& e) { game.Boot(e); }, replay);
    }
    // Into "Main" with both pets made.
    void ReachRoom(RoadDriver& road) {
        ASSERT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        ASSERT_TRUE(road.WaitFor([] { return Pet(AnimalTypes::pet001) && Pet(AnimalTypes::pet002); }, 120, "both pets"));
    }
    static AnimalBehaviour* Pet(AnimalTypes type) {
        World* room = World::instance();
        return room ? room->GetAnimalBehaviour(type) : nullptr;
    }
    static Vector3 Pos(AnimalTypes type) { return Pet(type)->transform()->position(); }
    static float CameraX() { return World::instance()->gameCamera->transform()->position().x; }

    // What the replay must reproduce: each character's type, state, life type and position, and the
    // camera's x.
    static std::string Digest() {
        std::ostringstream out;
        World* room = World::instance();
        for (const auto& handle : room->animals) {
            AnimalBehaviour* pet = handle.Get();
            if (pet == nullptr) continue;
            const Vector3 p = pet->transform()->position();
            out << static_cast<int>(pet->animalData.type) << ' ' << static_cast<int>(pet->state()) << ' '
                << static_cast<int>(pet->animalData.lifeType) << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
        }
        out << "camera " << CameraX() << '\n';
        return out.str();
    }
    std::string SaveText() const {
        return engine::Files::ReadText(game.persistent() / SavedData::SAVED_DATA_FILE).value_or("<no save file>");
    }

    // The pets' positions over the stage's last frames: the room writes a pet's position once a second,
    // so the saved texts equal one of these.
    struct Trail {
        std::vector<Vector3> pet001, pet002;
    };
    static Trail Settle(RoadDriver& road, int frames) {
        Trail t;
        for (int i = 0; i < frames; ++i) {
            road.Step();
            t.pet001.push_back(Pos(AnimalTypes::pet001));
            t.pet002.push_back(Pos(AnimalTypes::pet002));
        }
        return t;
    }

    // The keys both stages must leave, read from the files by an outside reader.
    void CheckFiles(const Trail& trail) const {
        const auto saved = testsupport::ReadSavedPairs(game.persistent() / SavedData::SAVED_DATA_FILE);
        ASSERT_TRUE(saved) << "saved_data.json is missing or no pairs list";
        EXPECT_EQ((*saved)["pet001"], "3");
        EXPECT_EQ((*saved)["pet001Number"], "0");
        EXPECT_EQ((*saved)["pet002Number"], "1");
        EXPECT_EQ((*saved)["AnimalId"], "2");
        EXPECT_EQ((*saved)["animalId 0_first_time_appear"], "1");
        EXPECT_EQ((*saved)["animalId 1_first_time_appear"], "1");
        for (const auto& [name, positions] : {std::pair{std::string("pet001"), &trail.pet001}, std::pair{std::string("pet002"), &trail.pet002}}) {
            SCOPED_TRACE(name);
            const char* axes[] = {"x", "y", "z"};
            float stored[3] = {};
            for (int i = 0; i < 3; ++i) {
                const std::string text = (*saved)[name + axes[i]];
                ASSERT_NE(text, "<missing>") << axes[i];
                // Two decimals with a point.
                const auto dot = text.find('.');
                ASSERT_NE(dot, std::string::npos) << text;
                EXPECT_EQ(text.size() - dot, 3u) << text;
                stored[i] = std::stof(text);
            }
            // Equal to where the pet stood at one of the last frames.
            const bool matches = std::any_of(positions->begin(), positions->end(), [&](const Vector3& p) {
                return std::abs(p.x - stored[0]) < 0.006f && std::abs(p.y - stored[1]) < 0.006f && std::abs(p.z - stored[2]) < 0.006f;
            });
            EXPECT_TRUE(matches) << "saved (" << stored[0] << ", " << stored[1] << ", " << stored[2] << "), last at ("
                                 << positions->back().x << ", " << positions->back().y << ", " << positions->back().z << ")";
        }
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->GetInt("gameLaunched", 0), 1);
        EXPECT_EQ(prefs->GetString("Jump_P002recordBq", ""), "false");
        EXPECT_EQ(prefs->GetInt("IsPetGrowUp_pet001", 0), 1);
        EXPECT_EQ(prefs->GetInt("_PetGrowCount_", 0), 2);
    }

    // Stage 1's play, step by step.
    void PlayStage1(RoadDriver& road) {
        AnimalBehaviour* pet1 = Pet(AnimalTypes::pet001);
        AnimalBehaviour* pet2 = Pet(AnimalTypes::pet002);
        // At their saved places, the height from the depth.
        EXPECT_NEAR(Pos(AnimalTypes::pet001).x, -2.0f, 0.05f);
        EXPECT_NEAR(Pos(AnimalTypes::pet001).z, -4.0f, 0.01f);
        EXPECT_NEAR(Pos(AnimalTypes::pet002).x, 3.0f, 0.05f);
        EXPECT_NEAR(Pos(AnimalTypes::pet002).z, -6.0f, 0.01f);
        // First seen: affection, then waiting.
        EXPECT_EQ(pet1->state(), AnimalState::ShowAffection);
        EXPECT_EQ(pet2->state(), AnimalState::ShowAffection);
        ASSERT_TRUE(road.WaitFor([&] { return pet1->state() != AnimalState::ShowAffection; }, 200, "pet001's affection to end"));
        EXPECT_EQ(pet1->state(), AnimalState::Waiting);

        // Pans on empty floor (low on the screen, between the pets' heights) until the clamp holds.
        const float w = float(RoadDriver::ScreenWidth());
        World* room = World::instance();
        const float clamp = room->roomWidthRight - room->getScreenWidth() / 2.0f;
        float before = CameraX();
        road.Pan({w * 0.8f, 60}, -w * 0.5f, 20);
        road.Step(2);
        EXPECT_GT(CameraX(), before + 1.0f) << "a finger pan moves the camera";
        for (int i = 0; i < 12 && CameraX() < clamp - 0.01f; ++i) {
            road.Pan({w * 0.8f, 60}, -w * 0.5f, 20);
            road.Step(2);
        }
        EXPECT_NEAR(CameraX(), clamp, 0.01f) << "the room's clamp stops the pan";
        road.Pan({w * 0.8f, 60}, -w * 0.5f, 20);
        road.Step(2);
        EXPECT_NEAR(CameraX(), clamp, 0.01f);
        // Back to the left, where the pets are.
        for (int i = 0; i < 12 && RoadDriver::ScreenPointOf(pet1->gameObject())->x > w * 0.7f; ++i) {
            road.Pan({w * 0.2f, 60}, w * 0.5f, 20);
            road.Step(2);
        }
        ASSERT_TRUE(road.WaitFor([&] { return pet1->state() == AnimalState::Waiting || pet1->state() == AnimalState::Walking; }, 300,
                                 "pet001 free to be picked up"));

        // pet001 to the right edge: the room pans along while the finger stays there.
        ASSERT_TRUE(road.Press(pet1->gameObject()));
        road.Step(2);
        EXPECT_EQ(pet1->state(), AnimalState::Dragging);
        const float atPress = CameraX();
        road.MoveTo({w - 1, road.finger().y}, 20);
        road.Step(30);
        EXPECT_GT(CameraX(), atPress + 2.0f) << "the edge pans the room";
        // A flick to the left: thrown at most at 12, back up, then walking.
        road.MoveTo({w * 0.5f, road.finger().y + 40}, 2);
        road.Up(road.finger());
        EXPECT_EQ(pet1->state(), AnimalState::GetBackUp);
        EXPECT_LE(pet1->rb.Get()->velocity().magnitude(), 12.0f + 0.25f);
        EXPECT_GT(pet1->rb.Get()->velocity().magnitude(), 5.0f) << "a flick, not a still release";
        ASSERT_TRUE(road.WaitFor([&] { return pet1->state() != AnimalState::GetBackUp; }, 400, "pet001 back up"));
        EXPECT_EQ(pet1->state(), AnimalState::Walking);

        // pet002 into view, picked up, held still over empty floor and let go.
        for (int i = 0; i < 12 && !RoadDriver::ScreenPointOf(pet2->gameObject()); ++i) road.Step();
        ASSERT_TRUE(road.PanIntoView(pet2->gameObject()->name(), {w * 0.5f, 60}));
        ASSERT_TRUE(road.WaitFor([&] { return pet2->state() == AnimalState::Waiting || pet2->state() == AnimalState::Walking; }, 300,
                                 "pet002 free to be picked up"));
        ASSERT_TRUE(road.Press(pet2->gameObject()));
        road.Step(2);
        EXPECT_EQ(pet2->state(), AnimalState::Dragging);
        road.MoveTo(road.finger() + Vector2{-150, 80}, 30);
        road.Step(30);
        road.Up(road.finger());
        EXPECT_EQ(pet2->state(), AnimalState::GetBackUp);
        EXPECT_LT(pet2->rb.Get()->velocity().magnitude(), 1.0f);
        ASSERT_TRUE(road.WaitFor([&] { return pet2->state() != AnimalState::GetBackUp; }, 400, "pet002 back up"));
    }

    testsupport::TempDir dir{"petgame-room-road"};
    GameRoad game{dir.Path()};
};

TEST_F(RoomRoadTest, TwoGrownPetsAreHandledSavedAndFoundAgainAndTheTouchesReplay) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 6, 2, 17, 0, 0);
    RoadDriver road(start);
    Seed();

    // ---- stage 1 ----
    StartStage(road);
    ReachRoom(road);
    if (HasFatalFailure()) return;
    PlayStage1(road);
    if (HasFatalFailure()) return;
    const Trail trail1 = Settle(road, 80);
    const std::string digest1 = Digest();
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    CheckFiles(trail1);
    const auto saved1 = testsupport::ReadSavedPairs(game.persistent() / SavedData::SAVED_DATA_FILE);
    ASSERT_TRUE(saved1);

    // ---- stage 2, a minute later ----
    road.Gap(60);
    StartStage(road);
    ReachRoom(road);
    if (HasFatalFailure()) return;
    for (AnimalTypes type : {AnimalTypes::pet001, AnimalTypes::pet002}) {
        const std::string name = type == AnimalTypes::pet001 ? "pet001" : "pet002";
        SCOPED_TRACE(name);
        // Where stage 1 saved it: x and z as stored, the height from the depth.
        const Vector3 at = Pos(type);
        EXPECT_NEAR(at.x, std::stof((*saved1)[name + "x"]), 0.05f);
        EXPECT_NEAR(at.z, std::stof((*saved1)[name + "z"]), 0.01f);
        EXPECT_EQ(Pet(type)->state(), AnimalState::Waiting) << "seen before: no affection";
    }
    CommonUI* hud = CommonUI::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->transform()->localScale(), (Vector3{1, 1, 1})) << "the first pet has grown: the HUD shows";
    const Trail trail2 = Settle(road, 80);
    const std::string digest2 = Digest();
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    CheckFiles(trail2);
    const std::string save2 = SaveText();

    // ---- the replay, from the same seed, folder and clock ----
    std::filesystem::remove_all(game.persistent());
    std::filesystem::create_directories(game.persistent());
    road.wallClock().SetLocalNow(start);
    Seed();
    road.ReplayStage(0, [this](engine::Engine& e) { game.Boot(e); });
    EXPECT_EQ(Digest(), digest1);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    road.Gap(60);
    road.ReplayStage(1, [this](engine::Engine& e) { game.Boot(e); });
    EXPECT_EQ(Digest(), digest2);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    EXPECT_EQ(SaveText(), save2);
}

} // namespace
