#pragma once
// A full-screen still picture from the streaming assets, drawn above every other camera and kept
// across scene loads until Hide fades it away. Main thread.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Material;
class Texture2D;
} // namespace engine

class StaticSplash : public engine::Component {
public:
    static void Show(const std::string& splashPath);
    static void Hide();
    // The live splash, or null.
    static StaticSplash* Live();
    // streaming assets / folder / "Default-Landscape.png" on a wide screen, else "Default-Portrait.png".
    static std::string PicturePath(const std::string& splashPath);

    engine::ObjectHandle mSplashQuad;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Texture2D> picture;

protected:
    void Awake() override;
};
