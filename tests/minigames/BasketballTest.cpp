// The basketball scene as the game opens it: whole seeded runs under fixed frame steps, the taps made
// by an autopilot that predicts the flight and the basket's movement and fires when the pet would drop
// through the hoop; three deliberate misses bringing new pets with the score kept; the first trophy,
// its stored results and the win popup; endless mode; the pet choice with too few grown pets; and the
// pet-ball's trigger rules.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "BasketballAutopilot.h"
#include "JumperFixture.h"
#include "engine/core/Time.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsModule2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "foundation/DynamicAsset.h"
#include "minigames/GameWin.h"
#include "minigames/P004Basketball.h"
#include "shell/AbTest.h"
#include "shell/GameDataManager.h"
#include "shell/PopupWindowBase.h"

namespace {

using basketballtest::Aiming;
using basketballtest::ShotWouldScore;
using engine::GameObject;
using engine::Vector3;

// Plays the page through the fixture's frame steps and touches, and judges it by its fields, the
// stored preferences and the popup. LoadBall seeds the shared random generator and then loads the
// scene, so stored trophies, pets and the test group have to be set before it. AimAndScore and
// StepUntil advance frames until a state is reached and answer false at a frame limit instead of
// hanging. PlayToTheTrophy chains them into one long run and boils it down to an Outcome that two
// runs can be compared by.
class Basketball : public jumpertest::JumperFixture {
protected:
    // The seed goes in before the load, so choices drawn while the page starts repeat from run to
    // run. The result is null if the page is not up after three frames, which callers check before
    // using it.
    P004Basketball* LoadBall() {
        engine::Random::SeedShared(seed);
        SceneResourcesManager::LoadSceneAsync(P004Basketball::kSceneName, nullptr, engine::LoadSceneMode::Single);
        Step(3);
        return P004Basketball::instance();
    }

    // A tap on the play area (the cannon's tap area covers it), away from the HUD.
    void TapPlayArea() { Touch({900.0f, 300.0f}); }

    // Steps until the cannon aims, then until a shot now would score, and taps.
    bool AimAndScore(P004Basketball* g, int limit = 3000) {
        // Two waits with separate limits: up to `limit` frames for the cannon to start aiming,
        // then up to 1500 more, 25 seconds at 60 frames a second, for a shot worth taking. True
        // means only that the tap was made; callers wait for the score themselves.
        for (int i = 0; i < limit && !Aiming(g); ++i) Step();
        if (!Aiming(g)) return false;
        for (int i = 0; i < 1500; ++i) {
            // The prediction is made for a shot leaving two frames from now, the lead allowed
            // between the tap and the firing. Should the cannon stop aiming, the answer is simply
            // false and the loop goes on stepping.
            if (ShotWouldScore(g, 2.0f / 60.0f)) {
                TapPlayArea();
                return true;
            }
            Step();
        }
        return false;
    }

    // The condition is tested before the first step, so one that already holds costs no frame, and
    // once more at the end, so one met by the very last step still counts. It is therefore called
    // repeatedly and must not change anything.
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) Step();
        return done();
    }

    // What two runs from the same start must agree on: the frames taken and a text of the final
    // scores and pet positions.
    struct Outcome {
        int frames = 0;
        std::string state;
    };

    // From the walk-in: three misses fired at the lowest aim, then baskets until the first trophy.
    Outcome PlayToTheTrophy() {
        // The gtest ASSERT macros return without a value, so they cannot be used in a function
        // that returns an Outcome. The checks here are EXPECTs, with plain ifs where going on
        // would use a null pointer.
        Outcome out;
        // Both runs start at the same phase of the physics steps against the frames.
        while (engine::Time::frameCount() % 6 != 0) Step();
        // Taken after the alignment above, so the frames spent waiting for it do not enter the
        // count.
        const int startFrame = int(engine::Time::frameCount());
        P004Basketball* g = LoadBall();
        EXPECT_NE(g, nullptr);
        if (g == nullptr) return out;
        EXPECT_EQ(g->_level, 0);
        EXPECT_FALSE(g->_isEndless);
        EXPECT_EQ(g->progress->max, 3);
        // The names are copied while the list is still full; the misses below take pets out of it.
        // The last place belongs to pet011.
        const std::vector<std::string> firstPets{g->_petList[0]->name(), g->_petList[1]->name(), g->_petList[2]->name()};
        EXPECT_EQ(firstPets[2], "pet011");
        // A tap while the pet hops in does nothing.
        StepUntil([g] { return g->cannon->_cannonState == Cannon::CannonState::Loading; }, 600);
        TapPlayArea();
        EXPECT_EQ(g->cannon->_cannonState, Cannon::CannonState::Loading);
        // Each tap falls on the first frame seen aiming, without asking ShotWouldScore.
        for (int miss = 0; miss < 3; ++miss) {
            EXPECT_TRUE(StepUntil([g] { return Aiming(g); }, 1200)) << "miss " << miss;
            TapPlayArea();
            EXPECT_EQ(g->cannon->_cannonState, Cannon::CannonState::Fired);
            // The ball stops reacting to triggers once its shot is decided, so this flag going off
            // marks the moment when IsSuccess can be read.
            EXPECT_TRUE(StepUntil([g] { return !g->cannon->currentBullet->GetComponent<PetBullet>()->_enableTrigger; }, 600));
            EXPECT_FALSE(g->cannon->currentBullet->GetComponent<PetBullet>()->IsSuccess());
            // One pet is spent by each miss: the list of three reads 2, 1 and 0.
            EXPECT_EQ(g->_petList.size(), std::size_t(2 - miss));
        }
        // The third miss leaves no pets, which counts as one revive and fills the list with three
        // again, while score and progress stay at 0.
        EXPECT_TRUE(StepUntil([g] { return g->reviveCount == 1; }, 300));
        EXPECT_EQ(g->_petList.size(), 3u) << "new pets at once";
        EXPECT_EQ(g->_currentScore, 0);
        EXPECT_EQ(g->progress->progress, 0);
        // The wait is for the exact next score, and the preference is read after each basket, so
        // 1, 2 and 3 must each have been stored and not just the final value.
        for (int basket = 0; basket < 3; ++basket) {
            EXPECT_TRUE(AimAndScore(g)) << "basket " << basket;
            EXPECT_TRUE(StepUntil([g, basket] { return g->_currentScore == basket + 1; }, 600)) << "basket " << basket;
            EXPECT_EQ(engine::Prefs::Shared().GetInt(P004Basketball::kScoreKey, 0), basket + 1) << "stored after every basket";
        }
        EXPECT_EQ(g->_earnCoin, 1 + 2 + 3) << "the hearts on the nets of set-ups 0, 1 and 2";
        EXPECT_TRUE(g->won());
        // Between the winning basket and the popup there is a new trophy to give, but the stored
        // index is still the old one.
        EXPECT_TRUE(GameDataManager::P004GetNewTrophy());
        EXPECT_EQ(GameDataManager::GetP004TrophyIndex(), 0) << "stored when the popup shows";
        // The delay is in seconds and a step is a sixtieth, hence the factor 60; five spare frames
        // let the popup appear. Only then does the index go from 0 to 1.
        Step(int(P004Basketball::kWinPopupDelay * 60) + 5);
        EXPECT_EQ(GameDataManager::GetP004TrophyIndex(), 1);
        auto* popup = GameObject::FindObjectOfType<GameWin>();
        EXPECT_NE(popup, nullptr);
        if (popup) {
            EXPECT_TRUE(popup->isBasketball);
            EXPECT_FALSE(popup->isNoGiftIcon);
            EXPECT_EQ(popup->score, 3);
            EXPECT_EQ(popup->historyScore, 3);
            // The same 1 + 2 + 3 hearts counted on the page above.
            EXPECT_EQ(popup->coin, 6);
            auto* icon = popup->giftIcon->GetComponent<DynamicAsset>();
            EXPECT_TRUE(icon && icon->spriteName() == "jiangbei01");
        }
        // Positions are written in rounded hundredths of a unit, so 1.234 becomes 123 and
        // differences too small to matter do not make two runs unequal.
        std::ostringstream state;
        state << g->_currentScore << '|' << g->reviveCount << '|' << g->_earnCoin << '|' << g->_level;
        for (const auto& slot : g->basePetList) {
            const Vector3 p = slot->transform()->position();
            state << '|' << slot->name() << ',' << std::lround(p.x * 100) << ',' << std::lround(p.y * 100);
        }
        out.frames = int(engine::Time::frameCount()) - startFrame;
        out.state = state.str();
        return out;
    }
};

// Plays the same road twice within one engine and compares the outcomes. The grown pets stay
// stored for both runs, so the seeded pet choice has the same candidates each time.
TEST_F(Basketball, MissesReviveAndThreeBasketsWinTheFirstTrophyTheSameWayTwice) {
    for (const char* pet : {"pet001", "pet006", "pet016"}) {
        GameDataManager::SetOwnPet(pet, true);
        GameDataManager::SetPetGrowUp(pet);
    }
    const Outcome first = PlayToTheTrophy();
    // The failures inside PlayToTheTrophy do not end this test by themselves; without this stop
    // the second run would be compared with a broken first one.
    ASSERT_FALSE(HasFailure());
    // The first run stored a score of 3 and trophy index 1. Left in place, they would start the
    // second run from another state, and its check for index 0 before the popup would fail.
    engine::Prefs::Shared().DeleteKey(P004Basketball::kScoreKey);
    GameDataManager::SetP004TrophyIndex(0);
    const Outcome second = PlayToTheTrophy();
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.state, second.state);
}

// With trophy index 4 the bar is as long as the whole table of set-ups, so the run visits each of
// them in order. There is one tap per set-up: a miss lets the wait for the score run out and fails
// the test.
TEST_F(Basketball, EverySetUpOfTheLastTrophyCanBeScored) {
    GameDataManager::SetP004TrophyIndex(4);
    P004Basketball* g = LoadBall();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->progress->max, int(g->BasketryMovementDataArray.size()));
    for (int level = 0; level < g->progress->max; ++level) {
        // The level has to move on together with the score, since the next set-up is checked
        // without any further waiting.
        ASSERT_EQ(g->_level, level);
        ASSERT_TRUE(AimAndScore(g)) << "set-up " << level;
        ASSERT_TRUE(StepUntil([g, level] { return g->_currentScore == level + 1; }, 600)) << "set-up " << level;
        EXPECT_EQ(g->reviveCount, 0);
    }
    EXPECT_TRUE(g->won());
}

// Set-up 0 pays 1 heart in the trophy run above, so the same first basket pays 10 here. The group
// is chosen before the page loads.
TEST_F(Basketball, GroupBPaysTenTimesTheNet) {
    AbTest::curGroup = AbTest::ABTestGroup::BGroup;
    P004Basketball* g = LoadBall();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(AimAndScore(g));
    ASSERT_TRUE(StepUntil([g] { return g->_currentScore == 1; }, 600));
    EXPECT_EQ(g->_earnCoin, 10);
}

// Trophy index 5 is the one that makes the page endless; the test above shows 4 still playing the
// full table.
TEST_F(Basketball, EndlessRunsHideTheBarPlayRandomLevelsAndReturnWithoutAGift) {
    GameDataManager::SetP004TrophyIndex(5);
    P004Basketball* g = LoadBall();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->_isEndless);
    EXPECT_FALSE(g->progress->gameObject()->activeSelf());
    // The level is drawn at random, so only its upper bound is checked.
    EXPECT_LT(g->_level, 5);
    ASSERT_TRUE(AimAndScore(g));
    ASSERT_TRUE(StepUntil([g] { return g->won(); }, 600)) << "every endless basket wins";
    Step(int(P004Basketball::kWinPopupDelay * 60) + 5);
    auto* popup = GameObject::FindObjectOfType<GameWin>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isNoGiftIcon);
    // Endless wins are counted too: the index goes from 5 to 6, although no gift is shown.
    EXPECT_EQ(GameDataManager::GetP004TrophyIndex(), 6);
    // No touch is made during these five seconds, so the page must leave on its own.
    EXPECT_TRUE(StepUntil([] { return LoadingScene::IsLoading; }, 60 * 5)) << "back to the room by itself";
}

// RandomChoosePet answers three names. In these cases the last is pet011 and the first two come
// from the grown pets, with pet001 filling the places they leave empty.
TEST_F(Basketball, TooFewGrownPetsFillFromTheFreePetsThenRepeat) {
    // The choice reads only the table and the stored flags: a page that never starts is enough.
    GameObject* holder = GameObject::Create("bare", nullptr, false);
    auto* g = holder->AddComponent<P004Basketball>();
    struct Case {
        std::vector<std::string> grown;
        std::vector<std::string> expected; // empty: any two different grown pets
    };
    // With nothing grown, pet001 fills both places; with pet006 alone it fills one. The third row
    // has two grown pets but neither can be drawn, so it ends like the first.
    const Case cases[] = {
        {{}, {"pet001", "pet001", "pet011"}},
        {{"pet006"}, {"pet006", "pet001", "pet011"}},
        {{"pet011", "pet002"}, {"pet001", "pet001", "pet011"}}, // pet011 is never drawn, pet002 is a fish
        {{"pet006", "pet016", "pet020"}, {}},
    };
    for (const Case& c : cases) {
        // The flags are stored and would carry over: without this, pet006 from the second case
        // would still be grown in the third and take a place there. The list covers every pet that
        // the cases use.
        for (const char* key : {"pet001", "pet002", "pet006", "pet011", "pet016", "pet020"}) {
            engine::Prefs::Shared().DeleteKey(std::string("IsPetGrowUp_") + key);
            engine::Prefs::Shared().DeleteKey(std::string("IsOwnPet_") + key);
        }
        for (const std::string& key : c.grown) {
            GameDataManager::SetOwnPet(key, true);
            GameDataManager::SetPetGrowUp(key);
        }
        const std::vector<std::string> got = g->RandomChoosePet();
        ASSERT_EQ(got.size(), 3u);
        if (!c.expected.empty()) {
            EXPECT_EQ(got, c.expected) << c.grown.size() << " grown";
        } else {
            // Which two of the three grown pets come up depends on the draw, so the row checks
            // only that they differ and that both were grown.
            EXPECT_NE(got[0], got[1]);
            EXPECT_EQ(got[2], "pet011");
            for (int i = 0; i < 2; ++i) EXPECT_NE(std::find(c.grown.begin(), c.grown.end(), got[std::size_t(i)]), c.grown.end());
        }
    }
}

// Compares the aiming dots with the path the pet then takes, so the drawn preview and the physics
// cannot drift apart unnoticed.
TEST_F(Basketball, TheDotsShowFromTheThirdOnAndLieOnTheRealFlight) {
    P004Basketball* g = LoadBall();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(StepUntil([g] { return Aiming(g); }, 1200));
    Cannon* c = g->cannon.Get();
    ASSERT_EQ(c->_points.size(), 20u);
    for (std::size_t i = 0; i < c->_points.size(); ++i) EXPECT_EQ(c->_points[i]->activeSelf(), i >= 2) << "dot " << i;
    // Read before the shot, while the dots still stand for the current angle; firing hides them.
    std::vector<Vector3> dots;
    for (const auto& d : c->_points) dots.push_back(d->transform()->position());
    GameObject* pet = c->currentBullet.Get();
    // Called directly instead of by a tap, so the flight starts at the very angle the dots were
    // read for, with no frames in between.
    c->Shoot();
    for (const auto& d : c->_points) EXPECT_FALSE(d->activeSelf());
    // The dots are one every `pointDistance` fixed steps of the flight.
    const float dotSeconds = engine::Time::fixedDeltaTime() * c->pointDistance;
    float t = 0;
    // Dot k belongs to k times `dotSeconds` after the shot, so dot 0 is the start itself and is
    // passed over. `t` runs on from one dot to the next.
    for (std::size_t k = 1; k <= 5; ++k) {
        // The small slack absorbs rounding in the summed sixtieths. For a dot at 0.1 s, six frames
        // may add up to a hair less than 0.1, and without the slack a seventh would be stepped.
        while (t + 1e-4f < dotSeconds * float(k)) {
            Step();
            t += 1.0f / 60.0f;
        }
        const Vector3 at = pet->transform()->position();
        // Frames rarely end exactly on a dot's time, so the pet may be up to about a frame further
        // along; the tolerance allows for it.
        EXPECT_NEAR(at.x, dots[k].x, 0.3f) << "dot " << k;
        EXPECT_NEAR(at.y, dots[k].y, 0.3f) << "dot " << k;
    }
}

// Feeds triggers to the ball by hand, with no physics involved. The ball tells them apart by the
// names of their objects.
TEST_F(Basketball, ThePetBallCountsOnlyATopThenBottomPassOnce) {
    GameObject* go = GameObject::Create("ball");
    auto* bullet = go->AddComponent<PetBullet>();
    auto trigger = [](const char* name) {
        GameObject* t = GameObject::Create(name);
        auto* box = t->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        return box;
    };
    int baskets = 0, successes = 0, misses = 0;
    bullet->OnColliderBottom = [&] { ++baskets; };
    bullet->OnShootSuccess = [&] { ++successes; };
    bullet->OnShootFailed = [&] { ++misses; };
    struct Case {
        std::vector<const char*> passes;
        int baskets, successes, misses;
    };
    // A bottom pass before the top one is no basket, so the floor makes it a miss. A second full
    // pass adds nothing to the first, and a ball that has touched a side wall is already a miss,
    // whatever it passes later.
    const Case cases[] = {
        {{"topTrigger", "bottomTrigger", "FloorTrigger"}, 1, 1, 0},
        {{"bottomTrigger", "topTrigger", "FloorTrigger"}, 0, 0, 1},
        {{"topTrigger", "bottomTrigger", "topTrigger", "bottomTrigger", "WorldRight"}, 1, 1, 0},
        {{"WorldLeft", "topTrigger", "bottomTrigger"}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        // The callbacks hold references to these counters and are set just once, so the counters
        // are zeroed and the ball is put back to its starting state before each case.
        baskets = successes = misses = 0;
        bullet->Init();
        for (const char* name : c.passes) bullet->OnTriggerEnter(trigger(name));
        EXPECT_EQ(baskets, c.baskets) << c.passes[0];
        EXPECT_EQ(successes, c.successes) << c.passes[0];
        EXPECT_EQ(misses, c.misses) << c.passes[0];
    }
}

// The shapes of the colliders still in the scenes: the 2D world holds these and no others.
std::size_t ShapesOfLiveColliders() {
    // Adds up handles rather than colliders, because one collider may hold several shapes in the
    // world or none.
    std::size_t n = 0;
    for (auto* c : GameObject::FindObjectsOfType<engine::Collider2D>(true)) n += c->worldHandles().size();
    return n;
}

// Leaves the page at four different moments of its start. After each, the 2D world's count is
// compared with the colliders alive at that time, so those of the room itself stand on both sides
// and do not matter.
TEST_F(Basketball, LeavingThePageEarlyLeavesNoneOfItsCollidersInTheWorld) {
    auto& world = engine::PhysicsModule2D::Current()->world();
    struct Case {
        const char* when;
        // Gets the page and the frames since it loaded, so a moment can be given by state or by
        // time.
        std::function<bool(P004Basketball*, int frames)> reached;
    };
    const Case cases[] = {
        {"at once", [](P004Basketball*, int) { return true; }},
        {"while the pets walk in", [](P004Basketball*, int frames) { return frames >= 45; }},
        {"while the pet hops into the cannon", [](P004Basketball* g, int) { return g->cannon->_cannonState == Cannon::CannonState::Loading; }},
        {"while aiming", [](P004Basketball* g, int) { return Aiming(g); }},
    };
    for (const Case& c : cases) {
        P004Basketball* g = LoadBall();
        ASSERT_NE(g, nullptr) << c.when;
        const auto loaded = engine::Time::frameCount();
        // For "at once" the condition holds before any step, so the page is left without another
        // frame.
        ASSERT_TRUE(StepUntil([&] { return c.reached(g, int(engine::Time::frameCount() - loaded)); }, 600)) << c.when;
        // Back to the room, as the HUD's home button goes.
        LoadingScene::GotoScene("Main", "loading", 1);
        // Both are needed: the room has to be the active scene and the loading has to be over
        // before the shapes are counted.
        ASSERT_TRUE(StepUntil([] { return !LoadingScene::IsLoading && engine::SceneManager::activeScene()->name() == "Main"; }, 600)) << c.when;
        EXPECT_EQ(P004Basketball::instance(), nullptr) << c.when;
        EXPECT_EQ(world.colliderCount(), ShapesOfLiveColliders()) << "left behind by the page closed " << c.when;
    }
    // The game quits on the page in its first second: the fixture's shutdown finds nothing left alive.
    ASSERT_NE(LoadBall(), nullptr);
    Step(30);
}

// Set-up 0 has no movement, which is checked first so that a changed table cannot make the test
// pass or fail for another reason.
TEST_F(Basketball, ABasketWithoutMovementStaysWhereItsSetUpPutIt) {
    P004Basketball* g = LoadBall();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->BasketryMovementDataArray[0].basketMovement, Basketry::HoopMoveType::None);
    // Until this flag is set the basket's movement has not begun, and standing still would prove
    // nothing.
    ASSERT_TRUE(StepUntil([g] { return g->basketry->_startMove; }, 1200));
    const Vector3 at = g->basketry->basketryYMoveGo->transform()->position();
    EXPECT_NEAR(at.y, g->basketry->basketryMiddleY, 1e-4f);
    // Four seconds at 60 frames a second.
    Step(240);
    EXPECT_EQ(g->basketry->basketryYMoveGo->transform()->position(), at);
}

} // namespace
