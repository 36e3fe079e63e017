#pragma once
// The application object: the one scene object that lives for the whole run, named
// "_QVLibraryRuna_" so the phone's layer can reach it, and carrying the sound manager. It forwards
// the host's callback texts to the bridge and raises the background, foreground and more-games
// events. Main thread only.
#include <string>

#include "app_frame/BridgeEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/MessageRegistry.h"

class RZApplication : public engine::Component {
public:
    enum class MoreGameEvent {
        Show = 0,
        Close = 1,
        Selected = 2
    };

    // The instance that won the single-instance rule; null once it is destroyed.
    static RZApplication* AppInstance();

    // The host's callback text, passed on unchanged to the bridge.
    void Native_Callback(const std::string& param);
    virtual void ApplicationDidEnterBackground();
    virtual void ApplicationWillEnterForeground();
    virtual void OnMoreGameEvent(MoreGameEvent e);

    BridgeEvent<> onApplicationDidEnterBackground;
    BridgeEvent<> onApplicationWillEnterForeground;
    BridgeEvent<MoreGameEvent> onMoreGameEventCallback;

    static void DeclareMessages(engine::MessageTable<RZApplication>& t);

protected:
    void Awake() override;
    void Start() override;
    // Delivers the host's queued messages, one at a time. The platform loop advances the host's own
    // timeline (Host().Update) once a frame; this object only receives.
    void Update() override;

    virtual void SuperOnAwake();
    virtual void SuperOnStart();
    virtual void OnApplicationStart() {}

private:
    void OnNativeCallbackMessage(const engine::MessageArg& arg);
};
