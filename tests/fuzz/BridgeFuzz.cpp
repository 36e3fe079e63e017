// Messages from the host's application layer, dispatched by the bridge in a live engine.
#include "FuzzSupport.h"
#include "LiveEngine.h"
#include "app_frame/ZAZidadi.h"
#include "engine/host/DesktopHost.h"
#include "engine/prefs/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    auto& live = fuzz::LiveEngine::Get();
    static ZAZidadi_Android* bridge = [] {
        engine::Prefs::SetShared(engine::Prefs::InMemory());
        engine::SetHost(std::make_unique<engine::DesktopHost>());
        return new ZAZidadi_Android();
    }();
    bridge->Native_Callback(std::string(fuzz::Text(data, size)));
    live.Frames(1);
    return 0;
}
