/*
 * Turns a picture address into a cache file path and decodes that file into a new texture. The key
 * of an address is computed once and kept in a shared map, while the file itself is looked for
 * afresh on each call. A null result can therefore change once the file has appeared.
 */
#include "panels/promotion/NativeCachedFile.h"

#include <cctype>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Texture2D.h"
#include "foundation/CryptUtils.h"

std::map<std::string, std::string> NativeCachedFile::mCachedKey;

std::string NativeCachedFile::PICASSO_ROOT() { return engine::Folders::temporaryCache().generic_string() + "/cache/picasso-cache/"; }

std::string NativeCachedFile::GetPicassoKey(const std::string& url) {
    // The host's library names its files in lower case; the base library's digest is upper case.
    std::string key = CryptUtils::Md5(std::string_view(url));
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::shared_ptr<engine::Texture2D> NativeCachedFile::GetPicassoTexture(const std::string& url) {
    if (url.empty()) return nullptr;
    auto it = mCachedKey.find(url);
    // The key is stored even when the file turns out to be missing, so repeated calls for such a
    // picture skip the hashing.
    if (it == mCachedKey.end()) it = mCachedKey.emplace(url, GetPicassoKey(url)).first;
    const std::string file = PICASSO_ROOT() + it->second + ".1";
    if (!engine::Files::Exists(file)) {
        engine::LogInfo("File not in picasso cache: " + url);
        return nullptr;
    }
    const auto bytes = engine::Files::ReadBytes(file);
    auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::ARGB32);
    if (!bytes || !texture->LoadImage(bytes->data(), bytes->size())) {
        engine::LogWarning("the cached picture of " + url + " cannot be read");
        return nullptr;
    }
    // The object's own address gives a non-empty name that no other live texture made here shares.
    texture->SetName(std::to_string(reinterpret_cast<std::uintptr_t>(texture.get())));
    return texture;
}
