#pragma once
// Opens the settings panel: picks the template by what the caller supplies (a home action, an app id,
// rate and follow addresses) and the screen's orientation, hangs it under the canvas and opens it.
// Main thread only.
#include <functional>
#include <string>

namespace engine {
class Canvas;
}
class GameSettingPanelScript;

class GameSettingManager {
public:
    // {0} home, {1} store (always 0), {2} show, {3} rate, {4} follow, {5} "l" or "p".
    static constexpr const char* PREFAB_FORMAT = "settingpanel_home{0}_store{1}_show{2}_rate{3}_follow{4}_{5}";

    // The template name for these inputs on a screen that is (or is not) wider than high.
    static std::string PrefabName(bool hasHome, bool hasAppId, bool hasRate, bool hasFollow, bool landscape);

    // The opened panel, or none (logged) when the built-in resources lack its template. A null canvas
    // is replaced by the first canvas of the scene.
    static GameSettingPanelScript* Show(const std::string& privacyUrl, const std::string& userTermsUrl,
                                        const std::string& forparentsUrl, std::function<void()> onClickHome,
                                        engine::Canvas* renderCanvas, const std::string& appId,
                                        const std::string& rateUrl, const std::string& followUrl,
                                        const std::string& contactUrl);
};
