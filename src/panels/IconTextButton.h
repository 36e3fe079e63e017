#pragma once
// A button with an icon and a localised label, pressed with the panels' press feedback. Main thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class Image;
class Sprite;
class Text;
} // namespace engine

class IconTextButton : public engine::Component {
public:
    engine::ComponentHandle<engine::Text> btnName;
    engine::ComponentHandle<engine::Image> icon;

    static const engine::FieldTable& Fields();

    // Only what is given changes: a sprite becomes the icon, a key the bold label (and a non-zero size its
    // font size), an action the click.
    void Set(std::shared_ptr<engine::Sprite> iconSprite, const std::string& nameKey, std::function<void()> onClick,
             int fontSize = 0);
};
