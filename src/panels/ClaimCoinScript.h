#pragma once
// The claim-coin panel: an amount of currency offered for a rewarded video. It only reports: the caller
// hears whether a video was granted and pays on its own, and the panel stays open for the next video.
// The video button shows a waiting look ("CONNECTING", grey, the "_s" video mark, no pulse) until the
// bridge says a video is ready, then a ready look; a tap on it while waiting only tells the caller.
// Every video close reports whether "claimCoinKey" was granted, whatever key the close names, since the
// panel plays no other video. Main thread only.
#include <functional>
#include <string>

#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"
#include "panels/BasePanel.h"

namespace engine {
class Canvas;
class Image;
class RawImage;
class Text;
class Texture;
class Texture2D;
} // namespace engine

class ClaimCoinScript : public BasePanel {
public:
    static constexpr const char* mClaimCoin = "claimCoinKey";
    // The looks' label colours.
    static constexpr engine::Color kReadyColour{0.67f, 0.396f, 0.09f, 1.0f};
    static constexpr engine::Color kWaitingColour{0.286f, 0.286f, 0.286f, 1.0f};
    // The video button's sprites, shared with the daily bonus's one-more buttons.
    static constexpr const char* kReadySprite = "ClaimCoin/f04";
    static constexpr const char* kWaitingSprite = "ClaimCoin/f03";

    // The video mark for the look and language: "ClaimCoin/ads", "_s" while no video is ready, "_cn" in
    // Chinese. A mark fits when its texture's name carries exactly those parts.
    static std::shared_ptr<engine::Texture2D> VideoMark(bool ready);
    static bool VideoMarkFits(const engine::RawImage* mark, bool ready);

    engine::ComponentHandle<engine::Image> getBtn;
    engine::ComponentHandle<engine::RawImage> videoIcon;
    engine::ComponentHandle<engine::Text> btnText, btnText1, btnText2;
    engine::ComponentHandle<engine::Text> coinText;
    engine::ComponentHandle<engine::RawImage> coinIcon;
    engine::ComponentHandle<engine::Text> countText;
    engine::ComponentHandle<engine::Text> closeTextBtn;

    // 1 granted, 0 not.
    std::function<void(int)> OnVideoPlayed;
    std::function<void()> OnStartPlayGetFreeRewardVideo;
    std::function<void()> OnRewardVideoNotReadyClick;

    engine::Tween getBtnAnim;
    bool isGetFreeRewardVideoReady = false;

    static const engine::FieldTable& Fields();

    // The manager's show: the waiting look, the picture and the amount, then the open sequence.
    void Show(engine::ObjectHandle origin, std::shared_ptr<engine::Texture> coinTex, int coinCount,
              std::function<void(int)> onVideoPlayed);

    // The look as the last frame left it (tests): the video mark's texture name and the button's sprite.
    std::string videoIconName() const;
    std::string buttonSpriteName() const;

protected:
    engine::Task StartTask() override;
    void OnOpenReady() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RefreshLook();
    void OnVideoTap();
    void OnDeclineTap();
    void OnVideoClosed(const std::string& key, int rewarded);

    std::string m_spriteName;
    std::size_t m_closeToken = 0;
};

// Opens the claim-coin panel ("ClaimCoinL" or "ClaimCoinP" of the built-in resources) under a canvas.
class ClaimCoinManager {
public:
    static constexpr const char* kLandscape = "ClaimCoinL";
    static constexpr const char* kPortrait = "ClaimCoinP";

    // A null canvas is replaced by the scene's first canvas. None (logged) when the template is missing.
    static ClaimCoinScript* Show(bool isLandscape, std::shared_ptr<engine::Texture> coinTex, int coinCount,
                                 std::function<void(int)> onVideoPlayed, engine::Canvas* renderCanvas,
                                 engine::GameObject* origin);
};
