/*
 * Takes a window through one pass of states: Show moves it from None to StartShow, the end of the
 * scale tween to ShowComplete, Hide to StartHide and the end of ScaleOut to HideComplete, on which
 * Update cleans up and destroys it. Tweens and timers hold a handle and look the window up again
 * when they fire, since it may be gone by then. The list of open windows is static: Show derives
 * the next sorting order from it, and CleanState gives the room its input back once it is empty.
 */
#include "shell/PopupWindowBase.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "shell/AdUtil.h"
#include "shell/Common.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"

using engine::GameObject;

namespace {

engine::TweenManager& T() { return engine::Tweens(); }

// Reads the open windows instead of a counter, so the order of closing does not matter: with
// windows at 50 and 100 the next gets 150, even after the one at 50 closes, and with none open it
// starts again at 50.
int HighestOpenOrder() {
    int highest = 0;
    for (const auto& h : PopupWindowBase::OpenedWindowList())
        if (const PopupWindowBase* w = h.Get()) highest = std::max(highest, w->sortingOrder());
    return highest;
}

void KillIfActive(engine::Sequence& seq) {
    if (seq.isActive()) seq.Kill();
    seq = engine::Sequence();
}

} // namespace

engine::Transform* PopupWindowBase::contentTransform() const {
    GameObject* content = _contentTrans.Get();
    return content ? content->transform() : transform();
}

engine::Transform* PopupWindowBase::mask() const {
    GameObject* m = _mask.Get();
    return m ? m->transform() : nullptr;
}

void PopupWindowBase::ResetForTests() {
    s_opened.clear();
    curMaxSortingOrder = 0;
}

void PopupWindowBase::Show() {
    if (_state != WindowState::None) return;
    Common::PlaySoundEffect("Common:popup");
    auto* canvas = gameObject()->GetComponent<engine::Canvas>();
    if (canvas == nullptr) {
        canvas = gameObject()->AddComponent<engine::Canvas>();
        canvas->SetSortingLayerName("pop");
        gameObject()->AddComponent<engine::GraphicRaycaster>();
    }
    _popWindowCanvas = engine::ComponentHandle<engine::Canvas>(canvas);
    const int order = HighestOpenOrder() + _windowSortingDistance;
    canvas->SetSortingOrder(order);
    _sortingOrder = order;
    curPopMaxOrder = order;
    curMaxSortingOrder = order;
    GameUtil::DisableWorldEventOnPopupOpen();
    gameObject()->SetActive(true);

    GameObject* maskGo = nullptr;
    GameObject* frame = nullptr;
    for (std::size_t i = 0; i < gameObject()->childCount(); ++i) {
        GameObject* child = gameObject()->GetChild(i);
        if (!maskGo && child->name() == "mask") maskGo = child;
        if (!frame && child->name() == "frame") frame = child;
    }
    if (maskGo) {
        _mask = maskGo->handle();
        Custom::EventTriggerListener::Get(maskGo);
    }
    // With both children the root goes straight to full size, so the mask stands at once and only
    // the frame scales; otherwise the whole window is the content and scales as one.
    if (maskGo && frame) {
        transform()->SetLocalScale({1, 1, 1});
        _contentTrans = frame->handle();
    } else {
        _contentTrans = gameObject()->handle();
    }
    s_opened.emplace_back(this);

    engine::Transform* content = contentTransform();
    content->SetLocalScale({0, 0, 0});
    _state = WindowState::StartShow;
    T().KillTarget(engine::TweenKeyOf(*content));
    engine::ComponentHandle<PopupWindowBase> self(this);
    engine::TweenLocalScale(T(), *content, 1.0f, 0.5).SetEase(engine::Ease::OutBack).OnComplete([self] {
        if (PopupWindowBase* w = self.Get()) {
            w->_state = WindowState::ShowComplete;
            w->OnShowComplete();
        }
    });
    OnBeginShow();
    m_orderPending = true; // raised at the end of this frame, once the window's children exist
}

void PopupWindowBase::OnBeginShow() {
    showCloseBtnNeedDelay = false;
    if (GameObject* close = CloseButton.Get(); close && closeBtnFitNotchScreen) {
        engine::Vector3 p = close->transform()->localPosition();
        p.x -= GameUtil::GetNotchScreenOffset();
        close->transform()->SetLocalPosition(p);
    }
    BannerUtil::HideBannarAd(false);
    GameUtil::hideMiniGameMoreGame();
    _activeListener.clear();
    // Inactive children count too, but listeners already disabled are left out, so that
    // EnableCollectedEventListener does not switch on one that was off before the window opened.
    for (auto* listener : gameObject()->GetComponentsInChildren<Custom::EventTriggerListener>(true)) {
        if (listener->enabled()) _activeListener.emplace_back(listener);
    }
    DisableCollectedEventListener();
}

// The window takes input from here on; the buttons held in _delayShowList follow 1.5 s later,
// unless Hide stops the timer first.
void PopupWindowBase::OnShowComplete() {
    EnableCollectedEventListener();
    KillIfActive(m_delayShow);
    engine::ComponentHandle<PopupWindowBase> self(this);
    m_delayShow = T().DelayedCall(1.5, [self] {
        PopupWindowBase* w = self.Get();
        if (w == nullptr) return;
        for (const auto& h : w->_delayShowList)
            if (GameObject* go = h.Get()) go->SetActive(true);
    });
    m_delayShow.SetTarget(engine::TweenTargetOf(*this));
}

// Works only from ShowComplete, so a call during the opening scale, or a second one while hiding,
// is ignored. The close button's delay of 0.125 plus the 0.2 of ScaleOut makes 0.325 s from click
// to HideComplete.
void PopupWindowBase::Hide(float delay) {
    if (_state != WindowState::ShowComplete) return;
    StopDelayShow();
    Common::PlaySoundEffect("Common:close");
    delayHideTime = delay;
    _state = WindowState::StartHide;
    DisableCollectedEventListener();
    if (GameObject* close = CloseButton.Get()) close->SetActive(false);
    if (delay <= 0) {
        OnBeginHide();
        ScaleOut();
        return;
    }
    engine::ComponentHandle<PopupWindowBase> self(this);
    m_delayHide = T().DelayedCall(delay, [self] {
        if (PopupWindowBase* w = self.Get()) {
            w->OnBeginHide();
            w->ScaleOut();
        }
    });
    m_delayHide.SetTarget(engine::TweenTargetOf(*this));
}

void PopupWindowBase::ScaleOut() {
    engine::Transform* content = contentTransform();
    T().KillTarget(engine::TweenKeyOf(*content));
    engine::ComponentHandle<PopupWindowBase> self(this);
    engine::TweenLocalScale(T(), *content, 0.0f, 0.2).OnComplete([self] {
        if (PopupWindowBase* w = self.Get()) {
            // Runs before the state changes, so a subclass still sees StartHide here; the next
            // Update then destroys the window.
            w->OnHideComplete();
            w->_state = WindowState::HideComplete;
        }
    });
}

void PopupWindowBase::Update() {
    if (_state == WindowState::HideComplete) {
        CleanState(false);
        GameObject::Destroy(gameObject());
    } else if (_state == WindowState::None) {
        // Holds an unshown window at scale 0; once Show has left None, the tween owns the scale.
        transform()->SetLocalScale({0, 0, 0});
    }
}

void PopupWindowBase::LateUpdate() {
    if (!m_orderPending) return;
    m_orderPending = false;
    RaiseNestedOrders();
}

// Adds to the orders the children already have, so it may run only once per window, which
// m_orderPending sees to: a nested canvas at 2 in a window at 100 becomes 102, and a second pass
// would make it 202.
void PopupWindowBase::RaiseNestedOrders() {
    auto* own = _popWindowCanvas.Get();
    if (own) own->overrideSorting = true;
    for (auto* canvas : gameObject()->GetComponentsInChildren<engine::Canvas>(false)) {
        if (canvas == own) continue;
        canvas->SetSortingOrder(canvas->sortingOrder() + _sortingOrder);
        curPopMaxOrder = std::max(curPopMaxOrder, canvas->sortingOrder());
    }
    for (auto* renderer : gameObject()->GetComponentsInChildren<engine::RendererComponent>(false)) {
        renderer->SetSortingOrder(renderer->sortingOrder() + _sortingOrder);
        curPopMaxOrder = std::max(curPopMaxOrder, renderer->sortingOrder());
    }
    GameUtil::SetGameObjectLayer(transform(), engine::LayerMask::NameToLayer("UI"), true);
}

void PopupWindowBase::OnDestroy() {
    CleanOnDestroy();
    CleanState(true);
}

// Reached twice in a normal close, from Update and again from OnDestroy; the cleared flag lets the
// list and the room's input be handled only the first time, while StopTasks may repeat.
void PopupWindowBase::CleanState(bool fromDestroy) {
    engine::LogInfo(std::string("CleanState :") + (fromDestroy ? "True" : "False") + " " + gameObject()->name() +
                    " opened window count:" + std::to_string(s_opened.size()));
    if (!cleared) {
        cleared = true;
        const auto self = id();
        std::erase_if(s_opened, [self](const engine::ComponentHandle<PopupWindowBase>& h) { return h.id() == self; });
        curMaxSortingOrder = HighestOpenOrder() + _windowSortingDistance;
        if (s_opened.empty() && GameUtil::qvPopupCount == 0) {
            GameUtil::ActiveWorldEventOnPopupClose();
            // A window destroyed without hiding first, as in a scene switch, leaves the banner and
            // the more-games button alone.
            if (!fromDestroy) {
                GameUtil::showMiniGameMoreGame();
                BannerUtil::ShowLastBannarAd();
            }
        }
    }
    StopTasks();
}

void PopupWindowBase::StopTasks() {
    KillIfActive(m_delayHide);
    KillIfActive(m_delayShow);
    m_orderPending = false;
}

void PopupWindowBase::StopDelayShow() { KillIfActive(m_delayShow); }

void PopupWindowBase::ClearOnLoading() {
    // The list is emptied before the loop, because CleanState erases from s_opened as windows go
    // and must not change the vector being walked.
    const auto windows = std::exchange(s_opened, {});
    for (const auto& h : windows)
        if (PopupWindowBase* w = h.Get()) GameObject::Destroy(w->gameObject());
}

void PopupWindowBase::DisableCollectedEventListener() {
    for (const auto& h : _activeListener)
        if (auto* l = h.Get()) l->SetEnabled(false);
}

void PopupWindowBase::EnableCollectedEventListener() {
    for (const auto& h : _activeListener)
        if (auto* l = h.Get()) l->SetEnabled(true);
}

// Call it before the 1.5 s timer fires: the list is walked once then, and a button added later
// stays inactive.
void PopupWindowBase::SetButtonToDelay(GameObject* button) {
    if (button == nullptr) return;
    button->SetActive(false);
    _delayShowList.push_back(button->handle());
}

// The close button is silent here by default, since Hide plays its own sound. It is compared at
// the click, so CloseButton may be set after binding, as BindCloseButton does. The action comes
// last because it may destroy the window.
GameObject* PopupWindowBase::BindButton(GameObject* button, std::function<void()> action) {
    if (button == nullptr) return nullptr;
    engine::ComponentHandle<PopupWindowBase> self(this);
    GameUtil::AddClickEvent(button, [self, action = std::move(action)](GameObject* sender, engine::PointerEventData*) {
        PopupWindowBase* w = self.Get();
        if (w == nullptr) return;
        if (!(w->CloseButton.Get() == sender && !w->playCloseBtnSound)) Common::PlaySoundEffect("Common:button");
        GameUtil::PlayButtonClickEffect(sender);
        if (action) action();
    });
    return button;
}

GameObject* PopupWindowBase::BindButton(const std::string& childName, std::function<void()> action) {
    return BindButton(RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), childName), std::move(action));
}

// onClose runs first and may close or destroy the window itself, so the handle is looked up again,
// and Hide ignores a window already hiding.
GameObject* PopupWindowBase::BindCloseButton(const std::string& name, std::function<void()> onClose) {
    engine::ComponentHandle<PopupWindowBase> self(this);
    GameObject* button = BindButton(name, [self, onClose = std::move(onClose)] {
        if (onClose) onClose();
        if (PopupWindowBase* w = self.Get()) w->Hide(0.125f);
    });
    CloseButton = button ? button->handle() : engine::ObjectHandle();
    return button;
}
