/*
 * Keeps two lists of points, those still to be painted over and those a click has taken away, and
 * derives the progress from the size of the first. Reset chooses where the live list is kept,
 * records its size as the total and reads the brush size from the painter. Touches are then turned
 * into local points and tested against that list by a radius taken from the brush. Clicks move
 * points between the lists and can be reversed, while strokes erase them for good. EndDraw has to
 * come between two strokes, or the second is joined to the first by a line.
 */
#include "painting/engine/PainterProgressChecker.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/graphics/Camera.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Transform.h"
#include "painting/engine/Painter.h"

using engine::Vector2;
using engine::Vector3;

namespace SkeletonPainter {

namespace {
float Distance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
} // namespace

void PainterProgressChecker::Start() {
    m_painter = GetComponent<Painter>();
    Reset();
}

std::vector<Vector2>& PainterProgressChecker::Points() { return m_usesAsset && checkData ? checkData->checkPoints : m_ownPoints; }

const std::vector<Vector2>& PainterProgressChecker::checkPoints() const {
    return m_usesAsset && checkData ? checkData->checkPoints : m_ownPoints;
}

// With 40 points at the last reset and 10 left, this gives 1 - 10 / 40 = 0.75.
float PainterProgressChecker::Progress() const {
    // With no points there is nothing painted over: report none rather than divide by zero.
    if (m_totalCount <= 0) return 0;
    return 1 - float(checkPoints().size()) / float(m_totalCount);
}

// Without check data the points and total stay as they are and only the brush size is refreshed.
// With canResetData false the total is recounted from what painting has left in the asset, so
// progress restarts at 0 without bringing points back.
void PainterProgressChecker::Reset() {
    if (checkData) {
        m_totalCount = int(checkData->checkPoints.size());
        m_usesAsset = !canResetData;
        if (canResetData) m_ownPoints = checkData->checkPoints;
        m_removePoints.clear();
    }
    // The factor 0.005 is half the image size at 100 pixels a unit: 64 pixels at scale 0.5 give
    // 0.16. A later change of brushScale is not seen until the next Reset.
    if (Painter* p = m_painter.Get())
        if (auto image = p->PenImage())
            m_lerpSize = {p->brushScale * float(image->width()) * 0.005f, p->brushScale * float(image->height()) * 0.005f};
}

void PainterProgressChecker::SetDataByTexture(const engine::Texture2D& texture, const engine::Texture& penTexture, float brushScale,
                                              int minAlpha) {
    // The grid step is a quarter of the scaled pen, cut to whole pixels: 64 pixels at scale 0.5
    // give 8.
    const int gx = int(float(penTexture.width()) * brushScale * 0.25f), gy = int(float(penTexture.height()) * brushScale * 0.25f);
    auto data = std::make_shared<PainterCheckData>();
    data->gridSize = {float(gx), float(gy)};
    const int W = texture.width(), H = texture.height();
    // Rows from the bottom, as the texture keeps them; a grid step of 0 samples nothing.
    if (gx > 0 && gy > 0)
        for (int y = 0; y < H; y += gy)
            for (int x = 0; x < W; x += gx)
                if (texture.GetPixel32(x, y).a > minAlpha)
                    data->checkPoints.push_back({float(x - W / 2) * 0.01f, float(y - H / 2) * 0.01f});
    checkData = std::move(data);
    Reset();
}

std::optional<Vector2> PainterProgressChecker::LocalOf(Vector3 screenPos, engine::Camera* camera) const {
    if (camera == nullptr) camera = engine::Camera::Main();
    // Without any camera the touch lands nowhere (not at the origin, whose points it would take).
    if (camera == nullptr) return std::nullopt;
    const Vector3 local = transform()->InverseTransformPoint(camera->ScreenToWorldPoint(screenPos));
    return Vector2{local.x, local.y};
}

void PainterProgressChecker::ClickDraw(Vector3 screenPos, engine::Camera* camera, bool isReverse) {
    const std::optional<Vector2> at = LocalOf(screenPos, camera);
    if (!at) return;
    const Vector2 p = *at;
    const float r = Radius();
    std::vector<Vector2>& from = isReverse ? m_removePoints : Points();
    std::vector<Vector2>& to = isReverse ? Points() : m_removePoints;
    std::vector<Vector2> kept;
    // The test is strict, so a radius of 0 moves nothing.
    for (const Vector2& point : from) (Distance(point, p) < r ? to : kept).push_back(point);
    from = std::move(kept);
}

// Points erased here do not enter m_removePoints, so a reversed ClickDraw cannot restore them.
void PainterProgressChecker::RemoveNear(Vector2 at) {
    const float r = Radius();
    std::vector<Vector2>& points = Points();
    points.erase(std::remove_if(points.begin(), points.end(), [&](const Vector2& p) { return Distance(p, at) < r; }), points.end());
}

void PainterProgressChecker::Drawing(Vector3 screenPos, engine::Camera* camera) {
    const std::optional<Vector2> at = LocalOf(screenPos, camera);
    if (!at) return;
    const Vector2 p = *at;
    // The first call of a stroke only sets its start: the distance is then 0 and nothing is
    // removed.
    if (!m_isDown) {
        m_prevMousePosition = {p.x, p.y, 0};
        m_isDown = true;
    }
    const Vector2 prev{m_prevMousePosition.x, m_prevMousePosition.y};
    const float d = Distance(prev, p);
    // Steps of 0.16 along 0.4 units test at 0, 0.16 and 0.32; the radius of 0.12 makes
    // neighbouring circles overlap. The end is left to the next segment, which starts there. A
    // step of 0 would never finish the loop.
    const float step = std::min(m_lerpSize.x, m_lerpSize.y);
    if (d > 0 && step > 0)
        for (float t = 0; t < d; t += step) RemoveNear({prev.x + (p.x - prev.x) * t / d, prev.y + (p.y - prev.y) * t / d});
    m_prevMousePosition = {p.x, p.y, 0};
}

// True while a point not yet painted over lies within half a unit, whatever the brush size.
bool PainterProgressChecker::isSuccess(Vector3 worldPos, engine::Camera* camera) const {
    (void)camera;
    const Vector3 local = transform()->InverseTransformPoint(worldPos);
    for (const Vector2& p : checkPoints())
        if (Distance(p, {local.x, local.y}) < 0.5f) return true;
    return false;
}

} // namespace SkeletonPainter
