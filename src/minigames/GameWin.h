#pragma once
// The result popup of a won mini-game run: the run's score, the best score and the hearts won, the run's
// pet cheering, and the prize (the gift box of the jumper, the trophy picture of the basketball game).
// A tap on the prize or the background, or in endless basketball a timer, returns to the room; each one
// asks again and the loading scene keeps only the first, so the room loads once. The popup never hides
// by itself: the scene change takes it away. Main thread only.
#include <string>

#include "engine/json/FieldReflection.h"
#include "engine/scene/ObjectHandle.h"
#include "shell/PopupWindowBase.h"

namespace engine {
class Text;
}
class Model;

class GameWin : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "GameWin";
    static constexpr float kReturnDelay = 0.5f;
    static constexpr float kEndlessReturnAfter = 3.0f;

    engine::ComponentHandle<engine::Text> currentScoreText;
    engine::ComponentHandle<engine::Text> highScoreText;
    engine::ComponentHandle<engine::Text> coinText;
    engine::ObjectHandle baseNpc;
    engine::ObjectHandle giftIcon;
    engine::ObjectHandle boxIcon;
    engine::ComponentHandle<Model> model;
    float maxBreathScale = 1.5f;
    bool isBasketball = false;
    bool isNoGiftIcon = false;
    int score = 0;
    int historyScore = 0;
    int coin = 0;
    std::string petName;

    static const engine::FieldTable& Fields();

    void InitData(int score, int historyScore, int coin, const std::string& petName);
    // Schedules the return to the room half a second from now.
    void GoMainScene();
    // The prize's idle: breathing and an endless rotation punch with a pause.
    void AddIconEffect(engine::GameObject* go);

protected:
    void OnBeginShow() override;
    void OnShowComplete() override;
};
