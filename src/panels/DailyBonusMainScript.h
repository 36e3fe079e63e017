#pragma once
// The daily bonus panel: a row of five day tiles (the claimable one pointed at by a finger) and, once the
// five days are taken, a gift box a day. A claim flies the gift to the stage; then a one-more button
// offers the next gift for a rewarded video and "Lose it" closes. The panel pays nothing: every claim is
// reported through OnSaveGiftClaimed and the caller grants it. A video counts as granted only when the
// bridge's reward map holds its key. A full-screen mask swallows touches while the panel animates; it
// lifts itself after 5 s of being shown (a countdown shared by consecutive showings) so a step that
// never ends cannot lock the panel. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "panels/DailyBonusC.h"

namespace engine {
class Camera;
class CanvasGroup;
class Graphic;
class Image;
class RawImage;
class RectTransform;
class SkeletonGraphic;
class Sprite;
class Text;
class Texture2D;
} // namespace engine
class BonusItemScript;
class FingerHintScript;
class SortLayerHelperScript;

namespace Quova::MODULE::DailyBonus {

class DailyBonusMainScript : public engine::Component {
public:
    static constexpr const char* mDayGetFreeKey = "DayGetGift";
    static constexpr const char* mBoxGetFreeKey = "BoxGetGift";
    static constexpr double kMaskSeconds = 5.0;

    // The day side.
    engine::ComponentHandle<engine::CanvasGroup> dayPanel;
    std::vector<engine::ComponentHandle<BonusItemScript>> days;
    engine::ComponentHandle<engine::Text> panelTitle, thanksBtn;
    engine::ComponentHandle<engine::Graphic> closeBtn;
    engine::ComponentHandle<engine::Image> getMoreBtn;
    engine::ComponentHandle<engine::RawImage> videoIcon;
    engine::ComponentHandle<engine::Text> btnText, btnText1, btnText2;
    engine::ObjectHandle giftPanel;
    engine::ComponentHandle<engine::RectTransform> giftRoot;
    std::shared_ptr<engine::Sprite> blockBg, itemBg;
    // The box side.
    engine::ObjectHandle boxPanel;
    engine::ComponentHandle<engine::SkeletonGraphic> boxAnim;
    engine::ComponentHandle<engine::Text> boxPanelTitle, boxThanksBtn;
    engine::ComponentHandle<engine::Graphic> boxCloseBtn;
    engine::ComponentHandle<engine::Image> boxGetMoreBtn;
    engine::ComponentHandle<engine::RawImage> boxVideoIcon;
    engine::ComponentHandle<engine::Text> boxBtnText, boxBtnText1, boxBtnText2;
    engine::ComponentHandle<engine::RectTransform> boxGiftRoot;
    engine::ComponentHandle<engine::RawImage> giftItem;
    engine::ComponentHandle<engine::Text> boxCoinText;
    // Shared.
    engine::ComponentHandle<engine::RectTransform> charRoot, panelMask;
    engine::ComponentHandle<FingerHintScript> fingerHint;
    engine::ComponentHandle<SortLayerHelperScript> successParticle;

    // Set by the manager.
    bool isLandscape = true;
    std::vector<std::shared_ptr<engine::Texture2D>> itemIcons, boxGiftIcons;
    CoinList coinNums;

    // The hooks; each may be empty. None runs before the panel's first frame.
    std::function<void(int index, int claimFrom)> OnSaveGiftClaimed;
    // 0 the day video, 1 the box video.
    std::function<void(int which)> OnStartPlayGetFreeRewardVideo;
    std::function<void()> OnDailyPanelClose, OnPanelOpen, OnHideCharacter;
    // 1 granted, 0 not.
    std::function<void(int)> OnVideoPlayed;
    std::function<void(ClaimFrom from, int index, bool granted)> OnVideoPlayedCallback;
    std::function<void(engine::Graphic* gift)> DoGiftToLoot;

    bool isGetFreeRewardVideoReady = false;
    int mToOpenIndex = 0;
    engine::ComponentHandle<BonusItemScript> theDay;
    engine::ComponentHandle<engine::Graphic> mTheGift;
    engine::Tween getBtnAnim, boxGetBtnAnim;
    double maskDuration = kMaskSeconds;

    static const engine::FieldTable& Fields();

    const std::string& LayerName() const { return m_layerName; }
    // Stored, and put on every active canvas under the panel.
    void SetLayerName(const std::string& name);
    // The camera of the panel's canvas; none keeps the canvas as it is.
    void SetCamera(engine::Camera* camera);
    // mToOpenIndex modulo the number of box icons; 0 without icons.
    int BoxOpenIndex() const;

    // The panel's own clips ("Sounds/" + clip); one at a time, a request made while one plays is dropped.
    void PlaySound(const std::string& clip);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task StartTask();
    engine::Task ShowDayRow();
    void ClaimDay();
    engine::Task GiftArrival();
    engine::Task ReClaimDay();
    engine::Task ShowBoxPanel();
    void OnBoxTap();
    engine::Task OpenBox(double wait);
    engine::Task HideButtonsAndClose(bool dayPanelButtons);
    engine::Task ClosePanel();
    void UpdateState(bool force);
    void UpdateButtonLook(engine::Image* button, engine::RawImage* icon, engine::Text* text, engine::Text* text1,
                          engine::Text* text2, engine::Tween& pulse, bool force);
    void SetPanelBtnActions(engine::Graphic* close, engine::Graphic* thanks, engine::Image* more, bool dayPanelButtons);
    void OnMoreTap(bool dayPanelButtons);
    void OnFreeRewardVideoClose(const std::string& key, int rewarded);
    void ShowMask(bool on);
    void HideFinger();
    void PointFinger(engine::Transform* target, engine::Vector3 offset, bool onlyWhileReady);
    void RefreshTiles();

    std::string m_layerName;
    engine::AudioClipRef m_clip;
    std::size_t m_closeToken = 0;
    bool m_closing = false;
};

} // namespace Quova::MODULE::DailyBonus
