/*
 * Lays pictures out on shelves and copies them into page images in three passes. The first works
 * out stored sizes and the page width, the second walks the pictures by falling height and records
 * a placement for each, and the third allocates the pages and copies the pixels. Pixels come last
 * because a page's height is known only once its last shelf is filled.
 */
#include "AtlasPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace content {
namespace {

constexpr int kPadding = 1;

// A 2 x 3 picture turned fills a 3 x 2 block: its pixel (0, 0) lands at (0, 1) and its pixel (1,
// 0) at (0, 0). Bounds are not checked here, so the placement has to lie inside the page.
void Blit(Image& page, const Image& picture, int x, int y, bool rotated) {
    for (int py = 0; py < picture.height; ++py)
        for (int px = 0; px < picture.width; ++px) {
            // Turned: picture column px runs up from the block's bottom; its row py is block column py.
            const int bx = rotated ? py : px, by = rotated ? picture.width - 1 - px : py;
            const std::uint8_t* s = &picture.rgba[(std::size_t(py) * picture.width + px) * 4];
            std::uint8_t* d = &page.rgba[(std::size_t(y + by) * page.width + x + bx) * 4];
            std::copy_n(s, 4, d);
        }
}

} // namespace

PackedPages PackPictures(const std::vector<const Image*>& pictures, const PackOptions& options) {
    const int limit = options.maxPageSize;
    struct Item {
        std::size_t index;
        int w, h; // stored size with padding
        bool rotated;
    };
    std::vector<Item> items;
    long long area = 0;
    int widest = 1;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Image& p = *pictures[i];
        const bool rotated = options.rotateTall && p.height > p.width;
        const int w = (rotated ? p.height : p.width) + kPadding, h = (rotated ? p.width : p.height) + kPadding;
        // The stored size holds the gap to the right and below; the extra pixel is the gap at the
        // page's left and top edge. With a limit of 1024 the longest side that fits is 1022.
        if (w + kPadding > limit || h + kPadding > limit)
            throw std::runtime_error("a picture of " + std::to_string(p.width) + " x " + std::to_string(p.height) +
                                     " does not fit a page of " + std::to_string(limit));
        items.push_back({i, w, h, rotated});
        area += (long long)w * h;
        widest = std::max(widest, w + kPadding);
    }
    // A roughly square page, widened to the widest picture, at most the limit.
    int pageWidth = std::clamp(int(std::ceil(std::sqrt(double(area) * 1.15))) + kPadding, widest, limit);
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return items[a].h > items[b].h; });

    PackedPages packed;
    packed.placements.resize(items.size());
    std::vector<int> pageHeights;
    int page = -1, x = 0, y = 0, shelf = 0;
    for (std::size_t k : order) {
        const Item& it = items[k];
        if (page < 0 || x + it.w > pageWidth) { // next shelf
            y += shelf;
            x = kPadding;
            shelf = 0;
        }
        // The shelf step above has already moved y below the last shelf.
        if (page < 0 || y + it.h > limit) { // next page
            ++page;
            pageHeights.push_back(0);
            x = kPadding;
            y = kPadding;
            shelf = 0;
        }
        packed.placements[it.index] = {page, x, y, it.rotated};
        x += it.w;
        shelf = std::max(shelf, it.h);
        pageHeights[page] = std::max(pageHeights[page], y + it.h);
    }
    // No pictures still give one page, a single clear pixel.
    if (page < 0) {
        pageHeights.push_back(1);
        pageWidth = 1;
    }
    for (int h : pageHeights) {
        Image img;
        img.width = pageWidth;
        img.height = std::max(1, h);
        img.rgba.assign(std::size_t(img.width) * img.height * 4, 0);
        packed.pages.push_back(std::move(img));
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& at = packed.placements[i];
        Blit(packed.pages[at.page], *pictures[i], at.x, at.y, at.rotated);
    }
    return packed;
}

} // namespace content
