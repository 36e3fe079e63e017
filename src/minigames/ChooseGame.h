#pragma once
// The game chooser window that the HUD's game button opens: four panels, each the door to one mini
// game. A panel whose game the player does not own shows its locked look and only plays the "locked"
// tip; an open one plays a click effect and loads its game's scene through the loading scene 0.5 s
// after the tap, once: the window's listeners go off, so no second game can be chosen. Which games
// are open is read once, when the window is made. Main thread only.
#include <array>
#include <string>
#include <vector>

#include "engine/scene/ObjectHandle.h"
#include "shell/PageNumber.h"
#include "shell/PopupWindowBase.h"

namespace engine {
class FieldTable;
class RectTransform;
} // namespace engine

class ChooseGame : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "ChooseGame";
    static constexpr const char* kTipTween = "ShowUnlockTip";

    // The mini games whose new mark the HUD shows.
    static constexpr std::array<PageNumber, 4> games{PageNumber::P002, PageNumber::P003, PageNumber::P004, PageNumber::P005};

    struct GamePage {
        engine::ObjectHandle rootPanel;
        PageNumber pageNumber = PageNumber::P000;
        engine::ObjectHandle egg;
        engine::ObjectHandle light;
        engine::ObjectHandle touch1;
        engine::ObjectHandle touch2;
        // Read once, when the window is made.
        bool open = false;
    };

    static const engine::FieldTable& Fields();

    engine::ComponentHandle<engine::RectTransform> contentRt;
    std::vector<PageNumber> gamesPageNumber{PageNumber::P002, PageNumber::P003, PageNumber::P004, PageNumber::P005};
    engine::ObjectHandle unlockGameTip;

    static bool CanPlay(PageNumber pageNumber);
    void OnGameClick(const GamePage& page);
    void OnLockedGameClick(const GamePage& page);
    void ShowUnlockTip(engine::GameObject* go);
    void AdjustScale();
    void InitState(const GamePage& page);
    void AddClickEvent(const GamePage& page);

    const std::vector<GamePage>& pages() const { return m_pages; }
    // The panels' template x positions (AdjustScale moves the panels from them).
    static constexpr float kSideShift[4] = {-2.0f, -0.5f, 1.0f, 2.0f};

protected:
    void Awake() override;

private:
    std::vector<GamePage> m_pages;
    std::vector<float> m_templateX;
};
