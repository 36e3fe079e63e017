#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/json/Json.h"

namespace engine {

class AssetSource;
class GameObject;
class Transform;
class Scene;
using SceneBuilder = std::function<void(Scene&)>;

// An object tree as a JSON document: objects with name, active flag, tag, layer and local placement,
// their components by registered type name with field values (ComponentTypes, FieldReflection), and
// their children:
//
//     {"name": "Pet", "active": true, "tag": "Animal", "layer": 0 (or a layer name: "UI"),
//      "position": {"x": 0, "y": 1, "z": 0}, "euler": {"z": 90}, "scale": {"x": 1, "y": 1, "z": 1},
//      "components": [{"type": "Spinner", "enabled": true, "fields": {"speed": 3, "head": {"ref": "Head"}}}],
//      "children": [{"name": "Head"}]}
//
// ("rotation" {"x","y","z","w"} may stand instead of "euler"; every member is optional.) A UI object
// lists {"type": "RectTransform", "fields": {"anchorMin", "anchorMax", "sizeDelta", "pivot",
// "anchoredPosition"}} first among its components; it replaces the plain Transform. Links between
// parts of the tree are remapped to the copy (see LinkFields.h). A plain value; copying it copies the
// document.
class ObjectTemplate {
public:
    ObjectTemplate() = default;
    explicit ObjectTemplate(Json document, std::string name = {});
    // None (logged with the name) for malformed text or a document that is not an object.
    static std::optional<ObjectTemplate> Parse(std::string_view text, std::string name = {});
    // A snapshot of a live object and its subtree (registered components only; others are logged and
    // left out). Links into the subtree become relative, links outside it keep their target.
    static ObjectTemplate FromObject(const GameObject& root);

    const Json& document() const { return m_document; }
    const std::string& name() const { return m_name; }
    // Where the template's asset links look first (the package it came from); none for the built-in
    // resources alone. Every instantiation and every copy of the template keeps it.
    void SetAssetSource(std::shared_ptr<const AssetSource> source) { m_source = std::move(source); }
    const std::shared_ptr<const AssetSource>& assetSource() const { return m_source; }

    // A new object tree under `parent` (the active scene's root when none) with the template's local
    // placement, or at a world position and rotation. Every field (links included) is set before the
    // first Awake; creation hooks of active components have run when the call returns. The parent (or
    // scene) owns the result. Safe inside hooks and callbacks. None (logged) for an empty template.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    GameObject* Instantiate(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;

    // The tree as a new root of `scene`, keeping the template's name (scene documents).
    GameObject* InstantiateInScene(Scene& scene) const;

    // A scene as data, {"roots": [object, ...]} with objects as above; empty (logged) for a document
    // without a roots list. The builder keeps its own copy of the document.
    // Links in it look in `source` first (see SetAssetSource).
    static SceneBuilder SceneFromDocument(const Json& document, const std::string& name,
                                          std::shared_ptr<const AssetSource> source = nullptr);
    // For Engine::SetSceneResolver: scenes from the built-in resources' "Scenes/<name>.scene"; an empty
    // builder for names without such a file.
    static std::function<SceneBuilder(const std::string&)> ResourceSceneResolver();

    // Copies of a live object: links inside it point into the copy. With `worldPositionStays` the copy
    // keeps the original's world placement under the new parent, else its local values.
    static GameObject* Clone(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
    static GameObject* Clone(const GameObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);

private:
    GameObject* Build(Transform* parent, const Vector3* position, const Quaternion* rotation,
                      Scene* scene = nullptr) const;
    Json m_document;
    std::string m_name;
    std::shared_ptr<const AssetSource> m_source;
};

} // namespace engine
