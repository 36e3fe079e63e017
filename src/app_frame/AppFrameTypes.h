#pragma once
// Makes the application frame's scene components known to object templates by their own names:
// "RZApplication", "FirstSceneOpener" and "RunaGameLauncher" (the application template
// "Prefabs/_QVLibraryRuna_" names the first two). Call once at start-up, before the first template
// loads. Main thread.
void RegisterAppFrameTypes();
