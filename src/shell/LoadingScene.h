#pragma once
// Every page change after the first: an overlay scene "Loading" is loaded on top of the current page,
// fades in, waits, the target loads in single mode under it, then the overlay fades out and goes.
// IsLoading is set from the request until the overlay is gone; requests meanwhile are dropped. An overlay
// without a fade acts as an instant fade; a target that cannot load is logged, the overlay removed and
// the current page kept. Main thread only.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/json/FieldReflection.h"
#include "engine/task/Task.h"

class LoadingFadeBase;

class LoadingScene : public engine::Component {
public:
    static inline bool IsLoading = false;
    static inline std::string sNextScene;
    static inline float sLoadingWait = 1.0f;
    static constexpr const char* kOverlayScene = "Loading";

    engine::ObjectHandle content;
    engine::ObjectHandle huaweiContent;

    // loadingSceneName plays no part: the overlay is always "Loading".
    static void GotoScene(const std::string& toSceneKey, const std::string& loadingSceneName = "loading",
                          float loadingWait = 1.0f);

    static const engine::FieldTable& Fields();
    // Makes "Loading" a scene the engine loads by name, from the built-in "Scenes/Loading.scene".
    static void Register();

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Task LoadNextScene();
    void FadeIn(std::function<void()> done);
    void FadeOut(std::function<void()> done);
    void Finish();

    engine::ComponentHandle<LoadingFadeBase> mLoadingFadeFunction;
};
