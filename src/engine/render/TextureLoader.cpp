/*
 * Teaches Resources to turn picture files into textures: the registered callback reads the bytes,
 * decodes them into a fresh texture and returns an empty pointer if either step fails.
 */
#include "engine/render/TextureLoader.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Texture2D.h"
#include "engine/templates/Resources.h"

namespace engine {

void RegisterTextureLoader() {
    Resources::RegisterLoader<Texture2D>({".png", ".jpg", ".jpeg"}, [](const std::filesystem::path& file,
                                                                      const std::string& path) {
        auto bytes = Files::ReadBytes(file);
        if (!bytes) return std::shared_ptr<Texture2D>();
        auto texture = Texture2D::Create(1, 1);
        if (!texture->LoadImage(*bytes)) {
            LogError("Resources: " + path + " is not a readable picture");
            return std::shared_ptr<Texture2D>();
        }
        // The stem drops folder and extension, so "Textures/hero.png" is named "hero".
        texture->SetName(file.stem().string());
        return texture;
    });
}

} // namespace engine
