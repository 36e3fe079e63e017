#include "app_frame/RZSound2D.h"

#include "engine/audio/AudioListener.h"
#include "engine/prefs/Prefs.h"

bool RZSound2D::Mute() { return engine::Prefs::Shared().GetInt("isSound2DMute", 0) == 1; }

void RZSound2D::SetMute(bool mute) {
    auto& prefs = engine::Prefs::Shared();
    prefs.SetInt("isSound2DMute", mute ? 1 : 0);
    prefs.Save();
    engine::AudioListener::SetVolume(mute ? 0.0f : 1.0f);
    OnMuteCallback().Raise(mute);
}

BridgeEvent<bool>& RZSound2D::OnMuteCallback() {
    static BridgeEvent<bool> event;
    return event;
}
