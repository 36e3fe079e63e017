/*
 * Keeps scenes, objects and components alive, drives them through the frame and takes them apart
 * again. A new component gets an id, waits in the start list and moves to the update lists once
 * started; Frame then walks those lists stage by stage. Destruction has two steps: dooming sets a
 * flag and erases the id at once, while the memory stays until Flush or an immediate destroy has
 * run the hooks and swept the raw-pointer lists. Because a hook can destroy or create almost
 * anything, loops that call hooks hold ids or handles and resolve them again, or re-check the
 * flags, before each call.
 */
#include "engine/scene/Engine.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// The engine that the free Resolve functions and task handles go through. The constructor sets it,
// and the destructor clears it only if it still points to the engine being destroyed, so a newer
// engine is left in place.
Engine* g_current = nullptr;

// The longest step, in microseconds, that one frame adds to scaled and unscaled time. After a 2 s
// stall the frame advances unscaled time by 333333, while m_realtimeUs still moves by the full
// 2000000.
constexpr std::int64_t kMaximumDeltaUs = 333333;

// __cxa_demangle returns a malloc'ed buffer, so it is copied into the string and then released
// with free. On failure the raw name is used, and free on a null pointer does nothing.
std::string Demangle(const char* name) {
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && out ? out : name;
    std::free(out);
    return result;
}

// Builds the text that names a component in log lines. typeid on a reference to a polymorphic
// class gives the dynamic type, so a derived component shows under its own name.
std::string Describe(const Component& c) {
    std::string s = Demangle(typeid(c).name());
    if (c.gameObject()) s += " on '" + c.gameObject()->path() + "'";
    return s;
}

} // namespace

// The engine's bookkeeping, kept out of its header.
struct Engine::Books {
    // One pending timed call. The owner is held as an id, so a destroyed component resolves to
    // null instead of dangling. Cancelling only sets the flag; RunTimers removes the entry after
    // its walk, since a handler may cancel timers while the list is being walked.
    struct Invocation {
        ComponentId owner;
        std::string name;
        std::int64_t dueUs;
        std::int64_t intervalUs; // <0: once
        bool cancelled = false;
    };
    // A destroy that waits for m_timeUs to reach dueUs. If component is not none it is the target;
    // otherwise the object is.
    struct DelayedDestroy {
        ObjectId object;
        ComponentId component;
        std::int64_t dueUs;
    };
    // A load or unload waiting for the SceneChange stage. An unload uses target; a load uses mode
    // and builder. The builder is taken when the request is made, so registering the name again
    // afterwards does not alter a request already queued.
    struct SceneRequest {
        bool unload = false;
        std::string name;
        SceneId target;
        LoadSceneMode mode = LoadSceneMode::Single;
        SceneBuilder builder;
        AsyncOperationPtr operation;
    };
    // A module held without its static type. A shared_ptr<void> converted from a typed shared_ptr
    // keeps the original deleter, so the right destructor runs when the slot lets go.
    struct ModuleSlot {
        std::type_index type;
        std::shared_ptr<void> instance;
    };

    MutableList<Invocation> invocations;
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<SceneRequest> sceneRequests;
    std::map<std::string, SceneBuilder, std::less<>> sceneBuilders;
    std::function<SceneBuilder(const std::string&)> sceneResolver;
    std::vector<ModuleSlot> modules;
    std::vector<std::pair<std::string, std::function<std::size_t()>>> liveCounters;
};

// Count maps to "None", the value m_stage has after a frame has ended. There is no default case,
// so a compiler can warn when a new stage is missing here.
const char* FrameStageName(FrameStage stage) {
    switch (stage) {
    case FrameStage::HostMessages: return "HostMessages";
    case FrameStage::Input: return "Input";
    case FrameStage::Start: return "Start";
    case FrameStage::PhysicsStep: return "PhysicsStep";
    case FrameStage::PhysicsContacts: return "PhysicsContacts";
    case FrameStage::FixedUpdate: return "FixedUpdate";
    case FrameStage::Update: return "Update";
    case FrameStage::Tasks: return "Tasks";
    case FrameStage::Tweens: return "Tweens";
    case FrameStage::LateUpdate: return "LateUpdate";
    case FrameStage::EndOfFrame: return "EndOfFrame";
    case FrameStage::DestroyFlush: return "DestroyFlush";
    case FrameStage::SceneChange: return "SceneChange";
    case FrameStage::Render: return "Render";
    case FrameStage::Count: break;
    }
    return "None";
}

// Handles resolve through these three functions. Without a current engine they give null, so a
// handle kept beyond the engine's life reads as dead.
GameObject* ResolveObject(ObjectId id) { return g_current ? g_current->ResolveObject(id) : nullptr; }
Component* ResolveComponent(ComponentId id) { return g_current ? g_current->ResolveComponent(id) : nullptr; }
Scene* ResolveScene(SceneId id) { return g_current ? g_current->ResolveScene(id) : nullptr; }

bool TaskHandle::isRunning() const { return g_current && g_current->tasks().IsRunning(m_id); }

namespace detail {
// Packs the per-frame hooks a type overrides into one byte. A type with none gives 0, and
// OnAttached then leaves the component out of the start list altogether.
std::uint8_t HookFlags(bool start, bool update, bool lateUpdate, bool fixedUpdate) {
    return std::uint8_t((start ? Engine::kHookStart : 0) | (update ? Engine::kHookUpdate : 0) |
                        (lateUpdate ? Engine::kHookLateUpdate : 0) | (fixedUpdate ? Engine::kHookFixedUpdate : 0));
}
// Objects and components draw from the same counter, so an object and a component do not share a
// number. The first value is 1, and the counter runs on when another engine is created in the same
// process.
std::int32_t NextInstanceId() {
    static std::atomic<std::int32_t> next{0};
    return ++next;
}
} // namespace detail

// ---- construction ---------------------------------------------------------------------------------

Engine::Engine(FrameClock& clock) : m_clock(&clock), m_books(std::make_unique<Books>()) {
    if (g_current) LogError("A second engine was created while one runs; the new one becomes current");
    g_current = this;
    // Both times come from one clock reading, so the first frame's delta is the time since
    // construction.
    m_startMicros = m_lastMicros = clock.nowMicros();
    // The scheduler gets pointers to the engine's clocks and so reads their current values. Task
    // owners are packed component ids, and the callback tells the scheduler whether the owner
    // still resolves.
    m_tasks = std::make_unique<TaskScheduler>(
        TaskScheduler::Clock{&m_timeUs, &m_realtimeUs, &m_frame},
        [this](std::uint64_t owner) { return ResolveComponent(ComponentId::Unpack(owner)) != nullptr; });
    // The kept scene has an id but is not put in m_scenes. That is why single-mode loads,
    // loadedScenes and the look-up by name pass it by.
    m_keptScene.reset(new Scene("DontDestroyOnLoad", *this, true));
    m_keptScene->m_id = m_sceneIds.Insert(m_keptScene.get());
    // No scene is active yet, so NewScene also makes this one the active scene.
    NewScene("Untitled");
}

Engine::~Engine() {
    Shutdown();
    // Modules go newest first; they may still look at the (now empty) engine.
    while (!m_books->modules.empty()) {
        // The slot is removed before the instance is released, so a module destructor that looks
        // itself up finds nothing rather than a half-destroyed object.
        auto instance = std::move(m_books->modules.back().instance);
        m_books->modules.pop_back();
        instance.reset();
    }
    // The scheduler and g_current outlast the modules, so module destructors can still use task
    // handles and resolve ids.
    m_tasks.reset();
    if (g_current == this) g_current = nullptr;
}

// For callers that can't go on without an engine: it ends the process when there is none.
// TryCurrent returns null in that case.
Engine& Engine::Current() {
    if (!g_current) {
        LogError("No engine is running");
        std::abort();
    }
    return *g_current;
}
Engine* Engine::TryCurrent() { return g_current; }

// Matches the exact registered type, so a module added as a derived class is not found by its
// base. If a type was added twice, the first one is returned.
void* Engine::FindModuleSlot(const std::type_info& type) const {
    for (auto& m : m_books->modules)
        if (m.type == std::type_index(type)) return m.instance.get();
    return nullptr;
}

void Engine::AddModuleSlot(const std::type_info& type, std::shared_ptr<void> instance) {
    m_books->modules.push_back(Books::ModuleSlot{std::type_index(type), std::move(instance)});
}

// Visits the loaded scenes in load order and the kept scene last, until f returns false. The lists
// themselves are walked, so f must not add or remove scenes; code that runs hooks collects ids
// here first, as SendToAll does.
void Engine::ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& f) const {
    auto visitScene = [&](const Scene& s) {
        for (std::size_t i = 0; i < s.rootCount(); ++i)
            if (!detail::VisitObjects(*s.GetRoot(i), includeInactive, f)) return false;
        return true;
    };
    for (auto& s : m_scenes)
        if (!visitScene(*s)) return;
    if (m_keptScene) visitScene(*m_keptScene);
}

// The table stores pointers, so Get yields a pointer to a pointer, or null for an unknown id.
// Dooming erases the entry, so a doomed object stops resolving before its memory goes.
GameObject* Engine::ResolveObject(ObjectId id) const {
    auto* p = m_objects.Get(id);
    return p ? *p : nullptr;
}
Component* Engine::ResolveComponent(ComponentId id) const {
    auto* p = m_components.Get(id);
    return p ? *p : nullptr;
}
Scene* Engine::ResolveScene(SceneId id) const {
    auto* p = m_sceneIds.Get(id);
    return p ? *p : nullptr;
}

// ---- objects and components -----------------------------------------------------------------------

GameObject* Engine::NewObject(std::string name, Scene* scene, GameObject* parent, bool active) {
    if (parent && parent->m_doomed) {
        LogWarning("Creating '" + name + "' under a destroyed object; it goes to the scene root instead");
        parent = nullptr;
    }
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), *this));
    GameObject* o = owned.get();
    // m_activeSelf is the object's own switch; m_activeInHierarchy also needs the parent to be
    // active. An active child created under an inactive parent therefore has true in the first and
    // false in the second.
    o->m_activeSelf = active;
    o->m_id = m_objects.Insert(o);
    o->m_instanceId = detail::NextInstanceId();
    auto transform = std::make_unique<Transform>();
    o->m_transform = transform.get();
    o->Attach(std::move(transform), 0);
    if (parent) {
        // With a parent, the scene argument is ignored: a child belongs to the scene of its
        // parent.
        o->m_scene = parent->m_scene;
        o->m_parent = parent;
        parent->m_children.push_back(std::move(owned));
        o->m_activeInHierarchy = active && parent->m_activeInHierarchy;
    } else {
        // Roots made while a scene is being built belong to that scene, additive or not.
        if (!scene) scene = m_buildingScene ? m_buildingScene : activeScene();
        if (!scene) {
            // Only after shutdown: nothing is loaded any more. The object is kept out of harm's way.
            LogError("'" + o->m_name + "' was created after the engine shut down");
            scene = m_keptScene.get();
        }
        o->m_scene = scene;
        scene->m_roots.push_back(std::move(owned));
        o->m_activeInHierarchy = active;
    }
    return o;
}

// Gives the component its identity before any of its hooks can run. m_createdFrame is what makes
// RunStarts hold the component back until a later frame.
void Engine::RegisterComponent(Component* c, std::uint8_t hooks) {
    c->m_id = m_components.Insert(c);
    c->m_instanceId = detail::NextInstanceId();
    c->m_createdFrame = m_frame;
    c->m_hooks = hooks;
}

void Engine::OnAttached(Component* c) {
    GameObject* o = c->m_gameObject;
    if (o->m_doomed) {
        // Added to an object already on its way out: it never runs.
        c->m_doomed = true;
        m_components.Erase(c->m_id);
        return;
    }
    // Queued even when disabled or inactive; RunStarts passes over it until it is ready. A
    // component that overrides no per-frame hook is not queued, so its m_started stays false.
    if (c->m_hooks != 0) {
        c->m_queuedForStart = true;
        m_startList.Add(c);
    }
    // While a creation batch is open, Awake and OnEnable are put off so that they run when the
    // whole group exists. Only the id is kept, because the component may be destroyed before the
    // batch closes.
    if (m_batchDepth > 0) {
        c->m_inCreationBatch = true;
        m_batch.push_back(c->m_id);
        return;
    }
    if (o->m_activeInHierarchy) RaiseEnableHooks(c);
}

// ---- guarded calls --------------------------------------------------------------------------------

ReceiverCall::ReceiverCall(Component* receiver) : m_receiver(receiver) {
    // A counter rather than a flag, because calls nest: an Update that disables its own component
    // runs OnDisable inside itself. While the count is above 0, an immediate destroy of the
    // component is put off.
    if (m_receiver) ++m_receiver->m_hookDepth;
}
ReceiverCall::~ReceiverCall() {
    if (m_receiver) --m_receiver->m_hookDepth;
}

std::string TypeName(const std::type_info& type) { return Demangle(type.name()); }

void ReportCallException(const Component* receiver, std::string_view what, const char* message) {
    std::string origin(what);
    if (receiver) origin += " of " + Describe(*receiver);
    LogException(message, origin);
}

// The engine is captured once, so the matching end goes to the engine that saw the begin even if
// g_current changes in between. Without an engine both halves do nothing.
CallBatch::CallBatch() : m_engine(g_current) {
    if (m_engine) m_engine->BeginCallBatch();
}
CallBatch::~CallBatch() {
    if (m_engine) m_engine->EndCallBatch();
}

// Awake (once) then OnEnable, each only while the component still may run.
void Engine::RaiseEnableHooks(Component* c) {
    GameObject* o = c->m_gameObject;
    if (c->m_doomed || !o->m_activeInHierarchy) return;
    if (!c->m_awoken) {
        // Set before the call, so a hook that switches its object or component off and on again
        // does not bring Awake in a second time.
        c->m_awoken = true;
        CallHook(c, "Awake", [c] { c->Awake(); });
    }
    // Awake may have disabled, destroyed or deactivated the component, so the conditions are
    // tested again. If Awake calls SetEnabled(false), neither OnEnable nor OnDisable runs. If
    // Awake switches it off and on, OnEnable has already run inside it and m_enableRaised stops a
    // repeat.
    if (c->m_enabled && !c->m_enableRaised && !c->m_doomed && o->m_activeInHierarchy) {
        c->m_enableRaised = true;
        CallHook(c, "OnEnable", [c] { c->OnEnable(); });
    }
}

Component* Engine::ReplaceTransform(GameObject* o, std::unique_ptr<Transform> transform, std::uint8_t hooks) {
    Transform* old = o->m_transform;
    // The local position, rotation and scale carry over, but the new transform gets an id of its
    // own, so handles to the old one stop resolving. The transform sits in slot 0 of the component
    // list and is swapped there.
    transform->m_localPosition = old->m_localPosition;
    transform->m_localRotation = old->m_localRotation;
    transform->m_localScale = old->m_localScale;
    Transform* fresh = transform.get();
    fresh->m_gameObject = o;
    RegisterComponent(fresh, hooks);
    m_components.Erase(old->m_id);
    old->m_doomed = true;
    std::unique_ptr<Component> previous = std::move(o->m_components[0]);
    o->m_components[0] = std::move(transform);
    o->m_transform = fresh;
    // The update lists hold raw pointers, and the sweep reads m_doomed through them. The old
    // transform therefore stays alive in previous until DropDeadEntries has taken it out.
    m_listsDirty = kAllLists;
    DropDeadEntries();
    previous.reset();
    OnAttached(fresh);
    return fresh;
}

void Engine::Reparent(GameObject* o, GameObject* target) {
    // Ownership moves from the old sibling list to the new one; if o is in neither list, nothing
    // changes. The target must lie outside o's own subtree, or the branch would end up owning
    // itself.
    std::unique_ptr<GameObject> owned = Detach(o);
    if (!owned) return;
    Scene* scene = nullptr;
    if (target) {
        o->m_parent = target;
        target->m_children.push_back(std::move(owned));
        scene = target->m_scene;
    } else {
        // Back to the root of the scene it is in (kept objects stay kept).
        scene = o->m_scene ? o->m_scene : activeScene();
        MoveToRoot(o, scene, std::move(owned));
    }
    // MoveToRoot has already set o->m_scene, so for a move to the root the comparison alone would
    // find no difference; !target forces the pass over the subtree. A move under a parent in the
    // same scene skips it.
    if (scene != o->m_scene || !target) {
        std::vector<GameObject*> stack{o};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->m_scene = scene;
            g->m_kept = scene && scene->isKeptScene();
            for (auto& c : g->m_children) stack.push_back(c.get());
        }
    }
}

void Engine::SetComponentEnabled(Component* c, bool enabled) {
    if (c->m_enabled == enabled) return;
    c->m_enabled = enabled;
    // Before Awake only the flag is stored, and RaiseEnableHooks reads it when the component is
    // first activated.
    if (c->m_doomed || !c->m_awoken) return;
    if (enabled) {
        RaiseEnableHooks(c);
    } else if (c->m_enableRaised) {
        // Cleared before the call, so an OnDisable that enables the component again gets a proper
        // OnEnable.
        c->m_enableRaised = false;
        CallHook(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

// Sets the flag down the subtree and lists what changed, parents before children. A child with
// m_activeSelf off is left out with all below it, as it is inactive in the hierarchy either way.
// Handles are collected because the hooks that follow may destroy the objects.
void Engine::CollectActivityChange(GameObject* o, bool active, std::vector<ObjectHandle>& changed) {
    o->m_activeInHierarchy = active;
    changed.push_back(o->handle());
    for (auto& child : o->m_children)
        if (child->m_activeSelf && !child->m_doomed) CollectActivityChange(child.get(), active, changed);
}

void Engine::UpdateActivity(GameObject* o) {
    if (o->m_doomed) return;
    // A root has no parent to ask and counts as having an active one as long as it is in a scene.
    bool parentActive = o->m_parent ? o->m_parent->m_activeInHierarchy : o->m_scene != nullptr;
    bool active = parentActive && o->m_activeSelf;
    if (active == o->m_activeInHierarchy) return;
    // Flags for the whole subtree first, so every hook sees the final state.
    std::vector<ObjectHandle> changed;
    CollectActivityChange(o, active, changed);
    for (ObjectHandle h : changed) {
        GameObject* obj = h.Get();
        if (!obj) continue;
        // Hooks may add or remove components while this runs, so the ids are copied first and each
        // is resolved just before use.
        std::vector<ComponentId> ids;
        ids.reserve(obj->m_components.size());
        for (auto& c : obj->m_components) ids.push_back(c->m_id);
        for (ComponentId id : ids) {
            Component* c = ResolveComponent(id);
            if (!c || c->m_gameObject != obj) continue;
            if (active) {
                // A hook run earlier in this loop may have switched the object off again, hence
                // the second look at the flag. Batched components are left to EndCreationBatch.
                if (obj->m_activeInHierarchy && !c->m_inCreationBatch) RaiseEnableHooks(c);
            } else if (!obj->m_activeInHierarchy) { // a hook above may have switched it back on
                if (c->m_enableRaised) {
                    c->m_enableRaised = false;
                    CallHook(c, "OnDisable", [c] { c->OnDisable(); });
                }
                // Tasks stop for disabled components too, whether or not OnDisable was due.
                // Activating the object again does not restart them.
                StopTasksOf(c);
            }
        }
    }
}

void Engine::BeginCreationBatch() { ++m_batchDepth; }

void Engine::EndCreationBatch() {
    if (m_batchDepth == 0) return;
    // Batches nest, and only the outermost close runs the hooks.
    if (--m_batchDepth > 0) return;
    // The list is moved out first, so a hook that opens a batch of its own fills an empty one.
    auto batch = std::move(m_batch);
    m_batch.clear();
    // All marks are cleared before the first hook runs. An Awake can then activate another object
    // of the batch and have its hooks run at once; the second loop does not repeat them, because
    // RaiseEnableHooks checks its own flags.
    for (ComponentId id : batch)
        if (Component* c = ResolveComponent(id)) c->m_inCreationBatch = false;
    for (ComponentId id : batch) {
        Component* c = ResolveComponent(id);
        if (c && c->m_gameObject->m_activeInHierarchy) RaiseEnableHooks(c);
    }
}

// ---- destruction ----------------------------------------------------------------------------------

std::unique_ptr<GameObject> Engine::Detach(GameObject* o) {
    auto take = [o](std::vector<std::unique_ptr<GameObject>>& list) {
        // The ends first: children are mostly destroyed oldest-first (clearing a list) or newest-first.
        if (list.empty()) return std::unique_ptr<GameObject>();
        auto it = list.front().get() == o ? list.begin() : list.end();
        if (it == list.end() && list.back().get() == o) it = list.end() - 1;
        if (it == list.end()) it = std::find_if(list.begin(), list.end(), [o](auto& p) { return p.get() == o; });
        if (it == list.end()) return std::unique_ptr<GameObject>();
        std::unique_ptr<GameObject> owned = std::move(*it);
        list.erase(it);
        return owned;
    };
    // Returns ownership, or null if o is not in the list. o keeps its m_parent and m_scene values;
    // Reparent still reads the scene from them after this call.
    if (o->m_parent) return take(o->m_parent->m_children);
    if (o->m_scene) return take(o->m_scene->m_roots);
    return {};
}

void Engine::MoveToRoot(GameObject* o, Scene* scene, std::unique_ptr<GameObject> owned) {
    o->m_parent = nullptr;
    o->m_scene = scene;
    scene->m_roots.push_back(std::move(owned));
}

// Makes the component unreachable without freeing it or running its destroy hooks. A second call
// returns at once, which lets DoomSubtree pass over components that were destroyed earlier.
void Engine::DoomComponent(Component* c) {
    if (c->m_doomed) return;
    c->m_doomed = true;
    m_components.Erase(c->m_id);
    StopTasksOf(c);
    // Only the lists it sits in need a sweep (most doomed objects never started).
    if (c->m_queuedForStart && !c->m_started) m_listsDirty |= kHookStart;
    // A started component has left the start list, or leaves it when the current RunStarts ends,
    // so only the update lists matching its hooks can hold it.
    if (c->m_started) m_listsDirty |= std::uint8_t(c->m_hooks & (kHookUpdate | kHookLateUpdate | kHookFixedUpdate));
}

// Marks the whole branch and runs no destroy hooks, so by the time the first OnDestroy runs
// everything in the branch already reads as destroyed.
void Engine::DoomSubtree(GameObject* o) {
    o->m_doomed = true;
    m_objects.Erase(o->m_id);
    for (auto& c : o->m_components) DoomComponent(c.get());
    for (auto& child : o->m_children) DoomSubtree(child.get());
}

void Engine::Doom(GameObject* o) {
    if (o->m_doomed) return;
    // It keeps its place among its siblings until the flush: code walking the children by index
    // (destroying each one) must not see the indices shift.
    DoomSubtree(o);
    // Only the top of the branch is queued; descendants are owned by it and go with it.
    m_doomedObjects.push_back(o);
}

// True if code of any component in the subtree is on the call stack, as a hook or as a task step.
// Freeing the branch then would leave that code running on a deleted object.
bool Engine::IsBusy(const GameObject* o) const {
    for (auto& c : o->m_components)
        if (c->m_hookDepth > 0 || m_tasks->IsStepping(c->m_id.Pack())) return true;
    for (auto& child : o->m_children)
        if (IsBusy(child.get())) return true;
    return false;
}

// A component that was never awoken gets no OnDestroy, and OnDisable comes first only if an
// OnEnable is still open.
void Engine::RunDestroyHooks(Component* c) {
    if (c->m_enableRaised) {
        c->m_enableRaised = false;
        CallHook(c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->m_awoken) CallHook(c, "OnDestroy", [c] { c->OnDestroy(); });
}

void Engine::RunDestroyHooks(GameObject* o) {
    // Plain indices with the size read each turn, so a hook that attaches a child or component
    // does not break the walk. Children come before the object's own components.
    for (std::size_t i = 0; i < o->m_children.size(); ++i) RunDestroyHooks(o->m_children[i].get());
    for (std::size_t i = 0; i < o->m_components.size(); ++i) RunDestroyHooks(o->m_components[i].get());
}

// Takes doomed components out of the lists marked dirty. It has to run before they are freed,
// since the test reads m_doomed through the stored pointer.
void Engine::DropDeadEntries() {
    if (!m_listsDirty) return;
    const std::uint8_t dirty = m_listsDirty;
    m_listsDirty = 0;
    auto dead = [](Component* c) { return c->m_doomed; };
    if (dirty & kHookStart) m_startList.RemoveIf(dead);
    if (dirty & kHookUpdate) m_updateList.RemoveIf(dead);
    if (dirty & kHookLateUpdate) m_lateUpdateList.RemoveIf(dead);
    if (dirty & kHookFixedUpdate) m_fixedUpdateList.RemoveIf(dead);
}

namespace {
// An object counts as inside itself. DestroyObject relies on this to take o off the doomed list
// along with its descendants.
bool IsInside(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}
} // namespace

void Engine::DestroyObject(GameObject* o, bool immediate) {
    if (!o || o->m_doomed) return;
    Doom(o);
    // Left on m_doomedObjects, the branch is taken up by the next Flush, which runs its hooks and
    // frees it.
    if (!immediate || MustWaitForFlush(o)) return;
    // Objects and components of the subtree destroyed earlier and still waiting for the flush go
    // with it now; they must not outlive it.
    std::erase_if(m_doomedObjects, [o](GameObject* d) { return IsInside(d, o); });
    // These components were destroyed one by one earlier, so they are no longer in their object's
    // list but still point to it. Their hooks must run and their memory must go before the object
    // does.
    std::vector<std::unique_ptr<Component>> orphans;
    for (auto cit = m_doomedComponents.begin(); cit != m_doomedComponents.end();) {
        if (IsInside((*cit)->m_gameObject, o)) {
            orphans.push_back(std::move(*cit));
            cit = m_doomedComponents.erase(cit);
        } else {
            ++cit;
        }
    }
    for (auto& c : orphans) RunDestroyHooks(c.get());
    RunDestroyHooks(o);
    // The order from here matters: hooks first, while the whole branch is still in memory, then
    // the sweep of the raw-pointer lists, then the freeing.
    m_listsDirty = kAllLists;
    DropDeadEntries();
    orphans.clear();
    std::unique_ptr<GameObject> owned = Detach(o);
    owned.reset();
}

void Engine::DestroyComponent(Component* c, bool immediate) {
    if (!c || c->m_doomed) return;
    GameObject* o = c->m_gameObject;
    if (c == o->m_transform) {
        LogError("The Transform of '" + o->name() + "' cannot be destroyed; destroy the object instead");
        return;
    }
    DoomComponent(c);
    std::unique_ptr<Component> owned;
    // Taken out of the object's list right away, so later look-ups through the object do not find
    // it, even if freeing has to wait. Ownership passes to owned.
    for (auto it = o->m_components.begin(); it != o->m_components.end(); ++it) {
        if (it->get() == c) {
            owned = std::move(*it);
            o->m_components.erase(it);
            break;
        }
    }
    if (!owned) return; // its object is already doomed and owns it
    // Freeing is also put off while a hook or task of this very component is running, as that code
    // would return into a deleted object. Flush finishes the job.
    if (!immediate || m_freeHolds > 0 || c->m_hookDepth > 0 || m_tasks->IsStepping(c->m_id.Pack())) {
        m_doomedComponents.push_back(std::move(owned));
        return;
    }
    RunDestroyHooks(c);
    // The lists are swept here because owned frees the component when the function returns.
    DropDeadEntries();
}

// Takes the given objects out of their sibling lists and frees them. None of them may be a
// descendant of another, which Flush sees to beforehand.
void Engine::ReleaseFlushed(const std::vector<GameObject*>& objects) {
    // Each sibling list that lost objects is compacted once, so destroying many siblings costs
    // one pass over the list rather than one erase (and shift) per object.
    std::vector<std::unique_ptr<GameObject>> owned(objects.size());
    std::vector<std::vector<std::unique_ptr<GameObject>>*> lists;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i];
        // Slots count from 1, so 0 marks an object that stays. With objects {A, B} and siblings
        // [A, X, B, Y], A gets 1 and B gets 2; X moves to place 0, Y to place 1, and the list
        // shrinks to 2.
        o->m_flushSlot = i + 1;
        auto* list = o->SiblingList();
        if (!list) continue;
        // Searched from the back, because objects destroyed together tend to share the list added
        // last.
        if (std::find(lists.rbegin(), lists.rend(), list) == lists.rend()) lists.push_back(list);
    }
    for (auto* list : lists) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list->size(); ++i) {
            auto& entry = (*list)[i];
            if (entry->m_flushSlot != 0) {
                owned[entry->m_flushSlot - 1] = std::move(entry);
            } else {
                if (kept != i) (*list)[kept] = std::move(entry);
                ++kept;
            }
        }
        // The tail holds only pointers that were moved from, so shrinking the list frees nothing.
        list->resize(kept);
    }
    // Freed in the order they were destroyed.
    for (auto& p : owned) p.reset();
}

void Engine::Flush() {
    // Hooks may destroy more; those go in the next round of the same flush.
    for (int round = 0; !m_doomedObjects.empty() || !m_doomedComponents.empty(); ++round) {
        // The queues are emptied before the hooks run, so what a hook destroys lands in the fresh
        // queues and keeps the loop going.
        auto objects = std::move(m_doomedObjects);
        auto components = std::move(m_doomedComponents);
        m_doomedObjects.clear();
        m_doomedComponents.clear();
        // An object under a destroyed parent goes with its parent (which runs its hooks).
        std::erase_if(objects, [](GameObject* o) { return o->m_parent && o->m_parent->m_doomed; });
        // While the hooks run, an immediate destroy waits for the next round: it could otherwise
        // free an ancestor of an object this round still holds.
        BeginCallBatch();
        for (auto& c : components) RunDestroyHooks(c.get());
        for (GameObject* o : objects) RunDestroyHooks(o);
        EndCallBatch();
        // The lists must let go of the doomed components before the next two lines free them.
        DropDeadEntries();
        components.clear();
        ReleaseFlushed(objects);
        // Stops an endless chain of destroys. Whatever is still queued stays in the two queues for
        // the next flush.
        if (round == 1000) {
            LogError("Destroy hooks keep destroying new objects; the flush stops here");
            break;
        }
    }
    DropDeadEntries();
}

// ---- tasks and timers -----------------------------------------------------------------------------

bool Engine::CanStartTask(Component* c) {
    // Being disabled is no obstacle: a disabled component on an active object may start tasks.
    if (c->m_doomed) {
        LogWarning("Coroutine couldn't be started because " + Describe(*c) + " is destroyed");
        return false;
    }
    if (!c->m_gameObject->m_activeInHierarchy) {
        LogError("Coroutine couldn't be started because the game object '" + c->m_gameObject->name() +
                 "' is inactive!");
        return false;
    }
    return true;
}

TaskHandle Engine::StartTask(Component* c, Task task, std::string origin, std::string name) {
    if (task.isEmpty() || !CanStartTask(c)) return {};
    // Ids of ended tasks are cleared out only once 16 have gathered, so most starts skip the scan.
    // With more than 16 tasks still running, each further start scans the list.
    if (c->m_tasks.size() >= 16) {
        std::erase_if(c->m_tasks, [this](TaskId id) { return !m_tasks->IsRunning(id); });
    }
    std::string where = Describe(*c);
    if (!origin.empty()) where += ", started at " + origin;
    // The first step runs inside Start and may destroy c. The id is therefore recorded through the
    // callback, and c is not touched after the call returns.
    return m_tasks->Start(c->m_id.Pack(), std::move(task), std::move(where), std::move(name),
                          [c](TaskId id) { c->m_tasks.push_back(id); });
}

void Engine::StopTasksOf(Component* c) {
    if (c->m_tasks.empty()) return;
    // Moved out first, so the loop does not depend on c->m_tasks if stopping a task leads back to
    // this component.
    auto ids = std::move(c->m_tasks);
    c->m_tasks.clear();
    for (TaskId id : ids) m_tasks->Stop(id);
}

void Engine::AddInvocation(Component* c, std::string_view name, float delay, float interval) {
    if (c->m_doomed) return;
    // An unknown name is reported here, where the caller can be found, rather than when the timer
    // fires. RunTimers looks the handler up again for each call.
    if (!MessageRegistry::FindHandler(*c, name)) {
        LogError("Trying to Invoke method: " + Demangle(typeid(*c).name()) + "." + std::string(name) +
                 " couldn't be called.");
        return;
    }
    // Seconds to whole microseconds, rounded to the nearest: 0.25 gives 250000, and a negative
    // delay gives 0.
    auto us = [](float s) { return std::int64_t(double(s > 0 ? s : 0) * 1e6 + 0.5); };
    // A negative interval means a single call. A rate such as 0.0000004 s rounds to 0 and would
    // never move dueUs forward, so it is turned into a single call as well.
    std::int64_t intervalUs = interval < 0 ? -1 : us(interval);
    if (interval >= 0 && intervalUs == 0) {
        LogError("InvokeRepeating of " + std::string(name) + " needs a repeat rate above 0; it runs once");
        intervalUs = -1;
    }
    // A delay of 0 is due straight away, yet the handler is still called from RunTimers and not
    // from here.
    m_books->invocations.Add(Books::Invocation{c->m_id, std::string(name), m_timeUs + us(delay), intervalUs});
}

// A null name matches all timers of the component. Entries are only flagged, so this may be called
// from a handler while RunTimers walks the list.
void Engine::CancelInvocations(const Component* c, const std::string_view* name) {
    const ComponentId self = c->m_id;
    m_books->invocations.ForEach([&](Books::Invocation& inv) {
        if (inv.owner == self && (!name || inv.name == *name)) inv.cancelled = true;
    });
}

// Flagged entries don't count, so IsInvoking is false directly after a cancel even though the
// entry is still in the list.
bool Engine::HasInvocations(const Component* c, const std::string_view* name) const {
    bool any = false;
    const ComponentId self = c->m_id;
    m_books->invocations.ForEach([&](Books::Invocation& inv) {
        any = any || (inv.owner == self && !inv.cancelled && (!name || inv.name == *name));
    });
    return any;
}

void Engine::DestroyLater(ObjectId object, ComponentId component, float delay) {
    // Measured in scaled time: the wait gets longer in slow motion and does not run down while the
    // time scale is 0.
    m_books->delayedDestroys.push_back({object, component, m_timeUs + std::int64_t(double(delay) * 1e6 + 0.5)});
}

void Engine::RunTimers() {
    bool finished = false;
    m_books->invocations.ForEach([&](Books::Invocation& inv) {
        if (inv.cancelled) return;
        // Catches up on missed calls. With a 100000 interval, dueUs at 1000000 and m_timeUs at
        // 1250000, the handler runs for 1000000, 1100000 and 1200000, and 1300000 is next. At most
        // 1000 calls are made per timer in one frame; the rest stay due.
        for (int guard = 0; guard < 1000 && !inv.cancelled && m_timeUs >= inv.dueUs; ++guard) {
            // Resolved on each pass, because the previous call may have destroyed the owner.
            Component* c = ResolveComponent(inv.owner);
            const MessageRegistry::Handler* handler = c ? MessageRegistry::FindHandler(*c, inv.name) : nullptr;
            if (!handler) {
                inv.cancelled = true;
                break;
            }
            // The entry is updated before the call, so a CancelInvoke inside the handler sticks,
            // and a single-call timer no longer counts as pending while its handler runs.
            if (inv.intervalUs < 0) {
                inv.cancelled = true;
            } else {
                inv.dueUs += inv.intervalUs;
            }
            CallHook(c, inv.name.c_str(), [&] { (*handler)(*c, MessageArg{}); });
        }
        finished = finished || inv.cancelled;
    });
    m_books->invocations.RemoveIf([this](const Books::Invocation& inv) { return inv.cancelled || !ResolveComponent(inv.owner); });

    if (!m_books->delayedDestroys.empty()) {
        std::vector<Books::DelayedDestroy> due;
        std::erase_if(m_books->delayedDestroys, [&](const Books::DelayedDestroy& d) {
            if (m_timeUs < d.dueUs) return false;
            due.push_back(d);
            return true;
        });
        // These are only queued here; the flush later in the same frame frees them. A target that
        // has gone in the meantime resolves to null, which both functions accept.
        for (auto& d : due) {
            if (!d.component.isNone()) {
                DestroyComponent(ResolveComponent(d.component), false);
            } else {
                DestroyObject(ResolveObject(d.object), false);
            }
        }
    }
}

// ---- the frame ------------------------------------------------------------------------------------

Engine::StageHookId Engine::AddStageHook(FrameStage stage, std::function<void()> hook) {
    auto index = std::size_t(stage);
    if (index >= m_stageHooks.size()) return 0;
    auto id = m_stageHooks[index].Add(std::move(hook));
    // The top 8 bits hold the stage and the lower 56 the id within that stage's list, so stage 2
    // with list id 5 gives (2 << 56) | 5. RemoveStageHook splits the value the same way.
    return (StageHookId(index) << 56) | id;
}

void Engine::RemoveStageHook(StageHookId id) {
    auto index = std::size_t(id >> 56);
    if (index < m_stageHooks.size()) m_stageHooks[index].Remove(id & ((StageHookId(1) << 56) - 1));
}

// Each hook has its own try block, so one that throws is logged and the others of the stage still
// run.
void Engine::RunHooks(FrameStage stage) {
    m_stage = stage;
    m_stageHooks[std::size_t(stage)].ForEach([stage](std::function<void()>& hook) {
        try {
            hook();
        } catch (const std::exception& e) {
            LogException(e.what(), std::string("a ") + FrameStageName(stage) + " stage hook");
        } catch (...) {
            LogException("unknown exception", std::string("a ") + FrameStageName(stage) + " stage hook");
        }
    });
}

// The state is tested as each entry is reached, so a component that an earlier one disabled or
// destroyed in this pass is skipped. Disabled components stay in the list and resume when they are
// enabled again.
template <class F>
void Engine::WalkBehaviours(MutableList<Component*>& list, F&& f) {
    list.ForEach([&](Component*& c) {
        if (c->m_doomed || !c->m_enabled || !c->m_gameObject->m_activeInHierarchy) return;
        f(c);
    });
}

void Engine::RunStarts() {
    bool started = false;
    m_startList.ForEach([&](Component*& c) {
        if (c->m_doomed || c->m_started || !c->m_awoken || !c->m_enabled) return;
        // m_frame goes up before the first stage, so a component created during frame 10 starts in
        // frame 11 at the earliest. Entries that are not ready stay queued.
        if (!c->m_gameObject->m_activeInHierarchy || c->m_createdFrame >= m_frame) return;
        // Set before the call, so a component destroyed inside its own Start is handled by
        // DoomComponent as a started one.
        c->m_started = true;
        started = true;
        if (c->m_hooks & kHookStart) CallHook(c, "Start", [c] { c->Start(); });
        if (c->m_doomed) return;
        // Added only after Start has returned. RunStarts comes before the update stages, so the
        // first Update can follow in the same frame.
        if (c->m_hooks & kHookUpdate) m_updateList.Add(c);
        if (c->m_hooks & kHookLateUpdate) m_lateUpdateList.Add(c);
        if (c->m_hooks & kHookFixedUpdate) m_fixedUpdateList.Add(c);
    });
    if (started) m_startList.RemoveIf([](Component* c) { return c->m_started || c->m_doomed; });
}

void Engine::RunFixedSteps() {
    // Turns frame time into whole fixed steps and carries the rest. With a step of 20000 and a
    // delta of 50000, two steps run and 10000 is kept. If 130000 is owed and the limit is 5 steps,
    // five run and the remaining 30000 is cut to 10000. The step must be above 0.
    m_fixedAccumUs += m_deltaUs;
    int steps = 0;
    while (m_fixedAccumUs >= m_fixedStepUs) {
        if (steps == m_maxFixedSteps) {
            // Too far behind: drop the backlog rather than spiral.
            m_fixedAccumUs %= m_fixedStepUs;
            break;
        }
        m_fixedAccumUs -= m_fixedStepUs;
        m_fixedTimeUs += m_fixedStepUs;
        ++steps;
        m_inFixedStep = true;
        RunHooks(FrameStage::PhysicsStep);
        RunHooks(FrameStage::PhysicsContacts);
        m_stage = FrameStage::FixedUpdate;
        WalkBehaviours(m_fixedUpdateList, [this](Component* c) { CallHook(c, "FixedUpdate", [c] { c->FixedUpdate(); }); });
        RunHooks(FrameStage::FixedUpdate);
        m_tasks->RunFixedWaits();
        m_inFixedStep = false;
    }
}

void Engine::Frame() {
    if (m_inFrame) {
        LogError("Engine::Frame called from inside a frame; ignored");
        return;
    }
    if (m_shutDown) return;
    m_inFrame = true;
    std::int64_t now = m_clock->nowMicros();
    // A clock that went backwards counts as no time passed.
    std::int64_t raw = std::max<std::int64_t>(0, now - m_lastMicros);
    m_lastMicros = now;
    m_realtimeUs = now - m_startMicros;
    std::int64_t capped = std::min(raw, kMaximumDeltaUs);
    m_unscaledDeltaUs = capped;
    m_unscaledTimeUs += capped;
    if (m_timeScale == 1.0f) {
        // At normal speed the delta is taken over exactly and the stored fraction is left alone.
        m_deltaUs = capped;
    } else {
        // Whole microseconds per frame, the fractions carried, so scaled time does not drift.
        m_scaledCarryUs += double(capped) * m_timeScale;
        // At half speed a 16667 frame adds 8333.5: the delta is 8333 and 0.5 is carried, so the
        // next such frame gets 8334.
        m_deltaUs = std::int64_t(m_scaledCarryUs);
        m_scaledCarryUs -= double(m_deltaUs);
    }
    m_timeUs += m_deltaUs;
    ++m_frame;

    m_stage = FrameStage::HostMessages;
    MainThreadQueue::Main().Drain(); // worker results (HTTP completions, unpack jobs) join the main thread here
    RunHooks(FrameStage::HostMessages);
    RunHooks(FrameStage::Input);
    m_stage = FrameStage::Start;
    RunStarts();
    RunHooks(FrameStage::Start);
    RunFixedSteps();
    m_stage = FrameStage::Update;
    WalkBehaviours(m_updateList, [this](Component* c) { CallHook(c, "Update", [c] { c->Update(); }); });
    RunHooks(FrameStage::Update);
    m_stage = FrameStage::Tasks;
    m_tasks->RunFrameWaits();
    RunHooks(FrameStage::Tasks);
    RunHooks(FrameStage::Tweens);
    RunTimers();
    m_stage = FrameStage::LateUpdate;
    WalkBehaviours(m_lateUpdateList, [this](Component* c) { CallHook(c, "LateUpdate", [c] { c->LateUpdate(); }); });
    RunHooks(FrameStage::LateUpdate);
    m_stage = FrameStage::EndOfFrame;
    m_tasks->RunEndOfFrameWaits();
    RunHooks(FrameStage::EndOfFrame);
    m_stage = FrameStage::DestroyFlush;
    // Runs after the last hooks and tasks of the frame, so objects destroyed during the update
    // stages stay in memory until here.
    Flush();
    RunHooks(FrameStage::DestroyFlush);
    m_stage = FrameStage::SceneChange;
    // Render follows the scene change, so a scene built here can be drawn before its Start hooks
    // have run; those wait for the next frame.
    ApplySceneRequests();
    RunHooks(FrameStage::SceneChange);
    RunHooks(FrameStage::Render);
    m_stage = FrameStage::Count;
    m_inFrame = false;
}

// ---- scenes ---------------------------------------------------------------------------------------

Scene* Engine::NewScene(const std::string& name) {
    // The vector holds pointers, so a Scene* stays valid when further scenes are added.
    m_scenes.push_back(std::unique_ptr<Scene>(new Scene(name, *this, false)));
    Scene* s = m_scenes.back().get();
    s->m_id = m_sceneIds.Insert(s);
    if (m_activeScene.isNone() || !ResolveScene(m_activeScene)) m_activeScene = s->m_id;
    return s;
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) { m_books->sceneBuilders[std::move(name)] = std::move(builder); }

void Engine::SetSceneResolver(std::function<SceneBuilder(const std::string&)> resolver) {
    m_books->sceneResolver = std::move(resolver);
}

// A resolver is asked for a builder, which is then dropped, so calling it should be cheap and have
// no side effects.
bool Engine::IsSceneRegistered(const std::string& name) const {
    if (m_books->sceneBuilders.count(name)) return true;
    return m_books->sceneResolver && m_books->sceneResolver(name);
}

AsyncOperationPtr Engine::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Nothing is loaded during this call; the request waits for the SceneChange stage. A
    // registered builder takes precedence over the resolver. The returned operation is not null
    // even on failure: it is then already finished as failed.
    auto op = std::make_shared<AsyncOperation>();
    SceneBuilder builder;
    if (auto it = m_books->sceneBuilders.find(name); it != m_books->sceneBuilders.end()) {
        builder = it->second;
    } else if (m_books->sceneResolver) {
        builder = m_books->sceneResolver(name);
    }
    if (!builder) {
        LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
        op->Finish(true);
        return op;
    }
    Books::SceneRequest r;
    r.name = name;
    r.mode = mode;
    r.builder = std::move(builder);
    r.operation = op;
    m_books->sceneRequests.push_back(std::move(r));
    return op;
}

AsyncOperationPtr Engine::UnloadScene(SceneHandle scene) {
    auto op = std::make_shared<AsyncOperation>();
    Scene* s = scene.Get();
    if (!s || s->m_kept) {
        LogError("Unloading a scene that is not loaded is not possible");
        op->Finish(true);
        return op;
    }
    Books::SceneRequest r;
    r.unload = true;
    r.name = s->m_name;
    // Stored as an id, since the scene may be gone by the time the request is applied; the
    // operation then finishes as failed.
    r.target = s->m_id;
    r.operation = op;
    m_books->sceneRequests.push_back(std::move(r));
    return op;
}

AsyncOperationPtr Engine::UnloadScene(const std::string& name) {
    Scene* s = GetSceneByName(name);
    // An unknown name becomes an empty handle, which takes the error path of the other overload.
    return UnloadScene(s ? s->handle() : SceneHandle());
}

// Falls back to the oldest loaded scene when the active id no longer resolves, and gives null only
// when no scene is loaded.
Scene* Engine::activeScene() const {
    Scene* s = ResolveScene(m_activeScene);
    if (s) return s;
    return m_scenes.empty() ? nullptr : m_scenes.front().get();
}

bool Engine::SetActiveScene(Scene* scene) {
    if (!scene || scene->m_kept || !ResolveScene(scene->m_id)) return false;
    m_activeScene = scene->m_id;
    return true;
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : m_scenes) out.push_back(s.get());
    return out;
}

Scene* Engine::GetSceneByName(std::string_view name) const {
    for (auto& s : m_scenes)
        if (s->m_name == name) return s.get();
    return nullptr;
}

void Engine::ClearScene(Scene* scene) {
    // Hooks may create objects in the scene while it goes; they go with it.
    for (int round = 0; !scene->m_roots.empty(); ++round) {
        // Doom leaves the roots where they are, and Flush then takes them out of m_roots, which is
        // what ends the loop. The copy gives a fixed set to walk in reverse.
        std::vector<GameObject*> roots;
        roots.reserve(scene->m_roots.size());
        for (auto& r : scene->m_roots) roots.push_back(r.get());
        // Newest first, as the scene was built up.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) Doom(*it);
        Flush();
        if (round == 100) {
            LogError("Destroy hooks keep making objects in '" + scene->m_name + "'; they stay");
            break;
        }
    }
}

void Engine::UnloadNow(Scene* scene) {
    ClearScene(scene);
    // Copied because the scene is freed before sceneUnloaded is raised; listeners get the name
    // only.
    std::string name = scene->m_name;
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [scene](auto& p) { return p.get() == scene; });
    if (it == m_scenes.end()) return;
    ClearScene(scene);
    m_sceneIds.Erase(scene->m_id);
    std::unique_ptr<Scene> owned = std::move(*it);
    m_scenes.erase(it);
    // When the last scene goes, as in a single-mode load, the active id is left stale, and the
    // next NewScene replaces it.
    if (!ResolveScene(m_activeScene) && !m_scenes.empty()) m_activeScene = m_scenes.front()->m_id;
    owned.reset();
    sceneUnloaded.Raise(name);
}

void Engine::ApplySceneRequests() {
    // Requests made by the hooks below wait for the next frame.
    auto requests = std::move(m_books->sceneRequests);
    m_books->sceneRequests.clear();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        Books::SceneRequest& r = requests[i];
        // An unload is not held back itself, but it waits if it stands behind a load that is. The
        // held load is looked at again each frame until allowSceneActivation is true.
        if (!r.operation->allowSceneActivation && !r.unload) {
            r.operation->SetProgress(0.9f);
            // Held back; it and everything after it wait, in order, ahead of newer requests.
            std::vector<Books::SceneRequest> rest(std::make_move_iterator(requests.begin() + std::ptrdiff_t(i)),
                                                  std::make_move_iterator(requests.end()));
            for (auto& later : m_books->sceneRequests) rest.push_back(std::move(later));
            m_books->sceneRequests = std::move(rest);
            return;
        }
        if (r.unload) {
            Scene* s = ResolveScene(r.target);
            if (!s) {
                r.operation->Finish(true);
            } else if (m_scenes.size() <= 1) {
                LogError("Unloading the last loaded scene '" + s->m_name + "' is not supported");
                r.operation->Finish(true);
            } else {
                UnloadNow(s);
                r.operation->Finish();
            }
            continue;
        }
        if (r.mode == LoadSceneMode::Single) {
            while (!m_scenes.empty()) UnloadNow(m_scenes.back().get());
        }
        Scene* s = NewScene(r.name);
        if (r.mode == LoadSceneMode::Single) m_activeScene = s->m_id;
        // A handle, because the builder or whoever reacts to the finished operation may get rid of
        // the scene before sceneLoaded is raised.
        SceneHandle handle = s->handle();
        Scene* outer = m_buildingScene;
        // Root objects created without a scene go here while the builder runs, even if another
        // scene is active. The old value is put back afterwards, also when the builder throws.
        m_buildingScene = s;
        try {
            r.builder(*s);
        } catch (const std::exception& e) {
            LogException(e.what(), "building scene '" + r.name + "'");
        } catch (...) {
            LogException("unknown exception", "building scene '" + r.name + "'");
        }
        m_buildingScene = outer;
        // A builder that throws keeps what it made so far; the operation still finishes and
        // sceneLoaded is still raised.
        r.operation->Finish();
        if (Scene* loaded = handle.Get()) sceneLoaded.Raise(*loaded, r.mode);
    }
}

// ---- application events ---------------------------------------------------------------------------

void Engine::SendToAll(const std::function<void(Component&)>& f) {
    // Ids are gathered before the first call, as the hooks may create or destroy objects.
    // Components on inactive objects or not yet awoken are left out; disabled ones are included.
    std::vector<ComponentId> ids;
    ForEachObject(false, [&](GameObject& o) {
        for (auto& c : o.m_components)
            if (c->m_awoken) ids.push_back(c->m_id);
        return true;
    });
    for (ComponentId id : ids)
        if (Component* c = ResolveComponent(id)) f(*c);
}

void Engine::SendApplicationPause(bool paused) {
    // Components hear of the change before the listeners of the event do. Focus and quit follow
    // the same order.
    SendToAll([&](Component& c) { CallHook(&c, "OnApplicationPause", [&] { c.OnApplicationPause(paused); }); });
    applicationPaused.Raise(paused);
}
void Engine::SendApplicationFocus(bool focused) {
    SendToAll([&](Component& c) { CallHook(&c, "OnApplicationFocus", [&] { c.OnApplicationFocus(focused); }); });
    applicationFocused.Raise(focused);
}
void Engine::SendPreRender(GameObject& cameraObject) {
    if (!cameraObject.activeInHierarchy() || cameraObject.isDestroyed()) return;
    // A hook may add or remove components of the object: walk a snapshot of handles.
    std::vector<ComponentHandle<Component>> components;
    for (std::size_t i = 0; i < cameraObject.componentCount(); ++i) components.emplace_back(cameraObject.GetComponentAt(i));
    for (const auto& h : components) {
        Component* c = h.Get();
        if (c && c->enabled() && !c->isDestroyed()) CallHook(c, "OnPreRender", [c] { c->OnPreRender(); });
    }
}

void Engine::SendApplicationQuit() {
    SendToAll([&](Component& c) { CallHook(&c, "OnApplicationQuit", [&] { c.OnApplicationQuit(); }); });
    applicationQuitting.Raise();
}

// ---- bookkeeping ----------------------------------------------------------------------------------

void Engine::AddLiveCounter(std::string what, std::function<std::size_t()> count) {
    // The function is called whenever liveCounts is, so what it captures must stay valid for as
    // long as the engine can be asked.
    m_books->liveCounters.emplace_back(std::move(what), std::move(count));
}

std::vector<std::pair<std::string, std::size_t>> Engine::liveCounts() const {
    std::vector<std::pair<std::string, std::size_t>> out;
    // Objects and components are counted by their ids, so doomed ones waiting for the flush are
    // not included. Cancelled timers still count until RunTimers removes them.
    out.emplace_back("objects", m_objects.size());
    out.emplace_back("components", m_components.size());
    out.emplace_back("tasks", m_tasks ? m_tasks->count() : 0);
    out.emplace_back("invokes", m_books->invocations.size());
    for (auto& [what, count] : m_books->liveCounters) out.emplace_back(what, count ? count() : 0);
    return out;
}

void Engine::Shutdown() {
    if (m_shutDown) return;
    m_shuttingDown = true;
    // Raised while all objects are still alive, so listeners can reach them.
    shuttingDown.Raise();
    // Destroy hooks may create new objects, so the teardown repeats until nothing is left, 100
    // rounds at most. Roots go newest first within each scene, and the kept scene's roots come
    // last.
    for (int round = 0; round < 100; ++round) {
        bool any = !m_keptScene->m_roots.empty() || !m_doomedObjects.empty() || !m_doomedComponents.empty();
        for (auto& s : m_scenes) any = any || !s->m_roots.empty();
        if (!any) break;
        std::vector<GameObject*> roots;
        for (auto& s : m_scenes)
            for (auto it = s->m_roots.rbegin(); it != s->m_roots.rend(); ++it) roots.push_back(it->get());
        for (auto it = m_keptScene->m_roots.rbegin(); it != m_keptScene->m_roots.rend(); ++it) roots.push_back(it->get());
        for (GameObject* r : roots) Doom(r);
        Flush();
    }
    m_shutDown = true;
    // Results still queued belong to this run, and so do those of transfers still running; neither
    // may reach the next engine's objects.
    MainThreadQueue::Main().NextEpoch();
    m_tasks->StopAll();
    m_books->invocations.Clear();
    m_books->delayedDestroys.clear();
    m_books->sceneRequests.clear();
    for (auto& hooks : m_stageHooks) hooks.Clear();
    // The ids go before the scenes are freed, so scene handles resolve to null from here on. The
    // kept scene stays, because NewObject falls back on it when called after shutdown.
    for (auto& s : m_scenes) m_sceneIds.Erase(s->m_id);
    m_scenes.clear();
}

} // namespace engine
