/*
 * Teaches the resource system to turn picture files into textures and sprites, and .mat files into
 * materials. The loaders read the file, decode it and see that the result has a name; a file that
 * cannot be read gives null with no message from here, while content that cannot be decoded is
 * logged and gives null.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/Resources.h"

namespace engine {

namespace {

std::shared_ptr<Texture2D> ReadPicture(const std::filesystem::path& file, const std::string& path) {
    auto bytes = Files::ReadBytes(file);
    if (!bytes) return nullptr;
    auto texture = Texture2D::Create(1, 1);
    if (!texture->LoadImage(*bytes)) {
        LogError("Resources: " + path + " is not a readable picture");
        return nullptr;
    }
    texture->SetName(file.stem().string());
    return texture;
}

} // namespace

std::shared_ptr<Material> ReadMaterial(std::string_view text, const std::string& path) {
    auto json = ParseJson(text);
    std::shared_ptr<Material> material;
    // The checks run left to right: contains is asked only of an object, and the codec sees only a
    // document that has a shader.
    if (!json || !json->is_object() || !json->contains("shader") ||
        !FieldCodec<std::shared_ptr<Material>>::Read(*json, material)) {
        LogError("Resources: " + path + " is not a material ({\"shader\": ..., \"properties\": {...}})");
        return nullptr;
    }
    // A name in the document wins; otherwise the path supplies one, so "Materials/Glow.mat"
    // becomes "Glow".
    if (material && material->name().empty()) material->SetName(std::filesystem::path(path).stem().string());
    return material;
}

// Each kind reads its own copy of the picture: a cache entry that shared another's would keep it
// alive past UnloadUnusedAssets.
void RegisterRenderTypes() {
    const std::vector<std::string> pictures{".png", ".jpg", ".jpeg"};
    Resources::RegisterLoader<Texture2D>(pictures, &ReadPicture);
    Resources::RegisterLoader<Texture>(pictures, [](const std::filesystem::path& file, const std::string& path) {
        return std::shared_ptr<Texture>(ReadPicture(file, path));
    });
    Resources::RegisterLoader<Sprite>(pictures, [](const std::filesystem::path& file, const std::string& path) {
        auto texture = ReadPicture(file, path);
        if (!texture) return std::shared_ptr<Sprite>();
        // Measured before the texture is moved into the sprite below. A 64x32 picture gives the
        // rectangle 0, 0, 64, 32.
        const Rect whole(0, 0, float(texture->width()), float(texture->height()));
        auto sprite = Sprite::Create(std::move(texture), whole, {0.5f, 0.5f});
        if (sprite) sprite->SetName(file.stem().string());
        return sprite;
    });
    Resources::RegisterLoader<Material>({".mat"}, [](const std::filesystem::path& file, const std::string& path) {
        auto text = Files::ReadText(file);
        return text ? ReadMaterial(*text, path) : nullptr;
    });
}

} // namespace engine
