#pragma once
// A skeleton character cut into paintable canvases. Every atlas region whose name holds the draw affix
// becomes a texture painter manager on its own object under its slot's bone, sized to the region and
// masked by the region's own pixels; other regions shown by a slot become plain sprites at the same
// place; every bounding box becomes a trigger collider under its bone, and a "_box" collider names the
// paint level it selects. A touch first asks which level lies under the finger, and the stroke then goes
// to that level's painters alone, so one tap paints one part and never its neighbour. Pen settings and
// the undo history go to every painter at once. The same class writes the painted regions back into
// atlas pages and reads them from saved pages (SkeletonAtlasPages.cpp). Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonUtility.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "painting/engine/TexturePainterManager.h"

namespace engine {
class Atlas;
struct AtlasRegion;
class Camera;
class GameObject;
class RegionAttachment;
class Sprite;
class Texture2D;
class Transform;
} // namespace engine

namespace SkeletonPainter {

using Texture2DRef = std::shared_ptr<engine::Texture2D>;

class SkeletonAtlasPainter : public engine::Component {
public:
    // One bound painter: its manager, the region it covers and the level that selects it.
    struct PainterNode {
        PainterNode() = default;
        PainterNode(TexturePainterManager* painter, std::shared_ptr<engine::AtlasRegion> region, int level);
        engine::ComponentHandle<TexturePainterManager> painter;
        std::shared_ptr<engine::AtlasRegion> region;
        int level = -1;
    };

    std::string drawAffix = "_draw";
    std::string boxAffix = "_box";
    std::string maskAffix = "_mask";
    bool isAutoInit = false;
    bool ignoreLevels = false;
    int recordingMaxNum = 0;

    // Setting up. The pointers are kept as handles; neither the node list nor the level changes.
    void Init(engine::SkeletonAnimation* skeletonAnimation, engine::SkeletonUtility* skeletonUtility,
              std::string drawAffix, std::string boxAffix);
    void Init(engine::SkeletonAnimation* skeletonAnimation, engine::SkeletonUtility* skeletonUtility);
    // Binds the painters under the bone utility to their regions, building them first when there are
    // none. Once per character: a second call appends a second node for every painter.
    void InitPainters(const std::vector<std::shared_ptr<engine::Atlas>>& atlases);
    void CreatePainters();
    void CreatePainters(engine::SkeletonAnimation* skeletonAnimation, engine::SkeletonUtility* skeletonUtility);
    void CreatePainters(engine::SkeletonAnimation* skeletonAnimation, engine::SkeletonUtility* skeletonUtility,
                        const std::string& drawAffix);
    // One painter object or one sprite object under parent (owned by the character's tree).
    engine::GameObject* CreatePainter(engine::GameObject* root, engine::GameObject* parent, const std::string& name,
                                      const TextureRef& maskTex, engine::Vector3 localPosition,
                                      engine::Quaternion localRotation, engine::Vector3 localScale);
    engine::GameObject* CreateSpriteRenderer(engine::GameObject* root, engine::GameObject* parent,
                                             const std::string& name, std::shared_ptr<engine::Sprite> sprite,
                                             engine::Vector3 localPosition, engine::Quaternion localRotation,
                                             engine::Vector3 localScale);
    void ResetPainters();
    void ClearPainters();
    void RefreshPainters();

    // The level under a screen point, or -1. camera null: the main camera.
    int CheckLevel(engine::Vector3 screenPos, engine::Camera* camera);
    // Chooses the painters later strokes go to, ending the old ones' stroke first.
    void SetDrawLevel(int level);
    virtual void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera);
    virtual void Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside);
    virtual void EndDraw();

    // One history for all painters; the counts are the last painter's (0 and 0 without painters).
    void PushRecording(int& undoNum, int& redoNum);
    void PopUndoRecording(int& undoNum, int& redoNum);
    void PopRedoRecording(int& undoNum, int& redoNum);

    // Settings: stored here and written to every bound painter. Values written before InitPainters are
    // handed to each painter when it is bound (DrawParticle excepted: it waits for the next write).
    const std::string& SortingLayerName() const { return m_sortingLayerName; }
    void SetSortingLayerName(const std::string& v);
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int v);
    PaintTypes PaintType() const { return m_paintType; }
    void SetPaintType(PaintTypes v);
    engine::Color CanvasColor() const { return m_canvasColor; }
    void SetCanvasColor(engine::Color v);
    const std::vector<TextureRef>& PenTextures() const { return m_penTextures; }
    void SetPenTextures(std::vector<TextureRef> v);
    bool DrawParticle() const { return m_drawParticle; }
    void SetDrawParticle(bool v);
    float BrushScale() const { return m_brushScale; }
    void SetBrushScale(float v);
    float DrawLerpDamp() const { return m_drawLerpDamp; }
    void SetDrawLerpDamp(float v);
    TextureRef SourceTex() const { return m_sourceTex; }
    void SetSourceTex(TextureRef v);
    const std::vector<engine::Color>& PenColors() const { return m_penColors; }
    void SetPenColors(std::vector<engine::Color> v);
    float ChangeRate() const { return m_changeRate; }
    void SetChangeRate(float v);
    int RecordingMaxNum() const { return recordingMaxNum; }
    void SetRecordingMaxNum(int v);
    bool IgnoreLevels() const { return ignoreLevels; }
    void SetIgnoreLevels(bool v) { ignoreLevels = v; }
    int LevelCache() const { return _levelCache; }
    std::string LayerName() const;
    // Moves this object, every painter and every active sprite under the bone utility to the layer.
    void SetLayerName(const std::string& name);

    // The magic pen: each painter paints from its own region picture.
    void SetMaskToSource();
    // Each painter shows its region's own picture (plain-texture masks only).
    void SetMaskToRt();

    // The first node whose region has this name, or null (valid until the node list changes).
    const PainterNode* GetPainterNode(const std::string& name) const;
    const std::vector<PainterNode>& Painters() const { return _listPainters; }
    const std::vector<PainterNode>& DrawNodes() const { return _drawNodeCache; }
    static engine::Vector3 GetRelativePosition(const engine::Transform& origin, engine::Vector3 position);
    static float GetRelativeRoutationZ(const engine::Transform& origin, const engine::Transform& bone,
                                       const engine::RegionAttachment& regionAttachment);
    // A painted part's level: the third "_"-field of its name, or -1 when that is missing or no number.
    static int LevelOf(const std::string& name);

    // Atlas pages (SkeletonAtlasPages.cpp). The pages belong to the caller: a picture page and a mask
    // page (or none) for every page of every atlas in order, one empty pair for an atlas without regions.
    void WriteAtlasTexture2Ds(std::vector<Texture2DRef>& arrAtlas, std::vector<Texture2DRef>& arrMaskAtlas);
    void ReflashAtlases(const std::vector<Texture2DRef>& texture2Ds, const std::vector<Texture2DRef>& maskTexture2Ds);
    static std::vector<std::shared_ptr<engine::Atlas>> GetSkeletonData(const engine::SkeletonAnimation* skeletonAnimation);
    static std::vector<engine::Color> Sampling(const engine::Texture2D& sourceTexture2D,
                                               const engine::Texture2D& targetTexture2D, bool attRoutate);
    static std::vector<engine::Color> SamplingMask(const engine::Texture2D& sourceTexture2D,
                                                   const engine::Texture2D& targetTexture2D, bool attRoutate);
    static engine::Color ColorMix(engine::Color src, engine::Color back);
    static Texture2DRef TextureToTexture2D(const TextureRef& texture);
    // A region's pixels as its page stores them (turned regions come h x w), RGBA; null when the page
    // has no readable picture.
    static Texture2DRef RegionTexture(const engine::AtlasRegion& region);

    engine::SkeletonAnimation* SkeletonAnimationComponent() const { return _skeletonAnimation.Get(); }
    engine::SkeletonUtility* SkeletonUtilityComponent() const { return _skeletonUtility.Get(); }

protected:
    template <class Write>
    void ForEachManager(Write write) const {
        for (const PainterNode& node : _listPainters)
            if (TexturePainterManager* m = node.painter.Get()) write(*m);
    }
    // The painters a stroke goes to now.
    template <class Call>
    void ForStroke(Call call) const {
        for (const PainterNode& node : ignoreLevels ? _listPainters : _drawNodeCache)
            if (TexturePainterManager* m = node.painter.Get()) call(*m);
    }

    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    engine::Color m_canvasColor{1, 1, 1, 1};
    PaintTypes m_paintType = PaintTypes::Line;
    std::vector<TextureRef> m_penTextures;
    std::vector<engine::Color> m_penColors;
    float m_brushScale = 1;
    float m_drawLerpDamp = 0.02f;
    bool m_drawParticle = false;
    TextureRef m_sourceTex;
    float m_changeRate = 1;

    engine::ComponentHandle<engine::SkeletonUtility> _skeletonUtility;
    engine::ComponentHandle<engine::SkeletonAnimation> _skeletonAnimation;
    engine::ComponentHandle<engine::SkeletonGraphic> _skeletonGraphic;
    std::vector<PainterNode> _listPainters;
    int _levelCache = -1;
    std::vector<PainterNode> _drawNodeCache;
};

} // namespace SkeletonPainter
