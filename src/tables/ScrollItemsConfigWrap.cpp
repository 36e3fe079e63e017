/*
 * Chooses between A/B and language rows on every call, so changing CurGroup redirects the next
 * lookup without a rebuild.
 */
#include "tables/ScrollItemsConfigWrap.h"

#include "foundation/Extensions.h"

bool ScrollItemsConfigWrap::CurGroupIsEmpty() {
    return Ex::Extensions::IsNullOrEmpty(CurGroup);
}

const ScrollItemsConfigWrap::Group& ScrollItemsConfigWrap::Dic() {
    if (CurGroupIsEmpty()) return ScrollItemsConfig::Dic();
    return DicOfGroup(CurGroup, "ScrollItemsConfigWrap");
}
