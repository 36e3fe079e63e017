#pragma once
// How much of a shape has been painted over: check points laid over the shape in the local space of the
// object (100 texture pixels a unit, the texture's centre at the origin) are removed where the brush
// passes, and the progress is the share removed. It sits beside a standalone painter, whose pen image
// and brush scale size the brush, and hears the same touches. The points come from a check data asset
// or are sampled from a texture's opaque pixels on a grid. Main thread only.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Camera;
class Texture;
class Texture2D;
} // namespace engine

namespace SkeletonPainter {

class Painter;

struct PainterCheckData {
    bool twoDOrThreeD = true;
    engine::Vector2 gridSize;
    std::vector<engine::Vector2> checkPoints;
};

class PainterProgressChecker : public engine::Component {
public:
    std::shared_ptr<PainterCheckData> checkData;
    // True: the checker works on its own copy of the asset's points; false: painting removes the asset's own.
    bool canResetData = true;

    // 1 - points left / points at the last reset; 0 without any points (nothing to paint has no progress).
    float Progress() const;
    Painter* painter() const { return m_painter.Get(); }
    void Reset();
    void SetDataByTexture(const engine::Texture2D& texture, const engine::Texture& penTexture, float brushScale, int minAlpha);
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool isReverse = false);
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr);
    void EndDraw() { m_isDown = false; }
    bool isSuccess(engine::Vector3 worldPos, engine::Camera* camera = nullptr) const;

    const std::vector<engine::Vector2>& checkPoints() const;
    int totalCount() const { return m_totalCount; }
    engine::Vector2 lerpSize() const { return m_lerpSize; }

protected:
    void Start() override;

private:
    std::optional<engine::Vector2> LocalOf(engine::Vector3 screenPos, engine::Camera* camera) const;
    float Radius() const { return 0.75f * std::min(m_lerpSize.x, m_lerpSize.y); }
    std::vector<engine::Vector2>& Points();
    void RemoveNear(engine::Vector2 at);

    engine::ComponentHandle<Painter> m_painter;
    bool m_isDown = false;
    engine::Vector3 m_prevMousePosition;
    engine::Vector2 m_lerpSize;
    int m_totalCount = 0;
    // Either the checker's own points or, with canResetData false, the asset's list.
    std::vector<engine::Vector2> m_ownPoints;
    bool m_usesAsset = false;
    std::vector<engine::Vector2> m_removePoints;
};

} // namespace SkeletonPainter
