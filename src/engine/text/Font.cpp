/*
 * Turns a font name and a character into a rasterised glyph on one shared atlas page. Load finds
 * the file through the name table, or takes the name as a path, and caches the font. GetGlyph
 * picks the face that has the character, renders it with FreeType, packs the bitmap into the atlas
 * and remembers the result. New pixels only mark the page dirty until atlasTexture applies them,
 * so that has to be called after the glyphs are fetched and before drawing. A full page is wiped
 * and its version raised, which makes glyph rectangles handed out earlier useless.
 */
#include "engine/text/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct FontFile {
    std::string path;
    int face = 0;
};

// Where the game's font names live on this system. The two CJK names share one CJK font.
std::map<std::string, FontFile>& Names() {
    static std::map<std::string, FontFile> names = {
        {"Font/SourceHanSansSC-Bold", {kCjk, 0}},
        {"Font/simhei", {kCjk, 0}},
        {"Font/Berlin X-Bold", {kDejaVuBold, 0}},
        {"Arial", {kDejaVu, 0}},
        {"DejaVuSans", {kDejaVu, 0}},
        {"DejaVuSans-Bold", {kDejaVuBold, 0}},
    };
    return names;
}

// One FreeType instance for the whole process, started on first use and never shut down, so a face
// can still be released late. Load checks for null before it opens a file.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) LogError("text: FreeType does not start");
        return l;
    }();
    return lib;
}

constexpr int kAtlasSize = 1024;
// Empty pixels around each glyph: the page is sampled bilinearly, and without the gap a glyph's
// edge would pick up its neighbour.
constexpr int kPad = 1;

struct GlyphKey {
    // The Font whose face draws the glyph, not the one that was asked, so fonts that fall back to
    // the same face share its entries.
    const void* face;
    char32_t code;
    int size;
    bool bold;
    bool operator==(const GlyphKey& o) const { return face == o.face && code == o.code && size == o.size && bold == o.bold; }
};
struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const {
        return std::hash<const void*>()(k.face) ^ (std::size_t(k.code) * 2654435761u) ^ (std::size_t(k.size) << 20) ^
            (k.bold ? 0x9e3779b9u : 0u);
    }
};

// One Alpha8 page with shelf packing; when full it starts over and the version changes.
struct Atlas {
    std::shared_ptr<Texture2D> texture;
    std::unordered_map<GlyphKey, Font::Glyph, GlyphKeyHash> glyphs;
    int shelfX = kPad, shelfY = kPad, shelfHeight = 0;
    // Starts at 1, so a TextMesh that was never generated, with version 0, counts as out of date.
    unsigned version = 1;
    bool dirty = false;

    Atlas() {
        texture = Texture2D::Create(kAtlasSize, kAtlasSize, TextureFormat::Alpha8);
        texture->SetName("GlyphAtlas");
        texture->SetWrapMode(TextureWrapMode::Clamp);
        texture->SetFilterMode(FilterMode::Bilinear);
    }
    void Reset() {
        glyphs.clear();
        // The gaps have to be emptied too, or new glyphs would blend with old pixels at their
        // edges.
        texture->Fill(Color::clear());
        shelfX = shelfY = kPad;
        shelfHeight = 0;
        ++version;
        dirty = true;
    }
    // Finds room for w x h; false when the page is full.
    bool Place(int w, int h, int& x, int& y) {
        // More than 1022 pixels in either direction does not fit even an empty page.
        if (w + 2 * kPad > kAtlasSize || h + 2 * kPad > kAtlasSize) return false;
        // The row is used up: the next one starts above its tallest glyph. If that is 12 pixels
        // high, the first row is at y 1 and the second at 1 + 12 + 1 = 14.
        if (shelfX + w + kPad > kAtlasSize) {
            shelfX = kPad;
            shelfY += shelfHeight + kPad;
            shelfHeight = 0;
        }
        if (shelfY + h + kPad > kAtlasSize) return false;
        x = shelfX;
        y = shelfY;
        shelfX += w + kPad;
        shelfHeight = std::max(shelfHeight, h);
        return true;
    }
};
Atlas& TheAtlas() {
    static Atlas* atlas = new Atlas(); // outlives every static text object
    return *atlas;
}
} // namespace

struct Font::Impl {
    std::string name;
    FT_Face face = nullptr;
    mutable std::map<int, LineMetrics> metrics;
    std::vector<std::shared_ptr<Font>> fallbacks;
    bool fallbacksResolved = false;

    // A face has one current size, shared by all its users, so each method sets it before it
    // measures or renders. Width 0 means the same as the height.
    void SetSize(int px) const { FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, px))); }
};

Font::Font(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}
Font::~Font() {
    if (m->face) FT_Done_Face(m->face);
}

namespace {
std::unordered_map<std::string, std::shared_ptr<Font>>& Cache() {
    static auto* cache = new std::unordered_map<std::string, std::shared_ptr<Font>>();
    return *cache;
}
std::set<std::string>& Failed() {
    static std::set<std::string> failed;
    return failed;
}
} // namespace

void Font::RegisterName(const std::string& name, const std::string& filePath, int faceIndex) {
    Names()[name] = {filePath, faceIndex};
    // Without this, Load would keep answering the font of the old file. Those who already hold
    // that font keep it.
    Cache().erase(name);
}

std::shared_ptr<Font> Font::Load(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    FontFile file;
    if (auto it = Names().find(name); it != Names().end()) file = it->second;
    else file = {name, 0};
    FT_Library lib = Library();
    FT_Face face = nullptr;
    if (!lib || !std::filesystem::exists(file.path) ||
        FT_New_Face(lib, file.path.c_str(), FT_Long(file.face), &face) != 0) {
        // Failures are not cached, so a later call tries the file again, but a name is logged only
        // once.
        if (Failed().insert(name).second) LogError("Font: cannot load font \"" + name + "\" (" + file.path + ")");
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    auto impl = std::make_unique<Impl>();
    impl->name = name;
    impl->face = face;
    auto font = std::make_shared<Font>(std::move(impl));
    cache[name] = font;
    return font;
}

std::shared_ptr<Font> Font::Default() { return Load("DejaVuSans"); }

const std::string& Font::name() const { return m->name; }

bool Font::HasGlyph(char32_t code) const { return FT_Get_Char_Index(m->face, FT_ULong(code)) != 0; }

Font::LineMetrics Font::Metrics(int pixelSize) const {
    auto it = m->metrics.find(pixelSize);
    if (it != m->metrics.end()) return it->second;
    m->SetSize(pixelSize);
    const FT_Size_Metrics& sm = m->face->size->metrics;
    // FreeType gives these in 64ths of a pixel: 832 means 13 pixels.
    LineMetrics lm{sm.ascender / 64.0f, sm.descender / 64.0f, sm.height / 64.0f};
    m->metrics[pixelSize] = lm;
    return lm;
}

float Font::Kerning(char32_t left, char32_t right, int pixelSize) const {
    if (!FT_HAS_KERNING(m->face)) return 0;
    FT_UInt a = FT_Get_Char_Index(m->face, FT_ULong(left)), b = FT_Get_Char_Index(m->face, FT_ULong(right));
    if (!a || !b) return 0;
    m->SetSize(pixelSize);
    FT_Vector k{};
    FT_Get_Kerning(m->face, a, b, FT_KERNING_DEFAULT, &k);
    return k.x / 64.0f;
}

const Font::Glyph& Font::GetGlyph(char32_t code, int pixelSize, bool bold) const {
    // The face that has the character: this one, else the first fallback that does.
    const Font* owner = this;
    if (!HasGlyph(code) && code >= 0x20) {
        if (!m->fallbacksResolved) {
            // Set before loading, so a fallback that cannot be loaded is not tried again for each
            // missing character.
            m->fallbacksResolved = true;
            for (const char* n : {"Font/simhei", "DejaVuSans"}) {
                auto f = Load(n);
                if (f && f.get() != this) m->fallbacks.push_back(f);
            }
        }
        // When no fallback has the character either, the owner stays this font and FreeType draws
        // its missing-glyph shape.
        for (const auto& f : m->fallbacks)
            if (f->HasGlyph(code)) {
                owner = f.get();
                break;
            }
    }
    Atlas& atlas = TheAtlas();
    GlyphKey key{owner, code, pixelSize, bold};
    if (auto it = atlas.glyphs.find(key); it != atlas.glyphs.end()) return it->second;

    FT_Face face = owner->m->face;
    owner->m->SetSize(pixelSize);
    Glyph g;
    if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face->glyph;
        float extra = 0;
        if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // Synthetic bold: thicken the outline by a 24th of the size, and advance as much more.
            FT_Pos strength = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
            // At 24 pixels the em is 1536 units of 1/64 pixel, so the strength is 64 and the
            // advance grows by 1 pixel. Only the outline is thickened here, so the advance is
            // raised separately.
            FT_Outline_Embolden(&slot->outline, strength);
            extra = strength / 64.0f;
        }
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
        const FT_Bitmap& bm = slot->bitmap;
        g.advance = slot->advance.x / 64.0f + extra;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(bm.width);
        g.height = int(bm.rows);
        // A space has no pixels: it takes no room on the page and is cached with its advance
        // alone.
        if (g.width > 0 && g.height > 0) {
            int x = 0, y = 0;
            if (!atlas.Place(g.width, g.height, x, y)) {
                LogWarning("Font: the glyph atlas is full; starting it over");
                atlas.Reset();
                atlas.Place(g.width, g.height, x, y);
            }
            // Bitmap rows run top-down, texture rows bottom-up: the bitmap's top row goes highest.
            std::vector<std::uint8_t> block(std::size_t(g.width) * g.height);
            for (int r = 0; r < g.height; ++r) {
                const unsigned char* src = bm.buffer + std::ptrdiff_t(r) * bm.pitch;
                std::copy(src, src + g.width, block.begin() + std::ptrdiff_t(g.height - 1 - r) * g.width);
            }
            atlas.texture->SetRawBlock(x, y, g.width, g.height, block.data());
            atlas.dirty = true;
            g.uv = Rect(float(x) / kAtlasSize, float(y) / kAtlasSize, float(g.width) / kAtlasSize,
                        float(g.height) / kAtlasSize);
        }
    }
    // A glyph that failed to load is stored too, empty and with advance 0, so it is not tried
    // again. The map's nodes do not move when it grows, which keeps earlier references good.
    return atlas.glyphs.emplace(key, g).first->second;
}

const std::shared_ptr<Texture2D>& Font::atlasTexture() {
    Atlas& atlas = TheAtlas();
    if (atlas.dirty) {
        atlas.texture->Apply(false);
        atlas.dirty = false;
    }
    return atlas.texture;
}

unsigned Font::glyphAtlasVersion() { return TheAtlas().version; }

} // namespace engine
