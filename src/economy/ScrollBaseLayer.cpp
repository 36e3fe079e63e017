// The bar's building, sliding, categories, item cells, selection and scroll demos.
#include "economy/ScrollBaseLayer.h"

#include <algorithm>
#include <charconv>

#include "economy/DragScrollRect.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/DynamicAsset.h"
#include "foundation/RunaHelper.h"
#include "shell/Common.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/GameUtil.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// One atlas in two spellings: setDynamicSprite and updateAtlasPath are given the bare path here,
// setBgIcon the one with the trailing slash.
constexpr const char* kP001 = "UI/Atlas/p001";
constexpr const char* kP001Folder = "UI/Atlas/p001/";
constexpr double kSlideSeconds = 0.6;
constexpr double kPanelSeconds = 0.2;
constexpr float kDemoSeconds = 0.5f;

engine::TweenManager& T() { return engine::Tweens(); }

// A null parent yields null, so lookups can be nested, as FindParts does for "draglayer", and
// checked once at the end.
GameObject* Child(GameObject* parent, const char* name) {
    return parent ? RunaHelper::FindGameObjectByNameInAllChildren(parent, name) : nullptr;
}

// An empty key never counts as played and Record never stores one, so a demo with an empty key
// runs again on every call.
bool Played(const std::vector<std::string>& list, const std::string& key) {
    return !key.empty() && std::find(list.begin(), list.end(), key) != list.end();
}

void Record(std::vector<std::string>& list, const std::string& key) {
    if (!key.empty() && !Played(list, key)) list.push_back(key);
}

} // namespace

namespace itembar {

// The leading whole number of an `itemsCount` and its suffix after "+" (0 for none). Bad text logs and
// counts as 0: a category with a broken count shows no items instead of stopping the page.
ItemsCount ParseItemsCount(const std::string& text) {
    // "12+4" gives count 12 and suffix 4. Without a "+", find returns npos, substr takes the whole
    // text as the head and the suffix stays 0.
    ItemsCount out;
    const std::size_t plus = text.find('+');
    const std::string head = text.substr(0, plus);
    // from_chars stops at the first character that is not a digit, so the end pointer must be
    // checked too: "12a" parses as 12 without an error code. That is also why the failure branch
    // sets the count back to 0. The head and tail are named strings because the returned pointers
    // point into them.
    auto [end, ec] = std::from_chars(head.data(), head.data() + head.size(), out.count);
    if (ec != std::errc() || end != head.data() + head.size()) {
        engine::LogWarning("ScrollBaseLayer: itemsCount \"" + text + "\" has no whole number; read as 0");
        out.count = 0;
    }
    if (plus != std::string::npos) {
        const std::string tail = text.substr(plus + 1);
        // The suffix fails on its own: "12+" has an empty tail, which logs and leaves suffix 0,
        // while the count stays 12.
        auto [tailEnd, tailEc] = std::from_chars(tail.data(), tail.data() + tail.size(), out.suffix);
        if (tailEc != std::errc() || tailEnd != tail.data() + tail.size()) {
            engine::LogWarning("ScrollBaseLayer: itemsCount \"" + text + "\" has a bad suffix; read as none");
            out.suffix = 0;
        }
    }
    return out;
}

} // namespace itembar

const engine::FieldTable& ScrollBaseLayer::Fields() {
    using T = ScrollBaseLayer;
    // The table is a function-local static, built on the first call and shared by later ones. The
    // category list and its count are not in it; they come from InitCategoryIcons.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("m_scrollType", &T::m_scrollType)
                                            .Add("m_isDrawScroll", &T::m_isDrawScroll)
                                            .Add("m_isScorllBack", &T::m_isScorllBack)
                                            .Add("m_itemCategory", &T::m_itemCategory)
                                            .Add("m_CategorySpace", &T::m_CategorySpace)
                                            .Add("m_categoryBar", &T::m_categoryBar);
    return t;
}

// This only stores the values. Build reads them once in Start to pick the layout and the cell
// templates, so a later call would not rebuild anything, although show and hide would follow the
// new type.
void ScrollBaseLayer::init(int scrollType, bool isDrawScroll) {
    m_scrollType = scrollType;
    m_isDrawScroll = isDrawScroll;
}

void ScrollBaseLayer::InitCategoryIcons(int categoryCount, float, float, const std::vector<std::string>& categories,
                                        float categorySpace, float) {
    // The count and spacing replace the old values while the keys are appended to the list.
    // MakeCategoryCells builds no more cells than the smaller of count and list length.
    m_categoryCount = categoryCount;
    m_categoryArray.insert(m_categoryArray.end(), categories.begin(), categories.end());
    m_CategorySpace = categorySpace;
}

void ScrollBaseLayer::Awake() {}

// Building waits for Start and not Awake, so the page can still call init, InitCategoryIcons and
// updataCloseBtn after adding the component.
void ScrollBaseLayer::Start() { Build(); }

// The view is looked up by name on each call and not cached; callers must expect null when the
// panel or its ScrollRect is missing.
engine::ScrollRect* ScrollBaseLayer::itemsScrollView() const {
    GameObject* view = Child(m_itemsBar.Get(), "ScrollView");
    return view ? view->GetComponent<engine::ScrollRect>() : nullptr;
}

engine::ScrollRect* ScrollBaseLayer::categoryScrollView() const {
    GameObject* view = Child(m_categoryBar.Get(), "ScrollView");
    return view ? view->GetComponent<engine::ScrollRect>() : nullptr;
}

// Handles whose cell has been destroyed are skipped. The result is a snapshot of raw pointers, so
// use it at once and don't keep it across LoadItemsWithCategory, which destroys the cells.
std::vector<ScrollItemUtil*> ScrollBaseLayer::items() const {
    std::vector<ScrollItemUtil*> out;
    for (const Cell& cell : m_allItems)
        if (ScrollItemUtil* c = cell.Get()) out.push_back(c);
    return out;
}

std::vector<ScrollItemUtil*> ScrollBaseLayer::categoryCells() const {
    std::vector<ScrollItemUtil*> out;
    for (const Cell& cell : m_CategoryItemList)
        if (ScrollItemUtil* c = cell.Get()) out.push_back(c);
    return out;
}

void ScrollBaseLayer::FindParts() {
    GameObject* root = gameObject();
    if (GameObject* right = Child(root, "Screen_Right")) right->SetActive(true);
    // The template carries both layouts. Type 1 keeps "Type1", any other value keeps "Type2", and
    // the one not used is switched off.
    GameObject* other = Child(root, m_scrollType == 1 ? "Type2" : "Type1");
    if (other) other->SetActive(false);
    GameObject* layout = Child(root, m_scrollType == 1 ? "Type1" : "Type2");
    // The handle is stored even when the layout is null; show, hide and Build all test it and
    // return early in that case.
    m_uiLayer = engine::ObjectHandle(layout);
    if (layout == nullptr) {
        engine::LogError("ScrollBaseLayer: the template has no layout \"Type" + std::to_string(m_scrollType) + "\"");
        return;
    }
    layout->SetActive(true);
    GameObject* itemsPanel = Child(layout, "ItemPanel");
    m_itemsBar = engine::ObjectHandle(itemsPanel);
    m_itemsScroll = engine::ObjectHandle(Child(itemsPanel, "Content"));
    // Assigned only when the panel is found, so a m_categoryBar already set through the field
    // table survives a layout without a "CategoryPanel".
    if (GameObject* categoryPanel = Child(layout, "CategoryPanel")) m_categoryBar = engine::ObjectHandle(categoryPanel);
    if (m_scrollType == 2) m_categoryScroll = engine::ObjectHandle(Child(m_categoryBar.Get(), "Content"));
    m_shrinkBtn = engine::ObjectHandle(Child(layout, "close"));
    m_back = engine::ObjectHandle(Child(layout, "back"));
    m_dragLayer = engine::ObjectHandle(Child(Child(root, "Screen_Center"), "draglayer"));
    // A missing part is only logged and the build goes on: MakeItemCell returns null without
    // "Content", and the demo methods return early without a view.
    if (itemsPanel == nullptr || m_itemsScroll.Get() == nullptr || itemsScrollView() == nullptr)
        engine::LogError("ScrollBaseLayer: the template's items panel lacks \"ScrollView\" or \"Content\"");
}

void ScrollBaseLayer::Build() {
    if (m_built) return;
    // Set before any work, so a build that stops early for lack of a layout is not tried again.
    m_built = true;
    if (auto* rect = gameObject()->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({0, 0});
    FindParts();
    GameObject* layout = m_uiLayer.Get();
    if (layout == nullptr) return;
    GameObject* itemsPanel = m_itemsBar.Get();
    // This must come before layout 2 shrinks the panel to zero further down, so that what is saved
    // is the panel as the template has it.
    GameUtil::saveCurrentPropertys(itemsPanel);

    // The callbacks hold a handle and not `this`: a tap or timer that arrives after the bar is
    // destroyed finds null and does nothing.
    engine::ComponentHandle<ScrollBaseLayer> self(this);
    auto onButton = [self](GameObject*, engine::PointerEventData*) {
        if (ScrollBaseLayer* bar = self.Get()) bar->OnShrinkButton();
    };
    for (GameObject* button : {m_shrinkBtn.Get(), m_back.Get()}) {
        if (button == nullptr) continue;
        GameUtil::AddClickEvent(button, onButton);
        // The scale is saved before any tap can animate the button; RestoreSavedScale goes back to
        // it in show and hide.
        DataManagerShortcuts::SaveCurrentLocalScale(button);
    }
    if (GameObject* back = m_back.Get()) {
        back->SetActive(false);
        // With the back style on, the back button takes over the role of the shrink button.
        // "close" is hidden first, while m_shrinkBtn still points at it; after the swap,
        // ButtonSprite, show and hide all work on the back button.
        if (m_isScorllBack) {
            if (GameObject* close = m_shrinkBtn.Get()) close->SetActive(false);
            back->SetActive(true);
            m_shrinkBtn = engine::ObjectHandle(back);
            DataManagerShortcuts::SaveCurrentLocalScale(back);
            SetButtonSprite(back, "back");
        }
    }

    auto* panelRect = itemsPanel ? itemsPanel->GetComponent<engine::RectTransform>() : nullptr;
    // The slide width is the panel's width plus a fixed margin per layout: a 300 wide panel gives
    // 380 in layout 1 and 465 in layout 2. hide derives its offsets from it.
    m_uiWidth = (panelRect ? panelRect->rect().width : 0.0f) + (m_scrollType == 1 ? 80.0f : 165.0f);

    // The rest position has to be read before the layout is moved aside. show slides back to it
    // and hide measures from it, so neither depends on where an interrupted slide stopped.
    m_restPosition = layout->transform()->localPosition();
    layout->transform()->SetLocalPosition(m_restPosition + Vector3{m_uiWidth + 100, 0, 0});
    // In layout 2 the grid starts folded to nothing and without items; ChooseCategory loads them
    // and unfolds it. Layout 1 has no category cells and loads its one category below.
    if (m_scrollType == 2 && itemsPanel) itemsPanel->transform()->SetLocalScale({0, 0, 0});

    if (m_scrollType == 2) {
        MakeCategoryCells();
        if (auto* grid = m_categoryScroll.Get() ? m_categoryScroll->GetComponent<engine::GridLayoutGroup>() : nullptr)
            grid->spacing.y = m_CategorySpace;
        // The column is moved to 0 shortly after its cells are made, the end opposite to the 1 at
        // which the scroll demos finish.
        GameUtil::DelayCall(0.05f, [self] {
            if (ScrollBaseLayer* bar = self.Get())
                if (engine::ScrollRect* view = bar->categoryScrollView()) view->SetVerticalNormalizedPosition(0);
        });
    } else {
        LoadItemsWithCategory(m_itemCategory);
    }
}

void ScrollBaseLayer::MakeCategoryCells() {
    GameObject* parent = m_categoryScroll.Get();
    if (parent == nullptr) {
        engine::LogError("ScrollBaseLayer: the template's category panel lacks \"Content\"");
        return;
    }
    const char* path = m_isDrawScroll ? "Prefab/SideBar/SideBarCategory2" : "Prefab/SideBar/SideBarCategory";
    engine::ComponentHandle<ScrollBaseLayer> self(this);
    // The smaller number keeps the index inside the list: a count of 5 with 3 keys builds 3 cells.
    const int count = std::min<int>(m_categoryCount, int(m_categoryArray.size()));
    for (int i = 0; i < count; ++i) {
        const std::string& key = m_categoryArray[std::size_t(i)];
        GameObject* go = GameUtil::InstantiateDump(path, parent);
        if (go == nullptr) continue;
        go->transform()->SetLocalScale({1, 1, 1});
        go->SetName(key);
        go->SetActive(true);
        auto* cell = go->GetComponent<ScrollItemUtil>();
        if (cell == nullptr) {
            engine::LogError(std::string("ScrollBaseLayer: the template \"") + path + "\" has no ScrollItemUtil");
            continue;
        }
        // A key without a catalogue row still gets a visible cell that is kept in the list, but
        // the cell is not initialised and takes no clicks.
        if (const ScrollCategoryConfig* row = ScrollCategoryConfig::Tem(key)) {
            if (auto* forward = go->GetComponent<DragScrollRect>()) forward->setScrollRect(categoryScrollView());
            cell->init(key, i, m_isDrawScroll);
            cell->updateAtlasPath(row->iconPath, row->IconName);
            cell->setIsAtlas(row->isAtlas);
            cell->setItemState(eItemState(row->getType));
            if (m_isDrawScroll) {
                cell->setBgScale(1.1f);
                cell->setInitSpriteScale(1.2f);
            } else {
                cell->setBgScale(1);
                cell->setBgIcon(kP001Folder, "a001a");
                // The second icon's name is derived and not read from the table: "hat" becomes
                // "hat_s".
                cell->setChangedIconName(row->IconName + "_s");
                cell->setInitSpriteScale(2);
            }
            // The cell needs its own handle beside the bar's, because either can be destroyed
            // while the click handler still exists.
            engine::ComponentHandle<ScrollItemUtil> cellHandle(cell);
            GameUtil::AddClickEvent(go, [self, cellHandle](GameObject*, engine::PointerEventData*) {
                ScrollBaseLayer* bar = self.Get();
                ScrollItemUtil* c = cellHandle.Get();
                if (bar && c) bar->ChooseCategory(c);
            });
        }
        DataManagerShortcuts::SaveCurrentLocalScale(go);
        m_CategoryItemList.emplace_back(cell);
    }
}

void ScrollBaseLayer::ChooseCategory(ScrollItemUtil* cell) {
    // All category cells share the one "Category" gate, so quick taps on two different cells are
    // held back as well as double taps on one.
    if (!GameUtil::CanClick("Category", 0.5f)) return;
    // The bounce comes before the test for the same category, so a tap on the open category is
    // still answered, but nothing is reloaded.
    GameUtil::playBounceAction(cell->gameObject(), 1, false, false, 1);
    const std::string category = cell->getCategory();
    if (category == m_lastClickedCategoryKey) return;
    m_lastClickedCategoryKey = category;
    Common::PlaySoundEffect("Common:019");
    // The page hears of the change before the items are swapped: during this callback
    // m_selectedCategory and m_allItems still belong to the previous category.
    if (OnItemCategoryCallback) OnItemCategoryCallback(cell);
    for (ScrollItemUtil* c : categoryCells()) c->setSelectedIcon(c == cell);
    GameObject* panel = m_itemsBar.Get();
    if (panel == nullptr) return;
    // A sequence from an earlier tap may still be running, since a full switch takes about 0.62 s
    // (0.2 fold, 0.02, 0.2 wait, 0.2 unfold) and the gate only 0.5 s. Killing it drops its
    // remaining callbacks and keeps two sequences from scaling the same panel.
    T().KillTarget(engine::TweenKeyOf(*panel->transform()));
    // A missing row does not stop the switch: MakeItemCells logs it and the grid unfolds empty.
    // The early return below matches the exact text "1"; a count such as "1+1" runs the full
    // sequence, and MakeItemCells then makes no cells.
    const ScrollCategoryConfig* row = ScrollCategoryConfig::Tem(category);
    engine::Sequence seq = T().NewSequence();
    seq.SetTarget(engine::TweenTargetOf(*panel->transform()));
    seq.Append(engine::TweenLocalScale(T(), *panel->transform(), 0.01f, kPanelSeconds));
    // A tool without items (the eraser) only folds the grid away; the old cells stay behind it.
    if (row && row->itemsCount == "1") return;
    engine::ComponentHandle<ScrollBaseLayer> self(this);
    // The cells are replaced while the panel is folded to 0.01, so the exchange is not seen.
    seq.AppendCallback([self, category] {
        if (ScrollBaseLayer* bar = self.Get()) bar->LoadItemsWithCategory(category);
    });
    seq.AppendInterval(0.02);
    // playScrollBarDemoActionSpecal does not place the view itself, so its start is set here: 0
    // when the demo is still to come, 1, where the demo ends, when it has been played.
    seq.AppendCallback([self, category] {
        if (ScrollBaseLayer* bar = self.Get())
            if (engine::ScrollRect* view = bar->itemsScrollView())
                view->SetVerticalNormalizedPosition(Played(s_demoInfos, category) ? 1.0f : 0.0f);
    });
    seq.AppendInterval(0.2);
    seq.Append(engine::TweenLocalScale(T(), *panel->transform(), DataManagerShortcuts::GetSavedLocalScale(panel),
                                       kPanelSeconds));
    // The demo is started, and its key recorded, only after the unfolding. Recording it before the
    // step above would make that step choose 1 and leave the demo nothing to scroll.
    seq.AppendCallback([self, category] {
        ScrollBaseLayer* bar = self.Get();
        if (bar == nullptr) return;
        bar->RefreshItemsSelectState(bar->m_selectedCategory);
        if (bar->m_scrollType == 2) bar->playScrollBarDemoActionSpecal(bar->itemsScrollView(), 0, category);
    });
}

void ScrollBaseLayer::ClickedCategoryByKey(const std::string& key) {
    if (key.empty()) return;
    // The key is only the default for a bar in which nothing has been chosen. Once the user has
    // opened "b", a call with "a" picks "b" again, which ChooseCategory answers with a bounce and
    // no reload. A key that matches no cell does nothing.
    const std::string target = m_lastClickedCategoryKey.empty() ? key : m_lastClickedCategoryKey;
    for (ScrollItemUtil* cell : categoryCells()) {
        if (cell->getCategory() == target) {
            ChooseCategory(cell);
            return;
        }
    }
}

void ScrollBaseLayer::LoadItemsWithCategory(const std::string& category) {
    // This must be set before RefreshItemsSelectState below, which ignores any category other than
    // the selected one.
    m_selectedCategory = category;
    // The old cells are destroyed at once and not at the end of the frame, so the grid does not
    // hold old and new cells together.
    for (const Cell& cell : m_allItems)
        if (ScrollItemUtil* c = cell.Get()) GameObject::DestroyImmediate(c->gameObject());
    m_allItems.clear();
    ++m_itemsGeneration;
    MakeItemCells(category);
    RefreshItemsSelectState(category);
    // The map is rebuilt from the new cells alone, so no key of the previous category is left when
    // refreshItems runs. The states recorded are those MakeItemCell has just given.
    m_itemsState.clear();
    for (ScrollItemUtil* cell : items()) m_itemsState[cell->getItemKey()] = cell->getItemState();
    refreshItems(true);
}

void ScrollBaseLayer::MakeItemCells(const std::string& category) {
    const ScrollCategoryConfig* row = ScrollCategoryConfig::Tem(category);
    if (row == nullptr) {
        engine::LogWarning("ScrollBaseLayer: no category row \"" + category + "\"");
        return;
    }
    const itembar::ItemsCount count = itembar::ParseItemsCount(row->itemsCount);
    // A count of 0 or 1 means a category without a grid, so it gets no extra cells either.
    if (count.count <= 1) return;
    // The suffix picks the extra cells ahead of the catalogue. "12+4" gives "diy" at index -1,
    // "cancel" at 0, then items 1 to 12, 14 cells in all. Extras stay at or below 0 because
    // SetItemIsSelected reads such an index as clearing the selection.
    switch (count.suffix) {
    case 1: MakeItemCell(0, "cancel", CellKind::Extra, category); break;
    case 2: MakeItemCell(0, "camara", CellKind::Extra, category); break;
    case 3: MakeItemCell(0, "reset_zh", CellKind::Extra, category); break;
    case 4:
        MakeItemCell(-1, "diy", CellKind::Extra, category);
        MakeItemCell(0, "cancel", CellKind::Extra, category);
        break;
    default: break;
    }
    for (int n = 1; n <= count.count; ++n) MakeItemCell(n, {}, CellKind::Item, category);
    if (category != "phat") return;
    // The hat-design page saves up to four drawn hats; each saved one is one more cell after the catalogue.
    for (int k = 1; k <= 4; ++k) {
        const std::string file = engine::Folders::persistent().string() + "/Hat" + std::to_string(k) + ".png";
        if (!engine::Files::Exists(file)) continue;
        // The index follows the slot and not the number of files found: with 12 catalogue items,
        // Hat2 is index 14 even when Hat1 does not exist. The picture is the file itself, so there
        // is no sprite name.
        if (ScrollItemUtil* cell = MakeItemCell(count.count + k, {}, CellKind::DrawnHat, category)) {
            cell->setIsDiy(true);
            cell->setIsCanDrag(true);
            cell->updateAtlasPath(file, {});
        }
    }
}

ScrollItemUtil* ScrollBaseLayer::MakeItemCell(int index, const std::string& icon, CellKind kind,
                                              const std::string& category) {
    GameObject* parent = m_itemsScroll.Get();
    if (parent == nullptr) return nullptr;
    const bool isExtra = kind == CellKind::Extra;
    const bool drawnHat = kind == CellKind::DrawnHat;
    // Drawn hats use the plain template on a drawing bar too.
    const char* path =
        m_isDrawScroll && !drawnHat ? "Prefab/SideBar/SideBarItem2" : "Prefab/SideBar/SideBarItem";
    GameObject* go = GameUtil::InstantiateDump(path, parent);
    if (go == nullptr) return nullptr;
    auto* cell = go->GetComponent<ScrollItemUtil>();
    if (cell == nullptr) {
        engine::LogError(std::string("ScrollBaseLayer: the template \"") + path + "\" has no ScrollItemUtil");
        // The object already sits in the grid, so it is removed at once; otherwise it would stay
        // as a cell that m_allItems does not know and LoadItemsWithCategory could not clear.
        GameObject::DestroyImmediate(go);
        return nullptr;
    }
    go->transform()->SetLocalScale({1, 1, 1});
    DataManagerShortcuts::SaveCurrentLocalScale(go);
    go->SetActive(true);
    if (auto* forward = go->GetComponent<DragScrollRect>()) forward->setScrollRect(itemsScrollView());
    // The category and index go in before the branches below read getItemKey, which they use for
    // the cell's name and its catalogue row.
    cell->init(category, index, m_isDrawScroll);
    engine::ComponentHandle<ScrollBaseLayer> self(this);
    // Turns a member function into a touch callback. The inner lambda copies the bar's handle and
    // the member pointer, so it stays valid after this method has returned.
    auto forward = [self](void (ScrollBaseLayer::*handler)(GameObject*, engine::PointerEventData*)) {
        return [self, handler](GameObject* sender, engine::PointerEventData* event) {
            if (ScrollBaseLayer* bar = self.Get()) (bar->*handler)(sender, event);
        };
    };
    GameUtil::AddTouchEvent(go, forward(&ScrollBaseLayer::OnTouchBegin), {}, forward(&ScrollBaseLayer::OnMoving), {},
                            forward(&ScrollBaseLayer::OnTouchEnd));
    cell->setItemNode(go);
    if (isExtra) {
        // Extras have no catalogue row: their name and sprite come from the caller, they are
        // enabled from the start and they can't be dragged.
        cell->setIsCanDrag(false);
        cell->setItemName(icon);
        cell->updateAtlasPath(kP001, icon);
        cell->setIsAtlas(true);
        cell->setItemState(eItemState::eItemEnable);
        cell->setInitSpriteScale(1);
        if (m_isDrawScroll)
            cell->setBgScale(1.2f);
        else
            cell->setBgIcon(kP001Folder, "a002a");
    } else if (drawnHat) {
        // Drawn hats have no catalogue row either; MakeItemCells adds the picture and the drag
        // flag once this call returns.
        cell->setItemName(cell->getItemKey());
        cell->setItemState(eItemState::eItemEnable);
        cell->setBgIcon(kP001Folder, "a002a");
    } else {
        const ScrollCategoryConfig* categoryRow = ScrollCategoryConfig::Tem(category);
        cell->setItemName(cell->getItemKey());
        cell->setIsCanDrag(categoryRow && categoryRow->isCanDrag);
        // An item key without a row still becomes a cell with a background, but no icon or state
        // is set here.
        if (const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(cell->getItemKey())) {
            cell->updateAtlasPath(row->iconPath, row->IconName);
            cell->setIsAtlas(row->isAtlas);
            cell->setChangedIconName(row->IconChanged);
            cell->setItemState(eItemState(row->getType));
        }
        if (m_isDrawScroll) {
            cell->setBgScale(1.25f);
            cell->setInitSpriteScale(0.8f);
        } else {
            cell->setBgIcon(kP001Folder, "a002a");
            cell->setInitSpriteScale(1);
        }
    }
    // Cells are listed only once they are fully set up, in the order extras, catalogue items,
    // drawn hats; items() keeps that order.
    m_allItems.emplace_back(cell);
    return cell;
}

void ScrollBaseLayer::SetItemIsSelected(const std::string& category, int index, bool selected) {
    // An index of 0 or below, as the extra cells have, clears the category's selection. This comes
    // before the iconDragRemove test, so clearing works for those categories as well.
    if (index <= 0) {
        m_selectedIconList.erase(category);
        RefreshItemsSelectState(category);
        return;
    }
    // Categories marked iconDragRemove keep no selection, so a positive index changes nothing for
    // them.
    const ScrollCategoryConfig* row = ScrollCategoryConfig::Tem(category);
    if (row && row->iconDragRemove) return;
    // The stored value has the form of an item key, category "phat" with index 3 giving "phat_3",
    // because RefreshItemsSelectState compares it with getItemKey. One key per category means a
    // new choice replaces the old one.
    if (selected) m_selectedIconList[category] = category + "_" + std::to_string(index);
    RefreshItemsSelectState(category);
}

std::string ScrollBaseLayer::GetCategoryChoosedKey(const std::string& category) const {
    auto it = m_selectedIconList.find(category);
    return it == m_selectedIconList.end() ? std::string() : it->second;
}

void ScrollBaseLayer::RefreshItemsSelectState(const std::string& category) {
    // Only the shown category has cells. A selection made for another one stays in the map and is
    // applied when LoadItemsWithCategory opens it.
    if (category != m_selectedCategory) return;
    auto it = m_selectedIconList.find(category);
    for (ScrollItemUtil* cell : items())
        cell->setSelectedIcon(it != m_selectedIconList.end() && cell->getItemKey() == it->second);
}

// ---- sliding ----

std::string ScrollBaseLayer::ButtonSprite() const {
    GameObject* button = m_shrinkBtn.Get();
    auto* image = button ? button->GetComponent<DynamicAsset>() : nullptr;
    return image ? image->spriteName() : std::string();
}

void ScrollBaseLayer::SetButtonSprite(GameObject* button, const std::string& sprite) {
    GameUtil::setDynamicSprite(button, kP001, sprite, true, false);
}

void ScrollBaseLayer::RestoreSavedScale(GameObject* go) {
    if (go && DataManagerShortcuts::ContainsSavedLocalScale(go))
        go->transform()->SetLocalScale(DataManagerShortcuts::GetSavedLocalScale(go));
}

float ScrollBaseLayer::show(bool animate, float delay, bool playSound) {
    GameObject* layout = m_uiLayer.Get();
    // Before Build has run the layout handle is empty, so an early show does nothing and reports
    // 0.
    if (layout == nullptr) return 0;
    // show and hide both attach their sequence to the layout's transform, so whichever is called
    // last wins. This also drops the end callback of an interrupted hide, which would otherwise
    // switch the bar off after it had been shown.
    T().KillTarget(engine::TweenKeyOf(*layout->transform()));
    if (m_scrollType == 2) {
        GameObject* shrink = m_shrinkBtn.Get();
        SetButtonSprite(shrink, m_isScorllBack ? "back" : "close");
        for (GameObject* button : {m_back.Get(), shrink})
            if (button) button->SetActive(!m_isDrawScroll);
        RestoreSavedScale(shrink);
    }
    T().KillTarget(engine::TweenKeyOf(*gameObject()));
    float result = 0;
    if (animate) {
        engine::ObjectHandle bar(gameObject());
        engine::Sequence seq = T().NewSequence();
        seq.SetTarget(engine::TweenTargetOf(*layout->transform()));
        seq.AppendInterval(delay);
        // The bar is switched on and the sound played only after the delay, at the moment the
        // slide begins.
        seq.AppendCallback([bar, playSound] {
            if (GameObject* go = bar.Get()) go->SetActive(true);
            if (playSound) Common::PlaySoundEffect("Common:005");
        });
        seq.Append(engine::TweenLocalPosition(T(), *layout->transform(), m_restPosition, kSlideSeconds)
                       .SetEase(engine::Ease::InOutBack));
        // With a delay of 0.3 the bar rests after 0.9 s, and in layout 1 the scroll demo below
        // starts half a second later, at 1.4 s.
        result = delay + float(kSlideSeconds);
    } else {
        // Without animation the delay and the sound are not used.
        gameObject()->SetActive(true);
        layout->transform()->SetLocalPosition(m_restPosition);
    }
    // Layout 2 plays its demo at the end of ChooseCategory instead, because its grid is empty
    // until a category is picked.
    if (m_scrollType == 1) PlayScrollBarDemoAction(itemsScrollView(), result + 0.5f, m_selectedCategory);
    return result;
}

void ScrollBaseLayer::hide(bool animate, bool hideAll, float delay, bool playSound) {
    GameObject* layout = m_uiLayer.Get();
    if (layout == nullptr) return;
    T().KillTarget(engine::TweenKeyOf(*gameObject()));
    T().KillTarget(engine::TweenKeyOf(*layout->transform()));
    // Unlike in show, the sound plays at once and does not wait for the delay.
    if (playSound) Common::PlaySoundEffect("Common:005");
    GameObject* shrink = m_shrinkBtn.Get();
    if (m_scrollType == 2) {
        // "up" makes the next tap on the button take the show branch of OnShrinkButton.
        SetButtonSprite(shrink, m_isScorllBack ? "up" : "close");
        RestoreSavedScale(shrink);
    }
    // For a width of 500, hideAll moves the bar by 750. The partial hide moves it by 410 in layout
    // 1 or 480 in layout 2, plus the notch offset, and leaves the object active.
    const float offset = hideAll ? 1.5f * m_uiWidth
                                 : GameUtil::GetNotchScreenOffset() + (m_scrollType == 1 ? 0.82f : 0.96f) * m_uiWidth;
    const Vector3 target = m_restPosition + Vector3{offset, 0, 0};
    if (!animate) {
        layout->transform()->SetLocalPosition(target);
        if (hideAll) gameObject()->SetActive(false);
        return;
    }
    engine::ComponentHandle<ScrollBaseLayer> self(this);
    engine::Sequence seq = T().NewSequence();
    seq.SetTarget(engine::TweenTargetOf(*layout->transform()));
    seq.AppendInterval(delay);
    seq.Append(engine::TweenLocalPosition(T(), *layout->transform(), target, kSlideSeconds)
                   .SetEase(engine::Ease::InOutBack));
    // The object is switched off only when the slide has ended, so the movement can be seen.
    seq.AppendCallback([self, hideAll] {
        ScrollBaseLayer* bar = self.Get();
        if (bar == nullptr) return;
        if (bar->m_scrollType == 2) bar->RestoreSavedScale(bar->m_shrinkBtn.Get());
        if (hideAll) bar->gameObject()->SetActive(false);
    });
}

void ScrollBaseLayer::OnShrinkButton() {
    if (!GameUtil::CanClick("scroll_shrink", 0.5f)) return;
    // "close" hides the whole bar, "back" slides it partly away, and any other name, an empty one
    // included, brings it back.
    const std::string sprite = ButtonSprite();
    if (sprite == "close") {
        hide(true, true, 0, true);
    } else if (sprite == "back") {
        if (m_clickBackCallback) m_clickBackCallback();
        // In layout 1 hide and show leave the sprite alone, so it has to be changed here, or the
        // next tap would repeat the same action.
        SetButtonSprite(m_shrinkBtn.Get(), "up");
        hide(true, false, 0, true);
    } else {
        if (m_clickUpCallback) m_clickUpCallback();
        SetButtonSprite(m_shrinkBtn.Get(), "back");
        show(true, 0, true);
    }
}

// ---- scroll demos ----

float ScrollBaseLayer::PlayScrollBarDemoAction(engine::ScrollRect* view, float delay, const std::string& key) {
    // Without a view the key is not recorded, so the demo can still play later.
    if (view == nullptr) return delay;
    if (Played(s_demoInfos, key)) {
        view->SetVerticalNormalizedPosition(1);
        return delay;
    }
    // Recorded when the demo is scheduled and not when it ends, so a second call during the delay
    // does not schedule it again; it moves the view straight to 1.
    Record(s_demoInfos, key);
    view->SetVerticalNormalizedPosition(0);
    GameUtil::moveScroll(view, 1, kDemoSeconds, delay);
    return delay + kDemoSeconds;
}

// Differs from PlayScrollBarDemoAction in leaving the view's position alone, both before the demo
// and when it has already played; ChooseCategory sets it beforehand.
float ScrollBaseLayer::playScrollBarDemoActionSpecal(engine::ScrollRect* view, float delay, const std::string& key) {
    if (view == nullptr) return delay;
    if (Played(s_demoInfos, key)) return delay;
    Record(s_demoInfos, key);
    GameUtil::moveScroll(view, 1, kDemoSeconds, delay);
    return delay + kDemoSeconds;
}

float ScrollBaseLayer::PlayCategoryScrollRectDemoAction(float delay, const std::string& demoKey, float backValue) {
    engine::ScrollRect* view = categoryScrollView();
    const float t = PlayScrollBarDemoAction(view, delay, demoKey);
    // The way back needs its own list because the call above has just put demoKey into
    // s_demoInfos, where it would look played already. A backValue outside 0 to 1, such as -1,
    // leaves the column at the end of the first move.
    if (view == nullptr || Played(s_demoInfos2, demoKey) || backValue < 0 || backValue > 1) return t;
    Record(s_demoInfos2, demoKey);
    // A scroll move replaces the one running on its view, so the way back starts when the first has ended.
    engine::ComponentHandle<engine::ScrollRect> alive(view);
    GameUtil::DelayCall(t, [alive, backValue] { GameUtil::moveScroll(alive.Get(), backValue, kDemoSeconds, 0); });
    // With a delay of 0.3 the first move ends at 0.8 s and the way back at 1.3 s, which is the
    // value returned.
    return t + kDemoSeconds;
}
