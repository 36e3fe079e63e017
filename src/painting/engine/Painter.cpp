/*
 * Paints strokes and single stamps into a render texture that the canvas materials display. Init
 * makes or adopts the texture, binds it to the materials and gives it its starting content;
 * Drawing does nothing before that. A touch becomes a UV through a collider or the local plane,
 * then a canvas pixel, and is joined to the previous pixel either by repeated pen images or by
 * plain geometry. The stroke state lives in m_isDrawing and m_prevMousePosition, and erasing is
 * done purely by changing the pen's blend factors. The quad helper at the end builds a mesh whose
 * size and UVs agree with the touch mapping.
 */
#include "painting/engine/Painter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace SkeletonPainter {

namespace {
// Blend factors as the pen shaders read them.
constexpr int kZero = 0, kOne = 1, kSrcAlpha = 5, kOneMinusSrcAlpha = 10;
} // namespace

const engine::FieldTable& Painter::Fields() {
    using T = Painter;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("paintType", &T::paintType)
                                            .Add("useVectorGraphic", &T::useVectorGraphic)
                                            .Add("m_renderTexMipmap", &T::m_renderTexMipmap)
                                            .Add("m_renderTexWidth", &T::m_renderTexWidth)
                                            .Add("m_renderTexHeight", &T::m_renderTexHeight)
                                            .Add("brushScale", &T::brushScale)
                                            .Add("drawLerpDamp", &T::drawLerpDamp)
                                            .Add("m_isWgui", &T::m_isWgui)
                                            .Add("paintColorful", &T::paintColorful)
                                            .Add("colorChangeRate", &T::colorChangeRate)
                                            .Add("isAutoInit", &T::isAutoInit)
                                            .Add("isAutoDestroy", &T::isAutoDestroy)
                                            .Add("isShowSource", &T::isShowSource)
                                            .Add("penMat", &T::penMat)
                                            .Add("canvasMat", &T::canvasMat)
                                            .Add("canvasMat2", &T::canvasMat2)
                                            .Add("useWrapMode", &T::useWrapMode)
                                            .Add("ClearColor", &T::ClearColor);
    return t;
}

void Painter::Start() {
    if (isAutoInit) Init();
}

void Painter::SetSourceTex(std::shared_ptr<engine::Texture> tex) {
    m_sourceTex = std::move(tex);
    // When a second canvas material exists it alone receives the source picture, as in the overlay
    // set-up of Init.
    if (canvasMat2)
        canvasMat2->SetTexture("_SourceTex", m_sourceTex);
    else if (canvasMat)
        canvasMat->SetTexture("_SourceTex", m_sourceTex);
}

void Painter::SetRenderTexture(std::shared_ptr<engine::RenderTexture> rt) {
    // A texture given before Init is adopted, since Init makes one only when m_rt is empty. Its
    // size should equal m_renderTexWidth × m_renderTexHeight, because Drawing computes touch
    // pixels from those fields but sets its matrix from the texture.
    m_rt = std::move(rt);
    if (canvasMat) canvasMat->SetTexture("_RenderTex", m_rt);
}

void Painter::SetRenderTexture2(std::shared_ptr<engine::RenderTexture> rt) {
    m_rt2 = std::move(rt);
    if (canvasMat2) canvasMat2->SetTexture("_RenderTex", m_rt2);
}

std::shared_ptr<engine::Texture> Painter::PenImage() const { return penMat ? penMat->mainTexture() : nullptr; }

std::shared_ptr<engine::RenderTexture> Painter::MakeTexture(bool wrap) const {
    auto rt = engine::RenderTexture::Make(m_renderTexWidth, m_renderTexHeight, 0);
    rt->SetFilterMode(engine::FilterMode::Bilinear);
    rt->SetWrapMode(wrap ? engine::TextureWrapMode::Clamp : engine::TextureWrapMode::Repeat);
    rt->Create();
    return rt;
}

void Painter::Init() {
    if (m_inited) return;
    // Returns before m_inited is set, so Init can be called again once both materials are
    // assigned.
    if (!penMat || !canvasMat) {
        engine::LogError("Pen And CanvasMat is Null.");
        return;
    }
    m_inited = true;
    // Remembered as the base colour for ResetCanvas and ShowScribbleComplete.
    if (canvasMat->HasProperty("_Color")) m_canvasColor = canvasMat->GetColor("_Color");
    if (paintType == PaintType::ScribbleOverlay) {
        if (!canvasMat2) {
            engine::LogError("canvasMat2 is Null.");
            return;
        }
        if (!m_rt) m_rt = MakeTexture(useWrapMode);
        canvasMat->SetTexture("_MainTex", m_rt);
        // Only a texture made here is cleared; one supplied earlier through SetRenderTexture2
        // keeps its content.
        if (!m_rt2) {
            m_rt2 = MakeTexture(useWrapMode);
            ClearCanvas(m_rt2);
        }
        canvasMat2->SetTexture("_SourceTex", m_sourceTex);
        canvasMat2->SetTexture("_RenderTex", m_rt2);
        // The pen blends by its alpha: at 0.25 the result is a quarter pen and three quarters
        // canvas. The second canvas material uses one and zero, so its output replaces what lies
        // beneath.
        penMat->SetInt("_BlendSrc", kSrcAlpha);
        penMat->SetInt("_BlendDst", kOneMinusSrcAlpha);
        canvasMat2->SetInt("_BlendSrc", kOne);
        canvasMat2->SetInt("_BlendDst", kZero);
    } else {
        if (!m_rt) m_rt = MakeTexture(false);
        if (paintType != PaintType::Scribble) {
            canvasMat->SetTexture("_MainTex", m_rt);
        } else {
            canvasMat->SetTexture("_SourceTex", m_sourceTex);
            canvasMat->SetTexture("_RenderTex", m_rt);
        }
        // Applies an erase mode chosen before Init, when SetIsErase could only store the flag.
        ApplyErase();
    }
    if (m_isWgui)
        if (auto* raw = GetComponent<engine::RawImage>()) raw->texture = m_rt;
    // Comes last because both ways write into m_rt, which must exist by now. Either way, content
    // already in an adopted m_rt is replaced.
    if (isShowSource && m_sourceTex)
        engine::Graphics::Blit(*m_sourceTex, m_rt);
    else
        ResetCanvas();
}

void Painter::SetIsErase(bool erase) {
    if (erase == m_isEraser) return;
    m_isEraser = erase;
    if (m_inited) ApplyErase();
}

// Turns the erase flag and paint type into blend factors. Erasing adds nothing and keeps 1 - alpha
// of the canvas: a canvas value of 0.8 under pen alpha 0.25 becomes 0.6. Lines blend normally,
// while the scribble types add on top: canvas 0.5 plus pen 0.8 at alpha 0.25 gives 0.7.
void Painter::ApplyErase() {
    if (!penMat) return;
    const bool lines = paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine;
    penMat->SetFloat("_Cutoff", 0);
    if (m_isEraser) {
        penMat->SetInt("_BlendSrc", kZero);
        penMat->SetInt("_BlendDst", kOneMinusSrcAlpha);
        if (lines) penMat->SetFloat("_FactorA", 0);
        return;
    }
    penMat->SetInt("_BlendSrc", kSrcAlpha);
    if (lines) {
        penMat->SetInt("_BlendDst", kOneMinusSrcAlpha);
        penMat->SetFloat("_FactorA", 1);
    } else if (paintType == PaintType::None) {
        penMat->SetInt("_BlendDst", kSrcAlpha);
    } else {
        penMat->SetInt("_BlendDst", kOne);
    }
}

// Fills with the configured ClearColor, whereas ResetCanvas derives its colour from the paint
// mode. An empty argument means m_rt, and the caller's render target is restored.
void Painter::ClearCanvas(std::shared_ptr<engine::RenderTexture> rt) {
    if (!rt) rt = m_rt;
    if (!rt) return;
    const auto previous = engine::Graphics::GetRenderTarget();
    engine::Graphics::SetRenderTarget(rt);
    engine::Graphics::Clear(true, true, ClearColor);
    engine::Graphics::SetRenderTarget(previous);
}

void Painter::ResetCanvas(std::shared_ptr<engine::RenderTexture> rt) {
    if (!rt) rt = m_rt;
    if (!rt) return;
    Color c = m_canvasColor;
    // Erasing needs an opaque canvas to take away from, so alpha starts at 1. Line painting starts
    // from transparent black, and the other types keep the canvas colour's RGB under alpha 0.
    if (m_isEraser)
        c.a = 1;
    else if (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine)
        c = Color(0, 0, 0, 0);
    else
        c.a = 0;
    const auto previous = engine::Graphics::GetRenderTarget();
    engine::Graphics::SetRenderTarget(rt);
    engine::Graphics::Clear(true, true, c);
    engine::Graphics::SetRenderTarget(previous);
}

void Painter::ShowTexture(const std::shared_ptr<engine::Texture>& texture) {
    if (texture && m_rt) engine::Graphics::Blit(*texture, m_rt);
}

// Jumps to the finished state of a scribble: when erasing, the whole canvas becomes transparent;
// otherwise the full source picture is copied in. Line types have no such end state and are left
// alone.
void Painter::ShowScribbleComplete() {
    if (paintType != PaintType::Scribble && paintType != PaintType::ScribbleOverlay && paintType != PaintType::None) return;
    if (m_isEraser) {
        if (!m_rt) return;
        Color c = m_canvasColor;
        c.a = 0;
        const auto previous = engine::Graphics::GetRenderTarget();
        engine::Graphics::SetRenderTarget(m_rt);
        engine::Graphics::Clear(true, true, c);
        engine::Graphics::SetRenderTarget(previous);
    } else if (m_sourceTex && m_rt) {
        engine::Graphics::Blit(*m_sourceTex, m_rt);
    }
}

void Painter::DrawRT2OtherRT(const std::shared_ptr<engine::RenderTexture>& rt, const std::shared_ptr<engine::RenderTexture>& otherRt,
                             std::shared_ptr<engine::Material> drawMat) {
    if (!rt || !otherRt) return;
    if (!drawMat) drawMat = penMat;
    engine::Graphics::Blit(*rt, otherRt, drawMat.get());
}

engine::Material& Painter::SetMat(engine::Material& m, const std::shared_ptr<engine::Shader>& shader, Color c, int src, int dst,
                                  float alpha, float cutoff) {
    (void)shader;
    m.SetInt("_BlendSrc", src);
    m.SetInt("_BlendDst", dst);
    m.SetColor("_Color", c);
    m.SetFloat("_Cutoff", cutoff);
    m.SetFloat("_Alpha", alpha);
    return m;
}

bool Painter::Intersect(const Rect& a, const Rect& b) {
    // Strict comparisons, so rectangles that only share an edge do not overlap: one ending at x =
    // 10 and one starting at 10 give false.
    return a.xMax() > b.xMin() && a.xMin() < b.xMax() && a.yMin() < b.yMax() && a.yMax() > b.yMin();
}

Vector2 Painter::SpriteHitPoint2UV(Vector3 p, bool posIsInRectangle) const {
    (void)posIsInRectangle;
    const float W = float(m_renderTexWidth), H = float(m_renderTexHeight);
    // On a UI rectangle the local point counts from the pivot, in pixels of the render texture.
    if (m_isWgui)
        if (const auto* rect = GetComponent<engine::RectTransform>()) {
            const Vector2 pivot = rect->pivot();
            // With pivot 0.5 and a width of 512, local x = -256 gives 0 and x = 256 gives 1.
            return {(p.x + pivot.x * W) / W, (p.y + pivot.y * H) / H};
        }
    // One local unit is 100 pixels with the origin at the centre: at a width of 512, x = 0 gives
    // 0.5 and x = 2.56 gives 1. Nothing is clamped, so points off the canvas fall outside 0 to 1.
    return {(100 * p.x + W / 2) / W, (100 * p.y + H / 2) / H};
}

// Maps a touch to a UV, written only on Hit. With colliders listed, the touch is cast as a ray and
// the first object met must be one of them. Without colliders there is no bounds test, so a point
// beside the canvas is still a Hit with a UV outside 0 to 1; callers do their own range or overlap
// check.
Painter::Touch Painter::TouchUV(Vector3 screenPosOrUV, engine::Camera* camera, bool posIsInRectangle, Vector2& uv) const {
    if (camera == nullptr) camera = engine::Camera::Main();
    if (!m_colliders.empty()) {
        if (camera == nullptr) return Touch::Missed;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(camera->ScreenPointToRay(screenPosOrUV), hit)) return Touch::Missed;
        // An entry whose collider is gone yields null and is passed over.
        for (const auto& c : m_colliders)
            if (c.Get() && static_cast<engine::Collider*>(c.Get()) == hit.collider) {
                uv = hit.textureCoord;
                return Touch::Hit;
            }
        return Touch::Elsewhere;
    }
    Vector3 local = screenPosOrUV;
    // A point already given in local space needs neither the camera nor the transform.
    if (!posIsInRectangle) {
        if (camera == nullptr) return Touch::Missed;
        local = transform()->InverseTransformPoint(camera->ScreenToWorldPoint(screenPosOrUV));
    }
    uv = SpriteHitPoint2UV(local, posIsInRectangle);
    return Touch::Hit;
}

// Moves the pen colour toward the current list entry and changes entry when the summed fractions
// exceed 1. At a rate of 2 and a frame of 0.25 s each call adds 0.5, so the third call switches.
// Drawing calls this once per step, so the stamps within one segment share a colour.
void Painter::StepColour() {
    if (paintColorful.empty()) return;
    const float dt = engine::Time::deltaTime();
    if (m_colorfulIndex >= int(paintColorful.size())) m_colorfulIndex = 0;
    m_penColor = Color::Lerp(m_penColor, paintColorful[std::size_t(m_colorfulIndex)], dt * colorChangeRate);
    m_colorfulTime += dt * colorChangeRate;
    if (m_colorfulTime > 1) {
        m_colorfulTime = 0;
        m_colorfulIndex = (m_colorfulIndex + 1) % int(paintColorful.size());
    }
}

void Painter::Drawing(Vector3 screenPosOrUV, engine::Camera* camera, std::shared_ptr<engine::RenderTexture> rt, bool drawOutside,
                      bool posIsInRectangle) {
    if (!m_inited) return;
    if (!rt) rt = m_rt;
    if (!rt) return;
    Vector2 uv;
    const Touch touch = TouchUV(screenPosOrUV, camera, posIsInRectangle, uv);
    // A ray that misses every collider ends the stroke (the next hit starts a new one); one that meets
    // something else in front of the painter only skips this step.
    if (touch == Touch::Missed) EndDraw();
    // When something else is in front, m_prevMousePosition is kept, so the next hit draws a
    // straight segment across the gap.
    if (touch != Touch::Hit) return;
    // UV y runs up and stored pixels run down: uv.y = 0.25 on a height of 400 gives 300. The value
    // is flipped back to 100 for drawing below.
    const Vector3 pixel{uv.x * float(m_renderTexWidth), float(m_renderTexHeight) - uv.y * float(m_renderTexHeight), 0};
    if (!m_isDrawing) {
        // The first hit starts and ends at the same pixel, and both drawing methods skip a segment
        // of no length. A stroke's first touch therefore leaves no mark by itself; ClickDraw makes
        // the dot.
        m_prevMousePosition = pixel;
        m_isDrawing = true;
    }
    if (paintType == PaintType::DrawColorfulLine) StepColour();
    if (penMat && (paintType == PaintType::DrawLine || paintType == PaintType::DrawColorfulLine)) penMat->SetColor("_Color", m_penColor);
    // The target and matrix are shared by all rendering, so they are saved here and restored after
    // the segment.
    const auto previous = engine::Graphics::GetRenderTarget();
    engine::GL::PushMatrix();
    engine::Graphics::SetRenderTarget(rt);
    // Pixels count y down; the target is drawn y up, which keeps the shapes' front faces.
    engine::GL::LoadPixelMatrix(0, float(rt->width()), 0, float(rt->height()));
    const float H = float(rt->height());
    const Vector3 from{m_prevMousePosition.x, H - m_prevMousePosition.y, 0}, to{pixel.x, H - pixel.y, 0};
    if (useVectorGraphic)
        VectorGraphicDraw(from, to, pixel, *rt, drawOutside);
    else
        LerpDraw(from, to, *rt, drawOutside);
    engine::GL::PopMatrix();
    engine::Graphics::SetRenderTarget(previous);
    // Updated even when the segment was off the canvas, so a stroke that re-enters continues from
    // its true last position.
    m_prevMousePosition = pixel;
}

void Painter::VectorGraphicDraw(Vector3 from, Vector3 to, Vector3 pixel, const engine::RenderTexture& rt, bool drawOutside) {
    // Besides having nothing to draw, a segment of no length would divide by zero in the normal
    // below.
    if (!penMat || (from.x == to.x && from.y == to.y)) return;
    const auto image = PenImage();
    // The stroke's radius: a 32-pixel image at scale 0.5 gives 8. Without an image, brushScale is
    // itself the radius in pixels.
    const float w = image ? brushScale * float(image->width()) * 0.5f : brushScale;
    // The overlap test stands in canvas pixels (y down), where the stroke's points are kept.
    if (!drawOutside && !Intersect(Rect(pixel.x - w, pixel.y - w, w, w), Rect(0, 0, float(rt.width()), float(rt.height())))) return;
    engine::GL::SetPass(*penMat);
    engine::GL::Begin(engine::GL::TRIANGLE_STRIP);
    engine::GL::Color(m_penColor);
    // Every vertex samples the middle of the pen image, so the shape has one even colour.
    engine::GL::TexCoord2(0.5f, 0.5f);
    constexpr float kStep = 0.2f, kTwoPi = 6.2831853f;
    // Draws the round caps at both ends in slices of 0.2 radians. Starting one slice early and
    // running to the full turn makes the slices overlap, so no gap is left where the circle
    // closes.
    for (float a = -kStep; a < kTwoPi; a += kStep) {
        for (const Vector3& c : {from, to}) {
            engine::GL::Vertex3(c.x, c.y, 0);
            engine::GL::Vertex3(c.x + w * std::sin(a), c.y + w * std::cos(a), 0);
            engine::GL::Vertex3(c.x + w * std::sin(a + kStep), c.y + w * std::cos(a + kStep), 0);
        }
    }
    engine::GL::End();
    const float dx = to.x - from.x, dy = to.y - from.y, len = std::sqrt(dx * dx + dy * dy);
    // The segment's direction turned by a right angle and stretched to the radius: for (3, 4) and
    // w = 10 it is (-8, 6). Adding and subtracting it at both ends gives the corners of the bar
    // joining the caps.
    const Vector3 n{-dy / len * w, dx / len * w, 0};
    engine::GL::Begin(engine::GL::TRIANGLES);
    engine::GL::Color(m_penColor);
    engine::GL::TexCoord2(0.5f, 0.5f);
    for (const Vector3& v : {from + n, from - n, to - n, to - n, to + n, from + n}) engine::GL::Vertex3(v.x, v.y, 0);
    engine::GL::End();
}

void Painter::LerpDraw(Vector3 from, Vector3 to, const engine::RenderTexture& rt, bool drawOutside) {
    const auto image = PenImage();
    if (!image || !penMat) return;
    const float sw = float(image->width()) * brushScale, sh = float(image->height()) * brushScale;
    // A 64 × 32 image at scale 0.5 measures 32 × 16; with drawLerpDamp 0.25 the stamps stand 4
    // pixels apart. The floor of 0.01 keeps the loop moving when the scale or damp is 0.
    const float step = std::max(std::min(sw, sh) * drawLerpDamp, 0.01f);
    const float dx = to.x - from.x, dy = to.y - from.y, d = std::sqrt(dx * dx + dy * dy);
    const Rect canvas(0, 0, float(rt.width()), float(rt.height()));
    // The end point is not stamped, as the next segment starts there. Spacing begins anew with
    // each segment, so many short moves lay stamps closer together than one long move.
    for (float t = 0; t < d; t += step) {
        const float cx = from.x + dx * t / d, cy = from.y + dy * t / d;
        const Rect r(cx - sw / 2, cy - sh / 2, sw, sh);
        if (!drawOutside && !Intersect(r, canvas)) continue;
        engine::Graphics::DrawTexture(r, *image, penMat.get(), m_penColor);
    }
}

// Puts one pen image, centred, at the touch. Empty arguments fall back to the painter's own pen,
// material and texture. It leaves the stroke state alone, so a tap neither starts nor ends a
// stroke.
void Painter::ClickDraw(Vector3 screenPosOrUV, engine::Camera* camera, std::shared_ptr<engine::Texture> pen, float penScale,
                        std::shared_ptr<engine::Material> drawMat, std::shared_ptr<engine::RenderTexture> rt, bool posIsInRectangle) {
    if (!pen) pen = PenImage();
    if (!drawMat) drawMat = penMat;
    if (!rt) rt = m_rt;
    if (!pen || !drawMat || !rt) return;
    Vector2 uv;
    if (TouchUV(screenPosOrUV, camera, posIsInRectangle, uv) != Touch::Hit) return;
    // Only taps inside m_uv count, with the upper edges excluded. This is also what rejects
    // touches off the canvas when there are no colliders.
    if (!(uv.x >= m_uv.x && uv.x < m_uv.xMax() && uv.y >= m_uv.y && uv.y < m_uv.yMax())) return;
    if (penMat) penMat->SetColor("_Color", m_penColor);
    // Scaled by the target's own size, unlike Drawing, so a texture of another size still gets the
    // stamp at the matching place.
    const float px = uv.x * float(rt->width()), py = float(rt->height()) - uv.y * float(rt->height());
    const float w = float(pen->width()) * penScale, h = float(pen->height()) * penScale;
    const auto previous = engine::Graphics::GetRenderTarget();
    engine::GL::PushMatrix();
    engine::Graphics::SetRenderTarget(rt);
    engine::GL::LoadPixelMatrix(0, float(rt->width()), 0, float(rt->height()));
    const float up = float(rt->height()) - py;
    engine::Graphics::DrawTexture(Rect(px - w / 2, up - h / 2, w, h), *pen, drawMat.get(), m_penColor);
    engine::GL::PopMatrix();
    engine::Graphics::SetRenderTarget(previous);
}

// ---- the quad ----

std::shared_ptr<engine::Mesh> ResizePainterQuad::CreateQuad(float w, float h) {
    auto mesh = std::make_shared<engine::Mesh>();
    // Half of the size at 100 pixels per unit: a width of 512 reaches from -2.56 to 2.56.
    // SpriteHitPoint2UV uses the same scale, so change both together.
    mesh->SetVertices({{w * 0.005f, h * 0.005f, 0}, {w * 0.005f, -h * 0.005f, 0}, {-w * 0.005f, -h * 0.005f, 0}, {-w * 0.005f, h * 0.005f, 0}});
    // Same corner order as the vertices: top right, bottom right, bottom left, top left.
    mesh->SetUVs({{1, 1}, {1, 0}, {0, 0}, {0, 1}});
    mesh->SetTriangles({0, 1, 2, 2, 3, 0});
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    return mesh;
}

void ResizePainterQuad::ReiszeMesh() {
    // The quad is built once, so a later change of the painter's size is not followed. If the
    // painter or the filter is absent, _mesh stays empty and a later call tries again.
    if (_mesh) return;
    auto* painter = GetComponent<Painter>();
    auto* filter = GetComponent<engine::MeshFilter>();
    if (painter == nullptr || filter == nullptr) return;
    _mesh = CreateQuad(float(painter->renderTexWidth()), float(painter->renderTexHeight()));
    filter->SetMesh(_mesh);
    if (auto* collider = GetComponent<engine::MeshCollider>()) {
        // The collider gets the same corners and UVs as the visible mesh, so the texture
        // coordinate of a ray hit matches the pixel shown there. The triangle list must stay equal
        // to the one in CreateQuad.
        std::vector<Vector3> v = _mesh->vertices();
        std::vector<Vector2> uv = _mesh->uvs();
        collider->SetMesh(std::move(v), {0, 1, 2, 2, 3, 0}, std::move(uv));
    }
}

} // namespace SkeletonPainter
