#pragma once
// The shared cache of run-time textures decoded from byte assets: one texture per path and
// writability, counted references, and a loop that lets go of unreferenced textures about every two
// seconds. Main thread only; GetTexture and RemoveTexture are safe inside updates and callbacks.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/task/Task.h"
#include "foundation/ComponentSingleton.h"

struct TextureInfo {
    void SetCount(int value) { _count = value < 0 ? 0 : value; }
    int Count() const { return _count; }
    std::shared_ptr<engine::Texture2D> texture;
    bool writeable = false;
    std::string path;
    std::string gameObjectName;

private:
    int _count = 0;
};

class DynamicAssetManager : public ComponentSingleton<DynamicAssetManager> {
public:
    using TextureSource = std::function<std::shared_ptr<engine::Texture2D>(const std::string& path, bool nonReadable)>;
    // Throws (or answers none) when the bytes cannot be had.
    using BytesSource = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)>;
    static inline TextureSource LoadTextureDelegate;
    static inline BytesSource LoadTextureBytesDelegate;

    bool logDetails = false;
    bool isAutoCallRunaReleaseEnabled = true;

    // One call is one reference; the cache shares the texture with the caller. None (logged) on failure.
    std::shared_ptr<engine::Texture2D> GetTexture(const std::string& path, bool textureWritable, const std::string& name);
    // Gives one reference back; the texture goes in a later pass of the release loop.
    void RemoveTexture(const std::string& path, bool textureWritable);
    std::string LogStatusInfo() const;
    // A fully transparent 2 x 2 sprite, made on first use and shared for the rest of the run.
    static const std::shared_ptr<engine::Sprite>& transparentSprite();
    void DisposeDynamicAsset();

    static std::string KeyOf(const std::string& path, bool writable) { return path + "_" + (writable ? "True" : "False"); }
    const std::map<std::string, TextureInfo>& Cached() const { return mCached; }

protected:
    void Init() override;

private:
    engine::Task ReleaseLoop();
    void Prepare(engine::Texture2D& texture, const std::string& path) const;
    std::map<std::string, TextureInfo> mCached;
};
