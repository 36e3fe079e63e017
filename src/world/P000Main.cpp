#include "world/P000Main.h"

#include "app_frame/ZAZidadi.h"
#include "economy/CommonUI.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "foundation/RunaHelper.h"
#include "shell/BrindlecapHelper.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "world/World.h"

using engine::GameObject;

namespace {

constexpr const char* kInstallTimeKey = "_install_time_";

GameObject* UnderGameUI(const char* name) {
    GameObject* ui = GameObject::Find("GameUI");
    return ui ? RunaHelper::FindGameObjectByNameInAllChildren(ui, name) : nullptr;
}

} // namespace

const engine::FieldTable& P000Main::Fields() {
    using T = P000Main;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("itemIcons", &T::itemIcons)
                                            .Add("boxGiftIcons", &T::boxGiftIcons)
                                            .Add("moreBtn", &T::moreBtn);
    return t;
}

void P000Main::SuperAwake() {
    PBase::SuperAwake();
    m_world = World::instance();
    const bool oppo = ZAZidadi::Instance().GetChannelName() == "OPPO";
    if (!moreBtn) moreBtn = UnderGameUI("MoreBtn");
    if (GameObject* more = moreBtn.Get()) {
        more->SetActive(oppo);
        if (oppo)
            GameUtil::AddClickEvent(more, [](GameObject*, engine::PointerEventData*) {
                ZAZidadi::Instance().CallAction_Void(7000, "");
            });
    }
    GameObject* rate = UnderGameUI("5StarRate");
    CommonUI* hud = CommonUI::Instance();
    if (GameDataManager::IsFirstPetGrow()) {
        if (GameObject* more = moreBtn.Get(); more && oppo) more->SetActive(true);
        if (rate) rate->SetActive(true);
        if (hud) hud->Scale1();
    } else {
        if (rate) rate->SetActive(false);
        if (GameObject* more = moreBtn.Get()) more->SetActive(false);
        if (hud) hud->Scale0();
    }
}

void P000Main::SuperStart() {
    PBase::SuperStart();
    if (World* world = m_world.Get() ? m_world.Get() : World::instance()) world->initWorldStart();
}

bool P000Main::CheckFirstDay() {
    engine::Prefs& prefs = engine::Prefs::Shared();
    const engine::DateTime now = engine::Clock::Now();
    const std::string stored = prefs.GetString(kInstallTimeKey, "");
    if (stored.empty()) {
        prefs.SetString(kInstallTimeKey, now.AddDays(1).ToText(engine::DateFormat::DateTimeSeconds));
        return true;
    }
    const auto installDay = engine::DateTime::Parse(stored, engine::DateFormat::DateTimeSeconds);
    if (!installDay) {
        engine::LogWarning("P000Main: unreadable install time \"" + stored + "\"; counted as the first day");
        return true;
    }
    return (now - *installDay).TotalSeconds() <= 0.0;
}

void P000Main::OnFinishLoading() {
    PBase::OnFinishLoading();
    m_firstDay = CheckFirstDay();
    BrindlecapHelper::Track("enterMap");
    World* world = World::instance();
    if (world && world->IsShowDialyBounds() && (!m_firstDay || s_lastGameNumber == PageNumber::P001)) ShowDailyBonus();
}

void P000Main::ShowDailyBonus() {}

void P000Main::SuperDestroy() {
    PBase::SuperDestroy();
    if (World* world = World::instance()) world->GameStopped();
}
