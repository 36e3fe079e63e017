#pragma once
#include "engine/render/GraphicsContext.h"

namespace graphicstest {

// The headless context of this test program, made on first use; null when the machine cannot
// make one (tests that draw skip then).
engine::GraphicsContext* Context();

} // namespace graphicstest
