#pragma once
// The eight tap points of the hidden debug switches: the screen's corners and edge midpoints, with the
// origin at the bottom-left. The settings carry a switch's sequence as these numbers, so they are fixed.
enum class CommandPosEnum : int {
    LeftTop = 0,
    Top = 1,
    RightTop = 2,
    Right = 3,
    RightBottom = 4,
    Bottom = 5,
    LeftBottom = 6,
    Left = 7,
};

// "LeftTop", "Top", ...; "Unknown" for a number outside the list. Static text.
const char* CommandPosEnumName(CommandPosEnum position);
