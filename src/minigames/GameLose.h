#pragma once
// The lost-run popup: a dark background, a frame and a close button. While it is open the HUD's home
// button stands above it (layer "pop", order 900) so the player can still leave; hiding it puts the
// button back. No game opens it today: a fall and three misses revive at once. Main thread only.
#include "shell/PopupWindowBase.h"

class GameLose : public PopupWindowBase {
public:
    static constexpr const char* kWindowType = "GameLose";
    static constexpr int kHomeOrder = 900;

    static const engine::FieldTable& Fields();

protected:
    void OnBeginShow() override;
    void OnHideComplete() override;
    void OnDestroy() override;

private:
    bool m_homeRaised = false;
    void RestoreHome();
};
