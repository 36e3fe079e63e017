/*
 * Registers the component class under the key templates use; renaming the string breaks those
 * templates.
 */
#include "engine/video/VideoTypes.h"

#include "engine/templates/ComponentTypes.h"
#include "engine/video/VideoPlayerComponent.h"

namespace engine {

void RegisterVideoTypes() { ComponentTypes::Register<VideoPlayerComponent>("VideoPlayer"); }

} // namespace engine
