// The bar's lock states: the refresh that derives each cell's state, the tap on an item cell (with the
// heart purchase) and the list of usable items.
#include <charconv>

#include "economy/ScrollBaseLayer.h"
#include "economy/YQGameManager.h"
#include "economy/itemtip.h"
#include "economy/zerogift.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/BQUtils.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/PopupWindowFactory.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::GameObject;

// Kinds a player may use without owning the item. refreshItems asks this before it looks at the
// owned list, while kinds 3, 4 and 7 stay locked until the key is owned.
bool IsOpenKind(int kind) { return kind == 1 || kind == 2 || kind == 5 || kind == 6; }

} // namespace

namespace itembar {

// The whole text has to be one non-negative decimal number that fits an int: "120" gives 120 and
// "007" gives 7, while "", "12a", " 5", "-3" and an overflowing number are logged and give 0. A
// caller sees the same 0 for a bad text as for a real "0"; the key only serves the log line.
int ParsePrice(const std::string& text, const std::string& key) {
    int price = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), price);
    if (ec != std::errc() || end != text.data() + text.size() || price < 0) {
        engine::LogWarning("ScrollBaseLayer: the price \"" + text + "\" of \"" + key + "\" is no whole number; read as 0");
        return 0;
    }
    return price;
}

} // namespace itembar

void ScrollBaseLayer::refreshItems(bool isSwitchCategory) {
    // A replayed tap may make the page change category, which makes the cells anew: walk a snapshot of
    // handles, skip cells that went, and stop once the cells are no longer this refresh's.
    const std::vector<Cell> snapshot = m_allItems;
    const int generation = m_itemsGeneration;
    for (const Cell& handle : snapshot) {
        if (generation != m_itemsGeneration) break;
        ScrollItemUtil* cell = handle.Get();
        // Cells with a tag of 0 or less stand for no catalogue item and have no lock to derive.
        if (cell == nullptr || cell->getUserTag() <= 0) continue;
        const std::string key = cell->getItemKey();
        const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key);
        if (row == nullptr || row->getType == 0) continue;
        const int kind = row->getType;
        eItemState state;
        if (IsOpenKind(kind)) {
            state = eItemState::eItemEnable;
            // The cell is open whatever happens here. The grant records the kind-6 rows as owned,
            // which puts them in the list GetCanUsedItems starts from; setItemGetted skips keys
            // already there.
            if ((kind == 5 || kind == 6) && !YQGameManager::isItemGetted(key)) {
                for (const ScrollItemsConfig& other : ScrollItemsConfigWrap::Dic())
                    if (other.getType == 6) YQGameManager::setItemGetted(other.key);
            }
        } else if (kind == 3 || kind == 4 || kind == 7) {
            // The cast works because the enum's numbers are the catalogue's kinds: an unowned row
            // of kind 3 becomes eItemNeedStar, and once owned it becomes eItemEnable.
            state = YQGameManager::isItemGetted(key) ? eItemState::eItemEnable : eItemState(kind);
        } else {
            engine::LogWarning("ScrollBaseLayer: \"" + key + "\" has the unknown lock kind " + std::to_string(kind));
            continue;
        }
        // Only an open cell has its dot set here, shown until the item's first tap. A locked cell
        // keeps the dot it had.
        if (state == eItemState::eItemEnable) cell->setNewIconVisible(!YQGameManager::isClickItem(key));
        refreshItem(cell, state, isSwitchCategory);
    }
    RefreshItemsSelectState(m_selectedCategory);
}

// Moves one cell from its recorded state to the derived one. The unlock steps run once per key,
// since a key recorded as open returns early on the next refresh.
void ScrollBaseLayer::refreshItem(ScrollItemUtil* cell, eItemState state, bool isSwitchCategory) {
    const std::string key = cell->getItemKey();
    if (key.empty()) return;
    const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key);
    // A key on this list opens whatever state was passed in, without replayed tap, particles,
    // sound or tracking.
    if (YQGameManager::isPlayedParticlesItem(key)) {
        if (row != nullptr) {
            m_itemsState[key] = eItemState::eItemEnable;
            cell->setItemState(eItemState::eItemEnable);
            cell->doFresh();
        }
        return;
    }
    auto it = m_itemsState.find(key);
    if (cell->getUserTag() <= 0 || it == m_itemsState.end() || it->second == eItemState::eItemEnable) return;
    // Kept because the next line overwrites it, and the tracking below must know whether the lock
    // was a heart lock.
    const eItemState before = it->second;
    // The record and the cell are both updated before the replay, so a tap replayed on this cell
    // takes the open branch, and a refresh started from inside it finds the key already open.
    it->second = state;
    cell->setItemState(state);
    if (row == nullptr) return;
    if (state == eItemState::eItemNeedStar) cell->refreshHeartNumber();
    if (state == eItemState::eItemEnable) {
        // The replay goes to the last tapped cell, which need not be this one, and runs page code
        // that may destroy this cell. The handle tells whether it survived.
        Cell alive(cell);
        if (ScrollItemUtil* last = m_clickedItemIcon.Get()) ClickedItem(last, last->gameObject());
        cell = alive.Get();
        if (cell == nullptr) return;
        // A category switch still replays the tap but stays quiet: no particles, sound or unlock
        // tracking.
        if (!isSwitchCategory) {
            GameObject* go = cell->gameObject();
            GameUtil::PlayParticleFromResource("Particals/linshi/common/unlock", go, go->transform()->position(), 1,
                                               "Default", 0, true);
            Common::PlaySoundEffect("Common:016");
            if (before == eItemState::eItemNeedStar) BQUtils::TrackItemUnlock(BQUtils::UnlockItemType::Heart, key);
        }
    }
    cell->doFresh();
}

void ScrollBaseLayer::ClickedItem(ScrollItemUtil* icon, GameObject* sender) {
    if (icon == nullptr) return;
    // Remembered before the lock is looked at, so that a tap on a locked item can be replayed by
    // refreshItem once something opens.
    m_clickedItemIcon = Cell(icon);
    GameUtil::playBounceAction(sender, 1, false, false, 1);
    if (icon->getUserTag() <= 0) {
        SetItemIsSelected(m_selectedCategory, icon->getUserTag(), true);
        if (OnItemCustomClick) OnItemCustomClick(icon);
        Common::PlaySoundEffect("Common:019");
        return;
    }
    const std::string key = icon->getItemKey();
    // A tap counts as seen even when the item is locked, so the dot goes away for good at the
    // first tap.
    YQGameManager::setClickItem(key);
    icon->setNewIconVisible(false);
    switch (icon->getItemState()) {
    case eItemState::eItemEnable: {
        const ScrollCategoryConfig* category = ScrollCategoryConfig::Tem(icon->getCategory());
        // In a category with clickCancelAble, a tap on the selected cell leaves the selection
        // alone and the page's callback still sees it as selected. Without a category row the cell
        // is selected.
        if (!(category && category->clickCancelAble && icon->isSelected()))
            SetItemIsSelected(m_selectedCategory, icon->getUserTag(), true);
        Common::PlaySoundEffect("Common:019");
        // Last in this branch, because the page may rebuild the cells in its callback and icon
        // must not be touched afterwards.
        if (OnItemCustomClick) OnItemCustomClick(icon);
        break;
    }
    case eItemState::eItemNeedStar: BuyWithHearts(icon, sender); break;
    case eItemState::eItemNeedLogin:
        if (auto* tip = PopupWindowFactory::Create<itemtip>()) {
            tip->Show();
            tip->setIcon(key);
        }
        break;
    case eItemState::eItemNeed0Purchased:
        // The gift makes every kind-7 row owned; its success refreshes the cells, which opens this one and
        // replays the tap.
        if (auto* gift = PopupWindowFactory::Create<zerogift>()) {
            // The popup can outlive the bar, so the callback holds a handle and does nothing once
            // the bar is gone.
            engine::ComponentHandle<ScrollBaseLayer> self(this);
            gift->getSuccessCallback = [self] {
                if (ScrollBaseLayer* bar = self.Get()) bar->refreshItems(false);
            };
            gift->Show();
        }
        break;
    default: break;
    }
}

// Rebuilds m_canUsedItems on each call and returns a copy. It starts from the raw owned list, so
// with nothing owned the first entry is an empty string, and a key that is both owned and of kind
// 0 or 1 appears twice.
std::vector<std::string> ScrollBaseLayer::GetCanUsedItems(const std::vector<std::string>& categories) {
    m_canUsedItems = YQGameManager::GetAllGettedItems();
    for (const std::string& category : categories) {
        const ScrollCategoryConfig* row = ScrollCategoryConfig::Tem(category);
        if (row == nullptr) continue;
        const int count = itembar::ParseItemsCount(row->itemsCount).count;
        // Keys are numbered from 1: category "hat" with a count of 3 looks up hat_1, hat_2 and
        // hat_3. A number without a row is skipped.
        for (int n = 1; n <= count; ++n) {
            const ScrollItemsConfig* item = ScrollItemsConfigWrap::Tem(category + "_" + std::to_string(n));
            // Keys of other kinds get in only through the owned list.
            if (item && (item->getType == 0 || item->getType == 1)) m_canUsedItems.push_back(item->key);
        }
    }
    return m_canUsedItems;
}
