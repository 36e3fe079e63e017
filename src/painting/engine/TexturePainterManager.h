#pragma once
// The front end of one paintable canvas: keeps its settings, puts the brush of the chosen kind on its own
// object and forwards settings and touches to it, keeps the paint texture, particle mask and canvas
// material across brush changes, and holds the canvas's undo history as texture snapshots with a cursor.
// The drawing page's board is one; the skeleton atlas painter makes one per paintable region. Main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "painting/engine/TexturePainter.h"

namespace engine {
class Texture2D;
}

namespace SkeletonPainter {

enum class PaintTypes {
    None = 0,
    Line = 1,
    GlitterLine = 2,
    Scribble = 3,
    SequenceImage = 4,
    Bucket = 5,
    Spray = 6
};

// One undo snapshot: the paint texture and the particle mask, RGB24 (a restored snapshot is opaque).
struct CacheNode {
    std::shared_ptr<engine::Texture2D> Main;
    std::shared_ptr<engine::Texture2D> Mask;
    void Destroy();
};

class TexturePainterManager : public engine::Component {
public:
    // Settings: stored here, and written into the current brush at once when there is one.
    const std::string& SortingLayerName() const { return sortingLayerName; }
    void SetSortingLayerName(const std::string& v);
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int v);
    engine::Vector2 CanvasSize() const { return canvasSize; }
    void SetCanvasSize(engine::Vector2 v);
    engine::Color CanvasColor() const { return canvasColor; }
    void SetCanvasColor(engine::Color v);
    engine::CullMode CullMode() const { return cullMode; }
    void SetCullMode(engine::CullMode v);
    RenderTextureRef Rt() const { return rt; }
    void SetRt(RenderTextureRef v);
    MaterialRef CanvasMat() const { return canvasMat; }
    void SetCanvasMat(MaterialRef v);
    RenderTextureRef PMRt() const { return pMRt; }
    void SetPMRt(RenderTextureRef v);
    const std::vector<engine::Color>& PenColors() const { return penColors; }
    void SetPenColors(std::vector<engine::Color> v);
    const std::vector<TextureRef>& PenTexs() const { return penTexs; }
    void SetPenTexs(std::vector<TextureRef> v);
    TextureRef MaskTex() const { return maskTex; }
    void SetMaskTex(TextureRef v);
    TextureRef SourceTex() const { return sourceTex; }
    void SetSourceTex(TextureRef v);
    bool DrawParticle() const { return drawParticle; }
    void SetDrawParticle(bool v);
    float BrushScale() const { return brushScale; }
    void SetBrushScale(float v);
    float DrawLerpDamp() const { return drawLerpDamp; }
    void SetDrawLerpDamp(float v);
    float ChangeRate() const { return changeRate; }
    void SetChangeRate(float v);
    bool IsAutoInit() const { return isAutoInit; }
    void SetIsAutoInit(bool v);

    std::string LayerName() const;
    void SetLayerName(const std::string& name);
    PaintTypes PType() const { return _pType; }
    // Switches the brush; None destroys the manager's own object (and so the canvas).
    void SetPType(PaintTypes type);
    int RecordingMaxNum() const { return recordingMaxNum; }
    void SetRecordingMaxNum(int n) { recordingMaxNum = n; }
    ITexturePainter* Painter() const;

    // The brush of that kind (the current one when it is the kind PType holds); none for None.
    ITexturePainter* InitPainterType(PaintTypes type);
    template <class T>
    T* InitPainterType(const IPainter* painterParam = nullptr);
    bool CopyParam();
    bool CopyParam(const IPainter& painterParam);

    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera);
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside);
    void EndDraw();
    void ClearCanvas();

    // The undo history; undoNum and redoNum say how many steps each way remain.
    void PushRecording(int& undoNum, int& redoNum);
    void PopUndoRecording(int& undoNum, int& redoNum);
    void PopRedoRecording(int& undoNum, int& redoNum);
    // Loads a stored picture (and its particle mask when given) into the canvas, making the render
    // textures when there are none yet.
    void SetRtFromTex(const std::shared_ptr<engine::Texture2D>& tex, const std::shared_ptr<engine::Texture2D>& maskTex);

    int Cursor() const { return cursor; }
    const std::vector<CacheNode>& RenderCache() const { return _renderCache; }
    // The particle setting every brush gets: loaded once from the built-in "RigParticleSetting".
    static std::shared_ptr<RigParticleSetting> SharedParticleSetting();
    // Tests: forget the loaded setting.
    static void ResetParticleSetting() { s_particleSetting.reset(); }

    int recordingMaxNum = 0;

protected:
    void OnDestroy() override;

private:
    // Makes ready a brush just added in place of the old one: settings, Init, and the shared textures.
    void BeforeNewBrush();
    TexturePainter* Adopt(TexturePainter* brush, const IPainter* painterParam);
    ITexturePainter* MakeBrush(PaintTypes type, const IPainter* painterParam);
    void Restore(const CacheNode& node);
    void DestroyCurrentBrush();
    TexturePainter* Brush() const;

    PaintTypes _pType = PaintTypes::None;
    engine::ComponentHandle<TexturePainter> _iPainter;
    bool m_inited = false;
    int cursor = -1;
    std::vector<CacheNode> _renderCache;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    engine::Vector2 canvasSize{100, 100};
    engine::Color canvasColor{1, 1, 1, 1};
    engine::CullMode cullMode = engine::CullMode::Back;
    RenderTextureRef rt;
    RenderTextureRef pMRt;
    MaterialRef canvasMat;
    std::vector<engine::Color> penColors;
    std::vector<TextureRef> penTexs;
    TextureRef maskTex;
    TextureRef sourceTex;
    bool drawParticle = false;
    float brushScale = 0.01f;
    float drawLerpDamp = 1;
    float changeRate = 1;
    bool isAutoInit = false;
    static inline std::shared_ptr<RigParticleSetting> s_particleSetting;
};

template <class T>
T* TexturePainterManager::InitPainterType(const IPainter* painterParam) {
    BeforeNewBrush();
    return static_cast<T*>(Adopt(gameObject()->AddComponent<T>(), painterParam));
}

} // namespace SkeletonPainter
