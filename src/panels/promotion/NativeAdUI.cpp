/*
 * Shows a native advertisement below a strip of promoted games. Create instantiates the template
 * and adds the component, and Awake finds the parts by path, wires the buttons and hides the
 * advertisement area. ShowNativeAd then fills that area from a text description, loads its picture
 * and updates the daily count and last display time. SyncPromotionGames separately fills the strip
 * from PromotionItemManager, asking the server first if the store is empty. Parts missing from the
 * template stay null, so they are tested before use.
 */
#include "panels/promotion/NativeAdUI.h"

#include <vector>

#include "app_frame/ZAZidadi.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/RunaHelper.h"
#include "foundation/VessmarkMainExtensions.h"
#include "panels/PanelTweens.h"
#include "panels/promotion/PromotionGameUI.h"
#include "panels/promotion/ScreenParts.h"

engine::DateTime NativeAdUI::Time_Last_InsertAds;

namespace {
engine::ComponentHandle<NativeAdUI> gNativeAd;

// Empty fields are kept so that positions hold: "a##c" gives "a", "" and "c", and an empty text
// gives one empty field.
std::vector<std::string> SplitFields(const std::string& text, char by) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(by, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

template <class T>
T* Part(engine::Transform* root, const char* path) {
    engine::Transform* t = root->Find(path);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

engine::GameObject* Object(engine::Transform* root, const char* path) {
    engine::Transform* t = root->Find(path);
    return t ? t->gameObject() : nullptr;
}
} // namespace

NativeAdUI* NativeAdUI::Instance() { return gNativeAd.Get(); }

NativeAdUI* NativeAdUI::Create(engine::GameObject* parent) {
    // Without a parent the first canvas found at the top of the hierarchy is used; if there is
    // none, parent stays null.
    if (parent == nullptr)
        for (engine::Canvas* canvas : engine::GameObject::FindObjectsOfType<engine::Canvas>())
            if (canvas->transform()->parent() == nullptr) {
                parent = canvas->gameObject();
                break;
            }
    // A default DateTime means no time has been recorded yet. The first Create starts the clock,
    // and later ones keep the existing time.
    if (Time_Last_InsertAds == engine::DateTime()) Time_Last_InsertAds = engine::Clock::now();
    engine::GameObject* go = RunaHelper::InstantiateDump(kTemplate, parent);
    return go ? go->AddComponent<NativeAdUI>() : nullptr;
}

void NativeAdUI::Awake() {
    // The newest panel becomes the one Instance returns, even if an older one is still alive.
    gNativeAd = this;
    if (url.empty()) url = PromotionItemManager::ServiceUrl();
    engine::Transform* root = transform();
    _templateListItem = nullptr;
    if (engine::GameObject* row = Object(root, "Top/Scroll View/Viewport/Content/ItemPrefab"))
        _templateListItem = row->GetOrAddComponent<PromotionGameItem>();
    _listRoot = root->Find("Top/Scroll View/Viewport/Content");
    _btnClose = Object(root, "Top/BtnClose");
    _btnMore = Object(root, "Top/BtnMore");
    _btnNavigateToRandomGame = Object(root, "Top/BtnNavigateToRandomGame");
    _rawImage = Part<engine::RawImage>(root, "Bottom/Ad/ImageAd");
    _textTitle = Part<engine::Text>(root, "Bottom/Ad/ImageTitle/TextTitle");
    _btnInstall = Object(root, "Bottom/Ad/BtnInstall");
    _textInstallButton = Part<engine::Text>(root, "Bottom/Ad/BtnInstall/Text");
    _textDesc = Part<engine::Text>(root, "Bottom/Ad/ImageDesc/TextDesc");
    _bottom = root->Find("Bottom");
    _btnLargeInstall = Object(root, "Bottom/Ad/BtnLargeInstall");

    // The inner action holds a handle and not this, so a click that arrives after the panel is
    // destroyed does nothing. The member pointer lets one helper serve every button.
    auto wire = [this](engine::GameObject* button, void (NativeAdUI::*action)()) {
        if (button == nullptr) return;
        engine::ComponentHandle<NativeAdUI> self(this);
        VessmarkMain::Extensions::OnUpClick(
            button, [self, action](engine::GameObject*, engine::PointerEventData*) {
                if (NativeAdUI* live = self.Get()) (live->*action)();
            },
            true);
    };
    wire(_btnClose, &NativeAdUI::OnClickClose);
    wire(_btnMore, &NativeAdUI::OnClickMore);
    wire(_btnNavigateToRandomGame, &NativeAdUI::OnClickNavigateToRandomGame);
    wire(_btnInstall, &NativeAdUI::OnClickInstall);
    wire(_btnLargeInstall, &NativeAdUI::OnClickLargeInstall);
    // Starting state: OnClickMore later swaps these two buttons, and ShowNativeAd reveals the
    // bottom area once it has a usable description.
    if (_btnMore) _btnMore->SetActive(true);
    if (_btnNavigateToRandomGame) _btnNavigateToRandomGame->SetActive(false);
    if (_bottom) _bottom->gameObject()->SetActive(false);
}

void NativeAdUI::OnDestroy() {
    // Cleared only if it still points here, so an old panel going away does not unregister a newer
    // one.
    if (gNativeAd.Get() == this) gNativeAd = {};
}

// The date is part of the key, so the count starts from 0 on a new day without any reset. Reading
// and adding must both use this key.
std::string NativeAdUI::DailyKey() {
    return std::string(OppoNativeAdDailyDisplayCount) + engine::Clock::now().ToText(engine::DateFormat::Date);
}

int NativeAdUI::GetOppoNativeAdDailyDisplayCount() { return engine::Prefs::Shared().GetInt(DailyKey(), 0); }

void NativeAdUI::AddOppoNativeAdDailyDisplayCount() {
    engine::Prefs& prefs = engine::Prefs::Shared();
    prefs.SetInt(DailyKey(), GetOppoNativeAdDailyDisplayCount() + 1);
    prefs.Save();
}

void NativeAdUI::ShowNativeAd(const std::string& info) {
    if (info.empty()) return;
    const std::vector<std::string> fields = SplitFields(info, '#');
    // Checked before anything shows: a short description would leave an empty advertisement standing.
    if (int(fields.size()) < kInfoFields) {
        engine::LogWarning("native ad: the description \"" + info + "\" has " + std::to_string(fields.size()) +
                           " fields, five are needed; nothing is shown");
        return;
    }
    // From here the fields are read by position: 0 is the advertisement's id, 2 the description, 3
    // the picture address and 4 the title. Field 1 is not used, and fields past the fifth are
    // ignored.
    if (_bottom) _bottom->gameObject()->SetActive(true);
    _nativeAdId = fields[0];
    if (_textTitle) _textTitle->text = fields[4];
    if (_textDesc) _textDesc->text = fields[2];
    if (_textInstallButton) _textInstallButton->text = kInstallLabel;
    StartCoroutine(LoadPicture(fields[3]));
    // The display is counted, timed and reported without waiting for the picture, so a failed
    // download does not undo it.
    AddOppoNativeAdDailyDisplayCount();
    Time_Last_InsertAds = engine::Clock::now();
    ZAZidadi::Instance().ReportNativeAdShow(_nativeAdId);
}

// The address is taken by value because the coroutine outlives the caller's list of fields; a
// reference would dangle after the first wait.
engine::Task NativeAdUI::LoadPicture(std::string address) {
    for (int attempt = 0;;) {
        engine::LogInfo("获取图片 " + address);
        // The identity encoding asks the server to send the picture bytes without compression.
        engine::HttpOperationPtr operation =
            promotion::Get(address, kPictureTimeoutSeconds, {{"Accept-Encoding", "identity"}});
        co_await promotion::Done(operation);
        const engine::HttpResponse& response = promotion::Response(operation);
        if (!response.succeeded()) engine::LogError(address + "    Error: \n" + response.errorText);
        // A missing picture ends the attempts at once; other failures fall through to the retry
        // test below.
        if (response.status == 404) {
            engine::LogError(address + "    Error: 404");
            co_return;
        }
        std::shared_ptr<engine::Texture2D> picture = promotion::DecodePicture(response);
        // A picture narrower than the minimum counts as a failure and is asked for again, just
        // like one that cannot be decoded.
        if (picture && picture->width() >= kMinPictureWidth) {
            if (_rawImage) _rawImage->texture = picture;
            co_return;
        }
        // The first request is not a retry: if the limit were 3, up to four requests would be
        // made. When they run out, the picture on screen is left as it was.
        if (++attempt > kPictureRetries) co_return;
        engine::LogInfo("SyncAdImage Retry: " + address + "    round:" + std::to_string(attempt));
    }
}

void NativeAdUI::DelayShow() {
    if (_btnClose == nullptr) return;
    _btnClose->SetActive(false);
    // An earlier delay is stopped first, or it could show the button before the new delay has run
    // out.
    StopCoroutine(m_closeDelay);
    m_closeDelay = StartCoroutine(promotion::ShowAfter(_btnClose, kCloseDelaySeconds));
}

void NativeAdUI::SyncPromotionGames(const std::string& address) { StartCoroutine(SyncGames(address)); }

engine::Task NativeAdUI::SyncGames(std::string address) {
    PromotionItemManager* store = PromotionItemManager::Get();
    if (store == nullptr) {
        engine::LogWarning("native ad: no promoted-games store in the scene; the strip stays empty");
        co_return;
    }
    // A store that already holds items is used as it is, with no request.
    if (store->TotalItemCount() == 0) {
        engine::LogInfo("访问服务器 " + address);
        engine::HttpOperationPtr operation = promotion::Get(address);
        engine::LogInfo("创建连接");
        co_await promotion::Done(operation);
        const engine::HttpResponse& response = promotion::Response(operation);
        engine::LogInfo(std::to_string(response.body.size()));
        if (response.error == engine::HttpErrorKind::Http) {
            engine::LogWarning("服务器错误" + std::to_string(response.status));
        } else {
            engine::LogInfo("服务器正常");
            if (response.status == 200) {
                engine::LogInfo("连接成功");
                engine::LogInfo(response.body);
                // The store may have gone while the answer travelled.
                store = PromotionItemManager::Get();
                if (store) store->AppendAnswer(response.body);
            } else {
                engine::LogWarning("连接不成功" + std::to_string(response.status));
            }
        }
    }
    // Looked up again because the pointer from before the wait may be stale. The rows are filled
    // after a failed request too, from whatever count the store then has.
    store = PromotionItemManager::Get();
    if (store) PromotionGameItem::FillRows(_listRoot, _templateListItem, store->TotalItemCount());
}

void NativeAdUI::OnClickMore() {
    if (_btnMore) _btnMore->SetActive(false);
    if (_btnNavigateToRandomGame) _btnNavigateToRandomGame->SetActive(true);
    // The cast gives null for a missing list root or one without a rectangle, and then only the
    // buttons change.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(_listRoot))
        panels::TweenAnchoredPosition(*rect, {0, 230}, 0.5).SetEase(engine::Ease::Linear);
}

void NativeAdUI::OnClickNavigateToRandomGame() {
    PromotionItemManager* store = PromotionItemManager::Get();
    // An empty store is turned away before a random index is drawn from its count.
    if (store == nullptr || store->TotalDataCount <= 0) return;
    const PromotionGameData* entry = store->GetItemDataByIndex(engine::Random::Shared().Range(0, store->TotalDataCount));
    if (entry) ZAZidadi::Instance().NavigateToMiniGame(entry->GamePackageUrl);
}

// Uses the id that ShowNativeAd stored, so the click is reported against the advertisement last
// shown.
void NativeAdUI::OnClickInstall() { ZAZidadi::Instance().ReportNativeAdClick(_nativeAdId); }

void NativeAdUI::OnClickClose() { engine::GameObject::Destroy(gameObject()); }
