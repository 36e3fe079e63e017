#pragma once
// The few build settings the package code reads. The settings record does not carry these members yet,
// so the package code reads them through this small switchboard; once the record has them, the
// switchboard's source is pointed at the record and nothing else here changes. Main thread only.
#include <functional>
#include <string>

struct ContentSettingValues {
    std::string GameName;
    bool IsNeedHotFix = true;
    bool IsClearCache = false;
    bool isSingleGameApp = false;
    bool IsRealtimeHotFix = false;
};

class ContentSettings {
public:
    // Read anew on every call, like the settings themselves.
    static ContentSettingValues Get();
    // Writes go to the current values (the single-game rule turns IsNeedHotFix on during a launch).
    static void SetIsNeedHotFix(bool value);
    // Tests and the start-up code replace the values wholesale.
    static void Set(const ContentSettingValues& values);
};
