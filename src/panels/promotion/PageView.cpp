/*
 * Moves a scroll view's content so that it comes to rest on one page at a time, and keeps a row of
 * dots in step. A drag is recorded at its start and judged at its end; page turns go through
 * GotoPage, which sets the target m_end, and LateUpdate glides the content there. While m_drag is
 * set the base scroll view moves the content, otherwise the glide does, as long as _enableUpdate
 * is on. The indicator reports taps back through IPage, and Build makes its dots only once it has
 * started.
 */
#include "panels/promotion/PageView.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/json/FieldReflection.h"
#include "engine/templates/LinkFields.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/QuovaEventTriggerListener.h"

namespace MoreGame::UI {

namespace {

constexpr float kQuickSwipePixels = 50;
constexpr float kQuickSwipeSeconds = 0.2f;

float Along(engine::Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

bool MoreThanOneFinger() { return engine::Input::touchCount() > 1; }

} // namespace

const engine::FieldTable& PageView::Fields() {
    using T = PageView;
    static const engine::FieldTable table = engine::FieldTable::Of<T>()
                                                .Inherit<engine::ScrollRect>()
                                                .Add("pageIndicator", &T::pageIndicator)
                                                .Add("pageDamp", &T::pageDamp)
                                                .Add("dragEnableOutSide", &T::dragEnableOutSide)
                                                .Add("autoInit", &T::autoInit);
    return table;
}

// The index of the last page, not the number of pages: 4 children give 3. No page and one page
// both give 0, so a caller that needs a count must rule out empty content first, as Init does.
int PageView::totalPage() const {
    engine::RectTransform* c = content.Get();
    if (c == nullptr || c->childCount() == 0) return 0;
    return int(c->childCount()) - 1;
}

PageView* PageView::Init(int) {
    engine::RectTransform* c = content.Get();
    if (c == nullptr || c->childCount() == 0) return this;
    // The pivot fixes the edge where the pages begin, left or top. With both directions on,
    // horizontal wins, as it does in axis().
    if (horizontal)
        c->SetPivot({0, 0.5f});
    else if (vertical)
        c->SetPivot({0.5f, 1});
    if (PageIndicator* dots = pageIndicator.Get()) {
        dots->SetIPage(this);
        // Repeated layout passes come through here; Build returns at once when the number of dots
        // already matches.
        dots->Build(totalPage() + 1);
    }
    return this;
}

void PageView::SetLayout() {
    if (autoInit) Init(0);
}

void PageView::GotoPage(int pageIndex, bool anim) {
    // The drag ends before the checks, so the content can settle even when the request is for the
    // current page or an invalid one.
    m_drag = false;
    if (pageIndex == m_currentPage) return;
    engine::RectTransform* c = content.Get();
    if (c == nullptr || pageIndex < 0 || std::size_t(pageIndex) >= c->childCount()) return;
    m_currentPage = pageIndex;
    // The content moves opposite to the page's place in it: a page at x = 1440 needs the content
    // at x = -1440.
    if (auto* page = dynamic_cast<engine::RectTransform*>(c->GetChild(std::size_t(pageIndex))))
        m_end = engine::Vector2{} - page->anchoredPosition();
    _enableUpdate = true;
    onPageChange.Invoke(pageIndex);
    if (PageIndicator* dots = pageIndicator.Get()) dots->ShowPage(pageIndex);
    // A jump happens after the listeners have run, and it does not raise onScrollOver.
    if (!anim) {
        _enableUpdate = false;
        SetContentAnchoredPosition(m_end);
    }
}

void PageView::PrevPage() {
    if (m_currentPage > 0) GotoPage(m_currentPage - 1, true);
}

void PageView::NextPage() {
    if (m_currentPage < totalPage()) GotoPage(m_currentPage + 1, true);
}

bool PageView::ReceivesRays() const {
    const engine::Graphic* graphic = gameObject()->GetComponent<engine::Graphic>();
    return graphic != nullptr && graphic->raycastTarget;
}

void PageView::OnBeginDrag(engine::PointerEventData* eventData) {
    if (eventData == nullptr || MoreThanOneFinger() || !ReceivesRays()) return;
    if (eventData->button != engine::PointerEventData::InputButton::Left) return;
    m_drag = true;
    // Needed for a release that turns no page: m_end still holds the current page's position, and
    // the glide goes back there.
    _enableUpdate = true;
    m_isIn = true;
    if (engine::RectTransform* c = content.Get()) m_contentPos = c->anchoredPosition();
    m_dragTime = engine::Time::realtimeSinceStartup();
    ScrollRect::OnBeginDrag(eventData);
}

void PageView::OnDrag(engine::PointerEventData* eventData) {
    if (eventData == nullptr || MoreThanOneFinger()) return;
    // m_isIn is set only when a drag begins, so with dragEnableOutSide off, a finger that has left
    // the view moves nothing until its next drag.
    if (!dragEnableOutSide && !m_isIn) return;
    m_dragEventData = *eventData;
    if (ReceivesRays()) ScrollRect::OnDrag(eventData);
}

void PageView::OnEndDrag(engine::PointerEventData* eventData) {
    // One release can arrive both as a pointer-up and as the end of the drag; testing m_drag lets
    // only the first of them turn a page.
    if (eventData == nullptr || !ReceivesRays() || !m_drag) return;
    if (eventData->button != engine::PointerEventData::InputButton::Left) return;
    m_drag = false;
    ScrollRect::OnEndDrag(eventData);
    const int a = axis();
    const engine::Vector2 moved = eventData->position - eventData->pressPosition;
    const float elapsed = engine::Time::realtimeSinceStartup() - m_dragTime;
    if (moved.magnitude() > kQuickSwipePixels && elapsed < kQuickSwipeSeconds) {
        // The swipe must lie within 60 degrees of the scroll axis. In a horizontal view (-80, 30)
        // is 85 pixels long and gives -0.94, so the next page; (-30, -60) gives -0.45, which turns
        // nothing, and the distance rule below is not tried either.
        const float direction = Along(moved.normalized(), a);
        // Content follows the finger: a leftward swipe shows the next page, an upward one in a vertical view too.
        const bool forward = a == 0 ? direction <= -0.5f : direction >= 0.5f;
        const bool backward = a == 0 ? direction >= 0.5f : direction <= -0.5f;
        if (forward)
            NextPage();
        else if (backward)
            PrevPage();
        return;
    }
    engine::RectTransform* c = content.Get();
    if (c == nullptr) return;
    // With a size delta of 1000 the limit is 500: horizontal content that went from 0 to -600
    // turns to the next page, while -400 glides back.
    const float travel = Along(c->anchoredPosition() - m_contentPos, a);
    const float half = Along(gameObject()->GetComponent<engine::RectTransform>()->sizeDelta(), a) / 2;
    if (a == 0) {
        if (travel > half)
            PrevPage();
        else if (travel < -half)
            NextPage();
    } else {
        // The signs are swapped against the horizontal case, because content that moves up, to a
        // larger y, uncovers the page below.
        if (travel > half)
            NextPage();
        else if (travel < -half)
            PrevPage();
    }
}

void PageView::LateUpdate() {
    // The base update runs only during a drag; at other times it would move the content as well
    // and compete with the glide.
    if (m_drag) {
        ScrollRect::LateUpdate();
        return;
    }
    if (!_enableUpdate) return;
    engine::RectTransform* c = content.Get();
    if (c == nullptr) return;
    const engine::Vector2 at = c->anchoredPosition();
    // Each frame covers the share pageDamp of what is left, so at 0.2 a distance of 100 becomes
    // 80, then 64. Such steps shrink without ever arriving, hence the snap once a single unit or
    // less remains.
    if (std::fabs(Along(at, axis()) - Along(m_end, axis())) > 1) {
        SetContentAnchoredPosition(engine::Vector2::Lerp(at, m_end, pageDamp));
    } else {
        SetContentAnchoredPosition(m_end);
        // Cleared before the event, so a listener that calls GotoPage can start a new glide.
        _enableUpdate = false;
        onScrollOver.Invoke();
    }
}

void PageView::OnApplicationFocus(bool focused) {
    if (focused) return;
    m_isIn = false;
    if (m_dragEventData) {
        // OnEndDrag gets a local copy of the saved event. The event stays stored after its drag,
        // but has no effect when m_drag is off.
        engine::PointerEventData last = *m_dragEventData;
        OnEndDrag(&last);
    }
}

// --- Dots ------------------------------------------------------------------------------------------------------

const engine::FieldTable& PageIndicator::Fields() {
    using T = PageIndicator;
    static const engine::FieldTable table = engine::FieldTable::Of<T>()
                                                .Add("interactive", &T::interactive)
                                                .Add("space", &T::space)
                                                .Add("m_PageItemWidth", &T::m_PageItemWidth)
                                                .Add("m_PageItemHeight", &T::m_PageItemHeight);
    return table;
}

// Null when the pager is gone or its component does not implement IPage.
IPage* PageIndicator::iPage() const { return dynamic_cast<IPage*>(m_IPage.Get()); }

void PageIndicator::ShowPage(int pageIndex) {
    if (pageIndex == m_prevPage) return;
    auto dot = [this](int i) -> engine::Image* {
        return i >= 0 && std::size_t(i) < children.size() ? children[std::size_t(i)].Get() : nullptr;
    };
    if (engine::Image* old = dot(m_prevPage)) old->sprite = defaultState;
    if (engine::Image* now = dot(pageIndex)) now->sprite = selectedState;
    // Recorded even when no dot exists for the page yet; Build later gives the selected sprite to
    // the dot of this index.
    m_prevPage = pageIndex;
}

void PageIndicator::OnPageItemClick(engine::GameObject* item, engine::PointerEventData*) {
    IPage* pager = iPage();
    if (pager == nullptr || item == nullptr || engine::Input::touchCount() > 1) return;
    engine::Transform* parent = item->transform()->parent();
    if (parent == nullptr) return;
    // The dot's place among its siblings is the page number, so the dots must come first under
    // their parent and stay in page order.
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i) == item->transform()) {
            pager->ShowPage(int(i));
            return;
        }
}

void PageIndicator::Build(int count) {
    if (!isInit || int(children.size()) == count || !defaultState || !selectedState) return;
    const engine::Vector3 bounds = defaultState->bounds().size();
    const float width = bounds.x * 15;
    const float height = bounds.y * 15;
    std::vector<engine::ComponentHandle<engine::Image>> dots;
    for (int i = 0; i < count; ++i) {
        // Dots that still exist are reused and keep their click handler; only missing ones are
        // created, so no dot gets the handler twice.
        engine::Image* dot = std::size_t(i) < children.size() ? children[std::size_t(i)].Get() : nullptr;
        if (dot == nullptr) {
            engine::GameObject* go = engine::GameObject::Create("PageItem", gameObject());
            go->AddComponent<engine::RectTransform>();
            dot = go->AddComponent<engine::Image>();
            if (interactive)
                Quova::MODULE::EventTriggerListener::Get(go)->OnClick.Add(this, &PageIndicator::OnPageItemClick);
        }
        dot->sprite = i == m_prevPage ? selectedState : defaultState;
        if (material) dot->material = material;
        engine::RectTransform* rect = dot->rectTransform();
        rect->SetSizeDelta({width, height});
        rect->SetLocalScale({1, 1, 1});
        rect->SetAnchoredPosition({(width + 5 * space) * float(i) - (width + space) * float(count - 1) / 2, 0});
        dots.emplace_back(dot);
    }
    children = std::move(dots);
}

} // namespace MoreGame::UI
