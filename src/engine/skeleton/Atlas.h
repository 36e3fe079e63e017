#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

// Texture atlases of skeleton characters: pages (one texture each) and the named regions cut from them.
//
// Coordinates, used the same way by regions, attachments and the pixel reader:
// - A region's x, y are pixels from the page's top-left corner to the top-left corner of its block.
// - width, height are the picture's own size, upright. A region stored turned ("rotate") keeps its
//   picture turned a quarter turn anticlockwise in the page: its block is height x width pixels and the
//   picture's top edge runs up the block's left side.
// - Texture coordinates count u from the left and v from the bottom of the page (v = 1 is the top row),
//   so (u, v) is the block's top-left corner and (u2, v2) its bottom-right one; a whole texture is
//   (0, 1)-(1, 0).
// - Trim offsets count from the bottom-left corner of the untrimmed picture.
namespace engine {

enum class AtlasFilter {
    Nearest,
    Linear
};
enum class AtlasWrap {
    Clamp,
    Repeat
};

// One texture of an atlas. The renderer hangs its material (or texture) on `rendererObject`; the
// runtime only carries it, so a page can be made from any material the renderer owns.
struct AtlasPage {
    std::string name{}; // the texture's file name ("egg.png")
    int width = 0;
    int height = 0;
    AtlasFilter filter = AtlasFilter::Linear;
    AtlasWrap wrapU = AtlasWrap::Clamp;
    AtlasWrap wrapV = AtlasWrap::Clamp;
    std::shared_ptr<void> rendererObject{};
};

struct AtlasRegion {
    std::string name{};
    std::shared_ptr<AtlasPage> page{};
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int index = -1;
    // Untrimmed picture size; 0 means "not trimmed" and reads as width/height (fullWidth()).
    int originalWidth = 0;
    int originalHeight = 0;
    float offsetX = 0;
    float offsetY = 0;
    bool rotate = false;
    float u = 0, v = 0, u2 = 0, v2 = 0;

    // Size of the block the picture takes in its page (turned regions swap the two).
    int storedWidth() const { return rotate ? height : width; }
    int storedHeight() const { return rotate ? width : height; }
    int fullWidth() const { return originalWidth > 0 ? originalWidth : width; }
    int fullHeight() const { return originalHeight > 0 ? originalHeight : height; }

    // Recomputes u, v, u2, v2 from the pixel rectangle and the page size (nothing without a page).
    void UpdateUVs();
};

// Pixels of one page, as engine textures hold them: RGBA 8 bits a channel, rows bottom-up (row 0 is
// the bottom of the picture). The view only has to stay valid during the call that asked for it.
struct AtlasPagePixels {
    int width = 0;
    int height = 0;
    const std::uint8_t* rgba = nullptr;
};

// Answers the pixels of a page, or false when it has none (not loaded, not readable).
using AtlasPixelSource = std::function<bool(const AtlasPage& page, AtlasPagePixels& out)>;

// A region's pixels exactly as its page stores them (a turned region gives height x width pixels),
// rows bottom-up like the page: the block's bottom row is page row pageHeight - y - storedHeight().
struct AtlasRegionImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
    bool empty() const { return pixels.empty(); }
};

class Atlas {
public:
    Atlas() = default;

    // Both lists are in file order. The atlas owns its pages and regions; callers may keep them.
    const std::vector<std::shared_ptr<AtlasPage>>& pages() const { return m_pages; }
    const std::vector<std::shared_ptr<AtlasRegion>>& regions() const { return m_regions; }

    // First region of that name in file order, or none. Safe anywhere.
    std::shared_ptr<AtlasRegion> FindRegion(std::string_view name) const;
    std::shared_ptr<AtlasPage> FindPage(std::string_view name) const;

    // Appends a page or a region (a region's UVs are recomputed from its rectangle when it has a page).
    std::shared_ptr<AtlasPage> AddPage(AtlasPage page);
    std::shared_ptr<AtlasRegion> AddRegion(AtlasRegion region);

    // Reads our atlas JSON (format below). A broken document is logged and answers none; a bad page
    // or region is logged and skipped. The caller owns the result (shared by the skeleton data).
    static std::shared_ptr<Atlas> LoadJson(std::string_view text, std::string_view sourceName = "atlas");
    static std::shared_ptr<Atlas> LoadJsonFile(const std::filesystem::path& path);

private:
    std::vector<std::shared_ptr<AtlasPage>> m_pages;
    std::vector<std::shared_ptr<AtlasRegion>> m_regions;
};

// A page made in code around a renderer object (a material or texture of that size).
std::shared_ptr<AtlasPage> MakeAtlasPage(std::string name, int width, int height,
                                         std::shared_ptr<void> rendererObject = nullptr);

// A region covering the whole page: its size and untrimmed size are the page's, index -1, position
// (0, 0), texture coordinates (0, 1)-(1, 0), stored turned when `rotate`. The caller owns it.
std::shared_ptr<AtlasRegion> MakeWholePageRegion(std::shared_ptr<AtlasPage> page, bool rotate = false,
                                                 std::string name = {});

// The region's block cut from its page's pixels, in stored orientation. Empty (and logged) when the
// region has no page, the source has no pixels, or the block does not fit the page.
AtlasRegionImage ReadRegionPixels(const AtlasRegion& region, const AtlasPixelSource& source);

/* Atlas JSON, our own format. Pixels; every field but "name" is optional.
   {
     "pages": [
       { "name": "egg.png", "width": 512, "height": 512,
         "filter": "linear" | "nearest", "wrap": "clamp" | "repeat",
         "regions": [
           { "name": "shell", "x": 0, "y": 0, "width": 120, "height": 90,
             "rotate": false, "index": -1,
             "offsetX": 0, "offsetY": 0, "originalWidth": 120, "originalHeight": 90 } ] } ] }
   Region fields follow the coordinate rules at the top of this file. */

} // namespace engine
