#pragma once
// The room of the main scene. So far its class-wide questions about pets, which read the pet table and
// so answer outside the room too (the dress-up page, the mini games), and the few room fields the shell
// sets: the popup pause, the unlock-all switch and the shadows' holder. instance() is the room on the
// current page, none outside the room.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "world/WorldTypes.h"

namespace engine {
class Camera;
}
class CameraMovement;

class World : public engine::Component {
public:
    // The room ignores touches while a popup is open.
    bool popupActive = false;
    bool unlockAll = false;
    engine::ObjectHandle shadowParent;
    engine::ComponentHandle<engine::Camera> gameCamera;
    engine::ComponentHandle<CameraMovement> camMovement;
    // Carries the audio listener; the camera mover keeps it at the camera's x.
    engine::ObjectHandle soundCarrier;
    float roomWidthLeft = 18.0f;
    float roomWidthRight = 40.0f;

    // 2 x orthographic size x aspect of gameCamera; 0 without one.
    float getScreenWidth() const;
    // A camera x limited to the room: the lower end wins in a room narrower than the view.
    float getScreenMinx(float x) const;

    static World* instance() { return s_instance.Get(); }
    // The ground's height for a depth.
    static float GetYFromZ(float z) { return z / 2.7475f; }

    void Awake() override;
    void OnDestroy() override;

    // True when the pet's table row has a body type other than "false" (the mermaid pets are
    // "false"). A pet without a row answers false, logged once per pet.
    static bool isNpcPet(AnimalTypes type);
    static bool isNpcPet(const std::string& petName);

private:
    static inline engine::ComponentHandle<World> s_instance;
};
