/*
 * Fills a popup with cheat buttons that change game state directly. Awake adds a row for each
 * cheat by cloning a template row, and a click runs the action stored with it. The actions are
 * static and reach the game through its shared managers and tables, so they need nothing from the
 * popup itself. Choosing a test group also reloads the main scene.
 */
#include "shell/CheatSystem.h"

#include "economy/CommonUI.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "room_objects/ItemsDisplay.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/PBase.h"
#include "shell/PopupWindowFactory.h"
#include "shell/YQDataMangager.h"
#include "tables/JumpGiftConfig.h"
#include "tables/PetConfigWrap.h"
#include "tables/ScrollItemsConfigWrap.h"

// Ties the field names used in the template to the members. The table is built once, on the first
// call.
const engine::FieldTable& CheatSystem::Fields() {
    using T = CheatSystem;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("baseItem", &T::baseItem).Add("scrollContent", &T::scrollContent);
    return t;
}

// Returns null when the factory makes no popup, so callers must check the result.
CheatSystem* CheatSystem::Open() {
    CheatSystem* popup = PopupWindowFactory::Create<CheatSystem>();
    if (popup) popup->Show();
    return popup;
}

void CheatSystem::Awake() {
    showCloseBtnNeedDelay = false;
    BindCloseButton("close", {});
    AddCheat("解锁所有玩具", [] { UnlockAllToy(); });
    AddCheat("解锁所有游戏", [] { UnlockAllGame(); });
    AddCheat("获取爱心999", [] { AddHeart(999); });
    // The heart count is read at the click, not when the row is built, so it matches what the
    // player holds at that moment.
    AddCheat(kSpendAllLabel, [] { SubHeart(GameDataManager::GetHeartNumber()); });
    AddCheat("回到主场景", [] { GoToMainScene(); });
    AddCheat("A分组", [] { SaveGroup(AbTest::ABTestGroup::AGroup); });
    AddCheat("B分组", [] { SaveGroup(AbTest::ABTestGroup::BGroup); });
    AddCheat("C分组", [] { SaveGroup(AbTest::ABTestGroup::CGroup); });
    AddCheat("D分组", [] { SaveGroup(AbTest::ABTestGroup::DGroup); });
}

void CheatSystem::AddCheat(const std::string& name, std::function<void()> action) {
    engine::GameObject* item = baseItem.Get();
    engine::GameObject* content = scrollContent.Get();
    // Without the template row or the list nothing can be cloned; the cheat is logged as an error
    // and skipped, and the popup stays open.
    if (item == nullptr || content == nullptr) {
        engine::LogError("CheatSystem: the template lacks its row or its list");
        return;
    }
    engine::GameObject* row = GameUtil::Clone(item, content, false);
    if (row == nullptr) return;
    // Text, button and image are looked up separately, so a template lacking one of them still
    // gives a row with the rest.
    if (auto* text = row->GetComponentInChildren<engine::Text>(true)) text->text = name;
    if (auto* button = row->GetComponentInChildren<engine::Button>(true)) button->onClick.AddListener(std::move(action));
    if (auto* image = row->GetComponentInChildren<engine::Image>(true)) {
        auto& random = engine::Random::Shared();
        // The upper bound of 0.8 keeps the random colours below full brightness, and alpha is
        // fixed at 1 so the rows stay opaque.
        const float r = random.Range(0.3f, 0.8f), g = random.Range(0.2f, 0.8f), b = random.Range(0.2f, 0.8f);
        image->color = engine::Color{r, g, b, 1.0f};
    }
    // Activated last, when the label, action and colour are in place.
    row->SetActive(true);
}

void CheatSystem::UnlockAllToy() {
    // Looks up the keys "0" to "13", both ends included; a key without a table row is skipped.
    // Gifts added under higher keys need a larger bound here.
    for (int key = 0; key <= 13; ++key) {
        const JumpGiftConfig* gift = JumpGiftConfig::Tem(std::to_string(key));
        if (gift == nullptr) continue;
        if (ItemsDisplay* items = ItemsDisplay::instance()) items->SetItemOwnedByName(gift->type);
        YQDataMangager::AddItemCount();
    }
}

void CheatSystem::UnlockAllGame() {
    for (const PetConfig& row : PetConfigWrap::Dic()) GameDataManager::UnlockGame(row.game);
}

void CheatSystem::AddHeart(int count) {
    // Does nothing when no HUD exists, because the hearts are changed through it.
    if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(count, std::nullopt, true);
}

// The HUD keeps the count at its floor, so this shows the flight without emptying the wallet.
void CheatSystem::SubHeart(int count) {
    if (CommonUI* hud = CommonUI::Instance()) hud->SubHeart(count, std::nullopt, true);
}

// Switches the table groups, the saved choice and the running value together, then reloads. The
// reload comes last so that the main scene starts with the new group already set.
void CheatSystem::SaveGroup(AbTest::ABTestGroup group) {
    // Only group B selects the "b" tables; A, C and D all use the empty name.
    const std::string tables = group == AbTest::ABTestGroup::BGroup ? "b" : "";
    PetConfigWrap::CurGroup = tables;
    ScrollItemsConfigWrap::CurGroup = tables;
    engine::Prefs::Shared().SetString(AbTest::kSavedGroupKey, AbTest::GroupName(group));
    AbTest::curGroup = group;
    GoToMainScene();
}

void CheatSystem::GoToMainScene() { LoadingScene::GotoScene(PBase::GetPageName(PageNumber::P000), "loading", 1); }
