#pragma once
// A marker component for objects whose sorting layer the scene tools show; it does nothing at run time.
#include "engine/scene/Component.h"

class SortingLayerExposed : public engine::Component {};
