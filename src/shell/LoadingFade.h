#pragma once
// How the loading overlay comes and goes. The one fade shows or hides its own object at once and calls
// back straight away; a richer fade would call back when its animation ends. LoadingBlankScene frees
// unused assets when a scene that carries it loads.
#include <functional>

#include "engine/scene/Component.h"

class LoadingFadeBase : public engine::Component {
public:
    using ED_Void = std::function<void()>;
    virtual void Init() = 0;
    virtual void FadeIn(ED_Void callback) = 0;
    virtual void FadeOut(ED_Void callback) = 0;
};

class LoadingFade : public LoadingFadeBase {
public:
    void Init() override {}
    void FadeIn(ED_Void callback) override;
    void FadeOut(ED_Void callback) override;
};

class LoadingBlankScene : public engine::Component {
public:
    void Awake() override;
};
