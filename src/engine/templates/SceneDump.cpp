/*
 * Writes the active objects of the loaded scenes, and of the engine's kept scene, as one JSON
 * document for reading. The walk goes from scenes to root objects and down through children, and
 * each object lists its components with their field values taken through the registered type's
 * reflection. Each object also gets a screen point when one can be worked out, from its canvas for
 * UI and from the main camera otherwise. The file writer at the end only formats and stores that
 * result.
 */
#include "engine/templates/SceneDump.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Files.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

// Lists longer than this are written as their length: a mesh's vertices or a pixel array would bury
// everything else in the file.
constexpr std::size_t kLongList = 32;

// Works in place and goes down through nested arrays and objects. An array of 32 items stays and
// has its items shortened in turn; one of 33 becomes {"count": 33} and its contents are not
// visited.
void Shorten(Json& value) {
    if (value.is_array()) {
        if (value.size() > kLongList) {
            value = Json{{"count", value.size()}};
            return;
        }
        for (Json& item : value) Shorten(item);
    } else if (value.is_object()) {
        for (auto& [key, item] : value.items()) Shorten(item);
    }
}

Json DumpComponent(Component& component) {
    Json out = Json::object();
    // A component without a registered type still appears, with its enabled flag but no fields, so
    // the dump shows that it is there.
    const ComponentType* type = ComponentTypes::Of(component);
    out["type"] = type ? type->name : std::string("(unregistered)");
    out["enabled"] = component.enabled();
    if (type && type->fields) {
        Json fields = type->fields->Write(type->record(component), FieldPass::Values);
        Shorten(fields);
        out["fields"] = std::move(fields);
    }
    return out;
}

Json DumpObject(const GameObject& object) {
    Json out = Json::object();
    out["name"] = object.name();
    out["tag"] = object.tag();
    out["layer"] = LayerMask::LayerToName(object.layer());
    const Vector3 p = object.transform()->position();
    out["position"] = Json::array({p.x, p.y, p.z});
    if (const std::optional<Vector2> screen = ScreenPointOf(object)) out["screen"] = Json::array({screen->x, screen->y});
    Json components = Json::array();
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* c = object.GetComponentAt(i);
        // The transform is left out because the object's world position is already written above;
        // for UI objects this leaves out the RectTransform fields as well.
        if (c == nullptr || c->isDestroyed() || c == object.transform()) continue;
        components.push_back(DumpComponent(*c));
    }
    out["components"] = std::move(components);
    Json children = Json::array();
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        const GameObject* child = object.GetChild(i);
        // An inactive child is skipped together with everything below it.
        if (child && !child->isDestroyed() && child->activeInHierarchy()) children.push_back(DumpObject(*child));
    }
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

Json DumpScene(const Scene& scene) {
    Json objects = Json::array();
    for (GameObject* root : scene.rootGameObjects())
        if (root && !root->isDestroyed() && root->activeInHierarchy()) objects.push_back(DumpObject(*root));
    return Json{{"name", scene.name()}, {"objects", std::move(objects)}};
}

} // namespace

// None for an inactive object, or when the camera path is taken and there is no main camera. A
// RectTransform without a canvas above it also takes the camera path.
std::optional<Vector2> ScreenPointOf(const GameObject& object) {
    if (!object.activeInHierarchy()) return std::nullopt;
    const Vector3 world = object.transform()->position();
    if (dynamic_cast<const RectTransform*>(object.transform()) != nullptr) {
        if (const Canvas* canvas = object.GetComponentInParent<Canvas>()) {
            // `cam` is a local copy that must outlive the call below, which gets its address, or
            // null when the root canvas has no world camera.
            const std::optional<RenderCamera> cam = const_cast<Canvas*>(canvas)->rootCanvas()->worldCamera();
            return RectTransformUtility::WorldToScreenPoint(cam ? &*cam : nullptr, world);
        }
    }
    const Camera* cam = Camera::Main();
    if (cam == nullptr) return std::nullopt;
    Vector3 at = world;
    // The first enabled collider on the object or below it moves the point to the middle of its
    // bounds, since the transform's own position may lie outside the shape. With x 2 and width 4
    // the point is at x 4; z stays the transform's because the bounds are flat.
    for (const Collider2D* c : object.GetComponentsInChildren<Collider2D>())
        if (c->isActiveAndEnabled()) {
            const Rect b = c->bounds();
            at = {b.x + b.width / 2, b.y + b.height / 2, world.z};
            break;
        }
    const Vector3 p = cam->WorldToScreenPoint(at);
    return Vector2{p.x, p.y};
}

Json DumpScenes() {
    Json scenes = Json::array();
    for (Scene* scene : SceneManager::loadedScenes())
        if (scene) scenes.push_back(DumpScene(*scene));
    // The kept scene is added after the loaded ones, in the same form, so its objects appear in
    // the list too.
    if (Scene* kept = Engine::Current().keptScene()) scenes.push_back(DumpScene(*kept));
    Scene* active = SceneManager::activeScene();
    // Without an active scene the name is an empty string, so the key is present either way.
    return Json{{"activeScene", active ? active->name() : std::string()}, {"scenes", std::move(scenes)}};
}

bool WriteSceneDump(const std::filesystem::path& file) {
    if (!Files::AtomicWriteText(file, DumpJsonPretty(DumpScenes(), 1) + "\n")) {
        LogError("SceneDump: cannot write " + file.string());
        return false;
    }
    return true;
}

} // namespace engine
