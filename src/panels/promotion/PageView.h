#pragma once
// The promote page's banner strip: a scroll view that moves page by page. A quick swipe (more than 50
// pixels in under 0.2 s of real time) turns one page in its direction; a slower drag turns one only when
// the content travelled more than half the view's size delta; anything else settles back. Between drags
// the content glides to its page, a fifth of the rest per frame. Two fingers, the wheel and buttons other
// than the primary one do not move pages, and losing the app's focus ends a drag as a release would.
// The dot indicator beside it builds its dots in code once it has started. Main thread.
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/ObjectHandle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIEvent.h"

namespace engine {
class FieldTable;
class GameObject;
class Image;
class Material;
class Sprite;
} // namespace engine

namespace MoreGame::UI {

class IPage {
public:
    virtual ~IPage() = default;
    virtual void ShowPage(int pageIndex) = 0;
};

class PageIndicator;

class PageView : public engine::ScrollRect,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler,
                 public engine::ILayoutController,
                 public IPage {
public:
    static const engine::FieldTable& Fields();

    float m_dragTime = 0;
    bool m_drag = false;
    engine::Vector2 m_end;
    int m_currentPage = 0;
    bool _enableUpdate = false;
    engine::Vector2 m_contentPos;
    // A copy of the last drag event: a focus loss ends the drag with it after the gesture's own data has gone.
    std::optional<engine::PointerEventData> m_dragEventData;
    engine::ComponentHandle<PageIndicator> pageIndicator;
    float pageDamp = 0.2f;
    bool dragEnableOutSide = true;
    bool autoInit = true;
    engine::UIEvent<> onScrollOver;
    engine::UIEvent<int> onPageChange;
    bool m_isIn = false;

    // The last page's index (0 without pages) and the current one.
    int totalPage() const;
    int currentPage() const { return m_currentPage; }

    void ShowPage(int pageIndex) override { GotoPage(pageIndex, true); }
    void GotoPage(int pageIndex, bool anim);
    void PrevPage();
    void NextPage();
    bool HasPrevPage() const { return m_currentPage > 0; }
    bool HasNextPage() const { return m_currentPage < totalPage(); }
    PageView* Init(int page);

    void OnBeginDrag(engine::PointerEventData* eventData) override;
    void OnDrag(engine::PointerEventData* eventData) override;
    void OnEndDrag(engine::PointerEventData* eventData) override;
    void OnPointerUp(engine::PointerEventData* eventData) override { OnEndDrag(eventData); }
    void OnPointerExit(engine::PointerEventData*) override { m_isIn = false; }
    void OnScroll(engine::PointerEventData*) override {}

    // The layout pass: the pages' set-up while autoInit is on.
    void SetLayout() override;

protected:
    void LateUpdate() override;
    void OnApplicationFocus(bool focused) override;

private:
    bool ReceivesRays() const;
    int axis() const { return horizontal ? 0 : 1; }
};

class PageIndicator : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    std::shared_ptr<engine::Sprite> defaultState;
    std::shared_ptr<engine::Sprite> selectedState;
    bool interactive = true;
    float space = 0;
    float m_PageItemWidth = 0;
    float m_PageItemHeight = 0;
    std::shared_ptr<engine::Material> material;
    int m_prevPage = 0;
    engine::Rect m_layer;
    std::vector<engine::ComponentHandle<engine::Image>> children;
    bool isInit = false;

    // The pager the dots turn; held by handle, so a pager that is gone turns nothing.
    void SetIPage(engine::Component* pager) { m_IPage = engine::ComponentHandle<engine::Component>(pager); }
    // One dot per page, laid out in a row about the centre; acts once started, with both sprites.
    void Build(int count);
    void ShowPage(int pageIndex);
    void OnPageItemClick(engine::GameObject* item, engine::PointerEventData* eventData);

protected:
    void Start() override { isInit = true; }

private:
    IPage* iPage() const;
    engine::ComponentHandle<engine::Component> m_IPage;
};

} // namespace MoreGame::UI
