#pragma once
// Writes the kept hat as a picture: on the camera that carries it, before that camera's next draw once
// shouldRender is set, it renders the save camera once and cuts the middle (imageWidth / scaleFactor by
// imageHeight / scaleFactor pixels) out of its target into persistent folder + "/Hat" + animalID +
// ".png". The file is replaced in one rename, so a failed write leaves the old picture whole.
// Main thread only.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Camera;
class FieldTable;
class Sprite;
} // namespace engine

class HatSave : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    bool shouldRender = false;
    engine::ComponentHandle<engine::Camera> cam;
    int imageWidth = 0;
    int imageHeight = 0;
    std::string animalID;
    int scaleFactor = 4;

    void SetAnimalID(const std::string& id) { animalID = id; }
    void SetSprite(const std::shared_ptr<engine::Sprite>&) {}
    // The picture's file for a slot.
    static std::string PathOf(const std::string& slot);
    // True when the picture was written.
    bool ConvertToImage();

protected:
    void Awake() override;
    void OnPreRender() override;
};
