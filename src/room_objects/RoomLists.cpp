/*
 * Ties the gift and trash records to their saved field names and tells when a piece of trash has
 * lain long enough. Each field table is a function static, built on the first call and returned by
 * reference from then on.
 */
#include "room_objects/RoomLists.h"

#include "engine/json/FieldReflection.h"
#include "shell/GameUtil.h"

const engine::FieldTable& GiftData::Fields() {
    using T = GiftData;
    // These strings name the fields in the saved JSON, so a renamed one no longer matches lists
    // saved before.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("x", &T::x)
                                            .Add("y", &T::y)
                                            .Add("z", &T::z)
                                            .Add("type", &T::type)
                                            .Add("coinAmount", &T::coinAmount)
                                            .Add("giftName", &T::giftName);
    return t;
}

const engine::FieldTable& GiftList::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<GiftList>().Add("list", &GiftList::list);
    return t;
}

const engine::FieldTable& TrashData::Fields() {
    using T = TrashData;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("x", &T::x)
                                            .Add("z", &T::z)
                                            .Add("type", &T::type)
                                            .Add("coinAmount", &T::coinAmount)
                                            .Add("addStartTime", &T::addStartTime);
    return t;
}

const engine::FieldTable& TrashList::Fields() {
    static const engine::FieldTable t = engine::FieldTable::Of<TrashList>().Add("list", &TrashList::list);
    return t;
}

// Both times must count seconds the same way. A start of 1000 gives false at 1599 and true at
// 1600; a clock set back makes the trash stay longer.
bool TrashData::isToDeleteTime() const { return GameUtil::GetTimeStampL() - addStartTime >= kLifeSeconds; }
