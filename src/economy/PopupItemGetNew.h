#pragma once
// The reward fly-in overlay ("Prefab/UI/itemgetnew"): the new thing's icon, a picture file or an atlas
// sprite, under a turning light over a dark backdrop; after a wait the icon flies to its object in the
// room, spins and shrinks there, and the end callback runs. The room destroys the overlay from that
// callback. The more-games button comes back on destruction only when no popup of either kind is open.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"

class PopupItemGetNew : public engine::Component {
public:
    static const engine::FieldTable& Fields();
    static constexpr const char* kDelayHideBanner = "DelayHideBanner";

    engine::ObjectHandle mask;
    engine::ObjectHandle light;
    // The icon that flies: showIcon's or showIcon2's object, whichever RefreshIcon showed.
    engine::ObjectHandle FlyObject;
    // An image for a picture file, and one for an atlas sprite.
    engine::ObjectHandle showIcon;
    engine::ObjectHandle showIcon2;

    // A file that does not load leaves the icon empty; it flies all the same.
    void RefreshIcon(const std::string& iconPath);
    void RefreshIcon(const std::string& atlas, const std::string& spriteName, float scale, bool breath);
    // Moves only the icons that are active themselves.
    void updateIconLocalPosition(engine::Vector3 localPos);
    // Waits delayTime, hides the backdrop and the light, moves the icon to worldPos in flyTime, then spins
    // it a full turn in 2 x flyTime while it shrinks to scale times its size in flyTime; endCallback runs
    // at delayTime + 3 x flyTime.
    void FlyIconToObject(engine::Vector3 worldPos, float scale, float flyTime, float delayTime,
                         std::function<void()> endCallback);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Sequence m_light;
    engine::Sequence m_fly;
};
