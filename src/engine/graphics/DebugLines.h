#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/graphics/SceneRendering.h"

namespace engine {

class DrawList;
class Engine;

// Lines drawn over everything for a while, to see boxes, rays and paths while developing: each line
// shows in every frame rendered until `duration` seconds of game time have passed (0: the next
// rendered frame only). Lines lie in the plane facing the camera's z axis, `width` world units wide.
// One per engine (engine.Module<DebugLines>()). Main thread; safe inside updates and callbacks.
class DebugLines {
public:
    explicit DebugLines(Engine& engine);
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    // Adds a line to the running engine's list; does nothing when no engine runs.
    static void DrawLine(const Vector3& from, const Vector3& to, Color color = Color::white(), float duration = 0);

    // Lines still waiting to be shown or showing.
    std::size_t count() const { return m_lines.size(); }
    float width = 0.02f;

private:
    struct Line {
        Vector3 from, to;
        Color color;
        double until = 0;
    };
    void AddItems(DrawList& list);

    Engine& m_engine;
    SceneRendering::DrawSourceId m_source = 0;
    std::vector<Line> m_lines;
};

} // namespace engine
