/*
 * Offers promoted mini games as a list panel and as a button that switches to a randomly drawn
 * entry at intervals. The panel fetches the list over HTTP, hands the answer to
 * PromotionItemManager and clones a row per entry; each row copies its entry by index and loads
 * its own icon. The button reads the same store but fetches no list itself. Rows and panel share
 * the store's two counters, from which Close decides whether to hide or destroy the panel.
 */
#include "panels/promotion/PromotionGameUI.h"

#include "app_frame/ZAZidadi.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "foundation/RunaHelper.h"
#include "foundation/VessmarkMainExtensions.h"
#include "panels/promotion/ScreenParts.h"

namespace {
// Set in the panel's Awake and cleared in its OnDestroy; Open and Instance reach the panel through
// it.
engine::ComponentHandle<PromotionGameUI> gPanel;

// The icon's button, added when the layout has none, so a tap always has one.
engine::Button* IconButton(engine::RawImage* icon) {
    return icon ? icon->gameObject()->GetOrAddComponent<engine::Button>() : nullptr;
}
} // namespace

// ---- list row --------------------------------------------------------------------------------------

void PromotionGameItem::Awake() { FindParts(); }

// Runs from Awake and again from Init, so Init does not depend on Awake having come first. Parts
// already found are kept.
void PromotionGameItem::FindParts() {
    if (rawImage == nullptr) rawImage = RunaHelper::FindComponent<engine::RawImage>(gameObject(), kIconChild);
    if (textGameName == nullptr) textGameName = RunaHelper::FindComponent<engine::Text>(gameObject(), kNameChild);
}

void PromotionGameItem::Init(int index) {
    FindParts();
    if (engine::Button* button = IconButton(rawImage)) {
        // A second Init on the same row would otherwise make one tap navigate twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, &PromotionGameItem::OnTap);
    }
    PromotionItemManager* store = PromotionItemManager::Get();
    const PromotionGameData* entry = store ? store->GetItemDataByIndex(index) : nullptr;
    // The row keeps its own copy, so it does not rely on the store's entry staying where it is.
    // Without an entry the row keeps the template's text and its tap does nothing.
    itemData = entry ? std::optional<PromotionGameData>(*entry) : std::nullopt;
    if (!itemData) return;
    if (textGameName) textGameName->text = itemData->GameName;
    StartCoroutine(LoadIcon());
}

engine::Task PromotionGameItem::LoadIcon() {
    // The request waits a frame, by which time the loop in FillRows has made all its rows.
    co_await engine::NextFrame{};
    if (!itemData) co_return;
    engine::HttpOperationPtr operation = promotion::Get(itemData->GameIcon);
    co_await promotion::Done(operation);
    if (promotion::Response(operation).status != 200) co_return;
    std::shared_ptr<engine::Texture2D> picture = promotion::DecodePicture(promotion::Response(operation));
    if (!picture) co_return;
    if (rawImage) rawImage->texture = picture;
    // Counts icons that were downloaded and decoded; each early exit above leaves the count short,
    // which Close takes notice of.
    if (PromotionItemManager* store = PromotionItemManager::Get()) ++store->DownloadIconCount;
}

void PromotionGameItem::OnTap() {
    if (!itemData) return;
    engine::LogInfo(itemData->ToString());
    ZAZidadi::Instance().NavigateToMiniGame(itemData->GamePackageUrl);
}

// Rebuilds the list but spares child 0, the place the template row is expected to have. With 4
// children the removal takes indexes 3, 2, 1; with none or one it removes nothing.
void PromotionGameItem::FillRows(engine::Transform* listRoot, PromotionGameItem* templateItem, int count) {
    if (listRoot == nullptr || templateItem == nullptr) return;
    // Last first, so the indexes still to visit stay put.
    for (std::size_t i = listRoot->childCount(); i-- > 1;) engine::GameObject::Destroy(listRoot->GetChild(i)->gameObject());
    for (int i = 0; i < count; ++i) {
        engine::GameObject* row = engine::ObjectTemplate::Clone(*templateItem->gameObject(), listRoot);
        // Switched on explicitly, so an inactive template still gives visible rows.
        row->SetActive(true);
        if (auto* item = row->GetOrAddComponent<PromotionGameItem>()) item->Init(i);
    }
}

// ---- rotating button -------------------------------------------------------------------------------

void PromotionGameButton::Awake() {
    rawImage = RunaHelper::FindComponent<engine::RawImage>(gameObject(), "RawImage");
    textGameName = RunaHelper::FindComponent<engine::Text>(gameObject(), "Text");
    btnNavigate = IconButton(rawImage);
    if (btnNavigate) btnNavigate->onClick.AddListener(this, &PromotionGameButton::OnTap);
    PromotionItemManager* store = PromotionItemManager::Get();
    // Without a store at this point the rotation is never started, and a tap has no entry to open.
    if (store == nullptr) return;
    // The first entry shows at once. If the list has not arrived yet, the tap stays off until a
    // later refresh finds an entry and its icon loads.
    Show(store->GetItemDataByIndex(0));
    StartCoroutine(Rotate());
}

engine::Task PromotionGameButton::Rotate() {
    co_await engine::WaitForSeconds(kFirstRefreshSeconds);
    for (;;) {
        Refresh();
        co_await engine::WaitForSeconds(kRefreshSeconds);
    }
}

void PromotionGameButton::Refresh() {
    PromotionItemManager* store = PromotionItemManager::Get();
    if (store == nullptr) return;
    // The draw does not look at the list's length; an index without an entry gives null, which
    // Show handles. The current entry may be drawn again.
    Show(store->GetItemDataByIndex(engine::Random::Shared().Range(0, kCandidates)));
}

void PromotionGameButton::Show(const PromotionGameData* entry) {
    // The name and the tap's target change now, while the icon follows when its download ends.
    itemData = entry ? std::optional<PromotionGameData>(*entry) : std::nullopt;
    if (textGameName) textGameName->text = entry ? entry->GameName : std::string();
    if (!entry) {
        // The last icon stays; only the tap goes.
        if (btnNavigate) btnNavigate->interactable = false;
        return;
    }
    StartCoroutine(LoadIcon(*entry));
}

// Takes the entry by value, because a reference could go stale while the coroutine waits for the
// download.
engine::Task PromotionGameButton::LoadIcon(PromotionGameData entry) {
    engine::HttpOperationPtr operation = promotion::Get(entry.GameIcon);
    co_await promotion::Done(operation);
    if (promotion::Response(operation).status != 200) co_return;
    std::shared_ptr<engine::Texture2D> picture = promotion::DecodePicture(promotion::Response(operation));
    if (!picture) co_return;
    if (rawImage) rawImage->texture = picture;
    // Turns the tap back on after an earlier draw that had no entry.
    if (btnNavigate) btnNavigate->interactable = true;
}

void PromotionGameButton::OnTap() {
    if (!itemData) return;
    engine::LogInfo(itemData->ToString());
    ZAZidadi::Instance().NavigateToMiniGame(itemData->GamePackageUrl);
}

// ---- list panel ------------------------------------------------------------------------------------

PromotionGameUI* PromotionGameUI::Instance() { return gPanel.Get(); }

PromotionGameUI* PromotionGameUI::Create() {
    engine::GameObject* go = RunaHelper::InstantiateDump(kTemplate, engine::GameObject::Find("UiRoot"));
    return go ? go->AddComponent<PromotionGameUI>() : nullptr;
}

// Brings back an existing panel and does nothing without one, so Create has to come first. The
// list is not fetched again, since that happens in Start.
void PromotionGameUI::Open() {
    PromotionGameUI* panel = Instance();
    if (panel == nullptr) return;
    panel->gameObject()->SetActive(true);
    panel->DelayShow();
}

void PromotionGameUI::Awake() {
    gPanel = this;
    // An address that is already set is kept.
    if (url.empty()) url = PromotionItemManager::ServiceUrl();
    if (engine::Transform* t = transform()->Find("Scroll View/Viewport/Content/ItemPrefab"))
        _templateListItem = t->gameObject()->GetOrAddComponent<PromotionGameItem>();
    _listRoot = transform()->Find("Scroll View/Viewport/Content");
    if (engine::Transform* t = transform()->Find("BtnClose")) _btnClose = t->gameObject();
    if (_btnClose) {
        // The click comes 0.2 s after the release; the panel may be gone by then.
        engine::ComponentHandle<PromotionGameUI> self(this);
        VessmarkMain::Extensions::OnUpClick(
            _btnClose,
            [self](engine::GameObject*, engine::PointerEventData*) {
                if (PromotionGameUI* live = self.Get()) live->Close();
            },
            true);
    }
}

void PromotionGameUI::Start() {
    StartCoroutine(Fetch());
    DelayShow();
}

void PromotionGameUI::OnDestroy() {
    // A newer panel may have taken the handle in its own Awake; clearing it without this test
    // would lose that one.
    if (gPanel.Get() == this) gPanel = {};
}

void PromotionGameUI::DelayShow() {
    if (_btnClose == nullptr) return;
    _btnClose->SetActive(false);
    // The earlier timer is stopped first; otherwise reopening within the delay would let it show
    // the close button too soon.
    StopCoroutine(m_closeDelay);
    m_closeDelay = StartCoroutine(promotion::ShowAfter(_btnClose, kCloseDelaySeconds));
}

engine::Task PromotionGameUI::Fetch() {
    engine::HttpOperationPtr operation = promotion::Get(url);
    co_await promotion::Done(operation);
    const engine::HttpResponse& response = promotion::Response(operation);
    // An HTTP error ends quietly, while other answers that are not 200 leave a warning.
    if (response.error == engine::HttpErrorKind::Http) co_return;
    if (response.status != 200) {
        engine::LogWarning("连接不成功" + std::to_string(response.status));
        co_return;
    }
    engine::LogInfo(response.body);
    PromotionItemManager* store = PromotionItemManager::Get();
    if (store == nullptr) {
        engine::LogWarning("promoted games: no store in the scene for the list");
        co_return;
    }
    const std::optional<int> count = store->AppendAnswer(response.body);
    // An answer the store gives no count for leaves the rows and both counters as they were.
    if (!count) co_return;
    // Both counters are set before the rows exist, so no icon can be counted against the previous
    // list.
    store->TotalDataCount = *count;
    store->DownloadIconCount = 0;
    PromotionGameItem::FillRows(_listRoot, _templateListItem, *count);
}

void PromotionGameUI::Close() {
    PromotionItemManager* store = PromotionItemManager::Get();
    // With 12 entries and 11 icons the panel is destroyed, and the next Create fetches everything
    // again. With 12 of 12 it is just hidden, so Open can show the finished rows at once.
    const bool allIcons = store == nullptr || store->DownloadIconCount == store->TotalDataCount;
    if (allIcons)
        gameObject()->SetActive(false);
    else
        engine::GameObject::Destroy(gameObject());
}
