#include "engine/prefs/PrefsSaving.h"

#include "engine/prefs/Prefs.h"
#include "engine/scene/Engine.h"

namespace engine {

namespace {
// Marks an engine whose events are already wired; the engine owns it.
struct PrefsSavingInstalled {
    bool installed = false;
};
} // namespace

void SavePrefsOnPauseAndQuit(Engine& engine) {
    auto& marker = engine.Module<PrefsSavingInstalled>();
    if (marker.installed) return;
    marker.installed = true;
    // The shared store is looked up at event time, so a store swapped in later is the one saved.
    engine.applicationPaused.Add([](bool paused) {
        if (paused) Prefs::Shared().Save();
    });
    engine.applicationQuitting.Add([] { Prefs::Shared().Save(); });
}

} // namespace engine
