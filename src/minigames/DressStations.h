#pragma once
// The room's two dress stations: the person station (TovraDressBehaviour) and the pet station
// (PetDressBehaviour). A press on a station pans the room camera with the finger; a press that stays
// within 20 pixels of where it came down is a tap, which picks one of the grown characters of the
// station's kind at random (never the one dressed last time while another is grown), stores it for the
// dress-up page, plays the cloth particles and a sound, takes the room's touches away and opens the
// dress-up page a second later. A station's press comes from its own pointer events, which hold the
// room's touch router off while the finger is down; the router's tap on a station only reaches the
// station's own tap hook, never the toy frame's hover tap. The pet station also shows the latest saved
// hat picture when the room flies a new hat to it. Main thread.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"
#include "room_objects/ToyBase.h"

namespace engine {
class FieldTable;
class Material;
class PointerEventData;
} // namespace engine
class Touchable;

// What both stations share: the press, the pan and the tap's choice. Each station names its kind.
class DressStation : public ToyBase {
public:
    static const engine::FieldTable& Fields();

    // A press that moves this far (screen pixels) from where it came down is a pan, not a tap.
    static constexpr float kTapSlop = 20.0f;
    static constexpr float kSwitchDelay = 1.0f;

    // The room's touch target of the station.
    engine::ComponentHandle<Touchable> touch;

    // The station's kind: the pet-table keys it offers and how a choice is stored.
    struct Kind {
        const char* keyPrefix;
        // The stored type key, which also names the previous choice.
        const char* typeKey;
        const char* particles;
    };
    virtual const Kind& kind() const = 0;

    // The grown characters the next tap picks from, in table order, the previous choice left out when
    // another one is grown.
    std::vector<std::string> Candidates() const;
    // The pet-table key of the previous choice ("tovra001", "pet007"; default the first).
    virtual std::string PreviousKey() const = 0;
    // Stores the choice for the dress-up page and the room's return.
    virtual void StoreChoice(const std::string& key) const = 0;

    // The pointer events of the station's own object (public for the event wiring).
    void PointerDown(const engine::PointerEventData& data);
    void PointerDrag(const engine::PointerEventData& data);
    void PointerUp(const engine::PointerEventData& data);

    // The tap: the bounce, the pick and the way to the dress-up page.
    void ActOnTap();

protected:
    void Awake() override;
    // Whether a press pans the room camera (the camera mover must exist as well).
    virtual bool PansTheRoom() const { return true; }

private:
    // The pointer's screen point as the room's main camera sees it, through the "GameUI" canvas.
    static engine::Vector2 ScreenPoint(const engine::PointerEventData& data);
    void Bounce();

    bool m_isTap = false;
    engine::Vector2 m_startPoint;
    DarnTouchRef m_panTouch;
};

class TovraDressBehaviour : public DressStation {
public:
    static const engine::FieldTable& Fields();

    using ToyBase::OnTouch;
    // The router's tap on the person station: nothing (the station hears its own pointer events).
    void OnTouch(const DarnTouchRef& touch, StationTap) override { (void)touch; }

    const Kind& kind() const override;
    std::string PreviousKey() const override;
    void StoreChoice(const std::string& key) const override;

protected:
    // The person station pans the room only with its touch target set.
    bool PansTheRoom() const override;
};

class PetDressBehaviour : public DressStation {
public:
    static const engine::FieldTable& Fields();

    // The material copied for the hat picture, its copy, and the object whose mesh shows it.
    std::shared_ptr<engine::Material> matFinal;
    std::shared_ptr<engine::Material> hatMaterial;
    engine::ObjectHandle hat;

    using ToyBase::OnTouch;
    // The router's tap on the pet station: a jelly pop of the station.
    void OnTouch(const DarnTouchRef& touch, StationTap) override;

    const Kind& kind() const override;
    std::string PreviousKey() const override;
    void StoreChoice(const std::string& key) const override;

    // The latest saved hat picture ("/Hat" + "Hatnum" + ".png" in the persistent folder) on the station's
    // hat; nothing when there is no such file or it cannot be read.
    void InitHatData();
    // The hat pops in (an elastic swell of a second) and hides when the swell ends.
    void ShowHat();
    void OnComplete();
};
