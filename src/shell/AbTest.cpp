#include "shell/AbTest.h"

void AbTest::ForceGrouping() {
    if (isForceGroup) curGroup = forceGroup;
}

const char* AbTest::GroupName(ABTestGroup group) {
    switch (group) {
    case ABTestGroup::AGroup: return "AGroup";
    case ABTestGroup::BGroup: return "BGroup";
    case ABTestGroup::CGroup: return "CGroup";
    case ABTestGroup::DGroup: return "DGroup";
    case ABTestGroup::EGroup: return "EGroup";
    case ABTestGroup::None: break;
    }
    return "None";
}
