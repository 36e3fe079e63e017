#pragma once
// The first scene the game loads, the built-in scene document "Scenes/Launch.scene": a camera, the
// launch canvas "Canvas" with the launch screen (its English and Chinese panels, each with its bar,
// runner and label, the health notice and the publishing lines), the application object
// "_QVLibraryRuna_" and the launcher that runs the start road. The canvas comes before the
// application object: the game's application class drives the launch screen's bar from its creation
// hook. The document names the game's own components (the application class, the launch screen's
// script) by their registered names, as the application frame cannot name them. Main thread.
namespace engine {
class Scene;
}

class LaunchScene {
public:
    static constexpr const char* kSceneName = "Launch";

    // Adds the scene to the engine's scene list, where the scene manager finds built-in scenes.
    static void Register();
    static void Build(engine::Scene& scene);
};
