/*
 * Serves PetConfig's own rows while CurGroup is empty, and otherwise those of the group it names.
 */
#include "tables/PetConfigWrap.h"

#include "foundation/Extensions.h"

bool PetConfigWrap::CurGroupIsEmpty() {
    return Ex::Extensions::IsNullOrEmpty(CurGroup);
}

const PetConfigWrap::Group& PetConfigWrap::Dic() {
    if (CurGroupIsEmpty()) return PetConfig::Dic();
    return DicOfGroup(CurGroup, "PetConfigWrap");
}
