// The care road: the room road's two grown pets plus a saved coin gift box (stored at x -20), the
// shipped game started over that folder.
// Stage 1: the coin box stands at its own place, the machine's gift box comes in the room's first frame
// (two adults), the food box shows and is carried onto pet001 three times, each release feeding it;
// after the third meal one trash lies at the pet's spot.
// Stage 2, two minutes later: the trash and both boxes are back; the trash is tapped (a heart), then the
// coin box (ten), then the machine's box, whose grow-up popup holds the room's touches until its take
// button places the machine.
// Stage 3, after 700 s away: the trash older than 600 s is gone, the machine stands at its anchor and the
// meters have fallen by the play time only (the time away was charged at the first load).
// After each stage an outside JSON reader checks the save file; the replay of the recorded touches ends
// with the same save file and the same room.
#include <gtest/gtest.h>

#include <cmath>
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Collider2D.h"
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "economy/CommonUI.h"
#include "economy/PopupGetNew.h"
#include "engine/core/NumberText.h"
#include "engine/graphics/Camera.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/Giftbox.h"
#include "room_objects/SynthesizerToy.h"
#include "room_objects/ItemFoodBox.h"
#include "shell/BrindlecapHelper.h"
#include "shell/SavedData.h"
#include "support/EggsRoadStages.h"
#include "support/GameRoad.h"
#include "support/RoadDriver.h"
#include "support/SavedFileReader.h"
#include "support/TempDir.h"
#include "tables/GrowUpGiftConfig.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using testsupport::GameRoad;
using testsupport::RoadDriver;

constexpr float kDepthRatio = 2.7475f;

class CareRoadTest : public ::testing::Test {
protected:
    // The room road's pets, and a coin gift box saved at x -20.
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
        SavedData::SetJSON("GiftList", R"({"list":[{"x":-20,"y":0,"z":0,"type":0,"coinAmount":10,"giftName":""}]})");
        SavedData::Save();
        SavedData::ResetForTests();
        engine::Folders::ResetToDefaults();
    }

    void StartStage(RoadDriver& road, const engine::InputScript* replay = nullptr) {
        road.StartStage([this](engine::Engine& e) { game.Boot(e); }, replay);
    }
    void ReachRoom(RoadDriver& road) {
        ASSERT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        ASSERT_TRUE(road.WaitFor([] { return Pet(AnimalTypes::pet001) && Pet(AnimalTypes::pet002); }, 120, "both pets"));
    }
    static World* Room() { return World::instance(); }
    static AnimalBehaviour* Pet(AnimalTypes type) { return Room() ? Room()->GetAnimalBehaviour(type) : nullptr; }
    static Giftbox* Box(GiftboxType type) {
        for (Giftbox* box : GameObject::FindObjectsOfType<Giftbox>())
            if (box->type == type && !box->gameObject()->isDestroyed()) return box;
        return nullptr;
    }
    // A screen point low over empty floor, where finger pans start.
    static Vector2 Floor() { return {RoadDriver::ScreenWidth() * 0.5f, 40}; }
    static float CameraX() { return Room()->gameCamera->transform()->position().x; }
    static bool AbleToEat(AnimalBehaviour* pet) {
        return pet->AbleToEat() && pet->state() != AnimalState::StopForFood;
    }
    static int Events(const std::string& name, const std::string& params) {
        return testsupport::EggsRoadStages::Events(name, params);
    }

    // What the replay must reproduce: the pets, the trash, the gift boxes and the camera.
    static std::string Digest() {
        std::ostringstream out;
        World* room = Room();
        for (const auto& handle : room->animals) {
            AnimalBehaviour* pet = handle.Get();
            if (pet == nullptr) continue;
            const Vector3 p = pet->transform()->position();
            out << int(pet->animalData.type) << ' ' << int(pet->state()) << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
        }
        for (const TrashData& t : room->listTrash.list) out << "trash " << int(t.type) << ' ' << t.x << ' ' << t.z << '\n';
        for (Giftbox* box : GameObject::FindObjectsOfType<Giftbox>()) {
            const Vector3 p = box->transform()->position();
            out << "gift " << int(box->type) << ' ' << p.x << ' ' << p.z << '\n';
        }
        out << "camera " << CameraX() << '\n';
        return out.str();
    }
    std::string SaveText() const {
        return engine::Files::ReadText(game.persistent() / SavedData::SAVED_DATA_FILE).value_or("<no save file>");
    }

    // The keys every stage leaves, read by an outside reader: the fixed date form, the meters as double
    // texts, the lists as JSON with their fields in declaration order.
    testsupport::SavedPairs CheckFiles() const {
        const auto saved = testsupport::ReadSavedPairs(game.persistent() / SavedData::SAVED_DATA_FILE);
        EXPECT_TRUE(saved) << "saved_data.json is missing or no pairs list";
        if (!saved) return {};
        EXPECT_TRUE(std::regex_match((*saved)["LastTime"], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
            << (*saved)["LastTime"];
        for (const char* meter : {"pet001HungerValue", "pet001SleepValue"}) {
            const std::string text = (*saved)[meter];
            const auto value = engine::NumberText::ParseDouble(text);
            EXPECT_TRUE(value && *value >= 0 && *value <= 1) << meter << " " << text;
        }
        const std::vector<std::pair<const char*, std::vector<std::string>>> lists = {
            {"TrashList", {"x", "z", "type", "coinAmount", "addStartTime"}},
            {"GiftList", {"x", "y", "z", "type", "coinAmount", "giftName"}}};
        for (const auto& [key, fields] : lists) {
            const auto json = engine::ParseJson((*saved)[key]);
            EXPECT_TRUE(json && json->is_object() && (*json)["list"].is_array()) << key << " " << (*saved)[key];
            if (!json) continue;
            for (const auto& record : (*json)["list"]) {
                std::vector<std::string> keys;
                for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
                EXPECT_EQ(keys, fields) << key;
            }
        }
        return *saved;
    }
    static engine::Json Listed(const testsupport::SavedPairs& saved, const std::string& key) {
        return engine::ParseJson(saved[key]).value_or(engine::Json::object())["list"];
    }

    // The food box from its place onto pet001, let go there.
    void Feed(RoadDriver& road, AnimalBehaviour* pet) {
        ASSERT_TRUE(road.WaitFor([&] { return AbleToEat(pet); }, 600, "pet001 able to eat"));
        ASSERT_TRUE(road.Press(Room()->uiFoodBox.Get()));
        road.Step(2);
        ASSERT_TRUE(road.Follow(pet->gameObject()->name(), 10));
        road.Up(road.finger());
        EXPECT_EQ(pet->state(), AnimalState::Eating);
        ASSERT_TRUE(road.WaitFor([&] { return pet->state() != AnimalState::Eating; }, 900, "the meal's end"));
    }

    void PlayStage1(RoadDriver& road) {
        World* room = Room();
        // The coin box stands at its own place, not where its record was saved.
        Giftbox* coins = Box(GiftboxType::Coins);
        ASSERT_NE(coins, nullptr);
        const Vector3 at = coins->transform()->position();
        EXPECT_NEAR(at.x, 5.85f, 1e-4f);
        EXPECT_NEAR(at.y, -3.8216562f, 1e-4f);
        EXPECT_NEAR(at.z, -10.5f, 1e-4f);
        // Two adults: the machine's gift box at "Compound_pos" with its record.
        ASSERT_TRUE(road.WaitFor([] { return Box(GiftboxType::MatchingMachine) != nullptr; }, 2, "the machine's box"));
        const Vector3 anchor = room->FindAnchor("Compound_pos")->transform()->position();
        EXPECT_NEAR(Box(GiftboxType::MatchingMachine)->transform()->position().x, anchor.x, 1e-4f);
        ASSERT_EQ(room->listGifts.list.size(), 2u);
        EXPECT_EQ(room->listGifts.list[1].type, 3);
        EXPECT_EQ(room->listGifts.list[1].giftName, "Compound");
        EXPECT_TRUE(room->uiFoodBox->activeSelf());

        AnimalBehaviour* pet = Pet(AnimalTypes::pet001);
        for (int meal = 1; meal <= 3; ++meal) {
            SCOPED_TRACE("meal " + std::to_string(meal));
            Feed(road, pet);
            if (HasFatalFailure()) return;
            if (meal < 3) EXPECT_TRUE(room->listTrash.list.empty());
        }
        ASSERT_EQ(room->listTrash.list.size(), 1u) << "the third meal leaves trash";
        EXPECT_EQ(room->listTrash.list[0].type, 0);
        EXPECT_NEAR(room->listTrash.list[0].x, pet->transform()->position().x, 0.5f);
    }

    void PlayStage2(RoadDriver& road, const testsupport::SavedPairs& stage1) {
        World* room = Room();
        ASSERT_EQ(room->listTrash.list.size(), 1u);
        ASSERT_NE(Box(GiftboxType::Coins), nullptr);
        ASSERT_NE(Box(GiftboxType::MatchingMachine), nullptr);
        EXPECT_EQ(room->listGifts.list.size(), 2u);
        const auto saved = testsupport::ReadSavedPairs(game.persistent() / SavedData::SAVED_DATA_FILE);
        EXPECT_EQ((*saved)["pet001OfflineLoadHappened"], "1");
        EXPECT_EQ((*saved)["pet001HungerValue"], stage1["pet001HungerValue"]) << "no second absence loss";

        // The trash: a heart, flying from its place.
        // Once no pet stands over it (pet001 was fed where it lies; a tap there would pick the pet up).
        GameObject* trash = room->listTrash.list[0].go.Get();
        ASSERT_TRUE(road.PanIntoView(trash, Floor()));
        ASSERT_TRUE(road.WaitFor(
            [&] {
                const Vector3 p = trash->transform()->position();
                return engine::Physics2D::OverlapPointAll({p.x, p.y}).size() == 1;
            },
            1800, "no pet over the trash"));
        ASSERT_TRUE(road.Tap(trash));
        EXPECT_FALSE(trash->activeSelf());
        EXPECT_TRUE(room->listTrash.list.empty());
        EXPECT_EQ(Events("getHeart", R"("v1":"5","v2":"1")"), 1);

        // The coin box: ten hearts, the flag off, its record gone.
        ASSERT_TRUE(road.PanIntoView(Box(GiftboxType::Coins)->gameObject(), Floor()));
        ASSERT_TRUE(road.Tap(Box(GiftboxType::Coins)->gameObject()));
        road.Step(2);
        EXPECT_EQ(Box(GiftboxType::Coins), nullptr);
        EXPECT_EQ(SavedData::GetInt("CoinGiftActive", 1), 0);
        EXPECT_EQ(Events("getHeart", R"("v1":"13","v2":"10")"), 1);
        ASSERT_EQ(room->listGifts.list.size(), 1u);

        // The machine's box: its popup with the "Compound" row, the room deaf until "take".
        Giftbox* machineBox = Box(GiftboxType::MatchingMachine);
        ASSERT_TRUE(road.PanIntoView(machineBox->gameObject(), Floor()));
        ASSERT_TRUE(road.Tap(machineBox->gameObject()));
        ASSERT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<PopupGetNew>() != nullptr; }, 60, "the popup"));
        PopupGetNew* popup = GameObject::FindObjectOfType<PopupGetNew>();
        const GrowUpGiftConfig* row = GrowUpGiftConfig::Tem("Compound");
        ASSERT_NE(row, nullptr);
        road.Step(30);
        EXPECT_TRUE(room->popupActive);
        // A press on the food box's place, which the room would hand the box: nothing is picked up.
        ItemFoodBox* box = room->uiFoodBox->GetComponent<ItemFoodBox>();
        ASSERT_TRUE(road.Press(room->uiFoodBox.Get()));
        road.Step(3);
        EXPECT_EQ(box->state, ItemBehaviour::ItemState::None) << "the room takes no touch under the popup";
        road.Up(road.finger());
        ASSERT_TRUE(road.Tap(popup->GetButton.Get()));
        ASSERT_TRUE(road.WaitFor([&] { return Room()->machine.Get() != nullptr; }, 120, "the machine placed"));
        EXPECT_EQ(SavedData::GetInt("MatchingMachine", 0), 1);
        EXPECT_EQ(SavedData::GetInt("MatchingMachineUnlocked", 0), 1);
        const Vector3 anchor = room->FindAnchor("Compound_pos")->transform()->position();
        EXPECT_NEAR(room->machine->transform()->position().x, anchor.x, 1e-4f);
        EXPECT_TRUE(room->listGifts.list.empty());
    }

    testsupport::TempDir dir{"petgame-care-road"};
    GameRoad game{dir.Path()};
};

TEST_F(CareRoadTest, PetsAreFedTheirTrashAndGiftsCollectedAndTheMachineWonAcrossThreeStages) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 6, 2, 17, 0, 0);
    RoadDriver road(start);
    Seed();

    StartStage(road);
    ReachRoom(road);
    if (HasFatalFailure()) return;
    PlayStage1(road);
    if (HasFatalFailure()) return;
    road.Step(60);
    const std::string digest1 = Digest();
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    const testsupport::SavedPairs saved1 = CheckFiles();
    EXPECT_EQ(Listed(saved1, "TrashList").size(), 1u);
    EXPECT_EQ(Listed(saved1, "GiftList").size(), 2u);

    road.Gap(120);
    StartStage(road);
    ReachRoom(road);
    if (HasFatalFailure()) return;
    PlayStage2(road, saved1);
    if (HasFatalFailure()) return;
    road.Step(60);
    const std::string digest2 = Digest();
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    const testsupport::SavedPairs saved2 = CheckFiles();
    EXPECT_EQ(saved2["MatchingMachine"], "1");
    EXPECT_EQ(saved2["MatchingMachineUnlocked"], "1");
    EXPECT_EQ(saved2["CoinGiftActive"], "0");
    EXPECT_TRUE(Listed(saved2, "GiftList").empty());

    road.Gap(700);
    StartStage(road);
    ReachRoom(road);
    if (HasFatalFailure()) return;
    for (const TrashData& t : Room()->listTrash.list) EXPECT_FALSE(t.isToDeleteTime());
    ASSERT_NE(Room()->machine.Get(), nullptr);
    road.Step(60);
    const std::string digest3 = Digest();
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    const testsupport::SavedPairs saved3 = CheckFiles();
    // The meters fell by this stage's play only: 700 s away would have cost more than a tick (1/720).
    for (const char* meter : {"pet001HungerValue", "pet001SleepValue"}) {
        const double before = *engine::NumberText::ParseDouble(saved2[meter]);
        const double after = *engine::NumberText::ParseDouble(saved3[meter]);
        EXPECT_GE(before - after, 0.0) << meter;
        EXPECT_LT(before - after, 0.003) << meter;
    }
    const std::string save3 = SaveText();

    // ---- the replay, from the same seed, folder and clock ----
    std::filesystem::remove_all(game.persistent());
    std::filesystem::create_directories(game.persistent());
    road.wallClock().SetLocalNow(start);
    Seed();
    road.ReplayStage(0, [this](engine::Engine& e) { game.Boot(e); });
    EXPECT_EQ(Digest(), digest1);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    road.Gap(120);
    road.ReplayStage(1, [this](engine::Engine& e) { game.Boot(e); });
    EXPECT_EQ(Digest(), digest2);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    road.Gap(700);
    road.ReplayStage(2, [this](engine::Engine& e) { game.Boot(e); });
    EXPECT_EQ(Digest(), digest3);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    EXPECT_EQ(SaveText(), save3);
}

} // namespace
