/*
 * Builds the settings in layers: the defaults, then strings from the settings file, then non-empty
 * environment variables, so the last source with a value wins. A file that can't be read or parsed
 * leaves the defaults in place. The url gets its closing slash last, whichever source it came
 * from.
 */
#include "shell/TrackingSettings.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"

TrackingSettings TrackingSettings::Load() {
    TrackingSettings s;
    const auto file = engine::Folders::persistent() / kFileName;
    if (engine::Files::IsFile(file)) {
        auto text = engine::Files::ReadText(file);
        auto doc = text ? engine::ParseJson(*text) : std::nullopt;
        if (!doc || !doc->is_object()) {
            // The reader's message may quote the file's text, and the file holds the key.
            engine::LogWarning("TrackingSettings: " + file.string() + " is not a settings object; using the defaults");
        } else {
            // A missing or non-string field keeps its default, but an empty string in the file
            // replaces it.
            auto text = [&](const char* name, std::string& into) {
                if (doc->contains(name) && (*doc)[name].is_string()) into = (*doc)[name].get<std::string>();
            };
            text("url", s.url);
            text("appId", s.appId);
            text("appKey", s.appKey);
        }
    }
    auto env = [](const char* name, std::string& into) {
        // A variable set to nothing counts as unset, so it can't blank a value from the file.
        if (const char* v = std::getenv(name); v != nullptr && *v != '\0') into = v;
    };
    env("PETGAME_TRACKING_URL", s.url);
    env("PETGAME_TRACKING_APP_ID", s.appId);
    env("PETGAME_TRACKING_APP_KEY", s.appKey);
    // The empty test comes first because back() on an empty string is undefined; an empty url
    // becomes "/".
    if (s.url.empty() || s.url.back() != '/') s.url += '/';
    return s;
}
