#pragma once
// The egg shop window: one cell per row of the pet table, in table order, each showing the row's egg (a
// gift box for a person character) or, once grown up, its picture, with a badge for how it is unlocked:
// a heart price, a recipe of the matching machine (a tap on the egg shows the recipe in the hint bubble)
// or the zero-price gift. A heart purchase marks the row owned and hands its key to the room at once
// (OnUnlockPetAfterWindowClose; the room sets it and clears it when it goes, unset it is skipped); the
// shop then hides. The HUD asks CanBuyEgg for the new-dot on its egg-shop button. References to cells
// are handles, so a cell that went reads as none. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"
#include "shell/PopupWindowBase.h"

namespace engine {
class ScrollRect;
class Text;
} // namespace engine
class SynthesizerToyTip;
class DynamicAssetData;

class EggShopItem {
public:
    enum class ItemState {
        NeedHeart = 0,
        Free = 1,
        Compound = 2,
        ZeroGift = 3
    };

    ItemState configType = ItemState::Free;
    ItemState state = ItemState::Free;
    int heartCount = 0;
    std::string key;
    engine::ObjectHandle petIcon;
    engine::ObjectHandle eggIcon;
    engine::ObjectHandle heartBoard;
    engine::ObjectHandle zeroGiftIcon;
    engine::ObjectHandle compoundIcon;
    engine::ComponentHandle<engine::Text> heartText;
    engine::ObjectHandle gameObject;
    engine::ObjectHandle button;
    engine::ObjectHandle desk;

    bool isTovra() const { return key.find("tovra") != std::string::npos; }
    // Redraws the cell from its state, its key and whether it has grown up.
    void RefreshState();
};

class EggShop : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "EggShop";
    static constexpr const char* kPreviewKey = "EggShopPreviewScroll";
    static constexpr int kNoHeartOffer = 30;
    static constexpr const char* kAtlas = "UI/Atlas/peteggs";
    enum class UnlockType {
        Heart = 1,
        ZeroGift = 6
    };

    // The room's hand-over of a key just unlocked; skipped while unset.
    static inline std::function<void(const std::string&)> OnUnlockPetAfterWindowClose;

    std::vector<EggShopItem> _shopItems;
    engine::ComponentHandle<SynthesizerToyTip> _tip;
    engine::ObjectHandle followTrans;
    engine::Vector3 tipOffset{};
    engine::ComponentHandle<engine::ScrollRect> scrollRect;
    float breathAnimPower = 1.25f;
    engine::ObjectHandle baseItem;
    engine::ObjectHandle _scrollContent;
    bool _itemCanClick = false;
    // The cell tapped last, by its place in _shopItems; -1 for none.
    int _current = -1;

    static const engine::FieldTable& Fields();

    // Whether an unowned heart-priced row costs no more than the wallet holds.
    static bool CanBuyEgg();
    // The cell of a key, or none.
    EggShopItem* Item(const std::string& key);

    void OnItemClick(int index);
    void OnCompoundClick(int index);
    // The zero-price gift's success: every zero-gift cell opens, then the shop's unlock steps.
    void ZeroGiftPackSuccess();

protected:
    void Awake() override;
    void OnBeginShow() override;
    void OnShowComplete() override;
    void OnHideComplete() override;
    void CleanOnDestroy() override;
    void LateUpdate() override;

private:
    void InitItems();
    void RefreshHeartLabelAnimState();
    void OnHeartNumberChange() { RefreshHeartLabelAnimState(); }
    void OnHeartClick(int index);
    void OpenZeroGift();
    void GetSuccess(UnlockType unlockType);
    engine::Task MoveGrownTovraPictures();
    EggShopItem* Current();
    // The eggs atlas for every picture below root that has none (a copy does not keep it).
    void GiveAtlas(engine::GameObject* root);

    std::shared_ptr<DynamicAssetData> m_atlas;
};
