/*
 * Builds atlases from JSON or by hand and cuts region pixels out of their pages. LoadJson reads
 * each page, adds it, then reads its regions against the page's size; those that pass go through
 * AddRegion, which fills in their texture coordinates. Regions hold shared pointers to their pages
 * while pages know nothing of regions, so a region kept by a caller keeps its page alive after the
 * atlas is gone. ReadRegionPixels works without an atlas, on a region and a pixel callback.
 */
#include "engine/skeleton/Atlas.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/skeleton/JsonRead.h"

namespace engine {

// Without a page of positive size the old coordinates stay, which also avoids dividing by zero. On
// a 512 x 512 page, an upright 120 x 90 region at (0, 0) gets u 0, u2 0.234, v 1, v2 0.824;
// turned, its block is 90 wide and 120 high, so u2 is 0.176 and v2 0.766.
void AtlasRegion::UpdateUVs() {
    if (!page || page->width <= 0 || page->height <= 0) return;
    const float pw = float(page->width), ph = float(page->height);
    u = float(x) / pw;
    u2 = float(x + storedWidth()) / pw;
    v = 1.0f - float(y) / ph;
    v2 = 1.0f - float(y + storedHeight()) / ph;
}

// Scans the list and compares strings on every call, so keep the result rather than look it up
// each frame.
std::shared_ptr<AtlasRegion> Atlas::FindRegion(std::string_view name) const {
    for (const auto& r : m_regions)
        if (r->name == name) return r;
    return nullptr;
}

std::shared_ptr<AtlasPage> Atlas::FindPage(std::string_view name) const {
    for (const auto& p : m_pages)
        if (p->name == name) return p;
    return nullptr;
}

std::shared_ptr<AtlasPage> Atlas::AddPage(AtlasPage page) {
    m_pages.push_back(std::make_shared<AtlasPage>(std::move(page)));
    return m_pages.back();
}

// Does not test that the rectangle fits the page; LoadJson does that before calling. Moving the
// page or rectangle later needs another UpdateUVs.
std::shared_ptr<AtlasRegion> Atlas::AddRegion(AtlasRegion region) {
    auto r = std::make_shared<AtlasRegion>(std::move(region));
    r->UpdateUVs();
    m_regions.push_back(r);
    return r;
}

std::shared_ptr<Atlas> Atlas::LoadJson(std::string_view text, std::string_view sourceName) {
    using namespace skeleton_json;
    const std::string source(sourceName);
    Json doc = ParsePlainJson(text);
    if (doc.is_discarded() || !doc.is_object()) {
        LogError("Skeleton: atlas " + source + " is not a JSON object");
        return nullptr;
    }
    auto atlas = std::make_shared<Atlas>();
    // An exception while reading gives up the whole atlas, including pages already added, whereas
    // the checks inside the loops drop just one page or region.
    try {
        for (const Json& p : Array(doc, "pages")) {
            if (!p.is_object() || String(p, "name").empty()) {
                LogWarning("Skeleton: atlas " + source + ": page without a name skipped");
                continue;
            }
            AtlasPage page;
            page.name = String(p, "name");
            page.width = Int(p, "width", 0);
            page.height = Int(p, "height", 0);
            // Any text other than "nearest" gives Linear, and below any other than "repeat" gives
            // Clamp, without a warning.
            page.filter = String(p, "filter", "linear") == "nearest" ? AtlasFilter::Nearest : AtlasFilter::Linear;
            page.wrapU = page.wrapV = String(p, "wrap", "clamp") == "repeat" ? AtlasWrap::Repeat : AtlasWrap::Clamp;
            // A skipped page takes its regions with it, as they are read further down. A page that
            // passes stays even if all its regions are dropped.
            if (page.width <= 0 || page.height <= 0) {
                LogWarning("Skeleton: atlas " + source + ": page " + page.name + " has no size; skipped");
                continue;
            }
            auto pagePtr = atlas->AddPage(std::move(page));
            for (const Json& r : Array(p, "regions")) {
                AtlasRegion region;
                region.name = r.is_object() ? String(r, "name") : std::string();
                if (region.name.empty()) {
                    LogWarning("Skeleton: atlas " + source + ": region without a name skipped");
                    continue;
                }
                region.page = pagePtr;
                region.x = Int(r, "x", 0);
                region.y = Int(r, "y", 0);
                region.width = Int(r, "width", 0);
                region.height = Int(r, "height", 0);
                region.rotate = Bool(r, "rotate", false);
                region.index = Int(r, "index", -1);
                region.offsetX = Float(r, "offsetX", 0);
                region.offsetY = Float(r, "offsetY", 0);
                // The defaults are the sizes just read, so width and height must come first.
                region.originalWidth = Int(r, "originalWidth", region.width);
                region.originalHeight = Int(r, "originalHeight", region.height);
                // Uses the stored size, so rotate must already be set. On a 512 wide page a 120 x
                // 90 region at x 400 is dropped when upright (400 + 120 = 520) but fits across
                // when turned (400 + 90 = 490).
                if (region.width <= 0 || region.height <= 0 || region.x < 0 || region.y < 0 ||
                    region.x + region.storedWidth() > pagePtr->width ||
                    region.y + region.storedHeight() > pagePtr->height) {
                    LogWarning("Skeleton: atlas " + source + ": region " + region.name +
                               " does not fit its page; skipped");
                    continue;
                }
                atlas->AddRegion(std::move(region));
            }
        }
    } catch (const std::exception& e) {
        LogError("Skeleton: atlas " + source + " is malformed: " + e.what());
        return nullptr;
    }
    return atlas;
}

// Log messages from parsing carry just the file name, without its folder.
std::shared_ptr<Atlas> Atlas::LoadJsonFile(const std::filesystem::path& path) {
    auto text = skeleton_json::ReadFile(path, "atlas");
    if (!text) return nullptr;
    return LoadJson(*text, path.filename().string());
}

std::shared_ptr<AtlasPage> MakeAtlasPage(std::string name, int width, int height, std::shared_ptr<void> rendererObject) {
    auto page = std::make_shared<AtlasPage>();
    page->name = std::move(name);
    page->width = width;
    page->height = height;
    page->rendererObject = std::move(rendererObject);
    return page;
}

std::shared_ptr<AtlasRegion> MakeWholePageRegion(std::shared_ptr<AtlasPage> page, bool rotate, std::string name) {
    auto r = std::make_shared<AtlasRegion>();
    // Reads the page's name, so the page pointer may be moved into the region only at the end.
    r->name = name.empty() && page ? page->name : std::move(name);
    r->width = r->originalWidth = page ? page->width : 0;
    r->height = r->originalHeight = page ? page->height : 0;
    r->rotate = rotate;
    // Set directly rather than through UpdateUVs, so they hold even for a page without a size.
    r->u = 0;
    r->v = 1;
    r->u2 = 1;
    r->v2 = 0;
    r->page = std::move(page);
    return r;
}

AtlasRegionImage ReadRegionPixels(const AtlasRegion& region, const AtlasPixelSource& source) {
    AtlasRegionImage image;
    if (!region.page || !source) {
        LogWarning("Skeleton: region " + region.name + " has no page to read pixels from");
        return image;
    }
    AtlasPagePixels pixels;
    if (!source(*region.page, pixels) || !pixels.rgba || pixels.width <= 0 || pixels.height <= 0) {
        LogWarning("Skeleton: page " + region.page->name + " has no readable pixels");
        return image;
    }
    const int w = region.storedWidth(), h = region.storedHeight();
    // Checked against the size the source reports, not the page's declared one, because the copy
    // below indexes the source's buffer.
    if (w <= 0 || h <= 0 || region.x < 0 || region.y < 0 || region.x + w > pixels.width ||
        region.y + h > pixels.height) {
        LogWarning("Skeleton: region " + region.name + " lies outside the pixels of page " + region.page->name);
        return image;
    }
    image.width = w;
    image.height = h;
    image.pixels.resize(std::size_t(w) * std::size_t(h));
    // Region y counts from the page's top; the rows count from its bottom.
    const int bottom = pixels.height - region.y - h;
    // With 512 rows, y 0 and h 90, bottom is 422, so image rows 0 to 89 come from page rows 422 to
    // 511.
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* src = pixels.rgba + (std::size_t(bottom + row) * std::size_t(pixels.width) + std::size_t(region.x)) * 4;
        std::memcpy(&image.pixels[std::size_t(row) * std::size_t(w)], src, std::size_t(w) * 4);
    }
    return image;
}

} // namespace engine
