/*
 * Binds the name "Animator" in templates to the component class.
 */
#include "engine/animator/AnimatorTypes.h"

#include "engine/animator/Animator.h"
#include "engine/templates/ComponentTypes.h"

namespace engine {

void RegisterAnimatorTypes() { ComponentTypes::Register<Animator>("Animator"); }

} // namespace engine
