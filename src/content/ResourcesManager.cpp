/*
 * Holds the untyped load and the path helpers that the typed loads in the header share. A load
 * asks the package managers first when the pattern allows, then the built-in resources, and the
 * first hit ends the search. SetGameFolderName must run before sub-game loads, since relative
 * paths and the fallback to the main package both build on the prefix it sets.
 */
#include "content/ResourcesManager.h"

#include "engine/platform/Files.h"

// For "pet" the prefix becomes "Assets/Game/pet/".
void ResourcesManager::SetGameFolderName(const std::string& gameName) {
    GAME_FOLDER = gameName;
    SUBGAME_RESOURCES_DIRECTORY = "Assets/Game/" + gameName + "/";
}

// The search resumes after the inserted text, so a replacement containing the searched text cannot
// loop: "a" to "aa" turns "aba" into "aabaa". An empty search text would match forever, hence the
// early return.
std::string ResourcesManager::ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) text.replace(pos, from.size(), to);
    return text;
}

std::string ResourcesManager::ResourcesPathOf(const std::string& asset) {
    std::string path = asset;
    if (auto dot = path.find_last_of('.'); dot != std::string::npos) path = path.substr(0, dot);
    for (auto& c : path)
        if (c == '\\') c = '/';
    const std::string root = "Assets/Resources";
    if (auto at = path.rfind(root); at != std::string::npos) {
        path = path.substr(at + root.size());
        if (!path.empty() && path.front() == '/') path.erase(0, 1);
    }
    return path;
}

std::optional<std::string> ResourcesManager::LoadTextFile(const std::string& file_name) {
    // A missing file is an ordinary answer and is not logged; only a failed read is.
    if (file_name.empty() || !engine::Files::IsFile(file_name)) return std::nullopt;
    auto text = engine::Files::ReadText(file_name);
    if (!text) engine::LogError("Cannot read the file " + file_name);
    return text;
}

std::optional<std::vector<std::uint8_t>> ResourcesManager::LoadByteFile(const std::string& file_name) {
    if (file_name.empty() || !engine::Files::IsFile(file_name)) return std::nullopt;
    auto bytes = engine::Files::ReadBytes(file_name);
    if (!bytes) engine::LogError("Cannot read the file " + file_name);
    return bytes;
}

std::shared_ptr<void> ResourcesManager::Load(std::type_index type, const std::string& asset, bool isMainApp) {
    const auto pattern = LoadPattern->ResourcesLoadPatternEnum();
    if (pattern == LoadPatternEnum::AssetBundle || pattern == LoadPatternEnum::All) {
        const bool main = isMainApp || asset.find(MAINGAME_RESOURCES_DIRECTORY) != std::string::npos;
        AssetBundleManager* mainManager = AssetBundleManager::Instance();
        AssetBundleSubGameManager* subManager = AssetBundleSubGameManager::Instance();
        std::shared_ptr<void> found = main ? (mainManager ? mainManager->LoadAsset(type, asset) : nullptr)
                                           : (subManager ? subManager->LoadAsset(type, asset) : nullptr);
        if (found) return found;
        // With "pet" as the game, "Assets/Game/pet/Rig/pet.json" is asked for as
        // "Assets/MainApp/Rig/pet.json". A manager that is null counts as a miss.
        const std::string mainAsset = ReplaceAll(asset, SUBGAME_RESOURCES_DIRECTORY, MAINGAME_RESOURCES_DIRECTORY);
        if (mainManager) {
            if (auto fromMain = mainManager->LoadAsset(type, mainAsset)) {
                engine::LogWarning("Subapp res loading from main: " + asset);
                return fromMain;
            }
        }
    }
    // Under All this is the last resort; under Original the packages were never asked.
    if (pattern == LoadPatternEnum::Original || pattern == LoadPatternEnum::All) return LoadResources(type, asset);
    return nullptr;
}
