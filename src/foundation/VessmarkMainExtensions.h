#pragma once
// Small extension operations of the base library: collection tests and picks, component lookup,
// scene-hierarchy paths, texture fitting, directory moves and a compact date text. Main thread (the
// scene and random parts); the rest is pure.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Camera;
class RectTransform;
class SkeletonAnimation;
class SkeletonGraphic;
class Texture;
class Texture2D;
class PointerEventData;
}

namespace VessmarkMain::Extensions {

// ---- collections ----

// True for none or an empty collection.
template <class C>
bool IsEmpty(const C* list) {
    return list == nullptr || list->empty();
}
template <class C>
bool IsEmpty(const C& list) {
    return list.empty();
}
template <class C>
bool IsNotEmpty(const C* list) {
    return !IsEmpty(list);
}
template <class C>
bool IsNotEmpty(const C& list) {
    return !list.empty();
}

// An element at a uniformly random index, from the shared generator; the type's default when empty.
template <class T>
T GetRandom(const std::vector<T>& list) {
    if (list.empty()) return T{};
    return list[static_cast<std::size_t>(engine::Random::Shared().Range(0, static_cast<int>(list.size())))];
}

// `length` elements from `offset` (clamped to the array).
template <class T>
std::vector<T> SubArray(const std::vector<T>& array, int offset, int length) {
    std::vector<T> out;
    for (int i = 0; i < length; ++i) {
        const int at = offset + i;
        if (at < 0 || at >= static_cast<int>(array.size())) break;
        out.push_back(array[static_cast<std::size_t>(at)]);
    }
    return out;
}

// Each element whose key was not seen before, in source order (the first occurrence wins).
template <class T, class KeySelector>
std::vector<T> DistinctBy(const std::vector<T>& source, KeySelector keySelector) {
    using Key = std::decay_t<decltype(keySelector(source.front()))>;
    std::vector<Key> seen;
    std::vector<T> out;
    for (const T& item : source) {
        Key key = keySelector(item);
        bool found = false;
        for (const Key& k : seen) found = found || k == key;
        if (found) continue;
        seen.push_back(std::move(key));
        out.push_back(item);
    }
    return out;
}

// ---- components and hierarchy ----

// The T on the script's object, added when missing; none without a script.
template <class T>
T* GetOrAddComponent(engine::Component* script) {
    if (script == nullptr || script->gameObject() == nullptr) return nullptr;
    return script->gameObject()->GetOrAddComponent<T>();
}

// "Root/Panel/Button" for the object form, "/Root/Panel/Button" for the transform form.
std::string GetHierarchyPath(const engine::GameObject* obj);
std::string GetHierarchyPath(const engine::Transform* obj);
// The first root of the active scene named by the first segment, then one named child per segment;
// none as soon as a step fails (a leading "/" finds nothing).
engine::Transform* FindByHierarchyPath(std::string_view path);

// Wears the named skin at once: slots back to their setup pose, the current animation applied again and
// the mesh rebuilt in the same frame. An unknown skin is logged and changes nothing; none does nothing.
void ChangeSkin(engine::SkeletonGraphic* sg, std::string_view skinName);
void ChangeSkin(engine::SkeletonAnimation* sg, std::string_view skinName);

// Press feedback for a UI button: replaces the down and up callbacks of its base-library listener
// (made when missing). Down shrinks it to 0.8 in 0.1 s when `doScale`; up grows it back after 0.1 s
// and, once it is back, calls `onClick` with the object (the release's event data is gone by then).
// Tween id "common_button_rotate".
void OnUpClick(engine::GameObject* go, std::function<void(engine::GameObject*, engine::PointerEventData*)> onClick,
               bool doScale);

// ---- geometry and textures ----

// The picture's rectangle fitted and centred in a width x height box, scaled by `scale`; with
// `isRotate` the picture is taken turned by a quarter.
engine::Rect BestFit(float textureWidth, float textureHeight, float width, float height, float scale, bool isRotate);
engine::Rect BestFit(const engine::Texture2D& tex, float width, float height, float scale, bool isRotate);
// Larger minima, smaller maxima minus them (negative sizes when apart).
engine::Rect IntersectionWith(const engine::Rect& rect, const engine::Rect& other);
// How many of the rectangle's four world corners the camera sees on the screen (0, 0, screen width,
// screen height); a corner on the right or top edge is outside. 0 without a rectangle or camera.
int CountCornersVisibleFrom(const engine::RectTransform* rectTransform, const engine::Camera* camera);
inline bool IsFullyVisibleFrom(const engine::RectTransform* rectTransform, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rectTransform, camera) == 4;
}
inline bool IsVisibleFrom(const engine::RectTransform* rectTransform, const engine::Camera* camera) {
    return CountCornersVisibleFrom(rectTransform, camera) > 0;
}
// One entry per element: the element when it is a 2D texture, none otherwise. Shares the textures.
std::vector<std::shared_ptr<engine::Texture2D>> ToTextureArray(const std::vector<std::shared_ptr<engine::Texture>>& list);

// A new readable texture of `rect` cut from a full-size picture, edge pixels repeating past its
// border; none for a zero width or height or an unreadable source. Not uploaded (the caller applies).
std::shared_ptr<engine::Texture2D> CreateTextureFromAtlas(const engine::Texture2D& mainTexture, const engine::Rect& rect,
                                                          int fullWidth, int fullHeight);

// ---- texts, numbers and folders ----

// Every part between delimiters as a number; none (logged) when a part does not parse, the empty
// text's one empty part included. The integer form logs "===>" + part + "    with " + delimiter first.
std::optional<std::vector<float>> ToFloatArray(std::string_view str, char delimiter);
std::optional<std::vector<float>> ToFloatArray(std::string_view str, std::string_view delimiter);
std::optional<std::vector<int>> ToIntArray(std::string_view str, char delimiter);
std::optional<std::vector<int>> ToIntArray(std::string_view str, std::string_view delimiter);

// "yyyyMMddHHmmss" with the year unpadded.
std::string GetQuovaDateString(const engine::DateTime& time);

// Deletes the folder and everything in it (read-only files included). False (logged) on failure.
bool DeleteDirectory(const std::string& target_dir);
// Moves every file below `source` to the same place below `target` (replacing files of the same
// name), then deletes `source`; empty folders are not recreated. False (logged) on failure.
bool MoveDirectory(const std::string& source, const std::string& target);

} // namespace VessmarkMain::Extensions
