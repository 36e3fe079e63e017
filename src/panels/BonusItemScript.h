#pragma once
// One tile of the daily bonus's row of five days: a frame, the day's gift picture on its background, the
// day's name, a claimed overlay with a tick and two particle effects. It pops in, shows its state,
// answers taps (a day not yet due shakes its picture, the claimable day runs the panel's claim) and, on a
// claim, flies its picture onto the panel's stage. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class Font;
class Image;
class RawImage;
class RectTransform;
class Sprite;
class Text;
class Texture2D;
} // namespace engine
class SortLayerHelperScript;

enum class ItemState {
    Got = 0,
    PreGot = 1,
    Normal = 2
};

class BonusItemScript : public engine::Component {
public:
    // The gift bounds a flown picture fills on the stage, in both orientations.
    static constexpr float kStageWidth = 450, kStageHeight = 300;
    static constexpr engine::Vector2 kStagePlace{0, 35};

    engine::ComponentHandle<engine::Image> blockBg, blockBgGlow, itemBg;
    engine::ComponentHandle<engine::RawImage> item;
    // May be none: every step that turns it is skipped.
    engine::ComponentHandle<engine::RawImage> lightBg;
    engine::ComponentHandle<engine::Image> mask, rightMark;
    engine::ComponentHandle<engine::Text> nameOfDay;
    engine::ComponentHandle<SortLayerHelperScript> giftFly, giftDay;

    std::shared_ptr<engine::Sprite> blockBgSprite, itemBgSprite, hBlockBgSprite, hItemBgSpriteSprite;
    std::string layerName;
    ItemState mState = ItemState::Normal;
    engine::ComponentHandle<engine::RectTransform> mTargetRoot;
    std::function<void()> mOnClickRightGift;
    std::function<engine::Task()> mOnGiftFinishMove;

    static const engine::FieldTable& Fields();

    engine::Task Show(const std::string& layerName, std::shared_ptr<engine::Font> font, const std::string& nameOfDay,
                      std::shared_ptr<engine::Texture2D> itemIcon, ItemState state,
                      std::shared_ptr<engine::Sprite> blockBgSprite, std::shared_ptr<engine::Sprite> itemBgSprite,
                      engine::Color nameOfDayColor, engine::RectTransform* giftRoot, std::function<void()> clickCallback,
                      std::function<engine::Task()> onGiftFinishMove, std::function<void()> onShowFinished);
    // A value outside the three states is logged and changes nothing.
    void SetState(ItemState state);
    engine::Task SetGotState();
    void OnClick();
    // The flight of the picture to the stage, then the stage's glow and the arrival sequence.
    engine::Task DoGotEffect();

    // While a not-yet-due tile shakes, taps are ignored.
    bool takesTouches() const { return !m_shaking; }

protected:
    void Awake() override;

private:
    void ShowGiftDay();
    bool m_shaking = false;
};
