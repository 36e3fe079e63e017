// The hat design page on the shipped scene "p003_hatdiy": the nine bases and the choice, one accessory
// kept, tapped and dragged ornaments and their depths, the crowded panel, the save dialog's two answers
// with their flags and the picture, the slot rotation and a picture that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "economy/CommonUI.h"
#include "economy/HudFixture.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Device.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "content/SceneResourcesManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "foundation/DynamicAsset.h"
#include "foundation/RunaHelper.h"
#include "minigames/HatSave.h"
#include "minigames/HatsController.h"
#include "minigames/PostcardStamp.h"
#include "minigames/PostcardSticker.h"
#include "room_objects/DarnTouch.h"
#include "engine/graphics/Camera.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/InputManager.h"
#include "shell/LoadingScene.h"
#include "support/RenderTestSupport.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Drives the hat design page from the choice of a base to the way out and checks what it leaves
// behind: scene objects, log lines, tracking events, prefs and a PNG. SetUp loads the scene and
// keeps a raw, unowned pointer to the page. The helpers build on one another, from a chosen base
// to the ornament step to the open save dialog, so a test can start at the stage it needs. Page
// handlers are called directly and time moves through Step and Advance, so the waits must outlast
// the page's own delays. The static flags outlive a test and are therefore reset on both sides of
// it.
class HatPage : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so the failure
        // has to be asked for here before any scene is loaded.
        if (HasFatalFailure()) return;
        engine::Device::SetScreen(1334, 750, 160);
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
        LoadingScene::Register();
        PostcardStamp::canDrag = true;
        HatsController::isCurrentSave = false;
        // Runs before the load, so a pref set by a derived fixture is already there when the page
        // starts.
        BeforeScene();
        // As the loading scene loads a page: from the package's scene bundle.
        const engine::AsyncOperationPtr load = SceneResourcesManager::LoadSceneAsync("p003_hatdiy", engine::LoadSceneMode::Single);
        ASSERT_TRUE(load);
        // The load moves on with the stepped frames; the bound of 300 ends the wait even when it
        // never reports done.
        for (int i = 0; i < 300 && !load->isDone(); ++i) Step();
        // A few more frames let the page start before its instance is read.
        Step(3);
        page = HatsController::instance.Get();
        ASSERT_NE(page, nullptr);
    }
    // Tests here end with dragging switched off or a scene change begun, so the flags go back
    // before the base fixture takes the rest down.
    void TearDown() override {
        LoadingScene::IsLoading = false;
        HatsController::isCurrentSave = false;
        PostcardStamp::canDrag = true;
        HudFixture::TearDown();
    }
    // SetUp calls this hook, not a constructor, so the override of a derived fixture is the one
    // that runs.
    virtual void BeforeScene() {}
    static engine::Prefs& prefs() { return engine::Prefs::Shared(); }

    // Counts from zero while the page's selectIndex counts from one: Base(0) is "Hats0", and
    // choosing it gives selectIndex 1 and the sprite hatDis[0].
    GameObject* Base(int i) { return RunaHelper::FindGameObjectByName(page->parentHats.Get(), "Hats" + std::to_string(i)); }
    // A free base (hatDIY_1), then the accessory bar resting.
    void ChooseFirstBase() {
        Base(0)->GetComponent<engine::Button>()->onClick.Invoke();
        // 0.7 s outlasts the 0.6 s the page waits after the click; the further second is for the
        // bar.
        Advance(0.7);
        Advance(1.0);
    }
    // Finds a cell by its user tag, not by its place in the list; tag 0 is the none cell. A
    // missing tag is recorded with ADD_FAILURE, since the ASSERT macros do not compile in a
    // function that returns a value, and the result is then null.
    static ScrollItemUtil* Cell(ScrollBaseLayer* bar, int index) {
        for (ScrollItemUtil* cell : bar->items())
            if (cell->getUserTag() == index) return cell;
        ADD_FAILURE() << "no cell " << index << " in " << bar->m_itemCategory;
        return nullptr;
    }
    void Next() { page->OnNext(); }
    // Base, one accessory, the ornament step.
    void ToOrnaments() {
        ChooseFirstBase();
        page->OnItemCustomClick(Cell(page->m_scroll.Get(), 1));
        Next();
        Advance(1.0);
    }
    // Accessories and ornaments can hang under the same holder, so children with a PostcardStamp
    // are left out. A destroyed child may still be listed until the frame ends and is skipped as
    // well.
    int LiveAccessories() {
        int n = 0;
        GameObject* holder = page->stickersHolder.Get();
        for (std::size_t i = 0; i < holder->childCount(); ++i)
            if (!holder->GetChild(i)->isDestroyed() && holder->GetChild(i)->GetComponent<PostcardStamp>() == nullptr) ++n;
        return n;
    }
    // The design ended and the dialog open.
    void ToDialog() {
        ToOrnaments();
        page->OnItemCustomClickShiPin(Cell(page->m_scroll1.Get(), 1));
        // The first OnNext, in ToOrnaments, led from the accessory to the ornaments; this second
        // one ends the design, and the dialog follows after a delay that 3.4 s covers.
        Next();
        Advance(3.4);
        ASSERT_TRUE(page->popObj->activeSelf());
    }
    static GameObject* DialogButton(HatsController* p, const char* name) {
        return RunaHelper::FindGameObjectByNameInAllChildren(p->popObj.Get(), name);
    }
    // Slots count from one. The persistent folder is read at the time of the call, so a test that
    // moves the folder gets a different path from then on.
    static std::filesystem::path HatFile(int slot) {
        return engine::Folders::persistent() / ("Hat" + std::to_string(slot) + ".png");
    }

    HatsController* page = nullptr;
};

TEST_F(HatPage, TheSceneHasATouchRouterOfItsOwnKindThroughTheHatCamera) {
    // The room's gates (its popups, a pressed button) are the room's: this router serves the hat kind.
    InputManager* router = InputManager::instance();
    ASSERT_NE(router, nullptr);
    // Comparing scenes rules out a router that belongs to some other scene.
    EXPECT_EQ(router->gameObject()->scene(), page->gameObject()->scene());
    EXPECT_EQ(router->gameType, GameType::HatDecoration);
    EXPECT_EQ(router->gameCamera.Get(), page->gameCam.Get());
    EXPECT_EQ(router->camMov.Get(), nullptr) << "nothing pans on the hat page";
}

TEST_F(HatPage, TheNineBasesWaitAndAChosenOneBecomesTheHatWithItsOutline) {
    for (int i = 0; i < 9; ++i) {
        GameObject* base = Base(i);
        ASSERT_NE(base, nullptr) << i;
        // The picture is expected as the second child, so the order of a base's children in the
        // scene matters.
        EXPECT_EQ(base->GetChild(1)->name(), "hat" + std::to_string(i));
    }
    EXPECT_TRUE(page->hatSelectObj->activeSelf());
    EXPECT_FALSE(page->gamePlayObj->activeSelf());
    EXPECT_FALSE(page->displayHat->gameObject()->activeSelf());

    Base(0)->GetComponent<engine::Button>()->onClick.Invoke();
    // 0.5 s falls short of the 0.6 s wait and the next 0.2 s carries the clock past it, so both
    // sides of the delay are seen.
    Advance(0.5);
    EXPECT_FALSE(page->displayHat->gameObject()->activeSelf()) << "the base waits 0.6 s";
    Advance(0.2);
    EXPECT_EQ(page->selectIndex, 1);
    EXPECT_TRUE(page->displayHat->gameObject()->activeSelf());
    EXPECT_EQ(page->displayHat->sprite, page->hatDis[0]);
    auto* outline = page->displayHat->gameObject()->GetComponent<engine::PolygonCollider2D>();
    ASSERT_NE(outline, nullptr);
    // Fewer than three points would enclose no area.
    EXPECT_GE(outline->points().size(), 3u);
    EXPECT_FALSE(page->hatSelectObj->activeSelf());
    EXPECT_TRUE(page->gamePlayObj->activeSelf());
    EXPECT_EQ(page->hatsStat, HatStat::FirstStep);
}

TEST_F(HatPage, ASecondAccessoryReplacesTheFirstAndTheNoneCellTakesItOff) {
    ChooseFirstBase();
    ScrollBaseLayer* bar = page->m_scroll.Get();
    page->OnItemCustomClick(Cell(bar, 1));
    page->OnItemCustomClick(Cell(bar, 2));
    Step();
    EXPECT_EQ(LiveAccessories(), 1);
    // The page's own list and the holder's children are checked apart: a replaced accessory has to
    // leave both.
    ASSERT_EQ(page->peijianStrickers.size(), 1u);
    GameObject* kept = page->peijianStrickers.front().Get();
    // The expected sprite name comes from the table row of the clicked cell, so the test holds
    // when the shipped content is reordered.
    const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(Cell(bar, 2)->getItemKey());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(kept->GetComponent<DynamicAsset>()->spriteName(), row->contentFile);
    // Ornaments take depths from -0.01 downwards with the newest on top, so 10 puts the accessory
    // behind them.
    EXPECT_EQ(kept->transform()->position().z, 10);
    EXPECT_TRUE(CommonUI::Instance()->nextButton->activeSelf());

    page->OnItemCustomClick(Cell(bar, 0));
    Step();
    EXPECT_EQ(LiveAccessories(), 0);
    EXPECT_TRUE(page->peijianStrickers.empty());
    page->OnItemCustomClick(Cell(bar, 0)); // nothing left: nothing happens
    EXPECT_EQ(LiveAccessories(), 0);
}

TEST_F(HatPage, ATappedOrnamentSitsOnTopAtTheCentreAndADraggedOneKeepsItsDepthUntilTheNextSort) {
    ToOrnaments();
    EXPECT_EQ(page->hatsStat, HatStat::SecondStep);
    ScrollBaseLayer* deco = page->m_scroll1.Get();
    page->OnItemCustomClickShiPin(Cell(deco, 1));
    page->OnItemCustomClickShiPin(Cell(deco, 2));
    // The list runs from oldest to newest, and the sorted depth follows the place in it: index 0
    // gets -0.01, index 1 gets -0.02.
    std::vector<PostcardStamp*> stamps = page->stamps();
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_NEAR(stamps[0]->transform()->position().x, 0, 1e-3);
    EXPECT_NEAR(stamps[0]->transform()->position().y, 0, 1e-3);
    EXPECT_FLOAT_EQ(stamps[0]->transform()->position().z, -0.01f);
    EXPECT_FLOAT_EQ(stamps[1]->transform()->position().z, -0.02f);
    EXPECT_NE(stamps[1]->GetComponent<engine::SpriteRenderer>()->sprite, nullptr) << "the cell's picture";

    // A dragged ornament is made from the image object inside the cell, not from the cell itself
    // as a tap is.
    GameObject* image = RunaHelper::FindGameObjectByNameInAllChildren(Cell(deco, 3)->gameObject(), "Sprite");
    PostcardStamp* dragged = page->CreateTouchStamp({0.3f, 0.2f, 0}, image);
    ASSERT_NE(dragged, nullptr);
    // At -6 the dragged ornament lies in front of the sorted ones, which are still at hundredths
    // below zero.
    EXPECT_EQ(dragged->transform()->position().z, -6);
    EXPECT_EQ(page->stamps().back(), dragged);
    Step(5);
    EXPECT_EQ(dragged->transform()->position().z, -6);
    EXPECT_FALSE(dragged->isDestroyed()) << "it lies on the hat";

    // This tap sorts the whole list again: the dragged ornament is third, so it drops from -6 to
    // -0.03, and the new one is fourth at -0.04.
    page->OnItemCustomClickShiPin(Cell(deco, 1));
    stamps = page->stamps();
    ASSERT_EQ(stamps.size(), 4u);
    EXPECT_FLOAT_EQ(dragged->transform()->position().z, -0.03f);
    EXPECT_FLOAT_EQ(stamps.back()->transform()->position().z, -0.04f);

    // The none cell throws the newest away; it is gone after its 30 physics steps.
    const engine::ObjectHandle newest = stamps.back()->gameObject()->handle();
    page->OnItemCustomClickShiPin(Cell(deco, 0));
    // The ornament leaves the list at once although its object lives on for a while.
    EXPECT_EQ(page->stamps().size(), 3u);
    Advance(1.2);
    // A handle gives null once its object is gone, where a kept raw pointer would dangle.
    EXPECT_EQ(newest.Get(), nullptr);
}

TEST_F(HatPage, The201stOrnamentShowsTheCrowdedPanelWhoseCloseRemovesIt) {
    ToOrnaments();
    GameObject* image = RunaHelper::FindGameObjectByNameInAllChildren(Cell(page->m_scroll1.Get(), 1)->gameObject(), "Sprite");
    // A grid of overlapping neighbours: each lies over another ornament, so none flies away.
    for (int i = 0; i < 200; ++i) page->CreateTouchStamp({-5 + 0.5f * float(i % 20), -2.5f + 0.5f * float(i / 20), 0}, image);
    // The grid has 20 columns from x -5 to 4.5 and 10 rows from y -2.5 to 2, which makes exactly
    // 200, the largest count that shows no panel.
    Step(2);
    EXPECT_FALSE(page->crowdedUI->activeSelf());
    PostcardStamp* extra = page->CreateTouchStamp({0, 0, 0}, image);
    const engine::ObjectHandle extraObject = extra->gameObject()->handle();
    Step(2);
    EXPECT_TRUE(page->crowdedUI->activeSelf());
    page->OnClickCrowded();
    Step();
    EXPECT_FALSE(page->crowdedUI->activeSelf());
    // The handle shows that the 201st itself was removed; the count alone would also fit the loss
    // of an older one.
    EXPECT_EQ(extraObject.Get(), nullptr);
    EXPECT_EQ(page->stamps().size(), 200u);
}

TEST_F(HatPage, ASaveDialogWaitsWhileAStickerHoldsAFinger) {
    ToOrnaments();
    page->OnItemCustomClickShiPin(Cell(page->m_scroll1.Get(), 1));
    GameObject* go = GameObject::Create("sticker");
    auto* sticker = go->AddComponent<PostcardSticker>();
    // The sticker is made outside the page, so it has to be entered in the page's list by hand.
    page->stickerButtons.push_back(go->handle());
    auto touch = std::make_shared<DarnTouch>(engine::Vector2{100, 100}, nullptr);
    sticker->OnTouch(touch);
    // Stationary is a finger that is still down but not moving, so the sticker keeps its touch
    // through the wait.
    touch->touch.phase = engine::TouchPhase::Stationary;
    Next();
    // ToDialog waits just as long and finds the dialog open, so a closed one here is not merely a
    // late one.
    Advance(3.4);
    EXPECT_FALSE(page->popObj->activeSelf());
    EXPECT_EQ(CountLogs(engine::LogType::Log, "_sticker sticker has touch _canSend = false"), 1);
    EXPECT_FALSE(PostcardStamp::canDrag) << "the design stays ended";
    touch->touch.phase = engine::TouchPhase::Ended;
    Step();
    // Once the finger is up the page may send again; this asks the page directly and does not wait
    // for a dialog.
    EXPECT_TRUE(page->CanSend());
}

TEST_F(HatPage, NoLeavesWithHeartsForTheRoomButNoPicture) {
    ToDialog();
    EXPECT_FALSE(PostcardStamp::canDrag);
    DialogButton(page, "button_no")->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_TRUE(PostcardStamp::canDrag);
    EXPECT_EQ(prefs().GetString(HatsController::kAddHeartKey), "true");
    EXPECT_FALSE(HatsController::isCurrentSave);
    // The base is reported by its item name, and a count of one also shows that the event is not
    // sent twice.
    EXPECT_EQ(Events("dressupEnd", "\"v2\":\"hatDIY_1\""), 1);
    EXPECT_EQ(Events("dressupEnd", "\"v4\":\"1\",\"v5\":\"\",\"v6\":\"0\""), 1) << "finished, not saved";
    // 0.9 s and then 1.1 s in all lie on either side of the one second fade.
    Advance(0.9);
    EXPECT_FALSE(LoadingScene::IsLoading) << "the fade takes a second";
    Advance(0.2);
    EXPECT_TRUE(LoadingScene::IsLoading);
    EXPECT_EQ(LoadingScene::sNextScene, "Main");
    for (int slot = 1; slot <= 4; ++slot) EXPECT_FALSE(std::filesystem::exists(HatFile(slot)));
}

TEST_F(HatPage, APictureThatCannotBeWrittenIsLoggedAndLeavesNoFile) {
    // The fixture would otherwise fail the test for the very error log it provokes.
    failOnErrorLogs = false;
    ToDialog();
    // The persistent folder now lies under a plain file, so nothing can be written there.
    const std::filesystem::path blocker = engine::Folders::persistent() / "blocker";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // folder is pointed below it.
    std::ofstream(blocker) << "x";
    engine::Folders::SetPersistent(blocker / "inner");
    DialogButton(page, "button_yes")->GetComponent<engine::Button>()->onClick.Invoke();
    // The picture is written when the camera next draws, not in the click, so the error needs
    // frames to appear.
    Step(2);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "HatSave: cannot write"), 1);
    // The path is spelled out from the blocker because the folder no longer is the one the fixture
    // set.
    EXPECT_FALSE(std::filesystem::exists(blocker / "inner" / "Hat1.png"));
}

// The picture is drawn: these come last, since the drawing context stays for the rest of the program.
TEST_F(HatPage, YesWritesTheHatPictureIntoTheSlotAndTellsTheRoom) {
    if (rendertest::TryContext() == nullptr) GTEST_SKIP() << "no headless drawing context here";
    ToDialog();
    DialogButton(page, "button_yes")->GetComponent<engine::Button>()->onClick.Invoke();
    // The event, the flag and the prefs are checked before any frame is stepped: they are set by
    // the click, ahead of the file.
    EXPECT_EQ(Events("dressupEnd", "\"v4\":\"1\",\"v5\":\"\",\"v6\":\"1\""), 1) << "finished and saved";
    EXPECT_TRUE(HatsController::isCurrentSave);
    EXPECT_EQ(prefs().GetString(HatsController::kAddHeartKey), "true");
    // The number key holds the slot just used and the index key the one for the next save, here 1
    // and 2.
    EXPECT_EQ(prefs().GetInt(HatsController::kHatNumKey), 1);
    EXPECT_EQ(prefs().GetInt(HatsController::kHatIndexKey), 2);
    Step(2); // the camera's next draw writes it
    ASSERT_TRUE(std::filesystem::exists(HatFile(1)));
    std::ifstream in(HatFile(1), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The starting size of 2 by 2 does not matter, as loading takes over the size of the file; the
    // 256 below is therefore the written picture's.
    auto picture = engine::Texture2D::Create(2, 2);
    ASSERT_TRUE(picture->LoadImage(bytes));
    EXPECT_EQ(picture->width(), 256);
    EXPECT_EQ(picture->height(), 256);
    EXPECT_EQ(picture->GetPixel32(0, 0).a, 0) << "the corners stay clear";
    Advance(1.2);
    EXPECT_EQ(LoadingScene::sNextScene, "Main");
}

class HatPageFifthSave : public HatPage {
protected:
    // Slots run from 1 to 4, so 5 is one past the last. It is set before the scene loads, in place
    // of a walk through four saves.
    void BeforeScene() override { prefs().SetInt(HatsController::kHatIndexKey, 5); }
};

TEST_F(HatPageFifthSave, TheFifthSaveGoesToSlotOneAgain) {
    if (rendertest::TryContext() == nullptr) GTEST_SKIP() << "no headless drawing context here";
    ToDialog();
    DialogButton(page, "button_yes")->GetComponent<engine::Button>()->onClick.Invoke();
    Step(2);
    // The wrapped save leaves the same pair as a first one: slot 1 used, 2 next.
    EXPECT_EQ(prefs().GetInt(HatsController::kHatNumKey), 1);
    EXPECT_EQ(prefs().GetInt(HatsController::kHatIndexKey), 2);
    EXPECT_TRUE(std::filesystem::exists(HatFile(1)));
    EXPECT_FALSE(std::filesystem::exists(HatFile(5)));
}

} // namespace
