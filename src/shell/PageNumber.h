#pragma once
// The game's seven pages by number. The value names are also what a page answers when asked which page
// runs.
#include <cstdint>

enum class PageNumber : std::int32_t {
    P000 = 0,
    P001 = 1,
    P002 = 2,
    P003 = 3,
    P004 = 4,
    P005 = 5,
    P005_2 = 6
};

// "P000" .. "P005_2"; "" for a number outside the enumeration.
const char* PageNumberName(PageNumber page);
