/*
 * Turns skeleton JSON into shared skeleton data in a single pass by a short-lived reader. Bones
 * come first, then slots, events, skins and animations, because each stage resolves names against
 * lists filled by earlier ones. Names become indices here, and authored pixel distances are
 * multiplied by the load scale. An entry that names something unknown is usually skipped with a
 * warning while the rest loads, but a value of the wrong type that throws during conversion fails
 * the whole load. Linked meshes wait until every skin has been read.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Log.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/JsonRead.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"

namespace engine {

namespace {

using namespace skeleton_json;

// Serves one load. It keeps a reference to the caller's atlas list, so it must not outlive the
// call that made it, and Read builds the result in m_data step by step.
class Reader {
public:
    Reader(const std::vector<std::shared_ptr<Atlas>>& atlases, float scale, std::string source)
        : m_atlases(atlases), m_scale(scale), m_source(std::move(source)) {}

    std::shared_ptr<SkeletonData> Read(const Json& doc) {
        m_data = std::make_shared<SkeletonData>();
        m_data->scale = m_scale;
        m_data->atlases = m_atlases;
        if (auto it = doc.find("skeleton"); it != doc.end() && it->is_object()) m_data->name = String(*it, "name");
        // Falls back to the source name, so the data has a name even when the header object is
        // missing or nameless.
        if (m_data->name.empty()) m_data->name = m_source;
        ReadBones(doc);
        ReadSlots(doc);
        ReadEvents(doc);
        ReadSkins(doc);
        ReadAnimations(doc);
        return m_data;
    }

private:
    void Warn(const std::string& what) { LogWarning("Skeleton: " + m_source + ": " + what); }

    void ReadBones(const Json& doc) {
        for (const Json& b : Array(doc, "bones")) {
            BoneData bone;
            bone.name = String(b, "name");
            if (bone.name.empty() || m_data->FindBoneIndex(bone.name) >= 0) {
                Warn("bone without a unique name skipped");
                continue;
            }
            const std::string parent = String(b, "parent");
            if (!parent.empty()) {
                // Only bones already accepted can be found, so a parent's index is always lower
                // than its child's, and one pass in list order can pose parents first. Skipping a
                // bone therefore also skips the children that name it.
                bone.parent = m_data->FindBoneIndex(parent);
                if (bone.parent < 0) {
                    Warn("bone " + bone.name + " names an unknown or later parent " + parent + "; skipped");
                    continue;
                }
            }
            // Taken when the bone is accepted, so it equals the position in the vector even after
            // skips: if the third entry is dropped, the fourth gets index 2.
            bone.index = int(m_data->bones.size());
            // Distances take the load scale, so 50 pixels at 0.01 become 0.5 units. Rotation,
            // scale and shear are not distances and stay as written.
            bone.length = Float(b, "length", 0) * m_scale;
            bone.x = Float(b, "x", 0) * m_scale;
            bone.y = Float(b, "y", 0) * m_scale;
            bone.rotation = Float(b, "rotation", 0);
            bone.scaleX = Float(b, "scaleX", 1);
            bone.scaleY = Float(b, "scaleY", 1);
            bone.shearX = Float(b, "shearX", 0);
            bone.shearY = Float(b, "shearY", 0);
            m_data->bones.push_back(std::move(bone));
        }
    }

    void ReadSlots(const Json& doc) {
        for (const Json& s : Array(doc, "slots")) {
            SlotData slot;
            slot.name = String(s, "name");
            if (slot.name.empty() || m_data->FindSlotIndex(slot.name) >= 0) {
                Warn("slot without a unique name skipped");
                continue;
            }
            slot.bone = m_data->FindBoneIndex(String(s, "bone"));
            if (slot.bone < 0) {
                Warn("slot " + slot.name + " names an unknown bone; skipped");
                continue;
            }
            // List order is the setup draw order, and the index is the key that skins and
            // timelines use for this slot.
            slot.index = int(m_data->slots.size());
            slot.color = ColorField(s, "color", Color::white());
            slot.attachmentName = String(s, "attachment");
            m_data->slots.push_back(std::move(slot));
        }
    }

    void ReadEvents(const Json& doc) {
        for (const Json& e : Array(doc, "events")) {
            EventData ev;
            ev.name = String(e, "name");
            // Repeated names are not refused here; FindEvent returns the first one.
            if (ev.name.empty()) continue;
            ev.intValue = Int(e, "int", 0);
            ev.floatValue = Float(e, "float", 0);
            ev.stringValue = String(e, "string");
            m_data->events.push_back(std::move(ev));
        }
    }

    // Atlases are tried in the order given, so when two hold the same region name the earlier one
    // supplies the picture.
    std::shared_ptr<const AtlasRegion> FindRegion(const std::string& path) const {
        for (const auto& atlas : m_atlases)
            if (atlas)
                if (auto r = atlas->FindRegion(path)) return r;
        return nullptr;
    }

    // Reads plain or weighted vertices; false when the list does not parse.
    bool ReadVertices(const Json& list, int vertexCount, VertexWeights& out) {
        std::vector<float> v = list.get<std::vector<float>>();
        out = {};
        out.worldVerticesLength = vertexCount * 2;
        // Exactly two numbers per vertex means plain x, y pairs. A weighted vertex takes at least
        // five (a count, then bone, x, y and weight), so for a non-zero vertex count a valid
        // weighted list can never have this length.
        if (v.size() == std::size_t(vertexCount) * 2) {
            for (float& f : v) f *= m_scale;
            out.vertices = std::move(v);
            return true;
        }
        // Weighted form, one run per vertex. At scale 0.01, the run 2, 0, 10, 0, 0.5, 1, -10, 0,
        // 0.5 adds 2, 0, 1 to the bones and 0.1, 0, 0.5, -0.1, 0, 0.5 to the vertices. On failure
        // the output is left part filled, so callers must drop it.
        std::size_t i = 0;
        for (int vertex = 0; vertex < vertexCount; ++vertex) {
            if (i >= v.size()) return false;
            const int n = int(v[i++]);
            // Checks the whole run before reading it, so the inner loop needs no bounds test. The
            // test for less than one comes first, which keeps a negative count from being
            // converted to a huge unsigned value.
            if (n < 1 || i + std::size_t(n) * 4 > v.size()) return false;
            out.bones.push_back(n);
            for (int k = 0; k < n; ++k) {
                const int bone = int(v[i]);
                // Refused here so that stored bone indices can be used on the skeleton's bones
                // without another check.
                if (bone < 0 || std::size_t(bone) >= m_data->bones.size()) return false;
                out.bones.push_back(bone);
                out.vertices.push_back(v[i + 1] * m_scale);
                out.vertices.push_back(v[i + 2] * m_scale);
                // The weight is a share, not a distance, so it is not scaled.
                out.vertices.push_back(v[i + 3]);
                i += 4;
            }
        }
        // Leftover numbers mean the list and the vertex count disagree, so the list is rejected.
        return i == v.size();
    }

    // A linked mesh noted while the skins are read. The parent is kept by name because its skin
    // may come later in the file.
    struct PendingLink {
        std::shared_ptr<Skin> skin;
        int slot;
        std::string name, parent, parentSkin, path;
        Color color;
    };

    // Builds one attachment, or warns and returns null so that the caller leaves it out. The path
    // picks the atlas region and defaults to the attachment's name, while `where` serves only the
    // messages. A missing region is warned about but does not drop the attachment.
    std::shared_ptr<Attachment> ReadAttachment(const Json& a, const std::string& name, const std::string& where) {
        const std::string type = String(a, "type", "region");
        const std::string path = String(a, "path", name);
        if (type == "region") {
            auto region = std::make_shared<RegionAttachment>(name);
            region->path = path;
            auto atlasRegion = FindRegion(path);
            if (!atlasRegion) Warn("no atlas region " + path + " for " + where);
            region->x = Float(a, "x", 0) * m_scale;
            region->y = Float(a, "y", 0) * m_scale;
            region->rotation = Float(a, "rotation", 0);
            region->scaleX = Float(a, "scaleX", 1);
            region->scaleY = Float(a, "scaleY", 1);
            // Without an authored size the region's full pixel size is used, so 120 pixels at 0.01
            // give 1.2 units. With neither, the size is 0.
            region->width = Float(a, "width", atlasRegion ? float(atlasRegion->fullWidth()) : 0) * m_scale;
            region->height = Float(a, "height", atlasRegion ? float(atlasRegion->fullHeight()) : 0) * m_scale;
            region->color = ColorField(a, "color", Color::white());
            region->SetRegion(atlasRegion);
            // Comes last, once placement, size and region are all set.
            region->UpdateOffset();
            return region;
        }
        if (type == "mesh") {
            auto mesh = std::make_shared<MeshAttachment>(name);
            mesh->path = path;
            mesh->color = ColorField(a, "color", Color::white());
            MeshGeometry g;
            g.regionUVs = Array(a, "uvs").get<std::vector<float>>();
            // The uvs fix the vertex count at two numbers each, and the vertex list must agree
            // with it: 8 uv numbers mean 4 vertices.
            const int vertexCount = int(g.regionUVs.size() / 2);
            if (g.regionUVs.size() % 2 != 0 || !ReadVertices(Array(a, "vertices"), vertexCount, g.weights)) {
                Warn("mesh " + where + " has vertices that do not match its uvs; skipped");
                return nullptr;
            }
            for (int t : Array(a, "triangles").get<std::vector<int>>()) {
                // With 4 vertices only indices 0 to 3 pass. One bad index drops the whole mesh,
                // not just its triangle.
                if (t < 0 || t >= vertexCount) {
                    Warn("mesh " + where + " has a triangle outside its vertices; skipped");
                    return nullptr;
                }
                g.triangles.push_back(std::uint16_t(t));
            }
            g.hullLength = Int(a, "hull", 0);
            g.edges = Array(a, "edges").get<std::vector<int>>();
            g.width = Float(a, "width", 0) * m_scale;
            g.height = Float(a, "height", 0) * m_scale;
            mesh->SetGeometry(std::move(g));
            auto atlasRegion = FindRegion(path);
            if (!atlasRegion) Warn("no atlas region " + path + " for " + where);
            mesh->SetRegion(atlasRegion);
            mesh->UpdateUVs();
            return mesh;
        }
        if (type == "boundingbox") {
            auto box = std::make_shared<BoundingBoxAttachment>(name);
            box->color = ColorField(a, "color", Color::white());
            // A box has no uvs to count by, so half the list length is assumed, which fits plain
            // vertices only. Weighted boxes must state vertexCount: two single-bone vertices take
            // 10 numbers, which would otherwise be read as 5 plain points.
            const int count = Int(a, "vertexCount", int(Array(a, "vertices").size() / 2));
            if (count < 0 || !ReadVertices(Array(a, "vertices"), count, box->weights)) {
                Warn("bounding box " + where + " has unreadable vertices; skipped");
                return nullptr;
            }
            return box;
        }
        Warn("attachment " + where + " has unknown type " + type + "; skipped");
        return nullptr;
    }

    // Works in two passes: the first fills the skins with ordinary attachments and collects links,
    // the second resolves the links.
    void ReadSkins(const Json& doc) {
        std::vector<PendingLink> links;
        for (const Json& s : Array(doc, "skins")) {
            const std::string skinName = String(s, "name");
            if (skinName.empty() || m_data->FindSkin(skinName)) {
                Warn("skin without a unique name skipped");
                continue;
            }
            auto skin = std::make_shared<Skin>(skinName);
            for (const Json& a : Array(s, "attachments")) {
                const std::string slotName = String(a, "slot"), name = String(a, "name");
                const std::string where = skinName + "/" + slotName + "/" + name;
                const int slot = m_data->FindSlotIndex(slotName);
                if (slot < 0 || name.empty()) {
                    Warn("attachment " + where + " names no known slot or has no name; skipped");
                    continue;
                }
                if (String(a, "type") == "linkedmesh") {
                    // A link that names no parent skin looks in its own skin.
                    links.push_back({skin, slot, name, String(a, "parent"), String(a, "skin", skinName),
                                     String(a, "path", name), ColorField(a, "color", Color::white())});
                    continue;
                }
                if (auto attachment = ReadAttachment(a, name, where)) skin->SetAttachment(slot, name, std::move(attachment));
            }
            // The list and the pending links share the same skin object, so attachments added in
            // the second pass appear here too.
            m_data->skins.push_back(skin);
            if (skinName == "default") m_data->defaultSkin = skin;
        }
        // Linked meshes last, so a parent may live in any skin.
        for (const auto& link : links) {
            auto parentSkin = m_data->FindSkin(link.parentSkin);
            auto parent = parentSkin ? parentSkin->GetAttachment(link.slot, link.parent) : nullptr;
            // The type test is what makes the cast below valid. Links resolve in file order, so a
            // linked mesh can itself be a parent only if it was resolved earlier.
            if (!parent || parent->type() != AttachmentType::Mesh) {
                Warn("linked mesh " + link.skin->name() + "/" + link.name + " has no parent mesh " + link.parent + "; skipped");
                continue;
            }
            // Shares the parent's shape; keeps its own name, path, colour and picture.
            auto linked = static_cast<const MeshAttachment&>(*parent).NewLinkedMesh(link.name);
            linked->path = link.path;
            linked->color = link.color;
            auto region = FindRegion(link.path);
            if (!region) Warn("no atlas region " + link.path + " for linked mesh " + link.name);
            linked->SetRegion(region);
            linked->UpdateUVs();
            link.skin->SetAttachment(link.slot, link.name, std::move(linked));
        }
    }

    // Orders keys by time without copying them; the pointers refer into the document, which must
    // stay alive while they are used. Keys with equal times keep their file order, and a key
    // without a time counts as 0.
    static std::vector<const Json*> Sorted(const Json& list) {
        std::vector<const Json*> keys;
        for (const Json& k : list) keys.push_back(&k);
        std::stable_sort(keys.begin(), keys.end(), [](const Json* a, const Json* b) {
            return Float(*a, "time", 0) < Float(*b, "time", 0);
        });
        return keys;
    }

    // Any curve name other than "stepped" reads as linear.
    static CurveType Curve(const Json& k) { return String(k, "curve", "linear") == "stepped" ? CurveType::Stepped : CurveType::Linear; }

    void ReadAnimations(const Json& doc) {
        for (const Json& a : Array(doc, "animations")) {
            const std::string name = String(a, "name");
            if (name.empty() || m_data->FindAnimation(name)) {
                Warn("animation without a unique name skipped");
                continue;
            }
            auto anim = std::make_shared<Animation>(name, 0.0f);
            float lastKey = 0;
            // Notes the latest key time seen in any timeline or event, as the fallback for the
            // duration.
            auto track = [&lastKey](float t) { lastKey = std::max(lastKey, t); };

            for (const Json& b : Array(a, "bones")) {
                const int bone = m_data->FindBoneIndex(String(b, "bone"));
                if (bone < 0) {
                    Warn("animation " + name + " keys an unknown bone; skipped");
                    continue;
                }
                struct Kind {
                    const char* key;
                    TimelineKind kind;
                };
                for (Kind kind : {Kind{"rotate", TimelineKind::Rotate}, Kind{"translate", TimelineKind::Translate},
                                  Kind{"scale", TimelineKind::Scale}, Kind{"shear", TimelineKind::Shear}}) {
                    const Json& keys = Array(b, kind.key);
                    // Skips absent or empty lists, so no bone timeline is created without keys.
                    if (keys.empty()) continue;
                    auto tl = std::make_unique<BoneTimeline>(kind.kind, bone);
                    // A missing axis takes the value that changes nothing: 1 for scale, 0 for the
                    // others. A scale key with only x = 2 becomes (2, 1).
                    const float fallback = kind.kind == TimelineKind::Scale ? 1.0f : 0.0f;
                    // Only translation is a distance: an x of 30 at 0.01 is stored as 0.3.
                    const float unit = kind.kind == TimelineKind::Translate ? m_scale : 1.0f;
                    for (const Json* k : Sorted(keys)) {
                        const float t = Float(*k, "time", 0);
                        track(t);
                        if (kind.kind == TimelineKind::Rotate)
                            tl->AddKey(t, Float(*k, "angle", 0), 0, Curve(*k));
                        else
                            tl->AddKey(t, Float(*k, "x", fallback) * unit, Float(*k, "y", fallback) * unit, Curve(*k));
                    }
                    anim->AddTimeline(std::move(tl));
                }
            }
            for (const Json& s : Array(a, "slots")) {
                const int slot = m_data->FindSlotIndex(String(s, "slot"));
                if (slot < 0) {
                    Warn("animation " + name + " keys an unknown slot; skipped");
                    continue;
                }
                if (const Json& keys = Array(s, "attachment"); !keys.empty()) {
                    auto tl = std::make_unique<AttachmentTimeline>(slot);
                    for (const Json* k : Sorted(keys)) {
                        track(Float(*k, "time", 0));
                        tl->AddKey(Float(*k, "time", 0), String(*k, "name"));
                    }
                    anim->AddTimeline(std::move(tl));
                }
                if (const Json& keys = Array(s, "color"); !keys.empty()) {
                    auto tl = std::make_unique<ColorTimeline>(slot);
                    for (const Json* k : Sorted(keys)) {
                        track(Float(*k, "time", 0));
                        tl->AddKey(Float(*k, "time", 0), ColorField(*k, "color", Color::white()), Curve(*k));
                    }
                    anim->AddTimeline(std::move(tl));
                }
            }
            if (const Json& keys = Array(a, "drawOrder"); !keys.empty()) {
                auto tl = std::make_unique<DrawOrderTimeline>();
                for (const Json* k : Sorted(keys)) {
                    const float t = Float(*k, "time", 0);
                    track(t);
                    std::vector<int> order;
                    // An unknown slot name becomes -1, which the comparison below rejects.
                    for (const Json& n : Array(*k, "order")) order.push_back(m_data->FindSlotIndex(n.get<std::string>()));
                    std::vector<int> check = order;
                    std::sort(check.begin(), check.end());
                    std::vector<int> all(m_data->slots.size());
                    std::iota(all.begin(), all.end(), 0);
                    // Sorting a valid order gives exactly 0 to n-1, so one comparison catches
                    // unknown, repeated and missing slots. With 3 slots, 2, 0, 2 sorts to 0, 2, 2
                    // and fails against 0, 1, 2. An empty order is accepted and stored as empty.
                    if (!order.empty() && check != all) {
                        Warn("animation " + name + " has a draw order that does not list every slot once; key skipped");
                        continue;
                    }
                    tl->AddKey(t, std::move(order));
                }
                anim->AddTimeline(std::move(tl));
            }
            for (const Json& e : Array(a, "events")) {
                const EventData* ev = m_data->FindEvent(String(e, "name"));
                if (!ev) {
                    Warn("animation " + name + " keys an unknown event " + String(e, "name") + "; skipped");
                    continue;
                }
                EventKey key;
                key.time = Float(e, "time", 0);
                key.name = ev->name;
                // Values the key leaves out come from the event's own definition, so a key needs
                // to state only what differs.
                key.intValue = Int(e, "int", ev->intValue);
                key.floatValue = Float(e, "float", ev->floatValue);
                key.stringValue = String(e, "string", ev->stringValue);
                track(key.time);
                anim->AddEvent(std::move(key));
            }
            // An authored duration wins even when it is shorter than the last key. Without one,
            // keys ending at 0.5 and 1.2 give 1.2.
            anim->SetDuration(Float(a, "duration", lastKey));
            m_data->animations.push_back(std::move(anim));
        }
    }

    const std::vector<std::shared_ptr<Atlas>>& m_atlases;
    float m_scale;
    std::string m_source;
    std::shared_ptr<SkeletonData> m_data;
};

} // namespace

// Parses the text and checks that its top level is an object before any reading starts. Returns
// complete data or null, never a partly read result.
std::shared_ptr<SkeletonData> SkeletonJson::Load(std::string_view text, const std::vector<std::shared_ptr<Atlas>>& atlases,
                                                 float scale, std::string_view sourceName) {
    const std::string source(sourceName);
    Json doc = ParsePlainJson(text);
    if (doc.is_discarded() || !doc.is_object()) {
        LogError("Skeleton: " + source + " is not a JSON object; not loaded");
        return nullptr;
    }
    try {
        return Reader(atlases, scale, source).Read(doc);
    } catch (const std::exception& e) {
        LogError("Skeleton: " + source + " is malformed (" + e.what() + "); not loaded");
        return nullptr;
    }
}

std::shared_ptr<SkeletonData> SkeletonJson::LoadFile(const std::filesystem::path& path,
                                                     const std::vector<std::shared_ptr<Atlas>>& atlases, float scale) {
    auto text = skeleton_json::ReadFile(path, "skeleton");
    if (!text) return nullptr;
    // The file name without its folder labels the messages and serves as the fallback skeleton
    // name.
    return Load(*text, atlases, scale, path.filename().string());
}

} // namespace engine
