#pragma once
// What describes one run-time image: the byte asset holding the encoded picture, how it was trimmed
// when packed, and the named sprite rectangles cut from it. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/json/Json.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

struct TrimInfo {
    std::int32_t originWidth = 0;
    std::int32_t originHeight = 0;
    engine::Rect trimRect;
    // Centre of the kept part minus the centre of the untrimmed image.
    engine::Vector2 GetCenterOffset() const;
    static const engine::FieldTable& Fields();
};

struct SpriteInfo {
    std::string name; // empty: stands for any name
    engine::Rect rect; // width or height 0: the whole texture
    engine::Vector4 border; // left, bottom, right, top
    engine::Vector2 pivot{0.5f, 0.5f};
    std::string textureGUID;
    std::string originalName;
    int alignment = 0;
    bool isDirty = false;
    std::shared_ptr<engine::Sprite> sprite; // the last sprite built from this entry

    // The entry's sprite on `texture` (100 px a unit, extruded by 1, full-rectangle mesh), built
    // again only when forced, dirty, or when the last one or its texture is gone. The rectangle is
    // clamped to the texture; an empty one covers all of it. None without a texture. Shared with
    // the caller.
    std::shared_ptr<engine::Sprite> CreateSprite(const std::shared_ptr<engine::Texture2D>& texture, bool forceReload);
    // The stored fields (the sprite and the dirty flag are run-time only).
    static const engine::FieldTable& Fields();
};

class DynamicAssetData {
public:
    std::string name;
    std::string path;
    std::optional<TrimInfo> trimInfo;
    std::vector<SpriteInfo> sprites;

    // The record as the content stores it: a JSON object with "name", "path", "sprites" (each with
    // "name", "rect", "border", "pivot", "textureGUID", "originalName", "alignment") and an optional
    // "trimInfo" ("originWidth", "originHeight", "trimRect"). None (logged) for a document that is
    // not such an object; a mistyped member keeps its default.
    static std::optional<DynamicAssetData> FromJson(const engine::Json& json, const std::string& source);
    // Lets the built-in resources answer for image descriptions as the packages do. Without it a lookup
    // that misses the package (a pet without default art, which is allowed) ends in an error line.
    static void RegisterResourceLoader();

    int Count() const { return static_cast<int>(sprites.size()); }
    bool IsTrimValid() const { return trimInfo && trimInfo->originWidth != 0 && trimInfo->originHeight != 0; }
    // The first unnamed entry if there is one (it wins even over an exact match), else the first
    // entry of that name. Points into `sprites`.
    const SpriteInfo* GetSpriteInfo(const std::string& spriteName) const;
    SpriteInfo* GetSpriteInfo(const std::string& spriteName);
    bool Contains(const std::string& spriteName) const;
    // Entries whose lower-cased name holds every space-separated word of `match`; all entries for an empty match.
    std::vector<SpriteInfo> GetListOfSprites(const std::string& match) const;
    const SpriteInfo* RectAt(int index) const;
    void Add(const std::string& spriteName, const engine::Rect& rect, const std::string& guid);
    // Removes entries equal by name and rectangle.
    void Remove(const SpriteInfo& info);
    void Remove(const std::vector<SpriteInfo>& infos);

    // The named sprite on `texture`, kept in the sprite cache by name once built; none when no entry
    // has that name.
    std::shared_ptr<engine::Sprite> GetSprite(const std::string& spriteName, const std::shared_ptr<engine::Texture2D>& texture);
    std::shared_ptr<engine::Sprite> GetSprite(SpriteInfo& info, const std::shared_ptr<engine::Texture2D>& texture);

private:
    std::map<std::string, std::shared_ptr<engine::Sprite>> mSpriteDict;
};
