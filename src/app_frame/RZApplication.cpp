/*
 * Keeps one live application component and relays host events through it. SuperOnAwake registers
 * the first instance, and a later one destroys its own object. Events arrive on two paths, the
 * host queue drained in Update and the named messages of DeclareMessages, and both end in the same
 * handlers, which pass texts to the bridge or raise the events.
 */
#include "app_frame/RZApplication.h"

#include "app_frame/RZSound2D.h"
#include "app_frame/ZAZidadi.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/host/HostLayer.h"
#include "engine/scene/GameObject.h"

namespace {
// The function-local static is built on first use, so it does not depend on the order in which
// globals are initialized.
engine::ComponentHandle<RZApplication>& InstanceHandle() {
    static engine::ComponentHandle<RZApplication> handle;
    return handle;
}
} // namespace

RZApplication* RZApplication::AppInstance() { return InstanceHandle().Get(); }

void RZApplication::DeclareMessages(engine::MessageTable<RZApplication>& t) {
    t.On("Native_Callback", &RZApplication::OnNativeCallbackMessage);
    t.On("ApplicationDidEnterBackground", &RZApplication::ApplicationDidEnterBackground);
    t.On("ApplicationWillEnterForeground", &RZApplication::ApplicationWillEnterForeground);
}

void RZApplication::Awake() {
    gameObject()->SetName("_QVLibraryRuna_");
    SuperOnAwake();
}

void RZApplication::Start() { SuperOnStart(); }

void RZApplication::SuperOnAwake() {
    // A duplicate leaves before it touches the frame rate, the handle or the sound manager, so the
    // live instance stays registered.
    if (RZApplication* live = AppInstance(); live != nullptr && live != this) {
        engine::LogError("QVLibrary: There can be only one instance for RZApplication. This gameObject would be destroyed");
        engine::GameObject::Destroy(gameObject());
        return;
    }
    engine::Time::SetTargetFrameRate(60);
    InstanceHandle() = engine::ComponentHandle<RZApplication>(this);
    if (gameObject()->GetComponent<RZSound2D>() == nullptr) gameObject()->AddComponent<RZSound2D>();
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void RZApplication::SuperOnStart() { OnApplicationStart(); }

void RZApplication::Update() {
    // A duplicate may still be updated before its destruction takes effect; it must not take
    // messages meant for the live instance.
    if (AppInstance() != this) return;
    for (const auto& message : engine::Host().TakeMessages()) {
        switch (message.kind) {
        case engine::HostMessage::Kind::NativeCallback: Native_Callback(message.text); break;
        case engine::HostMessage::Kind::DidEnterBackground: ApplicationDidEnterBackground(); break;
        case engine::HostMessage::Kind::WillEnterForeground: ApplicationWillEnterForeground(); break;
        }
    }
}

void RZApplication::Native_Callback(const std::string& param) { ZAZidadi::Instance().Native_Callback(param); }

void RZApplication::OnNativeCallbackMessage(const engine::MessageArg& arg) {
    // The pointer form of any_cast yields null instead of throwing on another type. The argument
    // must hold exactly a std::string; a string literal stored as a char pointer is refused.
    if (const auto* text = std::any_cast<std::string>(&arg)) Native_Callback(*text);
    else engine::LogError("RZApplication: Native_Callback needs a text");
}

void RZApplication::ApplicationDidEnterBackground() { onApplicationDidEnterBackground.Raise(); }
void RZApplication::ApplicationWillEnterForeground() { onApplicationWillEnterForeground.Raise(); }
void RZApplication::OnMoreGameEvent(MoreGameEvent e) { onMoreGameEventCallback.Raise(e); }
