/*
 * Turns screen touches into image stamps on a paint texture and repeats each stamp's shape in a
 * second texture that marks where particles show. Init creates the missing textures, then the
 * materials and the quad. After that a touch goes through TouchPixel to a canvas pixel, and
 * ClickDraw or Drawing stamps the current pen image there. A stroke spans several Drawing calls:
 * m_prevMousePosition joins one call to the next, m_rects carries the stamped rectangles from the
 * paint pass to the mask pass, and EndDraw closes the stroke so that the next call starts a new
 * one.
 */
#include "painting/engine/TexturePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/GL.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "painting/engine/PaintingResources.h"

namespace SkeletonPainter {

// Touch points pass through the camera and the painter's transform; a few thousandths of a pixel of
// rounding must not add a stamp at a segment's end point or make a still finger move.
constexpr float kSamePoint = 0.001f;

using engine::Color;
using engine::Rect;
using engine::Vector3;

// Before the quad exists there may be no renderer to tell; the stored name is then applied by
// CreateQuad.
void TexturePainter::SetSortingLayerName(const std::string& name) {
    m_sortingLayerName = name;
    if (auto* renderer = gameObject() ? gameObject()->GetComponent<engine::MeshRenderer>() : nullptr) {
        renderer->SetSortingLayerName(name);
    }
}

void TexturePainter::SetSortingOrder(int order) {
    m_sortingOrder = order;
    if (auto* renderer = gameObject() ? gameObject()->GetComponent<engine::MeshRenderer>() : nullptr) {
        renderer->SetSortingOrder(order);
    }
}

// The first call initialises the painter at once, so canvas size, cull mode and handed-in textures
// must be set before it. Once initialised, Init returns immediately and the shader is only stored.
void TexturePainter::SetPaintShader(ShaderRef shader) {
    m_paintShader = std::move(shader);
    Init();
}

void TexturePainter::SetCanvasShader(ShaderRef shader) {
    m_canvasShader = std::move(shader);
    Init();
}

void TexturePainter::SetPenColors(std::vector<Color> colors) {
    m_penColors = std::move(colors);
    m_penColor = m_penColors.empty() ? Color::white() : m_penColors.front();
}

void TexturePainter::SetPenTexs(std::vector<TextureRef> texs) {
    m_penTexs = std::move(texs);
    // Back to the first image, since the old index may lie beyond the end of the new list.
    m_penTexIndex = 0;
}

void TexturePainter::SetSourceTex(TextureRef tex) {
    m_sourceTex = std::move(tex);
    if (m_penMat) m_penMat->SetTexture("_SourceTex", m_sourceTex);
}

void TexturePainter::SetBrushScale(float scale) { m_brushScale = std::clamp(scale, 0.1f, 5.0f); }

// The step between stamps as a share of the stamp's shorter side: 0.02 with a 50 pixel stamp gives
// one stamp per pixel of path. The lower bound keeps that step above zero.
void TexturePainter::SetDrawLerpDamp(float damp) { m_drawLerpDamp = std::clamp(damp, 0.01f, 2.0f); }

void TexturePainter::Start() {
    if (m_isAutoInit) Init();
}

void TexturePainter::Init() {
    if (m_inited) return;
    // Render textures keep whole pixels; the pixel mapping keeps the fractional canvas size.
    auto makeTarget = [this] {
        auto rt = engine::RenderTexture::Make(int(m_canvasSize.x), int(m_canvasSize.y), 0,
                                              engine::RenderTextureFormat::ARGB32);
        rt->SetFilterMode(engine::FilterMode::Point);
        return rt;
    };
    bool madePaint = false;
    if (!m_rt) {
        m_rt = makeTarget();
        madePaint = true;
    }
    if (m_maskTex) m_maskTex->SetFilterMode(engine::FilterMode::Point);
    if (!m_PMRt) m_PMRt = makeTarget();
    // Both targets must exist by now, because SetCurType binds them to the canvas material.
    SetCurType();
    // A handed-in paint texture keeps its picture.
    if (madePaint) ClearCanvas();
    // Set last, so the flag is still false while SetCurType runs. An override that called
    // SetPaintShader there would enter Init again; SetShader stores the shader without that.
    m_inited = true;
}

void TexturePainter::SetBlend(engine::Material& mat, int src, int dst, float factorA) {
    mat.SetFloat("_BlendDst", float(dst));
    mat.SetFloat("_FactorA", factorA);
    mat.SetFloat("_BlendSrc", float(src));
}

// A material that already exists is changed in place, so everyone sharing it sees the new values;
// a new one is stored through the reference. The cull mode is copied here, so a later SetCullMode
// shows only after another call.
void TexturePainter::InitMat(MaterialRef& mat, ShaderRef shader, Color c, int src, int dst, float alpha, float cutoff) {
    if (!mat) {
        mat = engine::Material::Create(std::move(shader));
    } else {
        mat->SetShader(std::move(shader));
    }
    mat->SetFloat("_BlendSrc", float(src));
    mat->SetFloat("_BlendDst", float(dst));
    mat->SetColor("_Color", c);
    mat->SetFloat("_Cutoff", cutoff);
    mat->SetFloat("_Alpha", alpha);
    mat->SetFloat("_CullMode", float(int(m_cullMode)));
}

void TexturePainter::SetCurType() {
    const float w = m_canvasSize.x, h = m_canvasSize.y;
    m_canvasShader = P005DrawResources::staticCanvasParticleShader;
    InitMat(m_canvasMat, m_canvasShader, m_canvasColor, 1, 10, 1, 0.02f);
    // Needs the material made just above, since the quad's renderer is given it.
    CreateQuad(m_canvasMat);
    m_canvasMat->SetTexture("_MainTex", m_rt);
    if (m_maskTex) {
        m_maskTex->SetFilterMode(engine::FilterMode::Point);
        m_canvasMat->SetTexture("_MaskTex", m_maskTex);
    }
    m_canvasMat->SetTexture("_ParticleMaskTex", m_PMRt);
    if (const auto& img = P005DrawResources::staticParticleImg) {
        m_canvasMat->SetTexture("_ParticleTex", img);
        // How many times the particle image fits the canvas: a 512 canvas with a 128 pixel image
        // gives 4. The floor of 1 avoids dividing by zero.
        m_canvasMat->SetVector("_ParticleTexScale",
                               {w / float(std::max(1, img->width())), h / float(std::max(1, img->height())), 0, 0});
    }
    // Without a setting the particles animate as the shipped setting does.
    const RigParticleSetting fallback{1.0f, 0.0f, 1.5f};
    const RigParticleSetting& setting = m_particleSetting ? *m_particleSetting : fallback;
    // The numbers are copied, so editing the setting object afterwards does not change the
    // material.
    m_canvasMat->SetFloat("_ParticlePhase", setting.pPhase);
    m_canvasMat->SetFloat("_ParticleFrequency", setting.pFrequency);
    m_canvasMat->SetFloat("_ParticleLight", setting.pLight);
    InitMat(m_penMat, m_paintShader, m_penColor, 5, 10, 1, 0.01f);
    // Adds "_FactorA", which InitMat does not set; the blend codes stay the same.
    SetBlend(*m_penMat, 5, 10, 1);
}

// Half the canvas size divided by 100 gives the half extents: 512 pixels become 2.56 units either
// side of the centre. The components are reused when present, so another call replaces the mesh. A
// game object is required here.
void TexturePainter::CreateQuad(const MaterialRef& mat) {
    const float hw = m_canvasSize.x * 0.005f, hh = m_canvasSize.y * 0.005f;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices({{hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}, {-hw, hh, 0}});
    mesh->SetUVs({{1, 1}, {1, 0}, {0, 0}, {0, 1}});
    // Anticlockwise as seen by the camera: the canvas culls back faces by default and must still show.
    mesh->SetTriangles({0, 3, 2, 2, 1, 0});
    auto* filter = gameObject()->GetOrAddComponent<engine::MeshFilter>();
    filter->SetMesh(mesh);
    auto* renderer = gameObject()->GetOrAddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(mat);
    renderer->SetSortingLayerName(m_sortingLayerName);
    renderer->SetSortingOrder(m_sortingOrder);
}

// Local units times 100 are pixels from the quad's centre, and adding half the size moves the
// origin to the corner. On a 512 wide canvas, local x 1.28 gives 128 + 256 = 384, so u is 0.75.
// Nothing is clamped: points off the quad give values below 0 or above 1.
engine::Vector2 TexturePainter::SpriteHitPoint2UV(Vector3 hitPoint) const {
    const Vector3 local = transform()->InverseTransformPoint(hitPoint) * 100.0f;
    return {(local.x + m_canvasSize.x / 2) / m_canvasSize.x, (local.y + m_canvasSize.y / 2) / m_canvasSize.y};
}

bool TexturePainter::Intersect(const Rect& a, const Rect& b) {
    return a.xMax() > b.x && a.x < b.xMax() && a.y < b.yMax() && a.yMax() > b.y;
}

bool TexturePainter::TouchPixel(Vector3 screenPos, engine::Camera* camera, Vector3& pixel, engine::Vector2* uvOut) const {
    if (camera == nullptr) camera = engine::Camera::Main();
    // Without any camera a screen point has no place on the canvas: the touch draws nothing.
    if (camera == nullptr) return false;
    const engine::Vector2 uv = SpriteHitPoint2UV(camera->ScreenToWorldPoint(screenPos));
    if (uvOut != nullptr) *uvOut = uv;
    // Texture coordinates run upwards and canvas pixels downwards, hence the flip: v 0.75 on a 512
    // high canvas is pixel row 128. The pixel may lie outside the canvas, so callers do their own
    // bounds test.
    pixel = {uv.x * m_canvasSize.x, (1 - uv.y) * m_canvasSize.y, 0};
    return true;
}

// A 64 by 32 image at scale 2, centred on (100, 100), covers 128 by 64 pixels from (36, 68).
Rect TexturePainter::StampRect(const engine::Texture& tex, Vector3 centre) const {
    const float sw = m_brushScale * float(tex.width()), sh = m_brushScale * float(tex.height());
    return {centre.x - sw / 2, centre.y - sh / 2, sw, sh};
}

TextureRef TexturePainter::CurrentPenTex() const {
    if (m_penTexIndex < 0 || std::size_t(m_penTexIndex) >= m_penTexs.size()) return nullptr;
    return m_penTexs[std::size_t(m_penTexIndex)];
}

// Replaces the current projection, so callers wrap their drawing in PushMatrix and PopMatrix.
void TexturePainter::BeginTarget(const RenderTextureRef& target) const {
    engine::Graphics::SetRenderTarget(target);
    // Drawn y up (see Stamp), so the stamp quads keep their front face under the materials' culling.
    engine::GL::LoadPixelMatrix(0, m_canvasSize.x, 0, m_canvasSize.y);
}

void TexturePainter::EndTarget() { engine::Graphics::SetRenderTarget(nullptr); }

void TexturePainter::Stamp(const Rect& rect, const engine::Texture& tex, const engine::Material& mat, bool intoPaint) {
    // rect is in canvas pixels (y down); the target is drawn y up, which keeps the picture upright and the
    // quad's winding unflipped. The pattern pens still place themselves by the y-down "_Rect".
    const Rect up(rect.x, m_canvasSize.y - rect.y - rect.height, rect.width, rect.height);
    // On a 512 high canvas, a rectangle at y 100 with height 50 is drawn at 512 - 100 - 50 = 362.
    engine::Graphics::DrawTexture(up, tex, &mat);
    if (intoPaint) ++m_stampCount;
}

void TexturePainter::FirstStamp(const TextureRef& tex, Vector3 p, engine::Material& maskMat, bool keepRect) {
    const Rect rect = StampRect(*tex, p);
    // A stamp wholly off the canvas is dropped here and does not enter m_rects either.
    if (!Intersect(rect, CanvasRect())) return;
    engine::GL::PushMatrix();
    UpdateDrawingSate(*m_penMat, rect);
    BeginTarget(m_rt);
    Stamp(rect, *tex, *m_penMat, true);
    BeginTarget(m_PMRt);
    // ClickDraw passes the pen material as maskMat too. The colour therefore changes only after
    // the paint stamp and is put back afterwards, or the next stamp would paint in the mask's red
    // or black.
    const Color kept = maskMat.GetColor("_Color");
    maskMat.SetColor("_Color", m_drawParticle ? MaskC : DMaskC);
    Stamp(rect, *tex, maskMat, false);
    maskMat.SetColor("_Color", kept);
    EndTarget();
    engine::GL::PopMatrix();
    if (keepRect) m_rects.push_back(rect);
}

// Makes a single dot and leaves the stroke state alone: neither m_isDrawing nor the previous
// position changes.
void TexturePainter::ClickDraw(Vector3 screenPos, engine::Camera* camera) {
    const TextureRef tex = CurrentPenTex();
    if (!tex || !m_penMat) return;
    engine::Vector2 uv;
    Vector3 p;
    if (!TouchPixel(screenPos, camera, p, &uv)) return;
    // The upper edges are excluded, so a coordinate of exactly 1 is outside. Written as a
    // negation, the test also rejects NaN.
    if (!(uv.x >= m_uv.x && uv.x < m_uv.xMax() && uv.y >= m_uv.y && uv.y < m_uv.yMax())) return;
    FirstStamp(tex, p, *m_penMat, false);
}

// The first call of a stroke only records where it starts and stamps nothing; painting begins with
// the second call, along the path between the two points.
void TexturePainter::StrokeStep(Vector3 screenPos, engine::Camera* camera, bool drawOutside, engine::Material& maskMat) {
    const TextureRef tex = CurrentPenTex();
    if (!tex || !m_penMat) return;
    if (m_penColors.empty()) m_penColors = {Color::white()};
    Vector3 p;
    if (!TouchPixel(screenPos, camera, p, nullptr)) return;
    if (m_isDrawing) {
        engine::GL::PushMatrix();
        BeginTarget(m_rt);
        LerpDraw(tex, p, m_prevMousePosition, drawOutside, *m_penMat);
        BeginTarget(m_PMRt);
        // The brush may have moved to another image while stamping.
        const TextureRef maskShape = CurrentPenTex() ? CurrentPenTex() : tex;
        // Must follow LerpDraw, which fills m_rects. The list grows until the next stroke begins,
        // so each step draws the whole stroke's mask again: with 10 rectangles from earlier steps
        // and 5 new ones, 15 are drawn.
        LerpDrawOfMask(maskShape, maskMat, m_drawParticle);
        EndTarget();
        engine::GL::PopMatrix();
    } else {
        m_rects.clear();
        m_isDrawing = true;
    }
    m_prevMousePosition = p;
}

void TexturePainter::Drawing(Vector3 screenPos, engine::Camera* camera, bool drawOutside) {
    // The check comes first because the material is dereferenced for the call. The pen material
    // serves for the mask as well.
    if (m_penMat) StrokeStep(screenPos, camera, drawOutside, *m_penMat);
}

// Lays stamps from prev towards current at equal steps, leaving out the end point because the next
// segment starts there. Over a distance of 10 with step 4 they fall at 0, 4 and 8; over a distance
// of 8, at 0 and 4 only. The caller has already set the paint texture as target.
void TexturePainter::LerpDraw(const TextureRef& penTex, Vector3 current, Vector3 prev, bool drawOutside,
                              engine::Material& mat) {
    const float dx = current.x - prev.x, dy = current.y - prev.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < kSamePoint) return;
    const float sw = m_brushScale * float(penTex->width()), sh = m_brushScale * float(penTex->height());
    const float step = std::min(sw, sh) * m_drawLerpDamp;
    // With a step of zero, t would stay at 0 and the loop would not end.
    if (!(step > 0)) return;
    for (int i = 0;; ++i) {
        // Multiplied out from the index rather than summed, so rounding does not build up along a
        // long segment.
        const float t = float(i) * step;
        if (t >= d - kSamePoint) break;
        const float cx = prev.x + dx * t / d, cy = prev.y + dy * t / d;
        const Rect rect(cx - sw / 2, cy - sh / 2, sw, sh);
        // Skips rather than stops, since the path may enter the canvas further on.
        if (!drawOutside && !Intersect(rect, CanvasRect())) continue;
        UpdateDrawingSate(mat, rect);
        Stamp(rect, *penTex, mat, true);
        m_rects.push_back(rect);
    }
}

// Repeats the recorded rectangles in one flat colour, red for particles or black for none.
// UpdateDrawingSate is not called, so the material keeps the values of its last set-up. The colour
// is restored because this can be the pen material.
void TexturePainter::LerpDrawOfMask(const TextureRef& penTex, engine::Material& mat, bool drawPartcle) {
    const Color kept = mat.GetColor("_Color");
    mat.SetColor("_Color", drawPartcle ? MaskC : DMaskC);
    for (const Rect& rect : m_rects) Stamp(rect, *penTex, mat, false);
    mat.SetColor("_Color", kept);
}

// Paint goes back to the canvas colour and the mask to black, meaning no particles. A target that
// does not exist yet is skipped.
void TexturePainter::ClearCanvas() {
    if (m_rt) {
        engine::Graphics::SetRenderTarget(m_rt);
        engine::Graphics::Clear(false, true, m_canvasColor);
    }
    if (m_PMRt) {
        engine::Graphics::SetRenderTarget(m_PMRt);
        engine::Graphics::Clear(false, true, DMaskC);
    }
    EndTarget();
}

} // namespace SkeletonPainter
