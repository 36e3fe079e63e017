#pragma once
// The item bars on the HUD's fixture (the real packages, the sound manager, the tracking batch in memory):
// a 1280 x 720 screen with the scene a page has ("GameUI" and "PopupUI" overlay canvases, "EventSystem",
// "GameView"), the catalogue's group B (the one with heart prices), and a test page that makes the bars as the dress-up, hat-design and
// drawing pages do and records what the bars tell it. Fingers go through the real event system.
#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "economy/ScrollBaseLayer.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEventData.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameUtil.h"
#include "shell/PopupWindowBase.h"
#include "tables/PetConfigWrap.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace itembartest {

// The page side of the bars: makes them as the pages do and writes every callback into `log`
// ("click hat_4", "category hair", "begin hat_4", "out hat_4", "move hat_4", "end hat_4", "back", "up").
class ItemBarTestPage : public engine::Component {
public:
    std::vector<std::string> log;
    // Runs inside the end callback, when a test reads what the page can read there.
    std::function<void(ScrollItemUtil*)> onEnd;

    static const std::vector<std::string>& PersonCategories() {
        static const std::vector<std::string> c = {"hair", "face", "cloth", "dress", "bottoms", "shoes", "hat", "neck"};
        return c;
    }
    static const std::vector<std::string>& PetCategories() {
        static const std::vector<std::string> c = {"pcloth", "phair", "phat", "poutfit", "ptail"};
        return c;
    }
    static const std::vector<std::string>& PenCategories() {
        static const std::vector<std::string> c = {"eraser", "magic", "watercolor", "crayon", "glitter",
                                                   "color", "pantter", "paint", "meitu", "sparkly"};
        return c;
    }

    // The dress-up page's bar: layout 2 in back mode with every callback it sets.
    ScrollBaseLayer* MakeDressBar(const std::vector<std::string>& categories) {
        ScrollBaseLayer* bar = Make("Prefab/SideBar/SideBar");
        if (bar == nullptr) return nullptr;
        bar->init(2, false);
        bar->InitCategoryIcons(int(categories.size()), 0, 0, categories, 0, 0);
        bar->updataCloseBtn();
        bar->m_isDressItems = true;
        bar->OnItemCustomClick = Note("click");
        bar->OnItemCustomBegin = Note("begin");
        bar->OnItemCustomEnd = Note("end");
        bar->OnItemCategoryCallback = Note("category");
        bar->OnItemCustomFirstDragOut = Note("out");
        bar->OnItemCustomMoving = Note("move");
        bar->m_clickBackCallback = [this] { log.push_back("back"); };
        bar->m_clickUpCallback = [this] { log.push_back("up"); };
        return bar;
    }
    // The hat-design page's bar: one category, back mode.
    ScrollBaseLayer* MakeHatBar(const std::string& category) {
        ScrollBaseLayer* bar = Make("Prefab/SideBar/SideBar");
        if (bar == nullptr) return nullptr;
        bar->init(1, false);
        bar->m_itemCategory = category;
        bar->updataCloseBtn();
        bar->OnItemCustomClick = Note("click");
        bar->OnItemCustomEnd = Note("end");
        bar->OnItemCustomFirstDragOut = Note("out");
        return bar;
    }
    // The drawing page's bar: the ten pen categories on the drawing look.
    ScrollBaseLayer* MakeDrawBar() {
        ScrollBaseLayer* bar = Make("Prefab/SideBar/SideBar2");
        if (bar == nullptr) return nullptr;
        bar->init(2, true);
        bar->InitCategoryIcons(10, 0, 0, PenCategories(), 0, 0);
        bar->updataCloseBtn();
        bar->OnItemCustomClick = Note("click");
        bar->OnItemCategoryCallback = Note("category");
        return bar;
    }

private:
    ScrollBaseLayer* Make(const char* path) {
        engine::GameObject* ui = engine::GameObject::Find("GameUI");
        engine::GameObject* go = GameUtil::InstantiateDump(path, ui);
        return go ? go->GetComponent<ScrollBaseLayer>() : nullptr;
    }
    ScrollBaseLayer::CellCallback Note(const char* what) {
        std::string word = what;
        return [this, word](ScrollItemUtil* cell) {
            log.push_back(word + " " + (word == "category" ? cell->getCategory() : cell->getItemKey()));
            if (word == "end" && onEnd) onEnd(cell);
        };
    }
};

class ItemBarFixture : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        engine::Device::SetScreen(1280, 720, 160);
        ScrollBaseLayer::ResetForTests();
        GameUtil::s_canClickLastTimeMap.clear();
        ScrollItemsConfigWrap::CurGroup = "b"; // the group with heart prices
        PetConfigWrap::CurGroup = "b";
        logId = engine::Log::AddListener([this](const engine::LogMessage& m) { logLines.push_back(m.condition); });

        // The page's input switch, as a page finds it when it is made.
        engine::GameObject* events = engine::GameObject::Create("EventSystem");
        events->AddComponent<engine::EventSystem>();
        PBase::EventSystem = events;
        engine::GameObject* popups = engine::GameObject::Find("PopupUI");
        popups->AddComponent<engine::Canvas>()->SetSortingOrder(100);
        popups->AddComponent<engine::GraphicRaycaster>();
        engine::GameObject::Create("GameView");
        page = engine::GameObject::Create("Page")->AddComponent<ItemBarTestPage>();
    }
    void TearDown() override {
        engine::Log::RemoveListener(logId);
        PBase::EventSystem = {};
        Custom::EventTriggerListener::SetCurrentSelectedGameObject(nullptr);
        ScrollItemsConfigWrap::CurGroup.clear();
        PetConfigWrap::CurGroup.clear();
        ScrollBaseLayer::ResetForTests();
        HudFixture::TearDown();
    }
    static engine::Prefs& prefs() { return engine::Prefs::Shared(); }

    // ---- fingers (screen pixels from the bottom left) ----
    void Down(engine::Vector2 at) { Finger(engine::InputEvent::Kind::TouchDown, at); }
    void Move(engine::Vector2 at) { Finger(engine::InputEvent::Kind::TouchMove, at); }
    void Up(engine::Vector2 at) { Finger(engine::InputEvent::Kind::TouchUp, at); }
    // The centre of a cell on the screen (overlay canvases: world units are pixels).
    static engine::Vector2 At(ScrollItemUtil* cell) {
        const engine::Vector3 p = cell->transform()->position();
        return {p.x, p.y};
    }
    void TapCell(ScrollItemUtil* cell) {
        const engine::Vector2 at = At(cell);
        Down(at);
        Up(at);
        Step();
    }

    // ---- the bar ----
    // The bar built and resting on screen, laid out, its grid at the top.
    ScrollBaseLayer* Ready(ScrollBaseLayer* bar) {
        if (bar == nullptr) return nullptr;
        Step(2);
        bar->show(false, 0, false);
        Advance(1.1); // past the first show's scroll demo
        return bar;
    }
    static ScrollItemUtil* Cell(ScrollBaseLayer* bar, const std::string& key) {
        for (ScrollItemUtil* cell : bar->items())
            if (cell->getItemKey() == key) return cell;
        return nullptr;
    }
    static ScrollItemUtil* CategoryCell(ScrollBaseLayer* bar, const std::string& key) {
        for (ScrollItemUtil* cell : bar->categoryCells())
            if (cell->getCategory() == key) return cell;
        return nullptr;
    }
    // A tap on a category's cell as its listener hears it (the column may have scrolled it out of view).
    static void ClickCategory(ScrollBaseLayer* bar, const std::string& category) {
        ScrollItemUtil* cell = CategoryCell(bar, category);
        ASSERT_NE(cell, nullptr) << category;
        engine::PointerEventData click;
        Custom::EventTriggerListener::Get(cell->gameObject())->OnPointerClick(&click);
    }
    // Chooses a category by its cell, past the category debounce, and waits until the grid is back.
    void Choose(ScrollBaseLayer* bar, const std::string& category) {
        Advance(0.55);
        ClickCategory(bar, category);
        Advance(1.3); // fold, reload, unfold (0.62 s), then a first visit's scroll demo (0.5 s)
    }
    int Logged(const std::string& part) const {
        int n = 0;
        for (const std::string& line : logLines) n += line.find(part) != std::string::npos;
        return n;
    }
    // Unlock bursts standing under the cells now.
    static int Bursts(ScrollBaseLayer* bar) {
        int n = 0;
        for (ScrollItemUtil* cell : bar->items())
            for (std::size_t i = 0; i < cell->gameObject()->childCount(); ++i)
                n += cell->gameObject()->GetChild(i)->name().find("unlock") != std::string::npos;
        return n;
    }

    ItemBarTestPage* page = nullptr;
    std::vector<std::string> logLines;
    engine::Log::ListenerId logId = 0;
};

} // namespace itembartest
