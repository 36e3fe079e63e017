#pragma once
// A scene switch through a loading scene loaded on top: the loading scene's root carries this component,
// which fades its canvas group in, lets the current scene go, waits, loads the target in its place,
// fades out, unloads itself and is gone. One switch at a time; requests meanwhile are dropped. The game
// itself switches through the shell's LoadingScene; this one serves the panels' modules. Main thread.
#include <string>

#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class Slider;
}

class LoadingSceneScript : public engine::Component {
public:
    static inline std::string TargetSceneName, CurrentSceneName, LoadingSceneName;
    static inline float LoadingWait = 0;
    static inline bool IsLoading = false;

    // May be none.
    engine::ComponentHandle<engine::Slider> ProgressBar;

    static const engine::FieldTable& Fields();

    // Ignored while a switch runs; otherwise remembers the three and the active scene and loads the
    // loading scene additively, whose component does the rest.
    static void Load(const std::string& sceneName, const std::string& loadingSceneName, float loadingWait);

    // Lets go of assets nobody holds, then DoXluaGarbageCollection.
    virtual void DoGarbageCollection();
    virtual void DoXluaGarbageCollection() {}
    // Heard from the bridge while the component lives.
    virtual void OnGetFreeRewardVideoClose(const std::string& getFreeLockKey, int rewarded) {
        (void)getFreeLockKey;
        (void)rewarded;
    }
    // Tweens the progress bar, when there is one, to p in 0.3 s.
    virtual void ProgressTo(float p);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Task Switch();
    engine::Task Fade(float to);

    std::size_t m_videoToken = 0;
    bool m_subscribed = false;
};
