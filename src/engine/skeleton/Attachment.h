#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Skeleton;
class Slot;

enum class AttachmentType {
    Region,
    Mesh,
    BoundingBox
};

// What a slot shows: a picture, a textured mesh or a bounding polygon. Attachments live in skins and
// are shared by every skeleton whose skin holds them, so editing one shows on all of them; copy first
// (or unshare the skin) to change one character alone. Main thread only.
class Attachment : public std::enable_shared_from_this<Attachment> {
public:
    virtual ~Attachment() = default;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    const std::string& name() const { return m_name; }
    AttachmentType type() const { return m_type; }

    // An independent copy with the same name. The caller owns it.
    virtual std::shared_ptr<Attachment> Copy() const = 0;

    // Changes whenever the picture or the shape it draws changes (region, texture coordinates, corner
    // offsets, geometry) and is never the same for two attachments, so a built mesh can tell that it
    // may keep its triangles. Colours are public fields and are compared by value instead.
    std::uint64_t stamp() const { return m_stamp; }

protected:
    Attachment(std::string name, AttachmentType type) : m_name(std::move(name)), m_type(type) { Restamp(); }
    // Every operation that changes what is drawn calls it.
    void Restamp();

private:
    std::string m_name;
    AttachmentType m_type;
    std::uint64_t m_stamp = 0;
};

// Bone-weighted or plain vertex positions, shared by meshes and bounding boxes.
// Plain: `bones` is empty and `vertices` holds x, y per vertex in the slot's bone space.
// Weighted: per vertex, `bones` holds the count n and then n bone indices, and `vertices` holds
// x, y, weight for each of those bones (positions in that bone's space).
struct VertexWeights {
    std::vector<int> bones;
    std::vector<float> vertices;
    int worldVerticesLength = 0; // two floats per vertex

    bool isWeighted() const { return !bones.empty(); }
    int vertexCount() const { return worldVerticesLength / 2; }
    // World positions of every vertex into out (worldVerticesLength floats). Bones must be updated.
    void ComputeWorldVertices(const Skeleton& skeleton, const Slot& slot, float* out) const;
};

// Copy for a skin swap or an unshare: meshes become linked meshes when `meshesAsLinked`.
std::shared_ptr<Attachment> CopyAttachment(const Attachment& attachment, bool meshesAsLinked);

} // namespace engine
