#pragma once

namespace engine {

// Makes "Animator" known to object templates. Call once at start-up, before the first template
// with an animator loads. Main thread.
void RegisterAnimatorTypes();

} // namespace engine
