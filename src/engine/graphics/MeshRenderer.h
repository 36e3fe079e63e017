#pragma once
#include "engine/graphics/RendererComponent.h"

namespace engine {

class FieldTable;

// Draws the mesh of the MeshFilter on the same object with the first material, tinted by the
// mesh's vertex colours. Nothing is drawn without a filter or mesh. Main thread.
class MeshRenderer : public RendererComponent {
public:
    static const FieldTable& Fields(); // what templates name
    Bounds bounds() const override;
    void AddToDrawList(DrawList& list) const override;
};

} // namespace engine
