// A painted character kept as atlas pages with the paint baked in: one picture page and one particle
// mask page per atlas. Writing lays each painter's canvas over its region's own pixels; loading cuts the
// regions' blocks back out of saved pages into the painters, so painting goes on where it stopped.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "painting/engine/SkeletonAtlasPainter.h"

namespace SkeletonPainter {

using engine::Color;
using engine::Texture2D;

namespace {

// A region pixel counts as part of the region's shape from this alpha on.
constexpr float kShapeAlpha = 0.001f;

// The block of a region in its page texture (rows bottom-up).
struct Block {
    int x, y, w, h;
};
// Atlas files count y from the top of the page while the texture counts from the bottom, so the
// block's lower edge is the page height less the region's y and height. On a page 1024 high, a
// region at y 100 and 200 high starts at row 724. The stored sizes are used because a turned
// region takes up its turned rectangle in the page.
Block BlockOf(const engine::AtlasRegion& region, int pageHeight) {
    return {region.x, pageHeight - region.y - region.storedHeight(), region.storedWidth(), region.storedHeight()};
}

// Only the last dot counts: "hero.v2.png" becomes "hero.v2", and a name without a dot comes back
// whole.
std::string WithoutExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Copies a render texture into a texture the CPU can read. The render texture is still the current
// target on return, so the caller has to unbind it when done.
Texture2DRef ReadBack(const RenderTextureRef& rt, int w, int h, engine::TextureFormat format) {
    auto texture = Texture2D::Create(w, h, format, false);
    texture->SetFilterMode(engine::FilterMode::Point);
    engine::Graphics::SetRenderTarget(rt);
    texture->ReadPixels({0, 0, float(w), float(h)}, 0, 0, false);
    texture->Apply(false);
    return texture;
}

// Visits every pixel of target inside the region's shape; the order differs for a turned region only.
template <class Visit>
void ForShape(const Texture2D& target, bool attRoutate, Visit visit) {
    const int w = target.width(), h = target.height();
    // The pixels are copied out once, so the shape test does not fetch from the texture for each
    // pixel.
    const std::vector<Color> back = target.GetPixels();
    auto one = [&](int x, int y) {
        const Color& b = back[std::size_t(y) * w + x];
        if (b.a >= kShapeAlpha) visit(x, y, b);
    };
    // Both callers write to an index made from x and y alone, so walking by columns or by rows
    // gives them the same result.
    if (attRoutate) {
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) one(x, y);
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) one(x, y);
    }
}

// Only the upper bounds are tested: x and y must not be negative, which holds for the loops in
// ForShape.
Color SourceAt(const Texture2D& source, int x, int y) {
    // A paint texture smaller than the region adds no paint beyond its edge.
    if (x >= source.width() || y >= source.height()) return Color(0, 0, 0, 0);
    return source.GetPixel(x, y);
}

} // namespace

Color SkeletonAtlasPainter::ColorMix(Color src, Color back) {
    // The page stays premultiplied, as the skeleton draws its pages: colours are not divided back.
    auto channel = [&](float s, float b) { return s * src.a + (1 - src.a) * b * back.a; };
    // For alphas from 0 to 1 the sum passes 1 by rounding at most, and the min cuts that off.
    return {channel(src.r, back.r), channel(src.g, back.g), channel(src.b, back.b),
            std::min(src.a + back.a - src.a * back.a, 1.0f)};
}

// The result has target's size in row order, and pixels outside the shape stay fully transparent.
// Paint and region are matched pixel for pixel without scaling, so the canvas should have the size
// of the stored region, as InitPainters sets it.
std::vector<Color> SkeletonAtlasPainter::Sampling(const Texture2D& source, const Texture2D& target, bool attRoutate) {
    std::vector<Color> result(std::size_t(target.width()) * target.height(), Color(0, 0, 0, 0));
    ForShape(target, attRoutate, [&](int x, int y, const Color& back) {
        result[std::size_t(x) + std::size_t(y) * target.width()] = ColorMix(SourceAt(source, x, y), back);
    });
    return result;
}

// Turns the particle picture into a two-valued mask by its red channel: red 0.5 gives MaskC, red 0
// gives DMaskC. Pixels outside the region's shape get neither value and stay zero.
std::vector<Color> SkeletonAtlasPainter::SamplingMask(const Texture2D& source, const Texture2D& target,
                                                      bool attRoutate) {
    std::vector<Color> result(std::size_t(target.width()) * target.height(), Color(0, 0, 0, 0));
    ForShape(target, attRoutate, [&](int x, int y, const Color&) {
        result[std::size_t(x) + std::size_t(y) * target.width()] =
            SourceAt(source, x, y).r > kShapeAlpha ? TexturePainter::MaskC : TexturePainter::DMaskC;
    });
    return result;
}

std::vector<std::shared_ptr<engine::Atlas>> SkeletonAtlasPainter::GetSkeletonData(
    const engine::SkeletonAnimation* skeletonAnimation) {
    // A missing skeleton gives an empty list, so callers need no null test of their own before
    // looping.
    if (skeletonAnimation == nullptr || !skeletonAnimation->skeletonDataAsset) return {};
    return skeletonAnimation->skeletonDataAsset->atlasAssets();
}

// Builds each page by walking its regions: plain regions are copied as they are, painted ones are
// mixed with their painter's canvas. Both lists are emptied first and then grow together, so the
// same index in each always means the same atlas page.
void SkeletonAtlasPainter::WriteAtlasTexture2Ds(std::vector<Texture2DRef>& arrAtlas,
                                                std::vector<Texture2DRef>& arrMaskAtlas) {
    const auto atlases = GetSkeletonData(_skeletonAnimation.Get());
    arrAtlas.clear();
    arrMaskAtlas.clear();
    engine::Skeleton* skeleton = _skeletonAnimation ? _skeletonAnimation->skeleton() : nullptr;
    // One picture page (and mask page) per atlas page that has regions: an atlas of one page gives one
    // entry as it always did, and the regions of an atlas spread over several pages each land in a page
    // of their own rather than on top of one another in the first one.
    auto pagesOf = [](const engine::Atlas& atlas) {
        // Pages are told apart by address and kept in the order their regions first name them. The
        // bare pointers stay valid because the atlases list keeps the atlases alive during the
        // whole write.
        std::vector<const engine::AtlasPage*> pages;
        for (const auto& region : atlas.regions())
            if (region->page && std::find(pages.begin(), pages.end(), region->page.get()) == pages.end())
                pages.push_back(region->page.get());
        return pages;
    };
    for (const auto& atlas : atlases) {
        const auto atlasPages = atlas ? pagesOf(*atlas) : std::vector<const engine::AtlasPage*>{};
        if (atlasPages.empty()) {
            // The empty pair holds the atlas's place, so later entries do not shift.
            arrAtlas.push_back(nullptr);
            arrMaskAtlas.push_back(nullptr);
            continue;
        }
        for (const engine::AtlasPage* onPage : atlasPages) {
            Texture2DRef page, mask;
            for (const auto& region : atlas->regions()) {
                if (region->page.get() != onPage) continue;
                const int pageW = region->page->width, pageH = region->page->height;
                if (!page) {
                    page = Texture2D::Create(pageW, pageH, engine::TextureFormat::RGBA32, false, false);
                    page->SetName(WithoutExtension(region->page->name));
                    page->SetFilterMode(engine::FilterMode::Point);
                    // Regions rarely cover a whole page, and the gaps between them are never
                    // written again, so they have to start out transparent.
                    page->Fill(Color(0, 0, 0, 0));
                }
                const Block block = BlockOf(*region, pageH);
                const Texture2DRef target = RegionTexture(*region);
                if (drawAffix.empty() || region->name.find(drawAffix) == std::string::npos) {
                    // The pixels go back exactly as the page stores them, turned or not. A region
                    // without a readable picture leaves its block transparent.
                    if (target) page->SetPixels(block.x, block.y, block.w, block.h, target->GetPixels());
                } else {
                    // The way from region to painter goes through names: the slot is looked up by
                    // the region's name, then the first bound painter whose object bears the
                    // slot's name is taken.
                    const engine::Slot* slot = skeleton ? skeleton->FindSlot(region->name) : nullptr;
                    TexturePainterManager* painter = nullptr;
                    if (slot != nullptr)
                        for (const PainterNode& node : _listPainters)
                            if (TexturePainterManager* m = node.painter.Get(); m && m->gameObject()->name() == slot->name()) {
                                painter = m;
                                break;
                            }
                    // Without a painter, a picture or a canvas there is nothing to mix, and the
                    // region's block stays transparent.
                    if (painter == nullptr || !target || !painter->Rt()) continue;
                    const RenderTextureRef& rt = painter->Rt();
                    {
                        const Texture2DRef paint = ReadBack(rt, rt->width(), rt->height(), engine::TextureFormat::RGBA32);
                        page->SetPixels(block.x, block.y, block.w, block.h, Sampling(*paint, *target, region->rotate));
                    }
                    // The mask page is made at the first painted region that gets this far, so a
                    // page with plain regions only hands back a null mask.
                    if (!mask) {
                        mask = Texture2D::Create(pageW, pageH, engine::TextureFormat::RGB24, false, false);
                        mask->SetName(page->name() + maskAffix);
                        mask->SetFilterMode(engine::FilterMode::Point);
                        mask->Fill(TexturePainter::DMaskC);
                    }
                    // A painter without a particle texture leaves its block at the DMaskC the page
                    // was filled with.
                    if (painter->PMRt()) {
                        const Texture2DRef particles =
                            ReadBack(painter->PMRt(), rt->width(), rt->height(), engine::TextureFormat::RGB24);
                        mask->SetPixels(block.x, block.y, block.w, block.h,
                                        SamplingMask(*particles, *target, region->rotate));
                    }
                    // ReadBack left one of the painter's textures bound as the target; it is
                    // released before the next region.
                    engine::Graphics::SetRenderTarget(nullptr);
                }
                page->Apply(false);
                if (mask) mask->Apply(false);
            }
            arrAtlas.push_back(page);
            arrMaskAtlas.push_back(mask);
        }
    }
}

// Works on the bound nodes, so InitPainters has to run first. A painter whose picture or mask page
// is not found is logged and keeps what it shows, while the others are still loaded.
void SkeletonAtlasPainter::ReflashAtlases(const std::vector<Texture2DRef>& texture2Ds,
                                          const std::vector<Texture2DRef>& maskTexture2Ds) {
    if (texture2Ds.empty()) {
        engine::LogError("Textures is Null!");
        return;
    }
    for (const PainterNode& node : _listPainters) {
        TexturePainterManager* painter = node.painter.Get();
        if (painter == nullptr || !node.region || !node.region->page) continue;
        const engine::AtlasRegion& region = *node.region;
        // Saved pages are named without extension, as WriteAtlasTexture2Ds names them: "hero"
        // matches the atlas page "hero.png". Atlas pages with another extension find no match
        // here.
        auto page = std::find_if(texture2Ds.begin(), texture2Ds.end(), [&](const Texture2DRef& t) {
            return t && t->name() + ".png" == region.page->name;
        });
        if (page == texture2Ds.end()) {
            engine::LogError("Texture Error!");
            continue;
        }
        // With the default affix the mask for "hero" must be named "hero_mask".
        auto mask = std::find_if(maskTexture2Ds.begin(), maskTexture2Ds.end(), [&](const Texture2DRef& t) {
            return t && t->name() == (*page)->name() + maskAffix;
        });
        if (mask == maskTexture2Ds.end()) {
            engine::LogError("Mask Texture Error!");
            continue;
        }
        // The flip uses the saved page's height, but the region's place and size are not scaled,
        // so a saved page must have the same size as the atlas page.
        const Block block = BlockOf(region, (*page)->height());
        auto cut = [&](const Texture2D& from, engine::TextureFormat format) {
            auto texture = Texture2D::Create(block.w, block.h, format, false, true);
            texture->SetPixels(from.GetPixels(block.x, block.y, block.w, block.h));
            texture->Apply(false);
            return texture;
        };
        auto picture = cut(**page, engine::TextureFormat::RGBA32);
        auto particles = cut(**mask, engine::TextureFormat::RGB24);
        painter->SetRtFromTex(picture, particles);
        // Both blocks go at once: the painter holds its own copies in its render textures.
    }
}

// The copy goes through a temporary render texture, so the source's own pixels need not be
// readable by the CPU.
Texture2DRef SkeletonAtlasPainter::TextureToTexture2D(const TextureRef& texture) {
    if (!texture) return nullptr;
    const int w = texture->width(), h = texture->height();
    auto copy = Texture2D::Create(w, h, engine::TextureFormat::RGBA32, false, false);
    copy->SetFilterMode(engine::FilterMode::Point);
    const auto previous = engine::Graphics::GetRenderTarget();
    auto temporary = engine::RenderTexture::GetTemporary(w, h, 0);
    temporary->SetFilterMode(engine::FilterMode::Point);
    engine::Graphics::Blit(*texture, temporary);
    engine::Graphics::SetRenderTarget(temporary);
    copy->ReadPixels({0, 0, float(w), float(h)}, 0, 0, false);
    copy->Apply(false);
    // The former target is put back before the temporary is released, so the released texture is
    // not left bound.
    engine::Graphics::SetRenderTarget(previous);
    engine::RenderTexture::ReleaseTemporary(temporary);
    return copy;
}

} // namespace SkeletonPainter
