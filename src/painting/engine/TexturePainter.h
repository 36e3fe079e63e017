#pragma once
// One paintable canvas: a quad of the canvas's size (100 canvas pixels to one local unit) showing a
// paint texture through a region mask, plus a particle mask marking in red where particles sparkle.
// A touch becomes a canvas pixel (origin top-left, y down) and the pen image is stamped there; while
// the finger moves, stamps are laid along the path. The brushes derive from TexturePainter and add
// their per-stamp set-up. A texture painter manager owns the canvas's render textures and canvas
// material and hands them to each brush in turn. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/scene/Component.h"
#include "painting/engine/RigParticleSetting.h"

namespace engine {
class Camera;
class Material;
class RenderTexture;
class Texture;
} // namespace engine

namespace SkeletonPainter {

using TextureRef = std::shared_ptr<engine::Texture>;
using RenderTextureRef = std::shared_ptr<engine::RenderTexture>;
using MaterialRef = std::shared_ptr<engine::Material>;
using ShaderRef = std::shared_ptr<engine::Shader>;

// The settings every painter front end shares.
class IPainter {
public:
    virtual ~IPainter() = default;
    virtual engine::Component* SelfComponent() = 0;
    virtual const std::string& SortingLayerName() const = 0;
    virtual void SetSortingLayerName(const std::string& name) = 0;
    virtual int SortingOrder() const = 0;
    virtual void SetSortingOrder(int order) = 0;
    virtual engine::Vector2 CanvasSize() const = 0;
    virtual void SetCanvasSize(engine::Vector2 size) = 0;
    virtual engine::Color CanvasColor() const = 0;
    virtual void SetCanvasColor(engine::Color color) = 0;
    virtual ShaderRef PaintShader() const = 0;
    virtual void SetPaintShader(ShaderRef shader) = 0;
    virtual ShaderRef CanvasShader() const = 0;
    virtual void SetCanvasShader(ShaderRef shader) = 0;
    virtual engine::CullMode CullMode() const = 0;
    virtual void SetCullMode(engine::CullMode mode) = 0;
    virtual RenderTextureRef Rt() const = 0;
    virtual void SetRt(RenderTextureRef rt) = 0;
    virtual MaterialRef CanvasMat() const = 0;
    virtual void SetCanvasMat(MaterialRef mat) = 0;
    virtual const std::vector<engine::Color>& PenColors() const = 0;
    virtual void SetPenColors(std::vector<engine::Color> colors) = 0;
    virtual const std::vector<TextureRef>& PenTexs() const = 0;
    virtual void SetPenTexs(std::vector<TextureRef> texs) = 0;
    virtual TextureRef MaskTex() const = 0;
    virtual void SetMaskTex(TextureRef tex) = 0;
    virtual TextureRef SourceTex() const = 0;
    virtual void SetSourceTex(TextureRef tex) = 0;
    virtual float BrushScale() const = 0;
    virtual void SetBrushScale(float scale) = 0;
    virtual float DrawLerpDamp() const = 0;
    virtual void SetDrawLerpDamp(float damp) = 0;
    virtual float ChangeRate() const = 0;
    virtual void SetChangeRate(float rate) = 0;
    virtual bool DrawParticle() const = 0;
    virtual void SetDrawParticle(bool on) = 0;
    virtual RenderTextureRef PMRt() const = 0;
    virtual void SetPMRt(RenderTextureRef rt) = 0;
    virtual std::shared_ptr<RigParticleSetting> ParticleSetting() const = 0;
    virtual void SetParticleSetting(std::shared_ptr<RigParticleSetting> setting) = 0;
    virtual bool IsAutoInit() const = 0;
    virtual void SetIsAutoInit(bool on) = 0;
};

class ITexturePainter : public IPainter {
public:
    virtual void Init() = 0;
    // camera null: the main camera.
    virtual void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera) = 0;
    virtual void Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside) = 0;
    virtual void EndDraw() = 0;
    virtual void ClearCanvas() = 0;
};

class TexturePainter : public engine::Component, public ITexturePainter {
public:
    // Where particles show, and where they do not.
    static constexpr engine::Color MaskC{1, 0, 0, 1};
    static constexpr engine::Color DMaskC{0, 0, 0, 1};

    engine::Component* SelfComponent() override { return this; }
    const std::string& SortingLayerName() const override { return m_sortingLayerName; }
    void SetSortingLayerName(const std::string& name) override;
    int SortingOrder() const override { return m_sortingOrder; }
    void SetSortingOrder(int order) override;
    engine::Vector2 CanvasSize() const override { return m_canvasSize; }
    void SetCanvasSize(engine::Vector2 size) override { m_canvasSize = size; }
    engine::Color CanvasColor() const override { return m_canvasColor; }
    void SetCanvasColor(engine::Color color) override { m_canvasColor = color; }
    ShaderRef PaintShader() const override { return m_paintShader; }
    void SetPaintShader(ShaderRef shader) override;
    ShaderRef CanvasShader() const override { return m_canvasShader; }
    void SetCanvasShader(ShaderRef shader) override;
    engine::CullMode CullMode() const override { return m_cullMode; }
    void SetCullMode(engine::CullMode mode) override { m_cullMode = mode; }
    RenderTextureRef Rt() const override { return m_rt; }
    void SetRt(RenderTextureRef rt) override { m_rt = std::move(rt); }
    MaterialRef CanvasMat() const override { return m_canvasMat; }
    void SetCanvasMat(MaterialRef mat) override { m_canvasMat = std::move(mat); }
    const std::vector<engine::Color>& PenColors() const override { return m_penColors; }
    void SetPenColors(std::vector<engine::Color> colors) override;
    const std::vector<TextureRef>& PenTexs() const override { return m_penTexs; }
    void SetPenTexs(std::vector<TextureRef> texs) override;
    TextureRef MaskTex() const override { return m_maskTex; }
    void SetMaskTex(TextureRef tex) override { m_maskTex = std::move(tex); }
    TextureRef SourceTex() const override { return m_sourceTex; }
    void SetSourceTex(TextureRef tex) override;
    float BrushScale() const override { return m_brushScale; }
    void SetBrushScale(float scale) override;
    float DrawLerpDamp() const override { return m_drawLerpDamp; }
    void SetDrawLerpDamp(float damp) override;
    float ChangeRate() const override { return m_changeRate; }
    void SetChangeRate(float rate) override { m_changeRate = rate; }
    bool DrawParticle() const override { return m_drawParticle; }
    void SetDrawParticle(bool on) override { m_drawParticle = on; }
    RenderTextureRef PMRt() const override { return m_PMRt; }
    void SetPMRt(RenderTextureRef rt) override { m_PMRt = std::move(rt); }
    std::shared_ptr<RigParticleSetting> ParticleSetting() const override { return m_particleSetting; }
    void SetParticleSetting(std::shared_ptr<RigParticleSetting> setting) override { m_particleSetting = std::move(setting); }
    bool IsAutoInit() const override { return m_isAutoInit; }
    void SetIsAutoInit(bool on) override { m_isAutoInit = on; }

    void Init() override;
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera) override;
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside) override;
    void EndDraw() override { m_isDrawing = false; }
    void ClearCanvas() override;

    // World point to texture coordinates on the quad ((0, 0) bottom-left).
    engine::Vector2 SpriteHitPoint2UV(engine::Vector3 hitPoint) const;
    // Overlap of two rectangles; touching edges do not overlap.
    static bool Intersect(const engine::Rect& a, const engine::Rect& b);
    // Sets up mat (made when missing) with the shader, colour, blend codes, alpha and cutoff.
    void InitMat(MaterialRef& mat, ShaderRef shader, engine::Color c, int src, int dst, float alpha, float cutoff);
    void CreateQuad(const MaterialRef& mat);
    // Chooses the pen shader without initialising (brushes call it in SetCurType).
    void SetShader(ShaderRef paintShader) { m_paintShader = std::move(paintShader); }

    // What tests and the manager look at.
    bool IsInited() const { return m_inited; }
    bool IsDrawing() const { return m_isDrawing; }
    const std::vector<engine::Rect>& rects() const { return m_rects; }
    int PenTexIndex() const { return m_penTexIndex; }
    engine::Color PenColor() const { return m_penColor; }
    const MaterialRef& PenMat() const { return m_penMat; }
    // Every image draw this painter made into the paint texture, for counting stamps.
    int StampCount() const { return m_stampCount; }

protected:
    void Start() override;

    virtual void UpdateDrawingSate(engine::Material& mat, const engine::Rect& rect) = 0;
    virtual void SetCurType();
    virtual void LerpDraw(const TextureRef& penTex, engine::Vector3 current, engine::Vector3 prev, bool drawOutside,
                          engine::Material& mat);
    virtual void LerpDrawOfMask(const TextureRef& penTex, engine::Material& mat, bool drawPartcle);

    // The touch's canvas pixel (z 0), and its texture coordinates in uv; false when there is no camera.
    bool TouchPixel(engine::Vector3 screenPos, engine::Camera* camera, engine::Vector3& pixel, engine::Vector2* uv) const;
    // The stamp rectangle of an image centred on a pixel.
    engine::Rect StampRect(const engine::Texture& tex, engine::Vector3 centre) const;
    engine::Rect CanvasRect() const { return {0, 0, m_canvasSize.x, m_canvasSize.y}; }
    // The current pen image, or null when there is none to stamp.
    TextureRef CurrentPenTex() const;
    // Targets the texture under the canvas's pixel projection; End returns to the screen.
    void BeginTarget(const RenderTextureRef& target) const;
    static void EndTarget();
    // Draws the image into rect with mat (counted when the paint texture is the target).
    void Stamp(const engine::Rect& rect, const engine::Texture& tex, const engine::Material& mat, bool intoPaint);
    // The first stamp of a touch, with the particle mask drawn by maskMat; the rectangle is entered into
    // the stroke's list when keepRect.
    void FirstStamp(const TextureRef& tex, engine::Vector3 p, engine::Material& maskMat, bool keepRect);
    // The stroke step with the stroke's particle mask drawn by maskMat.
    void StrokeStep(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside, engine::Material& maskMat);
    static void SetBlend(engine::Material& mat, int src, int dst, float factorA);

    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    engine::Vector2 m_canvasSize{512, 512};
    engine::Color m_canvasColor{1, 1, 1, 1};
    std::vector<TextureRef> m_penTexs;
    int m_penTexIndex = 0;
    TextureRef m_sourceTex;
    TextureRef m_maskTex;
    ShaderRef m_paintShader;
    ShaderRef m_canvasShader;
    engine::CullMode m_cullMode = engine::CullMode::Back;
    engine::Color m_penColor{1, 1, 1, 1};
    std::vector<engine::Color> m_penColors;
    float m_brushScale = 1;
    float m_drawLerpDamp = 0.02f;
    float m_changeRate = 1;
    bool m_isAutoInit = false;
    engine::Vector3 m_prevMousePosition{0, 0, 0};
    RenderTextureRef m_rt;
    RenderTextureRef m_PMRt;
    bool m_drawParticle = false;
    bool m_inited = false;
    MaterialRef m_penMat;
    MaterialRef m_canvasMat;
    bool m_isDrawing = false;
    engine::Rect m_uv{0, 0, 1, 1};
    std::vector<engine::Rect> m_rects;
    std::shared_ptr<RigParticleSetting> m_particleSetting;
    int m_stampCount = 0;
};

} // namespace SkeletonPainter
