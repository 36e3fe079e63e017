#pragma once

namespace engine {

class Engine;

// Saves the shared preferences whenever the application is paused (sent to the background) and when it
// quits, on top of the durability every write already has. Call once per engine (the host does, at
// start-up); further calls do nothing. Main thread.
void SavePrefsOnPauseAndQuit(Engine& engine);

} // namespace engine
