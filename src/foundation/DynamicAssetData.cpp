#include "foundation/DynamicAssetData.h"

#include <algorithm>
#include <sstream>

engine::Vector2 TrimInfo::GetCenterOffset() const {
    return {trimRect.x + trimRect.width / 2 - originWidth / 2.0f, trimRect.y + trimRect.height / 2 - originHeight / 2.0f};
}

const SpriteInfo* DynamicAssetData::GetSpriteInfo(const std::string& spriteName) const {
    for (const auto& s : sprites)
        if (s.name.empty()) return &s;
    for (const auto& s : sprites)
        if (s.name == spriteName) return &s;
    return nullptr;
}

bool DynamicAssetData::Contains(const std::string& spriteName) const {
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
