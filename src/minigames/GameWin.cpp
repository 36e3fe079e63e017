/*
 * Fills and animates the result popup and leads back to the room. OnBeginShow reads the values
 * given to InitData and the isBasketball flag once, so both must be set before the popup opens. It
 * switches on one of two sets of child objects by that flag, fills the number texts and creates
 * the pet. OnShowComplete wires the ways out after the opening, and they all meet in GoMainScene.
 * The callbacks hold component handles and look them up when they fire, so a popup that is gone by
 * then is skipped.
 */
#include "minigames/GameWin.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"
#include "foundation/RunaHelper.h"
#include "minigames/Model.h"
#include "shell/Common.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"

using engine::GameObject;

namespace {

GameObject* Child(GameObject* root, const std::string& name) { return RunaHelper::FindGameObjectByNameInAllChildren(root, name); }

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Searches in two steps because several holders each have a child called "num"; a search from the
// root could stop at another holder's number. A missing holder or text gives null, which SetNumber
// passes over.
engine::Text* NumberText(GameObject* root, const std::string& holder) {
    GameObject* go = Child(root, holder);
    GameObject* num = go ? Child(go, "num") : nullptr;
    return num ? num->GetComponent<engine::Text>() : nullptr;
}

void SetNumber(const engine::ComponentHandle<engine::Text>& text, int value) {
    if (engine::Text* t = text.Get()) t->text = std::to_string(value);
}

} // namespace

const engine::FieldTable& GameWin::Fields() {
    using T = GameWin;
    // currentScoreText, highScoreText and model are left out of the table because OnBeginShow sets
    // them at run time.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Inherit<PopupWindowBase>()
                                            .Add("coinText", &T::coinText)
                                            .Add("baseNpc", &T::baseNpc)
                                            .Add("giftIcon", &T::giftIcon)
                                            .Add("boxIcon", &T::boxIcon)
                                            .Add("maxBreathScale", &T::maxBreathScale);
    return t;
}

void GameWin::InitData(int runScore, int bestScore, int hearts, const std::string& pet) {
    score = runScore;
    historyScore = bestScore;
    coin = hearts;
    petName = pet;
}

void GameWin::OnBeginShow() {
    PopupWindowBase::OnBeginShow();
    GameObject* root = gameObject();
    // Both variants are set explicitly, so it does not matter which of them the template leaves
    // switched on.
    SetShown(Child(root, "ThisScore_ball"), isBasketball);
    SetShown(Child(root, "scoreAndHighscore_ball"), isBasketball);
    SetShown(Child(root, "ThisScore"), !isBasketball);
    SetShown(Child(root, "scoreAndHighscore"), !isBasketball);
    currentScoreText = NumberText(root, isBasketball ? "ThisScore_ball" : "ThisScore");
    highScoreText = NumberText(root, isBasketball ? "scoreAndHighscore_ball" : "scoreAndHighscore");
    SetShown(giftIcon.Get(), isBasketball);
    SetShown(boxIcon.Get(), !isBasketball);
    // The prize banner names what was won: the jumper's box holds furniture, basketball's prize is a trophy.
    if (GameObject* banner = Child(root, "win_giftp002")) {
        SetShown(Child(banner, "label"), !isBasketball);
        SetShown(Child(banner, "label_ball"), isBasketball);
    }
    AddIconEffect(isBasketball ? giftIcon.Get() : boxIcon.Get());

    SetNumber(currentScoreText, score);
    SetNumber(highScoreText, historyScore);
    SetNumber(coinText, coin);

    if (GameObject* placeholder = baseNpc.Get()) {
        if (Model* pet = GameUtil::CreateNpc(petName, placeholder, isBasketball)) {
            model = pet;
            pet->playAnimation("aniHappy", true, 0);
        }
        // Hidden after CreateNpc has been handed it, and also when no pet was made, so the
        // placeholder does not remain on screen.
        placeholder->SetActive(false);
    }
}

void GameWin::AddIconEffect(GameObject* go) {
    if (go == nullptr) return;
    GameUtil::playBreathAction(go, maxBreathScale);
    // One round takes 2.5 seconds, a punch of 1.5 and a pause of 1.0, and -1 repeats it without
    // end. The target ties the sequence to the icon, so it can be stopped by that object.
    const float turn = isBasketball ? 6.0f : 8.0f;
    auto& tweens = engine::Tweens();
    engine::Sequence seq = tweens.NewSequence();
    seq.Append(engine::PunchRotation(tweens, *go->transform(), {0, 0, turn}, 1.5, 12, 1.0f))
        .AppendInterval(1.0)
        .SetLoops(-1)
        .SetTarget(engine::TweenTargetOf(*go));
}

void GameWin::OnShowComplete() {
    PopupWindowBase::OnShowComplete();
    Common::PlaySoundEffect("p004:010");
    engine::ComponentHandle<GameWin> self(this);
    auto goMain = [self] {
        if (GameWin* w = self.Get()) w->GoMainScene();
    };
    BindButton(giftIcon.Get(), goMain);
    BindButton(boxIcon.Get(), goMain);
    if (GameObject* gift = giftIcon.Get())
        engine::PunchRotation(engine::Tweens(), *gift->transform(), {0, 0, 1}, 0.5, 10, 1.0f);
    // Endless basketball has no prize to tap, so the banner and gift parts go and the pet moves to
    // the middle. The return starts by itself: 3 seconds here plus the 0.5 of GoMainScene asks for
    // the room 3.5 seconds after the opening ends.
    if (isNoGiftIcon) {
        SetShown(Child(gameObject(), "iconshow"), false);
        SetShown(Child(gameObject(), "win_gift"), false);
        SetShown(Child(gameObject(), "win_giftp002"), false);
        if (Model* pet = model.Get()) {
            engine::Vector3 p = pet->transform()->localPosition();
            p.x = 0;
            pet->transform()->SetLocalPosition(p);
        }
        engine::Tweens().DelayedCall(kEndlessReturnAfter, goMain).SetTarget(engine::TweenTargetOf(*this));
    }
    if (engine::Transform* background = mask())
        GameUtil::AddClickEvent(background->gameObject(), [goMain](GameObject*, engine::PointerEventData*) { goMain(); });
}

void GameWin::GoMainScene() {
    engine::ComponentHandle<GameWin> self(this);
    // Not tied to the popup: the first return's scene switch clears the popup, and the later asks only
    // meet the switch that is already running.
    engine::Tweens().DelayedCall(kReturnDelay, [self] {
        // Only this call needs the popup; the scene is asked for even when the popup is already
        // gone.
        if (GameWin* w = self.Get()) w->DisableCollectedEventListener();
        LoadingScene::GotoScene("Main", "loading", 1);
    });
}
