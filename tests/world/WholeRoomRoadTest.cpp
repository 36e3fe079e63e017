// The whole room road, from an empty persistent folder: the eggs road's four stages (support/
// EggsRoadStages.h), with pet001 fed three times from the food box once it has grown (its trash comes
// with the third meal) and that trash tapped at the start of stage 3. Then the mini games' results as
// the jumper and basketball games leave them in the preferences: two furniture pieces won, one trophy.
// Stage 5, a minute later: the trophy flies in and stands on the shelf; the two pieces wait in their
// boxes at their anchors; the trampoline's box is opened and taken, pet001 is dropped on the trampoline,
// bounces five times, jumps off and earns a heart; the machine's box is opened and taken, pet001 and
// pet002 are dropped on its pots, the pair matches pet016 and a tap on the machine makes its egg after
// four working cycles.
// Stage 6, a minute later: the trampoline and the machine stand where they were, the bed still waits in
// its box, the trophy is on the shelf and pet016's egg is back and ready to hatch; the replay of this stage
// ends with a screenshot of the room, written to look at.
// An outside reader checks the save file and the preferences after each stage; the replay of the six
// recorded scripts ends with the same save file and the same room. With PETGAME_RECORD_ROADS set to a
// folder, the six scripts are written there (room1.road .. room6.road) for the real runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "economy/PopupGetNew.h"
#include "economy/PopupItemGetNew.h"
#include "engine/core/Log.h"
#include "engine/graphics/SceneRendering.h"
#include "engine/json/Json.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Files.h"
#include "engine/render/Graphics.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "room_objects/Collideable.h"
#include "room_objects/ItemsDisplay.h"
#include "room_objects/SynthesizerToy.h"
#include "room_objects/ToyTrampoline.h"
#include "room_objects/Trophies.h"
#include "support/EggsRoadStages.h"
#include "support/MiniGameWins.h"
#include "support/RenderTestSupport.h"
#include "support/RoadRecorder.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using testsupport::EggsRoadStages;
using testsupport::GameRoad;
using testsupport::RoadDriver;
using testsupport::SavedPairs;

constexpr int kFps = RoadDriver::kFrameRate;
constexpr const char* kNewEgg = "AnimalBaby_pet016";

class WholeRoomRoadTest : public ::testing::Test {
protected:
    WholeRoomRoadTest() {
        stages.afterFirstPetGrown = [this](RoadDriver& road) { ThreeMeals(road); };
        stages.atStage3Start = [this](RoadDriver& road) { TapTheTrash(road); };
    }

    static World* Room() { return World::instance(); }
    static AnimalBehaviour* Pet(AnimalTypes type) { return EggsRoadStages::Pet(type); }
    static Vector2 Floor() { return EggsRoadStages::Floor(); }
    static Vector3 AnchorAt(const char* name) { return Room()->FindAnchor(name)->transform()->position(); }
    static Giftbox* FurnitureBox(const std::string& piece) {
        for (Giftbox* box : GameObject::FindObjectsOfType<Giftbox>())
            if (box->type == GiftboxType::ItemLevel && box->giftData.giftName == piece && !box->gameObject()->isDestroyed())
                return box;
        return nullptr;
    }
    static ToyTrampoline* Trampoline() {
        ItemsDisplay* items = ItemsDisplay::instance();
        if (items == nullptr) return nullptr;
        for (const RoomItem& entry : items->roomItems)
            if (entry.name == "Trampoline" && entry.item) return entry.item->GetComponent<ToyTrampoline>();
        return nullptr;
    }
    static GameObject* NewestTrophy() {
        Trophies* shelf = Room()->trophies.Get();
        return shelf ? shelf->getNewTrophy() : nullptr;
    }
    static int Tracked(const RoadDriver& road, std::size_t from, const std::string& name, const std::string& params) {
        return EggsRoadStages::Tracked(road, from, name, params);
    }
    // Hearts on their way from a point in the room to the HUD's counter (copies of its heart icon).
    static int FlyingHearts() {
        CommonUI* hud = CommonUI::Instance();
        const GameObject* icon = hud ? hud->heartIcon.Get() : nullptr;
        const GameObject* parent = icon ? icon->parent() : nullptr;
        if (parent == nullptr) return 0;
        int n = 0;
        for (std::size_t i = 0; i < parent->childCount(); ++i) {
            const GameObject* c = parent->GetChild(i);
            if (c != icon && c->activeSelf() && c->name().rfind(icon->name(), 0) == 0) ++n;
        }
        return n;
    }
    // A popup's take button once its opening has settled; the room's touches come back after it.
    static void TakeFromPopup(RoadDriver& road) {
        ASSERT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<PopupGetNew>() != nullptr; }, 60, "the popup"));
        road.Step(40);
        ASSERT_TRUE(road.Tap(GameObject::FindObjectOfType<PopupGetNew>()->GetButton.Get()));
    }

    // ---- stage 2, after pet001 has grown: three meals from the food box ----
    void ThreeMeals(RoadDriver& road) { m_mealTrash = EggsRoadStages::MealsFromTheFoodBox(road, Pet(AnimalTypes::pet001), 3); }
    // The meal's trash among the saved ones (an outside reader's view of "TrashList").
    bool MealTrashSaved(const SavedPairs& saved) const {
        const auto trash = engine::ParseJson(saved["TrashList"]);
        EXPECT_TRUE(trash && (*trash)["list"].is_array()) << saved["TrashList"];
        if (!trash || !(*trash)["list"].is_array()) return false;
        for (const auto& t : (*trash)["list"])
            if (t["type"] == 0 && std::abs(t["x"].get<double>() - m_mealTrash.x) < 1e-3 &&
                std::abs(t["z"].get<double>() - m_mealTrash.y) < 1e-3)
                return true;
        return false;
    }

    // ---- stage 3, first: the trash tapped, a heart ----
    void TapTheTrash(RoadDriver& road) { EggsRoadStages::TapTrash(road, m_mealTrash); }

    // ---- between stages 4 and 5: what the jumper and basketball games leave ----
    void WinInTheMiniGames() const {
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        ASSERT_TRUE(prefs);
        testsupport::WriteMiniGameWins(*prefs);
    }

    // ---- stage 5 ----
    void PlayStage5(RoadDriver& road) {
        World* room = Room();
        const std::size_t from = road.logs().size();
        // The trophy's fly-in over the room, the camera at the shelf; the trophy stands there at its end.
        Trophies* shelf = room->trophies.Get();
        ASSERT_NE(shelf, nullptr);
        GameObject* trophy = NewestTrophy();
        ASSERT_NE(trophy, nullptr);
        EXPECT_TRUE(room->popupActive);
        EXPECT_NE(GameObject::FindObjectOfType<PopupItemGetNew>(), nullptr);
        EXPECT_FALSE(trophy->activeSelf());
        ASSERT_TRUE(road.WaitFor([&] { return !room->popupActive; }, 5 * kFps, "the trophy's flight"));
        EXPECT_TRUE(trophy->activeSelf());
        EXPECT_EQ(GameObject::FindObjectOfType<PopupItemGetNew>(), nullptr);
        EXPECT_GE(room->roomWidthRight, shelf->transform()->position().x + 2.5f - 1e-3f);

        // The two pieces won wait in their boxes at their anchors.
        for (const char* piece : {"Pet_bed02", "Trampoline"}) {
            SCOPED_TRACE(piece);
            Giftbox* box = FurnitureBox(piece);
            ASSERT_NE(box, nullptr);
            EXPECT_NEAR(box->transform()->position().x, AnchorAt((std::string(piece) + "_pos").c_str()).x, 1e-3f);
        }

        // The trampoline's box: opened, taken, the trampoline placed at its anchor.
        EggsRoadStages::TapClear(road, FurnitureBox("Trampoline")->gameObject());
        if (HasFatalFailure()) return;
        TakeFromPopup(road);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([] { return Trampoline() != nullptr; }, 2 * kFps, "the trampoline placed"));
        ToyTrampoline* trampoline = Trampoline();
        EXPECT_NEAR(trampoline->transform()->position().x, AnchorAt("Trampoline_pos").x, 1e-3f);
        EXPECT_EQ(FurnitureBox("Trampoline"), nullptr);
        ASSERT_TRUE(road.WaitFor([&] { return !room->popupActive; }, 2 * kFps, "the popup gone"));
        road.Step(30);

        // pet001 on the trampoline: five bounces, off on the sixth take-off, a heart.
        AnimalBehaviour* pet = Pet(AnimalTypes::pet001);
        ASSERT_TRUE(road.WaitFor([&] { return pet->state() == AnimalState::Walking || pet->state() == AnimalState::Waiting; },
                                 20 * kFps, "pet001 about"));
        EggsRoadStages::CarryOnto(road, pet, trampoline->gameObject(), EggsRoadStages::DropCollider<Collideable>(trampoline->gameObject()));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([&] { return trampoline->state == ToyState::Equipped; }, 3 * kFps, "pet001 on the trampoline"));
        EXPECT_EQ(Tracked(road, from, "itemInteractive", R"("v1":"Trampoline")"), 1);
        int takeOffs = 0;
        for (int counter = trampoline->jumpCounter, frames = 0; trampoline->state == ToyState::Equipped && frames < 10 * kFps; ++frames) {
            road.Step();
            if (trampoline->jumpCounter != counter) ++takeOffs;
            counter = trampoline->jumpCounter;
        }
        EXPECT_EQ(takeOffs, 5);
        int flying = 0;
        ASSERT_TRUE(road.WaitFor(
            [&] {
                flying = std::max(flying, FlyingHearts());
                return trampoline->state == ToyState::Empty;
            },
            3 * kFps, "pet001 off the trampoline"));
        road.Step(10);
        flying = std::max(flying, FlyingHearts());
        EXPECT_EQ(Tracked(road, from, "getHeart", R"("v1":"16","v2":"1")"), 1);
        EXPECT_GE(flying, 1) << "no heart flew from the trampoline";
        road.Step(kFps);

        // The machine's box (waiting since two pets grew): opened, taken, the machine at its anchor.
        EggsRoadStages::TapClear(road, EggsRoadStages::Box(GiftboxType::MatchingMachine)->gameObject());
        if (HasFatalFailure()) return;
        TakeFromPopup(road);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([&] { return room->machine.Get() != nullptr; }, 2 * kFps, "the machine placed"));
        SynthesizerToy* machine = room->machine.Get();
        EXPECT_NEAR(machine->transform()->position().x, AnchorAt("Compound_pos").x, 1e-3f);
        ASSERT_TRUE(road.WaitFor([&] { return !room->popupActive; }, 2 * kFps, "the popup gone"));
        road.Step(30);

        // pet001 and pet002 into the pots: the pair matches pet016, which nobody owns, and the machine glows.
        struct {
            AnimalTypes pet;
            engine::ObjectHandle pot;
        } drops[] = {{AnimalTypes::pet001, machine->leftPotGo}, {AnimalTypes::pet002, machine->rightPotGo}};
        for (auto& drop : drops) {
            AnimalBehaviour* dropped = Pet(drop.pet);
            SCOPED_TRACE(dropped->gameObject()->name());
            ASSERT_TRUE(road.WaitFor([&] { return dropped->CanInteract() && dropped->state() != AnimalState::InToy; }, 20 * kFps,
                                     "the pet free"));
            EggsRoadStages::CarryOnto(road, dropped, machine->gameObject(), drop.pot->GetComponent<engine::BoxCollider2D>());
            if (HasFatalFailure()) return;
            road.Step(2);
            EXPECT_EQ(dropped->state(), AnimalState::InPod);
        }
        ASSERT_EQ(machine->_leftAnimGo.Get(), Pet(AnimalTypes::pet001));
        ASSERT_EQ(machine->_rightAnimGo.Get(), Pet(AnimalTypes::pet002));
        EXPECT_TRUE(machine->_canSuccess);
        EXPECT_EQ(machine->_resultKey, "pet016");
        EXPECT_FALSE(GameDataManager::IsOwnPet("pet016"));
        EXPECT_EQ(machine->skeletonAnimation->state()->CurrentAnimationName(0), "aniCorrect");

        // A tap on the machine's front, below the pots: four working cycles, then pet016's egg.
        const Vector3 spot = room->GetEggXPos(-1);
        const Vector3 front = room->gameCamera->WorldToScreenPoint(machine->transform()->position() + Vector3{0, 0.3f, 0});
        road.Down({front.x, front.y});
        road.Step(2);
        road.Up({front.x, front.y});
        ASSERT_TRUE(machine->running());
        ASSERT_TRUE(road.WaitFor([&] { return !machine->running(); }, 6 * kFps, "the machine's four cycles"));
        EXPECT_EQ(machine->_playCount, 4);
        EXPECT_TRUE(GameDataManager::IsOwnPet("pet016"));
        GameObject* egg = GameObject::Find(kNewEgg);
        ASSERT_NE(egg, nullptr);
        EXPECT_NEAR(egg->transform()->position().x, spot.x, 1e-3f);
        EXPECT_EQ(Tracked(road, from, "synthesizer", R"("v1":"0","v2":"pet001","v3":"pet002")"), 1);
        EXPECT_EQ(Tracked(road, from, "synthesizer", R"("v1":"1","v2":"pet001","v3":"pet002")"), 1);
        EXPECT_EQ(Tracked(road, from, "unlockItem", R"("v1":"8","v2":"Main","v3":"pet016","v4":"petegg","v5":"pet016")"), 1);
        road.Step(2 * kFps);
    }
    // What stage 5 won and made, on file from then on.
    void CheckTheWinsKept() const {
        const SavedPairs saved = stages.Saved();
        EXPECT_EQ(saved["pet016"], "0");
        EXPECT_EQ(saved["pet016Number"], "2");
        EXPECT_EQ(saved["AnimalId"], "3");
        EXPECT_EQ(saved["animal_16"], "0");
        EXPECT_EQ(saved["Item_Trampoline_claimed"], "1");
        EXPECT_EQ(saved["MatchingMachine"], "1");
        EXPECT_EQ(stages.Pref("IsOwnPet_pet016"), 1);
    }
    void CheckStage5() const {
        CheckTheWinsKept();
        const SavedPairs saved = stages.Saved();
        EXPECT_EQ(saved["Item_Trampoline_pending"], "0");
        EXPECT_EQ(saved["Item_Pet_bed02_claimed"], "<missing>");
        EXPECT_EQ(stages.Pref("P004GetNewTrophy"), 0);
        EXPECT_EQ(stages.Pref("Is_Get_New_Item"), 0);
        EXPECT_EQ(stages.Pref("Get_Item_Count"), 2);
        EXPECT_EQ(stages.Pref("P004TrophyIndex"), 1);
        // The machine's box is gone from the saved gift list.
        const auto gifts = engine::ParseJson(saved["GiftList"]);
        ASSERT_TRUE(gifts && (*gifts)["list"].is_array()) << saved["GiftList"];
        for (const auto& record : (*gifts)["list"]) EXPECT_NE(record["giftName"], "Compound");
    }

    // ---- stage 6 ----
    void PlayStage6(RoadDriver& road) {
        World* room = Room();
        ASSERT_TRUE(road.WaitFor([] { return Trampoline() != nullptr && Room()->machine.Get() != nullptr; }, 60, "the furniture"));
        EXPECT_NEAR(Trampoline()->transform()->position().x, AnchorAt("Trampoline_pos").x, 1e-3f);
        EXPECT_NEAR(room->machine->transform()->position().x, AnchorAt("Compound_pos").x, 1e-3f);
        EXPECT_NE(FurnitureBox("Pet_bed02"), nullptr);
        EXPECT_EQ(FurnitureBox("Trampoline"), nullptr);
        ASSERT_NE(NewestTrophy(), nullptr);
        EXPECT_TRUE(NewestTrophy()->activeSelf());
        EXPECT_FALSE(room->popupActive) << "the trophy flies in once";
        AnimalBabyBehaviour* egg = EggsRoadStages::PetBaby(kNewEgg);
        ASSERT_NE(egg, nullptr);
        EXPECT_EQ(egg->type, AnimalLifeTypes::Egg);
        ASSERT_TRUE(road.WaitFor([&] { return egg->state == AnimalBabyState::CanGrow; }, 30, "the egg ready"));
        // Where a player looks last: the machine and the pets beside it.
        ASSERT_TRUE(road.PanIntoView(room->machine->gameObject(), Floor()));
        road.Step(kFps);
    }
    void CheckStage6() const { CheckTheWinsKept(); }

    // The room as the last stage leaves it, drawn once into a headless context: written beside the test
    // (PETGAME_ROOM_ROAD_PNG names another file) and not all one colour.
    void Screenshot(RoadDriver& road) {
        if (!rendertest::TryContext(game.screenWidth, game.screenHeight)) {
            engine::LogWarning("whole room road: no headless GL context, no screenshot");
            return;
        }
        road.engine().Module<engine::SceneRendering>();
        road.Step(2);
        auto frame = engine::Graphics::CaptureScreenshotAsTexture();
        ASSERT_NE(frame, nullptr);
        const char* named = std::getenv("PETGAME_ROOM_ROAD_PNG");
        const std::filesystem::path out = named ? named : "whole_room_road.png";
        ASSERT_TRUE(engine::Files::WriteBytes(out, frame->EncodeToPNG()));
        const engine::Color32 corner = frame->GetPixel32(2, 2);
        int differing = 0;
        for (int y = 0; y < frame->height(); y += 16)
            for (int x = 0; x < frame->width(); x += 16) {
                const engine::Color32 c = frame->GetPixel32(x, y);
                differing += c.r != corner.r || c.g != corner.g || c.b != corner.b;
            }
        EXPECT_GT(differing, 100) << "the screenshot is one colour";
    }

    // What the replay must reproduce: the eggs road's room, and the trash, the furniture, the trophies
    // and the machine.
    static std::string Digest() {
        std::ostringstream out;
        out << EggsRoadStages::Digest();
        World* room = Room();
        for (const TrashData& t : room->listTrash.list) out << "trash " << int(t.type) << ' ' << t.x << ' ' << t.z << '\n';
        if (ItemsDisplay* items = ItemsDisplay::instance())
            for (const RoomItem& entry : items->roomItems)
                if (entry.item) out << "piece " << entry.name << ' ' << entry.item->transform()->position().x << '\n';
        for (Giftbox* box : GameObject::FindObjectsOfType<Giftbox>())
            out << "box " << int(box->type) << ' ' << box->giftData.giftName << ' ' << box->transform()->position().x << '\n';
        if (Trophies* shelf = room->trophies.Get()) {
            out << "trophy level " << shelf->trophieLevel;
            for (const auto& t : shelf->trophies) out << ' ' << (t && t->activeSelf());
            out << '\n';
        }
        if (SynthesizerToy* machine = room->machine.Get())
            out << "machine " << machine->transform()->position().x << ' ' << machine->_playCount << ' ' << machine->running()
                << '\n';
        return out.str();
    }

    // Where the third meal's trash lies (x, depth).
    Vector2 m_mealTrash{1e9f, 1e9f};
    testsupport::TempDir dir{"petgame-whole-room-road"};
    GameRoad game{dir.Path()};
    EggsRoadStages stages{game};
};

TEST_F(WholeRoomRoadTest, EggsBedsMealsFurnitureATrophyAndTheMachineAcrossSixStages) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 6, 2, 17, 0, 0);
    RoadDriver road(start);
    road.SetWallClockRunsWithFrames(true);
    const double gaps[] = {0, 30, 10, 3, 60, 60};
    std::vector<std::function<void()>> plays = {
        [&] { stages.PlayStage1(road); }, [&] { stages.PlayStage2(road); }, [&] { stages.PlayStage3(road); },
        [&] { stages.PlayStage4(road); }, [&] { PlayStage5(road); }, [&] { PlayStage6(road); }};
    std::vector<std::function<void()>> checks = {
        [&] { stages.CheckStage1(); }, [&] { stages.CheckStage2(); }, [&] { stages.CheckStage3(); },
        [&] { stages.CheckStage4(); }, [&] { CheckStage5(); }, [&] { CheckStage6(); }};
    std::vector<std::string> digests;
    for (int stage = 0; stage < 6; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage + 1));
        if (stage == 4) WinInTheMiniGames();
        road.Gap(gaps[stage]);
        stages.StartStage(road);
        stages.ReachRoom(road);
        if (HasFatalFailure()) return;
        plays[stage]();
        if (HasFatalFailure()) return;
        digests.push_back(Digest());
        ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
        checks[stage]();
        // The stage's keys as the outside reader finds them.
        const SavedPairs saved = stages.Saved();
        if (stage >= 1) EXPECT_EQ(saved["pet001"], "3");
        if (stage == 1) EXPECT_TRUE(MealTrashSaved(saved));
        if (stage == 2) EXPECT_FALSE(MealTrashSaved(saved));
    }
    const std::string save = stages.SaveText();

    for (std::size_t i = 0; i < road.scripts().size(); ++i) {
        const std::string n = std::to_string(i + 1);
        testsupport::RecordRoad(road, i, "room" + n + ".road",
                                "The whole room road's stage " + n +
                                    " as the world tests' road recorded it (PETGAME_RECORD_ROADS); a stage of six on one data folder.");
    }

    // The replay of the six recorded scripts from an empty folder again.
    std::filesystem::remove_all(game.persistent());
    std::filesystem::create_directories(game.persistent());
    road.wallClock().SetLocalNow(start);
    for (std::size_t stage = 0; stage < digests.size(); ++stage) {
        SCOPED_TRACE("replay of stage " + std::to_string(stage + 1));
        if (stage == 4) WinInTheMiniGames();
        road.Gap(gaps[stage]);
        road.ReplayStage(stage, [this](engine::Engine& e) { game.Boot(e); });
        EXPECT_EQ(Digest(), digests[stage]);
        // Drawing starts only here: a context from the start would draw every frame of the road.
        if (stage + 1 == digests.size()) Screenshot(road);
        ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    }
    EXPECT_EQ(stages.SaveText(), save);
}

} // namespace
