#pragma once
#include "engine/scene/ObjectHandle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class FieldTable;

class RectTransform;

// A value in [minValue, maxValue] set by pressing or dragging along its rectangle (or the fill
// area's, when set); the fill rect's anchors show it. Pointer down and up are virtual so a game
// slider can react to them. Main thread.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    static const FieldTable& Fields(); // what templates name
    enum class Direction {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3
    };

    UIEvent<float> onValueChanged;
    Direction direction = Direction::LeftToRight;
    bool wholeNumbers = false;
    ComponentHandle<RectTransform> fillRect;
    ComponentHandle<RectTransform> handleRect;

    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    float value() const { return m_value; }
    // Clamped (and rounded with wholeNumbers); raises onValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerUp(PointerEventData* eventData) override;
    void OnInitializePotentialDrag(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(PointerEventData& eventData);
    float m_min = 0, m_max = 1, m_value = 0;
};

} // namespace engine
