#pragma once
// The grow-up gift popup: the gift's icon and words under a turning light, a take button and a video
// button. Taking runs the room's action once and closes; a rewarded video of this popup's own key that
// was granted adds 30 hearts and then takes the gift the same way. Any other close of a video (refused,
// another key) only logs, and the popup stays.
#include <functional>
#include <string>

#include "economy/PopupController.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"

class PopupGetNew : public PopupController {
public:
    static const engine::FieldTable& Fields();
    static inline const std::string GetFree_Key = "getfree_PopupGetNew";

    engine::ObjectHandle text_describe;
    engine::ObjectHandle light;
    // What taking the gift does; set by the room right after it made the popup.
    std::function<void()> ClickGetAction;
    engine::ObjectHandle GetButton;
    engine::ObjectHandle PlayGetFreeButton;
    engine::ObjectHandle showIcon;

    void refreshIcon(const std::string& iconAtalas, const std::string& iconName, float scale);
    void refreshDescribe(const std::string& describe);

    void OnClickGetBtn();
    void OnClickPlayGetfree();
    void OnGetFreeRewardVideoClose(const std::string& key, int rewarded);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The room's action, once, then the close.
    void GetGift();

    engine::Sequence m_light;
    std::size_t m_videoToken = 0;
    bool m_subscribed = false;
    bool m_taken = false;
};
