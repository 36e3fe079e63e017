#pragma once
// Scene code asks for the draw order here; the renderer owns it, so both always agree.
#include "engine/render/DrawOrder.h"
