#pragma once
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutController.h"

namespace engine {

class FieldTable;

class Texture;

// A texture (a render target, a downloaded picture) over a UI rectangle, with the part of it shown
// given by uvRect. Without a texture it is a plain colour block. Main thread.
class RawImage : public Graphic, public ILayoutElement {
public:
    static const FieldTable& Fields(); // what templates name
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    // The texture's pixel size (times the uv span) in canvas units.
    void SetNativeSize() override;
    // The texture's pixel size times the uv span (0 without a texture), for fitters.
    float preferredWidth() const override;
    float preferredHeight() const override;
    void PopulateDraw(DrawList& list, const DrawSettings& settings, Color tint) const override;
};

} // namespace engine
