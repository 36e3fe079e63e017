#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Vertex.h"
#include "engine/ui/RawImage.h"

namespace engine {

class FieldTable;

// A raw image cut to a rectangle with rounded corners (icons of other games, their corner marks).
// Each corner has its own radius (Radius unless set apart), limited to half the shorter side. The mesh
// is a centre quad spanned by the four arcs' centres, one quad along every edge between two arcs, and a
// fan of TriangleNum triangles (limited to 1..20) for every rounded corner; a square corner has no fan
// and a quad without area is left out, so a plain rectangle is two triangles. Texture coordinates follow
// the position inside the rect and uvRect. The mesh is made in two steps a derived image may take part
// in: OnFillMesh fills it, then ModifyMesh adjusts it. Main thread.
class RoundCornerRawImage : public RawImage {
public:
    static const FieldTable& Fields(); // what templates name
    enum Corner : std::uint8_t {
        BottomLeft = 1,
        TopLeft = 2,
        TopRight = 4,
        BottomRight = 8,
        AllCorners = 15
    };

    float Radius = 10; // canvas units
    int TriangleNum = 10; // per rounded corner; used limited to 1..20
    std::uint8_t roundedCorners = AllCorners;
    // Radii of the bottom-left, top-left, top-right and bottom-right corners; a negative one is Radius.
    Vector4 cornerRadii{-1, -1, -1, -1};
    // Shrinks the picture around the pivot by this many units in width and height (an inset frame);
    // ignored on an axis where it exceeds the rect.
    Vector2 inset;

    int triangleNumUsed() const;
    // Rounds only the given corners (the rest stay square); 0 gives a plain rectangle.
    void SetRoundedCorners(std::uint8_t corners) { roundedCorners = corners & AllCorners; }
    // Each corner its own radius, in the order of cornerRadii.
    void SetCornerRadii(float bottomLeft, float topLeft, float topRight, float bottomRight) {
        cornerRadii = {bottomLeft, topLeft, topRight, bottomRight};
    }
    // One radius for every corner again.
    void SetUniformRadius(float radius) {
        Radius = radius;
        cornerRadii = {-1, -1, -1, -1};
    }
    // The radius a corner is drawn with in a rect of that size (0 for a square corner).
    float RadiusUsed(Corner corner, float width, float height) const;

    // The mesh in the rect's local space (pivot at the origin), as drawn. The vectors are the caller's.
    void FillMesh(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, Color tint = Color::white()) const;
    void PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const override;

protected:
    // The first step: the rounded mesh of `rect` with the inset applied.
    virtual void OnFillMesh(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, const Rect& rect,
                            Color32 color) const;
    // A derived image's last word on the filled mesh (positions, colours), before it is drawn.
    virtual void ModifyMesh(std::vector<Vertex>& vertices, const Rect& rect) const {
        (void)vertices;
        (void)rect;
    }
};

} // namespace engine
