#pragma once
// The base library's one-argument callback.
#include <functional>

template <class T>
using ED_1Param = std::function<void(T)>;
