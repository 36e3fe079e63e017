#include "app_frame/LaunchProgress.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"

namespace {
// Find sees active objects only, so the hidden panel's bar is never the one found.
engine::Slider* Bar() {
    for (const char* path : {LaunchProgress::kBarPathEn, LaunchProgress::kBarPathCn})
        if (engine::GameObject* bar = engine::GameObject::Find(path))
            if (auto* slider = bar->GetComponent<engine::Slider>()) return slider;
    return nullptr;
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
