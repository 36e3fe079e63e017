#pragma once
// Turns a mesh object into a surface the player paints on: a render target becomes the mesh's main
// texture, a brush is stamped where a screen ray meets the mesh, and a grid over the texture
// remembers which cells were painted so a caller can ask whether enough is covered. Needs a
// MeshCollider (with texture coordinates) and a MeshRenderer on the same object. Main thread; the
// drawing calls draw at once and are safe inside updates and callbacks.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class RenderTexture;
class Texture;
} // namespace engine

class QVDrawingboard : public engine::Component {
public:
    // Settings, read when the component wakes (size, brush, shader, grid) or at each use.
    int TextureWith = 256;
    int TextureHeigth = 256;
    std::shared_ptr<engine::Texture> PaintBrush; // "Textures/none_texture" when not set
    std::string PaintShader = "QVShader/Draw Texture";
    engine::Color ClearColor{1, 1, 1, 0};
    int Linegap = 8;
    int FillTileNum = 10;
    bool IsCircleLimit = false;
    float CircleLimitRadius = 1;
    engine::Vector2 LimitRange{0.9f, 0.9f};
    bool IsSeamless = false;

    // Stamps where the main camera's ray through the screen position meets this board; true when
    // it met it.
    bool DrawPoint(engine::Vector3 screenPos, engine::Color color, engine::Vector2 scale);
    bool DrawPoint(const engine::Ray& ray, engine::Color color, engine::Vector2 scale);
    // Linegap + 1 points from start to end; a single point when Linegap is 0, none when negative.
    void DrawLine(engine::Vector3 screenStartPos, engine::Vector3 screenEndPos, engine::Color color, engine::Vector2 scale);

    // Stamps src on dest centred at a pixel position (top-left origin, y down), tinted by color.
    void RenderToTexture(const std::shared_ptr<engine::RenderTexture>& dest, const engine::Texture& src,
                         engine::Vector2 posInPixel, engine::Color color, engine::Vector2 scale);
    // Stamps src every Linegap pixels from start towards end; once at start when Linegap <= 0 or
    // the segment has no length.
    void RenderToTexture(const std::shared_ptr<engine::RenderTexture>& dest, const engine::Texture& src,
                         engine::Vector2 posInPixelStart, engine::Vector2 posInPixelEnd, engine::Color color,
                         engine::Vector2 scale);
    // Covers the whole target with the colour.
    void ClearTexture(const std::shared_ptr<engine::RenderTexture>& rtt, engine::Color color);
    // Clears to ClearColor and empties the grid.
    void Clear();
    // The painted share of the grid is at least passingRate.
    bool IsFinishDraw(float passingRate) const;
    // A new paint material of the named shader; the old one stays when the name is unknown (logged).
    void SetPaintBrushShader(const std::string& name);

    // The paint target (shared with the renderer's material); null before the component woke.
    const std::shared_ptr<engine::RenderTexture>& Target() const { return mRenderTexture; }
    int FilledCellCount() const { return mCurFillCount; }
    bool IsCellFilled(int column, int row) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // The texture coordinate the brush lands on after the circle or range limit.
    engine::Vector2 Limit(engine::Vector2 uv) const;
    void MarkCell(engine::Vector2 uv);

    std::shared_ptr<engine::RenderTexture> mRenderTexture;
    std::shared_ptr<engine::Texture> mNoneTexture;
    std::shared_ptr<engine::Material> mPaintMat;
    std::shared_ptr<engine::Material> mCoverMat;
    std::vector<bool> mFillSign;
    engine::Vector2 mTileLocationSize;
    int mCurFillCount = 0;
};
