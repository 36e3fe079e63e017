#pragma once
// The game's application object: the component on "_QVLibraryRuna_" that lives for the whole run. On top
// of the frame's single instance, 60 frames a second, the sound manager and the keep-alive, its creation
// hook starts the tracking client and its app-start handling, points relative loads at the game's
// folder, starts the bridge for the channel (the channel table's row, or the default channel's row
// when the channel has none), plays the title sound and starts driving the launch screen's bar. When
// it starts, the opening task waits for both packages (a failed one ends its wait too), pauses 2
// seconds and loads "Main". A duplicate object stops after the frame's single-instance step and runs
// none of this. Main thread only.
#include <string>

#include "app_frame/RZApplication.h"
#include "engine/task/Task.h"

class CommonTemplate;

class ApplicationScene : public RZApplication {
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
    // False while "Main" has not loaded, and for good when it could not be found.
    bool openedFirstScene() const { return m_opened; }

    // Starts the bridge for the channel the host reports; without a usable channel row the steps that
    // need it are skipped with an error line and the rest goes on.
    void Initialize();

    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;

protected:
    void SuperOnAwake() override;
    void Start() override;

private:
    engine::Task OpeningTask();
    engine::Task InitPress();

    OpeningState m_state = OpeningState::BeforeStart;
    bool m_opened = false;
    // Only the instance that won the single-instance rule starts anything.
    bool m_isInstance = false;
};
