#pragma once
// The 29 item-bar categories: how many catalogue items each has and which extra cells come before them
// (itemsCount "N", "N+1" to "N+4"), whether its items can be dragged out, and the category's own icon.
// One group, "english". Key: the category name ("watercolor").
#include <string>

#include "tables/RecordTable.h"

class ScrollCategoryConfig : public RecordTable<ScrollCategoryConfig> {
public:
    std::string key;
    bool isAtlas = false;
    bool IsDiyIcon = false;
    bool isPutGuest = false;
    std::string unicornKey;
    std::string remark;
    std::string itemsCount;
    bool multiSelect = false;
    bool clickCancelAble = false;
    bool iconDragRemove = false;
    bool isCanDrag = false;
    std::string iconPath;
    std::string IconChanged;
    std::string IconName;
    std::string itemsIconDirectory;
    bool IsRightIcon = false;
    float IconScale = 0;
    float padding = 0;
    int getType = 0;
    std::string getTypeValue;

private:
    friend class RecordTable<ScrollCategoryConfig>;
    static void Build(RecordTableBuilder<ScrollCategoryConfig>& table);
};
