/*
 * Paints brush stamps into a render target that the object's mesh shows. A screen position becomes
 * a ray, the ray a texture coordinate on the object's own mesh collider, and that coordinate is
 * limited to a circle or inner rectangle, turned into pixels and stamped through the paint
 * material. The same limited coordinate marks one cell of a coarse grid, and the share of marked
 * cells tells whether enough is painted. Awake builds the target, grid and materials and Start
 * clears them; until Awake has run there is no target and stamping does nothing.
 */
#include "app_frame/QVDrawingboard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/Resources.h"

namespace {

// Draws into a target in its top-left pixel space and puts the previous target back afterwards.
class TargetScope {
public:
    // The previous target is read in the initializer, before the switch, because afterwards it
    // could no longer be asked for. The matrix is pushed before the pixel matrix replaces it, so
    // the destructor can bring the old one back.
    explicit TargetScope(const std::shared_ptr<engine::RenderTexture>& target)
        : m_previous(engine::Graphics::GetRenderTarget()) {
        engine::Graphics::SetRenderTarget(target);
        engine::GL::PushMatrix();
        engine::GL::LoadPixelMatrixYDown();
    }
    // Undoes the constructor's steps in reverse, on whichever path the drawing method leaves by.
    ~TargetScope() {
        engine::GL::PopMatrix();
        engine::Graphics::SetRenderTarget(m_previous);
    }
    // A copy would pop the matrix and restore the target a second time.
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    // Shared ownership keeps the previous target alive until it has been put back.
    std::shared_ptr<engine::RenderTexture> m_previous;
};

} // namespace

void QVDrawingboard::Awake() {
    mNoneTexture = engine::Resources::Load<engine::Texture2D>("Textures/none_texture");
    if (!mNoneTexture) mNoneTexture = engine::Texture2D::Create(1, 1); // covering only needs some texture
    if (!PaintBrush) PaintBrush = mNoneTexture;

    mRenderTexture = engine::RenderTexture::Make(TextureWith, TextureHeigth, 16, engine::RenderTextureFormat::ARGB32);
    mRenderTexture->SetName("QVDrawingboard");
    mRenderTexture->Create();
    if (auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>()) {
        if (auto material = renderer->material()) material->SetMainTexture(mRenderTexture);
        else engine::LogWarning("QVDrawingboard: the renderer has no material to show the painting");
    }

    // At least one tile per side keeps the divisions below away from zero. With FillTileNum 10 the
    // grid has 100 cells, each 0.1 of the texture wide and high.
    const int tiles = std::max(FillTileNum, 1);
    mFillSign.assign(static_cast<std::size_t>(tiles * tiles), false);
    mTileLocationSize = {1.0f / static_cast<float>(tiles), 1.0f / static_cast<float>(tiles)};
    mCurFillCount = 0;
    mCoverMat = engine::Material::Create("QVShader/CoverDest");
    // Runs last in Awake; if the named shader gives no material, mPaintMat stays null and stamping
    // is skipped.
    SetPaintBrushShader(PaintShader);
}

void QVDrawingboard::Start() { Clear(); }

void QVDrawingboard::OnDestroy() {
    // The renderer's material shares this target, so it is released explicitly instead of relying
    // on the last reference going away.
    if (mRenderTexture) mRenderTexture->Release();
    mRenderTexture.reset();
}

void QVDrawingboard::SetPaintBrushShader(const std::string& name) {
    // The name is stored only together with a material that was created, so PaintShader keeps
    // describing the material in use.
    if (auto material = engine::Material::Create(name)) {
        mPaintMat = std::move(material);
        PaintShader = name;
    }
}

void QVDrawingboard::ClearTexture(const std::shared_ptr<engine::RenderTexture>& rtt, engine::Color color) {
    if (!rtt || !mCoverMat || !mNoneTexture) return;
    TargetScope scope(rtt);
    mCoverMat->SetColor(color);
    engine::Graphics::DrawTexture(engine::Rect(0, 0, static_cast<float>(rtt->width()), static_cast<float>(rtt->height())),
                                  *mNoneTexture, mCoverMat.get());
}

void QVDrawingboard::Clear() {
    if (mRenderTexture) ClearTexture(mRenderTexture, ClearColor);
    // The grid is emptied even when there is no target to clear, and flags and counter are reset
    // together because the counter must equal the number of set flags.
    std::fill(mFillSign.begin(), mFillSign.end(), false);
    mCurFillCount = 0;
}

void QVDrawingboard::RenderToTexture(const std::shared_ptr<engine::RenderTexture>& dest, const engine::Texture& src,
                                     engine::Vector2 p, engine::Color color, engine::Vector2 scale) {
    if (!dest || !mPaintMat) return;
    TargetScope scope(dest);
    mPaintMat->SetColor(color);
    // The brush is centred by shifting the rectangle half its scaled size. A 64 x 32 brush at
    // scale 0.5 on (100, 100) covers 32 x 16 pixels from (84, 92).
    const float w = scale.x * static_cast<float>(src.width());
    const float h = scale.y * static_cast<float>(src.height());
    engine::Graphics::DrawTexture(engine::Rect(p.x - w * 0.5f, p.y - h * 0.5f, w, h), src, mPaintMat.get());
}

void QVDrawingboard::RenderToTexture(const std::shared_ptr<engine::RenderTexture>& dest, const engine::Texture& src,
                                     engine::Vector2 start, engine::Vector2 end, engine::Color color,
                                     engine::Vector2 scale) {
    const engine::Vector2 delta = end - start;
    const float length = delta.magnitude();
    // No gap or no length would never reach the end: one stamp where the line starts.
    if (Linegap <= 0 || length <= 0) {
        RenderToTexture(dest, src, start, color, scale);
        return;
    }
    const engine::Vector2 dir = delta / length;
    // Steps by distance from the start, so the end gets a stamp only when the length is a multiple
    // of Linegap: a length of 20 with gap 8 stamps at 0, 8 and 16.
    for (float s = 0; s <= length; s += static_cast<float>(Linegap)) RenderToTexture(dest, src, start + dir * s, color, scale);
}

bool QVDrawingboard::DrawPoint(engine::Vector3 screenPos, engine::Color color, engine::Vector2 scale) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        engine::LogWarning("QVDrawingboard: no main camera to draw with");
        return false;
    }
    const engine::Vector3 origin = camera->transform()->position();
    // The point under the screen position on the near plane gives the ray its direction; the
    // incoming z is ignored.
    const engine::Vector3 through = camera->ScreenToWorldPoint({screenPos.x, screenPos.y, camera->nearClipPlane});
    return DrawPoint(engine::Ray{origin, (through - origin).normalized()}, color, scale);
}

engine::Vector2 QVDrawingboard::Limit(engine::Vector2 uv) const {
    if (IsCircleLimit) {
        const engine::Vector2 centre{0.5f, 0.5f};
        const engine::Vector2 offset = uv - centre;
        const float distance = offset.magnitude();
        // Pulls the point back along its own direction onto the circle. With radius 0.4, (1, 0.5)
        // lies 0.5 from the centre, is scaled by 0.8 and lands on (0.9, 0.5).
        if (distance > CircleLimitRadius) uv = centre + offset * (CircleLimitRadius / distance);
        return uv;
    }
    // Half of what the range leaves free becomes the margin on each side, plus 0.01 more: a range
    // of 0.9 gives a margin of 0.05 and clamps to 0.06..0.94. std::clamp needs its low bound not
    // above its high one; a range below about 0.02 would cross them, so that axis is left as it
    // is.
    const float mx = (1 - LimitRange.x) / 2, my = (1 - LimitRange.y) / 2;
    // A range of the whole texture or more leaves nothing to clamp into; keep the point.
    if (mx + 0.01f <= 0.99f - mx) uv.x = std::clamp(uv.x, mx + 0.01f, 0.99f - mx);
    if (my + 0.01f <= 0.99f - my) uv.y = std::clamp(uv.y, my + 0.01f, 0.99f - my);
    return uv;
}

void QVDrawingboard::MarkCell(engine::Vector2 uv) {
    // Written as a negated range test so that NaN is turned away too, before it reaches the
    // integer casts. A coordinate of exactly 1 marks nothing.
    if (!(uv.x >= 0 && uv.x < 1 && uv.y >= 0 && uv.y < 1)) return;
    const int tiles = std::max(FillTileNum, 1);
    // Dividing by the cell size gives the cell: with 10 tiles, (0.25, 0.75) is column 2, row 7,
    // index 72. The minimum catches a quotient that rounds up to the tile count. Rows count from v
    // = 0, while the pixel rows count from the top.
    const int column = std::min(static_cast<int>(uv.x / mTileLocationSize.x), tiles - 1);
    const int row = std::min(static_cast<int>(uv.y / mTileLocationSize.y), tiles - 1);
    const auto index = static_cast<std::size_t>(column + tiles * row);
    // Only a cell's first mark raises the counter, so painting over it again adds nothing.
    if (index < mFillSign.size() && !mFillSign[index]) {
        mFillSign[index] = true;
        ++mCurFillCount;
    }
}

bool QVDrawingboard::DrawPoint(const engine::Ray& ray, engine::Color color, engine::Vector2 scale) {
    bool hitBoard = false;
    // Looks through all hits rather than the nearest, so another collider in front of the board
    // does not block painting.
    for (const auto& hit : engine::Physics::RaycastAll(ray, engine::Physics::Infinity, engine::Physics::AllLayers)) {
        if (!hit.collider || hit.collider->gameObject() != gameObject()) continue;
        // Only the board's own flat mesh gives a texture coordinate to paint at.
        const auto* mesh = dynamic_cast<engine::MeshCollider*>(hit.collider);
        if (mesh == nullptr || mesh->convex()) continue;
        hitBoard = true;
        const engine::Vector2 uv = Limit(hit.textureCoord);
        const float W = static_cast<float>(TextureWith), H = static_cast<float>(TextureHeigth);
        // Texture coordinates grow upwards and target pixels downwards, hence the flip: on a 256 x
        // 256 target (0.25, 0.75) becomes pixel (64, 64).
        const engine::Vector2 pixel{uv.x * W, (1 - uv.y) * H};
        if (PaintBrush) {
            if (IsSeamless) {
                // Stamps nine copies one texture size apart so that a brush hanging over an edge
                // continues on the opposite one. At width 256 and x = 250 the copies sit at -6,
                // 250 and 506, and the one at -6 paints the overhang on the left.
                for (int j = 0; j < 3; ++j)
                    for (int k = 0; k < 3; ++k)
                        RenderToTexture(mRenderTexture, *PaintBrush,
                                        {pixel.x - W + static_cast<float>(j) * W, pixel.y - H + static_cast<float>(k) * H},
                                        color, scale);
            } else {
                RenderToTexture(mRenderTexture, *PaintBrush, pixel, color, scale);
            }
        }
        // Marks the cell under the brush centre only, whatever the brush size, and does so even
        // when no brush is set.
        MarkCell(uv);
    }
    return hitBoard;
}

void QVDrawingboard::DrawLine(engine::Vector3 start, engine::Vector3 end, engine::Color color, engine::Vector2 scale) {
    if (Linegap < 0) return;
    // With no steps the segment has no step length: draw its start once.
    if (Linegap == 0) {
        DrawPoint(start, color, scale);
        return;
    }
    // Here Linegap is the number of steps, not a pixel distance as in the segment form of
    // RenderToTexture. With 8 steps, 0 to 80 draws nine points 10 apart.
    const engine::Vector3 step = (end - start) / static_cast<float>(Linegap);
    for (int i = 0; i <= Linegap; ++i) DrawPoint(start + step * static_cast<float>(i), color, scale);
}

bool QVDrawingboard::IsFinishDraw(float passingRate) const {
    const auto cells = mFillSign.size();
    // Before the grid exists only a rate of zero or less counts as finished, which also avoids
    // dividing by zero.
    if (cells == 0) return passingRate <= 0;
    return passingRate <= static_cast<float>(mCurFillCount) / static_cast<float>(cells);
}

bool QVDrawingboard::IsCellFilled(int column, int row) const {
    const int tiles = std::max(FillTileNum, 1);
    if (column < 0 || row < 0 || column >= tiles || row >= tiles) return false;
    // The bounds above come from FillTileNum, so it must still hold the value Awake sized the grid
    // with.
    return mFillSign[static_cast<std::size_t>(column + tiles * row)];
}
