#pragma once
// Reads the jumper's rows as a player reads the screen: which side of the pet the path goes on, and
// which side holds a hole to fall through. Header only; the game's types come from the test's links.
#include "minigames/JumperControllerV2.h"

namespace jumpertest {

// The side (-1, +1) of the path platform in the row above the pet; 0 when neither neighbour is.
inline int PathSide(const JumperControllerV2* c) {
    const int slot = c->RingSlot(c->animalY + 1);
    for (int side : {-1, 1})
        if (JumperPlatformV2* p = c->Cell(slot, c->animalX + side); p && p->isCorrectPath) return side;
    return 0;
}

// A side whose cell in the next row is empty (0 when both hold platforms).
inline int HoleSide(const JumperControllerV2* c) {
    const int slot = c->RingSlot(c->animalY + 1);
    for (int side : {-1, 1}) {
        const int col = c->animalX + side;
        if (col >= 0 && col < c->gridWidth && c->Cell(slot, col) == nullptr) return side;
    }
    return 0;
}

} // namespace jumpertest
