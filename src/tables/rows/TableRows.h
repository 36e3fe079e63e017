#pragma once
// The compiled-in rows of the game data tables, as plain constant arrays. Each table's build turns them into
// its record objects on first use; values that every row of a table shares are set by that build instead.
#include <span>

namespace table_rows {

struct ScrollCategoryRow {
    const char* key;
    const char* remark;
    const char* itemsCount;
    bool isCanDrag;
    bool isAtlas;
    const char* iconPath;
    const char* IconName;
    const char* itemsIconDirectory;
    const char* getTypeValue;
};

struct PetRow {
    const char* key;
    int type;
    const char* valueEnglish;
    const char* valueB;
    const char* game;
    const char* npc_type;
};

struct ModelRow {
    const char* key;
    bool isAnimal;
    const char* normalAnimationNames;
    const char* finshAnimationNames;
    const char* clickAnimationNames;
    const char* EateffectAnimation;
};

struct DressRow {
    const char* key;
    const char* remark;
    const char* skinPrefix;
    const char* slotNames;
    const char* particleName;
};

struct GrowUpGiftRow {
    const char* key;
    const char* itemRefPosition;
    const char* iconAtalas;
    const char* describe;
};

struct JumpGiftRow {
    const char* key;
    const char* type;
    const char* itemRefPosition;
};

struct SoundRow {
    const char* key;
    const char* Category;
    const char* Name;
    const char* PlayMode;
    bool IsLoop;
    const char* MutexSoundID;
    float Volume;
};

// One catalogue item with the lock kind and value of both groups.
struct ScrollItemRow {
    const char* key;
    const char* IconName;
    const char* contentFile;
    int getType;
    const char* getTypeValue;
    int getTypeB;
    const char* getTypeValueB;
    const char* itemOrder;
    int EffectCount;
    bool IsDiyIcon;
};

// One catalogue category: the values its rows share, and its rows from item 1 up.
struct ScrollItemsCategory {
    const char* prefix;
    const char* ItemNameInDialog_Zh;
    const char* iconPath;
    bool isAtlas;
    std::span<const ScrollItemRow> rows;
};

extern const std::span<const ScrollCategoryRow> kScrollCategoryRows;
extern const std::span<const PetRow> kPetRows;
extern const std::span<const ModelRow> kModelRows;
extern const std::span<const DressRow> kDressRows;
extern const std::span<const GrowUpGiftRow> kGrowUpGiftRows;
extern const std::span<const JumpGiftRow> kJumpGiftRows;
extern const std::span<const SoundRow> kSoundRows;

extern const ScrollItemsCategory kScrollItemsWatercolor;
extern const ScrollItemsCategory kScrollItemsCrayon;
extern const ScrollItemsCategory kScrollItemsGlitter;
extern const ScrollItemsCategory kScrollItemsColor;
extern const ScrollItemsCategory kScrollItemsPantter;
extern const ScrollItemsCategory kScrollItemsPaint;
extern const ScrollItemsCategory kScrollItemsMeitu;
extern const ScrollItemsCategory kScrollItemsSparkly;
extern const ScrollItemsCategory kScrollItemsBottoms;
extern const ScrollItemsCategory kScrollItemsCloth;
extern const ScrollItemsCategory kScrollItemsDress;
extern const ScrollItemsCategory kScrollItemsHat;
extern const ScrollItemsCategory kScrollItemsNeck;
extern const ScrollItemsCategory kScrollItemsShoes;
extern const ScrollItemsCategory kScrollItemsHair;
extern const ScrollItemsCategory kScrollItemsFace;
extern const ScrollItemsCategory kScrollItemsPcloth;
extern const ScrollItemsCategory kScrollItemsPeyes;
extern const ScrollItemsCategory kScrollItemsPhair;
extern const ScrollItemsCategory kScrollItemsPhat;
extern const ScrollItemsCategory kScrollItemsPoutfit;
extern const ScrollItemsCategory kScrollItemsPshoes;
extern const ScrollItemsCategory kScrollItemsPtail;
extern const ScrollItemsCategory kScrollItemsPart;
extern const ScrollItemsCategory kScrollItemsDeco;
extern const ScrollItemsCategory kScrollItemsLinepic;
extern const ScrollItemsCategory kScrollItemsHatDIY;

// Every catalogue category, in the order in which each group is built.
extern const std::span<const ScrollItemsCategory* const> kScrollItemsBuildOrder;

} // namespace table_rows
