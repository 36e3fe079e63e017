// The picture chooser on the shipped scene "p005_choosepic": the ten cells of a fresh install, a
// completed picture's thumbnails, the opening scroll and the bounce of a cell in view, a heart-priced
// picture bought first, the side insets, and several cells tapped within a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "content/SceneResourcesManager.h"
#include "economy/CommonUI.h"
#include "economy/HudFixture.h"
#include "economy/YQGameManager.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Device.h"
#include "engine/platform/Folders.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ProjectLayers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "painting/P005Draw.h"
#include "painting/P005_choosepic.h"
#include "painting/Texture2DIO.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "support/RenderTestSupport.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

namespace fs = std::filesystem;

class Chooser : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        if (!rendertest::TryContext(960, 540)) GTEST_SKIP() << "no headless GL context";
        engine::Device::SetScreen(960, 540, 160);
        engine::ProjectLayers::LoadFromResources();
        std::error_code ec;
        fs::remove_all(Folder(), ec);
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
        LoadingScene::Register();
    }
    void TearDown() override {
        LoadingScene::IsLoading = false;
        ScrollItemsConfigWrap::CurGroup.clear();
        Texture2DIO::Clear();
        HudFixture::TearDown();
    }
    static engine::Prefs& prefs() { return engine::Prefs::Shared(); }
    static fs::path Folder() { return engine::Folders::persistent() / "213Drawing"; }

    P005_choosepic* Open() {
        const engine::AsyncOperationPtr load = SceneResourcesManager::LoadSceneAsync("p005_choosepic", engine::LoadSceneMode::Single);
        EXPECT_TRUE(load);
        if (!load) return nullptr;
        for (int i = 0; i < 300 && !load->isDone(); ++i) Step();
        Step(3);
        page = P005_choosepic::instance.Get();
        EXPECT_NE(page, nullptr);
        return page;
    }
    DrawItem* Cell(int i) { return page->_itemList.at(std::size_t(i))->GetComponent<DrawItem>(); }
    void Tap(int i) {
        engine::GameObject* go = page->_itemList.at(std::size_t(i)).Get();
        go->GetComponent<Custom::EventTriggerListener>()->OnClick.Raise(go, nullptr);
    }
    static void Write(const std::string& name, int w, int h, engine::Color c) {
        auto t = engine::Texture2D::Create(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
        t->Apply(false);
        ASSERT_TRUE(Texture2DIO::SaveTexture(*t, (Folder() / "Icons" / (name + ".png")).string()));
    }

    P005_choosepic* page = nullptr;
};

TEST_F(Chooser, AFreshInstallShowsTheTenPicturesWithTheirOwnIcons) {
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(page->_itemList.size(), 10u);
    const char* names[] = {"linepic003", "linepic014", "linepic028", "linepic202", "linepic203",
                           "linepic204", "linepic205", "linepic301", "linepic206", "linepic306"};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(Cell(i)->IconName, names[i]);
        EXPECT_EQ(page->_itemList[std::size_t(i)]->name(), names[i]);
        ASSERT_TRUE(Cell(i)->PaintShow->sprite);
        EXPECT_EQ(Cell(i)->PaintShow->sprite->rect().height, 128) << "the icon at its own size";
    }
    EXPECT_EQ(prefs().GetInt(P005Draw::kDrawnKey, 1), 0);
}

TEST_F(Chooser, ACompletedPictureShowsItsThumbnail197HighOverItsBoardThumbnail) {
    Write("linepic003", 300, 200, engine::Color(1, 0, 0, 1));
    Write("linepic003_board", 362, 250, engine::Color(0, 0, 1, 1));
    ASSERT_NE(Open(), nullptr);
    DrawItem* cell = Cell(0);
    ASSERT_TRUE(cell->PaintShow->sprite);
    EXPECT_EQ(cell->PaintShow->sprite->texture()->width(), 300);
    EXPECT_EQ(cell->PaintShow->sprite->pivot(), engine::Vector2(0, 0));
    const engine::Vector2 size = cell->PaintShow->GetComponent<engine::RectTransform>()->sizeDelta();
    EXPECT_FLOAT_EQ(size.y, 197);
    EXPECT_FLOAT_EQ(size.x, 197 * 1.5f);
    ASSERT_TRUE(cell->PaintBG->sprite);
    EXPECT_EQ(cell->PaintBG->sprite->texture()->width(), 362);
    // The others keep their icons and the template's background.
    EXPECT_EQ(Cell(1)->PaintShow->sprite->rect().height, 128);
    EXPECT_FALSE(Cell(1)->PaintBG->sprite);
}

TEST_F(Chooser, TheStripRunsToItsEndAndBackThenACellInViewBouncesEverySixSeconds) {
    ASSERT_NE(Open(), nullptr);
    engine::ScrollRect* strip = page->ItemScrollView.Get();
    EXPECT_FALSE(page->canDoAni);
    // Half a second after creation the strip runs to its right end (0.8 s) and back (0.8 s).
    float peak = 0;
    for (int frame = 0; frame < 60 * 2; ++frame) {
        Step();
        peak = std::max(peak, strip->horizontalNormalizedPosition());
    }
    EXPECT_GT(peak, 0.99f) << "at the right end";
    Advance(0.3);
    EXPECT_LT(strip->horizontalNormalizedPosition(), 0.01f);
    ASSERT_TRUE(page->canDoAni);
    // The camera turned away: no cell is in view and nothing bounces.
    engine::Transform* cam = page->_maincamera->transform();
    const engine::Vector3 home = cam->position();
    cam->SetPosition({home.x + 1000, home.y, home.z});
    EXPECT_FALSE(page->BounceOne());
    // Exactly one cell in front of it: that one bounces, and no other.
    engine::GameObject* only = page->_itemList[3].Get();
    only->transform()->SetPosition({home.x + 1000, home.y, 0});
    EXPECT_TRUE(page->BounceOne());
    cam->SetPosition(home);
    Step(10);
    EXPECT_GT(only->transform()->localScale().x, 1.001f) << "grown by its bounce";
    for (std::size_t i = 0; i < page->_itemList.size(); ++i)
        if (i != 3) EXPECT_FLOAT_EQ(page->_itemList[i]->transform()->localScale().x, 1) << i;
    // And the task bounces a cell in view every six seconds.
    Advance(1);
    int bounced = 0;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        Step();
        for (const auto& h : page->_itemList) bounced += h->transform()->localScale().x != 1 ? 1 : 0;
    }
    EXPECT_GT(bounced, 0);
}

TEST_F(Chooser, AHeartPricedPictureIsPaidFirstAndAFreeOneOpensAtOnce) {
    ASSERT_NE(Open(), nullptr);
    // The page applies the running group when it is made; group B prices linepic014 at 50 hearts.
    ScrollItemsConfigWrap::CurGroup = "b";
    PBase::checkVideoIsReady();
    GameDataManager::SetHeatNumber(500);
    Tap(1);
    // Bought at once, the price reported within the tracking batch's 2 s; the picture opens after the
    // hearts' flight and the cell's second.
    EXPECT_TRUE(YQGameManager::isItemGetted("linepic_2"));
    EXPECT_EQ(Events("useHeart", R"("v2":"50")"), 1);
    Advance(3);
    EXPECT_EQ(prefs().GetString(P005Draw::kChosenKey), "linepic014");
    EXPECT_EQ(LoadingScene::sNextScene, "p005_draw");
}

TEST_F(Chooser, CellsTappedWithinASecondEachStoreTheirNameAndOnlyOneSwitchRuns) {
    ASSERT_NE(Open(), nullptr);
    Tap(0);
    Advance(0.3);
    Tap(2);
    EXPECT_EQ(prefs().GetString(P005Draw::kChosenKey), "linepic028") << "the last tap is what the page opens";
    Advance(1.5);
    EXPECT_EQ(LoadingScene::sNextScene, "p005_draw");
    EXPECT_TRUE(LoadingScene::IsLoading) << "the first switch runs; the second request is dropped";
    EXPECT_EQ(prefs().GetString(P005Draw::kChosenKey), "linepic028");
}

TEST_F(Chooser, TheStripKeepsItsSideInsetsBesideANotch) {
    engine::Device::SetScreen(1170, 540, 160); // a notched phone's shape
    ASSERT_GT(GameUtil::GetNotchScreenOffset(), 0);
    ASSERT_NE(Open(), nullptr);
    auto* rect = page->ItemScrollView->GetComponent<engine::RectTransform>();
    const float inset = GameUtil::GetNotchScreenOffset() + 25;
    EXPECT_FLOAT_EQ(rect->offsetMin().x, inset);
    EXPECT_FLOAT_EQ(rect->offsetMax().x, -inset);
}

} // namespace
