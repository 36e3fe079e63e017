// The debug popup as the game makes it: its template from the pet package through the popup factory,
// and the heart rows through the HUD's wallet.
#include <gtest/gtest.h>

#include <string>

#include "../economy/HudFixture.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/CheatSystem.h"

namespace {

class CheatPopupHudTest : public hudtest::HudFixture {
protected:
    void Press(CheatSystem* popup, const std::string& label) {
        engine::GameObject* list = popup->scrollContent.Get();
        for (std::size_t i = 0; i < list->childCount(); ++i)
            if (list->GetChild(i)->GetComponentInChildren<engine::Text>()->text == label) {
                list->GetChild(i)->GetComponent<engine::Button>()->onClick.Invoke();
                return;
            }
        ADD_FAILURE() << "no row " << label;
    }
};

TEST_F(CheatPopupHudTest, TheHeartRowsPayAndSpendThroughTheHud) {
    // Without a HUD the rows change nothing.
    engine::Prefs::Shared().SetInt("GameHeartNumber", 100);
    CheatSystem::AddHeart(999);
    EXPECT_EQ(StoredHearts(), 100);

    CommonUI* hud = MakeHud();
    ASSERT_NE(hud, nullptr);
    hud->SetHeartNum(100);
    CheatSystem* popup = CheatSystem::Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gameObject()->transform()->parent()->gameObject()->name(), "PopupUI");
    ASSERT_EQ(popup->scrollContent->childCount(), 9u);
    Advance(0.6);

    Press(popup, "获取爱心999");
    EXPECT_EQ(StoredHearts(), 1099);
    Advance(2);
    EXPECT_EQ(Counter(hud), "1099");
    // Spending every heart flies them off, and the wallet stays at its floor.
    Press(popup, CheatSystem::kSpendAllLabel);
    EXPECT_EQ(StoredHearts(), 9999);
    Advance(2);
}

} // namespace
