#pragma once
// Tells the dynamic image cache where image bytes come from: the byte assets that the resource
// manager loads by full path. Call once at start-up, after the first scene is up.
class Loader {
public:
    static void InitLoader();
};
