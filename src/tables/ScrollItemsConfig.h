#pragma once
// The item catalogue: every item that a side item bar offers (drawing tools, person and pet dress,
// hat-design accessories, ornaments and templates, line pictures), 637 rows in each of the groups "b" and
// "english". Readers go through ScrollItemsConfigWrap, which serves the A/B group.
//
// Key: the category, "_" and the item number from 1 ("hair_12").
#include <string>

#include "tables/RecordTable.h"

class ScrollItemsConfig : public RecordTable<ScrollItemsConfig> {
public:
    std::string key;
    std::string ItemNameInDialog_En; // the category's key prefix
    std::string ItemNameInDialog_Zh; // the category's Chinese word
    bool isAtlas = false; // the icon is a sprite of the atlas at iconPath, else a picture in that folder
    bool isPutGuest = false;
    int dragoutType = 0;
    std::string modelName;
    float IconScale = 0;
    std::string IconPosition;
    std::string iconPath;
    bool IsDiyIcon = false; // a saved hat picture slot ("phat_33" to "phat_36")
    std::string IconName; // in dress rows it ends in the item's three-digit art number
    std::string IconChanged;
    std::string IconDrag;
    std::string contentFile; // the sticker picture of "part" and "deco" rows, else IconName
    std::string Point;
    int getType = 0; // the lock kind, an eItemState value 0 to 7
    std::string getTypeValue; // for kind 3 the heart price in decimal
    std::string itemOrder;
    std::string IsUsedNow;
    int EffectCount = 0;

private:
    friend class RecordTable<ScrollItemsConfig>;
    static void Build(RecordTableBuilder<ScrollItemsConfig>& table);
};
