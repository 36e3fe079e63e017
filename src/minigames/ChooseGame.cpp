/*
 * Awake builds one page record for each panel it finds by name, sets its locked or open look and
 * binds its taps. The records and the panels' starting x positions sit in two lists that grow
 * together, so one index serves both. A tap comes back with such an index and goes either to the
 * locked answer, which pops a tip up over the panel, or to the open one, which starts the scene
 * change. AdjustScale has to run after the panels are collected, as it places them from the stored
 * positions.
 */
#include "minigames/ChooseGame.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/json/FieldReflection.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "foundation/RunaHelper.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"

using engine::GameObject;

const engine::FieldTable& ChooseGame::Fields() {
    using T = ChooseGame;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<PopupWindowBase>()
                                            .Add("contentRt", &T::contentRt)
                                            .Add("gamesPageNumber", &T::gamesPageNumber)
                                            .Add("unlockGameTip", &T::unlockGameTip);
    return t;
}

// The page's name is the key of this test and also the name of the scene that OnGameClick loads.
bool ChooseGame::CanPlay(PageNumber pageNumber) { return GameDataManager::CanPlayGame(GameUtil::GetPageName(pageNumber)); }

void ChooseGame::Awake() {
    if (GameObject* tip = unlockGameTip.Get()) tip->SetActive(false);
    m_pages.clear();
    m_templateX.clear();
    // Panels are named from 1 and the list counts from 0, so panel_2 takes gamesPageNumber[1]; a
    // panel past the end of the list gets P000. A missing panel is logged and skipped, and the
    // others are still set up.
    for (int n = 1; n <= 4; ++n) {
        GamePage page;
        GameObject* panel = RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), "panel_" + std::to_string(n));
        if (panel == nullptr) {
            engine::LogWarning("ChooseGame: no panel_" + std::to_string(n));
            continue;
        }
        page.rootPanel = panel->handle();
        page.pageNumber = std::size_t(n - 1) < gamesPageNumber.size() ? gamesPageNumber[std::size_t(n - 1)] : PageNumber::P000;
        page.egg = engine::ObjectHandle(RunaHelper::FindGameObjectByName(panel, "egg"));
        page.light = engine::ObjectHandle(RunaHelper::FindGameObjectByName(panel, "Light"));
        page.touch1 = engine::ObjectHandle(RunaHelper::FindGameObjectByName(panel, "game"));
        page.touch2 = engine::ObjectHandle(RunaHelper::FindGameObjectByName(panel, "panelboard"));
        page.open = CanPlay(page.pageNumber);
        InitState(page);
        // Has to come before the push_back below: AddClickEvent takes the current size of m_pages
        // as this page's index.
        AddClickEvent(page);
        m_templateX.push_back(panel->transform()->localPosition().x);
        m_pages.push_back(page);
    }
    BindCloseButton("close", {});
    AdjustScale();
}

void ChooseGame::InitState(const GamePage& page) {
    GameObject* panel = page.rootPanel.Get();
    if (panel == nullptr) return;
    GameObject* locked = RunaHelper::FindGameObjectByName(panel, "hudiejie");
    GameObject* mark = RunaHelper::FindGameObjectByName(panel, "biao");
    if (locked) locked->SetActive(!page.open);
    if (mark) {
        mark->SetActive(page.open);
        if (page.open) GameUtil::DisableChildRaycastTarget(mark, true);
    }
    if (page.open) return;
    for (const engine::ObjectHandle* h : {&page.touch1, &page.touch2})
        if (GameObject* go = h->Get())
            if (auto* button = go->GetComponent<engine::Button>()) button->interactable = false;
}

void ChooseGame::AddClickEvent(const GamePage& page) {
    // The handlers keep a component handle and an index, so a tap that arrives when the window is
    // gone, or when no page has that index, does nothing.
    engine::ComponentHandle<ChooseGame> self(this);
    const std::size_t index = m_pages.size();
    const auto handler = [self, index](bool open) {
        return [self, index, open](GameObject*, engine::PointerEventData*) {
            ChooseGame* window = self.Get();
            if (window == nullptr || index >= window->m_pages.size()) return;
            const GamePage page = window->m_pages[index];
            if (open) window->OnGameClick(page);
            else window->OnLockedGameClick(page);
        };
    };
    if (page.open) {
        GameUtil::AddClickEvent(page.touch1.Get(), handler(true));
        GameUtil::AddClickEvent(page.touch2.Get(), handler(true));
        return;
    }
    // A locked page answers on its egg too; an open page gets no handler there.
    GameUtil::AddClickEvent(page.touch1.Get(), handler(false));
    GameUtil::AddClickEvent(page.touch2.Get(), handler(false));
    GameUtil::AddClickEvent(page.egg.Get(), handler(false));
}

void ChooseGame::OnLockedGameClick(const GamePage& page) {
    Common::PlaySoundEffect("Common:button");
    GameUtil::PlayButtonClickEffect(page.egg.Get());
    if (GameObject* light = page.light.Get()) GameUtil::PlayButtonClickEffect(light);
    ShowUnlockTip(page.touch1.Get());
}

void ChooseGame::ShowUnlockTip(GameObject* go) {
    GameObject* tip = unlockGameTip.Get();
    if (tip == nullptr || go == nullptr) return;
    auto& tweens = engine::Tweens();
    // A tap during an earlier tip ends that tip's sequence first. Otherwise two sequences would
    // drive the same scale, and the older one would shrink the new tip too early.
    tweens.Kill(kTipTween);
    tweens.KillTarget(engine::TweenKeyOf(*tip));
    tip->SetActive(true);
    tip->transform()->SetPosition(go->transform()->position());
    tip->transform()->SetLocalScale({0, 0, 0});
    engine::Transform& t = *tip->transform();
    // Grows for 0.5 s, stays for 1.25 s and shrinks for 0.5 s, 2.25 s in all. At the end the tip
    // is still active, at scale zero.
    tweens.NewSequence()
        .SetId(kTipTween)
        .Append(engine::TweenLocalScale(tweens, t, 1.0f, 0.5).SetEase(engine::Ease::OutBack))
        .AppendInterval(1.25)
        .Append(engine::TweenLocalScale(tweens, t, 0.0f, 0.5).SetEase(engine::Ease::InBack));
}

void ChooseGame::OnGameClick(const GamePage& page) {
    Common::PlaySoundEffect("Common:button");
    Common::PlaySoundEffect("Common:023");
    const std::string scene = GameUtil::GetPageName(page.pageNumber);
    GameDataManager::SetGetNewGame(scene, false);
    if (auto* effect = GameUtil::PlayParticleFromResourceNew("Particals/linshi/main/click_game", page.touch1.Get(), {0, 0, 0})) {
        const std::string layer = "pop";
        GameUtil::SetRendererOrderAndLayerRecursive(effect->gameObject(), &layer, GetCurrentPopMaxOrder() + 1);
    }
    GameUtil::PlayButtonClickEffect(page.rootPanel.Get());
    DisableCollectedEventListener();
    if (page.pageNumber == PageNumber::P003) BrindlecapHelper::Track("clickButton", {std::int64_t(6)});
    if (page.pageNumber == PageNumber::P005) BrindlecapHelper::Track("clickButton", {std::int64_t(5)});
    // Only the scene name is captured, by value, so the delayed load needs neither the window nor
    // the page.
    engine::Tweens().DelayedCall(0.5, [scene] { LoadingScene::GotoScene(scene, "loading", 1); });
}

void ChooseGame::AdjustScale() {
    engine::RectTransform* content = contentRt.Get();
    if (content == nullptr) return;
    const float unit = GameUtil::GetScreenWidthScaleUnit(1080);
    const float notch = GameUtil::GetNotchScreenOffset();
    // The usable width, without the notch, relative to 1920 design units. With unit 1, a 1920 wide
    // screen and a notch of 96, w is 1824 / 1920 = 0.95, and the content just shrinks to 0.95.
    const float w = (float(engine::Device::screenWidth()) - notch) / 1920.0f / unit;
    if (w <= 1) {
        content->SetLocalScale({w, w, 1});
        return;
    }
    // Wider screens use 90% of the room for scaling, but never go below 1; the early return above
    // guarantees w > 1, which keeps the clamp's bounds in order. What is left over spreads the
    // panels. With w = 1.2, unit 1 and no notch, s is 1.08 and a is 50 * 0.12 = 6, so the four
    // shifts are -12, -3, 6 and 12.
    const float s = std::clamp(0.9f * w, 1.0f, w);
    const float a = (notch + 50) / unit * std::clamp(w - s, 0.0f, 1.0f);
    for (std::size_t i = 0; i < m_pages.size() && i < m_templateX.size(); ++i) {
        GameObject* panel = m_pages[i].rootPanel.Get();
        if (panel == nullptr) continue;
        engine::Vector3 p = panel->transform()->localPosition();
        p.x = m_templateX[i] + kSideShift[i] * a;
        panel->transform()->SetLocalPosition(p);
    }
    content->SetLocalScale({s, s, 1});
}
