#pragma once

namespace engine {

// Makes "SkeletonRenderer" a component type templates can name. Calling again changes nothing;
// main thread.
void RegisterSkeletonRenderTypes();

} // namespace engine
