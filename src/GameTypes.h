#pragma once
// Makes the game library's scene components known to object templates by their own names (the
// characters' animation lists, the curve holder, the dressable model, the pet's eyes and the save driver). Call once at
// start-up, after the engine's, foundation's and application frame's types. Main thread.
void RegisterGameTypes();
