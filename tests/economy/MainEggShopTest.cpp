// The shipped "Main" end to end, headless, with fingers through the real event system: the HUD's egg-shop
// button opens the shop, a tap on a heart-priced egg buys it, and its key reaches the room's hand-over
// (a recorder until the room sets its own).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudFixture.h"
#include "content/SceneResourcesManager.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "shell/SavedData.h"
#include "economy/EggShop.h"
#include "engine/platform/Device.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/scene/LayerMask.h"
#include "engine/templates/ProjectLayers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "shell/GameDataManager.h"
#include "tables/PetConfigWrap.h"

namespace {

using engine::GameObject;

class MainEggShopTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        if (HasFatalFailure()) return;
        engine::Device::SetScreen(1280, 720, 160);
        PetConfigWrap::CurGroup.clear();
    }
    void TearDown() override {
        EggShop::OnUnlockPetAfterWindowClose = nullptr;
        HudFixture::TearDown();
    }
    // A tap at an object's place on the screen (the room's canvases are drawn by the room's UI camera).
    void Tap(GameObject* go) {
        ASSERT_NE(go, nullptr);
        const engine::Camera* camera = GameObject::Find("GameUI")->GetComponent<engine::Canvas>()->worldCameraComponent();
        ASSERT_NE(camera, nullptr);
        const engine::RenderCamera view = camera->ToRenderCamera();
        const engine::Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(&view, go->transform()->position());
        Finger(engine::InputEvent::Kind::TouchDown, at);
        Finger(engine::InputEvent::Kind::TouchUp, at);
        Step();
    }
};

TEST_F(MainEggShopTest, TheHudsEggButtonOpensTheShopWhichBuysAnEggAndHandsItsKeyToTheRoom) {
    // A returning player: the first pet has grown (the room shows its HUD) and the games are open (the
    // egg-shop button shows), as the save file the start reads says.
    GameDataManager::SetPetGrowUp("pet001");
    SavedData::SetInt("GamesUnlocked", 1);
    SavedData::Save();
    ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync("Main", engine::LoadSceneMode::Single));
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::activeScene()->name() == "Main" && CommonUI::Instance(); }));
    std::vector<std::string> handed;
    EggShop::OnUnlockPetAfterWindowClose = [&handed](const std::string& key) { handed.push_back(key); };
    Advance(1.0); // the page turns touch on once no loading overlay is left
    CommonUI* hud = CommonUI::Instance();
    Tap(hud->animButton.Get());
    Advance(2.5); // the scale-in, then the first opening's preview scroll there and back
    auto* shop = GameObject::FindObjectOfType<EggShop>();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->_itemCanClick);
    // The counter is lifted above the shop, and the shop's title clears it.
    EXPECT_EQ(CounterLayer(hud), "pop");
    EXPECT_GT(hud->heartCanvas->sortingOrder(), shop->GetCurrentPopMaxOrder());

    const int hearts = GameDataManager::GetHeartNumber();
    ASSERT_GE(hearts, 50);
    EggShopItem* egg = shop->Item("tovra002"); // 50 hearts
    ASSERT_NE(egg, nullptr);
    Tap(egg->gameObject.Get());
    EXPECT_EQ(handed, std::vector<std::string>{"tovra002"});
    EXPECT_TRUE(GameDataManager::IsOwnPet("tovra002"));
    // The hearts fly, the shop goes a second later, and nothing is handed over twice.
    ASSERT_TRUE(StepUntil([] { return GameObject::FindObjectOfType<EggShop>() == nullptr; }, 30));
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(CounterLayer(hud), "Default");
}

// The room camera pans over the room and flies to new furniture; the HUD in front of it is drawn by the
// room's UI camera alone, where its buttons take their touches. Were the room camera to draw it too, the
// HUD would slide along with every pan, away from its touch areas.
TEST_F(MainEggShopTest, TheHudIsDrawnByTheUiCameraAloneSoItStaysWhileTheRoomCameraMoves) {
    // The cameras' masks name the project's layers, as the runner loads them.
    engine::ProjectLayers::LoadFromResources();
    GameDataManager::SetPetGrowUp("pet001");
    SavedData::SetInt("GamesUnlocked", 1);
    SavedData::Save();
    ASSERT_TRUE(SceneResourcesManager::LoadSceneAsync("Main", engine::LoadSceneMode::Single));
    ASSERT_TRUE(StepUntil([] { return engine::SceneManager::activeScene()->name() == "Main" && CommonUI::Instance(); }));
    Advance(1.0);
    const engine::Camera* uiCamera = GameObject::Find("GameUI")->GetComponent<engine::Canvas>()->worldCameraComponent();
    ASSERT_NE(uiCamera, nullptr);
    engine::Camera* roomCamera = engine::Camera::Main();
    ASSERT_TRUE(roomCamera && roomCamera != uiCamera);
    roomCamera->transform()->SetPosition({-10, 0, roomCamera->transform()->position().z});
    // The cameras that take a graphic: its layer in their mask, its depth between their clip planes.
    auto drawnBy = [](const GameObject* go) {
        std::vector<std::string> cameras;
        for (const engine::Camera* c : engine::Camera::allCameras()) {
            const float depth = go->transform()->position().z - c->transform()->position().z;
            if ((c->cullingMask >> go->layer() & 1u) && depth >= c->nearClipPlane && depth <= c->farClipPlane)
                cameras.push_back(c->gameObject()->name());
        }
        return cameras;
    };
    int graphics = 0;
    for (engine::Graphic* g : CommonUI::Instance()->gameObject()->GetComponentsInChildren<engine::Graphic>()) {
        ++graphics;
        EXPECT_EQ(drawnBy(g->gameObject()), std::vector<std::string>{uiCamera->gameObject()->name()}) << g->gameObject()->name();
    }
    EXPECT_GT(graphics, 5);
    engine::LayerMask::ResetNames();
}

} // namespace
