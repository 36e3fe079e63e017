#pragma once
// The room page of the scene "Main": at its creation the more-games button and the HUD's visibility (the
// HUD shows once the first pet has grown); before its first frame the room's start; once the loading
// screen has gone the install day, the "enterMap" event and the daily bonus when one is due; when it goes
// the room's stop, which saves the store and empties the room. Main thread.
#include <memory>
#include <vector>

#include "engine/scene/ObjectHandle.h"
#include "shell/PBase.h"

namespace engine {
class FieldTable;
class Texture2D;
} // namespace engine
class World;

class P000Main : public PBase {
public:
    static const engine::FieldTable& Fields();

    // The daily bonus days' pictures ("neck_2", "hair_3", 30 hearts, "hat_3", "dress_3") and the box's.
    std::vector<std::shared_ptr<engine::Texture2D>> itemIcons;
    std::vector<std::shared_ptr<engine::Texture2D>> boxGiftIcons;
    engine::ObjectHandle moreBtn;

    PageNumber GetPageNum() const override { return PageNumber::P000; }

    // Whether this run counts as the install day, as OnFinishLoading found it (tests).
    bool isFirstDay() const { return m_firstDay; }

protected:
    void SuperAwake() override;
    void SuperStart() override;
    void OnFinishLoading() override;
    void SuperDestroy() override;

private:
    // Reads or stores "_install_time_"; true while the stored day has not begun yet.
    static bool CheckFirstDay();
    void ShowDailyBonus();

    engine::ComponentHandle<World> m_world;
    bool m_firstDay = false;
};
