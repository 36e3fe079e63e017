// The room page in the shipped scene "Main": what the scene holds, what runs at the page's creation,
// before its first frames, once its loading screen has gone (the install day and the daily bonus with its
// hooks) and when it is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RoomFixture.h"
#include "economy/CommonUI.h"
#include "economy/YQGameManager.h"
#include "engine/graphics/Camera.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/scene/LayerMask.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "foundation/DynamicAsset.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/ItemMilkBottle.h"
#include "room_objects/Trophies.h"
#include "panels/DailyBonusMainScript.h"
#include "panels/FiveStarRateScript.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameDataManager.h"
#include "shell/YQDataMangager.h"
#include "tables/CommonTemplate.h"
#include "tables/JumpGiftConfig.h"
#include "world/AnimalBehaviour.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using Quova::MODULE::DailyBonus::ClaimFrom;
using Quova::MODULE::DailyBonus::DailyBonusMainScript;

using RoomPageTest = roomtest::RoomFixture;

TEST_F(RoomPageTest, TheSceneHoldsTheWholeRoom) {
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    // The room's camera moves along x; the UI's stays at x 0 and draws both UI canvases.
    ASSERT_TRUE(room->gameCamera && room->_uiCam);
    EXPECT_EQ(room->gameCamera.Get(), engine::Camera::Main());
    EXPECT_FLOAT_EQ(room->gameCamera->orthographicSize, 5.4f);
    EXPECT_FLOAT_EQ(room->gameCamera->transform()->position().y, 0);
    EXPECT_FLOAT_EQ(room->_uiCam->orthographicSize, 5.4f);
    EXPECT_FLOAT_EQ(room->_uiCam->transform()->position().x, 0);
    for (const char* ui : {"GameUI", "PopupUI"}) {
        auto* canvas = GameObject::Find(ui)->GetComponent<engine::Canvas>();
        EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceCamera) << ui;
        EXPECT_EQ(canvas->worldCameraComponent(), room->_uiCam.Get()) << ui;
    }
    ASSERT_TRUE(room->camMovement);
    EXPECT_FALSE(room->camMovement->isMoveCamera) << "finger pans wait for the first adult pet";

    for (const auto* link : {&room->gameParent, &room->decorateParent, &room->shadowParent, &room->trashParent,
                             &room->itemsParent, &room->babyParent, &room->ball_parent, &room->soundCarrier,
                             &room->Painting_frame, &room->uiFoodBox, &room->uiMilkBottle,
                             &room->leftWall, &room->rightWall, &room->BottomCollider01, &room->BottomCollider02})
        EXPECT_TRUE(*link);
    EXPECT_NE(room->Painting_frame->transform()->Find("Painting"), nullptr);
    ASSERT_TRUE(room->trophies);
    EXPECT_EQ(room->trophies->transform()->childCount(), 10u);
    for (const auto* wall : {&room->leftWall, &room->rightWall}) EXPECT_EQ((*wall)->tag(), "Bounds");
    for (const auto* floor : {&room->BottomCollider01, &room->BottomCollider02}) {
        EXPECT_EQ((*floor)->tag(), "Bottom");
        EXPECT_EQ((*floor)->layer(), engine::LayerMask::NameToLayer("Ground"));
    }
    EXPECT_EQ(room->groundMask.bits, std::uint32_t(engine::LayerMask::GetMask({"Ground"})));
    EXPECT_FALSE(room->animationCurves.empty());
    EXPECT_EQ(room->animalIds.size(), 22u);
    EXPECT_EQ(room->tovraIds.size(), 4u);
    EXPECT_EQ(room->newbornInfo.size(), 30u);
    ASSERT_GE(room->popupPaths.size(), 2u);
    EXPECT_EQ(room->popupPaths[std::size_t(Popups::PopupGetNew)], "Prefab/UI/popup_getnew");
    EXPECT_EQ(room->trashPaths, (std::vector<std::string>{"Prefab/Trash/trash01", "Prefab/Trash/trash02", "Prefab/Trash/trash03", "Prefab/Trash/coin"}));
    ASSERT_NE(page.Get(), nullptr);
    EXPECT_EQ(page->itemIcons.size(), 5u);
    EXPECT_TRUE(std::all_of(page->itemIcons.begin(), page->itemIcons.end(), [](const auto& t) { return t != nullptr; }));
    EXPECT_FALSE(page->boxGiftIcons.empty());

    // The egg spots in order and apart; the anchors of the stations and the furniture on the floor.
    ASSERT_EQ(room->eggPositions.size(), 21u);
    for (std::size_t i = 1; i < 21; ++i)
        EXPECT_GE(std::fabs(room->eggPositions[i].x - room->eggPositions[i - 1].x), 1.2f - 1e-4f) << i;
    std::vector<std::string> anchors = {"Compound_pos", "Pet_dress_pos", "Tovra_dress_pos", "PetDress_pos", "TovraDress_pos"};
    for (const JumpGiftConfig& row : JumpGiftConfig::Dic()) anchors.push_back(row.itemRefPosition);
    ASSERT_EQ(anchors.size(), 18u);
    float lowest = 0, highest = 0;
    for (const std::string& name : anchors) {
        GameObject* anchor = room->FindAnchor(name);
        ASSERT_NE(anchor, nullptr) << name;
        const Vector3 p = anchor->transform()->position();
        EXPECT_NEAR(p.z, p.y * World::kDepthRatio, 1e-3) << name;
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
    }
    EXPECT_FLOAT_EQ(lowest, -40);
    EXPECT_FLOAT_EQ(highest, 38);

    // The floor's top face is the plane of the depth rule, so a landing and the drawing agree; the walls
    // stand at the empty room's width.
    EXPECT_TRUE(room->BottomCollider01->activeSelf());
    EXPECT_FALSE(room->BottomCollider02->activeSelf());
    for (float z : {-11.5f, -6.0f, 0.0f, 3.5f}) {
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast({5, 10, z}, {0, -1, 0}, hit, 100)) << z;
        EXPECT_NEAR(hit.point.y, World::GetYFromZ(z), 0.02) << z;
        EXPECT_EQ(hit.collider->gameObject(), room->BottomCollider01.Get()) << z;
    }
    EXPECT_FLOAT_EQ(room->roomWidthLeft, 22);
    EXPECT_FLOAT_EQ(room->roomWidthRight, 23);
    EXPECT_FLOAT_EQ(room->leftWall->transform()->localPosition().x, -21);
    EXPECT_FLOAT_EQ(room->rightWall->transform()->localPosition().x, 22);
}

TEST_F(RoomPageTest, AFirstStartStartsTheRoomHidesTheHudAndTheStopSavesAndEmptiesIt) {
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    engine::Prefs& prefs = engine::Prefs::Shared();
    EXPECT_EQ(prefs.GetInt("gameLaunched", 0), 1);
    EXPECT_EQ(prefs.GetString("Jump_P002recordBq", ""), "false");
    EXPECT_TRUE(World::inGame);
    EXPECT_TRUE(World::tutorialMode);
    EXPECT_FALSE(room->matchingMachineUnlocked);
    EXPECT_EQ(engine().targetFrameRate(), 60);
    // Nobody has grown yet: the whole HUD is at scale 0, the rate-us panel and the more-games button hidden,
    // the game and egg-shop buttons closed.
    CommonUI* hud = CommonUI::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->transform()->localScale(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(UnderGameUI("5StarRate")->activeSelf());
    ASSERT_TRUE(page->moreBtn);
    EXPECT_FALSE(page->moreBtn->activeSelf());
    EXPECT_FALSE(hud->gameButton->activeSelf());
    EXPECT_FALSE(hud->animButton->activeSelf());
    EXPECT_EQ(room->uiGames.size(), 2u);
    // No picture was drawn: the frame is hidden.
    EXPECT_FALSE(room->Painting_frame->activeSelf());

    // The install day is stored one day ahead, in the one fixed form; today is the first day, so no bonus.
    ASSERT_TRUE(FinishLoading());
    EXPECT_EQ(prefs.GetString("_install_time_", ""), "2026-03-15 09:30:00");
    EXPECT_TRUE(page->isFirstDay());
    EXPECT_EQ(Events("enterMap"), 1);
    EXPECT_EQ(GameObject::FindObjectOfType<DailyBonusMainScript>(), nullptr);
    EXPECT_EQ(Events("dailyReward"), 0);

    // The stop writes the store at once (no second of autosave passes) and empties the room's parents.
    SavedData::SetString("probe", "written by the stop");
    const engine::ObjectHandle anchor(room->FindAnchor("Compound_pos"));
    GameObject* decoration = GameObject::Create("decoration", room->decorateParent.Get());
    const engine::ObjectHandle decorationHandle(decoration);
    room->decorateMode = true;
    room->GameStopped();
    EXPECT_FALSE(World::inGame);
    EXPECT_FALSE(room->decorateMode);
    EXPECT_FALSE(anchor);
    EXPECT_FALSE(decorationHandle);
    EXPECT_NE(SavedFile().find("written by the stop"), std::string::npos);

    // Leaving the page stops the room too, and nothing of the room answers outside "Main".
    World::inGame = true;
    SavedData::SetString("probe", "written when leaving");
    Leave();
    EXPECT_FALSE(World::inGame);
    EXPECT_EQ(World::instance(), nullptr);
    EXPECT_NE(SavedFile().find("written when leaving"), std::string::npos);
}

TEST_F(RoomPageTest, TheDailyBonusShowsWhenDueAndItsHooksPayAndReport) {
    struct Case {
        const char* what;
        const char* installTime; // "" for none stored
        PageNumber lastPage;
        bool shown;
    };
    const Case cases[] = {
        {"the first day", "", PageNumber::P000, false},
        {"the stored instant itself is still the first day", "2026-03-14 09:30:00", PageNumber::P000, false},
        {"an unreadable install time counts as the first day", "14/03/2026", PageNumber::P000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::Shared().DeleteKey("_install_time_");
        if (*c.installTime) engine::Prefs::Shared().SetString("_install_time_", c.installTime);
        PBase::s_lastGameNumber = c.lastPage;
        LoadMain();
        ASSERT_TRUE(FinishLoading());
        EXPECT_EQ(GameObject::FindObjectOfType<DailyBonusMainScript>() != nullptr, c.shown);
        EXPECT_EQ(Events("dailyReward", "\"v1\":\"0\""), c.shown ? 1 : 0);
        EXPECT_EQ(World::instance()->popupActive, c.shown);
        Leave();
        shelltest::ForgetTrackedEvents();
        GameUtil::qvPopupCount = 0;
    }
    EXPECT_EQ(CountLogs(engine::LogType::Warning, "unreadable install time \"14/03/2026\""), 1);
}

TEST_F(RoomPageTest, AGrownPetShowsTheHudTheRateUsPanelPaysAndOppoGetsMoreGames) {
    GameDataManager::SetPetGrowUp("pet001");
    host->settings().channel = "OPPO";
    GameDataManager::SetHeatNumber(100);
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    CommonUI* hud = CommonUI::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->transform()->localScale(), (Vector3{1, 1, 1}));
    ASSERT_TRUE(page->moreBtn);
    EXPECT_TRUE(page->moreBtn->activeSelf());
    page->moreBtn->GetComponent<Custom::EventTriggerListener>()->OnPointerClick(nullptr);
    EXPECT_EQ(std::count(host->actions.begin(), host->actions.end(), 7000), 1);

    // The rate-us panel takes the channel's store page, and its reward adds 30 hearts and puts it away.
    GameObject* rateObject = UnderGameUI("5StarRate");
    auto* rate = rateObject->GetComponent<FiveStarRateScript>();
    ASSERT_NE(rate, nullptr);
    const CommonTemplate* row = CommonTemplate::OfChannel("OPPO");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(rate->url, row->THIS_APP_STORE_URL);
    ASSERT_TRUE(rate->OnFinishRate);
    rate->OnFinishRate();
    EXPECT_EQ(GameDataManager::GetHeartNumber(), 130);
    EXPECT_FALSE(rateObject->activeSelf());
    EXPECT_EQ(rateObject->transform()->localScale(), (Vector3{0, 0, 0}));
}

// The rect an interface object covers on the screen (left, bottom, right, top), through its canvas.
engine::Rect ScreenRect(GameObject* object) {
    auto* rect = dynamic_cast<engine::RectTransform*>(object->transform());
    engine::Canvas* canvas = object->GetComponentInParent<engine::Canvas>();
    if (rect == nullptr || canvas == nullptr) return {};
    const std::optional<engine::RenderCamera> cam = canvas->rootCanvas()->worldCamera();
    Vector3 corners[4];
    rect->GetWorldCorners(corners);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vector3& c : corners) {
        const engine::Vector2 p = engine::RectTransformUtility::WorldToScreenPoint(cam ? &*cam : nullptr, c);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Apart(const engine::Rect& a, const engine::Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

// Nothing of the room's interface covers another part of it: the rate-us panel, once shown, none of the
// HUD's buttons down the right side (a child must still reach the games and the egg shop while it
// waits), and the start badge neither the food box nor the milk bottle in the corner below it.
TEST_F(RoomPageTest, TheRoomsInterfacePiecesLeaveEachOtherFree) {
    GameDataManager::SetPetGrowUp("pet001");
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    CommonUI* hud = CommonUI::Instance();
    ASSERT_NE(hud, nullptr);
    GameObject* rate = UnderGameUI("5StarRate");
    ASSERT_NE(rate, nullptr);
    rate->SetActive(true);
    rate->transform()->SetLocalScale({1, 1, 1});
    Step();
    // The room's own interface is measured by where its pieces stand and their size in the HUD's pixels:
    // both canvases scale the same reference layout to the screen.
    const auto* game = dynamic_cast<engine::RectTransform*>(hud->gameButton->transform());
    ASSERT_NE(game, nullptr);
    const float pixels = ScreenRect(hud->gameButton.Get()).width / game->sizeDelta().x;
    auto laidOut = [pixels](GameObject* piece) {
        const engine::Rect placed = ScreenRect(piece);
        const engine::Vector2 size = dynamic_cast<engine::RectTransform*>(piece->transform())->sizeDelta() * pixels;
        return engine::Rect{placed.x + placed.width / 2 - size.x / 2, placed.y + placed.height / 2 - size.y / 2, size.x, size.y};
    };
    const engine::Rect panel = laidOut(rate);
    ASSERT_GT(panel.width, 0);
    for (GameObject* button : {hud->gameButton.Get(), hud->animButton.Get(), hud->settingButton.Get()}) {
        ASSERT_NE(button, nullptr);
        const engine::Rect r = ScreenRect(button);
        ASSERT_GT(r.width, 0) << button->name();
        EXPECT_TRUE(Apart(r, panel)) << button->name() << " lies under the rate-us panel";
    }
    GameObject* badge = GameObject::Find("StartBadge/Badge");
    ASSERT_NE(badge, nullptr);
    const engine::Rect b = laidOut(badge);
    ASSERT_GT(b.width, 0);
    for (const char* piece : {"FoodBox", "MilkBottle"})
        EXPECT_TRUE(Apart(b, laidOut(UnderGameUI(piece)))) << "the start badge covers the " << piece;
}

// Before any newborn hatches the bottle waits hidden; its picture still asks every frame for the sprite
// it names, which must be one its atlas has.
TEST_F(RoomPageTest, TheHiddenMilkBottleNamesItsRestingPictureAndLogsNoMissingSprite) {
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(FinishLoading());
    Step(60);
    auto* bottle = room->uiMilkBottle->GetComponent<ItemMilkBottle>();
    ASSERT_NE(bottle, nullptr);
    EXPECT_FALSE(bottle->IsShown());
    EXPECT_EQ(room->uiMilkBottle->GetComponent<DynamicAsset>()->spriteName(), ItemMilkBottle::kRestPicture);
    EXPECT_EQ(CountLogs(engine::LogType::Log, "Not sprite info set"), 0);
}

TEST_F(RoomPageTest, ASavedGrownPetStandsAtItsSavedXAndDepthWithTheHeightFromTheDepth) {
    // The stored height is ignored: the depth rule gives it again.
    SavedData::SetString("pet001", "3");
    SavedData::SetString("pet001Number", "0");
    SavedData::SetString("pet001x", "1.50");
    SavedData::SetString("pet001y", "0.73");
    SavedData::SetString("pet001z", "2.00");
    // Keys missing: the pet stands at the origin's x and depth.
    SavedData::SetString("pet002", "3");
    SavedData::SetString("pet002Number", "1");
    SavedData::SetString("AnimalId", "2");
    SavedData::Save(); // the store's start reads the file
    World* room = LoadMain();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(FinishLoading());
    AnimalBehaviour* pet = room->GetAnimalBehaviour(AnimalTypes::pet001);
    ASSERT_NE(pet, nullptr);
    const Vector3 at = pet->transform()->position();
    EXPECT_NEAR(at.x, 1.5f, 0.02f);
    EXPECT_NEAR(at.z, 2.0f, 0.01f);
    EXPECT_NEAR(at.y, 2.0f / 2.7475f, 0.02f);
    EXPECT_EQ(pet->animalData.id, 0);
    AnimalBehaviour* other = room->GetAnimalBehaviour(AnimalTypes::pet002);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->animalData.id, 1);
    EXPECT_NEAR(other->transform()->position().x, 0.0f, 0.02f);
    EXPECT_NEAR(other->transform()->position().z, 0.0f, 0.01f);
    EXPECT_EQ(room->animalId, 2);
}

} // namespace
