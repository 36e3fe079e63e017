#pragma once

namespace engine {

// Makes "SkeletonRenderer" and "SkeletonGraphic" component types templates can name. Calling again changes nothing;
// main thread.
void RegisterSkeletonRenderTypes();

} // namespace engine
