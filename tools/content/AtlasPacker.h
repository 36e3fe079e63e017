#pragma once
#include <vector>

#include "ImageSynth.h"

namespace content {

// Packs pictures into atlas pages by shelves (tallest first), one pixel of clear space around each so
// linear filtering never bleeds a neighbour in. A page is at most `maxPageSize` on each side; what does
// not fit opens the next page. With `rotateTall`, a picture taller than wide is stored turned a quarter
// turn anticlockwise (its top edge up the block's left side), as the skeleton atlas reads turned regions.
struct PackOptions {
    int maxPageSize = 1024;
    bool rotateTall = false;
};

struct Placement {
    int page = 0;
    int x = 0; // the block's top-left corner, pixels from the page's top-left corner
    int y = 0;
    bool rotated = false;
};

struct PackedPages {
    std::vector<Image> pages;
    std::vector<Placement> placements; // one per picture, in the order given
};

// Throws when a picture is larger than a page.
PackedPages PackPictures(const std::vector<const Image*>& pictures, const PackOptions& options);

} // namespace content
