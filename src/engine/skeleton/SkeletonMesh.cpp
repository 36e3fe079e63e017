/*
 * Turns a posed skeleton into one vertex list and one index list, split by atlas page, and redoes
 * as little as it can. BuildSkeletonMesh compares the skeleton with the Source kept in the output
 * mesh: the same parts and bones leave it alone, the same parts on moved bones rewrite only x and
 * y, and anything else clears and refills the lists. The comparing helpers and the full build must
 * agree on their inputs, so whatever newly affects a vertex, colour or index must also be recorded
 * in Source and compared.
 */
#include "engine/skeleton/SkeletonMesh.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

void SkeletonMesh::Clear() {
    positions.clear();
    uvs.clear();
    colors.clear();
    indices.clear();
    submeshes.clear();
    // Without this the next build could find its source unchanged and return early, leaving the
    // lists empty.
    Forget();
}

Rect SkeletonMesh::bounds() const {
    if (positions.empty()) return {};
    float minX = std::numeric_limits<float>::max(), minY = minX;
    // lowest(), not min(), which for float is the smallest positive value and would be wrong for
    // points left of or below the origin. Starting inverted lets the first point set all four
    // limits: (-60, -45) and (60, 45) give {-60, -45, 120, 90}.
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const auto& p : positions) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

namespace {

// Colours by their bits: a colour that merely compares equal (a zero's sign) may still tint otherwise.
bool SameBits(const Color& x, const Color& y) { return std::memcmp(&x, &y, sizeof(Color)) == 0; }

// Returns a reference into the attachment, or to one static white for a null or undrawn kind, so
// the reference never points at a temporary.
const Color& TintOf(const Attachment* a) {
    static const Color kNone = Color::white();
    if (a == nullptr) return kNone;
    if (a->type() == AttachmentType::Region) return static_cast<const RegionAttachment*>(a)->color;
    if (a->type() == AttachmentType::Mesh) return static_cast<const MeshAttachment*>(a)->color;
    return kNone;
}

// The attachment's corners or vertices in the skeleton's space, into `world` (resized to fit).
void WorldVertices(const Skeleton& skeleton, const Slot& slot, const Attachment* a, std::vector<float>& world) {
    if (a->type() == AttachmentType::Region) {
        // Four corners of x and y each.
        world.resize(8);
        static_cast<const RegionAttachment*>(a)->ComputeWorldVertices(skeleton.bones()[std::size_t(slot.boneIndex())], world.data());
    } else {
        // Whatever is not a region is taken to be a mesh, so callers must pass a non-null
        // attachment of one of these two kinds.
        const auto* mesh = static_cast<const MeshAttachment*>(a);
        world.resize(std::size_t(mesh->worldVerticesLength()));
        mesh->ComputeWorldVertices(skeleton, slot, world.data());
    }
}

// Writes six floats per bone in bone order, so 10 bones give 60. SameBones relies on exactly this
// layout; change both together.
void SnapshotBones(const Skeleton& skeleton, std::vector<float>& out) {
    out.clear();
    out.reserve(skeleton.bones().size() * 6);
    for (const Bone& b : skeleton.bones()) out.insert(out.end(), {b.a, b.b, b.c, b.d, b.worldX, b.worldY});
}

bool SameBones(const Skeleton& skeleton, const std::vector<float>& seen) {
    const auto& bones = skeleton.bones();
    // Besides catching another bone count, this keeps the reads of seen[i * 6] below in range.
    if (seen.size() != bones.size() * 6) return false;
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        const float now[6] = {b.a, b.b, b.c, b.d, b.worldX, b.worldY};
        // Compared bit by bit, so the smallest movement counts as a new pose, and a NaN that stays
        // the same does not force an update each time.
        if (std::memcmp(now, &seen[i * 6], sizeof now) != 0) return false;
    }
    return true;
}

// Whether every draw-order place shows what it showed at the last build, in the same colours.
bool SameParts(const Skeleton& skeleton, const SkeletonMeshOptions& options, const SkeletonMesh::Source& source) {
    // The options and the skeleton colour are baked into every vertex's z and colour, so a change
    // in either needs a full build.
    if (source.data != &skeleton.data() || source.options.zSpacing != options.zSpacing ||
        source.options.premultipliedAlpha != options.premultipliedAlpha || !SameBits(source.skeletonColor, skeleton.color))
        return false;
    const auto& slots = skeleton.slots();
    const auto& order = skeleton.drawOrder();
    // The places are compared by position in the draw order, so the lists must be equally long
    // before parts[n] is read.
    if (order.size() != source.parts.size()) return false;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const SkeletonMesh::Part& part = source.parts[n];
        const int slotIndex = order[n];
        if (slotIndex != part.slot) return false;
        // A place without a valid slot drew nothing last time either, so the equal index is all
        // there is to compare.
        if (slotIndex < 0 || std::size_t(slotIndex) >= slots.size()) continue;
        const Slot& slot = slots[std::size_t(slotIndex)];
        const Attachment* a = slot.attachment().get();
        // A slot showing nothing has stamp 0, as in the full build, so two empty places match.
        if ((a ? a->stamp() : 0) != part.stamp || slot.boneIndex() != part.bone || !SameBits(slot.color, part.slotColor) ||
            !SameBits(TintOf(a), part.tint))
            return false;
    }
    return true;
}

} // namespace

void BuildSkeletonMesh(const Skeleton& skeleton, const SkeletonMeshOptions& options, SkeletonMesh& out) {
    // Scratch for one attachment's world corners, kept between calls: meshes are rebuilt every frame.
    thread_local std::vector<float> world;
    SkeletonMesh::Source& source = out.source;
    if (source.data != nullptr && SameParts(skeleton, options, source)) {
        if (SameBones(skeleton, source.bones)) return;
        // The same pictures in a new pose: only the positions move.
        const auto& slots = skeleton.slots();
        for (const SkeletonMesh::Part& part : source.parts) {
            // Also keeps out places whose slot index is out of range or whose attachment is
            // neither region nor mesh, which WorldVertices could not take.
            if (part.vertexCount == 0) continue;
            const Slot& slot = slots[std::size_t(part.slot)];
            WorldVertices(skeleton, slot, slot.attachment().get(), world);
            for (std::uint32_t v = 0; v < part.vertexCount; ++v) {
                // z stays as it is: it depends on the draw-order place and zSpacing, and SameParts
                // has found both unchanged.
                Vector3& p = out.positions[part.firstVertex + v];
                p.x = world[v * 2];
                p.y = world[v * 2 + 1];
            }
        }
        // The stored pose must follow the positions just written, or a later return to the older
        // pose would be taken for no change.
        SnapshotBones(skeleton, source.bones);
        return;
    }

    // Must come before the source is filled in, since Clear also resets source.data.
    out.Clear();
    source.data = &skeleton.data();
    source.options = options;
    source.skeletonColor = skeleton.color;
    SnapshotBones(skeleton, source.bones);
    const auto& slots = skeleton.slots();
    const auto& order = skeleton.drawOrder();
    // Fresh parts have vertexCount 0, so every place skipped below stays marked as not drawn.
    source.parts.assign(order.size(), SkeletonMesh::Part{});
    for (std::size_t n = 0; n < order.size(); ++n) {
        const int slotIndex = order[n];
        SkeletonMesh::Part& part = source.parts[n];
        part.slot = slotIndex;
        if (slotIndex < 0 || std::size_t(slotIndex) >= slots.size()) continue;
        const Slot& slot = slots[std::size_t(slotIndex)];
        const Attachment* a = slot.attachment().get();
        // Recorded before the skips below, so a place that draws nothing still compares equal next
        // time and does not force a full build.
        part.bone = slot.boneIndex();
        part.stamp = a ? a->stamp() : 0;
        part.slotColor = slot.color;
        part.tint = TintOf(a);
        if (!a) continue;

        const AtlasPage* page = nullptr;
        Color tint;
        const float* uv = nullptr;
        const std::uint16_t* tris = nullptr;
        std::size_t triCount = 0, vertexCount = 0;
        // Corners bottom-left, top-left, top-right, bottom-right, wound anticlockwise on screen like
        // every other front face, so a material that culls back faces still shows the picture.
        static constexpr std::uint16_t kQuad[6] = {0, 2, 1, 0, 3, 2};
        if (a->type() == AttachmentType::Region) {
            const auto* region = static_cast<const RegionAttachment*>(a);
            page = region->page();
            if (!page) continue;
            vertexCount = 4;
            tint = region->color;
            uv = region->uvs().data();
            tris = kQuad;
            triCount = 6;
        } else if (a->type() == AttachmentType::Mesh) {
            const auto* mesh = static_cast<const MeshAttachment*>(a);
            page = mesh->page();
            // The length counts floats, two per vertex: 8 floats are 4 vertices.
            vertexCount = std::size_t(mesh->worldVerticesLength() / 2);
            // With fewer than two uv floats per vertex the copy loop below would read past the end
            // of the list.
            if (!page || vertexCount == 0 || mesh->uvs().size() < vertexCount * 2) continue;
            tint = mesh->color;
            uv = mesh->uvs().data();
            tris = mesh->triangles().data();
            triCount = mesh->triangles().size();
        } else {
            continue;
        }
        WorldVertices(skeleton, slot, a, world);

        Color c = skeleton.color * slot.color * tint;
        // For example (1, 0, 0, 0.5) becomes (0.5, 0, 0, 0.5). Done on the float colour, before
        // the conversion to Color32.
        if (options.premultipliedAlpha) c = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        const Color32 c32 = Color32::From(c);
        // An attachment's triangles count from its own vertex 0, so they are shifted by the
        // vertices already in the list: after one quad the base is 4, and 0, 2, 1 become 4, 6, 5.
        const std::uint32_t base = std::uint32_t(out.positions.size());
        part.firstVertex = base;
        part.vertexCount = std::uint32_t(vertexCount);
        // n counts draw-order places, including those that draw nothing, so with spacing 0.5 the
        // fourth place lies at 1.5 whatever is hidden before it.
        const float z = float(n) * options.zSpacing;
        for (std::size_t v = 0; v < vertexCount; ++v) {
            out.positions.emplace_back(world[v * 2], world[v * 2 + 1], z);
            out.uvs.emplace_back(uv[v * 2], uv[v * 2 + 1]);
            out.colors.push_back(c32);
        }
        // Only the last submesh can be extended, because merging with an earlier one would break
        // the draw order: pages A, A, B, A give three submeshes.
        if (out.submeshes.empty() || out.submeshes.back().page != page)
            out.submeshes.push_back(SkeletonSubmesh{page, std::uint32_t(out.indices.size()), 0});
        // i + 2 < triCount leaves out an incomplete last triangle: 7 indices give two triangles.
        for (std::size_t i = 0; i + 2 < triCount; i += 3) {
            // A corrupt mesh must not reach outside its own vertices.
            if (tris[i] >= vertexCount || tris[i + 1] >= vertexCount || tris[i + 2] >= vertexCount) continue;
            out.indices.push_back(base + tris[i]);
            out.indices.push_back(base + tris[i + 1]);
            out.indices.push_back(base + tris[i + 2]);
        }
        // Recounted from the submesh's start, so it covers earlier attachments on the same page
        // and leaves out skipped triangles: two quads give 12.
        out.submeshes.back().indexCount = std::uint32_t(out.indices.size()) - out.submeshes.back().firstIndex;
    }
}

} // namespace engine
