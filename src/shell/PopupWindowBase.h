#pragma once
// The base of the game's modal windows. Open windows stack on the sorting layer "pop", 50 orders apart;
// each window scales its content in (its buttons blocked meanwhile) and out, blocks the room's input and
// hides the banner and the more-games button while open, and is destroyed the frame after it hid. Its
// list bookkeeping runs once whether it hid, was destroyed by a scene switch, or both. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"

namespace engine {
class Canvas;
class GameObject;
class Transform;
} // namespace engine
namespace Custom {
class EventTriggerListener;
}

class PopupWindowBase : public engine::Component {
public:
    static const engine::FieldTable& Fields(); // what templates set
    enum class WindowState {
        None = 0,
        StartShow = 1,
        ShowComplete = 2,
        StartHide = 3,
        HideComplete = 4
    };

    WindowState _state = WindowState::None;
    bool _autoDestroy = true;
    engine::ObjectHandle CloseButton;
    bool showCloseBtnNeedDelay = true;
    bool closeBtnFitNotchScreen = false;
    bool playCloseBtnSound = false;
    int curPopMaxOrder = 0;
    float delayHideTime = 0;
    bool cleared = false;

    static inline int _windowSortingDistance = 50;
    static inline int curMaxSortingOrder = 0;

    virtual void Show();
    virtual void Hide(float delay);

    // Shown windows that have not cleaned up yet, in the order of showing.
    static const std::vector<engine::ComponentHandle<PopupWindowBase>>& OpenedWindowList() { return s_opened; }
    static int GetOpenedWindCount() { return int(s_opened.size()); }
    // Destroys every open window and empties the list (the scene switch).
    static void ClearOnLoading();

    void DisableCollectedEventListener();
    void EnableCollectedEventListener();
    // Holds a button back until 1.5 s after the window finished showing.
    void SetButtonToDelay(engine::GameObject* button);
    int GetCurrentPopMaxOrder() const { return curPopMaxOrder; }
    int sortingOrder() const { return _sortingOrder; }
    engine::Transform* contentTransform() const;
    engine::Transform* mask() const;
    WindowState state() const { return _state; }

    // The static stack, as a fresh process has it (tests).
    static void ResetForTests();

protected:
    virtual void OnBeginShow();
    virtual void OnShowComplete();
    virtual void OnBeginHide() {}
    virtual void OnHideComplete() { StopDelayShow(); }
    virtual void CleanOnDestroy() {}

    engine::GameObject* BindButton(engine::GameObject* button, std::function<void()> action);
    engine::GameObject* BindButton(const std::string& childName, std::function<void()> action);
    engine::GameObject* BindCloseButton(const std::string& name, std::function<void()> onClose);
    template <class T>
    T* BindNode(const std::string& name);
    void StopDelayShow();

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void ScaleOut();
    void RaiseNestedOrders();
    void CleanState(bool fromDestroy);
    void StopTasks();

    engine::ObjectHandle _contentTrans;
    engine::ObjectHandle _mask;
    std::vector<engine::ComponentHandle<Custom::EventTriggerListener>> _activeListener;
    int _sortingOrder = 0;
    engine::ComponentHandle<engine::Canvas> _popWindowCanvas;
    std::vector<engine::ObjectHandle> _delayShowList;
    engine::Sequence m_delayShow, m_delayHide;
    bool m_orderPending = false;

    static inline std::vector<engine::ComponentHandle<PopupWindowBase>> s_opened;
};

#include "foundation/RunaHelper.h"

template <class T>
T* PopupWindowBase::BindNode(const std::string& name) {
    engine::GameObject* node = RunaHelper::FindGameObjectByNameInAllChildren(gameObject(), name);
    return node ? node->GetComponent<T>() : nullptr;
}
