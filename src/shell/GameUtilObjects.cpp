// Objects from templates, particles that remove themselves, layers and sorting, lookups, dynamic images
// and the dressable characters.
#include "content/ResourcesManager.h"
#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RendererComponent.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "foundation/DynamicAsset.h"
#include "foundation/RunaHelper.h"
#include "minigames/Model.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/GameUtil.h"
#include "shell/ParticleAutoDestruction.h"
#include "tables/PetConfigWrap.h"

using engine::GameObject;
using engine::Vector3;

namespace {

GameObject* Instantiate(const std::string& path) {
    // A path that loads nothing gives null, which the callers here pass on instead of placing a
    // clone.
    const auto prefab = ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>(path);
    return prefab ? prefab->Instantiate() : nullptr;
}

// A character's mesh: the skeleton's renderer on the character templates, a plain mesh renderer on a
// stand-in that is only a mesh.
engine::RendererComponent* CharacterMesh(GameObject* go) {
    // Null when the object has neither renderer; CreateNpc then leaves the sorting alone.
    if (auto* skeleton = go->GetComponent<engine::SkeletonRenderer>()) return skeleton;
    return go->GetComponent<engine::MeshRenderer>();
}

GameObject* ParticleClone(const std::string& particlesPath, GameObject* parent) {
    GameObject* clone = GameUtil::InstantiateDump(particlesPath, parent);
    // Logged here once for the three particle players, which then just return null.
    if (clone == nullptr) engine::LogError("[" + particlesPath + "]Can't find ParticleSystem Component");
    return clone;
}

// clone must not be null. The self-removal component is added before activation and Play, so it is
// in place when the particles start. When the clone's root has no ParticleSystem the result is
// null although the clone stays in the scene.
engine::ParticleSystem* Finish(GameObject* clone, bool autoDestroy, bool activate) {
    if (autoDestroy) clone->AddComponent<ParticleAutoDestruction>();
    if (activate) clone->SetActive(true);
    auto* ps = clone->GetComponent<engine::ParticleSystem>();
    if (ps != nullptr) ps->Play();
    return ps;
}

void EachRenderer(GameObject* go, bool includeInactive, const std::function<void(engine::RendererComponent&)>& fn) {
    // The search covers go itself as well as its descendants.
    for (auto* r : go->GetComponentsInChildren<engine::RendererComponent>(includeInactive)) fn(*r);
}

// Lets callers name a sprite with or without its ending: "star.png" and "star" both give "star".
// The test is case-sensitive, so "star.PNG" stays as it is.
std::string WithoutPng(std::string name) {
    constexpr std::string_view png = ".png";
    if (name.size() >= png.size() && name.compare(name.size() - png.size(), png.size(), png) == 0)
        name.resize(name.size() - png.size());
    return name;
}

} // namespace

GameObject* GameUtil::InstantiateDump(const std::string& path, GameObject* parent) {
    GameObject* clone = Instantiate(path);
    return clone ? AddChild(parent, clone, true) : nullptr;
}

GameObject* GameUtil::InstantiateDump(const std::string& path, engine::Transform* parent) {
    return InstantiateDump(path, parent ? parent->gameObject() : nullptr);
}

GameObject* GameUtil::InstantiateDumpObj(const std::string& path, GameObject* parent) {
    GameObject* clone = Instantiate(path);
    return clone ? AddChildObj(parent, clone) : nullptr;
}

GameObject* GameUtil::AddChild(GameObject* parent, GameObject* child, bool layerFollowParent) {
    if (child == nullptr) return nullptr;
    // Set on the child alone; SetGameObjectLayer is the method that walks down the descendants.
    if (layerFollowParent && parent != nullptr) child->SetLayer(parent->layer());
    // Kept across the change of parent and written back afterwards, so the child has the same
    // local scale under any parent. Rotation and position are reset instead, so callers that want
    // a placement must set it after this call.
    const Vector3 scale = child->transform()->localScale();
    child->transform()->SetParent(parent ? parent->transform() : nullptr, false);
    child->transform()->SetLocalScale(scale);
    child->transform()->SetLocalRotation(engine::Quaternion::identity());
    child->transform()->SetLocalPosition({0, 0, 0});
    return child;
}

GameObject* GameUtil::Clone(GameObject* go, GameObject* parent, bool active) {
    if (go == nullptr) return nullptr;
    // Without a parent the copy becomes a sibling of go.
    engine::Transform* under = parent ? parent->transform() : go->transform()->parent();
    GameObject* copy =
        engine::ObjectTemplate::Clone(*go, go->transform()->position(), go->transform()->rotation(), under);
    if (copy) copy->SetActive(active);
    return copy;
}

GameObject* GameUtil::cloneToNode(GameObject* oriObject, GameObject* parent) {
    if (oriObject == nullptr || parent == nullptr) return nullptr;
    GameObject* copy = engine::ObjectTemplate::Clone(*oriObject);
    if (copy == nullptr) return nullptr;
    // Written before the change of parent. SetParent with true keeps the world placement, so the
    // parent's scale does not change the copy's size; writing the scale afterwards would multiply
    // the parent's in.
    copy->transform()->SetLocalScale(oriObject->transform()->localScale());
    copy->transform()->SetParent(parent->transform(), true);
    copy->transform()->SetPosition(oriObject->transform()->position());
    return copy;
}

engine::Canvas* GameUtil::AddCanvasGo(GameObject* parent, const std::string& sortingLayerName, int sortingOrder,
                                      const std::string& name, bool addRayCaster) {
    GameObject* go = GameObject::Create(name.empty() ? "GameObject" : name);
    auto* canvas = go->AddComponent<engine::Canvas>();
    if (addRayCaster) go->AddComponent<engine::GraphicRaycaster>();
    go->transform()->SetParent(parent ? parent->transform() : nullptr, false);
    // World position, set after the parent, so the canvas sits at the world origin wherever the
    // parent is.
    go->transform()->SetPosition({0, 0, 0});
    go->transform()->SetLocalScale({1, 1, 1});
    // Without this a canvas nested in another one sorts with its parent, and the layer and order
    // below would have no effect.
    canvas->overrideSorting = true;
    canvas->SetSortingLayerName(sortingLayerName);
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
}

void GameUtil::SetLocalPositionX(GameObject* go, float pos) {
    // Changes a copy of the position and writes it back, which keeps the other two axes. go must
    // not be null, here and in the Y and Z forms.
    Vector3 p = go->transform()->localPosition();
    p.x = pos;
    go->transform()->SetLocalPosition(p);
}
void GameUtil::SetLocalPositionY(GameObject* go, float pos) {
    Vector3 p = go->transform()->localPosition();
    p.y = pos;
    go->transform()->SetLocalPosition(p);
}
void GameUtil::SetLocalPositionZ(GameObject* go, float pos) {
    Vector3 p = go->transform()->localPosition();
    p.z = pos;
    go->transform()->SetLocalPosition(p);
}

// Stores local and world values. The saved local scale is also the base scale the bounce, jelly
// and breath effects read, so call this while the object is at its resting size.
void GameUtil::saveCurrentPropertys(GameObject* go) {
    if (go == nullptr) return;
    DataManagerShortcuts::SaveCurrentLocalScale(go);
    DataManagerShortcuts::SaveCurrentLocalPosition(go);
    DataManagerShortcuts::SaveCurrentLocalRotation(go);
    DataManagerShortcuts::SaveCurrentPosition(go);
    DataManagerShortcuts::SaveCurrentRotation(go);
}

engine::ParticleSystem* GameUtil::PlayParticleFromResource(const std::string& particlesPath, GameObject* parent,
                                                           Vector3 position, float scale,
                                                           const std::string& sortingLayerName, int sortingOrder,
                                                           bool autoDestroy) {
    GameObject* clone = ParticleClone(particlesPath, parent);
    if (clone == nullptr) return nullptr;
    SetRendererOrderAndLayerRecursive(clone, &sortingLayerName, sortingOrder);
    // A world position, written after InstantiateDump has put the clone at its parent's origin.
    // The scale replaces the template's own.
    clone->transform()->SetPosition(position);
    clone->transform()->SetLocalScale({scale, scale, scale});
    SetRendererOrderAndLayer(clone, &sortingLayerName, sortingOrder);
    return Finish(clone, autoDestroy, true);
}

engine::ParticleSystem* GameUtil::PlayParticleFromResource2(const std::string& particlesPath, GameObject* parent,
                                                            const Vector3* position, bool autoDestroy) {
    GameObject* clone = ParticleClone(particlesPath, parent);
    if (clone == nullptr) return nullptr;
    // A given position is in world space; without one the clone sits at its parent's origin.
    if (position) clone->transform()->SetPosition(*position);
    else clone->transform()->SetLocalPosition({0, 0, 0});
    clone->transform()->SetLocalScale({1, 1, 1});
    // Does not activate the clone, so a template saved inactive stays inactive, unlike with the
    // other two players.
    return Finish(clone, autoDestroy, false);
}

engine::ParticleSystem* GameUtil::PlayParticleFromResourceNew(const std::string& particlesPath, GameObject* parent,
                                                              Vector3 localposition, bool autoDestroy) {
    GameObject* clone = ParticleClone(particlesPath, parent);
    if (clone == nullptr) return nullptr;
    // Local to the parent. Scale and sorting stay as the template has them.
    clone->transform()->SetLocalPosition(localposition);
    return Finish(clone, autoDestroy, true);
}

void GameUtil::SetRendererOrderAndLayer(GameObject* go, const std::string* LayerName, int order) {
    if (go == nullptr) return;
    auto* r = go->GetComponent<engine::RendererComponent>();
    if (r == nullptr) return;
    // A null name changes only the order and keeps the sorting layer.
    if (LayerName) r->SetSortingLayerName(*LayerName);
    r->SetSortingOrder(order);
}

void GameUtil::SetRendererOrderAndLayerRecursive(GameObject* go, const std::string* LayerName, int order) {
    // Here a null name stops everything, including the order, unlike in the single-object form.
    if (LayerName == nullptr || go == nullptr) return;
    SetRendererOrderAndLayer(go, LayerName, order);
    // Each level gets the same order, and an object without a renderer does not stop the walk to
    // its children.
    for (std::size_t i = 0; i < go->childCount(); ++i) SetRendererOrderAndLayerRecursive(go->GetChild(i), LayerName, order);
}

void GameUtil::SetRendererLayer(GameObject* go, const std::string& layerName, bool includeChild) {
    if (go == nullptr) return;
    if (!includeChild) {
        if (auto* r = go->GetComponent<engine::RendererComponent>()) r->SetSortingLayerName(layerName);
        return;
    }
    // Inactive children are included, so parts shown later already have the right layer.
    EachRenderer(go, true, [&](engine::RendererComponent& r) { r.SetSortingLayerName(layerName); });
}

void GameUtil::AutoSetPrefabSorting(GameObject* go, const std::string& sortingName, int minOrder) {
    if (go == nullptr) return;
    EachRenderer(go, false, [&](engine::RendererComponent& r) {
        r.SetSortingLayerName(sortingName);
        // Adds to the order instead of replacing it, so parts keep their places among themselves:
        // 0 and 2 with minOrder 100 become 100 and 102. A second call adds again and gives 200 and
        // 202. Inactive parts are skipped.
        r.SetSortingOrder(r.sortingOrder() + minOrder);
    });
}

void GameUtil::SetGameObjectLayer(engine::Transform* transform, int layer, bool recursive) {
    if (transform == nullptr) return;
    GameObject* go = transform->gameObject();
    for (std::size_t i = 0; i < go->childCount(); ++i) {
        GameObject* child = go->GetChild(i);
        child->SetLayer(layer);
        // The child's own layer is set above, because the call sets only what lies below the
        // transform it is given.
        if (recursive) SetGameObjectLayer(child->transform(), layer, true);
    }
}

void GameUtil::DisableChildRaycastTarget(GameObject* go, bool includeSelf) {
    if (go == nullptr) return;
    for (auto* g : go->GetComponentsInChildren<engine::Graphic>(true)) {
        // The search returns go's own graphics too, so they have to be filtered out here.
        if (!includeSelf && g->gameObject() == go) continue;
        g->raycastTarget = false;
    }
}

GameObject* GameUtil::FindGameObject(const std::string& name, GameObject* parent) {
    if (parent == nullptr) return GameObject::Find(name);
    return RunaHelper::FindGameObjectByNameInAllChildren(parent, name);
}

// To bring back something that Hide switched off, pass a parent: without one FindGameObject finds
// only active objects.
GameObject* GameUtil::Show(const std::string& name, GameObject* parent) {
    GameObject* go = FindGameObject(name, parent);
    if (go) go->SetActive(true);
    return go;
}

GameObject* GameUtil::Hide(const std::string& name, GameObject* parent) {
    GameObject* go = FindGameObject(name, parent);
    if (go) go->SetActive(false);
    return go;
}

void GameUtil::setDynamicSprite(GameObject* obj, const std::string* path, const std::string& spritename, bool reLoad,
                                bool resize) {
    if (obj == nullptr || path == nullptr || spritename.empty()) return;
    auto* image = obj->GetComponent<DynamicAsset>();
    if (image == nullptr) return;
    const std::string name = WithoutPng(spritename);
    // The same name again changes nothing, unless the name is all there is: a template that names its
    // sprite without a picture behind it would otherwise stay blank (the item bar's back button).
    if (image->spriteName() == name && image->dynamicAssetData() != nullptr) return;
    // An empty path keeps the picture data already stored and only switches the sprite inside it.
    if (!path->empty()) {
        std::string folder = *path;
        // The folder itself names the many-sprite asset: "ui/icons/" and "ui/icons" both load
        // "ui/icons.png.asset". If that fails, the old data stays and the new name is still
        // applied to it.
        if (folder.back() == '/') folder.pop_back();
        if (auto data = ResourcesManager::LoadByRelativePath<DynamicAssetData>(folder + ".png.asset"))
            image->StoreAssetData(std::move(data));
    }
    // Data first, then the name, then the load, which needs both.
    image->SetSpriteName(name);
    image->LoadTexture(reLoad);
    image->isAutoNativeSize = resize;
}

void GameUtil::changeDynamicSprite(GameObject* obj, const std::string& path, const std::string& spritename, bool reLoad,
                                   bool resize) {
    if (obj == nullptr) return;
    auto* image = obj->GetComponent<DynamicAsset>();
    if (image == nullptr) return;
    const std::string name = WithoutPng(spritename);
    std::string folder = path;
    if (folder.empty() || folder.back() != '/') folder += '/';
    // Each sprite has an asset of its own here: path "ui" and name "star.png" load
    // "ui/star.png.asset".
    auto data = ResourcesManager::LoadByRelativePath<DynamicAssetData>(folder + name + ".png.asset");
    // Leaves before anything is changed, so a missing asset keeps the old picture.
    if (!data) return;
    image->StoreAssetData(std::move(data));
    // The name carries its ending here, whereas setDynamicSprite stores it without one.
    image->SetSpriteName(name + ".png");
    image->LoadTexture(reLoad);
    image->isAutoNativeSize = resize;
}

Model* GameUtil::CreateNpc(const std::string& npcName, GameObject* sceneNpc, bool IsDefault) {
    // Sharing sceneNpc's parent is what lets its local placement be copied unchanged further down.
    GameObject* parent = sceneNpc ? sceneNpc->parent() : GameObject::Find("GameView");
    std::string path;
    ModelState kind = ModelState::Human;
    std::string initName;
    // True only when the name begins with "pet"; "pet" further inside a name does not count.
    const bool pet = npcName.rfind("pet", 0) == 0;
    if (pet) {
        const PetConfig* row = PetConfigWrap::Tem(npcName);
        if (row == nullptr) return nullptr;
        // The column is text, so it is compared with the word "false", not read as a boolean.
        const bool fish = row->npc_type == "false";
        path = fish ? "Prefab/npc/AdultMernaid" : "Prefab/npc/Adultpet";
        kind = fish ? ModelState::PetFish : ModelState::Pet;
        initName = npcName;
    } else {
        if (npcName.empty()) return nullptr;
        path = "Prefab/npc/" + npcName;
        // Only the last character goes to init: "Adult3" loads "Prefab/npc/Adult3" and passes "3".
        // The empty name was refused above, so the subtraction cannot wrap around.
        initName = npcName.substr(npcName.size() - 1);
    }
    GameObject* clone = InstantiateDump(path, parent);
    if (clone == nullptr) return nullptr;
    // All pets come from two shared templates, so the clone takes the pet's own name to be found
    // by.
    if (pet) clone->SetName(npcName);
    if (sceneNpc) {
        // Has to follow InstantiateDump, which resets position and rotation.
        clone->transform()->SetLocalPosition(sceneNpc->transform()->localPosition());
        clone->transform()->SetLocalScale(sceneNpc->transform()->localScale());
        clone->transform()->SetLocalRotation(sceneNpc->transform()->localRotation());
        // The templates draw through the skeleton's renderer, so that is the one that takes the scene
        // model's sorting; looking for a plain mesh renderer found none and every character drew at
        // the template's sorting.
        auto* from = CharacterMesh(sceneNpc);
        auto* to = CharacterMesh(clone);
        if (from && to) {
            to->SetSortingLayerID(from->sortingLayerID());
            to->SetSortingOrder(from->sortingOrder());
        }
    }
    Model* model = clone->GetComponent<Model>();
    // Runs last, when name, placement and sorting are already set. A template without a Model
    // gives null, though its clone stays in the scene.
    if (model) model->init(initName, kind, IsDefault);
    return model;
}
