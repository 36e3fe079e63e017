#pragma once
// The item bar on the right of the dress-up, hat-design and drawing pages: a column of category cells and
// a scrolling grid of item cells (layout 2), or the grid of one category alone (layout 1). The page
// configures it before its first frame, slides it in and out and hears taps, drag-outs and category
// changes through its callbacks. Locked items are unlocked here: the refresh derives every cell's state
// from the catalogue and the owned list, a tap on a heart-priced item buys it, and a cell that opens
// replays the last tap so the item is applied at once. Cells are held by handle: a page may destroy one
// under the bar. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "economy/ScrollItemUtil.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"

namespace engine {
class PointerEventData;
class ScrollRect;
} // namespace engine

namespace itembar {
// A category's `itemsCount`: the whole number before "+" and the number after it (0 without).
struct ItemsCount {
    int count = 0;
    int suffix = 0;
};
ItemsCount ParseItemsCount(const std::string& text);
// A heart price in decimal; bad text logs and counts as 0.
int ParsePrice(const std::string& text, const std::string& key);
} // namespace itembar

class ScrollBaseLayer : public engine::Component {
public:
    using GameObject = engine::GameObject;
    using CellCallback = std::function<void(ScrollItemUtil*)>;
    using Cell = engine::ComponentHandle<ScrollItemUtil>;

    int m_scrollType = 1;
    bool m_isDrawScroll = false;
    bool m_isScorllBack = false;
    bool m_isDressItems = false;
    std::string m_itemCategory;
    int m_categoryCount = 0;
    std::vector<std::string> m_categoryArray;
    float m_CategorySpace = 0;
    std::string m_selectedCategory;
    std::string m_lastClickedCategoryKey;
    float m_uiWidth = 0;

    engine::ObjectHandle m_uiLayer;
    engine::ObjectHandle m_itemsBar;
    engine::ObjectHandle m_itemsScroll;
    engine::ObjectHandle m_categoryBar;
    engine::ObjectHandle m_categoryScroll;
    engine::ObjectHandle m_shrinkBtn;
    engine::ObjectHandle m_back;
    engine::ObjectHandle m_dragLayer;

    std::vector<Cell> m_allItems;
    std::vector<Cell> m_CategoryItemList;
    std::map<std::string, eItemState> m_itemsState;
    std::map<std::string, std::string> m_selectedIconList;
    std::vector<std::string> m_canUsedItems;
    Cell m_clickedItemIcon;
    engine::Vector2 mLastTouchPos;
    bool m_isShowDialog = false;

    CellCallback OnItemCategoryCallback;
    CellCallback OnItemCustomClick;
    CellCallback OnItemCustomBegin;
    CellCallback OnItemCustomFirstDragOut;
    CellCallback OnItemCustomMoving;
    CellCallback OnItemCustomEnd;
    std::function<void()> m_clickBackCallback;
    std::function<void()> m_clickUpCallback;

    // Keys whose scroll demo has played, shared by every bar for the run.
    static inline std::vector<std::string> s_demoInfos;
    static inline std::vector<std::string> s_demoInfos2;

    static const engine::FieldTable& Fields();

    // ---- configuration, before the first frame ----
    void init(int scrollType, bool isDrawScroll);
    // The three spacing numbers besides categorySpace are taken and have no effect.
    void InitCategoryIcons(int categoryCount, float padding, float originSpace, const std::vector<std::string>& categories,
                           float categorySpace, float categoryOffset);
    void updataCloseBtn() { m_isScorllBack = true; }

    // ---- use ----
    // The seconds until the bar rests (0 when not animated).
    float show(bool animate, float delay, bool playSound);
    void hide(bool animate, bool hideAll, float delay, bool playSound);
    void ClickedCategoryByKey(const std::string& key);
    void SetItemIsSelected(const std::string& category, int index, bool selected);
    std::string GetCategoryChoosedKey(const std::string& category) const;
    float PlayCategoryScrollRectDemoAction(float delay, const std::string& demoKey, float backValue);
    float PlayScrollBarDemoAction(engine::ScrollRect* view, float delay, const std::string& key);
    float playScrollBarDemoActionSpecal(engine::ScrollRect* view, float delay, const std::string& key);

    // ---- lock states ----
    void refreshItems(bool isSwitchCategory);
    void ClickedItem(ScrollItemUtil* icon, GameObject* sender);
    std::vector<std::string> GetCanUsedItems(const std::vector<std::string>& categories);

    // ---- touches on an item cell ----
    void OnTouchBegin(GameObject* sender, engine::PointerEventData* event);
    void OnMoving(GameObject* sender, engine::PointerEventData* event);
    void OnTouchEnd(GameObject* sender, engine::PointerEventData* event);

    void LoadItemsWithCategory(const std::string& category);
    void RefreshItemsSelectState(const std::string& category);
    engine::ScrollRect* itemsScrollView() const;
    engine::ScrollRect* categoryScrollView() const;
    // The cells alive now, in order.
    std::vector<ScrollItemUtil*> items() const;
    std::vector<ScrollItemUtil*> categoryCells() const;

    // The demo lists as a fresh run has them (tests).
    static void ResetForTests() {
        s_demoInfos.clear();
        s_demoInfos2.clear();
    }

protected:
    void Awake() override;
    void Start() override;

private:
    void Build();
    void FindParts();
    void MakeCategoryCells();
    void ChooseCategory(ScrollItemUtil* cell);
    void MakeItemCells(const std::string& category);
    enum class CellKind {
        Extra,
        Item,
        DrawnHat
    };
    ScrollItemUtil* MakeItemCell(int index, const std::string& icon, CellKind kind, const std::string& category);
    void refreshItem(ScrollItemUtil* cell, eItemState state, bool isSwitchCategory);
    void BuyWithHearts(ScrollItemUtil* icon, GameObject* sender);
    void OnShrinkButton();
    std::string ButtonSprite() const;
    void SetButtonSprite(GameObject* button, const std::string& sprite);
    void RestoreSavedScale(GameObject* go);
    engine::Vector2 TouchPoint(ScrollItemUtil* cell, engine::PointerEventData* event, engine::Vector3* world) const;

    bool m_built = false;
    engine::Vector3 m_restPosition;
    // Bumped whenever the item cells are made anew, so a replay running over the old ones stops.
    int m_itemsGeneration = 0;
};
