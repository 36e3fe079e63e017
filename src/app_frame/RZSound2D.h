#pragma once
// The sound manager's master mute as the rest of the frame reads and writes it: kept in the stored
// preferences so it survives restarts, applied as the one global listener volume.
#include "app_frame/BridgeEvent.h"
#include "engine/scene/Component.h"

class RZSound2D : public engine::Component {
public:
    // Read afresh from the preferences on every call.
    static bool Mute();
    // Stores and saves the flag, sets the global volume (0 muted, else 1), then raises OnMuteCallback.
    static void SetMute(bool mute);
    static BridgeEvent<bool>& OnMuteCallback();
};
