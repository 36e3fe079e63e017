/*
 * Passes engine lifecycle events on to the static save store. Awake elects one instance, and the
 * update, pause and focus handlers test for it, so a duplicate does not step play time twice.
 */
#include "shell/Darnquill.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "shell/SavedData.h"

Darnquill* Darnquill::instance() { return s_instance.Get(); }

void Darnquill::Init() { SavedData::Init(); }

void Darnquill::Awake() {
    if (instance() != nullptr && instance() != this) return;
    s_instance = engine::ComponentHandle<Darnquill>(this);
    engine::GameObject::DontDestroyOnLoad(gameObject());
    SavedData::Init();
}

void Darnquill::Update() {
    if (instance() == this) SavedData::Update(engine::Time::deltaTime());
}

void Darnquill::OnDestroy() {
    // Destroying a duplicate must leave the elected driver in place.
    if (instance() == this) s_instance = {};
}

void Darnquill::OnApplicationPause(bool paused) {
    if (paused && instance() == this && SavedData::HasModifications()) SavedData::Save();
}

void Darnquill::OnApplicationFocus(bool focused) {
    if (!focused && instance() == this && SavedData::HasModifications()) SavedData::Save();
}

void Darnquill::OnApplicationQuit() { SavedData::Save(); }
