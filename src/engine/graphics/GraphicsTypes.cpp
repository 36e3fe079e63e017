#include "engine/graphics/GraphicsTypes.h"

#include "engine/graphics/WorldText.h"
#include "engine/templates/ComponentTypes.h"

namespace engine {

void RegisterGraphicsTypes() { ComponentTypes::Register<WorldText>("WorldText"); }

} // namespace engine
