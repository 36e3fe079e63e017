/*
 * Plays the promote page through coroutines while a per-frame update runs beside them. An entry
 * click goes through IsDataValid, which refills the two entry lists, and then into Opening, which
 * animates the sheet in and builds banners and rows from those lists once it has landed. Closing
 * runs the animation backwards and calls the stored close callback last. Banners are built before
 * the table, because the table's offset and the content height depend on the strip's size. Update
 * refits the panel to the safe area and turns the banner strip, whether or not the sheet is open.
 */
#include "panels/promotion/PromoteUIScript.h"

#include <sstream>

#include "app_frame/PromoteManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/json/FieldReflection.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/VessmarkMainExtensions.h"
#include "panels/PanelTweens.h"
#include "panels/promotion/PageView.h"
#include "panels/promotion/PromoteItems.h"

// Has an effect in the editor alone: GetSafeArea asks the device before it looks at this anywhere
// else.
SimDevice PromoteUIScript::Sim = SimDevice::iPhoneX;

namespace {

// A null component is skipped, so callers can pass a handle's Get() straight in without checking
// it first.
void Show(engine::Component* c, bool shown) {
    if (c != nullptr) c->gameObject()->SetActive(shown);
}

// Fades the graphic on the rectangle's object; none when it has no graphic.
std::optional<engine::Tween> FadeGraphic(engine::RectTransform* rect, float alpha, double seconds) {
    engine::Graphic* graphic = rect ? rect->gameObject()->GetComponent<engine::Graphic>() : nullptr;
    // With nullopt the callers skip the wait altogether, so a background without a graphic costs
    // no 0.4 s pause.
    if (graphic == nullptr) return std::nullopt;
    return panels::FadeAlpha(*graphic, alpha, seconds);
}

// Goes from the last child to the first, because each detached child shortens the list: with 3
// children it takes indexes 2, 1, 0. The counter is unsigned and stays one above the index, so an
// empty parent ends the loop before anything is subtracted.
void DestroyChildren(engine::RectTransform* parent) {
    for (std::size_t i = parent->childCount(); i > 0; --i) {
        engine::Transform* child = parent->GetChild(i - 1);
        // Out of the parent at once, so this frame's layout and page count see only the new items.
        child->SetParent(nullptr, false);
        engine::GameObject::Destroy(child->gameObject());
    }
}

// The parent's items made anew from the template, one per entry, each `size` big and `step` further on.
template <class Item>
void FillWith(engine::RectTransform& parent, const engine::ObjectTemplate& prefab, const std::vector<DisplayModel>& entries,
              engine::Vector2 size, engine::Vector2 step) {
    // Clearing first lets every opening call this again without items piling up.
    DestroyChildren(&parent);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        engine::GameObject* go = prefab.Instantiate(&parent);
        // The position is worked out from i, so a failed instance leaves a gap and the later items
        // keep their places.
        if (go == nullptr) continue;
        go->transform()->SetLocalScale({1, 1, 1});
        if (auto* item = go->GetComponent<Item>()) item->Setup(entries[i], int(i));
        if (auto* rect = go->GetComponent<engine::RectTransform>()) {
            rect->SetSizeDelta(size);
            // With a step of {540, 0} the items stand at x = 0, 540, 1080; with {0, -100} they go
            // down the list at y = 0, -100, -200.
            rect->SetAnchoredPosition({step.x * float(i), step.y * float(i)});
        }
    }
}

} // namespace

const engine::FieldTable& PromoteUIScript::Fields() {
    using T = PromoteUIScript;
    // Built on the first call and kept for the life of the process. Each string repeats its
    // member's name, so renaming a member means looking at its string too.
    static const engine::FieldTable table = engine::FieldTable::Of<T>()
                                                .Add("P2", &T::P2)
                                                .Add("Mask", &T::Mask)
                                                .Add("SafeArea", &T::SafeArea)
                                                .Add("root", &T::root)
                                                .Add("bannerRoot", &T::bannerRoot)
                                                .Add("tableRoot", &T::tableRoot)
                                                .Add("bannerView", &T::bannerView)
                                                .Add("bgPanel", &T::bgPanel)
                                                .Add("close", &T::close)
                                                .Add("ConformX", &T::ConformX)
                                                .Add("ConformY", &T::ConformY);
    return table;
}

void PromoteUIScript::Awake() {
    // Loaded here but not instantiated; MoreGameButton() makes the button from it when first
    // asked.
    mMoreGameButtonPrefab = engine::Resources::Load<engine::ObjectTemplate>(kButtonTemplate);
    if (auto* scaler = gameObject()->GetComponent<engine::CanvasScaler>())
        scaler->matchWidthOrHeight = engine::Device::IsLandscape() ? 0.0f : 1.0f;
    Show(bgPanel.Get(), false);
    Show(Mask.Get(), false);
    if (engine::Button* button = close.Get()) {
        // Listeners already on the button are dropped, so Close is the one action left on it.
        button->onClick.RemoveAllListeners();
        // The listener holds a handle, not this, so a click that arrives after the page is
        // destroyed finds null and does nothing.
        engine::ComponentHandle<PromoteUIScript> self(this);
        button->onClick.AddListener([self] {
            if (PromoteUIScript* page = self.Get()) page->Close();
        });
    }
    // The panel is found by position, not by name: it has to be the second child. Putting another
    // child before it in the template would make a different rectangle follow the safe area.
    engine::Transform* second = transform()->childCount() > 1 ? transform()->GetChild(1) : nullptr;
    auto* panel = dynamic_cast<engine::RectTransform*>(second);
    if (panel == nullptr) {
        engine::LogError("Cannot apply safe area - no RectTransform found on " + gameObject()->name());
        engine::GameObject::Destroy(gameObject());
        return;
    }
    Panel = engine::ComponentHandle<engine::RectTransform>(panel);
    // LastSafeArea starts as all zeros, so the first real area counts as a change and is applied
    // before the first Update.
    Refresh();
}

void PromoteUIScript::Update() {
    Refresh();
    // The test comes before the frame's time is added, so the page turns on the first frame that
    // finds more than 3 s collected. The timer restarts even when there is no pager yet.
    if (t > kCarouselSeconds) {
        t = 0;
        if (MoreGame::UI::PageView* pager = mPageView.Get()) {
            const engine::RectTransform* content = pager->content.Get();
            // Each child of the strip is one page. With 3 children and page 2 showing, (2 + 1) % 3
            // gives 0, the first page again.
            const int pages = content ? int(content->childCount()) : 0;
            // An empty strip has no next page (and nothing to divide by).
            if (pages > 0) pager->GotoPage((pager->currentPage() + 1) % pages, true);
        }
    }
    t += engine::Time::deltaTime();
}

// --- Safe area -----------------------------------------------------------------------------------------------------

engine::Rect PromoteUIScript::GetSafeArea() const {
    if (!engine::Application::isEditor() || Sim == SimDevice::None) return engine::Device::safeArea();
    const float w = float(engine::Device::screenWidth()), h = float(engine::Device::screenHeight());
    const engine::Rect* device = Sim == SimDevice::iPhoneX ? NSA_iPhoneX : NSA_iPhoneXsMax;
    // Index 0 is portrait; a square screen counts as landscape.
    const engine::Rect n = device[h > w ? 0 : 1];
    // The fractions become pixels: an iPhoneX in portrait at 1125 x 2436 gives about y = 102 and
    // height = 2202, over the full width.
    return {n.x * w, n.y * h, n.width * w, n.height * h};
}

void PromoteUIScript::Refresh() {
    const engine::Rect area = GetSafeArea();
    const engine::Rect& last = LastSafeArea;
    // Called every frame, so anchors and log are touched just when one of the four values differs
    // from the last area.
    if (area.x != last.x || area.y != last.y || area.width != last.width || area.height != last.height) ApplySafeArea(area);
}

void PromoteUIScript::ApplySafeArea(engine::Rect r) {
    // The area is stored as it came in, before the Conform flags change it. Refresh compares
    // unedited areas; storing the edited one would look like a change every frame whenever a flag
    // is off.
    LastSafeArea = r;
    engine::RectTransform* panel = Panel.Get();
    if (panel == nullptr) return;
    const float w = float(engine::Device::screenWidth()), h = float(engine::Device::screenHeight());
    // An axis that does not conform takes the whole screen instead, which gives anchors 0 and 1 on
    // that axis.
    if (!ConformX) {
        r.x = 0;
        r.width = w;
    }
    if (!ConformY) {
        r.y = 0;
        r.height = h;
    }
    // A screen without a size would make the divisions below meaningless.
    if (w <= 0 || h <= 0) return;
    // Anchors are fractions of the parent, so pixels are divided by the screen size: y = 102 and
    // height = 2202 on 2436 give about 0.042 and 0.946. The canvas scale therefore plays no part.
    panel->SetAnchorMin({r.x / w, r.y / h});
    panel->SetAnchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
    std::ostringstream line;
    line << "New safe area applied to " << panel->gameObject()->name() << ": x=" << r.x << ", y=" << r.y << ", w=" << r.width
         << ", h=" << r.height << " on full extents w=" << w << ", h=" << h;
    engine::LogInfo(line.str());
}

// --- Entry button --------------------------------------------------------------------------------------------------

MoreGameButtonScript* PromoteUIScript::MoreGameButton() {
    // Made on first use, and made again if the earlier button has been destroyed. Callers must
    // expect null, which comes back when the template did not load or lacks the script.
    if (mMoreGameButton.Get() == nullptr && mMoreGameButtonPrefab) {
        engine::GameObject* go = mMoreGameButtonPrefab->Instantiate(transform());
        auto* button = go ? go->GetComponent<MoreGameButtonScript>() : nullptr;
        if (button == nullptr) {
            engine::LogError(std::string("PromoteUIScript: the template ") + kButtonTemplate + " has no entry button");
            // Without this, each failed call would leave another stray copy under the page.
            if (go) engine::GameObject::Destroy(go);
            return nullptr;
        }
        // OpenP1 takes an active button as already shown, so a new one has to start inactive.
        go->SetActive(false);
        if (button->DefaultURL.empty()) button->DefaultURL = G::DEFAULT_URL_ANDROID();
        engine::ComponentHandle<MoreGameButtonScript> handle(button);
        VessmarkMain::Extensions::OnUpClick(
            go,
            [handle](engine::GameObject*, engine::PointerEventData*) {
                // OnClick is looked up at click time, so OpenP1 can set or replace it after this
                // listener is in place.
                if (MoreGameButtonScript* b = handle.Get(); b && b->OnClick) b->OnClick();
            },
            false);
        mMoreGameButton = handle;
    }
    return mMoreGameButton.Get();
}

void PromoteUIScript::OpenP1(bool chinese, ModelSource, ListSource, ListSource) {
    MoreGameButtonScript* button = MoreGameButton();
    // With the button already up nothing is touched, not even isChinese.
    if (button == nullptr || button->gameObject()->activeSelf()) return;
    isChinese = chinese;
    button->Show(nullptr);
    auto* rect = button->gameObject()->GetComponent<engine::RectTransform>();
    if (engine::RectTransform* sheet = P2.Get(); sheet && rect) {
        // Moves the button beside the sheet under the same parent. The values that follow stretch
        // it over that parent: anchors from 0 to 1 with no extra size and no offset.
        rect->SetParent(sheet->parent(), false);
        rect->SetLocalScale({1, 1, 1});
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        rect->SetAnchoredPosition({0, 0});
    }
    button->gameObject()->SetActive(true);
    engine::ComponentHandle<PromoteUIScript> self(this);
    button->OnClick = [self] {
        if (PromoteUIScript* page = self.Get()) page->OnEntryClick();
    };
    Show(P2.Get(), false);
    Show(bgPanel.Get(), false);
}

void PromoteUIScript::OnEntryClick() {
    MoreGameButtonScript* button = mMoreGameButton.Get();
    // The check also fetches the lists that Opening builds from, so it has to run before the
    // coroutine starts.
    if (!IsDataValid()) {
        if (button != nullptr) engine::Application::OpenURL(button->DefaultURL);
        return;
    }
    StartCoroutine(Opening());
    if (button != nullptr) button->Hide();
}

PromoteUIScript::ListSource PromoteUIScript::getBanners() const {
    return [] {
        // The manager is looked up when the source is called, not when it is made; without one the
        // list is empty and the data counts as not valid.
        PromoteManager* manager = PromoteManager::Instance();
        return manager ? manager->GetBanners() : std::vector<DisplayModel>{};
    };
}

PromoteUIScript::ListSource PromoteUIScript::getTables() const {
    return [] {
        PromoteManager* manager = PromoteManager::Instance();
        return manager ? manager->GetTables() : std::vector<DisplayModel>{};
    };
}

bool PromoteUIScript::IsDataValid() {
    _banners = getBanners()();
    _tables = getTables()();
    // Entries whose picture is missing are dropped from the page's own copy. Both lists need at
    // least one left: 3 usable banners and no usable row still give false. Every call fetches
    // anew, so pictures loaded since the last click are counted.
    std::erase_if(_banners, [](const DisplayModel& m) { return !m.banner; });
    std::erase_if(_tables, [](const DisplayModel& m) { return !m.icon; });
    return !_banners.empty() && !_tables.empty();
}

// --- Sheet -----------------------------------------------------------------------------------------------------------

void PromoteUIScript::OnClickMoreGame(std::function<void()> onClickClose) {
    // An empty function leaves the earlier callback in place. The callback is not cleared after
    // use, so later closings call it as well.
    if (onClickClose) mOnClickClose = std::move(onClickClose);
    StartCoroutine(Opening());
}

void PromoteUIScript::CloseAll() {
    Close();
    // Reads the handle directly, so closing does not create a button that was never made. It is
    // hidden at once, while the sheet may still be sliding out.
    if (MoreGameButtonScript* button = mMoreGameButton.Get()) button->Hide();
}

void PromoteUIScript::Close() { StartCoroutine(Closing()); }

float PromoteUIScript::SheetWidth() const {
    const engine::RectTransform* sheet = P2.Get();
    return sheet ? sheet->rect().width : 0.0f;
}

engine::Task PromoteUIScript::Opening() {
    Show(Mask.Get(), true);
    Show(P2.Get(), false);
    if (auto fade = FadeGraphic(bgPanel.Get(), 1, 0.4)) co_await panels::WaitFor(*fade);
    Show(bgPanel.Get(), true);
    if (engine::RectTransform* sheet = P2.Get()) {
        // Placed 2000 units down before it is activated, so the sheet is not seen at its resting
        // place before the slide.
        sheet->SetAnchoredPosition({0, -2000});
        sheet->gameObject()->SetActive(true);
        co_await panels::WaitFor(panels::TweenAnchoredPosition(*sheet, {0, 0}, 0.5).SetEase(engine::Ease::OutCubic));
    }
    Show(Mask.Get(), false);
    BuildBanners();
    BuildTable();
    if (engine::RectTransform* content = root.Get()) {
        // The scroll content is as high as both parts together: a 200 unit strip and 5 rows of 100
        // make 700. Its width is left alone.
        const float banners = bannerRoot.Get() ? bannerRoot->sizeDelta().y : 0.0f;
        const float rows = tableRoot.Get() ? tableRoot->sizeDelta().y : 0.0f;
        content->SetSizeDelta({content->sizeDelta().x, banners + rows});
    }
    co_await engine::NextFrame{};
}

engine::Task PromoteUIScript::Closing() {
    if (closeSound)
        if (auto* source = gameObject()->GetComponent<engine::AudioSource>()) source->PlayOneShot(closeSound);
    Show(Mask.Get(), true);
    if (engine::RectTransform* sheet = P2.Get())
        co_await panels::WaitFor(panels::TweenAnchoredPosition(*sheet, {0, -2000}, 0.5).SetEase(engine::Ease::InCubic));
    // The sheet goes before the background fades, the reverse of the opening.
    Show(P2.Get(), false);
    if (auto fade = FadeGraphic(bgPanel.Get(), 0, 0.4)) co_await panels::WaitFor(*fade);
    Show(bgPanel.Get(), false);
    Show(Mask.Get(), false);
    // Called when sheet, background and mask are all hidden. The items stay in the hidden sheet
    // until the next opening replaces them.
    if (mOnClickClose) mOnClickClose();
    engine::Resources::UnloadUnusedAssets();
    co_await engine::NextFrame{};
}

void PromoteUIScript::BuildBanners() {
    engine::RectTransform* strip = bannerRoot.Get();
    auto prefab = engine::Resources::Load<engine::ObjectTemplate>(kBannerTemplate);
    // Leaves bannerHeight as it was, so the table then starts at the last computed height, or at 0
    // if there was none.
    if (strip == nullptr || !prefab) return;
    const float width = SheetWidth();
    // A sheet 540 wide gives banners 200 high, and 3 entries make a strip of 1620 x 200.
    bannerHeight = width / kBannerAspect;
    strip->SetSizeDelta({width * float(_banners.size()), bannerHeight});
    if (engine::RectTransform* view = bannerView.Get()) {
        view->SetSizeDelta({view->sizeDelta().x, bannerHeight});
        // Until this is set, the timer in Update has no pager to turn.
        mPageView = engine::ComponentHandle<MoreGame::UI::PageView>(view->gameObject()->GetComponent<MoreGame::UI::PageView>());
    }
    FillWith<BannerItemScript>(*strip, *prefab, _banners, {width, bannerHeight}, {width, 0});
}

void PromoteUIScript::BuildTable() {
    engine::RectTransform* list = tableRoot.Get();
    auto prefab = engine::Resources::Load<engine::ObjectTemplate>(kTableTemplate);
    if (list == nullptr || !prefab) return;
    const float width = SheetWidth();
    list->SetSizeDelta({width, float(_tables.size()) * kRowHeight});
    // Negative y is downwards, so the rows begin right under the banners. This needs the
    // bannerHeight that BuildBanners has just set.
    list->SetAnchoredPosition({0, -bannerHeight});
    FillWith<TableItemScript>(*list, *prefab, _tables, {width, kRowHeight}, {0, -kRowHeight});
}
