/*
 * Gives each brush its own way of preparing the pen and laying stamps on top of TexturePainter.
 * SetCurType names the shader, runs the base set-up and, for the glitter, scribble and image
 * brushes, creates a separate mask pen that their taps and strokes pass on to the base painter.
 * UpdateDrawingSate then loads colour or pattern placement into the material before a stamp. Spray
 * and image sequences replace the base spacing of stamps, while the bucket ignores the touch
 * position and fills the whole canvas.
 */
#include "painting/engine/BrushTypes.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Transform.h"
#include "painting/engine/PaintingResources.h"

namespace SkeletonPainter {

using engine::Color;
using engine::Rect;
using engine::Vector3;

// Moves inUse a fraction dt * changeRate of the remaining way to the target, then switches target
// once the summed fractions exceed 1. At 0.25 a call, four calls sum to 1 and the fifth switches,
// by when about 76% of the distance is covered, so a colour is approached and not fully reached.
// With one colour or none, inUse is left alone.
void ColourCycle::Step(Color& inUse, const std::vector<Color>& colors, float changeRate, float dt) {
    if (colors.size() <= 1) return;
    // Guards against an index left over from a longer list.
    if (m_colorfulIndex < 0 || std::size_t(m_colorfulIndex) >= colors.size()) m_colorfulIndex = 0;
    const Color& target = colors[std::size_t(m_colorfulIndex)];
    const float f = std::clamp(dt * changeRate, 0.0f, 1.0f);
    inUse = {inUse.r + (target.r - inUse.r) * f, inUse.g + (target.g - inUse.g) * f,
             inUse.b + (target.b - inUse.b) * f, inUse.a + (target.a - inUse.a) * f};
    m_colorfulTime += dt * changeRate;
    if (m_colorfulTime > 1) {
        m_colorfulTime = 0;
        m_colorfulIndex = (m_colorfulIndex + 1) % int(colors.size());
    }
}

// Line ---------------------------------------------------------------------------------------------

void LinePainter::SetPenColors(std::vector<Color> colors) {
    TexturePainter::SetPenColors(std::move(colors));
    // Without the restart the new list would be entered at the old list's position and part-way
    // through its time.
    m_cycle.Restart();
}

void LinePainter::UpdateDrawingSate(engine::Material& mat, const Rect&) {
    m_cycle.Step(m_penColor, m_penColors, m_changeRate, engine::Time::deltaTime());
    mat.SetColor("_Color", m_penColor);
}

void LinePainter::SetCurType() {
    SetShader(P005DrawResources::staticDrawLineShader);
    // The cycle's first target is also colour 0, so after a restart the pen holds this colour for
    // one period before it moves toward the second.
    if (!m_penColors.empty()) m_penColor = m_penColors.front();
    TexturePainter::SetCurType();
}

// Spray --------------------------------------------------------------------------------------------

void SprayPainter::SetPenColors(std::vector<Color> colors) {
    TexturePainter::SetPenColors(std::move(colors));
    m_cycle.Restart();
}

void SprayPainter::UpdateDrawingSate(engine::Material& mat, const Rect&) {
    m_cycle.Step(m_penColor, m_penColors, m_changeRate, engine::Time::deltaTime());
    mat.SetColor("_Color", m_penColor);
}

void SprayPainter::SetCurType() {
    SetShader(P005DrawResources::staticDrawLineShader);
    if (!m_penColors.empty()) m_penColor = m_penColors.front();
    TexturePainter::SetCurType();
}

void SprayPainter::LerpDraw(const TextureRef& penTex, Vector3 current, Vector3, bool drawOutside,
                            engine::Material& mat) {
    const Rect rect = StampRect(*penTex, current);
    // Tested before the colour step, so a stamp that misses the canvas does not advance the colour
    // cycle.
    if (!drawOutside && !Intersect(rect, CanvasRect())) return;
    UpdateDrawingSate(mat, rect);
    Stamp(rect, *penTex, mat, true);
    // A finger held still stamps again on each call but records its rectangle once. Only the last
    // rectangle is compared, so coming back to an earlier spot records it again.
    if (rect.x != m_preRect.x || rect.y != m_preRect.y || rect.width != m_preRect.width || rect.height != m_preRect.height) {
        m_rects.push_back(rect);
        m_preRect = rect;
    }
}

// Mask pen -----------------------------------------------------------------------------------------

void MaskPenPainter::ClickStampOnCanvas(Vector3 screenPos, engine::Camera* camera, bool keepRect) {
    const TextureRef tex = CurrentPenTex();
    if (!tex || !m_penMat) return;
    engine::Vector2 uv;
    Vector3 p;
    if (!TouchPixel(screenPos, camera, p, &uv)) return;
    // The range is half-open, so the far edges at exactly 1 are outside. Written as a negated
    // test, it also rejects NaN.
    if (!(uv.x >= 0 && uv.x < 1 && uv.y >= 0 && uv.y < 1)) return;
    // Relies on InitMaskPen having run; the three derived brushes call it from SetCurType.
    FirstStamp(tex, p, *m_maskPen, keepRect);
}

void MaskPenPainter::InitMaskPen() {
    // A repeated SetCurType keeps the existing material, so pointers handed out by MaskPen stay
    // current.
    if (m_maskPen) return;
    InitMat(m_maskPen, P005DrawResources::staticDrawLineShader, m_penColor, 5, 10, 1, 0.01f);
    SetBlend(*m_maskPen, 5, 10, 1);
}

// The canvas's place on the character: the 200 × y term lines patterns up across painters stacked on
// one character.
engine::Vector4 CanvasVector(const TexturePainter& painter) {
    const engine::Vector2 size = painter.CanvasSize();
    const float y = painter.transform()->localPosition().y;
    // A 400 × 300 canvas at local y = 1 gives (-200, 150 + 200, 400, 300): left edge, top edge,
    // width, height.
    return {-size.x / 2, size.y / 2 + 200 * y, size.x, size.y};
}

// GlitterLine --------------------------------------------------------------------------------------

void GlitterLinePainter::SetCurType() {
    SetShader(P005DrawResources::staticDrawGlitterLineShader);
    TexturePainter::SetCurType();
    InitMaskPen();
}

void GlitterLinePainter::UpdateDrawingSate(engine::Material& mat, const Rect& rect) {
    mat.SetColor("_Color", Color::white());
    if (m_sourceTex) {
        // Number of times the source fits across the canvas: a 1024-wide canvas and a 256-wide
        // source give 4. The max with 1 prevents a division by zero.
        mat.SetFloat("_TileX", m_canvasSize.x / float(std::max(1, m_sourceTex->width())));
        mat.SetFloat("_TileY", m_canvasSize.y / float(std::max(1, m_sourceTex->height())));
    }
    mat.SetVector("_Rect", {rect.x, rect.y, rect.width, rect.height});
    mat.SetVector("_Canvas", CanvasVector(*this));
    mat.SetTexture("_BrushTex", m_sourceTex);
}

void GlitterLinePainter::ClickDraw(Vector3 screenPos, engine::Camera* camera) {
    ClickStampOnCanvas(screenPos, camera, false);
}

void GlitterLinePainter::Drawing(Vector3 screenPos, engine::Camera* camera, bool drawOutside) {
    // Does nothing until SetCurType has created the mask pen.
    if (m_maskPen) StrokeStep(screenPos, camera, drawOutside, *m_maskPen);
}

// Scribble -----------------------------------------------------------------------------------------

namespace {
// How much of the source picture one canvas covers, at most all of it.
engine::Vector4 ScribbleSourceSize(engine::Vector2 canvas, const engine::Texture& source) {
    // A 512-wide canvas over a 1024-wide source gives 0.5; a 2048-wide canvas would give 2 and is
    // held at 1. Unlike the glitter brush, the picture is therefore not counted as repeating.
    return {std::min(canvas.x / float(std::max(1, source.width())), 1.0f),
            std::min(canvas.y / float(std::max(1, source.height())), 1.0f), 0, 0};
}
} // namespace

void ScribblePainter::SetCurType() {
    SetShader(P005DrawResources::staticScribbleShader);
    TexturePainter::SetCurType();
    InitMat(m_penMat, m_paintShader, m_canvasColor, 5, 10, 1, 0);
    m_penMat->SetTexture("_SourceTex", m_sourceTex);
    // Binds the render texture held at this moment, so m_rt has to be in place before this runs.
    m_penMat->SetTexture("_MainTex", m_rt);
    if (m_sourceTex) {
        m_penMat->SetVector("_SourceTexSize", ScribbleSourceSize(m_canvasSize, *m_sourceTex));
    }
    InitMaskPen();
}

void ScribblePainter::UpdateDrawingSate(engine::Material& mat, const Rect& rect) {
    if (!m_sourceTex) return;
    mat.SetColor("_Color", Color::white());
    // Computed again for each stamp, so it follows a canvas size or source picture changed after
    // SetCurType.
    m_penMat->SetVector("_SourceTexSize", ScribbleSourceSize(m_canvasSize, *m_sourceTex));
    mat.SetVector("_Rect", {rect.x, rect.y, rect.width, rect.height});
    mat.SetVector("_Canvas", CanvasVector(*this));
}

void ScribblePainter::ClickDraw(Vector3 screenPos, engine::Camera* camera) {
    ClickStampOnCanvas(screenPos, camera, true);
}

void ScribblePainter::Drawing(Vector3 screenPos, engine::Camera* camera, bool drawOutside) {
    if (m_maskPen) StrokeStep(screenPos, camera, drawOutside, *m_maskPen);
}

// SequenceImage ------------------------------------------------------------------------------------

void SequenceImagePainter::SetCurType() {
    SetShader(P005DrawResources::staticDrawImageLineShader);
    TexturePainter::SetCurType();
    InitMaskPen();
}

int SequenceImagePainter::NextIndex() {
    const int count = int(m_penTexs.size());
    // One image cannot differ from itself: it is stamped again.
    if (count <= 1) return 0;
    int index = preIndex;
    while (index == preIndex) index = engine::Random::Shared().Range(0, count);
    // Draws again until the image differs. With two images they strictly alternate; with preIndex
    // still -1 the first draw is accepted.
    return index;
}

void SequenceImagePainter::ClickDraw(Vector3 screenPos, engine::Camera* camera) {
    if (m_penTexs.empty() || m_penTexIndex < 0 || std::size_t(m_penTexIndex) >= m_penTexs.size() || !m_penMat) return;
    // A tap starts the distance count afresh and may pick any image, including the last one used.
    // Storing it in preIndex makes the following drag start with a different one.
    dragLength = 0;
    const int index = engine::Random::Shared().Range(0, int(m_penTexs.size()));
    preIndex = index;
    m_penTexIndex = index;
    const TextureRef tex = CurrentPenTex();
    if (!tex) return;
    engine::Vector2 uv;
    Vector3 p;
    if (!TouchPixel(screenPos, camera, p, &uv)) return;
    if (!(uv.x >= 0 && uv.x < 1 && uv.y >= 0 && uv.y < 1)) return;
    FirstStamp(tex, p, *m_maskPen, true);
}

void SequenceImagePainter::LerpDraw(const TextureRef& penTex, Vector3 current, Vector3 prev, bool drawOutside,
                                    engine::Material& mat) {
    const float dx = current.x - prev.x, dy = current.y - prev.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Also protects the divisions by d below.
    if (d < 0.001f) return;
    const float step = std::min(m_brushScale * float(penTex->width()), m_brushScale * float(penTex->height())) *
        m_drawLerpDamp;
    // A step of 0 would keep t at 0 and the loop would never end.
    if (!(step > 0)) return;
    dragLength += d;
    for (int i = 0;; ++i) {
        const float t = float(i) * step;
        // The end point is left to the next segment, which starts there.
        if (t >= d - 0.001f) break;
        // With m_changeRate 50 and two moves of 30, the first brings dragLength to 30 and stamps
        // nothing. The second brings it to 60, resets it to 0 and stamps at each remaining step of
        // that move, because 0 passes both tests.
        if (dragLength >= m_changeRate - 0.001f) {
            dragLength = 0;
        } else if (dragLength != 0) {
            continue;
        }
        const int index = NextIndex();
        preIndex = index;
        m_penTexIndex = index;
        const TextureRef tex = CurrentPenTex();
        if (!tex) continue;
        // Spacing comes from the image passed in, but the rectangle has the size of the newly
        // chosen one.
        const Rect rect = StampRect(*tex, {prev.x + dx * t / d, prev.y + dy * t / d, 0});
        if (!drawOutside && !Intersect(rect, CanvasRect())) continue;
        Stamp(rect, *tex, mat, true);
        m_rects.push_back(rect);
    }
}

// Bucket -------------------------------------------------------------------------------------------

void BucketPainter::SetCurType() {
    SetShader(P005DrawResources::staticDrawLineShader);
    TexturePainter::SetCurType();
}

void BucketPainter::UpdateDrawingSate(engine::Material& mat, const Rect&) { mat.SetColor("_Color", m_penColor); }

// Overwrites the canvas with the pen colour and the particle mask with one of two mask colours,
// without blending. The two targets are independent, so a painter without a mask still fills its
// canvas. A drag repeats the fill and raises m_stampCount at each step.
void BucketPainter::Fill() {
    if (m_rt) {
        engine::Graphics::SetRenderTarget(m_rt);
        engine::Graphics::Clear(false, true, m_penColor);
        ++m_stampCount;
    }
    if (m_PMRt) {
        engine::Graphics::SetRenderTarget(m_PMRt);
        engine::Graphics::Clear(false, true, m_drawParticle ? MaskC : DMaskC);
    }
    EndTarget();
}

void BucketPainter::ClickDraw(Vector3, engine::Camera*) { Fill(); }

void BucketPainter::Drawing(Vector3, engine::Camera*, bool) { Fill(); }

} // namespace SkeletonPainter
