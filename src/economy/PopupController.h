#pragma once
// The base of the room's own popups (objects the room makes under "PopupUI"): while one lives the room
// ignores touches, the more-games button and the banner stay away and the popup is counted open. Close
// clears the room's gate whatever else may still be open, as the room has always done.
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
}

class PopupController : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    // Plays the close sound, frees the room's touches, counts the popup closed and destroys its object.
    void Close();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
};

// The light of both reward overlays: a full turn every 4 s, linear, for as long as it lives.
engine::Sequence TurnLightForever(engine::GameObject* light);
