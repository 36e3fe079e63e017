/*
 * Moves the object sideways as soon as it awakes, using the canvas width found on a parent layer.
 * AdjustPosition works from the stored width, so Awake must have read it first.
 */
#include "room_objects/WorldBorder.h"

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/GameViewLayerScalar.h"

const engine::FieldTable& WorldBorder::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<WorldBorder>()
                                            .Add("position", &WorldBorder::position)
                                            .Add("offset", &WorldBorder::offset);
    return t;
}

void WorldBorder::Awake() {
    const GameViewLayerScalar* layer = gameObject()->GetComponentInParent<GameViewLayerScalar>(true);
    // With no layer among the parents the width is 0, so the edge is offset.x alone.
    _screenWidth = layer ? layer->ReferenceCanvasWidth() : 0.0f;
    AdjustPosition();
}

void WorldBorder::AdjustPosition() {
    // A width of 1920 and an offset of 0.5 give 9.6 + 0.5 = 10.1: x is 10.1 for RIGHT, -10.1 for
    // LEFT, with y and z overwritten by 0.
    const float edge = _screenWidth / 200.0f + offset.x;
    if (position == Position::RIGHT)
        transform()->SetPosition({edge, 0, 0});
    else if (position == Position::LEFT)
        transform()->SetPosition({-edge, 0, 0});
    const engine::Vector3 p = transform()->position();
    engine::LogInfo("WorldBorder " + name() + " at (" + engine::NumberText::Fixed(p.x, 2) + ", " +
                    engine::NumberText::Fixed(p.y, 2) + ", " + engine::NumberText::Fixed(p.z, 2) + ")");
}
