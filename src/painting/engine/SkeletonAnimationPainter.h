#pragma once
// The painter every paintable character's template carries, driven by the drawing page. Around the atlas
// painter it adds the two views (the painter view, where the bone objects show the character, and the
// animated view, where the skeleton draws itself), an animation picked by the paint level under the
// finger, a live link that lets the animated skeleton draw the painters' canvases as they are painted,
// and a cache of the atlas materials: they belong to the shared skeleton data, so what this component
// changes on them is put back when it goes. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "painting/engine/SkeletonAtlasPainter.h"

namespace engine {
class Attachment;
class FieldTable;
class RendererComponent;
class Material;
class MeshAttachment;
class Shader;
class Skin;
class Slot;
class SkeletonDataAsset;
} // namespace engine

namespace SkeletonPainter {

class SkeletonAnimationPainter : public SkeletonAtlasPainter {
public:
    static const engine::FieldTable& Fields(); // what templates name

    struct AnimationMessage {
        std::string animationName;
        bool loop = true;
        float timeScale = 1;
        static const engine::FieldTable& Fields();
    };
    struct PaintLevelMatching : AnimationMessage {
        int level = -1;
        static const engine::FieldTable& Fields();
    };
    // One atlas material as the content made it.
    struct MatCache {
        TextureRef oriTexture;
        TextureRef oriMaskTexture;
        MaterialRef mat;
        ShaderRef oriShader;
    };

    std::string meshAffix = "_mesh";
    AnimationMessage autoMatch;
    std::vector<PaintLevelMatching> matchs;
    std::shared_ptr<engine::Skin> customSkin;

    // Binds the character: the skeleton and bone utility of this object, the material cache, the
    // painters (built when the template has none); the painter view is on.
    void Init();
    // Appends every atlas material of the data in use (a second call appends again).
    void InitMatCache();
    int StartDraw(engine::Vector3 screenPos, engine::Camera* camera);
    void SetAnimationByLevel(int level);
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera) override;
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside) override;
    void EndDraw() override;
    void UndoDraw(int& undoNum, int& redoNum) { PopUndoRecording(undoNum, redoNum); }
    void RedoDraw(int& undoNum, int& redoNum) { PopRedoRecording(undoNum, redoNum); }
    void CreateAtlases(std::vector<Texture2DRef>& altases, std::vector<Texture2DRef>& maskAltases) {
        WriteAtlasTexture2Ds(altases, maskAltases);
    }
    void ShowPainters();
    void HidePainters();

    // The painted slots draw their painters' canvas materials (null: this object's skeleton).
    void SynchronizeWithMaterial(engine::SkeletonAnimation* skeletonAnimation = nullptr);
    // Every slot back to its setup attachment; the private skin stays.
    void UnsynchronizeWithMaterial(engine::SkeletonAnimation* skeletonAnimation = nullptr);
    // A region over the whole of the material's main texture, on a page made from the material; null
    // without a main texture.
    static std::shared_ptr<engine::AtlasRegion> CreateRegion(const MaterialRef& mat, bool rotate);
    static MaterialRef CreateRegionAttachmentByMaterial(engine::Slot* slot, engine::Attachment* attachment,
                                                        const MaterialRef& mat, bool rotate);
    static MaterialRef CreateMeshAttachmentByMaterial(engine::Slot* slot, engine::Attachment* attachment,
                                                      const MaterialRef& mat, bool rotate);

    // Painted pages in place of the atlas textures.
    void SetAtlases(const std::vector<TextureRef>& atlases);
    void UpdateAtlasesByTextures(const std::vector<TextureRef>& atlases, const std::vector<TextureRef>& maskAtlases);
    void UpdateAtlasesByPaths(const std::vector<std::string>& paths, bool fixTransparency);
    void SetShader(const ShaderRef& shader);

    const std::vector<MatCache>& MaterialCache() const { return _matCache; }

protected:
    void OnDestroy() override;

private:
    std::shared_ptr<engine::SkeletonDataAsset> DataAssetInUse();
    engine::RendererComponent* MeshRenderer() const;

    std::vector<MatCache> _matCache;
};

} // namespace SkeletonPainter
