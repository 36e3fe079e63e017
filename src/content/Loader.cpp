/*
 * Installs a delegate that loads a TextAsset by path and copies its bytes out, so the result
 * outlives the asset; a missing asset throws instead of giving nullopt.
 */
#include "content/Loader.h"

#include <stdexcept>
#include "content/ResourcesManager.h"
#include "foundation/DynamicAssetManager.h"

void Loader::InitLoader() {
    DynamicAssetManager::LoadTextureBytesDelegate = [](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
        auto asset = ResourcesManager::Load<engine::TextAsset>(path, false);
        if (!asset) throw std::runtime_error("no byte asset at " + path);
        return std::vector<std::uint8_t>(asset->data.begin(), asset->data.end());
    };
}
