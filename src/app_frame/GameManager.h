#pragma once
// Starts a sub-game for games built on the framework: points relative loads at the sub-game's
// folder, relaunches the sub-game package and raises OnStartGameCallback a frame after the launch has
// ended (ready or failed). Main thread only.
#include <functional>
#include <string>

#include "engine/task/Task.h"
#include "foundation/ComponentSingleton.h"

class GameManager : public ComponentSingleton<GameManager> {
public:
    std::function<void()> OnStartGameCallback;
    // Kept for the framework's download screens; nothing raises it.
    std::function<void(float, float, float)> OnAssetBundleDownloadUpdate;

    void StartGame(const std::string& gameName);

private:
    engine::Task StartGameAsync(std::string gameName);
    std::function<bool()> m_subGameLaunched;
};
