/*
 * A set of free helpers for scene paths, rectangles, skeleton skins, textures, number lists, dates
 * and folders. They keep no state between calls. Bad input is mostly answered with an empty, null
 * or false result, and the number parsers and folder functions also log the reason. The path
 * lookup and both list parsers share Split, and the parsers read each part through ParseNumber.
 */
#include "foundation/VessmarkMainExtensions.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Device.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeletonrender/SkeletonGraphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/scene/SceneManager.h"

namespace fs = std::filesystem;

namespace VessmarkMain::Extensions {

namespace {

// The parts are views into the given text and must not outlive it. Empty parts are kept: "1,2,"
// gives "1", "2" and "", and an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, char delimiter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(delimiter, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

template <class N>
std::optional<N> ParseNumber(std::string_view part) {
    const std::string_view t = Trimmed(part);
    N value{};
    const char* begin = t.data();
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over.
    if (!t.empty() && t.front() == '+') ++begin;
    const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
    // The number must fill the whole part, so "12px" is refused, and so is "1.5" when a whole
    // number is wanted. A value out of the type's range fails through ec.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return value;
}

} // namespace

// Walks up the parents and puts each name in front, giving "Root/Panel/Button" without a leading
// slash.
std::string GetHierarchyPath(const engine::GameObject* obj) {
    if (obj == nullptr) return {};
    std::string path = obj->name();
    for (const engine::Transform* t = obj->transform()->parent(); t != nullptr; t = t->parent())
        path = t->name() + "/" + path;
    return path;
}

// Unlike the GameObject overload, this form starts with a slash. FindByHierarchyPath expects the
// form without it, since its first part must be a root's name.
std::string GetHierarchyPath(const engine::Transform* obj) {
    return obj == nullptr ? std::string() : "/" + GetHierarchyPath(obj->gameObject());
}

// Follows the path one level at a time and takes the first object with the right name on each. It
// does not go back to try a later sibling of the same name, so a path through duplicates can end
// in null although another branch would match.
engine::Transform* FindByHierarchyPath(std::string_view path) {
    if (path.empty()) return nullptr;
    const auto parts = Split(path, '/');
    engine::Scene* scene = engine::SceneManager::activeScene();
    if (scene == nullptr) return nullptr;
    engine::Transform* current = nullptr;
    for (engine::GameObject* root : scene->rootGameObjects()) {
        if (root->name() == parts[0]) {
            current = root->transform();
            break;
        }
    }
    for (std::size_t i = 1; current != nullptr && i < parts.size(); ++i) {
        engine::Transform* next = nullptr;
        for (std::size_t c = 0; c < static_cast<std::size_t>(current->childCount()); ++c) {
            if (current->GetChild(c)->name() == parts[i]) {
                next = current->GetChild(c);
                break;
            }
        }
        current = next;
    }
    return current;
}

// Fits the texture's aspect ratio into the box, scales the result and centres it. A 200 x 100
// texture in a 100 x 100 box at scale 1 has ratio 2, so the width decides and the result is {0,
// 25, 100, 50}. Rotated, the ratio is 0.5, the height decides and it is {25, 0, 50, 100}. A scale
// above 1 can make the offsets negative.
engine::Rect BestFit(float textureWidth, float textureHeight, float width, float height, float scale, bool isRotate) {
    const float a = isRotate ? textureHeight / textureWidth : textureWidth / textureHeight;
    float w, h;
    // A side of zero or less does not limit the fit, and the other side then sets the size.
    // Testing the height before dividing also avoids a division by zero.
    if (width <= 0 || (height > 0 && width / height >= a)) {
        h = height * scale;
        w = h * a;
    } else {
        w = width * scale;
        h = w / a;
    }
    return {(width - w) * 0.5f, (height - h) * 0.5f, w, h};
}

engine::Rect BestFit(const engine::Texture2D& tex, float width, float height, float scale, bool isRotate) {
    return BestFit(float(tex.width()), float(tex.height()), width, height, scale, isRotate);
}

// Rectangles that do not overlap give a negative width or height: spans 0 to 10 and 20 to 30 give
// x 20 and width -10. Callers have to check the sign before using the result as an area.
engine::Rect IntersectionWith(const engine::Rect& rect, const engine::Rect& other) {
    const float x = std::max(rect.xMin(), other.xMin());
    const float y = std::max(rect.yMin(), other.yMin());
    return {x, y, std::min(rect.xMax(), other.xMax()) - x, std::min(rect.yMax(), other.yMax()) - y};
}

void ChangeSkin(engine::SkeletonGraphic* sg, std::string_view skinName) {
    if (sg == nullptr || sg->skeleton() == nullptr) return;
    // When the skin cannot be set, the slots and the mesh stay as they are.
    if (!sg->skeleton()->SetSkin(skinName)) return;
    sg->skeleton()->SetSlotsToSetupPose();
    sg->UpdateMesh();
}

void ChangeSkin(engine::SkeletonAnimation* sg, std::string_view skinName) {
    if (sg == nullptr || sg->skeleton() == nullptr) return;
    if (!sg->skeleton()->SetSkin(skinName)) return;
    sg->skeleton()->SetSlotsToSetupPose();
    // The slot reset above also undoes what the animation had set on the slots, so the state is
    // applied again before the mesh is built.
    sg->ApplyState();
    sg->RebuildMesh();
}

int CountCornersVisibleFrom(const engine::RectTransform* rectTransform, const engine::Camera* camera) {
    if (rectTransform == nullptr || camera == nullptr) return 0;
    engine::Vector3 corners[4];
    rectTransform->GetWorldCorners(corners);
    const float width = float(engine::Device::screenWidth()), height = float(engine::Device::screenHeight());
    int visible = 0;
    for (const engine::Vector3& corner : corners) {
        const engine::Vector3 p = camera->WorldToScreenPoint(corner);
        // The right and top borders are exclusive: on a screen 100 wide, a corner at x 99.5 counts
        // and one at 100 does not.
        if (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height) ++visible;
    }
    return visible;
}

std::vector<std::shared_ptr<engine::Texture2D>> ToTextureArray(const std::vector<std::shared_ptr<engine::Texture>>& list) {
    std::vector<std::shared_ptr<engine::Texture2D>> out;
    out.reserve(list.size());
    // An entry that is not a Texture2D becomes null instead of being left out, so the indices
    // still match those of the input.
    for (const auto& item : list) out.push_back(std::dynamic_pointer_cast<engine::Texture2D>(item));
    return out;
}

// Copies a region of the atlas into a new texture. The full size limits the region, while the
// texture's real width is used to step from row to row. An empty region or an unreadable texture
// gives null.
std::shared_ptr<engine::Texture2D> CreateTextureFromAtlas(const engine::Texture2D& mainTexture, const engine::Rect& rect,
                                                          int fullWidth, int fullHeight) {
    const int x0 = std::clamp(static_cast<int>(rect.x), 0, fullWidth);
    const int y0 = std::clamp(static_cast<int>(rect.y), 0, fullHeight);
    // This limit only takes effect at the atlas edge. With x 90, width 20 and full width 100 the
    // last column is 99, so the output holds columns 90 to 99 and then repeats column 99 ten
    // times.
    const int lastColumn = std::min(static_cast<int>(rect.width) + x0, fullWidth - 1);
    const int lastRow = std::min(static_cast<int>(rect.height) + y0, fullHeight - 1);
    const int width = std::clamp(static_cast<int>(rect.width), 0, fullWidth);
    const int height = std::clamp(static_cast<int>(rect.height), 0, fullHeight);
    if (width == 0 || height == 0 || !mainTexture.isReadable()) return nullptr;
    const std::vector<engine::Color32> source = mainTexture.GetPixels32();
    const int sourceWidth = mainTexture.width();
    std::vector<engine::Color32> out(static_cast<std::size_t>(width) * height);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const int column = std::min(x0 + j, lastColumn), row = std::min(y0 + i, lastRow);
            const std::size_t at = static_cast<std::size_t>(row) * sourceWidth + column;
            // If the full size given is larger than the texture, the index can pass the end of the
            // pixels. Such output pixels keep their initial value.
            if (at < source.size()) out[static_cast<std::size_t>(i) * width + j] = source[at];
        }
    }
    auto texture = engine::Texture2D::Create(width, height, engine::TextureFormat::ARGB32, false);
    texture->SetPixels32(out);
    return texture;
}

// One bad part discards the whole list, so the caller gets all numbers or none. " 1, +2.5" gives 1
// and 2.5, but an empty text or a trailing delimiter fails because of the empty part.
std::optional<std::vector<float>> ToFloatArray(std::string_view str, char delimiter) {
    std::vector<float> out;
    for (std::string_view part : Split(str, delimiter)) {
        const auto value = ParseNumber<float>(part);
        if (!value) {
            engine::LogError("ToFloatArray: \"" + std::string(part) + "\" is not a number");
            return std::nullopt;
        }
        out.push_back(*value);
    }
    return out;
}
std::optional<std::vector<float>> ToFloatArray(std::string_view str, std::string_view delimiter) {
    // Only the first character of the delimiter is used, and an empty one means a comma.
    return ToFloatArray(str, delimiter.empty() ? ',' : delimiter.front());
}

// Follows the same all-or-nothing rule as ToFloatArray, and also writes a log line for each part
// it reaches.
std::optional<std::vector<int>> ToIntArray(std::string_view str, char delimiter) {
    std::vector<int> out;
    for (std::string_view part : Split(str, delimiter)) {
        engine::LogInfo("===>" + std::string(part) + "    with " + std::string(1, delimiter));
        const auto value = ParseNumber<int>(part);
        if (!value) {
            engine::LogError("ToIntArray: \"" + std::string(part) + "\" is not a whole number");
            return std::nullopt;
        }
        out.push_back(*value);
    }
    return out;
}
std::optional<std::vector<int>> ToIntArray(std::string_view str, std::string_view delimiter) {
    return ToIntArray(str, delimiter.empty() ? ',' : delimiter.front());
}

std::string GetQuovaDateString(const engine::DateTime& time) {
    char buf[32];
    // Every field after the year is padded to two digits, so 7:05:09 ends in "070509". With
    // four-digit years, the order of the texts is therefore the order of the times.
    std::snprintf(buf, sizeof buf, "%d%02d%02d%02d%02d%02d", time.year(), time.month(), time.day(), time.hour(),
                  time.minute(), time.second());
    return buf;
}

bool DeleteDirectory(const std::string& target_dir) {
    std::error_code ec;
    // Read-only files are made writable first, so they go too.
    for (fs::recursive_directory_iterator it(target_dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code perm;
        // A failure here is ignored, since the removal below decides the outcome.
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, perm);
    }
    ec.clear();
    // Only this call's error counts. A folder that does not exist is no error for remove_all, so
    // the answer is then true.
    fs::remove_all(target_dir, ec);
    if (ec) {
        engine::LogError("DeleteDirectory: " + target_dir + ": " + ec.message());
        return false;
    }
    return true;
}

// Moves the files folder by folder to the same relative place under the target, then deletes the
// source. It stops at the first failure without undoing anything, so some files may already be in
// the target while the rest remain in the source.
bool MoveDirectory(const std::string& source, const std::string& target) {
    // The platform separator is trimmed too: with "dir/" the files directly in "dir" would map onto
    // themselves, and deleting the "existing" destination would delete the file being moved.
    auto trim = [](std::string s) {
        while (s.size() > 1 && (s.back() == '\\' || s.back() == '/' || s.back() == ' ')) s.pop_back();
        return s;
    };
    const std::string from = trim(source), to = trim(target);
    std::error_code ec;
    // The files are collected before the first move, so the iterator does not walk a tree that is
    // changing. Only regular files are listed, so an empty folder is not recreated in the target.
    std::map<std::string, std::vector<fs::path>> byFolder;
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_regular_file(kind)) byFolder[it->path().parent_path().string()].push_back(it->path());
    }
    if (ec) {
        engine::LogError("MoveDirectory: cannot list " + from + ": " + ec.message());
        return false;
    }
    for (const auto& [folder, files] : byFolder) {
        std::string dest = folder;
        std::replace(dest.begin(), dest.end(), '\\', '/');
        // Maps the folder's path to the target: with "data/old" to "data/new", "data/old/img"
        // becomes "data/new/img". Stepping past the inserted text keeps the loop finite when the
        // target's name contains the source's, as with "a" to "ab".
        for (std::size_t at = 0; !from.empty() && (at = dest.find(from, at)) != std::string::npos; at += to.size())
            dest.replace(at, from.size(), to);
        fs::create_directories(dest, ec);
        if (ec) {
            engine::LogError("MoveDirectory: cannot create " + dest + ": " + ec.message());
            return false;
        }
        for (const auto& file : files) {
            const fs::path moved = fs::path(dest) / file.filename();
            std::error_code same;
            // Has to come before the removal below, which would otherwise delete the file that is
            // about to be moved.
            if (fs::equivalent(file, moved, same)) {
                engine::LogError("MoveDirectory: " + file.string() + " would move onto itself; kept");
                return false;
            }
            // Clears an existing file out of the way, so the moved one replaces it. The error left
            // here is overwritten by the rename.
            fs::remove(moved, ec);
            fs::rename(file, moved, ec);
            if (ec) {
                engine::LogError("MoveDirectory: cannot move " + file.string() + ": " + ec.message());
                return false;
            }
        }
    }
    // Reached only after every listed file has been moved, so an earlier failure leaves the source
    // folder in place.
    fs::remove_all(from, ec);
    if (ec) {
        engine::LogError("MoveDirectory: cannot delete " + from + ": " + ec.message());
        return false;
    }
    return true;
}

} // namespace VessmarkMain::Extensions
