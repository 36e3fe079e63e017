#pragma once
// The first scene the game loads: the application object "_QVLibraryRuna_" (with the opening of the
// first page), the launch canvas "Canvas" with its background and the progress bar "ProgressBar",
// a camera, and the launcher that runs the start road. It is made in code because the launch
// screen's widgets cannot be described in object templates yet; the launch screen's own component
// joins the canvas here when it is built. Main thread.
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
