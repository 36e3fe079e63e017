/*
 * Maps each tap point to literal text, so the caller gets a pointer it must not free.
 */
#include "foundation/CommandPosEnum.h"

const char* CommandPosEnumName(CommandPosEnum position) {
    switch (position) {
    case CommandPosEnum::LeftTop: return "LeftTop";
    case CommandPosEnum::Top: return "Top";
    case CommandPosEnum::RightTop: return "RightTop";
    case CommandPosEnum::Right: return "Right";
    case CommandPosEnum::RightBottom: return "RightBottom";
    case CommandPosEnum::Bottom: return "Bottom";
    case CommandPosEnum::LeftBottom: return "LeftBottom";
    case CommandPosEnum::Left: return "Left";
    }
    // Reached only by a number cast into the enum, such as 8.
    return "Unknown";
}
