#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {

// Numbers as the engine the game was written against has them.
enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};
// "NotReachable", "ReachableViaCarrierDataNetwork", "ReachableViaLocalAreaNetwork".
const char* NetworkReachabilityName(NetworkReachability reachability);

// What the game asks of the device. On desktop most of it is a settable stand-in: the window backend sets
// the screen, tests set the language and the network. Main thread; answers are copies.
class Device {
public:
    // Screen in pixels (the drawable size) and dots per inch. The safe area is the whole screen unless a
    // notch is simulated with SetSafeArea (reset by the next SetScreen).
    static int screenWidth();
    static int screenHeight();
    static float dpi();
    static Rect safeArea();
    static bool IsLandscape() { return screenWidth() > screenHeight(); }
    static int longSide();
    static int shortSide();
    static void SetScreen(int width, int height, float dpi);
    static void SetSafeArea(const Rect& area);

    // The environment's locale (LC_ALL, LC_MESSAGES, LANG, in that order) unless overridden.
    static SystemLanguage language();
    static void SetLanguageOverride(std::optional<SystemLanguage> language);

    // 32 lower-case hex digits made once per install and kept in "device_id" in the persistent folder.
    // A missing or malformed file gets a new id (logged).
    static std::string uniqueIdentifier();

    static NetworkReachability reachability();
    static void SetReachability(NetworkReachability reachability);

    // Descriptive texts for reports ("Linux x86_64 ...", the host name, ...).
    static std::string model();
    static std::string name();
    static std::string operatingSystem();
    static std::string processorType();
    static int systemMemoryMB();

    // Graphics facts the render backend fills in once its context is up.
    struct Graphics {
        std::string deviceName = "Null Device";
        std::string deviceVersion = "OpenGL 3.3";
        std::string deviceType = "OpenGLCore";
        int memoryMB = 0;
        int maxTextureSize = 4096;
        int shaderLevel = 35;
        // Numbers of engine::TextureFormat the context can hold, ascending. A live context replaces this
        // with what it accepts; without one (headless tests, no driver) a desktop OpenGL 3.3 context's
        // answer stands: every format the engine has.
        std::vector<int> textureFormats = {0, 1, 2, 3, 4};
    };
    static Graphics graphicsInfo();
    static void SetGraphicsInfo(const Graphics& graphics);

    // Forgets the settable values and the cached id (test set-up).
    static void ResetForTests();
};

} // namespace engine
