// The jumper scene as the game opens it: a whole run of level 0 played through injected touches along
// the path, with one deliberate fall revived on the path, to the gift, the win popup and the room (the
// room's stored preferences checked), twice with the same seed for the same frames and end state; the
// input rules (dropped, queued, replaced, refused at the edges, the UI buttons and the position rule);
// landings on holes and false platforms; the endless level; coins and results by A/B group; the retry's
// tracking.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "JumperFixture.h"
#include "economy/CommonUI.h"
#include "engine/graphics/Camera.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "minigames/GameWin.h"
#include "shell/Common.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameDataManager.h"
#include "shell/PopupWindowBase.h"
#include "shell/YQDataMangager.h"

namespace {

using engine::GameObject;
using engine::Vector2;

class Jumper : public jumpertest::JumperFixture {
protected:
    // A touch far to one side of the play area, away from the buttons: the position rule decides.
    void TouchSide(int side) { Touch({side > 0 ? 1250.0f : 80.0f, 450.0f}); }

    static int HoleSide(JumperControllerV2* c) { return jumpertest::HoleSide(c); }
    void StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) Step();
    }

    struct Outcome {
        int frames = 0;
        std::string state;
    };

    // Plays level 0 with touches: along the path, one deliberate fall after five rows, until the
    // gift's result shows; the room's preferences and the result are checked on the way.
    Outcome PlayToTheGift(int introduced) {
        Outcome out;
        JumperControllerV2* c = Load(0, introduced);
        EXPECT_NE(c, nullptr);
        if (c == nullptr) return out;
        const int itemsBefore = YQDataMangager::GetItemCount();
        bool fellOnce = false;
        int frames = 0;
        while (c->jumperState != JumperState::WIN && frames < 6000) {
            if (c->jumperState == JumperState::GAMEPLAY && !c->jumping && c->queuedInput == 0) {
                int side = PathSide(c);
                if (!fellOnce && c->score() >= 5 && HoleSide(c) != 0) {
                    side = HoleSide(c);
                    fellOnce = true;
                    TouchSide(side);
                    frames += 2;
                    // The fall, then the revive onto the same row's path platform one second later.
                    StepUntil([c] { return c->jumperState != JumperState::GAMEPLAY; }, 120);
                    EXPECT_EQ(c->jumperState, JumperState::FAILED);
                    EXPECT_TRUE(c->fell);
                    EXPECT_FALSE(c->btnLeft->activeSelf());
                    EXPECT_FALSE(CommonUI::Instance()->homeButton->activeSelf());
                    const int row = c->animalY;
                    StepUntil([c] { return c->reviveCount > 0; }, 120);
                    EXPECT_EQ(c->jumperState, JumperState::GAMEPLAY);
                    EXPECT_EQ(c->reviveCount, 1);
                    EXPECT_EQ(c->animalY, row);
                    EXPECT_TRUE(c->currentPlatform.Get() && c->currentPlatform->isCorrectPath);
                    EXPECT_EQ(c->Cell(c->RingSlot(row), c->animalX), c->currentPlatform.Get());
                    EXPECT_TRUE(c->jumping) << "the pet jumps onto it";
                    EXPECT_TRUE(c->btnLeft->activeSelf());
                    EXPECT_TRUE(CommonUI::Instance()->homeButton->activeSelf());
                    continue;
                }
                EXPECT_NE(side, 0) << "the path goes on at row " << c->animalY + 1;
                if (side == 0) break;
                TouchSide(side);
                frames += 2;
                continue;
            }
            if (c->isTakeGifts && c->jumperState == JumperState::FAILED && c->gameOverTimer == 0) {
                // The gift taken this frame: the room's prizes are stored at once.
                EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kLevelKey, 0), 1);
                EXPECT_EQ(YQDataMangager::GetItemCount(), itemsBefore + 1);
                EXPECT_TRUE(YQDataMangager::IsGetNewItem());
                EXPECT_FALSE(c->fell);
            }
            Step();
            ++frames;
        }
        EXPECT_TRUE(fellOnce);
        EXPECT_EQ(c->jumperState, JumperState::WIN);
        EXPECT_EQ(c->score(), 30) << "the gift row of level 0";
        EXPECT_EQ(c->_score, 30);
        EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kHighscoreKey, 0), 30);
        std::ostringstream state;
        state << c->score() << '|' << c->reviveCount << '|' << c->coinsCollected << '|' << c->chunkIndex << '|' << c->animalX;
        for (int s = 0; s < c->gridHeight; ++s)
            for (int i = 0; i < c->gridWidth; ++i)
                if (JumperPlatformV2* p = c->Cell(s, i)) state << '|' << s << ',' << i << ',' << Kind(p) << ',' << p->transform()->position().y;
        out.frames = frames;
        out.state = state.str();
        return out;
    }
};

TEST_F(Jumper, AWholeRunToTheGiftRevivesOnThePathOpensTheWinPopupAndReturnsToTheRoom) {
    const Outcome first = PlayToTheGift(3);
    JumperControllerV2* c = JumperControllerV2::instance();
    ASSERT_NE(c, nullptr);
    // The popup comes 3 s after the result; the camera has risen to its gift height.
    Advance(2.9);
    EXPECT_NEAR(c->gameCamera->transform()->position().y, 13, 0.01) << "level 0's gift camera";
    EXPECT_EQ(PopupWindowBase::GetOpenedWindCount(), 0);
    Advance(0.2);
    ASSERT_EQ(PopupWindowBase::GetOpenedWindCount(), 1);
    auto* win = dynamic_cast<GameWin*>(PopupWindowBase::OpenedWindowList()[0].Get());
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->isBasketball);
    EXPECT_EQ(win->score, 30);
    EXPECT_EQ(win->historyScore, 30);
    EXPECT_EQ(win->coin, c->coinsCollected);
    EXPECT_EQ(win->petName, "pet001");
    EXPECT_EQ(Events("gameEnd", R"("v1":"p002_jump")"), 1);
    Advance(0.6);
    win->boxIcon->GetComponent<Custom::EventTriggerListener>()->OnPointerClick(nullptr);
    Advance(0.6);
    EXPECT_TRUE(LoadingScene::IsLoading);
    StepUntil([] { return !LoadingScene::IsLoading; }, 600);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), "Main");
    EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kLevelKey, 0), 1);
    // The room keeps the won item; its new-item flag (checked when the gift was taken) is the room's to clear.
    EXPECT_EQ(engine::Prefs::Shared().GetInt("Get_Item_Count", 0), 1);

    // The same seed plays the same run.
    SavedData::SetInt(JumperControllerV2::kHighscoreKey, 0);
    engine::Prefs::Shared().SetInt("Get_Item_Count", 0);
    const Outcome second = PlayToTheGift(3);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.state, first.state);
}

TEST_F(Jumper, InputIsDroppedEarlyInAJumpQueuedLateTheLaterReplacingAndRefusedAtTheEdges) {
    JumperControllerV2* c = Load();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->score(), 0);
    const int first = PathSide(c);
    ASSERT_NE(first, 0);
    first > 0 ? c->GoRight() : c->GoLeft();
    ASSERT_TRUE(c->jumping);
    Step(12); // 0.4 of the jump
    c->GoLeft();
    EXPECT_EQ(c->queuedInput, 0) << "dropped before half the jump";
    Step(6); // 0.6
    // The second row's path side seen from the landing column.
    const int next = PathSide(c);
    ASSERT_NE(next, 0);
    next > 0 ? c->GoLeft() : c->GoRight();
    next > 0 ? c->GoRight() : c->GoLeft();
    EXPECT_EQ(c->queuedInput, next) << "the later input replaces the earlier";
    const int landingColumn = c->animalX;
    StepUntil([c] { return !c->jumping; }, 60);
    Step();
    EXPECT_TRUE(c->jumping) << "the queued jump starts once landed";
    EXPECT_EQ(c->animalX, landingColumn + next);
    EXPECT_EQ(c->queuedInput, 0);
    StepUntil([c] { return !c->jumping; }, 60);
    EXPECT_EQ(c->jumperState, JumperState::GAMEPLAY);
    EXPECT_EQ(c->score(), 2);

    // At an outer column the jump outwards is refused, and the camera follow still starts.
    for (int edge : {0, 6}) {
        c->animalX = edge;
        c->jumped = false;
        edge == 0 ? c->GoLeft() : c->GoRight();
        EXPECT_FALSE(c->jumping);
        EXPECT_TRUE(c->jumped);
        EXPECT_EQ(c->animalX, edge);
    }
}

TEST_F(Jumper, TheJumpButtonsAreTheSecondUiHitAndALoneHitFallsBackToThePosition) {
    JumperControllerV2* c = Load();
    ASSERT_NE(c, nullptr);
    Step(30);
    // The right button: its untagged icon first, the tagged button second.
    auto centre = [](GameObject* go) {
        const engine::Vector3 p = go->transform()->position();
        return Vector2{p.x, p.y};
    };
    const int row = c->animalY;
    Touch(centre(c->btnRight.Get()));
    EXPECT_TRUE(c->jumping);
    EXPECT_EQ(c->animalX, 4);
    EXPECT_EQ(c->animalY, row + 1);
    StepUntil([c] { return !c->jumping || c->jumperState != JumperState::GAMEPLAY; }, 60);
    // A lone UI hit tagged "Left" on the right of the pet: the tag is not read, the position is.
    if (c->jumperState == JumperState::GAMEPLAY) {
        GameObject* lone = GameObject::Create("lone", GameObject::Find("JumperUI"));
        lone->SetTag("Left");
        auto* rect = lone->AddComponent<engine::RectTransform>();
        rect->SetAnchorMin({1, 0.5f});
        rect->SetAnchorMax({1, 0.5f});
        rect->SetSizeDelta({120, 120});
        rect->SetAnchoredPosition({-100, 0});
        lone->AddComponent<engine::Image>()->raycastTarget = true;
        Step();
        const int column = c->animalX;
        Touch(centre(lone));
        EXPECT_TRUE(c->jumping);
        EXPECT_EQ(c->animalX, column + 1);
    }
}

TEST_F(Jumper, LandingOnAHoleOrAFalsePlatformFallsAndTheReviveFindsThePath) {
    for (bool fake : {false, true}) {
        SCOPED_TRACE(fake ? "false platform" : "hole");
        JumperControllerV2* c = Load();
        ASSERT_NE(c, nullptr);
        const int side = PathSide(c);
        const int slot = c->RingSlot(1);
        JumperPlatformV2* target = c->Cell(slot, c->animalX + side);
        ASSERT_NE(target, nullptr);
        if (fake) target->isFake = true;
        else c->gridPlatforms[std::size_t(slot)][std::size_t(c->animalX + side)] = {};
        // The path platform moves beside it so that the revive has one to find.
        const int other = c->animalX - side;
        JumperPlatformV2* stand = c->Cell(slot, other);
        if (stand == nullptr) {
            GameObject* go = Common::InstantiatePrefab("Prefab/Jumper/JumperPlatform1", {c->GridX(other), 6, 0}, c->gameObject());
            stand = go->GetComponent<JumperPlatformV2>();
            c->gridPlatforms[std::size_t(slot)][std::size_t(other)] = stand;
        }
        stand->isCorrectPath = true;
        const engine::ObjectHandle targetObject = target->gameObject()->handle();
        side > 0 ? c->GoRight() : c->GoLeft();
        StepUntil([c] { return c->jumperState != JumperState::GAMEPLAY; }, 60);
        EXPECT_EQ(c->jumperState, JumperState::FAILED);
        EXPECT_TRUE(c->fell);
        if (fake) {
            EXPECT_TRUE(targetObject.Get() == nullptr || targetObject->isDestroyed());
        }
        Step(30);
        EXPECT_LT(c->animalTransform()->position().y, 6.0f) << "it falls";
        StepUntil([c] { return c->jumperState != JumperState::FAILED; }, 60);
        EXPECT_EQ(c->jumperState, JumperState::WATCH_AD_TO_CONTINUE) << "a second after the fall";
        Step();
        EXPECT_EQ(c->jumperState, JumperState::GAMEPLAY) << "the revive is immediate";
        EXPECT_EQ(c->reviveCount, 1);
        EXPECT_EQ(c->currentPlatform.Get(), stand);
        EXPECT_EQ(c->animalX, other);
        StepUntil([c] { return !c->jumping; }, 60);
        EXPECT_EQ(c->jumperState, JumperState::GAMEPLAY);
        EXPECT_TRUE(stand->hasAnimal);
        EXPECT_FLOAT_EQ(c->animalTransform()->position().x, c->GridX(other));
    }
}

TEST_F(Jumper, TheHudHidesTheRoomsButtonsAndKeepsTheHeartCounterWhole) {
    ASSERT_NE(Load(), nullptr);
    CommonUI* hud = CommonUI::Instance();
    ASSERT_NE(hud, nullptr);
    for (const engine::ObjectHandle* button : {&hud->animButton, &hud->gameButton, &hud->heartButton, &hud->settingButton})
        if (GameObject* go = button->Get()) EXPECT_FALSE(go->activeSelf()) << go->name();
    ASSERT_TRUE(hud->heartIcon.Get() && hud->heartText.Get());
    EXPECT_TRUE(hud->heartText->gameObject()->activeInHierarchy());
    EXPECT_TRUE(hud->heartIcon->activeInHierarchy()) << "the counter's heart";
}

TEST_F(Jumper, FromLevel13TheRunHasNoGiftAndNoProgressBar) {
    struct Case {
        int level;
        int checkpoint;
    };
    for (const Case& k : std::vector<Case>{{0, 30}, {12, 150}, {13, 0}, {20, 0}}) {
        SCOPED_TRACE(k.level);
        JumperControllerV2* c = Load(k.level);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->checkpointIndex, k.checkpoint);
        EXPECT_EQ(c->uiProgress->activeSelf(), k.checkpoint > 0);
        EXPECT_EQ(c->rectGiftBox->gameObject()->activeSelf(), k.checkpoint > 0);
        EXPECT_NEAR(c->coinChance, 0.25f * (0.7f - 0.5f * float(k.level) / 12.0f), 1e-6);
    }
}

TEST_F(Jumper, CoinsAndResultsPayTenfoldInGroupBAndAnEqualBestIsNotRewritten) {
    for (auto group : {AbTest::ABTestGroup::AGroup, AbTest::ABTestGroup::BGroup}) {
        const bool b = group == AbTest::ABTestGroup::BGroup;
        SCOPED_TRACE(b ? "group B" : "group A");
        AbTest::curGroup = group;
        JumperControllerV2* c = Load();
        ASSERT_NE(c, nullptr);
        GameDataManager::SetHeatNumber(100);
        const int hearts = GameDataManager::GetHeartNumber();
        c->AddCoin();
        EXPECT_EQ(GameDataManager::GetHeartNumber(), hearts + (b ? 10 : 1));
        c->coinsCollected = 3;
        c->gridTotalIndex = 7 + 20;
        SavedData::SetInt(JumperControllerV2::kHighscoreKey, 20);
        SavedData::Save();
        c->InitCreateRewardData();
        EXPECT_EQ(c->_coinsCollected, b ? 30 : 3);
        EXPECT_EQ(c->_score, 20);
        EXPECT_EQ(c->_highScore, 20);
        EXPECT_FALSE(SavedData::HasModifications()) << "an equal best is not written";
        c->gridTotalIndex = 7 + 21;
        c->InitCreateRewardData();
        EXPECT_EQ(c->_highScore, 21);
        EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kHighscoreKey, 0), 21);
    }
}

TEST_F(Jumper, ARetryStartIsTrackedWithTwoAndAPlainStartWithOne) {
    Load();
    EXPECT_EQ(Events("gameStart", R"("v1":"p002_jump","v2":"1")"), 1);
    engine::Prefs::Shared().SetString(JumperControllerV2::kRetryKey, "true");
    JumperControllerV2* c = Load();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->recordRestartBQ);
    EXPECT_EQ(Events("gameStart", R"("v1":"p002_jump","v2":"2")"), 1);
    EXPECT_EQ(engine::Prefs::Shared().GetString(JumperControllerV2::kRetryKey, ""), "false");
    EXPECT_EQ(SavedData::GetInt(JumperControllerV2::kFirstKey, 0), 1);
    // The restart reloads the page itself once the fade is black, as a retry.
    c->Restart();
    StepUntil([] { return engine::Prefs::Shared().GetString(JumperControllerV2::kRetryKey, "") == "true"; }, 70);
    EXPECT_EQ(engine::Prefs::Shared().GetString(JumperControllerV2::kRetryKey, ""), "true");
    Step(3);
    EXPECT_EQ(Events("gameStart", R"("v1":"p002_jump","v2":"2")"), 2);
    EXPECT_EQ(engine::Prefs::Shared().GetString(JumperControllerV2::kRetryKey, ""), "false");
}

TEST_F(Jumper, EveryTriggerThatCanReachThePetIsAnObstacle) {
    // The pet treats every trigger it meets as an obstacle: the scene and the templates hold no others.
    JumperControllerV2* c = Load(5, 3);
    ASSERT_NE(c, nullptr);
    std::vector<GameObject*> made;
    for (const auto& item : c->platfromItems) made.push_back(c->Spawn(item.itemPrefabPath, {0, -100, 0}));
    for (const auto& item : c->obstacleItems) made.push_back(c->Spawn(item.obstacleitemPath, {0, -100, 98}));
    made.push_back(c->Spawn(JumperControllerV2::kGiftTemplate, {0, -100, 0}));
    made.push_back(c->Spawn(JumperControllerV2::kCoinTemplate, {0, -100, 0}));
    int obstacles = 0;
    for (GameObject* go : made) ASSERT_NE(go, nullptr);
    for (GameObject* root : engine::SceneManager::activeScene()->rootGameObjects())
        for (auto* collider : root->GetComponentsInChildren<engine::Collider2D>(true)) {
            if (!collider->isTrigger()) continue;
            if (collider->gameObject() == c->animal.Get()) continue; // the pet's own sensor
            EXPECT_NE(collider->gameObject()->GetComponentInParent<JumperObstacle>(true), nullptr) << collider->gameObject()->name();
            ++obstacles;
        }
    EXPECT_GE(obstacles, 4) << "the four obstacle templates, and any the rows spawned";
}

} // namespace
