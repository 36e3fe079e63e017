#pragma once
// Date texts, tap debounce, vector texts, density units, nested dictionaries and file lists of the
// base library. Main thread (the debounce map and the file list are shared).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/Json.h"
#include "engine/physics3d/Physics.h"
#include "foundation/TextEncoding.h"

namespace engine {
class Camera;
class GameObject;
}

class QVRunaHelper {
public:
    // Local now as "yyyyMMddHHmmss" and "yyyyMMdd".
    static std::string GetSystemYMDHMS();
    static std::string GetSystemYMD();
    // Uniform in [0, count) from the shared generator.
    static int RandomInt(int count);

    // True when `key` has no accepted click within the last `t` seconds of real time; the window runs
    // from the last accepted click, not the last attempt.
    static bool CanClick(const std::string& key, float t);
    static bool CanClick(float t) { return CanClick("_default_", t); }

    // "(x,y)": the zero vector without a comma after the first character; a part that does not parse is 0.
    static engine::Vector2 ParsePositionString(std::string_view str);
    // The engine's "(x, y)" and "(x, y, z)" texts.
    static engine::Vector2 ParseVector2String(std::string_view str);
    static engine::Vector3 ParseVector3String(std::string_view str);

    // Density-independent units to pixels and back (160 dpi is one); unchanged when the dpi is 0.
    static float Dp2Pixel(float dp);
    static engine::Vector2 Dp2Pixel(engine::Vector2 dp);
    static engine::Vector3 Dp2Pixel(engine::Vector3 dp);
    static float Pixel2Dp(float pixel);
    static engine::Vector2 Pixel2Dp(engine::Vector2 pixel);
    static engine::Vector3 Pixel2Dp(engine::Vector3 pixel);

    // The nearest 3D hit (the first of equal ones) of the camera's ray through a screen point, up to
    // `distance` on the layers of `layerMask`; the main camera when `camera` is none. False when
    // nothing is hit (or there is no camera at all). The hit's collider is good for the frame.
    static bool ScreenPointRaycastClosestPoint(engine::Vector3 screenPt, int layerMask, float distance,
                                               const engine::Camera* camera, engine::RaycastHit& hitInfo);
    // Whether the camera's ray through a screen point (any distance, all layers) hits a collider of
    // `go`: the nearest hit must be one, or with `rayCastAll` any hit may be (the first in the
    // engine's list goes to `hitInfo`). False without a camera; the short forms use the main camera.
    static bool IsScreenPointHitGameObject(engine::Vector3 screenPt, const engine::GameObject* go,
                                           const engine::Camera* camera, bool rayCastAll, engine::RaycastHit* hitInfo);
    static bool IsScreenPointHitGameObject(engine::Vector3 screenPt, const engine::GameObject* go);
    // The same with the ray from the camera's position towards a world point.
    static bool IsWorldPointHitGameObject(engine::Vector3 worldPoint, const engine::GameObject* go,
                                          const engine::Camera* camera, bool rayCastAll, engine::RaycastHit* hitInfo);
    static bool IsWorldPointHitGameObject(engine::Vector3 worldPoint, const engine::GameObject* go);

    // FileHelper::ReadFileAllText, the same messages.
    static std::string ReadFileAllText(const std::string& fullPath);
    static std::string ReadFileAllText(const std::string& fullPath, TextEncoding encoding);

    // Down through nested objects, one key per level; none as soon as a key is missing. The value is
    // owned by `o`. The typed forms give none for a missing path or a value of another kind.
    static const engine::Json* ReadDictObjectByKeys(const engine::Json& o, const std::vector<std::string>& keys);
    static std::optional<std::string> ReadDictStringByKeys(const engine::Json& o, const std::vector<std::string>& keys);
    static std::optional<float> ReadDictFloatByKeys(const engine::Json& o, const std::vector<std::string>& keys);
    static std::optional<int> ReadDictIntByKeys(const engine::Json& o, const std::vector<std::string>& keys);

    // Every file below `rootDir`, skipping folders that end with an entry of `excludeDir`. Without
    // `needMeta` ".meta" files are left out; with it only a folder's own ".meta" companion is. Answers
    // the shared list, refilled on each call.
    static const std::vector<std::string>& QueryAllFilePaths(const std::string& rootDir, bool needMeta,
                                                             const std::vector<std::string>* excludeDir);
    static void RecursionDirToFilePaths(const std::string& rootDir, bool needMeta, const std::vector<std::string>* excludeDir);
    static bool IsDirTestPassed(const std::string& dir, const std::vector<std::string>* excludeDir);

    // A heap copy of the text (UTF-8 is the platform's narrow encoding here) for code that wants a
    // C string it frees itself with ReleaseAnsi; AnsiToStr reads one back ("" for none).
    static char* CreateAnsi(const std::string& str);
    static void ReleaseAnsi(char* ptr);
    static std::string AnsiToStr(const char* ptr) { return ptr ? std::string(ptr) : std::string(); }

    // Forgets the recorded clicks (tests).
    static void ResetClicks();

private:
    static std::map<std::string, double>& s_canClickLastTimeMap();
    static std::vector<std::string>& s_filePaths();
};
