#pragma once
// The HUD's settings button: opens the common settings panel with the store channel's links, one panel
// at a time. A channel without a row in the channel table takes the default channel's row (logged
// once per channel); when that is missing too, the panel opens without the row's links and without
// the contact button. Main thread only.
#include <string>

#include "engine/scene/ObjectHandle.h"

class GameSettingPanelScript;

class GameSettingUtil {
public:
    // The maker's web site the three policy pages live on (a setting; the default is a placeholder).
    static inline std::string makerSite = "https://www.example.com/pethouse/";
    // The channel whose row stands in for a channel the table does not know (the host stand-in's default).
    static inline std::string defaultChannelKey = "GOOGLE_PLAY";
    // How much larger than its template the panel shows.
    static constexpr float kPanelScale = 1.40625f;

    // The panel this opened, while it lives.
    static inline engine::ComponentHandle<GameSettingPanelScript> _script;

    // Opens the panel; none when one is open already (nothing tracked then) or no template fits.
    static GameSettingPanelScript* Show();

    // makerSite + page + ("_zh" for Chinese) + ".html"; the desktop counts as Android for the parents' page.
    static std::string PrivacyUrl(bool chinese);
    static std::string UserTermsUrl(bool chinese);
    static std::string ForParentsUrl(bool chinese);

    // Forgets the open panel and the channels already logged (tests).
    static void ResetForTests();
};
