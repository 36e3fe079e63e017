/*
 * Turns stored image descriptions into sprites. JSON passes through FromJson, directly or by way
 * of the loader that RegisterResourceLoader installs, and becomes a list of sprite entries plus
 * optional trim data. Lookups hand out pointers into that list, so adding or removing entries can
 * leave earlier pointers dangling. Built sprites are kept twice: each entry holds its last one,
 * while mSpriteDict keeps the first result under a name and is asked before the entries.
 */
#include "foundation/DynamicAssetData.h"

#include <algorithm>
#include <sstream>
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/templates/Resources.h"

// With an origin of 100 x 80 and a trimRect at (10, 20) sized 40 x 40, this gives (10 + 20 - 50,
// 20 + 20 - 40) = (-20, 0). Dividing by 2.0f keeps the half unit of an odd origin size.
engine::Vector2 TrimInfo::GetCenterOffset() const {
    return {trimRect.x + trimRect.width / 2 - originWidth / 2.0f, trimRect.y + trimRect.height / 2 - originHeight / 2.0f};
}

const engine::FieldTable& TrimInfo::Fields() {
    // Built on the first call and shared afterwards. The strings are the keys of stored content,
    // so renaming one leaves that field at its default for existing descriptions.
    static const engine::FieldTable table = engine::FieldTable::Of<TrimInfo>()
                                                .Add("originWidth", &TrimInfo::originWidth)
                                                .Add("originHeight", &TrimInfo::originHeight)
                                                .Add("trimRect", &TrimInfo::trimRect);
    return table;
}

const engine::FieldTable& SpriteInfo::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<SpriteInfo>()
                                                .Add("name", &SpriteInfo::name)
                                                .Add("rect", &SpriteInfo::rect)
                                                .Add("border", &SpriteInfo::border)
                                                .Add("pivot", &SpriteInfo::pivot)
                                                .Add("textureGUID", &SpriteInfo::textureGUID)
                                                .Add("originalName", &SpriteInfo::originalName)
                                                .Add("alignment", &SpriteInfo::alignment);
    return table;
}

std::optional<DynamicAssetData> DynamicAssetData::FromJson(const engine::Json& json, const std::string& source) {
    if (!json.is_object()) {
        engine::LogError("The image description " + source + " is not a JSON object");
        return std::nullopt;
    }
    DynamicAssetData data;
    auto text = [&json](const char* key, std::string& into) {
        if (auto it = json.find(key); it != json.end() && it->is_string()) into = it->get<std::string>();
    };
    text("name", data.name);
    text("path", data.path);
    if (auto it = json.find("trimInfo"); it != json.end() && it->is_object()) {
        TrimInfo trim;
        TrimInfo::Fields().Overlay(&trim, *it, source);
        data.trimInfo = trim;
    }
    if (auto it = json.find("sprites"); it != json.end() && it->is_array())
        for (const auto& item : *it) {
            SpriteInfo info;
            // An item that is not an object still adds a default entry, so the indices taken by
            // RectAt keep matching the JSON array.
            if (item.is_object()) SpriteInfo::Fields().Overlay(&info, item, source);
            data.sprites.push_back(std::move(info));
        }
    return data;
}

void DynamicAssetData::RegisterResourceLoader() {
    engine::Resources::RegisterLoader<DynamicAssetData>({".asset", ".json"}, [](const std::filesystem::path& file, const std::string& path) {
        const auto text = engine::Files::ReadText(file);
        const auto json = text ? engine::ParseJson(*text) : std::nullopt;
        // Only text that fails to parse is logged here; a parsed document that is not an object is
        // logged by FromJson. Either way the loader returns null.
        if (text && !json) engine::LogError("The image description " + path + " is not JSON");
        auto data = json ? FromJson(*json, path) : std::nullopt;
        return data ? std::make_shared<DynamicAssetData>(std::move(*data)) : std::shared_ptr<DynamicAssetData>();
    });
}

std::shared_ptr<engine::Sprite> SpriteInfo::CreateSprite(const std::shared_ptr<engine::Texture2D>& texture, bool forceReload) {
    if (!texture) return nullptr;
    // The given texture is not compared with the one the sprite was built on, so a caller that
    // switches textures has to pass forceReload or set isDirty.
    if (sprite && sprite->texture() && !isDirty && !forceReload) return sprite;
    engine::Rect area = rect;
    isDirty = false;
    const float width = static_cast<float>(texture->width()), height = static_cast<float>(texture->height());
    // One zero side replaces both sizes. Only the copy changes, so a later rebuild on a texture of
    // another size starts from the stored rect again.
    if (area.width == 0 || area.height == 0) {
        area.width = width;
        area.height = height;
    }
    // Clamps the edges rather than the size: on a texture 256 wide, x = 200 with width 100 gives
    // right = min(300, 256) = 256 and a width of 56.
    float left = std::max(area.x, 0.0f), right = std::min(area.x + area.width, width);
    float bottom = std::max(area.y, 0.0f), top = std::min(area.y + area.height, height);
    sprite = engine::Sprite::Create(texture, {left, bottom, right - left, top - bottom}, pivot, 100.0f, 1, engine::SpriteMeshType::FullRect, border);
    if (sprite) sprite->SetName(name.empty() ? texture->name() : name);
    return sprite;
}

SpriteInfo* DynamicAssetData::GetSpriteInfo(const std::string& spriteName) {
    return const_cast<SpriteInfo*>(static_cast<const DynamicAssetData&>(*this).GetSpriteInfo(spriteName));
}

const SpriteInfo* DynamicAssetData::GetSpriteInfo(const std::string& spriteName) const {
    // Two passes are needed: a single loop testing both conditions would return whichever entry
    // came first, and an unnamed entry late in the list would lose to an earlier exact match.
    for (const auto& s : sprites)
        if (s.name.empty()) return &s;
    for (const auto& s : sprites)
        if (s.name == spriteName) return &s;
    return nullptr;
}

bool DynamicAssetData::Contains(const std::string& spriteName) const {
    // Compares names exactly, so it can answer false for a name that GetSpriteInfo resolves
    // through an unnamed entry.
    return std::any_of(sprites.begin(), sprites.end(), [&](const SpriteInfo& s) { return s.name == spriteName; });
}

std::vector<SpriteInfo> DynamicAssetData::GetListOfSprites(const std::string& match) const {
    if (match.empty()) return sprites;
    auto lower = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return t;
    };
    std::vector<std::string> words;
    std::istringstream in(lower(match));
    for (std::string w; std::getline(in, w, ' ');)
        if (!w.empty()) words.push_back(w);
    std::vector<SpriteInfo> result;
    for (const auto& s : sprites) {
        if (s.name.empty()) continue;
        const std::string n = lower(s.name);
        // Word order does not matter: "Red hat" matches "hat_red_01". A match of spaces alone
        // yields no words, which all_of accepts, so every named entry is returned. The results are
        // copies; editing them leaves `sprites` unchanged.
        if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return n.find(w) != std::string::npos; })) result.push_back(s);
    }
    return result;
}

const SpriteInfo* DynamicAssetData::RectAt(int index) const {
    return index < 0 || index >= Count() ? nullptr : &sprites[static_cast<std::size_t>(index)];
}

void DynamicAssetData::Add(const std::string& spriteName, const engine::Rect& rect, const std::string& guid) {
    for (auto& s : sprites)
        if (s.name == spriteName) {
            // Updating in place keeps the entry's position, border and pivot.
            s.rect = rect;
            s.textureGUID = guid;
            return;
        }
    SpriteInfo info;
    info.name = spriteName;
    info.rect = rect;
    info.textureGUID = guid;
    sprites.push_back(std::move(info));
}

void DynamicAssetData::Remove(const SpriteInfo& info) {
    auto same = [&info](const SpriteInfo& s) {
        return s.name == info.name && s.rect.x == info.rect.x && s.rect.y == info.rect.y && s.rect.width == info.rect.width &&
            s.rect.height == info.rect.height;
    };
    // Erases the first equal entry only, so duplicates need one call each. Coordinates are
    // compared exactly, without tolerance.
    if (auto it = std::find_if(sprites.begin(), sprites.end(), same); it != sprites.end()) sprites.erase(it);
}

void DynamicAssetData::Remove(const std::vector<SpriteInfo>& infos) {
    for (const auto& info : infos) Remove(info);
}

std::shared_ptr<engine::Sprite> DynamicAssetData::GetSprite(const std::string& spriteName, const std::shared_ptr<engine::Texture2D>& texture) {
    // A cached name is answered without looking at `texture` or the entries. On a miss the name
    // must match exactly; unnamed entries do not stand in here as they do in GetSpriteInfo.
    if (auto it = mSpriteDict.find(spriteName); it != mSpriteDict.end()) return it->second;
    for (auto& s : sprites)
        if (s.name == spriteName) return GetSprite(s, texture);
    return nullptr;
}

std::shared_ptr<engine::Sprite> DynamicAssetData::GetSprite(SpriteInfo& info, const std::shared_ptr<engine::Texture2D>& texture) {
    if (auto it = mSpriteDict.find(info.name); it != mSpriteDict.end()) return it->second;
    auto made = info.CreateSprite(texture, false);
    info.sprite = made;
    mSpriteDict[info.name] = made;
    return made;
}
