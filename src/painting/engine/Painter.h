#pragma once
// A self-contained painter of one render texture, apart from the skeleton painters: it carries its own
// pen and canvas materials (content, set with the component), finds the texture point under a touch
// through mesh colliders or through its quad or UI rectangle, and draws vector strokes (round caps joined
// by a band) or stamps of the pen image along the finger's path. Its paint type and eraser switch decide
// the pen material's blending. ResizePainterQuad gives such a painter a quad of its texture's pixel size.
// No page of the game drives it. Main thread only.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Camera;
class FieldTable;
class Material;
class Mesh;
class MeshCollider;
class RenderTexture;
class Shader;
class Texture;
} // namespace engine

namespace SkeletonPainter {

class Painter : public engine::Component {
public:
    enum class PaintType {
        Scribble = 0,
        ScribbleOverlay = 1,
        DrawLine = 2,
        DrawColorfulLine = 3,
        None = 100
    };

    static const engine::FieldTable& Fields();

    PaintType paintType = PaintType::Scribble;
    bool useVectorGraphic = true;
    bool m_renderTexMipmap = false;
    int m_renderTexWidth = 256;
    int m_renderTexHeight = 256;
    float brushScale = 1;
    float drawLerpDamp = 0.02f;
    bool m_isWgui = false;
    std::vector<engine::Color> paintColorful;
    float colorChangeRate = 1;
    bool isAutoInit = false;
    bool isAutoDestroy = true;
    bool isShowSource = false;
    std::shared_ptr<engine::Material> penMat, canvasMat, canvasMat2;
    bool useWrapMode = false;
    engine::Color ClearColor{1, 1, 1, 0};
    engine::Rect m_uv{0, 0, 1, 1};
    std::vector<engine::ComponentHandle<engine::MeshCollider>> m_colliders;

    const std::shared_ptr<engine::Texture>& sourceTex() const { return m_sourceTex; }
    void SetSourceTex(std::shared_ptr<engine::Texture> tex);
    int renderTexWidth() const { return m_renderTexWidth; }
    int renderTexHeight() const { return m_renderTexHeight; }
    bool isInited() const { return m_inited; }
    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return m_rt; }
    void SetRenderTexture(std::shared_ptr<engine::RenderTexture> rt);
    const std::shared_ptr<engine::RenderTexture>& renderTexture2() const { return m_rt2; }
    void SetRenderTexture2(std::shared_ptr<engine::RenderTexture> rt);
    engine::Color penColor() const { return m_penColor; }
    void SetPenColor(engine::Color c) { m_penColor = c; }
    bool isErase() const { return m_isEraser; }
    void SetIsErase(bool erase);

    void Init();
    // One step of a stroke: a screen point (or, with posIsInRectangle, a local point) into rt (none: m_rt).
    void Drawing(engine::Vector3 screenPosOrUV, engine::Camera* camera = nullptr,
                 std::shared_ptr<engine::RenderTexture> rt = nullptr, bool drawOutside = false,
                 bool posIsInRectangle = false);
    // One stamp of pen (none: the pen material's image) scaled by penScale, with drawMat (none: the pen
    // material), into rt (none: m_rt); nothing outside m_uv.
    void ClickDraw(engine::Vector3 screenPosOrUV, engine::Camera* camera = nullptr,
                   std::shared_ptr<engine::Texture> pen = nullptr, float penScale = 1,
                   std::shared_ptr<engine::Material> drawMat = nullptr,
                   std::shared_ptr<engine::RenderTexture> rt = nullptr, bool posIsInRectangle = false);
    void EndDraw() { m_isDrawing = false; }
    void ClearCanvas(std::shared_ptr<engine::RenderTexture> rt = nullptr);
    void ResetCanvas(std::shared_ptr<engine::RenderTexture> rt = nullptr);
    void ShowTexture(const std::shared_ptr<engine::Texture>& texture);
    void ShowScribbleComplete();
    void DrawRT2OtherRT(const std::shared_ptr<engine::RenderTexture>& rt,
                        const std::shared_ptr<engine::RenderTexture>& otherRt,
                        std::shared_ptr<engine::Material> drawMat = nullptr);
    static engine::Material& SetMat(engine::Material& m, const std::shared_ptr<engine::Shader>& shader, engine::Color c,
                                    int src, int dst, float alpha, float cutoff);
    // The texture coordinates of a local hit point on the UI rectangle or the quad.
    engine::Vector2 SpriteHitPoint2UV(engine::Vector3 hitPointOrUV, bool posIsInRectangle) const;
    static bool Intersect(const engine::Rect& a, const engine::Rect& b);

    // The pen image (the pen material's main texture), or none.
    std::shared_ptr<engine::Texture> PenImage() const;
    bool isDrawing() const { return m_isDrawing; }

protected:
    void Start() override;

private:
    // Where a touch lands: on the painter (uv set), nowhere (a ray that misses every collider), or on
    // another collider in front of it.
    enum class Touch {
        Hit,
        Missed,
        Elsewhere
    };
    Touch TouchUV(engine::Vector3 screenPosOrUV, engine::Camera* camera, bool posIsInRectangle, engine::Vector2& uv) const;
    std::shared_ptr<engine::RenderTexture> MakeTexture(bool wrap) const;
    void ApplyErase();
    void StepColour();
    // from and to in target pixels (y up), pixel the stroke's end in canvas pixels (y down).
    void VectorGraphicDraw(engine::Vector3 from, engine::Vector3 to, engine::Vector3 pixel, const engine::RenderTexture& rt,
                           bool drawOutside);
    void LerpDraw(engine::Vector3 from, engine::Vector3 to, const engine::RenderTexture& rt, bool drawOutside);

    std::shared_ptr<engine::Texture> m_sourceTex;
    engine::Color m_penColor{1, 1, 1, 1};
    bool m_isEraser = false;
    std::shared_ptr<engine::RenderTexture> m_rt, m_rt2;
    bool m_inited = false;
    int m_colorfulIndex = 1;
    engine::Vector3 m_prevMousePosition;
    float m_colorfulTime = 0;
    bool m_isDrawing = false;
    engine::Color m_canvasColor{1, 1, 1, 0};
};

// Gives the painter on its object a quad of its render texture's pixel size (100 pixels a unit), on the
// mesh filter and, when there is one, as the mesh collider's shape.
class ResizePainterQuad : public engine::Component {
public:
    std::shared_ptr<engine::Mesh> _mesh;
    static std::shared_ptr<engine::Mesh> CreateQuad(float canvasWidth, float canvasHeight);
    void ReiszeMesh();

protected:
    void Start() override { ReiszeMesh(); }
};

} // namespace SkeletonPainter
