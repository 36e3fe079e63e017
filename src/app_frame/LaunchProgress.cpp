#include "app_frame/LaunchProgress.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"

namespace {
engine::Slider* Bar() {
    engine::GameObject* bar = engine::GameObject::Find(LaunchProgress::kBarPath);
    return bar ? bar->GetComponent<engine::Slider>() : nullptr;
}
} // namespace

void LaunchProgress::MoveTo(float value) {
    engine::Slider* bar = Bar();
    if (bar != nullptr && value > bar->value()) bar->SetValue(value);
}

float LaunchProgress::Current() {
    engine::Slider* bar = Bar();
    return bar ? bar->value() : -1.0f;
}
