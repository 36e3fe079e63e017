/*
 * Builds the strip of cells, fills each with its thumbnails, and turns a tap into a stored picture
 * name and a scene change. The page numbers its cells from the category's count and gives each a
 * key; the cell looks up its item row by that key and takes from it the name that both the saved
 * files and the drawing page's preference use. A tap reaches the cell's click method either
 * directly or through the callback set for the page base. The opening roll starts the bounce loop,
 * which runs until the page's flag is cleared. The background scaler works on its own, from its
 * camera and texture.
 */
#include "painting/P005_choosepic.h"

#include <algorithm>
#include <filesystem>

#include "content/ResourcesManager.h"
#include "economy/DragScrollRect.h"
#include "economy/ScrollBaseLayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "painting/P005Draw.h"
#include "painting/Texture2DIO.h"
#include "shell/BQUtils.h"
#include "shell/Common.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

using engine::GameObject;

namespace {

// The pointer form of any_cast does not throw, so missing data or data of another type gives an
// empty key.
std::string ItemKeyOf(GameObject* item) {
    std::any value = DataManagerShortcuts::GetUserData(item, "item_key");
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return {};
}

// Derives the width from the sprite's shape: 400 x 200 at height 197 becomes 394 x 197. The floor
// of 1 guards against a sprite without height.
void SetHeight(engine::Image& image, const engine::Sprite& sprite, float height) {
    const engine::Rect r = sprite.rect();
    if (auto* rect = image.gameObject()->GetComponent<engine::RectTransform>())
        rect->SetSizeDelta({height * (r.width / std::max(r.height, 1.0f)), height});
}

} // namespace

// ---- a cell ----

const engine::FieldTable& DrawItem::Fields() {
    using T = DrawItem;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("PaintBG", &T::PaintBG).Add("PaintShow", &T::PaintShow).Add("IconName", &T::IconName);
    return t;
}

std::shared_ptr<engine::Sprite> DrawItem::GetSavedData(const std::string& path, const std::string& name) {
    const std::string root = P005Draw::PicturePath();
    // path has to bring its own closing slash: "Icons/" and "cat" give root/Icons/cat.png.
    const std::string file = root + "/" + path + name + ".png";
    std::error_code ec;
    // A picture never completed has no file; that is the usual case, not worth the loader's line.
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto texture = Texture2DIO::LoadTexture2DByIO(file);
    if (!texture) return nullptr;
    return engine::Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0, 0});
}

// An unknown key is logged and leaves the cell as it was. A saved thumbnail is scaled to
// kShownHeight, while the picture's own icon keeps its native size.
void DrawItem::SetItem(const std::string& key) {
    const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(key);
    if (row == nullptr) {
        engine::LogError("DrawItem: no item row " + key);
        return;
    }
    IconName = row->IconName;
    gameObject()->SetName(IconName);
    auto saved = GetSavedData("Icons/", IconName);
    auto savedBg = GetSavedData("Icons/", IconName + "_board");
    if (engine::Image* show = PaintShow.Get()) {
        if (saved) {
            show->sprite = saved;
            SetHeight(*show, *saved, kShownHeight);
        } else if (auto texture = ResourcesManager::LoadByRelativePath<engine::Texture2D>(row->iconPath + "/" + IconName + ".png")) {
            show->sprite = engine::Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f});
            show->SetNativeSize();
        } else {
            engine::LogError("DrawItem: no icon for " + IconName);
        }
    }
    // With no saved board the background keeps the sprite it already has.
    if (engine::Image* back = PaintBG.Get(); back && savedBg) back->sprite = savedBg;
}

void DrawItem::clickItem(UnlockType type, GameObject* go) {
    (void)type;
    // Stored at once, ahead of the delayed scene change, under the key shared with P005Draw.
    engine::Prefs::Shared().SetString(P005Draw::kChosenKey, IconName);
    Common::PlaySoundEffect("Common:023");
    GameUtil::playBounceAction(go, 1, false, false, 1);
    if (go) GameUtil::PlayParticleFromResource("Particals/linshi/common/click002", go, go->transform()->position(), 1, "commonui", 40, true);
    // Read now and captured as a string, so the callback a second later does not depend on the
    // cell still being there.
    const std::string itemKey = ItemKeyOf(go);
    GameUtil::DelayCall(1, [itemKey] {
        BQUtils::AddSelectedItemsToList(itemKey);
        BQUtils::TrackUseItem();
        LoadingScene::GotoScene("p005_draw", "loading", 1);
    });
}

// ---- the background ----

const engine::FieldTable& ColoringBackground::Fields() {
    using T = ColoringBackground;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("tex", &T::tex).Add("gameCam", &T::gameCam);
    return t;
}

// Runs each frame, so a change of the camera's size or aspect is followed. An orthographicSize of
// 5 gives a height of 10, and with aspect 2 a view width of 20. Without a camera or a usable
// texture the scale stays untouched.
void ColoringBackground::Update() {
    const engine::Camera* cam = gameCam.Get();
    if (cam == nullptr || !tex || tex->height() <= 0) return;
    const float o = cam->orthographicSize, V = 2 * o * cam->aspect();
    const float x = V * (float(tex->width()) / float(tex->height())) / 100;
    transform()->SetLocalScale({std::max(x, V), 2 * o, 1});
}

// ---- the page ----

const engine::FieldTable& P005_choosepic::Fields() {
    using T = P005_choosepic;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("Content", &T::Content).Add("ItemScrollView", &T::ItemScrollView);
    return t;
}

void P005_choosepic::SuperAwake() {
    instance = engine::ComponentHandle<P005_choosepic>(this);
    const ScrollCategoryConfig* category = ScrollCategoryConfig::Tem(kCategory);
    // A missing category gives no cells, and the rest of the page is still set up.
    const int count = category ? itembar::ParseItemsCount(category->itemsCount).count : 0;
    for (int n = 1; n <= count; ++n) {
        GameObject* cell = GameUtil::InstantiateDump(DrawItem::kTemplate, Content.Get());
        // A cell that could not be made is skipped but its number is used up, so the third cell
        // still gets "linepic_3".
        if (cell == nullptr) continue;
        _itemList.push_back(cell->handle());
        const std::string key = std::string(kCategory) + "_" + std::to_string(n);
        DataManagerShortcuts::SaveUserData(cell, "item_key", key);
        m_scrollItemList.push_back(cell->handle());
        if (auto* item = cell->GetComponent<DrawItem>()) item->SetItem(key);
        if (auto* drag = cell->GetComponent<DragScrollRect>()) drag->setScrollRect(ItemScrollView.Get());
        // The click handler holds a handle, not the pointer, and looks the cell up again when
        // tapped.
        const engine::ObjectHandle handle = cell->handle();
        GameUtil::AddClickEvent(
            cell,
            [handle](GameObject*, engine::PointerEventData*) {
                GameObject* go = handle.Get();
                if (go == nullptr) return;
                BQUtils::SetBQGetFreeAdsSource(int(BQUtils::BQGetFreeAdsSource::UnlockPainting));
                // The cell opens here only when showStoreOrVideo returns false; otherwise that
                // call has taken the tap.
                if (!showStoreOrVideo(go))
                    if (auto* item = go->GetComponent<DrawItem>()) item->clickItem(UnlockType::_getfree, go);
            },
            true);
    }
    m_clickItemCallback = [](UnlockType type, GameObject* go) {
        BQUtils::SetBQGetFreeAdsSource(int(BQUtils::BQGetFreeAdsSource::UnlockPainting));
        if (auto* item = go ? go->GetComponent<DrawItem>() : nullptr) item->clickItem(type, go);
    };
    checkVideoIsReady();
    engine::ComponentHandle<P005_choosepic> self(this);
    GameUtil::DelayCall(0.5f, [self] {
        if (P005_choosepic* page = self.Get()) page->SetScrollRoll();
    });
    engine::Prefs::Shared().SetInt(P005Draw::kDrawnKey, 0);
    if (engine::ScrollRect* view = ItemScrollView.Get())
        if (auto* rect = view->gameObject()->GetComponent<engine::RectTransform>()) {
            // Both sides move inwards by the same amount: a notch offset of 60 gives 85 on the
            // left and -85 on the right. The vertical offsets are kept.
            const float inset = GameUtil::GetNotchScreenOffset() + 25;
            rect->SetOffsetMin({inset, rect->offsetMin().y});
            rect->SetOffsetMax({-inset, rect->offsetMax().y});
        }
}

void P005_choosepic::SuperStart() {
    PBase::SuperStart();
    // Until this is set IsView answers false, so no cell can bounce.
    _maincamera = engine::Camera::Main();
    BQUtils::ClearAllRecordSelectedItemsKey();
}

void P005_choosepic::SuperDestroy() {
    // RepeatPlayAni sees the flag after its current wait and ends. The instance is cleared only if
    // it is still this page, so that a newer page's entry survives.
    canDoAni = false;
    if (instance.Get() == this) instance = {};
    PBase::SuperDestroy();
}

// Rolls from 0 to 1 and back, 0.8 s each way, then starts the bounce loop. With the 0.5 s delay
// from SuperAwake, the first bounce comes about 8.1 s after opening. The tween functions hold a
// handle because the strip may go before the roll ends.
void P005_choosepic::SetScrollRoll() {
    engine::ScrollRect* view = ItemScrollView.Get();
    if (view == nullptr) return;
    view->SetHorizontalNormalizedPosition(0);
    const engine::ComponentHandle<engine::ScrollRect> strip(view);
    const auto get = [strip] { return strip.Get() ? strip->horizontalNormalizedPosition() : 0.0f; };
    const auto set = [strip](float v) {
        if (engine::ScrollRect* s = strip.Get()) s->SetHorizontalNormalizedPosition(v);
    };
    engine::TweenManager& tw = engine::Tweens();
    engine::ComponentHandle<P005_choosepic> self(this);
    m_roll = tw.NewSequence();
    m_roll.Append(tw.To(get, set, 1.0f, 0.8).SetEase(engine::Ease::OutSine));
    m_roll.Append(tw.To(get, set, 0.0f, 0.8).SetEase(engine::Ease::OutSine));
    m_roll.AppendCallback([self] {
        P005_choosepic* page = self.Get();
        if (page == nullptr) return;
        page->canDoAni = true;
        page->StartCoroutine(page->RepeatPlayAni());
    });
}

// Tests only the point given, so a cell whose position is off screen does not count even if part
// of it shows. The dot product rejects points behind the camera, which can also project into the 0
// to 1 range.
bool P005_choosepic::IsView(engine::Vector3 worldPos) const {
    const engine::Camera* cam = _maincamera.Get();
    if (cam == nullptr) return false;
    const engine::Vector3 p = cam->WorldToViewportPoint(worldPos);
    const engine::Vector3 d = (worldPos - cam->transform()->position()).normalized();
    const engine::Vector3 forward = cam->transform()->forward();
    return p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1 && engine::Vector3::Dot(d, forward) > 0;
}

bool P005_choosepic::BounceOne() {
    std::vector<GameObject*> seen;
    for (const engine::ObjectHandle& h : _itemList)
        if (GameObject* cell = h.Get(); cell && IsView(cell->transform()->position())) seen.push_back(cell);
    if (seen.empty()) return false;
    // The index relies on Range leaving out its upper bound, as seen.size() is past the end.
    GameUtil::playBounceAction(seen[std::size_t(engine::Random::Shared().Range(0, int(seen.size())))], 1, false, false, 1);
    return true;
}

// Waits first and tests the flag after, so a page closed during the wait bounces nothing. A round
// with no cell in view is simply passed over.
engine::Task P005_choosepic::RepeatPlayAni() {
    for (;;) {
        co_await engine::WaitForSeconds(kBounceEvery);
        if (!canDoAni) co_return;
        BounceOne();
    }
}
