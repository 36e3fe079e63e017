#pragma once
// The skeleton animations of the dressable models: the person variants "a", "b", "c" and the pets
// "pet001" to "pet021". Lists are joined by "#". One group, "english".
#include <string>

#include "tables/RecordTable.h"

class ModelConfig : public RecordTable<ModelConfig> {
public:
    std::string key;
    std::string remark;
    bool isAnimal = false;
    std::string idleAnimation;
    std::string defaultAnimation;
    std::string normalAnimationNames; // played by the model itself while idle
    std::string clickmakeupAnimationNames;
    std::string finshAnimationNames; // the final show
    std::string clickAnimationNames; // played by a tap
    std::string EateffectAnimation;

private:
    friend class RecordTable<ModelConfig>;
    static void Build(RecordTableBuilder<ModelConfig>& table);
};
