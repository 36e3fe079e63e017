/*
 * Runs a countdown between a stored start time and a target, shown as text and as the fill of a
 * bar. The owner calls SetTime first, which sets both ends, reads or writes the start in SavedData
 * and draws at once; Update then redraws while the owner polls IsDone or IsEggDone. Skipped
 * minutes shift the present and leave both ends alone, so a speed-up moves text, bar and
 * completion together.
 */
#include "shell/Timer.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/WorldText.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "room_objects/Touchable.h"
#include "shell/SavedData.h"

using engine::DateTime;

// targetTime, startTime, started and showing have no entry because SetTime, Show and Hide set them
// at run time.
const engine::FieldTable& Timer::Fields() {
    using T = Timer;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("_text", &T::_text)
                                            .Add("box", &T::box)
                                            .Add("myCollider", &T::myCollider)
                                            .Add("progressBar", &T::progressBar)
                                            .Add("skipMinutes", &T::skipMinutes);
    return t;
}

const engine::FieldTable& TimerCanvas::Fields() {
    using T = TimerCanvas;
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("timeLeft", &T::timeLeft).Add("maskedProgress", &T::maskedProgress);
    return t;
}

void Timer::SetTime(DateTime target, bool load, const std::string& key) {
    targetTime = target;
    started = true;
    showing = true;
    const DateTime now = engine::Clock::now();
    std::optional<DateTime> stored;
    if (load) {
        const std::string text = SavedData::GetString(key, "");
        stored = DateTime::Parse(text, kStoredFormat, engine::DateTimeKind::Local);
        if (!stored) engine::LogWarning("Timer: no readable start time under \"" + key + "\" (\"" + text + "\"); counting from now");
    }
    startTime = stored ? *stored : now;
    // A start that was read is not written back. The stored text has whole seconds, so a later
    // load loses the fraction that startTime holds now.
    if (!stored) SavedData::SetString(key, startTime.ToText(kStoredFormat));
    UpdateText();
}

// The target is now plus duration even when load is true; only the start comes from the store. To
// resume a countdown, pass the time still left, not its full length.
void Timer::SetTime(engine::TimeSpan duration, bool load, const std::string& key) {
    SetTime(engine::Clock::now() + duration, load, key);
}

DateTime Timer::SkippedNow() const { return engine::Clock::now().AddMinutes(skipMinutes); }

// The time is tested first, so asking too early leaves started set. After a true answer, later
// calls are true only while the object is active.
bool Timer::IsDone() {
    if (SkippedNow() < targetTime) return false;
    if (!started && !gameObject()->activeInHierarchy()) return false;
    started = false;
    return true;
}

bool Timer::IsEggDone() {
    if (!started && !gameObject()->activeInHierarchy()) return false;
    started = false;
    return true;
}

void Timer::SwitchParts(bool on) {
    if (auto* b = box.Get())
        if (auto* sprite = b->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(on);
    if (auto* bar = progressBar.Get())
        if (auto* holder = bar->gameObject()->parent()) holder->SetActive(on);
    if (auto* text = _text.Get()) text->gameObject()->SetActive(on);
}

void Timer::Show() {
    showing = true;
    SwitchParts(true);
}

void Timer::Hide() {
    showing = false;
    SwitchParts(false);
}

namespace {
std::string TwoDigits(long long n) { return (n < 10 ? "0" : "") + std::to_string(n); }
} // namespace

void Timer::UpdateText() {
    const DateTime now = SkippedNow();
    const double left = (targetTime - now).totalSeconds();
    long long minutes = static_cast<long long>(std::trunc(left / 60.0));
    long long seconds = static_cast<long long>(std::ceil(std::fmod(left, 60.0)));
    // Rounding up can give a full 60: with 119.5 seconds left, minutes is 1 and 59.5 becomes 60,
    // carried to show 02:00. The carry comes before the hours are split off, so 3599.5 shows
    // 01:00:00.
    if (seconds == 60) {
        seconds = 0;
        ++minutes;
    }
    long long hours = 0;
    if (minutes >= 60) {
        hours = minutes / 60;
        minutes %= 60;
    }
    // Past the end by a second or more: text and bar keep their last state.
    if (minutes < 0 || seconds < 0) return;
    if (auto* text = _text.Get()) text->text = (hours > 0 ? TwoDigits(hours) + ":" : std::string()) + TwoDigits(minutes) + ":" + TwoDigits(seconds);

    // Skipped time counts as passed: 15 minutes into a 60-minute countdown with 15 skipped, the
    // fill is 0.5. A length of zero or less is never divided by.
    const double length = (targetTime - startTime).totalSeconds();
    if (!showing || length <= 0) return;
    if (auto* bar = progressBar.Get())
        if (auto* sprite = bar->gameObject()->GetComponent<engine::SpriteRenderer>())
            if (auto material = sprite->material()) material->SetFloat(kFillAmount, float((now - startTime).totalSeconds() / length));
}

// Fractions are cut and hours stay in the minutes: 3725.9 gives 62:05.
void Timer::SetText(float timer) {
    const long long minutes = static_cast<long long>(timer / 60.0f);
    const long long seconds = static_cast<long long>(timer) % 60;
    if (auto* text = _text.Get()) text->text = TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

void Timer::Awake() {
    // The widget hangs in its owner's template one level below where it has to live (so it does not
    // turn, scale or hide with the egg's body); it keeps its place in the world.
    if (auto* parent = transform()->parent()) transform()->SetParent(parent->parent(), true);
    if (!myCollider.Get()) myCollider = engine::ComponentHandle<engine::BoxCollider2D>(gameObject()->GetComponent<engine::BoxCollider2D>());
}

void Timer::Start() {
    if (auto* collider = myCollider.Get()) collider->SetIsTrigger(true);
    auto* touchable = gameObject()->AddComponent<Touchable>();
    touchable->type = TouchableTypes::Timer;
    touchable->timer = engine::ComponentHandle<Timer>(this);
}

void Timer::Update() {
    if (auto* collider = myCollider.Get()) collider->SetEnabled(showing);
    UpdateText();
}
