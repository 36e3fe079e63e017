/*
 * Writes a live object tree as a JSON document and builds new trees from such documents. Building
 * takes two passes: BuildNode creates the objects and components and sets plain values, then Build
 * fills in the links, which may point at objects created later in the first pass. Link codecs
 * receive no context of their own, so they find the tree's root through a per-thread scope that
 * must be open while a tree is written or its links are read. Cloning is a write followed by a
 * build, and scene documents are built as one template per root.
 */
#include "engine/templates/ObjectTemplate.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/Resources.h"

namespace engine {

namespace {

// The tree links are relative to while a template is written or read. One per thread; nested
// instantiations (a creation hook that instantiates) each set their own and put the outer one back.
struct LinkScope {
    const GameObject* root = nullptr;
    const std::string* templateName = nullptr;
    LinkScope* outer = nullptr;
};
thread_local LinkScope* t_scope = nullptr;

// Opens a link scope for its own lifetime. t_scope points into this object and the scope points at
// the caller's name, so the guard must stay where it was made, end in reverse order of opening,
// and not outlive the name.
struct ScopeGuard {
    LinkScope scope;
    ScopeGuard(const GameObject* root, const std::string& name) {
        scope.root = root;
        scope.templateName = &name;
        scope.outer = t_scope;
        t_scope = &scope;
    }
    ~ScopeGuard() { t_scope = scope.outer; }
};

std::string Where() { return t_scope && t_scope->templateName ? "template " + *t_scope->templateName : "template"; }

// A member of the wrong kind counts as missing: a numeric "name" gives the fallback, without a
// warning. BoolMember does the same.
std::string StringMember(const Json& node, const char* key, std::string fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool BoolMember(const Json& node, const char* key, bool fallback) {
    auto it = node.find(key);
    return it != node.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// Sibling indices from `root` down to `target`; false when the target is not in root's subtree.
bool IndexPath(const GameObject* root, const GameObject* target, std::vector<int>& out) {
    // Climbs from the target to the root, so the indices arrive deepest first and are turned
    // round. For the third child of the root's first child it collects 2, 0 and returns 0, 2. The
    // root itself gives an empty path, which is still a success.
    std::vector<int> reversed;
    for (const GameObject* o = target; o; o = o->parent()) {
        if (o == root) {
            out.assign(reversed.rbegin(), reversed.rend());
            return true;
        }
        reversed.push_back(o->transform()->siblingIndex());
    }
    return false;
}

// A component whose links await the second pass. The handle is asked again then, because the
// component may be gone by that time. The fields point into the template's document, which must
// stay unchanged until the build ends; null means the entry had none.
struct Pending {
    ComponentHandle<Component> component;
    const ComponentType* type;
    const Json* fields;
};

// Creates one node and then its children, so a parent exists before anything is put under it.
// Components are added to pending in that same order, for Build's link pass.
GameObject* BuildNode(const Json& node, GameObject* parent, Scene* scene, std::vector<Pending>& pending,
                      const std::string& nameOverride) {
    const std::string name = nameOverride.empty() ? StringMember(node, "name", "GameObject") : nameOverride;
    const bool active = BoolMember(node, "active", true);
    // The scene matters only for a node without a parent; nodes below it are created under their
    // parent.
    GameObject* o = !parent && scene ? scene->CreateObject(name, active) : GameObject::Create(name, parent, active);
    o->SetTag(StringMember(node, "tag", "Untagged"));
    if (auto it = node.find("layer"); it != node.end()) {
        // A number, or a name the project's layers know ("UI", "Drawing").
        int layer = it->is_string() ? LayerMask::NameToLayer(it->get<std::string>()) : -1;
        // A name that resolves skips the numeric read. Numbers must be 0 to 31, so 32 is logged
        // and the object keeps the layer it was created with.
        if (layer >= 0 || (FieldCodec<int>::Read(*it, layer) && layer >= 0 && layer < 32)) o->SetLayer(layer);
        else LogWarning(Where() + ": object " + name + " has a bad layer (" + DumpJson(*it) + ")");
    }
    Transform* t = o->transform();
    if (auto it = node.find("position"); it != node.end()) {
        Vector3 p;
        if (FieldCodec<Vector3>::Read(*it, p)) t->SetLocalPosition(p);
    }
    // A "rotation" member wins over "euler" by being present, even if its value cannot be read.
    if (auto it = node.find("rotation"); it != node.end()) {
        Quaternion q = Quaternion::identity();
        if (FieldCodec<Quaternion>::Read(*it, q)) t->SetLocalRotation(q);
    } else if (auto e = node.find("euler"); e != node.end()) {
        Vector3 euler;
        if (FieldCodec<Vector3>::Read(*e, euler)) t->SetLocalEulerAngles(euler);
    }
    if (auto it = node.find("scale"); it != node.end()) {
        Vector3 s(1, 1, 1);
        if (FieldCodec<Vector3>::Read(*it, s)) t->SetLocalScale(s);
    }

    // The pose is set before the components are added. Adding a kind of Transform can replace the
    // plain one, so t must not be used from here on.
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
        for (const Json& entry : *comps) {
            const std::string typeName = entry.is_object() ? StringMember(entry, "type", "") : "";
            const ComponentType* type = ComponentTypes::Find(typeName);
            // An unknown type costs only this component; the rest of the object and its children
            // are still built.
            if (!type) {
                LogWarning(Where() + ": unknown component type \"" + typeName + "\" on " + name + ", left out");
                continue;
            }
            Component* c = type->add(*o);
            if (!c) continue;
            if (!BoolMember(entry, "enabled", true)) c->SetEnabled(false);
            const Json* fields = nullptr;
            if (auto f = entry.find("fields"); f != entry.end() && f->is_object()) fields = &*f;
            // Plain values only. Links wait, because the objects they name may not have been
            // created yet. The record call turns the Component reference into the address the
            // field table expects.
            if (fields && type->fields) type->fields->Overlay(type->record(*c), *fields, Where() + " " + typeName, FieldPass::Values);
            pending.push_back({ComponentHandle<Component>(c), type, fields});
        }
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        // Children get no scene and no name override, so they keep the names in the document; only
        // the root can be renamed.
        for (const Json& child : *children)
            if (child.is_object()) BuildNode(child, o, nullptr, pending, {});
    }
    return o;
}

// Writes what BuildNode reads. The pose is local, so the tree can be built under another parent,
// and the caller must have opened a scope on the tree's root for links inside it to be written as
// paths.
Json WriteNode(const GameObject& o) {
    Json node = Json::object();
    node["name"] = o.name();
    node["active"] = o.activeSelf();
    node["tag"] = o.tag();
    node["layer"] = o.layer();
    const Transform* t = o.transform();
    FieldCodec<Vector3>::Write(t->localPosition(), node["position"]);
    FieldCodec<Quaternion>::Write(t->localRotation(), node["rotation"]);
    FieldCodec<Vector3>::Write(t->localScale(), node["scale"]);
    Json comps = Json::array();
    // A registered kind of Transform (a RectTransform) goes first, so reading it back replaces the
    // plain one before the components that want it are added.
    std::vector<const Component*> written;
    // A plain Transform needs no entry, since the pose members above carry all that BuildNode sets
    // on it. A derived kind that is not registered is passed over here without a warning, and its
    // pose is still written.
    if (typeid(*t) != typeid(Transform) && ComponentTypes::Of(*t)) written.push_back(t);
    // The transform is skipped because it was dealt with above; otherwise a registered kind could
    // be written twice.
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.GetComponentAt(i);
        if (c && c != t && !c->isDestroyed()) written.push_back(c);
    }
    for (const Component* c : written) {
        const ComponentType* type = ComponentTypes::Of(*c);
        if (!type) {
            LogWarning(std::string("ObjectTemplate: a component of ") + o.name() + " (" + typeid(*c).name() +
                       ") is not registered and is left out of the copy");
            continue;
        }
        Json entry = Json::object();
        entry["type"] = type->name;
        entry["enabled"] = c->enabled();
        // Values and links go into the same object; the reading side separates them by pass. The
        // cast is needed because record takes a mutable reference.
        entry["fields"] =
            type->fields ? type->fields->Write(type->record(const_cast<Component&>(*c)), FieldPass::All) : Json::object();
        comps.push_back(std::move(entry));
    }
    node["components"] = std::move(comps);
    Json children = Json::array();
    // Children are written in index order, which is the order the "at" paths count in when the
    // copy is built.
    for (std::size_t i = 0; i < o.childCount(); ++i) children.push_back(WriteNode(*o.GetChild(i)));
    node["children"] = std::move(children);
    return node;
}

} // namespace

// ---- links (LinkFields.h) ---------------------------------------------------------------------------

namespace detail {

// A target inside the tree becomes a path, so the copy will link to its own counterpart: the root
// is {"at": []}. A target outside, or any target when no root is set, is written by id and stays
// the same object in the copy.
Json WriteObjectLink(const GameObject* target) {
    if (!target) return nullptr;
    Json out = Json::object();
    std::vector<int> path;
    if (t_scope && t_scope->root && IndexPath(t_scope->root, target, path)) out["at"] = path;
    else out["id"] = target->id().Pack();
    return out;
}

// False means the link has the wrong form. A well-formed link that finds nothing returns true with
// a null target and a warning, so the field is cleared rather than refused. If several forms are
// present, "at" is taken before "ref", and "ref" before "id".
bool ReadObjectLink(const Json& in, GameObject*& out) {
    out = nullptr;
    if (in.is_null()) return true;
    if (!in.is_object()) return false;
    const GameObject* root = t_scope ? t_scope->root : nullptr;
    if (auto at = in.find("at"); at != in.end()) {
        if (!at->is_array()) return false;
        const GameObject* o = root;
        // [0, 2] steps to the first child and then to its third. An empty list stays at the root.
        // Steps left over after a null object make the link malformed.
        for (const Json& index : *at) {
            if (!index.is_number_integer() || !o) return false;
            o = o->GetChild(std::size_t(index.get<std::int64_t>()));
        }
        out = const_cast<GameObject*>(o);
    } else if (auto ref = in.find("ref"); ref != in.end()) {
        if (!ref->is_string()) return false;
        const std::string path = ref->get<std::string>();
        // Without a root a name path has nothing to start from; the link becomes null and is
        // logged below.
        if (!root) {
            out = nullptr;
        } else if (path.empty()) {
            out = const_cast<GameObject*>(root);
        } else {
            Transform* found = root->transform()->Find(path);
            out = found ? found->gameObject() : nullptr;
        }
    } else if (auto id = in.find("id"); id != in.end()) {
        if (!id->is_number_unsigned() && !id->is_number_integer()) return false;
        out = ResolveObject(ObjectId::Unpack(id->get<std::uint64_t>()));
    } else {
        return false;
    }
    if (!out) LogWarning(Where() + ": a link points at nothing (" + DumpJson(in) + ")");
    return true;
}

// Builds on the object link and adds which component is meant. The object's transform is written
// as "Transform" whatever its actual class, so it needs neither a registration nor a count.
Json WriteComponentLink(const Component* target) {
    if (!target || !target->gameObject()) return nullptr;
    Json out = WriteObjectLink(target->gameObject());
    const GameObject* o = target->gameObject();
    if (target == o->transform()) {
        out["type"] = "Transform";
        return out;
    }
    if (const ComponentType* type = ComponentTypes::Of(*target)) {
        out["type"] = type->name;
        // Counts earlier components of exactly the same type: the third Spinner on an object gets
        // nth 2, whatever other types stand between. An unregistered type gets neither member, and
        // reading then takes the first component the field accepts.
        int nth = 0;
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            const Component* c = o->GetComponentAt(i);
            if (c == target) break;
            if (c && std::type_index(typeid(*c)) == type->type) ++nth;
        }
        out["nth"] = nth;
    }
    return out;
}

// Finds the object first, then a component on it that the field's declared type accepts, as told
// by matches. As with object links, a link that finds nothing is a success with a null result.
bool ReadComponentLink(const Json& in, ComponentMatch matches, Component*& out) {
    out = nullptr;
    GameObject* o = nullptr;
    if (!ReadObjectLink(in, o)) return false;
    if (!o) return true;
    const std::string typeName = StringMember(in, "type", "");
    int nth = 0;
    if (auto n = in.find("nth"); n != in.end() && !FieldCodec<int>::Read(*n, nth)) return false;
    if (typeName == "Transform") {
        out = matches(*o->transform()) ? o->transform() : nullptr;
    } else {
        const ComponentType* type = typeName.empty() ? nullptr : ComponentTypes::Find(typeName);
        // A type name that is given but not registered makes the field not fit, whereas a missing
        // name only drops the type filter.
        if (!typeName.empty() && !type) return false;
        for (std::size_t i = 0; i < o->componentCount() && !out; ++i) {
            Component* c = o->GetComponentAt(i);
            if (!c || !matches(*c)) continue;
            if (type && std::type_index(typeid(*c)) != type->type) continue;
            // Only components that passed both filters count down. With nth 2 the test sees 2, 1,
            // 0 and takes the third; a negative nth never reaches 0 and finds nothing.
            if (nth-- == 0) out = c;
        }
    }
    if (!out) LogWarning(Where() + ": a component link finds no such component (" + DumpJson(in) + ")");
    return true;
}

} // namespace detail

// ---- templates -------------------------------------------------------------------------------------

ObjectTemplate::ObjectTemplate(Json document, std::string name)
    : m_document(std::move(document)), m_name(std::move(name)) {}

// Checks only that the text is JSON with an object at the top. Members inside are judged when the
// template is built, where bad ones are replaced by defaults or left out.
std::optional<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, std::string name) {
    std::string error;
    auto json = ParseJson(text, &error);
    if (!json) {
        LogError("ObjectTemplate: cannot read template " + name + ": " + error);
        return std::nullopt;
    }
    if (!json->is_object()) {
        LogError("ObjectTemplate: template " + name + " is not a JSON object");
        return std::nullopt;
    }
    return ObjectTemplate(std::move(*json), std::move(name));
}

ObjectTemplate ObjectTemplate::FromObject(const GameObject& root) {
    // Declared before the guard, which keeps a pointer to it, and so destroyed after it. Having
    // &root as the scope's root is what turns links within the tree into paths.
    const std::string name = root.name();
    ScopeGuard scope(&root, name);
    return ObjectTemplate(WriteNode(root), name);
}

// The one route by which every instance is made. The position and rotation are world values and
// may each be null, which keeps that part of the pose as the document has it. A given scene is
// used only when there is no parent.
GameObject* ObjectTemplate::Build(Transform* parent, const Vector3* position, const Quaternion* rotation,
                                  Scene* scene) const {
    if (!m_document.is_object()) {
        LogError("ObjectTemplate: cannot instantiate the empty template " + m_name);
        return nullptr;
    }
    if (parent && parent->gameObject()->isDestroyed()) {
        LogError("ObjectTemplate: cannot instantiate " + m_name + " under a destroyed parent");
        return nullptr;
    }
    // Closes the batch however the build ends, so later creations still get their hooks.
    struct Batch {
        Engine& engine;
        explicit Batch(Engine& e) : engine(e) { engine.BeginCreationBatch(); }
        ~Batch() { engine.EndCreationBatch(); }
    };
    std::vector<Pending> pending;
    GameObject* root = nullptr;
    // Links load from the template's own source; a template without one sees the built-in resources
    // only, even when a package template's hook made it.
    Resources::SourceScope sources(m_source);
    // Declared after the asset sources, so it is destroyed first: whatever ending the batch runs
    // still loads from this template's source. The link scope, inside the try block, has closed by
    // then.
    Batch batch(Engine::Current());
    try {
        // Opened without a root, since BuildNode has yet to return it. t_scope points at this same
        // scope, so setting the root below takes effect for the link codecs at once.
        ScopeGuard scope(nullptr, m_name);
        // Copies are told apart from their source by name, as the game's content expects; objects of a
        // scene document keep theirs.
        const std::string rootName = StringMember(m_document, "name", "GameObject") + (scene ? "" : "(Clone)");
        root = BuildNode(m_document, parent ? parent->gameObject() : nullptr, scene, pending, rootName);
        // Every object exists now: links can find their targets.
        scope.scope.root = root;
        // Links go through the field table a second time, from the same document members as the
        // values. A component that has gone since it was added is skipped.
        for (const Pending& p : pending) {
            Component* c = p.component.Get();
            if (c && p.fields && p.type->fields)
                p.type->fields->Overlay(p.type->record(*c), *p.fields, Where() + " " + p.type->name, FieldPass::Links);
        }
        // Set after the root is under its parent, and as world values, so they override the local
        // pose read from the document.
        if (position) root->transform()->SetPosition(*position);
        if (rotation) root->transform()->SetRotation(*rotation);
    } catch (const std::exception& e) {
        // A component constructor threw: what was built so far stays, incomplete, and is said so.
        LogException(std::string("ObjectTemplate: instantiating ") + m_name + " failed: " + e.what());
    }
    // Null if the exception came out of BuildNode, as root had not been assigned; after a failure
    // in the link pass the root is still returned.
    return root;
}

GameObject* ObjectTemplate::Instantiate(Transform* parent) const { return Build(parent, nullptr, nullptr); }

// Passing the scene also keeps the root's name as written, without "(Clone)".
GameObject* ObjectTemplate::InstantiateInScene(Scene& scene) const { return Build(nullptr, nullptr, nullptr, &scene); }

// Makes one template per root and hands them to the returned builder, which holds its own copies,
// so the document need not outlive this call. A document without a "roots" array gives an empty
// builder, while an empty array gives one that creates nothing.
SceneBuilder ObjectTemplate::SceneFromDocument(const Json& document, const std::string& name,
                                               std::shared_ptr<const AssetSource> source) {
    auto roots = document.is_object() ? document.find("roots") : document.end();
    if (!document.is_object() || roots == document.end() || !roots->is_array()) {
        LogError("ObjectTemplate: scene document " + name + " has no \"roots\" list");
        return {};
    }
    std::vector<ObjectTemplate> parts;
    for (const Json& node : *roots) {
        if (!node.is_object()) continue;
        parts.emplace_back(node, name);
        parts.back().SetAssetSource(source);
    }
    // The parts are only read here, so running the builder again creates a new set of objects from
    // the same templates.
    return [parts = std::move(parts)](Scene& scene) {
        for (const ObjectTemplate& part : parts) part.InstantiateInScene(scene);
    };
}

// Maps a scene name to a document in the resources: "Menu" loads "Scenes/Menu.scene". A missing
// asset returns an empty builder with no message from here; text that does not parse is logged as
// well.
std::function<SceneBuilder(const std::string&)> ObjectTemplate::ResourceSceneResolver() {
    return [](const std::string& name) -> SceneBuilder {
        auto asset = Resources::Load<TextAsset>("Scenes/" + name + ".scene");
        if (!asset) return {};
        auto json = ParseJson(asset->text());
        if (!json) {
            LogError("ObjectTemplate: scene document Scenes/" + name + ".scene is not JSON");
            return {};
        }
        return SceneFromDocument(*json, name);
    };
}

// The pose parameters are local copies, so their addresses hold for the whole of Build.
GameObject* ObjectTemplate::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const {
    return Build(parent, &position, &rotation);
}

// Without worldPositionStays the copy keeps its local pose under the new parent. Say the original
// is at world x 5, local x 3, and the new parent, unrotated and unscaled, is at 10: the copy lands
// at 13, or at 5 with the flag set. Scale is copied as the local value either way.
GameObject* ObjectTemplate::Clone(const GameObject& original, Transform* parent, bool worldPositionStays) {
    const ObjectTemplate copy = FromObject(original);
    if (!worldPositionStays) return copy.Build(parent, nullptr, nullptr);
    const Vector3 position = original.transform()->position();
    const Quaternion rotation = original.transform()->rotation();
    return copy.Build(parent, &position, &rotation);
}

GameObject* ObjectTemplate::Clone(const GameObject& original, Vector3 position, Quaternion rotation,
                                  Transform* parent) {
    return FromObject(original).Build(parent, &position, &rotation);
}

} // namespace engine
