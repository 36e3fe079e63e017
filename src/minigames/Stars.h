#pragma once
// The popup that closes a dress-up visit: the one to three earned hearts pop in, then the claim button
// pays the reward value in hearts and the video button four times it after a rewarded video; either
// way the visit ends in the room. The reward value is the star count, times 10 in A/B group B. Made
// from "Prefab/UI/ratestar_old" in every group. Main thread only.
#include <vector>
#include <cstddef>
#include <string>

#include "engine/json/FieldReflection.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"
#include "shell/PopupWindowBase.h"

namespace engine {
class SkeletonGraphic;
class Text;
} // namespace engine
class ZAZidadi;

class Stars : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "Stars";
    static constexpr const char* kPrefabPath = "Prefab/UI/ratestar_old";
    static constexpr const char* adsKey = "StarAds";
    static constexpr int kVideoTimes = 4;
    static constexpr float kFirstHeart = 0.5f;
    static constexpr float kHeartStep = 0.2f;
    static constexpr float kMissAfter = 0.5f;
    static constexpr float kButtonsAfter = 0.8f;
    static constexpr float kIdleAfter = 0.8f;

    // Whether the visit dressed a person (true) or a pet; set when the popup is made.
    static inline bool isHuman = false;

    engine::ObjectHandle ad;
    engine::ObjectHandle cliam;
    engine::ComponentHandle<engine::Text> num1;
    engine::ComponentHandle<engine::Text> num2;
    std::vector<engine::ComponentHandle<engine::SkeletonGraphic>> heartList;
    std::vector<engine::ObjectHandle> heartMissList;
    int starNum = 0;
    int heartNum = 0;
    bool isClicked = false;
    ZAZidadi* zaZidadi = nullptr;

    static const engine::FieldTable& Fields();

    // Stores isHuman and makes the popup; the caller shows it. None (logged) when it cannot be made.
    static Stars* Create(bool human);
    void ShowStar(int num);
    void PlayAds();
    void OnNotifyGetFree(const std::string& key, int value);

protected:
    void OnBeginShow() override;
    void OnShowComplete() override;
    void CleanOnDestroy() override;

private:
    void Claim();
    void ShowVideoButton();
    void PopHeart(std::size_t i);
    // The hearts fly from `from`, then the room loads.
    void PayAndLeave(int hearts, engine::GameObject* from);
    void SetButtons(bool claim, bool video);

    std::size_t m_closeToken = 0;
    bool m_videoBound = false;
    engine::Sequence m_show;
};
