/*
 * Turns timed debug lines into thin quads whenever SceneRendering asks its draw sources for items.
 * DrawLine only stores a line with its end time; AddItems draws the stored lines and then drops
 * the expired ones.
 */
#include "engine/graphics/DebugLines.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/render/DrawList.h"
#include "engine/render/SortingLayer.h"
#include "engine/scene/Engine.h"

namespace engine {

DebugLines::DebugLines(Engine& engine) : m_engine(engine) {
    m_source = engine.Module<SceneRendering>().AddDrawSource([this](DrawList& list) { AddItems(list); });
}

DebugLines::~DebugLines() {
    // The draw source captured this object, so it must be removed before the object goes; if the
    // rendering module is already gone there is nothing to remove.
    if (SceneRendering* rendering = m_engine.FindModule<SceneRendering>()) rendering->RemoveDrawSource(m_source);
}

void DebugLines::DrawLine(const Vector3& from, const Vector3& to, Color color, float duration) {
    Engine* engine = Engine::TryCurrent();
    if (engine == nullptr) return;
    DebugLines& lines = engine->Module<DebugLines>();
    // A negative duration counts as 0. At time 10, a duration of 2 gives an end time of 12.
    lines.m_lines.push_back({from, to, color, double(Time::time()) + std::max(0.0f, duration)});
}

void DebugLines::AddItems(DrawList& list) {
    if (m_lines.empty()) return;
    DrawSettings settings;
    // Above every sorting layer the game uses, so a line is never hidden behind what it marks.
    settings.sortingLayer = int(SortingLayer::names().size()) - 1;
    settings.sortingOrder = std::numeric_limits<int>::max();
    const float half = width * 0.5f;
    for (const Line& line : m_lines) {
        const float dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // A line seen end-on (along z) or of no length still shows as a dot.
        const Vector3 side = length > 1e-6f ? Vector3(-dy / length * half, dx / length * half, 0) : Vector3(half, 0, 0);
        const Vector3 along = length > 1e-6f ? Vector3(0, 0, 0) : Vector3(0, half, 0);
        const Color32 c = Color32::From(line.color);
        const Vertex quad[4] = {{line.from - side - along, {0, 0}, c},
                                {line.from + side - along, {0, 1}, c},
                                {line.to + side + along, {1, 1}, c},
                                {line.to - side + along, {1, 0}, c}};
        const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        list.AddTriangles(quad, 4, indices, 6, Matrix4x4::identity(), settings);
    }
    const double now = Time::time();
    // Expiry comes after drawing, so a line of zero duration is still shown once.
    std::erase_if(m_lines, [now](const Line& line) { return line.until <= now; });
}

} // namespace engine
