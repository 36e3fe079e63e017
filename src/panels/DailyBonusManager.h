#pragma once
// The daily bonus's entry: a panel when a claim is due, none otherwise. The caller sets the panel's hooks
// on the returned panel (none of them runs before the panel's first frame) and pays what they report.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panels/DailyBonusC.h"
#include "panels/DailyBonusMainScript.h"

namespace engine {
class Camera;
class RectTransform;
class Texture2D;
} // namespace engine

namespace Quova::MODULE::DailyBonus {

class DailyBonusManager {
public:
    static constexpr const char* kLandscape = "DailyBonusPanel";
    static constexpr const char* kPortrait = "DailyBonusPanel_Portrait";

    // None (with "daily gift NOT ready for claim !") when no claim is due; none (logged) when the
    // template is missing. itemIcons holds the five days' pictures; boxGiftIcons and coins the box gifts
    // and their amounts (at least as many amounts as icons). charCallback, when given, receives the
    // panel's character slot. A null camera is the main camera.
    static DailyBonusMainScript* Show(std::vector<std::shared_ptr<engine::Texture2D>> itemIcons,
                                      std::vector<std::shared_ptr<engine::Texture2D>> boxGiftIcons, CoinList coins,
                                      const std::string& layerName,
                                      std::function<void(engine::RectTransform*)> charCallback,
                                      std::function<void(int, int)> onSaveGiftClaimed, bool isLandscape,
                                      std::function<void()> onDailyPanelClose, engine::Camera* camera);
};

} // namespace Quova::MODULE::DailyBonus
