#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Vertex.h"
#include "engine/ui/RawImage.h"

namespace engine {

class FieldTable;

// A raw image cut to a rectangle with rounded corners (icons of other games, their corner marks).
// The mesh is a fan from the rect's centre around its outline: each rounded corner is an arc of
// TriangleNum triangles, each square corner a single point, and one triangle joins neighbouring
// corners along every edge. So four rounded corners make 4 * (TriangleNum + 1) triangles. The
// radius shrinks to half the shorter side when it does not fit. Texture coordinates follow the
// position inside the rect and uvRect. Main thread.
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
    // Shrinks the picture around the pivot by this many units in width and height (an inset frame);
    // ignored on an axis where it exceeds the rect.
    Vector2 inset;

    int triangleNumUsed() const;
    // Rounds only the given corners (the rest stay square); 0 gives a plain rectangle.
    void SetRoundedCorners(std::uint8_t corners) { roundedCorners = corners & AllCorners; }

    // The mesh in the rect's local space (pivot at the origin), as drawn. The vectors are the caller's.
    void FillMesh(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices, Color tint = Color::white()) const;
    void PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const override;

protected:
    // A derived image's last word on the filled mesh (positions, colours), before it is drawn.
    virtual void ModifyMesh(std::vector<Vertex>& vertices, const Rect& rect) const {
        (void)vertices;
        (void)rect;
    }
};

} // namespace engine
