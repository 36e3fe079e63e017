#pragma once
// The sound manager on the application object, with clips from the built-in resources, for tests that
// play sounds; forgotten again at teardown.
#include "app_frame/RZApplication.h"
#include "app_frame/RZSound2D.h"
#include "engine/audio/AudioTypes.h"
#include "engine/scene/GameObject.h"

namespace shelltest {

inline void StartSoundManager() {
    engine::RegisterAudioTypes();
    RZSound2D::ResetForTests();
    RZSound2D::isLoadFromResources = true;
    engine::GameObject::Create("App")->AddComponent<RZApplication>();
}

inline void StopSoundManager() {
    RZSound2D::ResetForTests();
    RZSound2D::isLoadFromResources = false;
}

} // namespace shelltest
