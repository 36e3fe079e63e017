#pragma once
// Makes the application frame's scene components known to object templates by their own names:
// "RZApplication" and "RunaGameLauncher". The application template "Prefabs/_QVLibraryRuna_" and the
// first scene name the game's application class, which the game registers. Call once at start-up,
// before the first template loads. Main thread.
void RegisterAppFrameTypes();
