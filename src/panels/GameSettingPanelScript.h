#pragma once
// The settings panel: a column of buttons found by their object names in the template (home, the sound
// switch, follow us, contact us, rate us, for parents, terms of use, privacy, the award show and close).
// Which buttons exist is the template's business (GameSettingManager picks it by name); each button
// hands its work to the native bridge. The sound switch acts on the listener volume and the sound
// manager's stored mute flag, so it outlives the panel. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/ObjectHandle.h"
#include "panels/BasePanel.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class Sprite;
} // namespace engine

class GameSettingPanelScript : public BasePanel {
public:
    // Where the award page lives; the path after it is fixed. A setting: the default is a placeholder.
    static inline std::string awardPageHost = "https://award.example.com";
    static constexpr const char* kAwardPagePath = "/award/award_show.action";
    static std::string AwardPageUrl() { return awardPageHost + kAwardPagePath; }

    engine::ComponentHandle<engine::Image> homeBtn, musicBtn, followBtn, contactBtn, rateUsBtn, forparentsBtn,
        usertermsBtn, privacyBtn, showBtn;
    engine::ComponentHandle<engine::Image> musicIcon, followIcon;
    std::shared_ptr<engine::Sprite> mMusicOn, mMusicOff;

    std::string mAppId, mFollowUrl, mContactUrl, mRateUsUrl, mForParentsUrl, mUserTermsUrl, mPrivacyUrl;
    std::function<void()> mOnClickHome;
    engine::ComponentHandle<engine::Canvas> mRenderCanvas;
    // Told the object name of every button tapped but close, before the button acts.
    std::function<void(const std::string&)> OnClickedBtn;

    static const engine::FieldTable& Fields();

    // The panel's show: keeps the caller's texts and starts the open sequence in place.
    void Show(engine::Canvas* renderCanvas, const std::string& appId, const std::string& followUrl,
              const std::string& contactUrl, const std::string& rateUrl, const std::string& forparentsUrl,
              const std::string& userTermsUrl, const std::string& privacyUrl, std::function<void()> onClickHome);

protected:
    void Awake() override;

private:
    void FindButtons();
    void Bind(engine::Image* button, void (GameSettingPanelScript::*tap)());
    // Names the button to OnClickedBtn, stops its tweens, plays "button" and, when closing, closes.
    void CommonStep(engine::Image* button, bool closing);
    void SetMusicIcon();

    void OnHome();
    void OnMusic();
    void OnFollow();
    void OnContact();
    void OnRateUs();
    void OnForParents();
    void OnUserTerms();
    void OnPrivacy();
    void OnShow();
    void OnCloseRelease();
};
