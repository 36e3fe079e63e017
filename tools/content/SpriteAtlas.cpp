/*
 * Draws sprites from their JSON descriptions and packs them into one page picture with a JSON list
 * of where each one lies. SynthesizeSpriteAtlas reads a whole description through ReadSprite and
 * passes the result to BuildSpriteAtlas, which can also be called directly with sprites made
 * elsewhere. Sprite order matters throughout, since placements are matched to sprites by index.
 */
#include "SpriteAtlas.h"

#include <set>
#include <stdexcept>

#include "ArtStyle.h"
#include "AtlasPacker.h"

namespace content {
namespace {

// Fills `out` from a list of exactly n numbers. A missing key leaves `out` untouched, so callers
// put their defaults there first.
void Pair(const nlohmann::json& s, const char* key, float* out, std::size_t n) {
    if (!s.contains(key)) return;
    const auto& v = s[key];
    if (!v.is_array() || v.size() != n) throw std::runtime_error(std::string("\"") + key + "\" is a list of " + std::to_string(n) + " numbers");
    for (std::size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) throw std::runtime_error(std::string("\"") + key + "\" is a list of numbers");
        out[i] = v[i].get<float>();
    }
}

} // namespace

SpriteSource ReadSprite(const nlohmann::json& s) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
        throw std::runtime_error("a sprite needs a \"name\"");
    SpriteSource sprite;
    sprite.name = s["name"].get<std::string>();
    // The size is read from the sprite itself for both kinds of picture; a width or height inside
    // "style" has no effect.
    const int width = s.value("width", 64), height = s.value("height", 64);
    nlohmann::json picture;
    std::string style;
    if (s.contains("style")) {
        const auto& st = s["style"];
        if (!st.is_object()) throw std::runtime_error("a sprite's \"style\" is an object");
        StyleSpec spec;
        // The style name is also kept outside this block for the border choice further down.
        spec.style = style = st.value("style", "icon");
        spec.width = width;
        spec.height = height;
        spec.color = st.value("color", "");
        spec.label = st.value("label", "");
        // Falling back to the sprite's name gives sprites without a "shapeKey" different keys, as
        // names within one atlas must differ.
        spec.shapeKey = st.value("shapeKey", sprite.name);
        picture = StyledPicture(spec);
    } else {
        // A plain sprite without shapes or background is a fully transparent picture of the given
        // size.
        picture = {{"width", width}, {"height", height}, {"background", s.value("background", "#00000000")}, {"shapes", s.contains("shapes") ? s["shapes"] : nlohmann::json::array()}};
    }
    sprite.image = SynthesizeImage(picture);
    float pivot[2] = {0.5f, 0.5f};
    Pair(s, "pivot", pivot, 2);
    sprite.pivotX = pivot[0];
    sprite.pivotY = pivot[1];
    // An explicit "border", even one of zeros, takes precedence over the one derived from the
    // button's size.
    if (style == "button" && !s.contains("border")) {
        const float b = float(ButtonBorder(width, height));
        for (float& side : sprite.border) side = b;
    }
    Pair(s, "border", sprite.border, 4);
    return sprite;
}

SpriteAtlasFiles BuildSpriteAtlas(const std::string& name, const std::string& picturePath, const std::vector<SpriteSource>& sprites,
                                  int pageSize) {
    std::set<std::string> names;
    std::vector<const Image*> images;
    for (const auto& s : sprites) {
        if (!names.insert(s.name).second) throw std::runtime_error("two sprites are named \"" + s.name + "\"");
        // These pointers refer into `sprites`, which must stay unchanged until packing is done.
        images.push_back(&s.image);
    }
    PackOptions options;
    options.maxPageSize = pageSize;
    PackedPages packed = PackPictures(images, options);
    // The description has no field saying which page a sprite is on, so a second page could not be
    // expressed.
    if (packed.pages.size() > 1) throw std::runtime_error("the sprites do not fit one page of " + std::to_string(pageSize));
    const Image& page = packed.pages.front();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const auto& s = sprites[i];
        const auto& at = packed.placements[i];
        // The packer counts y from the top and the description from the bottom: on a page 256
        // high, a sprite 96 high placed at y 10 gets 256 - 10 - 96 = 150.
        const float bottom = float(page.height - at.y - s.image.height);
        list.push_back({{"name", s.name},
                        {"rect", {{"x", at.x}, {"y", bottom}, {"width", s.image.width}, {"height", s.image.height}}},
                        {"border", {{"x", s.border[0]}, {"y", s.border[1]}, {"z", s.border[2]}, {"w", s.border[3]}}},
                        {"pivot", {{"x", s.pivotX}, {"y", s.pivotY}}},
                        {"textureGUID", ""},
                        {"originalName", s.name},
                        {"alignment", 0}});
    }
    SpriteAtlasFiles files;
    // The ordered JSON type keeps the keys in the order written here, where the plain one would
    // sort them by name.
    files.descriptionJson = nlohmann::ordered_json{{"name", name}, {"path", picturePath}, {"sprites", list}}.dump(1);
    files.pagePng = EncodeImagePng(page);
    if (files.pagePng.empty()) throw std::runtime_error("PNG encoding failed");
    return files;
}

SpriteAtlasFiles SynthesizeSpriteAtlas(const nlohmann::json& d, const std::string& name, const std::string& picturePath) {
    if (!d.is_object() || !d.contains("sprites") || !d["sprites"].is_array()) throw std::runtime_error("a sprite atlas needs a \"sprites\" list");
    std::vector<SpriteSource> sprites;
    // Every sprite is read and drawn before the page size is checked, so a bad sprite is reported
    // ahead of a bad "pageSize".
    for (const auto& s : d["sprites"]) sprites.push_back(ReadSprite(s));
    const int pageSize = d.value("pageSize", 2048);
    if (pageSize < 16 || pageSize > 4096) throw std::runtime_error("\"pageSize\" is 16..4096");
    return BuildSpriteAtlas(name, picturePath, sprites, pageSize);
}

} // namespace content
