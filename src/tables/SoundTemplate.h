#pragma once
// Every sound key the game plays ("Common:010", "Main:007", "BGM:001") with its clips (joined by ":") and
// playing settings. One group, "english". Keys are compared exactly: "P001:002" and "p001:002" differ.
#include <string>

#include "tables/RecordTable.h"

class SoundTemplate : public RecordTable<SoundTemplate> {
public:
    std::string key;
    std::string Category; // "SFX", "VO" or "BGM"
    std::string remark;
    std::string Name; // clip names joined by ":"
    std::string PlayMode;
    float Duration = 0;
    float Delay = 0; // seconds before the clip starts
    bool IsLoop = false;
    std::string MutexSoundID; // keys joined by ",": while one plays, this sound is refused
    std::string MutexAndStopSoundID; // keys joined by ",": stopped before this sound plays
    float Volume = 0;

private:
    friend class RecordTable<SoundTemplate>;
    static void Build(RecordTableBuilder<SoundTemplate>& table);
};
