// The road of the room's pet dress station on the shipped game, driven by touches: a seeded profile (one
// grown person, one grown pet, the hat page owned, the basketball not) starts in "Main"; a tap on the
// pet station opens "p001_dress" a second later through the loading scene; there the pet gets a hair
// item by a tap, an outfit dragged onto it and eyes by a tap (two stars); Next, the photo popup 5.1 s
// later, its album, mail and share buttons, a five-second trip away for the share's ten hearts; Next,
// the star popup's claim back to "Main", where the pet stands at its station in the new outfit and
// "IsDressSuccess" is cleared. An outside reader checks the save file and the preferences after the
// stage; the replay of the recorded touches ends in the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "economy/CommonUI.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "engine/core/NumberText.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "minigames/DressStations.h"
#include "minigames/P001Scene.h"
#include "minigames/Stars.h"
#include "room_objects/Touchable.h"
#include "painting/takephoto.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "support/GameRoad.h"
#include "support/RoadDriver.h"
#include "support/SavedFileReader.h"
#include "support/TempDir.h"
#include "world/AnimalBehaviour.h"
#include "world/World.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using testsupport::GameRoad;
using testsupport::RoadDriver;

constexpr float kDepthRatio = 2.7475f;

class DressStationRoad : public ::testing::Test {
protected:
    void Seed() const {
        {
            auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
            ASSERT_TRUE(prefs);
            for (const char* key : {"IsPetGrowUp_pet001", "IsOwnPet_pet001", "IsPetGrowUp_tovra001", "IsOwnPet_tovra001",
                                    "IsOwnGame_p003_hatdiy"})
                prefs->SetInt(key, 1);
            prefs->SetInt("GameHeartNumber", 100);
        }
        engine::Folders::SetPersistent(game.persistent());
        SavedData::ResetForTests();
        SavedData::SetString("pet001", "3");
        SavedData::SetString("pet001Number", "0");
        SavedData::SetString("pet001x", "12.00");
        SavedData::SetString("pet001y", engine::NumberText::Fixed(-4.0f / kDepthRatio, 2));
        SavedData::SetString("pet001z", "-4.00");
        SavedData::SetString("AnimalId", "1");
        SavedData::SetInt("animalId 0_first_time_appear", 1);
        SavedData::SetInt("IsGetPetDress", 1);
        SavedData::SetInt("IsGetTovraDress", 1);
        SavedData::SetInt("GamesUnlocked", 1);
        SavedData::Save();
        SavedData::ResetForTests();
        engine::Folders::ResetToDefaults();
    }

    static P001Scene* Page() {
        GameObject* go = GameObject::Find("P001Page");
        return go ? go->GetComponent<P001Scene>() : nullptr;
    }
    static ScrollItemUtil* Cell(P001Scene* page, int index) {
        ScrollBaseLayer* bar = page->m_scroll.Get();
        if (bar == nullptr) return nullptr;
        for (ScrollItemUtil* cell : bar->items())
            if (cell->getUserTag() == index) return cell;
        return nullptr;
    }
    static ScrollItemUtil* CategoryCell(P001Scene* page, const std::string& category) {
        ScrollBaseLayer* bar = page->m_scroll.Get();
        if (bar == nullptr) return nullptr;
        for (ScrollItemUtil* cell : bar->categoryCells())
            if (cell->getCategory() == category) return cell;
        return nullptr;
    }
    // The category open in the bar with its cells laid out.
    bool Open(RoadDriver& road, P001Scene* page, const std::string& category) {
        ScrollItemUtil* cell = CategoryCell(page, category);
        EXPECT_NE(cell, nullptr) << category;
        if (cell == nullptr || !road.Tap(cell->gameObject())) return false;
        return road.WaitFor([&] { return page->m_scroll->m_itemCategory == category && Cell(page, 2) != nullptr; }, 120,
                            "the " + category + " cells");
    }

    // The dress-up visit from the station's tap back to the room. Answers what the replay must repeat.
    std::string DressUp(RoadDriver& road) {
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        road.Step(90);
        auto* station = GameObject::FindObjectOfType<PetDressBehaviour>();
        EXPECT_NE(station, nullptr);
        if (station == nullptr) return "no station";
        EXPECT_TRUE(road.Tap(station->touch->gameObject()));
        EXPECT_TRUE(World::instance()->popupActive);
        EXPECT_TRUE(road.WaitFor([] { return Page() != nullptr && Page()->finishLoadingRuns() == 1; }, 900, "p001_dress"));
        P001Scene* page = Page();
        if (page == nullptr) return "no page";
        EXPECT_EQ(page->npcName, "pet001");
        EXPECT_TRUE(road.WaitFor([page] { return page->m_curCategory == "phair" && Cell(page, 2) != nullptr; }, 600, "phair open"));

        EXPECT_TRUE(road.Tap(Cell(page, 2)->gameObject()));
        road.Step(10);
        if (!Open(road, page, "poutfit")) return "no outfits";
        // Out of the bar onto the pet.
        EXPECT_TRUE(road.Press(Cell(page, 2)->gameObject()));
        auto* box = page->m_curModel->gameObject()->GetComponent<engine::BoxCollider2D>();
        const auto onPet = RoadDriver::ScreenPointOf(page->m_curModel->gameObject());
        road.MoveTo(*onPet, 24);
        road.Step(2);
        road.Up(road.finger());
        road.Step(10);
        if (!Open(road, page, "peyes")) return "no eyes";
        EXPECT_TRUE(road.Tap(Cell(page, 2)->gameObject()));
        road.Step(10);
        EXPECT_EQ(page->m_changedCates, (std::vector<std::string>{"phair", "poutfit", "peyes"}));
        EXPECT_EQ(page->addStar, 2);

        CommonUI* hud = CommonUI::Instance();
        EXPECT_TRUE(road.Tap(hud->nextButton.Get()));
        EXPECT_TRUE(road.WaitFor([page] { return page->mSnapShot.Get() && page->mSnapShot->gameObject()->activeSelf(); }, 400,
                                 "the photo popup"));
        road.Step(40);
        takephoto* photo = page->mSnapShot.Get();
        if (photo == nullptr) return "no photo";
        for (GameObject* button : {photo->photosBtn.Get(), photo->emailBtn.Get(), photo->shareBtn.Get()}) {
            EXPECT_TRUE(road.Tap(button));
            road.Step(20);
        }
        const int hearts = GameDataManager::GetHeartNumber();
        road.Focus(false);
        road.Step(5 * 60);
        road.Focus(true);
        EXPECT_TRUE(road.WaitFor([hearts] { return GameDataManager::GetHeartNumber() == hearts + 10; }, 240, "the share's ten hearts"));

        EXPECT_TRUE(road.Tap(hud->nextButton.Get()));
        EXPECT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<Stars>() != nullptr; }, 120, "the star popup"));
        Stars* stars = GameObject::FindObjectOfType<Stars>();
        EXPECT_TRUE(road.WaitFor([stars] { return stars->cliam.Get() && stars->cliam->activeInHierarchy(); }, 600, "the claim button"));
        const int beforeClaim = GameDataManager::GetHeartNumber();
        const int earned = stars->heartNum;
        EXPECT_TRUE(earned == 2 || earned == 20) << earned;
        EXPECT_TRUE(road.Tap(stars->cliam.Get()));
        EXPECT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "back in Main"));
        road.Step(120);
        EXPECT_EQ(GameDataManager::GetHeartNumber(), beforeClaim + earned);
        World* room = World::instance();
        AnimalBehaviour* pet = room ? room->GetAnimalBehaviour(AnimalTypes::pet001) : nullptr;
        GameObject* anchor = room ? room->FindAnchor("PetDress_pos") : nullptr;
        EXPECT_TRUE(pet && anchor);
        std::ostringstream state;
        if (pet && anchor) {
            const engine::Vector3 at = pet->transform()->position(), there = anchor->transform()->position();
            EXPECT_NEAR(at.x, there.x, 0.3f);
            state << at.x << ' ' << at.z << ' ';
        }
        state << GameDataManager::GetHeartNumber();
        return state.str();
    }

    // What the files hold after the visit, read from outside the game.
    void CheckFiles() const {
        const auto saved = testsupport::ReadSavedPairs(game.persistent() / SavedData::SAVED_DATA_FILE);
        ASSERT_TRUE(saved);
        EXPECT_EQ((*saved)["pet001"], "3");
        EXPECT_EQ((*saved)["IsGetPetDress"], "1");
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->GetString("ChoosedNpcName", ""), "pet001");
        EXPECT_EQ(prefs->GetInt("IsDressSuccess", -1), 0) << "the room read and cleared it";
        EXPECT_EQ(prefs->GetInt("GameInP001PetType", -1), 0);
        EXPECT_EQ(prefs->GetInt("GameInP001TovraType", -1), 0);
        EXPECT_NE(prefs->GetString("wirtedress_pet001", ""), "") << "the outfit was saved";
        const int hearts = prefs->GetInt("GameHeartNumber", 0);
        EXPECT_TRUE(hearts == 100 + 10 + 2 || hearts == 100 + 10 + 20) << hearts;
    }

    std::string SaveText() const {
        return engine::Files::ReadText(game.persistent() / SavedData::SAVED_DATA_FILE).value_or("<no save file>");
    }

    testsupport::TempDir dir{"petgame-dress-station-road"};
    GameRoad game{dir.Path()};
};

TEST_F(DressStationRoad, FromThePetStationThroughDressUpPhotoAndStarsBackToTheStationTheSameWayTwice) {
    const engine::DateTime start = *engine::DateTime::FromParts(2026, 6, 3, 10, 0, 0);
    RoadDriver road(start);
    Seed();
    road.StartStage([this](engine::Engine& e) { game.Boot(e); });
    DressUp(road);
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    ASSERT_FALSE(HasFailure());
    CheckFiles();
    const std::string save1 = SaveText();

    std::filesystem::remove_all(game.persistent());
    std::filesystem::create_directories(game.persistent());
    road.wallClock().SetLocalNow(start);
    Seed();
    road.ReplayStage(0, [this](engine::Engine& e) { game.Boot(e); });
    ASSERT_TRUE(road.EndStage(GameRoad::TearDown));
    CheckFiles();
    EXPECT_EQ(SaveText(), save1);
}

} // namespace
