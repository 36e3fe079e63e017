#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MutableList.h"
#include "engine/core/Time.h"
#include "engine/scene/GuardedCall.h"
#include "engine/scene/MulticastCallback.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/AsyncOperation.h"
#include "engine/task/TaskScheduler.h"

namespace engine {

class GameObject;
class Component;
class Scene;
class Transform;

// The frame, in order. Each stage runs the engine's own work for it, then the hooks other modules
// registered for it, in registration order. Fixed steps (physics step, contacts, fixed update)
// repeat 0..n times a frame.
enum class FrameStage : int {
    HostMessages, // worker results (MainThreadQueue::Main() is drained first), then host/OS message hooks
    Input, // input and pointer dispatch
    Start, // Start of components that have not started yet
    PhysicsStep, // each fixed step: the physics worlds advance
    PhysicsContacts, // each fixed step: contacts queued during the step are handed out
    FixedUpdate, // each fixed step: FixedUpdate, then tasks waiting for the fixed update
    Update, // Update
    Tasks, // tasks whose wait is over
    Tweens, // tweens, then timers: Invoke, InvokeRepeating, delayed destroys
    LateUpdate, // LateUpdate
    EndOfFrame, // tasks waiting for the end of the frame
    DestroyFlush, // objects destroyed this frame go (hooks children first)
    SceneChange, // scene loads and unloads asked for this frame
    Render, // drawing
    Count
};
const char* FrameStageName(FrameStage stage);

enum class LoadSceneMode {
    Single,
    Additive
};

// Builds a scene's objects in code (or from a data document, through a resolver).
using SceneBuilder = std::function<void(Scene&)>;

// The engine: owns the scenes (and through them every object), the frame order, the time, the
// tasks and the modules other parts of the engine attach. One per run (or per test); game code
// reaches it as Engine::Current() through the static facades (GameObject, Time, SceneManager).
// Main thread only.
class Engine {
public:
    static constexpr std::int64_t kDefaultFixedStepUs = 20000;
    static constexpr int kDefaultMaxFixedStepsPerFrame = 8;

    // The clock is borrowed: it must outlive the engine. Becomes Engine::Current().
    explicit Engine(FrameClock& clock);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // ---- the frame ----------------------------------------------------------------------------
    // Runs one frame at the clock's current time. Not re-entrant (not from inside a hook).
    void Frame();
    std::int64_t frameCount() const { return m_frame; }
    // The stage running now (Count between frames).
    FrameStage stage() const { return m_stage; }

    using StageHookId = std::uint64_t;
    // Attaches work to a stage; the engine keeps the function until RemoveStageHook or shutdown.
    // Added during a stage, it runs from that stage's next pass. Safe inside hooks.
    StageHookId AddStageHook(FrameStage stage, std::function<void()> hook);
    void RemoveStageHook(StageHookId id);

    // ---- time (read through Time::) ---------------------------------------------------------------
    std::int64_t timeUs() const { return m_timeUs; }
    std::int64_t unscaledTimeUs() const { return m_unscaledTimeUs; }
    std::int64_t realtimeUs() const { return m_realtimeUs; }
    std::int64_t deltaUs() const { return m_deltaUs; }
    std::int64_t unscaledDeltaUs() const { return m_unscaledDeltaUs; }
    std::int64_t fixedTimeUs() const { return m_fixedTimeUs; }
    std::int64_t fixedStepUs() const { return m_fixedStepUs; }
    bool inFixedStep() const { return m_inFixedStep; }
    float timeScale() const { return m_timeScale; }
    int targetFrameRate() const { return m_targetFrameRate; }
    void SetTimeScale(float scale) { m_timeScale = scale > 0 ? scale : 0.0f; }
    void SetFixedStepUs(std::int64_t us) { m_fixedStepUs = us > 0 ? us : kDefaultFixedStepUs; }
    void SetMaxFixedStepsPerFrame(int n) { m_maxFixedSteps = n > 0 ? n : 1; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }

    // ---- scenes (read through SceneManager::) -------------------------------------------------------
    // Registers a scene built in code under a name (replacing an earlier one).
    void RegisterScene(std::string name, SceneBuilder builder);
    // Asked for names nobody registered (data scenes come through here); answers an empty builder
    // when it does not know the name either.
    void SetSceneResolver(std::function<SceneBuilder(const std::string&)> resolver);
    bool IsSceneRegistered(const std::string& name) const;
    // Queues a load; it happens in the scene-change stage of this frame (the next one, when asked
    // during or after it). Single unloads every loaded scene first (kept objects stay). An unknown
    // name logs an error and answers an operation that is already done and failed. The engine and
    // the caller share the operation.
    AsyncOperationPtr LoadScene(const std::string& name, LoadSceneMode mode);
    // Queues an unload of a loaded scene (its objects are destroyed with their hooks). Refused with
    // a log line for the last loaded scene or the kept scene.
    AsyncOperationPtr UnloadScene(SceneHandle scene);
    AsyncOperationPtr UnloadScene(const std::string& name);
    Scene* activeScene() const;
    bool SetActiveScene(Scene* scene);
    // Loaded scenes in load order (not the kept scene).
    std::vector<Scene*> loadedScenes() const;
    Scene* GetSceneByName(std::string_view name) const;
    Scene* keptScene() const { return m_keptScene.get(); }
    // Raised after a scene's objects were created (Awake done, Start not yet) and after a scene's
    // objects were destroyed.
    MulticastCallback<Scene&, LoadSceneMode> sceneLoaded;
    MulticastCallback<const std::string&> sceneUnloaded;

    // ---- application events from the host --------------------------------------------------------
    // Delivered to every component of every active object (enabled or not), then to the engine-level
    // listeners below (modules that are not components: stored preferences, the tracking queue).
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    MulticastCallback<bool> applicationPaused;
    MulticastCallback<bool> applicationFocused;
    MulticastCallback<> applicationQuitting;

    // Tells the enabled components of a camera's object that the camera is about to draw
    // (Component::OnPreRender), each in a guarded scope. The scene rendering calls it once a frame for
    // every drawing camera; safe in the render stage.
    void SendPreRender(GameObject& cameraObject);

    // ---- modules and bookkeeping --------------------------------------------------------------
    // The engine's single instance of a module (tween manager, physics world, ...), made on first
    // use with T(Engine&) or T(). The engine owns it; modules go in reverse order of creation, after
    // every object. Safe inside hooks.
    template <class T>
    T& Module();
    template <class T>
    T* FindModule() const;
    // Modules report what they hold so tests can check nothing outlives its owner.
    void AddLiveCounter(std::string what, std::function<std::size_t()> count);
    // Everything alive: objects, components, tasks, then each module counter.
    std::vector<std::pair<std::string, std::size_t>> liveCounts() const;
    // Raised at the start of Shutdown, before objects go.
    MulticastCallback<> shuttingDown;
    // True from the start of Shutdown on: destroy hooks can tell the run is ending and make nothing new.
    bool isShuttingDown() const { return m_shuttingDown; }
    // Destroys every object of every scene (kept included, hooks run), stops tasks and timers and
    // clears stage hooks. The destructor calls it; tests call it to check for leftovers.
    void Shutdown();

    // Creation batches: while one is open, components added do not get Awake/OnEnable; closing the
    // outermost batch runs them in creation order for whatever is then active in the hierarchy.
    // Template instantiation uses this so hooks see every field already set.
    void BeginCreationBatch();
    void EndCreationBatch();

    // Call batches (see CallBatch in GuardedCall.h, which opens and closes them): while one is open,
    // immediate destroys free nothing before the flush.
    void BeginCallBatch() { ++m_freeHolds; }
    void EndCallBatch() { --m_freeHolds; }

    // Visits every object of the loaded scenes and the kept scene, pre-order; inactive subtrees only
    // when asked, objects destroyed this frame never. `f` answers false to stop. `f` must not create
    // or destroy objects.
    void ForEachObject(bool includeInactive, const std::function<bool(GameObject&)>& f) const;

    TaskScheduler& tasks() { return *m_tasks; }
    std::size_t objectCount() const { return m_objects.size(); }
    std::size_t componentCount() const { return m_components.size(); }

    // ---- lookups behind the handles ---------------------------------------------------------------
    GameObject* ResolveObject(ObjectId id) const;
    Component* ResolveComponent(ComponentId id) const;
    Scene* ResolveScene(SceneId id) const;
    enum : std::uint8_t {
        kHookStart = 1,
        kHookUpdate = 2,
        kHookLateUpdate = 4,
        kHookFixedUpdate = 8
    };

private:
    // The scene objects and their components are the engine's own; the few operations they start
    // (creation, destruction, tasks, timers) are the engine's private ones below.
    friend class GameObject;
    friend class Component;

    // Timers, delayed destroys, scene requests, scene builders and modules (Engine.cpp).
    struct Books;
    void* FindModuleSlot(const std::type_info& type) const;
    void AddModuleSlot(const std::type_info& type, std::shared_ptr<void> instance);

    // objects and components
    GameObject* NewObject(std::string name, Scene* scene, GameObject* parent, bool active);
    void RegisterComponent(Component* c, std::uint8_t hooks);
    void OnAttached(Component* c);
    void UpdateActivity(GameObject* object);
    void CollectActivityChange(GameObject* o, bool active, std::vector<ObjectHandle>& changed);
    void RaiseEnableHooks(Component* c);
    void SetComponentEnabled(Component* c, bool enabled);
    Component* ReplaceTransform(GameObject* o, std::unique_ptr<Transform> transform, std::uint8_t hooks);
    // Moves `o` under `parent` (nullptr: its scene's root), keeping local values.
    void Reparent(GameObject* o, GameObject* parent);
    // Runs a hook of c; an exception leaving it is logged with its origin and goes no further.
    template <class Hook>
    void CallHook(Component* c, const char* what, Hook&& hook) {
        GuardedCall(c, what, std::forward<Hook>(hook));
    }

    // destruction
    void Doom(GameObject* root);
    void DoomSubtree(GameObject* o);
    void DoomComponent(Component* c);
    void DestroyComponent(Component* c, bool immediate);
    void DestroyObject(GameObject* o, bool immediate);
    bool IsBusy(const GameObject* o) const;
    bool MustWaitForFlush(const GameObject* o) const { return m_freeHolds > 0 || IsBusy(o); }
    void RunDestroyHooks(GameObject* o);
    void RunDestroyHooks(Component* c);
    void DropDeadEntries();
    void Flush();
    void ReleaseFlushed(const std::vector<GameObject*>& objects);
    // Destroys every root of the scene (deferred) and flushes, until hooks make no new roots.
    void ClearScene(Scene* scene);
    std::unique_ptr<GameObject> Detach(GameObject* o);
    void MoveToRoot(GameObject* o, Scene* scene, std::unique_ptr<GameObject> owned);

    // tasks and timers
    bool CanStartTask(Component* c);
    TaskHandle StartTask(Component* c, Task task, std::string origin, std::string name);
    void StopTasksOf(Component* c);
    void AddInvocation(Component* c, std::string_view name, float delay, float interval);
    // Cancels or looks for c's invokes, of one name or (nullptr) of any.
    void CancelInvocations(const Component* c, const std::string_view* name);
    bool HasInvocations(const Component* c, const std::string_view* name) const;
    void DestroyLater(ObjectId object, ComponentId component, float delay);
    void RunTimers();

    // frame
    void RunHooks(FrameStage stage);
    void RunStarts();
    void RunFixedSteps();
    template <class F>
    void WalkBehaviours(MutableList<Component*>& list, F&& f);
    void ApplySceneRequests();
    void UnloadNow(Scene* scene);
    Scene* NewScene(const std::string& name);
    void SendToAll(const std::function<void(Component&)>& f);

    FrameClock* m_clock;
    std::int64_t m_startMicros = 0;
    std::int64_t m_lastMicros = 0;
    std::int64_t m_frame = 0;
    std::int64_t m_timeUs = 0, m_unscaledTimeUs = 0, m_realtimeUs = 0;
    std::int64_t m_deltaUs = 0, m_unscaledDeltaUs = 0;
    std::int64_t m_fixedTimeUs = 0, m_fixedAccumUs = 0;
    std::int64_t m_fixedStepUs = kDefaultFixedStepUs;
    int m_maxFixedSteps = kDefaultMaxFixedStepsPerFrame;
    float m_timeScale = 1.0f;
    double m_scaledCarryUs = 0;
    int m_targetFrameRate = -1;
    bool m_inFixedStep = false;
    bool m_inFrame = false;
    bool m_shutDown = false;
    bool m_shuttingDown = false;
    FrameStage m_stage = FrameStage::Count;

    SlotMap<GameObjectTag, GameObject*> m_objects;
    SlotMap<ComponentTag, Component*> m_components;
    SlotMap<SceneTag, Scene*> m_sceneIds;
    std::vector<std::unique_ptr<Scene>> m_scenes; // loaded, in load order
    std::unique_ptr<Scene> m_keptScene;
    SceneId m_activeScene;
    Scene* m_buildingScene = nullptr;

    MutableList<Component*> m_startList;
    MutableList<Component*> m_updateList;
    MutableList<Component*> m_lateUpdateList;
    MutableList<Component*> m_fixedUpdateList;
    std::uint8_t m_listsDirty = 0; // kHook* bits: which lists hold doomed entries
    static constexpr std::uint8_t kAllLists = kHookStart | kHookUpdate | kHookLateUpdate | kHookFixedUpdate;

    // Destroyed objects waiting for the flush. They stay in their parent's (or scene's) list until
    // then, so sibling indices do not move under code walking the children.
    std::vector<GameObject*> m_doomedObjects;
    int m_freeHolds = 0; // open CallBatch scopes: immediate destroys wait for the flush
    std::vector<std::unique_ptr<Component>> m_doomedComponents;

    int m_batchDepth = 0;
    std::vector<ComponentId> m_batch;

    std::array<MutableList<std::function<void()>>, std::size_t(FrameStage::Count)> m_stageHooks;
    std::unique_ptr<Books> m_books;
    std::unique_ptr<TaskScheduler> m_tasks;
};

template <class T>
T* Engine::FindModule() const {
    return static_cast<T*>(FindModuleSlot(typeid(T)));
}

template <class T>
T& Engine::Module() {
    if (T* found = FindModule<T>()) return *found;
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Engine&>) {
        made = std::make_shared<T>(*this);
    } else {
        made = std::make_shared<T>();
    }
    T* raw = made.get();
    AddModuleSlot(typeid(T), std::move(made));
    return *raw;
}

} // namespace engine
