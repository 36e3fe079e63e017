#pragma once
// The save driver: gives the static save store its life. The first driver initialises the store, keeps
// itself across scenes and steps play time and the autosave every frame; every driver saves at quit, and
// a pause or a loss of focus with unsaved changes saves at once (a phone may kill a paused game without
// a quit). A second driver stays inactive.
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

class Darnquill : public engine::Component {
public:
    // The driver that works; none before the first and after it is destroyed.
    static Darnquill* instance();
    // Only initialises the store (nothing in the game calls it).
    void Init();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    static inline engine::ComponentHandle<Darnquill> s_instance;
};
