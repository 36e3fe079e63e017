#include "world/BedBehaviour.h"

#include "engine/templates/LinkFields.h"
#include "shell/Timer.h"

const engine::FieldTable& BedBehaviour::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<BedBehaviour>().Add("timers", &BedBehaviour::timers);
    return t;
}
