/*
 * Shares run-time textures between users by counting references per path and writability.
 * GetTexture loads or reuses a texture and adds one reference, and RemoveTexture takes one away
 * without freeing anything. The coroutine started by Init later drops textures whose count is zero
 * but leaves their entries in mCached, so a new request finds the entry and loads the picture
 * again.
 */
#include "foundation/DynamicAssetManager.h"

#include <cstdio>
#include <stdexcept>
#include "engine/core/Log.h"
#include "engine/templates/Resources.h"

void DynamicAssetManager::Init() {
    ComponentSingleton<DynamicAssetManager>::Init();
    StartCoroutine(ReleaseLoop());
}

void DynamicAssetManager::Prepare(engine::Texture2D& texture, const std::string& path) const {
    // "pets/cat.png" is named "cat.png"; a path without a slash is used whole.
    auto slash = path.find_last_of('/');
    texture.SetName(slash == std::string::npos ? path : path.substr(slash + 1));
    texture.SetWrapMode(engine::TextureWrapMode::Clamp);
}

std::shared_ptr<engine::Texture2D> DynamicAssetManager::GetTexture(const std::string& path, bool textureWritable, const std::string& name) {
    const std::string key = KeyOf(path, textureWritable);
    try {
        if (!LoadTextureDelegate && !LoadTextureBytesDelegate) throw std::runtime_error("LoadTextureDelegate not set yet!");
        TextureInfo entry;
        bool counted = false;
        const bool known = mCached.count(key) != 0;
        if (known) {
            // Works on a copy that is written back only on success. A failed load therefore leaves
            // the stored count as it was, and a null return must not be paired with RemoveTexture.
            entry = mCached[key];
            if (entry.texture) {
                entry.SetCount(entry.Count() + 1);
                counted = true;
                // The bytes branch starts from a 2 x 2 texture, so a width above 2 marks a
                // finished picture that can be returned at once. A narrower one goes through the
                // code below again; `counted` then stops the same call from adding a second
                // reference.
                if (entry.texture->width() > 2) {
                    mCached[key] = entry;
                    return entry.texture;
                }
            }
        } else {
            entry.path = path;
            entry.gameObjectName = name;
            entry.writeable = textureWritable;
        }
        // LoadTextureDelegate takes precedence; the bytes delegate is used only when it is not
        // set.
        if (LoadTextureDelegate) {
            if (!entry.texture) {
                auto texture = LoadTextureDelegate(path, !textureWritable);
                if (!texture) {
                    engine::LogError("load failed: " + path);
                    return nullptr;
                }
                entry.texture = texture;
            }
            Prepare(*entry.texture, path);
        } else {
            auto bytes = LoadTextureBytesDelegate(path);
            if (!bytes) throw std::runtime_error("no bytes for " + path);
            if (!entry.texture) entry.texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGBA32, false);
            // The decoder renames the texture, so it is named after decoding.
            entry.texture->LoadImage(*bytes, !textureWritable);
            Prepare(*entry.texture, path);
        }
        if (!counted) entry.SetCount(entry.Count() + 1);
        mCached[key] = entry;
        return entry.texture;
    } catch (const std::exception& e) {
        engine::LogError("Load Faild:" + path + "\n" + e.what() + "\n");
        return nullptr;
    }
}

void DynamicAssetManager::RemoveTexture(const std::string& path, bool textureWritable) {
    if (path.empty()) return;
    // Writability is part of the lookup, so pass the same flag that was given to GetTexture.
    const std::string key = KeyOf(path, textureWritable);
    auto it = mCached.find(key);
    if (it == mCached.end()) {
        engine::LogWarning("not find: " + key);
        return;
    }
    it->second.SetCount(it->second.Count() - 1);
}

engine::Task DynamicAssetManager::ReleaseLoop() {
    while (enabled() && gameObject()->activeInHierarchy()) {
        if (logDetails) engine::LogInfo(LogStatusInfo());
        co_await engine::WaitForSeconds(1);
        std::vector<std::string> keys;
        // The keys are copied because other code can change mCached during the waits below, which
        // could invalidate a live iterator. Each key is looked up afresh after its wait.
        for (const auto& [key, info] : mCached) keys.push_back(key);
        for (const auto& key : keys) {
            co_await engine::NextFrame{};
            auto it = mCached.find(key);
            // One entry is checked per frame, which spreads the releases out. The count is read
            // after the wait, so a texture requested again in the meantime is kept.
            if (it != mCached.end() && it->second.Count() == 0) it->second.texture.reset();
        }
        co_await engine::WaitForSeconds(1);
        if (isAutoCallRunaReleaseEnabled) DisposeDynamicAsset();
    }
}

const std::shared_ptr<engine::Sprite>& DynamicAssetManager::transparentSprite() {
    // Created on the first call and then shared by all callers, so changing the returned sprite
    // changes it everywhere.
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto texture = engine::Texture2D::Create(2, 2, engine::TextureFormat::RGBA32, false);
        texture->Fill(engine::Color{1, 1, 1, 0});
        texture->Apply(false, false);
        auto made = engine::Sprite::Create(texture, {0, 0, 2, 2}, {0, 0}, 100.0f, 0, engine::SpriteMeshType::FullRect);
        made->SetName("transparentSprite");
        return made;
    }();
    return sprite;
}

void DynamicAssetManager::DisposeDynamicAsset() { engine::Resources::UnloadUnusedAssets(); }

std::string DynamicAssetManager::LogStatusInfo() const {
    int live = 0;
    double totalMb = 0;
    std::string lines;
    for (const auto& [key, info] : mCached) {
        // Entries whose texture was released stay in the map and are left out of both the list and
        // the totals.
        if (!info.texture) continue;
        ++live;
        const double mb = static_cast<double>(info.texture->memorySize()) / 1048576.0;
        totalMb += mb;
        char buffer[512];
        // snprintf cuts a line at 511 characters, so a very long path shortens the output instead
        // of overrunning the buffer.
        std::snprintf(buffer, sizeof buffer, "References: %d <-- <color=green>%.1fMB %-60s</color> writable: %-10s   GO: <color=green>%s</color>\n",
                      info.Count(), mb, info.path.c_str(), info.writeable ? "True" : "False", info.gameObjectName.c_str());
        lines += buffer;
    }
    char head[256];
    std::snprintf(head, sizeof head, "Total Textures: %d  <color=red>Memories: %.1fMB/%.1fMB</color>\n", live, totalMb, totalMb);
    std::string text = head + lines;
    for (auto& c : text)
        if (c == '\\') c = '/';
    return text;
}
