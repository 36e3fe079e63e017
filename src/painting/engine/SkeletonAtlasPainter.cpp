/*
 * Builds the painter, sprite and collider objects of a skeleton character and passes strokes,
 * history steps and settings on to the bound painters. CreatePainters only makes the objects;
 * InitPainters then finds the painters by region name and fills _listPainters, which settings and
 * history walk. For a stroke, CheckLevel reads a level from the collider under the point,
 * SetDrawLevel copies that level's nodes into _drawNodeCache, and the drawing calls go to this
 * cache unless ignoreLevels is set. So Init comes first, then InitPainters, then SetDrawLevel.
 * Nodes hold handles that are resolved at each use, and a painter that is gone is passed over.
 */
#include "painting/engine/SkeletonAtlasPainter.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonUtility.h"

namespace SkeletonPainter {

using engine::GameObject;
using engine::Vector3;

SkeletonAtlasPainter::PainterNode::PainterNode(TexturePainterManager* painter,
                                               std::shared_ptr<engine::AtlasRegion> region, int level)
    : painter(painter), region(std::move(region)), level(level) {}

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The third "_"-separated field of a name, when there is one.
bool ThirdField(const std::string& name, std::string_view& field) {
    // After two steps start lies behind the second underscore: in "arm_draw_3" it moves to 4 and
    // then to 9, and the field is "3". "arm_draw" has no second underscore and fails, while
    // "arm_draw_" succeeds with an empty field, which ParseLevel then refuses.
    std::size_t start = 0;
    for (int i = 0; i < 2; ++i) {
        const std::size_t cut = name.find('_', start);
        if (cut == std::string::npos) return false;
        start = cut + 1;
    }
    const std::size_t end = name.find('_', start);
    // The field is a view into name, so it may be used only as long as that string lives.
    field = std::string_view(name).substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
}

bool ParseLevel(std::string_view text, int& level) {
    // from_chars does not accept a leading plus sign, so it is taken off first: "+3" reads as 3.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    // The whole text has to be a number. "3a" stops before the end and fails, an empty text fails,
    // and so does a number too large for int; "-2" is accepted.
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

int SkeletonAtlasPainter::LevelOf(const std::string& name) {
    std::string_view field;
    int level = -1;
    // A failed parse may still have written to level, as "3a" leaves 3 there, so -1 is returned
    // outright instead of the variable.
    if (!ThirdField(name, field) || !ParseLevel(field, level)) return -1;
    return level;
}

void SkeletonAtlasPainter::Init(engine::SkeletonAnimation* skeletonAnimation, engine::SkeletonUtility* skeletonUtility,
                                std::string draw, std::string box) {
    _skeletonAnimation = skeletonAnimation;
    _skeletonUtility = skeletonUtility;
    drawAffix = std::move(draw);
    boxAffix = std::move(box);
    _drawNodeCache.clear();
}

void SkeletonAtlasPainter::Init(engine::SkeletonAnimation* skeletonAnimation, engine::SkeletonUtility* skeletonUtility) {
    // The affixes are passed by value, so the callee moves from copies and not from the members it
    // is assigning to.
    Init(skeletonAnimation, skeletonUtility, drawAffix, boxAffix);
}

Texture2DRef SkeletonAtlasPainter::RegionTexture(const engine::AtlasRegion& region) {
    // The source callback hands out a pointer into this buffer, so the buffer has to live outside
    // the callback, until ReadRegionPixels has returned.
    std::vector<std::uint8_t> bytes; // the page's pixels, read while the region is cut out
    const engine::AtlasPixelSource source = [&bytes](const engine::AtlasPage& page, engine::AtlasPagePixels& out) {
        // This cast is not checked: a page's rendererObject must be a Material or null. The
        // material's texture is checked, and one that is no Texture2D counts as no picture.
        auto material = std::static_pointer_cast<engine::Material>(page.rendererObject);
        auto texture = material ? std::dynamic_pointer_cast<engine::Texture2D>(material->mainTexture()) : nullptr;
        if (!texture || !texture->isReadable()) return false;
        // Raw RGBA32 data already has the four bytes per pixel that are handed on. Other formats
        // are unpacked to the same layout, so a 2 x 2 page gives 16 bytes either way.
        if (texture->format() == engine::TextureFormat::RGBA32) {
            bytes = texture->GetRawTextureData();
        } else {
            const std::vector<engine::Color32> pixels = texture->GetPixels32();
            bytes.resize(pixels.size() * 4);
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                bytes[i * 4] = pixels[i].r;
                bytes[i * 4 + 1] = pixels[i].g;
                bytes[i * 4 + 2] = pixels[i].b;
                bytes[i * 4 + 3] = pixels[i].a;
            }
        }
        out = {texture->width(), texture->height(), bytes.data()};
        return true;
    };
    engine::AtlasRegionImage image = engine::ReadRegionPixels(region, source);
    if (image.empty()) return nullptr;
    auto texture = engine::Texture2D::Create(image.width, image.height);
    texture->SetPixels32(image.pixels);
    texture->Apply(false);
    return texture;
}

// The manager is added bare. Its mask, canvas size, pens and type come later from InitPainters, so
// a painter made here is not yet part of any stroke.
GameObject* SkeletonAtlasPainter::CreatePainter(GameObject* root, GameObject* parent, const std::string& name,
                                                const TextureRef& maskTex, Vector3 localPosition,
                                                engine::Quaternion localRotation, Vector3 localScale) {
    (void)root;
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(gameObject()->layer());
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalRotation(localRotation);
    go->transform()->SetLocalScale(localScale);
    // The mask is read pixel for pixel as the painter's shape.
    if (maskTex) maskTex->SetFilterMode(engine::FilterMode::Point);
    go->AddComponent<TexturePainterManager>();
    return go;
}

// The sorting layer and order are read once, at creation, so they must be set before
// CreatePainters for the sprites to get them.
GameObject* SkeletonAtlasPainter::CreateSpriteRenderer(GameObject* root, GameObject* parent, const std::string& name,
                                                       std::shared_ptr<engine::Sprite> sprite, Vector3 localPosition,
                                                       engine::Quaternion localRotation, Vector3 localScale) {
    (void)root;
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(gameObject()->layer());
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalRotation(localRotation);
    go->transform()->SetLocalScale(localScale);
    auto* renderer = go->AddComponent<engine::SpriteRenderer>();
    renderer->sprite = std::move(sprite);
    renderer->SetSortingLayerName(m_sortingLayerName);
    renderer->SetSortingOrder(m_sortingOrder);
    return go;
}

void SkeletonAtlasPainter::CreatePainters() { CreatePainters(_skeletonAnimation.Get(), _skeletonUtility.Get()); }

void SkeletonAtlasPainter::CreatePainters(engine::SkeletonAnimation* skeletonAnimation,
                                          engine::SkeletonUtility* skeletonUtility) {
    if (skeletonAnimation == nullptr || skeletonUtility == nullptr) {
        engine::LogError("Skeleton is null! Create painters fail.");
        return;
    }
    CreatePainters(skeletonAnimation, skeletonUtility, drawAffix);
}

// Runs in two passes: first a painter or sprite for each region that a slot shows, then the
// colliders from the skin. Nothing old is removed, so a second call doubles the objects;
// RefreshPainters clears first. A region that lacks its slot or bone is logged and skipped without
// stopping the rest.
void SkeletonAtlasPainter::CreatePainters(engine::SkeletonAnimation* skeletonAnimation,
                                          engine::SkeletonUtility* skeletonUtility, const std::string& draw) {
    const auto& bones = skeletonUtility->boneComponents();
    const auto atlases = GetSkeletonData(skeletonAnimation);
    engine::Skeleton* skeleton = skeletonAnimation->skeleton();
    GameObject* root = skeletonUtility->boneRoot();
    if (bones.empty() || atlases.empty() || skeleton == nullptr || root == nullptr) {
        engine::LogError("Create painter Error!");
        return;
    }
    // The list holds handles, so a bone object may be gone by now; such entries are passed over,
    // and null means no living object stands for the bone.
    auto boneObjectOf = [&](int boneIndex) -> engine::SkeletonUtilityBone* {
        for (const auto& handle : bones)
            if (engine::SkeletonUtilityBone* b = handle.Get(); b && b->boneIndex == boneIndex) return b;
        return nullptr;
    };
    const float zSpacing = skeletonAnimation->zSpacing;
    const Vector3 rootScale = root->transform()->lossyScale();
    for (const auto& atlas : atlases) {
        if (!atlas || atlas->regions().empty()) continue;
        for (const auto& region : atlas->regions()) {
            // Slots are looked up by the region's name, so a region gets an object only when a
            // slot is named exactly like it.
            engine::Slot* slot = skeleton->FindSlot(region->name);
            if (slot == nullptr) {
                engine::LogError("Slot:" + region->name + " can not found.");
                continue;
            }
            const int slotIndex = slot->index();
            // The index is checked before it is used on the bone list below.
            if (slot->boneIndex() < 0 || std::size_t(slot->boneIndex()) >= skeleton->bones().size()) {
                engine::LogError("Bone:" + slot->name() + " don`t have bone.");
                continue;
            }
            const engine::Bone& bone = skeleton->bones()[std::size_t(slot->boneIndex())];
            engine::SkeletonUtilityBone* boneObject = boneObjectOf(bone.index());
            if (boneObject == nullptr) {
                engine::LogError("Bone:" + bone.name() + " can not found.");
                continue;
            }
            auto attachment = skeleton->GetAttachment(slotIndex, region->name);
            // Other attachment kinds are left out without a message. This test is also what makes
            // the static_cast below valid.
            if (!attachment || attachment->type() != engine::AttachmentType::Region) continue;
            const auto& ra = static_cast<const engine::RegionAttachment&>(*attachment);
            const Vector3 boneScale = boneObject->transform()->lossyScale();
            // The object inherits its bone's scale, so dividing by it leaves the root's scale
            // alone. With root 2, bone 4 and attachment scale 1 the local scale is 0.5, and 4 *
            // 0.5 gives 2 again. A bone scale of 0 would divide by zero, so the root's value is
            // then used as it is.
            auto ratio = [](float a, float b) { return b != 0 ? a / b : a; };
            // Each slot gets its own depth by its index: with a spacing of -0.01, slot 5 lies at z
            // -0.05.
            const Vector3 position{ra.x, ra.y, zSpacing * float(slotIndex)};
            // A region stored turned lies a quarter turn anticlockwise in its page: turn it back.
            const auto rotation = engine::Quaternion::Euler(0, 0, ra.rotation - (region->rotate ? 90.0f : 0.0f));
            const Vector3 scale{ra.scaleX * ratio(rootScale.x, boneScale.x), ra.scaleY * ratio(rootScale.y, boneScale.y),
                                1};
            // An empty affix marks nothing as paintable, and every region then becomes a sprite.
            if (!draw.empty() && Contains(region->name, draw)) {
                // The object takes the attachment's name, while InitPainters searches by the
                // region's name. The two must be equal for the painter to be bound.
                CreatePainter(root, boneObject->gameObject(), ra.name(), nullptr, position, rotation, scale);
            } else {
                auto picture = RegionTexture(*region);
                // A region whose page cannot be read gets no sprite, and the loop goes on with the
                // next one.
                if (!picture) continue;
                // 100 pixels a unit, as the painters' quads: painted and plain parts line up.
                auto sprite = engine::Sprite::Create(picture,
                                                     {0, 0, float(picture->width()), float(picture->height())},
                                                     {0.5f, 0.5f}, 100.0f);
                CreateSpriteRenderer(root, boneObject->gameObject(), ra.name(), std::move(sprite), position, rotation,
                                     scale);
            }
        }
    }
    engine::LogInfo("Painters Create.");

    // Colliders come from one skin only: the active one, or the default skin when none is set.
    // Without either, the painters stay and no collider is made.
    std::shared_ptr<engine::Skin> skin = skeleton->skin() ? skeleton->skin() : skeleton->defaultSkin();
    if (!skin) {
        engine::LogInfo("Collider Create.");
        return;
    }
    const int layer = engine::LayerMask::NameToLayer(LayerName());
    for (const engine::Slot& slot : skeleton->slots()) {
        engine::SkeletonUtilityBone* boneObject = boneObjectOf(slot.boneIndex());
        if (boneObject == nullptr) continue;
        for (const engine::SkinEntry& entry : skin->GetAttachments(slot.index())) {
            auto box = skeletonUtility->AddBoundingBoxObject(skin->name(), slot.name(), entry.name,
                                                             boneObject->gameObject());
            if (box.object == nullptr) continue;
            auto* collider = box.object->AddComponent<engine::PolygonCollider2D>();
            // The colliders serve as touch areas for CheckLevel's point query and are not meant to
            // push anything.
            collider->SetIsTrigger(true);
            collider->SetPoints(std::move(box.polygon));
            box.object->SetLayer(layer);
            // The same depth as the slot's painter or sprite, so the touch area lies in the plane
            // of its picture.
            box.object->transform()->SetLocalPosition({0, 0, float(slot.index()) * zSpacing});
        }
    }
    engine::LogInfo("Collider Create.");
}

void SkeletonAtlasPainter::InitPainters(const std::vector<std::shared_ptr<engine::Atlas>>& atlases) {
    engine::SkeletonUtility* utility = _skeletonUtility.Get();
    auto collect = [utility] {
        return utility ? utility->gameObject()->GetComponentsInChildren<TexturePainterManager>()
                       : std::vector<TexturePainterManager*>{};
    };
    // Painters already under the bone utility are taken over as they are; only when there are none
    // are they built, and the list is then collected again.
    std::vector<TexturePainterManager*> managers = collect();
    if (managers.empty()) {
        CreatePainters(_skeletonAnimation.Get(), utility);
        managers = collect();
    }
    for (const auto& atlas : atlases) {
        if (!atlas) continue;
        for (const auto& region : atlas->regions()) {
            if (!drawAffix.empty() && !Contains(region->name, drawAffix)) continue;
            TexturePainterManager* manager = nullptr;
            // The first manager named like the region wins. A region without one is skipped and
            // gets no node.
            for (TexturePainterManager* m : managers)
                if (m->gameObject()->name() == region->name) {
                    manager = m;
                    break;
                }
            if (manager == nullptr) continue;
            Texture2DRef mask = RegionTexture(*region);
            // With no readable picture a texture of the stored size stands in, so the canvas still
            // has the region's dimensions.
            if (!mask) mask = engine::Texture2D::Create(region->storedWidth(), region->storedHeight());
            manager->SetSortingLayerName(m_sortingLayerName);
            manager->SetSortingOrder(m_sortingOrder);
            manager->SetCanvasColor(m_canvasColor);
            // The canvas takes the mask's size, so one canvas pixel stands for one region pixel.
            // Sampling relies on this when the paint is written back to the page.
            manager->SetCanvasSize({float(mask->width()), float(mask->height())});
            manager->SetMaskTex(mask);
            manager->SetSourceTex(m_sourceTex);
            manager->SetIsAutoInit(isAutoInit);
            manager->SetPenTexs(m_penTextures);
            manager->SetBrushScale(m_brushScale);
            manager->SetDrawLerpDamp(m_drawLerpDamp);
            manager->SetPenColors(m_penColors);
            manager->SetChangeRate(m_changeRate);
            manager->recordingMaxNum = recordingMaxNum;
            manager->InitPainterType(m_paintType);
            // The level is read from the object's name once, at binding, and a later rename does
            // not change it. "arm_draw_2" gives 2. "arm_draw" gives -1, which SetDrawLevel never
            // selects, so such a painter takes strokes only with ignoreLevels set.
            _listPainters.emplace_back(manager, region, LevelOf(manager->gameObject()->name()));
        }
    }
}

// Only the canvases are emptied; objects, nodes and the chosen level stay.
void SkeletonAtlasPainter::ResetPainters() {
    ForEachManager([](TexturePainterManager& m) { m.ClearCanvas(); });
    engine::LogInfo("Painters Reset.");
}

void SkeletonAtlasPainter::ClearPainters() {
    // The components are looked up on this object when the handles are empty, so clearing also
    // works before Init.
    if (!_skeletonUtility) _skeletonUtility = GetComponent<engine::SkeletonUtility>();
    if (!_skeletonAnimation) _skeletonAnimation = GetComponent<engine::SkeletonAnimation>();
    engine::SkeletonUtility* utility = _skeletonUtility.Get();
    // The pointer argument is never read; it only tells the template which component type to look
    // for.
    auto destroyHolders = [utility]<class T>(T*) {
        if (utility == nullptr) return;
        for (T* c : utility->gameObject()->GetComponentsInChildren<T>()) GameObject::DestroyImmediate(c->gameObject());
    };
    destroyHolders(static_cast<TexturePainterManager*>(nullptr));
    // The nodes go together with their painters, so neither list keeps entries for destroyed
    // objects.
    _listPainters.clear();
    _drawNodeCache.clear();
    engine::LogInfo("Painters Clear.");
    // Objects are picked by component type and not by who made them: other sprites or polygon
    // colliders found under the bone utility are destroyed as well.
    destroyHolders(static_cast<engine::SpriteRenderer*>(nullptr));
    destroyHolders(static_cast<engine::PolygonCollider2D*>(nullptr));
    engine::LogInfo("Other Clear.");
}

// The new painters are not bound yet and the node list is empty afterwards, so InitPainters has to
// follow before anything can be painted.
void SkeletonAtlasPainter::RefreshPainters() {
    ClearPainters();
    CreatePainters(_skeletonAnimation.Get(), _skeletonUtility.Get());
}

int SkeletonAtlasPainter::CheckLevel(Vector3 screenPos, engine::Camera* camera) {
    if (camera == nullptr) camera = engine::Camera::Main();
    if (camera == nullptr) return -1;
    const Vector3 world = camera->ScreenToWorldPoint(screenPos);
    // The first collider that yields a level decides, in the order the query returns them.
    // "arm_box_3" gives 3; a plain "arm_box" has no third field, and the search goes on to the
    // next hit.
    for (engine::Collider2D* hit : engine::Physics2D::OverlapPointAll({world.x, world.y})) {
        const std::string& name = hit->gameObject()->name();
        if (!Contains(name, boxAffix)) continue;
        std::string_view field;
        int level = 0;
        if (ThirdField(name, field) && ParseLevel(field, level)) return level;
    }
    return -1;
}

void SkeletonAtlasPainter::SetDrawLevel(int level) {
    // Asking for the current level again changes nothing, so a stroke in progress is not cut off.
    if (level == _levelCache) return;
    if (!_drawNodeCache.empty()) {
        // EndDraw reaches its painters through the cache, so it must run before the cache is
        // cleared; otherwise the old painters would never hear that their stroke ended.
        EndDraw();
        _drawNodeCache.clear();
    }
    // A negative level leaves the cache empty, and strokes then reach no painter unless
    // ignoreLevels is set. The nodes are copies, so painters bound later join only when the level
    // is chosen anew.
    if (level >= 0)
        for (const PainterNode& node : _listPainters)
            if (node.level == level) _drawNodeCache.push_back(node);
    _levelCache = level;
}

// The camera is passed on as given, null included; CheckLevel's fallback to the main camera is not
// applied here.
void SkeletonAtlasPainter::ClickDraw(Vector3 screenPos, engine::Camera* camera) {
    ForStroke([&](TexturePainterManager& m) { m.ClickDraw(screenPos, camera); });
}

void SkeletonAtlasPainter::Drawing(Vector3 screenPos, engine::Camera* camera, bool drawOutside) {
    ForStroke([&](TexturePainterManager& m) { m.Drawing(screenPos, camera, drawOutside); });
}

void SkeletonAtlasPainter::EndDraw() {
    ForStroke([](TexturePainterManager& m) { m.EndDraw(); });
}

// Goes to every bound painter and not just to those of the chosen level, so that one history step
// covers the whole character. The counts start at 0 because without painters nobody writes them.
void SkeletonAtlasPainter::PushRecording(int& undoNum, int& redoNum) {
    undoNum = redoNum = 0;
    ForEachManager([&](TexturePainterManager& m) { m.PushRecording(undoNum, redoNum); });
}

void SkeletonAtlasPainter::PopUndoRecording(int& undoNum, int& redoNum) {
    undoNum = redoNum = 0;
    ForEachManager([&](TexturePainterManager& m) { m.PopUndoRecording(undoNum, redoNum); });
}

void SkeletonAtlasPainter::PopRedoRecording(int& undoNum, int& redoNum) {
    undoNum = redoNum = 0;
    ForEachManager([&](TexturePainterManager& m) { m.PopRedoRecording(undoNum, redoNum); });
}

// Each setter stores the value first and then sends the stored field to the bound painters:
// SetBrushScale(2) puts 2 in m_brushScale and calls SetBrushScale(2) on each manager. Before
// binding there are no painters, and only the stored value changes. The manager's setter is named
// separately because some differ, as SetPType does for SetPaintType.
#define BROADCAST_SETTING(Setter, field, Type, ManagerSetter) \
    void SkeletonAtlasPainter::Setter(Type v) { \
        field = v; \
        ForEachManager([this](TexturePainterManager& m) { m.ManagerSetter(field); }); \
    }
BROADCAST_SETTING(SetSortingLayerName, m_sortingLayerName, const std::string&, SetSortingLayerName)
BROADCAST_SETTING(SetSortingOrder, m_sortingOrder, int, SetSortingOrder)
BROADCAST_SETTING(SetPaintType, m_paintType, PaintTypes, SetPType)
BROADCAST_SETTING(SetCanvasColor, m_canvasColor, engine::Color, SetCanvasColor)
BROADCAST_SETTING(SetPenTextures, m_penTextures, std::vector<TextureRef>, SetPenTexs)
BROADCAST_SETTING(SetDrawParticle, m_drawParticle, bool, SetDrawParticle)
BROADCAST_SETTING(SetBrushScale, m_brushScale, float, SetBrushScale)
BROADCAST_SETTING(SetDrawLerpDamp, m_drawLerpDamp, float, SetDrawLerpDamp)
BROADCAST_SETTING(SetSourceTex, m_sourceTex, TextureRef, SetSourceTex)
BROADCAST_SETTING(SetPenColors, m_penColors, std::vector<engine::Color>, SetPenColors)
BROADCAST_SETTING(SetChangeRate, m_changeRate, float, SetChangeRate)
BROADCAST_SETTING(SetRecordingMaxNum, recordingMaxNum, int, SetRecordingMaxNum)
#undef BROADCAST_SETTING

std::string SkeletonAtlasPainter::LayerName() const { return engine::LayerMask::LayerToName(gameObject()->layer()); }

// The plain sprites have no node in the list, so they are found through the bone utility's
// children instead.
void SkeletonAtlasPainter::SetLayerName(const std::string& name) {
    gameObject()->SetLayer(engine::LayerMask::NameToLayer(name));
    ForEachManager([&](TexturePainterManager& m) { m.SetLayerName(name); });
    if (engine::SkeletonUtility* utility = _skeletonUtility.Get())
        for (auto* sprite : utility->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>())
            sprite->gameObject()->SetLayer(engine::LayerMask::NameToLayer(name));
}

void SkeletonAtlasPainter::SetMaskToSource() {
    // m_sourceTex is left alone, so the painters now differ from the stored value until the next
    // SetSourceTex writes one source to all of them.
    ForEachManager([](TexturePainterManager& m) { m.SetSourceTex(m.MaskTex()); });
}

void SkeletonAtlasPainter::SetMaskToRt() {
    ForEachManager([](TexturePainterManager& m) {
        // The cast skips painters without a mask and those whose mask is another kind of texture.
        // Null is passed because there is no particle picture to go with the region's own.
        if (auto mask = std::dynamic_pointer_cast<engine::Texture2D>(m.MaskTex())) m.SetRtFromTex(mask, nullptr);
    });
}

const SkeletonAtlasPainter::PainterNode* SkeletonAtlasPainter::GetPainterNode(const std::string& name) const {
    for (const PainterNode& node : _listPainters)
        if (node.region && node.region->name == name) return &node;
    return nullptr;
}

// Projects the offset onto the origin's unit axes and divides by its scale, dropping z. For an
// unturned origin at (1, 0) with scale 2, the point (5, 4) has the offset (4, 4) and gives (2, 2).
// The origin's x and y scale must not be 0.
Vector3 SkeletonAtlasPainter::GetRelativePosition(const engine::Transform& origin, Vector3 position) {
    const Vector3 d = position - origin.position();
    const Vector3 scale = origin.lossyScale();
    const Vector3 right = origin.right().normalized(), up = origin.up().normalized();
    return {Vector3::Dot(d, right) / scale.x, Vector3::Dot(d, up) / scale.y, 0};
}

float SkeletonAtlasPainter::GetRelativeRoutationZ(const engine::Transform& origin, const engine::Transform& bone,
                                                  const engine::RegionAttachment& regionAttachment) {
    // fmod keeps the sign of its first argument, so the result lies between -360 and 360 and may
    // be negative: 10 - 350 - 40 is -380 and gives -20.
    return std::fmod(origin.eulerAngles().z - bone.eulerAngles().z - regionAttachment.rotation, 360.0f);
}

} // namespace SkeletonPainter
