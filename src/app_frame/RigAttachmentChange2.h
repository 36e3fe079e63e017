#pragma once
// Replaces the pictures of a skeleton's slots at run time inside a private copy of its worn skin
// (so other skeletons of the same data keep theirs), and switches skins carrying the replaced
// pictures over. Main thread.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/scene/Component.h"

class DynamicAssetData;

namespace engine {
class Attachment;
class Material;
class Skeleton;
class Skin;
class Sprite;
class Texture2D;
struct AtlasRegion;
} // namespace engine

class RigAttachmentChange2 : public engine::Component {
public:
    // Replaces the slot's attachment number SlotIndex with one drawing the cached picture of data
    // (a counted reference of the image cache that is kept). A slot whose picture is 16 pixels wide
    // or less takes the new picture's size, a trimmed picture always its untrimmed size, at 100
    // pixels a unit; a larger one keeps its size.
    void ChangeTexture2(engine::Skeleton* skeleton, const std::string& slotName, const DynamicAssetData& data,
                        int maskFunction, int SlotIndex);
    // Replaces the slot's attachment number SlotIndex with one drawing the texture; with no texture
    // the slot goes back to its setup picture and loses its record.
    void ChangeTexture(engine::Skeleton* skeleton, const std::string& slotName,
                       const std::shared_ptr<engine::Texture2D>& texture, int maskFunction, int SlotIndex,
                       bool isUsePMA);
    void ChangeTexture(engine::Skeleton* skeleton, const std::vector<std::string>& slotNames,
                       const std::vector<std::shared_ptr<engine::Sprite>>& sprites);
    // Wears the data's skin of that name; with keepChanged the replaced pictures come along. A skin
    // the data lacks is logged and the current skin kept.
    void ChangeSkin(engine::Skeleton* skeleton, const std::string& skinName, bool keepChanged, bool cloneMeshesAsLinked);

    std::shared_ptr<engine::AtlasRegion> CreateRegion(const std::shared_ptr<engine::Texture2D>& texture,
                                                      const std::shared_ptr<engine::Material>& sourceMaterial,
                                                      int maskFunction, bool isUsePma);
    // A whole-picture region of the cached picture of data; null when the cache has no picture.
    std::shared_ptr<engine::AtlasRegion> CreateRegion(const DynamicAssetData& data,
                                                      const std::shared_ptr<engine::Material>& sourceMaterial,
                                                      int maskFunction);
    // A copy of the attachment drawing the region (meshes linked when asked); sizes as ChangeTexture2 says.
    static std::shared_ptr<engine::Attachment> GetRemappedClone(const engine::Attachment& attachment,
                                                                const std::shared_ptr<engine::AtlasRegion>& atlasRegion,
                                                                bool cloneMeshAsLinked, bool useOriginalRegionSize,
                                                                float scale, bool useTrimedTextureOriginalSize);
    static float InverseLerp(float a, float b, float value) { return (value - a) / (b - a); }

    engine::Skeleton* skeleton = nullptr;
    std::shared_ptr<engine::Skin> customSkin;
    std::shared_ptr<engine::Material> sourceMaterial;
    std::map<std::string, std::shared_ptr<engine::Material>> m_slotDict;
    // (slot index, attachment name, attachment) -> slot name. The key holds the attachment itself:
    // a replaced clone freed while only its address was kept could hand that address to the next
    // clone, and two records would fall into one.
    using AttachmentKey = std::tuple<int, std::string, std::shared_ptr<const engine::Attachment>>;
    std::map<AttachmentKey, std::string> m_AttachmentDict;

private:
    void PrepareSkin(engine::Skeleton* target);
    // Steps shared by both replacements once the region is known: clone, skin entry, records.
    void PutClone(int slotIndex, const std::string& slotName, std::string name,
                  const std::shared_ptr<engine::Attachment>& clone, const std::shared_ptr<engine::AtlasRegion>& region,
                  int maskFunction);
};
