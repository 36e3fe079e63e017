#pragma once
// The dressable skeleton character: a person, a pet or a mermaid pet whose clothes change at run time
// by swapping slot pictures, by switching skins, or by hanging a drawn hat picture on the hat bone. It
// also plays the character's idle, random, tap and final-show animations, and stores the chosen outfit
// in the stored preferences under "dress_<model>_<category>" with the list of those keys, each after a
// "#", under "wirtedress_<model>".
//
// Dress art is one dynamic image per slot and item under "UI/p001_dressup/Dress/"; art that does not
// load falls back to the slot's empty art. Delayed switches and the final show's second pick are tweens
// bound to this component, so they die with it. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/scene/Component.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"

class RigAttachmentChange2;
class DynamicAssetData;

enum class ModelState : std::int32_t {
    None = 0,
    Human = 1,
    Pet = 2,
    PetFish = 3
};

class ModelBase : public engine::Component {
public:
    static constexpr const char* FACE = "face";
    static constexpr const char* BOTTOMS = "bottoms";
    static constexpr const char* CLOTH = "cloth";
    static constexpr const char* HAIR = "hair";
    static constexpr const char* HAT = "hat";
    static constexpr const char* NECK = "neck";
    static constexpr const char* SHOES = "shoes";
    static constexpr const char* PCLOTH = "pcloth";
    static constexpr const char* PEYES = "peyes";
    static constexpr const char* PHAIR = "phair";
    static constexpr const char* PHAT = "phat";
    static constexpr const char* POUTFIT = "poutfit";
    static constexpr const char* PSHOES = "pshoes";
    static constexpr const char* PTAIL = "ptail";
    // The dress-up page's one-piece dress: bottoms and cloth with one number.
    static constexpr const char* DRESS = "dress";

    std::string m_autoSound;
    std::string m_clickSound;
};

// The recorded outfit in the order the categories were first recorded (it is saved in that order).
class OutfitRecord {
public:
    using Entry = std::pair<std::string, std::int32_t>;
    const std::vector<Entry>& entries() const { return m_entries; }
    const std::int32_t* Find(const std::string& category) const;
    void Set(const std::string& category, std::int32_t number);
    void Remove(const std::string& category);
    std::size_t size() const { return m_entries.size(); }

private:
    std::vector<Entry> m_entries;
};

class Model : public ModelBase {
public:
    static const engine::FieldTable& Fields();

    static constexpr const char* kDressRoot = "UI/p001_dressup/Dress/";
    // Stencil compare "always", so dressed slots draw outside masks too.
    static constexpr int kCompareAlways = 8;

    bool m_autoSoundEnable = false;
    bool m_clickSoundEnable = false;
    bool m_initAuto = false;
    std::string m_modelName;
    bool m_autoAniEnable = false;
    bool m_clickAniEnable = false;
    std::int32_t m_aniIdx = 0;
    engine::ComponentHandle<engine::SkeletonAnimation> m_skeletonAnimation;
    engine::ComponentHandle<RigAttachmentChange2> m_rigAttachmentChange;
    std::function<void()> m_clickModelCallback;
    std::string m_idleAniName;
    engine::DateTime m_lastSpecialTime;
    std::int64_t m_minInterval = 0;
    std::string m_curCategory;
    OutfitRecord m_savedDataMap;
    std::vector<std::pair<std::string, std::string>> m_slotFiles; // slot -> art path last applied
    std::vector<std::string> m_autoAniNames;
    std::vector<std::string> m_clickAniNames;
    ModelState curState = ModelState::None;
    float finalTime = 0;
    std::vector<std::string> finishAnis;

    // Binds the model to its object: the attachment changer, the pet's own skin, the table row's idle
    // animation, then the saved outfit (or the default look when IsDeafult or nothing is saved), and the
    // tap. Call once, right after the template is made.
    void init(const std::string& name, ModelState state, bool IsDeafult);

    void changeDressUp(const std::string& category, std::int32_t index, bool ignoreDefault);
    // By catalogue key ("hair_3"): the item number is the last three characters of its icon name.
    void changeDressupWithKey(const std::string& key);
    // Without a category the icon name less its last three characters is the category.
    void changeDressUpWithIconName(const std::string& iconName, const std::optional<std::string>& categoryName);
    void resetCloth(const std::string& category) { changeDressUp(category, 0, false); }
    // Puts back the recorded item of a category after a temporary costume.
    void reductionCategory(const std::string& category);
    // The recorded number, or -1 when the category is not recorded; a recorded negative number is
    // removed from the record by this read (and still answered).
    std::int32_t getCategorySelectedIndex(const std::string& category);
    std::int32_t getClothByName(const std::string& category) const;
    const OutfitRecord& getData() const { return m_savedDataMap; }
    const std::string& getCurCategory() const { return m_curCategory; }
    void setCurCategory(const std::string& category) { m_curCategory = category; }
    const std::string& getModelName() const { return m_modelName; }
    engine::SkeletonAnimation* getSkeletonAnimation() const { return m_skeletonAnimation.Get(); }
    engine::GameObject* getModelObject() const { return gameObject(); }

    void saveDataToFile();
    void refreshWithDataMap(const std::vector<std::pair<std::string, std::int32_t>>& map);
    void showWithDefaultConfig();

    engine::TrackEntry playAnimation(const std::string& name, bool loop, int track);
    // Plays name once on track 0 with the idle animation queued after it, when forced or idle.
    void playSpecialAnimation(const std::string& name, bool forcePlay);
    // The dress-up page's closing show: one or two names of the table row's final list.
    void playFinalShowAnimation(float time, bool isLoop);

    void setAutoAnimationFromConfig();
    void setAutoAnimationNames(const std::vector<std::string>& names);
    void setAutoAnimationEnable(bool isEnable, float delay, std::int64_t interval);
    void setClickAnimationFromConfig();
    void setClickAnimationNames(const std::vector<std::string>& names);
    void setClickAnimationEnable(bool isEnable, float delay);
    void setClickModelCallback(std::function<void()> callback) { m_clickModelCallback = std::move(callback); }
    void setAutoSound(const std::string& key) { m_autoSound = key; }
    void setClickSound(const std::string& key) { m_clickSound = key; }
    void setAutoSoundEnable(bool on) { m_autoSoundEnable = on; }
    void setClickSoundEnable(bool on) { m_clickSoundEnable = on; }

    // The art path of a slot for an item number (see the file comment); the empty art when it does not load.
    std::string getSlotFile(const std::string& category, const std::string& slot, std::int32_t idx, bool multiSlots,
                            bool ignoreDefault);
    std::string getSlotEmputyFile(const std::string& category, const std::string& slot, bool multiSlots) const;
    // The art path last applied to a slot, "" before any.
    std::string SlotFileOf(const std::string& slot) const;

    void playClickAnimation();
    // One pick of the final show from what is left of the list: never the list's last name unless it is
    // the only one; with isLoop and time not yet filled, a second pick follows after this one ends.
    void PlayFinalAni(float time, bool isLoop);

protected:
    void OnDestroy() override;

private:
    void changeDressItem(const std::string& category, std::int32_t idx, bool ignoreDefault);
    void dressPetHat(std::int32_t idx, bool IsDressHair);
    void DressDiyPhat(const std::string& category, std::int32_t index);
    void initAutoAnimation();
    void OnAnimationEvent(const engine::AnimationEvent& e);

    // Loads the art and puts it on the slot, remembering the path.
    void ApplySlot(const std::string& slot, const std::string& path);
    std::shared_ptr<DynamicAssetData> LoadArt(const std::string& path) const;
    std::string ChosenArt(const std::string& category, const std::string& slot, std::int32_t idx, bool multiSlots) const;
    void RememberSlot(const std::string& slot, const std::string& path);
    float DurationOf(const std::string& animation) const;
    bool IdlePlaying() const;
    void PlayVoice(const std::string& key) const;

    engine::AnimationState::ListenerId m_listener = 0;
    engine::AnimationState* m_listenedState = nullptr;
    bool m_rowMissingLogged = false;
};
