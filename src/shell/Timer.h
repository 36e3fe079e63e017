#pragma once
// The countdown widget over an egg, a newborn or a bed seat: the time left as text and a filling bar. Its
// start time is kept in the save store under a key its owner chooses, so a countdown goes on across
// restarts; speed-ups move it on by skipped minutes. The widget is a tap target of the room (a touch
// target of kind Timer pointing back at it), tappable only while it shows. Main thread.
//
// Start times are stored as "yyyy-MM-dd HH:mm:ss" local time, the same on every locale. A load that finds
// no readable start time counts from now and stores that, so the next load agrees with this one.
#include <string>

#include "engine/core/DateTime.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

namespace engine {
class BoxCollider2D;
class FieldTable;
class Image;
class Text;
class Transform;
class WorldText;
} // namespace engine

class Timer : public engine::Component {
public:
    static constexpr engine::DateFormat kStoredFormat = engine::DateFormat::DateTimeSeconds;
    // The bar's material property: the part of the countdown that has passed.
    static constexpr const char* kFillAmount = "_FillAmount";

    static const engine::FieldTable& Fields();

    engine::ComponentHandle<engine::WorldText> _text;
    // Its sprite renderer is switched with the widget.
    engine::ObjectHandle box;
    engine::DateTime targetTime;
    bool started = false;
    bool showing = false;
    engine::ComponentHandle<engine::BoxCollider2D> myCollider;
    // Its sprite renderer's material fills; its parent object shows and hides with the widget.
    engine::ComponentHandle<engine::Transform> progressBar;
    engine::DateTime startTime;
    // The widget behaves as if now were this many minutes later.
    double skipMinutes = 0;

    // Counts down to targetTime. load: the start time comes from the store under key (now, and stored,
    // when none is readable); otherwise the start is now, stored under key.
    void SetTime(engine::DateTime targetTime, bool load, const std::string& key);
    void SetTime(engine::TimeSpan duration, bool load, const std::string& key);
    void SetSkipMinutes(double minutes) { skipMinutes = minutes; }

    // True once the (skipped) time has reached the target, while the timer was started or its object is
    // active; a true answer clears started.
    bool IsDone();
    // An egg counts as done as soon as it was set: the time is not compared.
    bool IsEggDone();

    // The countdown goes on while hidden.
    void Show();
    void Hide();
    // "HH:MM:SS" from an hour up, else "MM:SS", seconds rounded up; and the bar.
    void UpdateText();
    // Seconds as "MM:SS".
    void SetText(float seconds);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::DateTime SkippedNow() const;
    void SwitchParts(bool on);
};

// The egg speed-up popup's countdown: a text and a masked bar that the popup fills itself.
class TimerCanvas : public engine::Component {
public:
    static const engine::FieldTable& Fields();

    engine::ComponentHandle<engine::Text> timeLeft;
    engine::ComponentHandle<engine::Image> maskedProgress;
};
