/*
 * Shows a promoted game's icon on a WebImage and turns taps on it into a visit to the more-games
 * page. Awake starts SetUp, which puts the WebImage in place, picks the first icon, reports the
 * show and listens for releases and drags. Update then works by the frame count, taking taps again
 * and changing the icon. OnPointerUp drops drags and early taps, then calls OnMoreGameClicked
 * directly or through the parental gate. The picture, rounding, sound and mark components are held
 * by handles and looked up or made on first need.
 */
#include "panels/promotion/EmbededMoreGameScript.h"

#include "app_frame/PromoteManager.h"
#include "app_frame/ZAZidadi.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/platform/Device.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "foundation/SettingReader.h"
#include "foundation/VessmarkMainExtensions.h"
#include "panels/ParentControlScript.h"
#include "panels/promotion/RoundScript.h"
#include "panels/promotion/WebImage.h"

const char* MoreGameTypeName(MoreGameType type) {
    // A value other than the main entry is told as the game's own button.
    return type == MoreGameType::moregame_butt_main_entry ? "moregame_butt_main_entry" : "moregame_butt_game_own";
}

const engine::FieldTable& EmbededMoreGameScript::Fields() {
    using T = EmbededMoreGameScript;
    static const engine::FieldTable table = engine::FieldTable::Of<T>()
                                                .Add("isEmbedded", &T::isEmbedded)
                                                .Add("MoreGameType", &T::moreGameType)
                                                .Add("IsShowAdCornerMark", &T::IsShowAdCornerMark)
                                                .Add("CornerSizeScale", &T::CornerSizeScale);
    return table;
}

void EmbededMoreGameScript::Awake() { StartCoroutine(SetUp()); }

engine::Task EmbededMoreGameScript::SetUp() {
    engine::GameObject* go = gameObject();
    // An object that already has a WebImage keeps it and skips the waits.
    if (go->GetComponent<WebImage>() == nullptr) {
        // An object carries one picture at a time: the plain one goes before the web image comes.
        if (auto* plain = go->GetComponent<engine::Graphic>()) engine::GameObject::Destroy(plain);
        // The frame's wait lets the destroyed picture go before its successor is added.
        co_await engine::NextFrame{};
        go->AddComponent<WebImage>();
        if (go->GetComponent<WebImage>() == nullptr) co_await engine::NextFrame{};
    }
    SetGameIcon();
    ZAZidadi::Instance().ReportMoreGameShow(MoreGameTypeName(moreGameType));
    if (auto* listener = Quova::MODULE::EventTriggerListener::Get(go)) {
        // Removing first keeps each handler registered once, even if the listener already had it;
        // a doubled release handler would handle one tap twice.
        listener->OnUp.Remove(this, &EmbededMoreGameScript::OnPointerUp);
        listener->OnUp.Add(this, &EmbededMoreGameScript::OnPointerUp);
        listener->OnBeginDragging.Remove(this, &EmbededMoreGameScript::OnBeginDrag);
        listener->OnBeginDragging.Add(this, &EmbededMoreGameScript::OnBeginDrag);
    }
    // SetGameIcon marks the icon only when a manager exists and the chosen model asks for "ad";
    // this call covers the other cases. If both ran, the second reuses the mark and lays it out
    // again.
    if (IsShowAdCornerMark) SetCornerMark("ad", 15);
}

// Also makes sure the rounding component exists, which is why SetGameIcon calls this before it
// reads _RoundScript_. The result is null while no WebImage is on the object.
WebImage* EmbededMoreGameScript::mRawImage() {
    if (_rawImage.Get() == nullptr) _rawImage = gameObject()->GetComponent<WebImage>();
    if (_RoundScript_.Get() == nullptr) _RoundScript_ = gameObject()->GetOrAddComponent<_RoundScript>();
    WebImage* image = _rawImage.Get();
    // An action that is already set is kept.
    if (image != nullptr && !image->cacheImageAction) {
        image->cacheImageAction = [](std::shared_ptr<engine::Texture2D> texture, const std::string& url, bool dispose) {
            // The manager is looked up when the texture arrives, so a download that ends after the
            // manager is gone is simply not cached.
            if (PromoteManager* manager = PromoteManager::Instance()) manager->OnTextureFetched(std::move(texture), url, dispose);
        };
    }
    return image;
}

void EmbededMoreGameScript::Update() {
    const std::int64_t frame = engine::Time::frameCount();
    // The window follows the global frame count, not the tap: after a tap at frame 119 the next is
    // taken from frame 120, but after one at frame 121 not before frame 180.
    if (frame % 60 == 0) isClickable = true;
    if (frame % 600 == 0 && mRawImage() != nullptr && PromoteManager::Instance() != nullptr) SetGameIcon();
}

void EmbededMoreGameScript::SetGameIcon() {
    PromoteManager* manager = PromoteManager::Instance();
    if (manager == nullptr) return;
    const DisplayModel m = manager->GetRandomIcon(true);
    if (WebImage* image = mRawImage()) {
        // A texture already at hand is shown directly; the address is used only when there is
        // none.
        if (m.icon)
            image->texture = m.icon;
        else
            image->url = m.iconUrl;
    }
    if (IsShowAdCornerMark && m.markType == "ad") SetCornerMark("ad", 15);
    if (_RoundScript* round = _RoundScript_.Get()) round->SetRadius(float(m.roundAngle));
    // A model without a link leaves mCurrentUrl at the last link that was given.
    if (m.link.empty()) {
        PromoteManager::Log("MoreGame Internal open default: " + mCurrentUrl);
    } else {
        PromoteManager::Log("MoreGame Internal open: " + m.link);
        mCurrentUrl = m.link;
    }
}

void EmbededMoreGameScript::OnBeginDrag(engine::GameObject*, engine::PointerEventData*) { isDragged = true; }

void EmbededMoreGameScript::OnPointerUp(engine::GameObject*, engine::PointerEventData*) {
    // The release that ends a drag uses up the flag, so the next plain release counts as a tap
    // again.
    if (isDragged) {
        isDragged = false;
        return;
    }
    if (!isClickable) return;
    PlayClickSound();
    const SettingAsset* settings = SettingReader::ScriptableObject();
    if (settings != nullptr && settings->IsParentControlEnable) {
        engine::Canvas* canvas = nullptr;
        // The canvas on the topmost object is preferred, so the gate is not confined to a nested
        // one; the nearest canvas above the icon is the fallback.
        if (engine::Transform* root = transform()->root()) canvas = root->gameObject()->GetComponent<engine::Canvas>();
        if (canvas == nullptr) canvas = gameObject()->GetComponentInParent<engine::Canvas>();
        // The gate can stay open longer than the icon lives. A right answer then finds no icon and
        // opens nothing.
        engine::ComponentHandle<EmbededMoreGameScript> self(this);
        ParentControlManager::Show(
            engine::Device::IsLandscape(), [self](bool passed) {
                if (passed)
                    if (EmbededMoreGameScript* live = self.Get()) live->OnMoreGameClicked();
            },
            canvas, nullptr);
    } else {
        OnMoreGameClicked();
    }
    // Set on both paths, as soon as the gate has been asked for: a tap whose gate is later
    // abandoned has still used up its window.
    isClickable = false;
}

void EmbededMoreGameScript::OnMoreGameClicked() {
    // The page opens in any case; only the report below depends on the manager and its entry data.
    ZAZidadi::Instance().ShowMoreGameDialog("", "");
    PromoteManager* manager = PromoteManager::Instance();
    if (manager != nullptr && manager->IsEntryDataReady()) ZAZidadi::Instance().ReportMoreGameClick(MoreGameTypeName(moreGameType));
}

engine::AudioSource* EmbededMoreGameScript::audioSource() {
    if (_audioSource.Get() == nullptr) _audioSource = gameObject()->GetOrAddComponent<engine::AudioSource>();
    return _audioSource.Get();
}

void EmbededMoreGameScript::PlayClickSound() {
    // A missing clip makes the tap silent and does not hold it up.
    if (auto clip = engine::Resources::Load<engine::AudioClip>("button")) audioSource()->PlayOneShot(clip);
}

engine::RoundCornerRawImage* EmbededMoreGameScript::mMarker() const { return _marker.Get(); }

// Makes the mark on first use and reuses it later, changing the texture only when the name differs
// and always fitting it to the icon's present size. Without an icon, or with no texture found, it
// leaves before the layout.
void EmbededMoreGameScript::SetCornerMark(const std::string& markType, int roundAngle) {
    WebImage* icon = mRawImage();
    if (_marker.Get() == nullptr) {
        if (icon == nullptr) {
            PromoteManager::LogError("No find ad conrner mark resource!");
        } else {
            engine::GameObject* mark = engine::GameObject::Create("AdCornerMark", gameObject());
            auto* rect = mark->AddComponent<engine::RectTransform>();
            // With the pivot at the lower left, the anchored position set below places that corner
            // of the mark.
            rect->SetPivot({0, 0});
            rect->SetLocalScale({1, 1, 1});
            _marker = mark->AddComponent<engine::RoundCornerRawImage>();
        }
    }
    engine::RoundCornerRawImage* marker = _marker.Get();
    if (marker == nullptr || icon == nullptr) return;
    // The mark "ad" becomes "adcn" in Chinese, so a change of language gives another name and
    // loads the other picture.
    const std::string name = markType + (PromoteManager::isChinese() ? "cn" : "");
    if (!marker->texture || marker->texture->name() != name) {
        if (auto texture = engine::Resources::Load<engine::Texture2D>(name)) {
            // The texture takes the name it was looked up by, so that the comparison above matches
            // next time and the load is skipped.
            texture->SetName(name);
            marker->texture = texture;
            marker->SetNativeSize();
        }
    }
    if (!marker->texture) return;
    const engine::Vector2 size = icon->rectTransform()->rect().size();
    engine::RectTransform* rect = marker->rectTransform();
    // Half the icon's size to the left and down: for an icon of 200 by 200 this is (-100, -100).
    rect->SetAnchoredPosition({-size.x / 2, -size.y / 2});
    // The mark's width becomes CornerSizeScale of the icon's, and its height keeps the picture's
    // proportions. An icon 200 wide with a 50 by 20 texture and a scale of 0.3 gives 200 / 50 *
    // 0.3 = 1.2, so the mark is 60 by 24.
    const float scale = size.x / float(marker->texture->width()) * CornerSizeScale;
    rect->SetSizeDelta({float(marker->texture->width()) * scale, float(marker->texture->height()) * scale});
    // Only the first of the four radii is used; the other three corners stay square.
    marker->SetCornerRadii(float(roundAngle), 0, 0, 0);
}

// The result holds plain pointers, good only while the icons live, so use it at once and do not
// keep it across frames.
std::vector<EmbededMoreGameScript*> EmbededMoreGameScript::GetAllVisibleScripts(engine::Camera* camera) {
    if (camera == nullptr) camera = engine::Camera::Main();
    std::vector<EmbededMoreGameScript*> out;
    for (EmbededMoreGameScript* script : engine::GameObject::FindObjectsOfType<EmbededMoreGameScript>())
        if (!script->isEmbedded && VessmarkMain::Extensions::IsFullyVisibleFrom(script->gameObject()->GetComponent<engine::RectTransform>(), camera))
            out.push_back(script);
    return out;
}
