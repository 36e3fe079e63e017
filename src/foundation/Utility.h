/*
 * Swaps two values, preferring a type's own swap over std::swap.
 */
#pragma once
#include <utility>

struct Utility {
    template <class T>
    static void Swap(T& p1, T& p2) {
        using std::swap;
        swap(p1, p2);
    }
};
