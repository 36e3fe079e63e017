#pragma once
// Where the tracking client reports and how it signs: the service endpoint, the application id and the
// application key. Read at start from the environment (PETGAME_TRACKING_URL, PETGAME_TRACKING_APP_ID,
// PETGAME_TRACKING_APP_KEY) or, for what is unset there, from "tracking_settings.json" in the persistent
// folder ({"url": ..., "appId": ..., "appKey": ...}). Without either, a loopback address where nothing
// listens and dummy values, so a fresh build reports into nothing. The key is a secret: nothing logs it.
#include <string>

struct TrackingSettings {
    static constexpr const char* kFileName = "tracking_settings.json";
    static constexpr const char* kDefaultUrl = "http://127.0.0.1:9/";
    static constexpr const char* kDefaultAppId = "petgame-dev";
    static constexpr const char* kDefaultAppKey = "0000000000000000";

    std::string url = kDefaultUrl; // always ends with "/"
    std::string appId = kDefaultAppId;
    std::string appKey = kDefaultAppKey;

    static TrackingSettings Load();
};
