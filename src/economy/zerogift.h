#pragma once
// The zero-price gift: a package of the pet "pet010" and every catalogue item of lock kind 7 for 666
// hearts, with the hearts given back once more than five days after the purchase. Everything is granted
// at the buy tap that passes the wallet check (the stored stage, the pet, the items, the room's egg
// through OnUnlockGiftAfterWindowClose), so a popup cleared by a scene switch while the hearts fly
// leaves the package whole; the flight's end only reports, celebrates and hides. After the hide a
// purchase calls the opener's getSuccessCallback, which never hands the egg over again. The purchase
// day is "zerogiftDate" ("yyyy-MM-dd" of the engine's wall clock); a bad date counts as today.
// Main thread only.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/json/FieldReflection.h"
#include "engine/scene/ObjectHandle.h"
#include "shell/PopupWindowBase.h"

namespace engine {
class Canvas;
class Text;
} // namespace engine
class Model;

class zerogift : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "zerogift";
    static constexpr int kPrice = 666;
    static constexpr int kNoHeartOffer = 30;
    static constexpr const char* kPet = "pet010";
    static constexpr const char* kBoughtKey = "IsBuyZeroGift";
    static constexpr const char* kDateKey = "zerogiftDate";
    static constexpr const char* kTakenBackKey = "IsGetZeroGift";
    static constexpr int kDaysBeforeTakeBack = 5;

    std::array<std::string, 4> giftsName = {"phair004", "phat027", "ptail032", "pcloth032"};
    std::function<void()> getSuccessCallback;
    engine::ObjectHandle scenepetfish;
    std::vector<engine::ObjectHandle> GiftList;
    engine::ObjectHandle getBtn;
    engine::ObjectHandle heartGetBtn;
    engine::ComponentHandle<engine::Text> daysText;
    engine::ObjectHandle buyBtn;
    engine::ObjectHandle heartImg;
    engine::ObjectHandle nowImg;
    std::vector<engine::ObjectHandle> breathBtns;
    // The room's hand-over of the pet's egg; skipped while unset.
    static inline std::function<void(const std::string&)> OnUnlockGiftAfterWindowClose;
    engine::ComponentHandle<engine::Canvas> plateCanvas;
    engine::ObjectHandle closeBtn;
    engine::ComponentHandle<Model> petfish;
    bool success = false;

    static const engine::FieldTable& Fields();

    // Whole days from the stored purchase day to today; 0 for a missing or bad date.
    static int DaysSincePurchase();

protected:
    void Awake() override;
    void OnShowComplete() override;
    void OnBeginHide() override;
    void OnHideComplete() override;

private:
    void Buy();
    void TakeBack();
    void Celebrate();
};
