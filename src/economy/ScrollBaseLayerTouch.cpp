// Touches on an item cell: a press and release is a tap; a drag to the left out of the bar lifts a copy of
// the item onto the page (or, for a locked item, is taken as its tap); any other drag cancels the tap
// and scrolls the grid.
#include <cmath>

#include "economy/ScrollBaseLayer.h"
#include "economy/YQGameManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "shell/GameUtil.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::GameObject;

constexpr float kDragOutLeft = 20;
constexpr float kDragOutRise = 30;

ScrollItemUtil* CellOf(GameObject* sender) { return sender ? sender->GetComponent<ScrollItemUtil>() : nullptr; }

} // namespace

// The finger's screen point, and its point on the cell's canvas (where a lifted copy goes). The drag-out
// thresholds are screen pixels, so the screen point is the pointer's own: run through the page's main
// camera, a point on an overlay canvas (whose world units are pixels) came out hundreds of times too far
// apart and no drag ever lifted a copy on a page with a world camera.
engine::Vector2 ScrollBaseLayer::TouchPoint(ScrollItemUtil* cell, engine::PointerEventData* event,
                                            engine::Vector3* world) const {
    engine::Vector3 point = cell->transform()->position();
    if (event == nullptr) {
        if (world) *world = point;
        return {point.x, point.y};
    }
    point = {event->position.x, event->position.y, 0};
    if (auto* rect = cell->gameObject()->GetComponent<engine::RectTransform>())
        engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, event->position, event->pressEventCamera(), point);
    if (world) *world = point;
    return event->position;
}

void ScrollBaseLayer::OnTouchBegin(GameObject* sender, engine::PointerEventData* event) {
    ScrollItemUtil* cell = CellOf(sender);
    if (cell == nullptr) return;
    if (OnItemCustomBegin) OnItemCustomBegin(cell);
    mLastTouchPos = TouchPoint(cell, event, nullptr);
    m_isShowDialog = false;
    cell->m_isMoved = false;
    cell->m_isCloned = false;
    cell->m_cloneNode = {};
    cell->m_isClick = true;
}

void ScrollBaseLayer::OnMoving(GameObject* sender, engine::PointerEventData* event) {
    if (m_isShowDialog) return;
    ScrollItemUtil* cell = CellOf(sender);
    if (cell == nullptr) return;
    engine::Vector3 world;
    const engine::Vector2 screen = TouchPoint(cell, event, &world);
    if (!cell->m_isCanDrag) {
        m_isShowDialog = true;
        return;
    }
    if (!cell->m_isMoved && mLastTouchPos.x - screen.x > kDragOutLeft &&
        std::fabs(screen.y - mLastTouchPos.y) <= kDragOutRise) {
        if (cell->CheckItemLock()) {
            m_isShowDialog = true;
            ClickedItem(cell, sender);
            return;
        }
        YQGameManager::setClickItem(cell->getItemKey());
        cell->setNewIconVisible(false);
        cell->m_isClick = false;
        cell->m_isMoved = true;
        if (engine::ScrollRect* view = itemsScrollView()) view->SetEnabled(false);
        if (cell->m_cloneNode.Get() == nullptr) {
            cell->m_isCloned = true;
            GameObject* icon = cell->m_isDiy ? cell->getSpriteSpecialIcon() : cell->getSpriteIcon();
            GameObject* copy = GameUtil::cloneToNode(icon, m_dragLayer.Get());
            if (copy != nullptr) {
                copy->SetName(copy->name() + "[clone]");
                copy->transform()->SetPosition(cell->transform()->position());
                copy->transform()->SetLocalRotation(cell->transform()->localRotation());
                copy->transform()->SetLocalScale(icon->transform()->localScale());
                const ScrollItemsConfig* row =
                    cell->getUserTag() >= 1 ? ScrollItemsConfigWrap::Tem(cell->getItemKey()) : nullptr;
                // A drawn hat's picture is made at run time from its file, which a copy does not carry.
                if (cell->m_isDiy) {
                    auto* from = icon->GetComponent<engine::Image>();
                    auto* to = copy->GetComponent<engine::Image>();
                    if (from && to) to->sprite = from->sprite;
                }
                // The plain icon, even when the cell shows its selected one.
                if (row != nullptr && !cell->m_isDiy) {
                    if (row->isAtlas)
                        GameUtil::setDynamicSprite(copy, row->iconPath, row->IconName, true, true);
                    else
                        GameUtil::changeDynamicSprite(copy, row->iconPath, row->IconName, true, true);
                }
            }
            cell->m_cloneNode = engine::ObjectHandle(copy);
            if (OnItemCustomFirstDragOut) OnItemCustomFirstDragOut(cell);
        }
        return;
    }
    cell->m_isClick = false;
    if (GameObject* copy = cell->m_cloneNode.Get()) {
        copy->transform()->SetPosition(world);
        if (OnItemCustomMoving) OnItemCustomMoving(cell);
    }
}

void ScrollBaseLayer::OnTouchEnd(GameObject* sender, engine::PointerEventData*) {
    if (m_isShowDialog) return;
    if (engine::ScrollRect* view = itemsScrollView()) view->SetEnabled(true);
    ScrollItemUtil* cell = CellOf(sender);
    if (cell == nullptr) return;
    Cell alive(cell);
    if (cell->m_isClick)
        ClickedItem(cell, sender);
    else if (cell->m_isMoved && OnItemCustomEnd)
        OnItemCustomEnd(cell);
    // The page may have made the cells anew in its callback.
    if ((cell = alive.Get()) == nullptr) return;
    if (GameObject* copy = cell->m_cloneNode.Get()) GameObject::DestroyImmediate(copy);
    cell->m_cloneNode = {};
}
