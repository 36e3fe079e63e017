#pragma once

namespace engine {
class Scene;
}

// The small scene petgame shows until the game's own start path exists: a camera, a floor, a few
// pets made from generated pictures and one that walks to and fro, sparkles rising between them,
// and a screen canvas with a title, a name box and two buttons (more sparkles; day or night sky).
void BuildDemoScene(engine::Scene& scene);
