#pragma once
// Opens the first page after the launch: on the application object, it points relative loads at the
// game's content folder, waits for the main package and the game's sub-package (a failed package ends
// its wait too), pauses 2 seconds on the launch screen and loads "Main" in place of the first scene.
// It stands in for the game shell's application class, which takes this road over together with the
// rest of the game's start-up; the first scene and the application template then carry that class
// instead. Main thread only.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/task/Task.h"

class FirstSceneOpener : public engine::Component {
public:
    static constexpr const char* FIRST_SCENE_NAME = "Main";
    static constexpr float SPLASH_WAIT_TIME = 2.0f;

    enum class OpeningState {
        BeforeStart,
        WaitingForMainPackage,
        WaitingForSubGamePackage,
        Pausing,
        LoadingFirstScene,
        Ended
    };
    OpeningState state() const { return m_state; }
    // False when the first scene could not be found.
    bool openedFirstScene() const { return m_opened; }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Task OpeningTask();

    OpeningState m_state = OpeningState::BeforeStart;
    bool m_opened = false;
    std::function<bool()> m_mainLaunched;
    std::function<bool()> m_subGameLaunched;
};
