/*
 * Wires up a settings panel whose buttons are recognised by their object names. Awake finds the
 * body and mask by child position, and FindButtons then walks the body's children, fills in labels
 * and icons and binds each known button to its handler. Show stores the addresses and the home
 * action that those handlers use later, then starts the opening coroutine. Most handlers go
 * through CommonStep before doing their own work. The music state is not kept here but read from
 * the audio listener's volume.
 */
#include "panels/GameSettingPanelScript.h"

#include "app_frame/I18N.h"
#include "app_frame/RZSound2D.h"
#include "app_frame/ZAZidadi.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/VessmarkMainExtensions.h"

namespace {

// A dark grey: 0.176 of 255 is about 45 in each colour channel.
const engine::Color kLabelColour{0.176f, 0.176f, 0.176f, 1.0f};

// Passes null through, so a missing child gives a null image that the callers can store or skip.
engine::Image* ImageOf(engine::GameObject* go) { return go ? go->GetComponent<engine::Image>() : nullptr; }

} // namespace

const engine::FieldTable& GameSettingPanelScript::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<GameSettingPanelScript>().Inherit<BasePanel>();
    return t;
}

// Relies on the template's child order: index 1 is the body and index 2 the mask, so reordering
// the root's children breaks the panel. The audio source is added only when the template has none,
// and with play on awake off so that it does not sound by itself.
void GameSettingPanelScript::Awake() {
    engine::GameObject* root = gameObject();
    if (engine::GameObject* mask = root->GetChild(2)) maskLayer = mask->GetComponent<engine::RectTransform>();
    if (engine::GameObject* body = root->GetChild(1)) container = body->GetComponent<engine::RectTransform>();
    if (root->GetComponent<engine::AudioSource>() == nullptr) {
        auto* source = root->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
    }
    FindButtons();
}

// Matches each child of the body against a table that ties an object name to the field, label key
// and handler of its button. A button the template lacks simply leaves its field empty, and a
// child with an unknown name is not bound. A new button needs a row here, a field and a handler.
void GameSettingPanelScript::FindButtons() {
    engine::RectTransform* body = container.Get();
    if (body == nullptr) {
        engine::LogError("GameSettingPanelScript: the template has no body (the root's second child)");
        return;
    }
    struct Row {
        const char* name;
        engine::ComponentHandle<engine::Image> GameSettingPanelScript::*field;
        const char* labelKey;
        void (GameSettingPanelScript::*tap)();
    };
    static const Row kRows[] = {
        {"home", &GameSettingPanelScript::homeBtn, "HOME_NAME", &GameSettingPanelScript::OnHome},
        {"music", &GameSettingPanelScript::musicBtn, "MUSIC_NAME", &GameSettingPanelScript::OnMusic},
        {"follow", &GameSettingPanelScript::followBtn, "FOLLOW_US", &GameSettingPanelScript::OnFollow},
        {"contactus", &GameSettingPanelScript::contactBtn, "CONTACT_US", &GameSettingPanelScript::OnContact},
        {"rateus", &GameSettingPanelScript::rateUsBtn, "RATE_US", &GameSettingPanelScript::OnRateUs},
        {"forparents", &GameSettingPanelScript::forparentsBtn, "FOR_PARENTS", &GameSettingPanelScript::OnForParents},
        {"userterms", &GameSettingPanelScript::usertermsBtn, "TERMS_USE", &GameSettingPanelScript::OnUserTerms},
        {"privacy", &GameSettingPanelScript::privacyBtn, "PRIVACY_POLICE", &GameSettingPanelScript::OnPrivacy},
        {"show", &GameSettingPanelScript::showBtn, "SHOW_NAME", &GameSettingPanelScript::OnShow},
    };
    std::vector<std::pair<engine::Image*, void (GameSettingPanelScript::*)()>> found;
    engine::GameObject* bodyObject = body->gameObject();
    for (std::size_t i = 0; i < bodyObject->childCount(); ++i) {
        engine::GameObject* child = bodyObject->GetChild(i);
        engine::Text* label = nullptr;
        // The label is expected as the second child, so a button with fewer than two children has
        // none. Font and colour are set on any such text, even under a child that matches no row.
        if (child->childCount() >= 2) {
            label = child->GetChild(1)->GetComponent<engine::Text>();
            if (label) {
                label->font = I18N::Font(true);
                label->color = kLabelColour;
            }
        }
        const std::string& name = child->name();
        // The close button has no label key and no row, so it is handled apart and skips the
        // table.
        if (name == "closeBtn") {
            closeBtn = child->GetComponent<engine::Graphic>();
            found.emplace_back(ImageOf(child), &GameSettingPanelScript::OnCloseRelease);
            continue;
        }
        for (const Row& row : kRows) {
            if (name != row.name) continue;
            this->*row.field = ImageOf(child);
            if (name == "music") {
                musicIcon = ImageOf(child->GetChild(2));
                mMusicOn = engine::Resources::Load<engine::Sprite>("imgs/music_on");
                mMusicOff = engine::Resources::Load<engine::Sprite>("imgs/music_off");
                // Has to follow the two loads above, because it picks one of those sprites to show
                // the current sound state.
                SetMusicIcon();
            } else if (name == "follow") {
                followIcon = ImageOf(child->GetChild(0));
                if (engine::Image* icon = followIcon.Get())
                    icon->sprite = engine::Resources::Load<engine::Sprite>(I18N::isChinese() ? "imgs/tik_tok" : "imgs/facebook");
            }
            if (label) label->text = I18N::Get(row.labelKey);
            else engine::LogError(std::string("GameSettingPanelScript: the button \"") + row.name + "\" has no label");
            found.emplace_back(ImageOf(child), row.tap);
            break;
        }
    }
    for (const auto& [button, tap] : found) Bind(button, tap);
}

// Ties a handler to the button's release. A null button, from a child without an image, is
// skipped. The callback holds a handle to the panel, so a release that arrives after the panel is
// gone calls nothing.
void GameSettingPanelScript::Bind(engine::Image* button, void (GameSettingPanelScript::*tap)()) {
    if (button == nullptr) return;
    engine::ComponentHandle<GameSettingPanelScript> self(this);
    VessmarkMain::Extensions::OnUpClick(
        button->gameObject(),
        [self, tap](engine::GameObject*, engine::PointerEventData*) {
            if (GameSettingPanelScript* panel = self.Get()) (panel->*tap)();
        },
        true);
}

void GameSettingPanelScript::Show(engine::Canvas* renderCanvas, const std::string& appId, const std::string& followUrl,
                                  const std::string& contactUrl, const std::string& rateUrl,
                                  const std::string& forparentsUrl, const std::string& userTermsUrl,
                                  const std::string& privacyUrl, std::function<void()> onClickHome) {
    mRenderCanvas = renderCanvas;
    mOrigin = {};
    mAppId = appId;
    mFollowUrl = followUrl;
    mContactUrl = contactUrl;
    mRateUsUrl = rateUrl;
    mForParentsUrl = forparentsUrl;
    mUserTermsUrl = userTermsUrl;
    mPrivacyUrl = privacyUrl;
    mOnClickHome = std::move(onClickHome);
    // Started last, so the opening coroutine and any later tap find all the inputs in place.
    StartCoroutine(Open({}));
}

void GameSettingPanelScript::SetMusicIcon() {
    // Any volume other than exactly 0 counts as on, so 0.3 shows the "on" sprite.
    if (engine::Image* icon = musicIcon.Get()) icon->sprite = engine::AudioListener::volume() == 0 ? mMusicOff : mMusicOn;
}

// The shared first part of a button tap: it reports the button's object name to the hook, stops
// tweens on the button, plays the click and closes the panel if asked. With a null button it does
// none of this, not even the closing, but the calling handler still goes on with its own action.
void GameSettingPanelScript::CommonStep(engine::Image* button, bool closing) {
    if (button == nullptr) return;
    if (OnClickedBtn) OnClickedBtn(button->gameObject()->name());
    engine::Tweens().KillTarget(engine::TweenKeyOf(*button->transform()));
    PlaySound("button");
    if (closing) Close();
}

// Does not close the panel; what happens next is up to the home action, which may be empty.
void GameSettingPanelScript::OnHome() {
    CommonStep(homeBtn.Get(), false);
    if (mOnClickHome) mOnClickHome();
}

void GameSettingPanelScript::OnMusic() {
    CommonStep(musicBtn.Get(), false);
    // Read before the volume changes, as both calls below depend on the old state. From 0.3, one
    // tap gives 0 and mutes the effects; the next gives 1 and unmutes them, so the earlier level
    // is not restored.
    const bool muted = engine::AudioListener::volume() == 0;
    engine::AudioListener::SetVolume(muted ? 1.0f : 0.0f);
    RZSound2D::SetMute(!muted);
    // Must come after the volume is set, since the icon is chosen from it.
    SetMusicIcon();
}

void GameSettingPanelScript::OnFollow() {
    CommonStep(followBtn.Get(), false);
    ZAZidadi::Instance().OpenURL(mFollowUrl, false);
}

void GameSettingPanelScript::OnContact() {
    CommonStep(contactBtn.Get(), false);
    ZAZidadi::Instance().CallAction_Void(2, mContactUrl);
}

void GameSettingPanelScript::OnRateUs() {
    CommonStep(rateUsBtn.Get(), false);
    ZAZidadi::Instance().PromptForRating("", "", mRateUsUrl, false);
}

void GameSettingPanelScript::OnForParents() {
    CommonStep(forparentsBtn.Get(), false);
    ZAZidadi::Instance().OpenURL(mForParentsUrl, true);
}

void GameSettingPanelScript::OnUserTerms() {
    CommonStep(usertermsBtn.Get(), false);
    ZAZidadi::Instance().OpenURL(mUserTermsUrl, true);
}

void GameSettingPanelScript::OnPrivacy() {
    CommonStep(privacyBtn.Get(), false);
    ZAZidadi::Instance().OpenURL(mPrivacyUrl, true);
}

// The one handler that has CommonStep close the panel. The closing starts before the dialog is
// requested and mAppId is read after it, so Close must leave this object alive until the handler
// returns.
void GameSettingPanelScript::OnShow() {
    CommonStep(showBtn.Get(), true);
    ZAZidadi::Instance().ShowAwardDialog(mAppId, AwardPageUrl());
}

// Bypasses CommonStep, so the click hook is not told about a close and the sound is a different
// one.
void GameSettingPanelScript::OnCloseRelease() {
    PlaySound("close");
    Close();
}
