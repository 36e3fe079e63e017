#pragma once
// The hidden debug popup: a scrolling list of rows that unlock every toy and game, change the hearts,
// switch the A/B group and go back to the room. Only the HUD's random button opens it, and every page hides that
// button, so players do not reach it. Main thread only.
#include <functional>
#include <string>

#include "engine/json/FieldReflection.h"
#include "engine/scene/ObjectHandle.h"
#include "shell/AbTest.h"
#include "shell/PopupWindowBase.h"

class CheatSystem : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "CheatSystem";
    // The label of the row that spends every heart.
    static constexpr const char* kSpendAllLabel = "花光所有爱心";
    // A hidden row holding a button, a text and an image; each row is a copy of it.
    engine::ObjectHandle baseItem;
    // The rows' parent.
    engine::ObjectHandle scrollContent;

    static const engine::FieldTable& Fields();

    // Makes the popup and shows it; none (logged) when its template is missing.
    static CheatSystem* Open();

    // One row: a copy of baseItem under scrollContent with the label, the action on its button and a
    // random colour.
    void AddCheat(const std::string& name, std::function<void()> action);

    // Marks every jumper gift owned (in the room's furniture list when there is one) and counts it won.
    static void UnlockAllToy();
    static void UnlockAllGame();
    // Through the HUD, animated; nothing without a HUD.
    static void AddHeart(int count);
    static void SubHeart(int count);
    // The tables' group, the stored group and this run's group, then back to the room.
    static void SaveGroup(AbTest::ABTestGroup group);
    static void GoToMainScene();

protected:
    void Awake() override;
};
