#pragma once
// Two small fixes of objects that show a hat picture: HatFlipFix undoes a mirror of the picture
// (x scale exactly -1) after every frame's updates; HatScaleFix sizes a quad to its picture when it
// is created, 350 pixels to one unit. Which objects carry them is the templates' choice.
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class FieldTable;
class MeshRenderer;
} // namespace engine

class HatFlipFix : public engine::Component {
public:
    static const engine::FieldTable& Fields();

protected:
    void LateUpdate() override;
};

class HatScaleFix : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    static constexpr float kPixelsPerUnit = 350;

    engine::ComponentHandle<engine::MeshRenderer> mRend;

protected:
    void Awake() override;
};
