#pragma once
// The dress-up page "p001_dress": one character chosen in the room (a person or a pet) is dressed from
// the two-level item bar, by a tap on a cell, a drag onto the character or the random button; each newly
// changed category lights the HUD's star side bar. The first Next saves the outfit, plays the final show
// and after 5.1 s shows the photo popup; the second Next stores "IsDressSuccess" = 1 and opens the star
// popup, which pays and returns to the room. The hat-design cell leads to the hat page through a small
// popup. Leaving by the home button or for the hat design saves nothing. Main thread only.
#include <string>
#include <vector>

#include "engine/json/FieldReflection.h"
#include "engine/scene/MessageRegistry.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"
#include "minigames/Model.h"
#include "shell/PBase.h"

class ScrollBaseLayer;
class ScrollItemUtil;
class takephoto;

class P001Scene : public PBase {
public:
    static constexpr const char* kSideBarPath = "Prefab/SideBar/SideBar";
    static constexpr const char* kRandomVideoKey = "RandomChangeDress";
    static constexpr int kOnePieceAbove = 61;
    static constexpr float kFinishLoadingAfter = 0.5f;
    static constexpr float kPhotoAfter = 5.0f;
    static constexpr float kCaptureAfter = 0.1f;

    engine::ComponentHandle<ScrollBaseLayer> m_scroll;
    engine::ComponentHandle<Model> m_curModel;
    std::string npcName = "Atovra_a";
    std::vector<std::string> m_changedCates;
    int addStar = 1;
    engine::ComponentHandle<takephoto> mSnapShot;
    std::vector<std::string> categoryValues;
    int curStage = 0;
    int isFirstEnter = -1;
    std::string m_curCategory;
    int randomBtnUseTimes = 0;

    engine::ObjectHandle GameUI, GameView, PopupUI;
    engine::ObjectHandle scenePet, sceneTovra;
    engine::ObjectHandle bg, bg_pet, bgZoomIn;

    static const engine::FieldTable& Fields();
    static void DeclareMessages(engine::MessageTable<P001Scene>& t);

    // The offered categories, in bar order, of a model state.
    static std::vector<std::string> CategoriesOf(ModelState state);
    // Stars for a count of changed categories.
    static int StarsFor(ModelState state, int changedCount);

    PageNumber GetPageNum() const override { return PageNumber::P001; }

    // ---- the item bar's callbacks ----
    void OnItemCustomClick(ScrollItemUtil* cell);
    void OnItemCustomEnd(ScrollItemUtil* cell);
    // Where a dragged copy lies in the character's world: through the screen for a copy on the UI
    // canvas, its own position for one outside any canvas.
    static engine::Vector2 CharacterPoint(const engine::GameObject& copy);
    void OnCategoryClick(ScrollItemUtil* cell);

    void changeDressUp(const std::string& category, int usertag);
    void RandomChangeDress();
    void LightStar(const std::string& category, int userTag);
    void playParticle(const std::string& category, int index);
    void playMoveFinger();
    void initModel();
    void initScrollMenu();
    void ZoomIn(bool IsZoom);
    void OnGetFreeVideoCallback(const std::string& key, int rewarded);
    void OnNotifySnapshotBefore() {}
    void OnNotifySnapshotClose() {}
    // The HUD's Next button: the final show and the photo, then the star popup.
    void OnNextClick();

    ModelState state() const;
    // Whether the page's own loading step ran (it runs once).
    int finishLoadingRuns() const { return m_finishLoadingRuns; }

protected:
    void SuperAwake() override;
    void SuperStart() override;
    // The page base's loading-end hook stays empty here: the page runs its own step by name instead,
    // so the bar and its demo scroll are set up once.
    void OnFinishLoading() override {}
    void SuperDestroy() override;

private:
    void FindSceneObjects();
    void FinishLoadingStep();
    void OnRandomClick();
    void TakePhoto();
    void ShowNextFinger();
    void TrackEnd(int result);
    engine::GameObject* NextButton() const;
    engine::GameObject* FindUnderGameView(const std::string& name) const;
    void PlayViewParticle(const std::string& name, const std::string& sound);

    std::size_t m_videoToken = 0;
    int m_finishLoadingRuns = 0;
    // The HUD's random button as a whole: its handle on the HUD names only the look that takes the taps.
    engine::ObjectHandle m_randomRoot;
    engine::Sequence m_photo, m_zoom;
};
