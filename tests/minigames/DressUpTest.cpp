// The dress-up page in its shipped scene over the real packages: stars by model state, the same item
// twice, a one-piece cloth against bottoms, the random button in each A/B group, a drag released on and
// off the character, the first-visit finger once per installation, the page's own loading step once,
// and the road from the first Next through the photo to the star popup in group B.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../economy/HudFixture.h"
#include "app_frame/ZAZidadi.h"
#include "content/SceneResourcesManager.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/host/DesktopHost.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Device.h"
#include "engine/platform/Files.h"
#include "engine/render/Graphics.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/ProjectLayers.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "foundation/RunaHelper.h"
#include "minigames/GoHatdiyTip.h"
#include "minigames/P001Scene.h"
#include "shell/GameDataManager.h"
#include "shell/CustomEventTriggerListener.h"
#include "minigames/Stars.h"
#include "painting/takephoto.h"
#include "shell/AbTest.h"
#include "shell/LoadingScene.h"
#include "shell/UpdateGetfreeRewardStatu.h"
#include "support/RenderTestSupport.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::GameObject;

class DressUpTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        auto stand = std::make_unique<engine::DesktopHost>(engine::DesktopHostSettings{});
        host = stand.get();
        engine::SetHost(std::move(stand));
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        UpdateGetfreeRewardStatu::s_isGetfreeRewardReady = true;
        LoadingScene::Register();
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
        AbTest::curGroup = AbTest::ABTestGroup::DGroup;
        engine::Prefs::Shared().SetInt("GameHeartNumber", 100);
    }
    void TearDown() override {
        ZAZidadi::Instance().ClearGetFreeUnlocked();
        UpdateGetfreeRewardStatu::s_isGetfreeRewardReady = false;
        AbTest::curGroup = AbTest::ABTestGroup::None;
        HudFixture::TearDown();
    }

    // Loads the page for a character and lets its loading step run.
    P001Scene* Visit(const std::string& npc) {
        engine::Prefs::Shared().SetString("ChoosedNpcName", npc);
        if (!SceneResourcesManager::LoadSceneAsync("p001_dress", engine::LoadSceneMode::Single)) return nullptr;
        for (int i = 0; i < 120; ++i) {
            Step();
            engine::Scene* active = engine::SceneManager::activeScene();
            if (active && active->name() == "p001_dress") break;
        }
        GameObject* go = GameObject::Find("P001Page");
        P001Scene* page = go ? go->GetComponent<P001Scene>() : nullptr;
        if (page) Advance(1);
        return page;
    }
    // The first item key of a category whose icon number meets `pick`, as a cell index.
    template <class Pick>
    static int ItemIndex(const std::string& category, Pick pick) {
        for (int i = 1; i < 200; ++i) {
            const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(category + "_" + std::to_string(i));
            if (row && row->IconName.size() >= 3 && pick(std::stoi(row->IconName.substr(row->IconName.size() - 3)))) return i;
        }
        return -1;
    }
    static int Recorded(P001Scene* page, const std::string& category) {
        const std::int32_t* n = page->m_curModel->getData().Find(category);
        return n ? *n : -1;
    }
    static bool ParticleShown(const std::string& name) {
        GameObject* view = GameObject::Find("GameView");
        GameObject* go = view ? RunaHelper::FindGameObjectByNameInAllChildren(view, name) : nullptr;
        return go && go->activeSelf() && go->GetComponent<engine::ParticleSystem>() && go->GetComponent<engine::ParticleSystem>()->isPlaying();
    }
    static void HideParticle(const std::string& name) {
        GameObject* view = GameObject::Find("GameView");
        if (GameObject* go = view ? RunaHelper::FindGameObjectByNameInAllChildren(view, name) : nullptr) go->SetActive(false);
    }

    engine::DesktopHost* host = nullptr;
};

TEST_F(DressUpTest, StarsFollowTheChangedCategoriesByModelState) {
    struct Case {
        ModelState state;
        int changed, stars;
    };
    for (const Case& c : std::vector<Case>{{ModelState::Pet, 1, 1}, {ModelState::Pet, 2, 2}, {ModelState::Pet, 3, 2}, {ModelState::Pet, 4, 3}, {ModelState::Human, 2, 1}, {ModelState::Human, 3, 2}, {ModelState::Human, 4, 2}, {ModelState::Human, 5, 3}, {ModelState::PetFish, 2, 1}, {ModelState::PetFish, 5, 3}})
        EXPECT_EQ(P001Scene::StarsFor(c.state, c.changed), c.stars) << int(c.state) << " " << c.changed;

    // Five person categories on the page light three stars; a pick cleared counts nothing.
    P001Scene* page = Visit("Atovra_a");
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->m_curModel.Get(), nullptr);
    EXPECT_EQ(page->categoryValues, (std::vector<std::string>{"hair", "face", "cloth", "bottoms", "dress", "hat", "neck", "shoes"}));
    EXPECT_EQ(page->finishLoadingRuns(), 1);
    Advance(3);
    EXPECT_EQ(page->finishLoadingRuns(), 1) << "the page base's own loading hook stays empty";
    const std::vector<std::string> cats = {"hair", "face", "neck", "shoes", "hat"};
    const std::vector<int> stars = {1, 1, 2, 2, 3};
    for (std::size_t i = 0; i < cats.size(); ++i) {
        page->changeDressUp(cats[i], 2);
        EXPECT_EQ(page->addStar, stars[i]) << cats[i];
    }
    page->changeDressUp("hair", 0);
    EXPECT_EQ(page->addStar, 3);
    EXPECT_EQ(page->m_changedCates.size(), 5u);
}

TEST_F(DressUpTest, TheSameItemTwiceDoesNothingUntilAnotherCategoryChanged) {
    P001Scene* page = Visit("Atovra_a");
    ASSERT_NE(page, nullptr);
    page->changeDressUp("hair", 3);
    ASSERT_TRUE(ParticleShown("person_hair"));
    const int hair = Recorded(page, "hair");
    EXPECT_GT(hair, 0);
    HideParticle("person_hair");
    page->changeDressUp("hair", 3);
    EXPECT_FALSE(ParticleShown("person_hair")) << "already worn, still the current category";
    page->changeDressUp("face", 2);
    page->changeDressUp("hair", 3);
    EXPECT_TRUE(ParticleShown("person_hair")) << "applied again after another category";
    EXPECT_EQ(page->m_changedCates, (std::vector<std::string>{"hair", "face"}));
    EXPECT_EQ(Recorded(page, "hair"), hair);
}

TEST_F(DressUpTest, BottomsTakeOffAOnePieceClothFirst) {
    P001Scene* page = Visit("Atovra_a");
    ASSERT_NE(page, nullptr);
    // A one-piece dress records its number (above 61) as cloth and bottoms.
    const int dress = ItemIndex("dress", [](int n) { return n > P001Scene::kOnePieceAbove; });
    const int top = ItemIndex("cloth", [](int n) { return n > 1 && n <= P001Scene::kOnePieceAbove; });
    const int bottoms = ItemIndex("bottoms", [](int n) { return n > 1 && n <= P001Scene::kOnePieceAbove; });
    ASSERT_GT(dress, 0);
    ASSERT_GT(top, 0);
    ASSERT_GT(bottoms, 0);
    page->changeDressUp("dress", dress);
    const int onePiece = Recorded(page, "cloth");
    EXPECT_GT(onePiece, P001Scene::kOnePieceAbove);
    EXPECT_EQ(Recorded(page, "bottoms"), onePiece);
    EXPECT_EQ(page->m_curModel->getCurCategory(), "dress");
    page->changeDressUp("bottoms", bottoms);
    EXPECT_LE(Recorded(page, "cloth"), 1) << "the one-piece top went back to the default";
    const int worn = Recorded(page, "bottoms");
    EXPECT_GT(worn, 1);
    EXPECT_NE(worn, onePiece);
    // An ordinary top keeps the bottoms.
    page->changeDressUp("cloth", top);
    EXPECT_EQ(Recorded(page, "bottoms"), worn);
    EXPECT_GT(Recorded(page, "cloth"), 1);
}

TEST_F(DressUpTest, TheRandomButtonWaitsForAGrantedVideoOnlyInGroupC) {
    failOnErrorLogs = false; // each video close is logged as an error line
    for (auto group : {AbTest::ABTestGroup::AGroup, AbTest::ABTestGroup::BGroup, AbTest::ABTestGroup::CGroup, AbTest::ABTestGroup::DGroup}) {
        SCOPED_TRACE(int(group));
        AbTest::curGroup = group;
        P001Scene* page = Visit("pet001");
        ASSERT_NE(page, nullptr);
        CommonUI* hud = CommonUI::Instance();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->randomBtn.Get(), nullptr);
        EXPECT_EQ(hud->randomBtn->name(), "randombtn02");
        GameObject* ad = RunaHelper::FindGameObjectByName(hud->randomBtn->parent(), "ad");
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->activeSelf(), group == AbTest::ABTestGroup::CGroup);
        host->ClearCalls();
        hud->randomBtn->GetComponent<Custom::EventTriggerListener>()->OnPointerClick(nullptr);
        Advance(0.5);
        if (group == AbTest::ABTestGroup::CGroup) {
            EXPECT_TRUE(page->m_changedCates.empty()) << "nothing before the video";
            EXPECT_EQ(page->randomBtnUseTimes, 0);
            ZAZidadi::Instance().SetGetFreeUnlocked("RandomChangeDress", true);
            ZAZidadi::Instance().OnGetFreeRewardVideoClose.Raise("RandomChangeDress", 1);
            EXPECT_FALSE(ZAZidadi::Instance().IsGetFreeUnlocked("RandomChangeDress")) << "the grant is used up";
        }
        EXPECT_EQ(page->randomBtnUseTimes, 1);
        EXPECT_EQ(page->m_changedCates, (std::vector<std::string>{"poutfit"}));
        EXPECT_EQ(page->addStar, 1);
        EXPECT_TRUE(hud->nextButton->activeSelf());
        EXPECT_GT(page->m_curModel->getData().size(), 0u);
    }
}

TEST_F(DressUpTest, ADraggedItemDressesOnlyWhenReleasedOnTheCharacter) {
    P001Scene* page = Visit("pet001");
    ASSERT_NE(page, nullptr);
    auto* box = page->m_curModel->gameObject()->GetComponent<engine::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    const engine::Rect area = box->bounds();
    GameObject* cellGo = GameObject::Create("cell");
    auto* cell = cellGo->AddComponent<ScrollItemUtil>();
    cell->m_category = "peyes";
    cell->m_index = 2;
    GameObject* copy = GameObject::Create("copy");
    cell->m_cloneNode = copy->handle();

    copy->transform()->SetPosition({area.xMax() + 1, area.center().y, 0});
    page->OnItemCustomEnd(cell);
    EXPECT_TRUE(page->m_changedCates.empty());
    copy->transform()->SetPosition({area.center().x, area.center().y, 0});
    page->OnItemCustomEnd(cell);
    EXPECT_EQ(page->m_changedCates, (std::vector<std::string>{"peyes"}));
    EXPECT_GT(Recorded(page, "peyes"), 0);
    EXPECT_EQ(page->m_scroll->GetCategoryChoosedKey("peyes"), "peyes_2");

    // A copy dragged on the UI canvas (its world is the screen's pixels) dresses where it is seen over
    // the character, not where its pixel numbers would lie in the character's world.
    engine::Camera* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    GameObject* onCanvas = GameObject::Create("copy", page->GameUI.Get());
    cell->m_category = "phair";
    cell->m_cloneNode = onCanvas->handle();
    const engine::Vector3 beside = cam->WorldToScreenPoint({area.xMax() + 1, area.center().y, 0});
    onCanvas->transform()->SetPosition({beside.x, beside.y, 0});
    page->OnItemCustomEnd(cell);
    EXPECT_EQ(page->m_changedCates.size(), 1u);
    const engine::Vector3 over = cam->WorldToScreenPoint({area.center().x, area.center().y, 0});
    onCanvas->transform()->SetPosition({over.x, over.y, 0});
    page->OnItemCustomEnd(cell);
    EXPECT_EQ(page->m_changedCates, (std::vector<std::string>{"peyes", "phair"}));
}

TEST_F(DressUpTest, TheFingerOnNextShowsOnTheVeryFirstVisitOnly) {
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        P001Scene* page = Visit("pet001");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->isFirstEnter, -1);
        page->changeDressUp("phair", 2);
        EXPECT_EQ(page->isFirstEnter, visit == 1 ? 1 : 0);
        EXPECT_EQ(engine::Prefs::Shared().GetInt("isFirstEnterDress", 1), 0);
        GameObject* next = CommonUI::Instance()->nextButton.Get();
        ASSERT_NE(next, nullptr);
        GameObject* hint = RunaHelper::FindGameObjectByNameInAllChildren(next, "FingerClickTip");
        EXPECT_EQ(hint != nullptr, visit == 1);
        if (hint == nullptr) continue;
        // Mid-tap the hand is seen on the button (the HUD's canvas is in screen pixels): about the
        // button's size, over its middle, not a pixel-wide speck nor somewhere off the screen.
        Advance(1.7);
        auto* hand = hint->GetComponentInChildren<engine::RendererComponent>();
        ASSERT_NE(hand, nullptr) << "the hand shows while it taps";
        engine::Vector3 corners[4];
        next->GetComponent<engine::RectTransform>()->GetWorldCorners(corners);
        const float width = corners[2].x - corners[0].x;
        const engine::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
        const engine::Bounds seen = hand->bounds();
        EXPECT_GT(seen.size().x, 0.3f * width);
        EXPECT_LT(seen.size().x, 2.0f * width);
        EXPECT_LT(seen.min().x, middle.x);
        EXPECT_GT(seen.max().x, middle.x);
        EXPECT_LT(seen.min().y, middle.y);
        EXPECT_GT(seen.max().y, middle.y);
    }
}

TEST_F(DressUpTest, NextShowsThePhotoAfterFiveSecondsThenTheStarPopupWithGroupBValues) {
    // The photo is a capture of the camera; without a context the capture logs that it is blank.
    if (!rendertest::TryContext(64, 64)) failOnErrorLogs = false;
    AbTest::curGroup = AbTest::ABTestGroup::BGroup;
    P001Scene* page = Visit("pet001");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(engine::Prefs::Shared().GetInt("IsDressSuccess", -1), 0);
    page->changeDressUp("phair", 2);
    page->changeDressUp("poutfit", 2);
    page->changeDressUp("peyes", 2);
    EXPECT_EQ(page->addStar, 2);
    ASSERT_NE(page->mSnapShot.Get(), nullptr);
    EXPECT_FALSE(page->mSnapShot->gameObject()->activeSelf());

    GameObject* random = CommonUI::Instance()->randomBtn->parent();
    ASSERT_NE(random, nullptr);
    ASSERT_TRUE(random->activeInHierarchy());
    page->OnNextClick();
    EXPECT_FALSE(CommonUI::Instance()->nextButton->activeSelf());
    EXPECT_FALSE(random->activeInHierarchy()) << "the whole random button goes, not only its pet look";
    EXPECT_NE(engine::Prefs::Shared().GetString("wirtedress_pet001"), "") << "the outfit is saved at the first Next";
    Advance(5.0);
    EXPECT_FALSE(page->mSnapShot->gameObject()->activeSelf());
    Advance(0.2);
    EXPECT_TRUE(page->mSnapShot->gameObject()->activeSelf());
    EXPECT_EQ(page->curStage, 1);
    EXPECT_TRUE(CommonUI::Instance()->nextButton->activeSelf());

    page->OnNextClick();
    EXPECT_EQ(engine::Prefs::Shared().GetInt("IsDressSuccess", -1), 1);
    Stars* stars = GameObject::FindObjectOfType<Stars>();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->heartNum, 20);
    EXPECT_FALSE(Stars::isHuman);
    Step();
    EXPECT_EQ(page->mSnapShot.Get(), nullptr);
}

// The hat-design cell: the popup says "locked" and only closes, or, once the hat page is owned, ends the
// visit with result 2 and leaves for it.
TEST_F(DressUpTest, TheHatCellLeadsToTheHatPageOnlyWhenItIsOpen) {
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        if (open) GameDataManager::UnlockGame("p003_hatdiy");
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
        P001Scene* page = Visit("pet001");
        ASSERT_NE(page, nullptr);
        GameObject* cellGo = GameObject::Create("hatcell");
        auto* cell = cellGo->AddComponent<ScrollItemUtil>();
        cell->m_category = "phat";
        cell->m_index = -1;
        page->OnItemCustomClick(cell);
        GoHatdiyTip* tip = GameObject::FindObjectOfType<GoHatdiyTip>();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->IsUnlock, open);
        EXPECT_EQ(tip->goText->activeSelf(), open);
        EXPECT_EQ(tip->unlockText->activeSelf(), !open);
        EXPECT_TRUE(page->m_changedCates.empty());
        Advance(1);
        GameObject* yes = RunaHelper::FindGameObjectByNameInAllChildren(tip->gameObject(), "button_yes");
        ASSERT_NE(yes, nullptr);
        yes->GetComponent<Custom::EventTriggerListener>()->OnPointerClick(nullptr);
        Advance(1);
        EXPECT_EQ(Events("dressupEnd", R"("v4":"2")"), open ? 1 : 0);
        EXPECT_EQ(LoadingScene::sNextScene, open ? "p003_hatdiy" : "");
        EXPECT_EQ(engine::Prefs::Shared().GetInt("IsDressSuccess", -1), 0);
    }
}

// The backgrounds rest where the zoom-out returns them (scale 1 at their parent's origin), so opening a
// category that does not zoom moves nothing, and the character stands inside the mirror frame of its
// background art, inside the view and clear of the category column on the right (the right 30 % of the
// screen). The frame is the art's rectangle x -2.5..0.5 around the background's origin, with the sign on
// top up to y 1.72; the character's drop box reaches a little higher than its art, onto the sign.
TEST_F(DressUpTest, TheCharacterStandsInsideTheMirrorAndTheZoomOutMovesNothing) {
    for (const char* npc : {"Atovra_a", "pet001"}) {
        SCOPED_TRACE(npc);
        P001Scene* page = Visit(npc);
        ASSERT_NE(page, nullptr);
        Advance(4); // the bar, its demo scroll and the first category (no zoom), with its 0.2 s tween
        GameObject* back = std::string(npc) == "pet001" ? page->bg_pet.Get() : page->bg.Get();
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->activeSelf());
        const engine::Vector3 at = back->transform()->localPosition(), scale = back->transform()->localScale();
        EXPECT_NEAR(at.x, 0, 1e-4);
        EXPECT_NEAR(at.y, 0, 1e-4);
        EXPECT_NEAR(scale.x, 1, 1e-4);
        EXPECT_NEAR(scale.y, 1, 1e-4);

        auto* box = page->m_curModel->gameObject()->GetComponent<engine::BoxCollider2D>();
        ASSERT_NE(box, nullptr);
        const engine::Rect body = box->bounds();
        const engine::Vector3 origin = back->transform()->position();
        EXPECT_GE(body.xMin(), origin.x - 2.5f);
        EXPECT_LE(body.xMax(), origin.x + 0.5f);
        EXPECT_LE(body.yMax(), origin.y + 1.72f);

        engine::Camera* cam = engine::Camera::Main();
        ASSERT_NE(cam, nullptr);
        const engine::Vector3 low = cam->ViewportToWorldPoint({0, 0, 0}), high = cam->ViewportToWorldPoint({0.7f, 1, 0});
        EXPECT_GE(body.yMin(), low.y) << "the feet are on the screen";
        EXPECT_GE(body.xMin(), low.x);
        EXPECT_LE(body.xMax(), high.x) << "left of the category column";
        EXPECT_LE(body.yMax(), high.y);
    }
}

// The page as a player sees it: the person on its background left of the item bar. With
// PETGAME_DRESSUP_PNG set, the frame is written there to look at.
TEST_F(DressUpTest, ThePageDrawsThePersonOnItsBackground) {
    constexpr int kW = 667, kH = 375;
    if (!rendertest::TryContext(kW, kH)) GTEST_SKIP() << "no headless GL context";
    engine::ProjectLayers::LoadFromResources();
    engine::Device::SetScreen(kW, kH, 96);
    P001Scene* page = Visit("Atovra_a");
    ASSERT_NE(page, nullptr);
    Advance(2);
    auto frame = engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_NE(frame, nullptr);
    if (const char* out = std::getenv("PETGAME_DRESSUP_PNG")) engine::Files::WriteBytes(out, frame->EncodeToPNG());
    // The background's floor colour across the bottom, and something else where the person stands.
    const engine::Color32 floor = frame->GetPixel32(kW / 2, 8);
    EXPECT_GT(floor.r, 200);
    int person = 0;
    for (int y = kH / 4; y < kH * 3 / 4; ++y)
        for (int x = kW / 6; x < kW / 2; ++x) {
            const engine::Color32 p = frame->GetPixel32(x, y);
            person += std::abs(p.r - 253) + std::abs(p.g - 231) + std::abs(p.b - 214) > 60;
        }
    EXPECT_GT(person, 500) << "the person is drawn";
}

} // namespace
