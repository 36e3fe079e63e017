#pragma once
// One sound's play settings: its key, clips (":"-separated), play mode, loop, mutex keys, volume
// and fades. A new record is all empty/zero; the default record for an unkeyed effect has volume 1.
#include <string>

struct SoundBaseInfo {
    std::string key;
    std::string Category;
    std::string Name;
    std::string PlayMode;
    float Duration = 0;
    float Delay = 0;
    bool IsLoop = false;
    std::string MutexSoundID;
    std::string MutexAndStopSoundID;
    float Volume = 0;
    int FadeInCurveId = 0;
    int FadeOutCurveId = 0;
    float FadeInTime = 0;
    float FadeOutTime = 0;
};
