/*
 * Runs the colouring page from loading a picture to the finished photo. SuperAwake gathers the
 * scene objects; SuperStart creates the picture and starts two coroutines, ReadMemory to restore
 * saved paint and Show to play the intro and open painting through StartGame. Paint lives in two
 * places, the picture's own painter (targetAnim) and the board, so recording, undo, redo and clear
 * go through both. Next works in two stages kept in curStage: the first press freezes and
 * photographs the picture, the second leaves for the Main scene.
 */
#include "painting/P005Draw.h"

#include <filesystem>

#include "app_frame/QVCaptureHelper.h"
#include "app_frame/ZAZidadi.h"
#include "content/ResourcesManager.h"
#include "economy/CommonUI.h"
#include "economy/ScrollBaseLayer.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/json/FieldReflection.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Folders.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "foundation/DynamicAsset.h"
#include "foundation/EventTriggerListener.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/FingerTips.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "painting/takephoto.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using SkeletonPainter::PaintTypes;

namespace {

constexpr const char* kChooserScene = "p005_choosepic";
constexpr float kGuideRepeat = 6;
constexpr const char* kButtonAtlas = "UI/Atlas/p005";

engine::Prefs& P() { return engine::Prefs::Shared(); }

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

} // namespace

const engine::FieldTable& P005Draw::Fields() {
    using T = P005Draw;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("PopupUI", &T::PopupUI)
                                            .Add("GameView", &T::GameView)
                                            .Add("GameUI", &T::GameUI)
                                            .Add("board", &T::board)
                                            .Add("painterCanvas", &T::painterCanvas)
                                            .Add("bg", &T::bg)
                                            .Add("PainterTopLeft", &T::PainterTopLeft)
                                            .Add("PainterBottomRight", &T::PainterBottomRight)
                                            .Add("PaintSlider", &T::PaintSlider)
                                            .Add("PenScaleMark", &T::PenScaleMark)
                                            .Add("BtnUndo", &T::BtnUndo)
                                            .Add("BtnRedo", &T::BtnRedo)
                                            .Add("BtnClear", &T::BtnClear)
                                            .Add("BtnSave", &T::BtnSave)
                                            .Add("BtnResetZoom", &T::BtnResetZoom)
                                            .Add("btnList", &T::btnList)
                                            .Add("tipPos1", &T::tipPos1)
                                            .Add("tipPos2", &T::tipPos2)
                                            .Add("DrawLineShader", &T::DrawLineShader)
                                            .Add("CanvasParticleShader", &T::CanvasParticleShader)
                                            .Add("DrawGlitterLineShader", &T::DrawGlitterLineShader)
                                            .Add("ScribbleShader", &T::ScribbleShader)
                                            .Add("DrawImageLineShader", &T::DrawImageLineShader)
                                            .Add("particleImg", &T::particleImg);
    return t;
}

std::string P005Draw::PicturePath() {
    const std::filesystem::path root = engine::Folders::persistent() / "213Drawing";
    // The error_code overload does not throw, and a folder that already exists leaves ec clear.
    // After a failure the path is still returned.
    std::error_code ec;
    std::filesystem::create_directories(root, ec);
    if (ec) engine::LogError("Create " + root.string() + " fail!!");
    return engine::Folders::persistent().string() + kFolder;
}

// ---- creation and start ----

void P005Draw::FindSceneObjects() {
    // A handle that is already linked wins; only an empty one is looked up by name, and it stays
    // empty if nothing is found.
    auto root = [](engine::ObjectHandle& h, const char* name) {
        if (!h.Get())
            if (GameObject* go = GameObject::Find(name)) h = go->handle();
    };
    root(PopupUI, "PopupUI");
    root(GameView, "GameView");
    root(GameUI, "GameUI");
}

void P005Draw::SuperAwake() {
    instance = engine::ComponentHandle<P005Draw>(this);
    FindSceneObjects();
    if (GameObject* canvas = painterCanvas.Get()) area = canvas->GetComponent<engine::BoxCollider2D>();
    AllowZoom = !engine::Application::isEditor();
    // The photo popup is made up front and kept hidden until the finished picture is handed to
    // ShowSnapshot.
    if (GameObject* snapshot = GameUtil::InstantiateDump(takephoto::kPrefabPath, PopupUI.Get())) {
        snapshot->SetName("Snapshot");
        snapshot->SetActive(false);
        mSnapShot = snapshot->GetComponent<takephoto>();
    }
    staticDrawLineShader = DrawLineShader;
    staticCanvasParticleShader = CanvasParticleShader;
    staticDrawGlitterLineShader = DrawGlitterLineShader;
    staticScribbleShader = ScribbleShader;
    staticDrawImageLineShader = DrawImageLineShader;
    staticParticleImg = particleImg;
    BQUtils::ClearAllRecordSelectedItemsKey();
}

void P005Draw::SuperStart() {
    PBase::SuperStart();
    const std::string basePath = PicturePath();
    // Init has to come first: it reads DrawIconName for the tracking call and creates targetAnim
    // and anim, which the Show coroutine uses.
    Init(basePath);
    if (BQUtils* bq = BQUtils::Instance()) bq->StartMiniGame(kChooserScene);
    BrindlecapHelper::Track("colorStart", {DrawIconName});
    resetBg();
    StartCoroutine(Show());
    initScrollMenu();
    if (CommonUI* hud = CommonUI::Instance()) {
        hud->SetTopLeftSorting("commonui");
        hud->SetHeartSorting("commonui");
    }
}

void P005Draw::Init(const std::string& basePath) {
    SkeletonPainter::TexturePainterManager* b = board.Get();
    if (b) {
        b->recordingMaxNum = RecordingMaxNum;
        b->InitPainterType(PaintTypes::Line);
    }
    // Without a stored choice the default picture is used. The name also selects the prefab, so
    // "cat" would load Prefab/Drawpic/cat.prefab.
    DrawIconName = P().GetString(kChosenKey, kDefaultPicture);
    auto tmpl = ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>("Prefab/Drawpic/" + DrawIconName + ".prefab");
    GameObject* picture = tmpl ? tmpl->Instantiate() : nullptr;
    if (picture == nullptr) {
        // The page carries on without a picture: targetAnim and anim stay empty, and the code
        // below tests both before use.
        engine::LogError("P005Draw: no picture template for " + DrawIconName);
    } else {
        picture->SetName(DrawIconName);
        // As a child of the board the picture moves and scales with it when zoomed, and its local
        // values are reset so that both origins coincide.
        if (b) picture->transform()->SetParent(b->transform(), false);
        picture->transform()->SetLocalScale({1, 1, 1});
        picture->transform()->SetLocalPosition({0, 0, 0});
        picture->transform()->SetLocalRotation(engine::Quaternion::identity());
        targetAnim = picture->GetComponent<SkeletonPainter::SkeletonAnimationPainter>();
        anim = picture->GetComponent<engine::SkeletonAnimation>();
        if (auto* p = targetAnim.Get()) {
            // The same limit as the board got above, since undo and redo step both histories
            // together.
            p->SetRecordingMaxNum(RecordingMaxNum);
            p->SetSortingOrder(1);
        }
    }
    StartCoroutine(ReadMemory(basePath));
    SetShown(PenScaleMark.Get(), false);

    // The callbacks below capture this handle instead of the raw pointer and do nothing once the
    // page is destroyed.
    engine::ComponentHandle<P005Draw> self(this);
    if (engine::Slider* slider = PaintSlider.Get()) {
        if (EventTriggerListener* l = EventTriggerListener::Get(slider->gameObject())) {
            l->OnDown.Add(this, [self](GameObject*, engine::PointerEventData*) {
                if (P005Draw* page = self.Get()) SetShown(page->PenScaleMark.Get(), true);
            });
            l->OnUp.Add(this, [self](GameObject*, engine::PointerEventData*) {
                if (P005Draw* page = self.Get()) SetShown(page->PenScaleMark.Get(), false);
            });
        }
        // Set before the listener is added, so this starting value does not reach
        // OnScaleSliderValueChanged.
        slider->SetValue(0.5f);
        slider->onValueChanged.AddListener(this, [self](float v) {
            if (P005Draw* page = self.Get()) page->OnScaleSliderValueChanged(v);
        });
    }
    // Takes a member function pointer, so one lambda serves all five buttons. Undo and redo start
    // disabled until ShowHistory gets a count above zero.
    const auto bind = [this, self](const engine::ObjectHandle& button, void (P005Draw::*action)(), bool enabled) {
        GameUtil::AddClickEvent(
            button.Get(),
            [self, action](GameObject*, engine::PointerEventData*) {
                if (P005Draw* page = self.Get()) (page->*action)();
            },
            enabled);
    };
    // Each button's look comes from the page's atlas.
    for (auto [button, sprite] : {std::pair{&BtnUndo, "returnBtn_a"}, {&BtnRedo, "returnBtn_a"}, {&BtnClear, "clearBtn"}, {&BtnSave, "saveBtn"}, {&BtnResetZoom, "resetBtn_b"}})
        GameUtil::setDynamicSprite(button->Get(), kButtonAtlas, sprite, false, false);
    bind(BtnUndo, &P005Draw::OnUndo, false);
    bind(BtnRedo, &P005Draw::OnRedo, false);
    bind(BtnClear, &P005Draw::OnClear, true);
    bind(BtnSave, &P005Draw::OnSave, true);
    bind(BtnResetZoom, &P005Draw::OnResetZoom, true);
    if (CommonUI* hud = CommonUI::Instance()) {
        hud->SetNextClickCallback([self] {
            if (P005Draw* page = self.Get()) page->OnNext();
        });
        hud->SetHomeClickCallback([self] {
            if (P005Draw* page = self.Get()) page->OnHome();
        });
    }
}

// Derives the board from two corner markers. With markers 800 apart in x and an offset n of 20, w
// is 800 - 60 = 740, so the frame becomes 790 wide and the canvas 750, and the centre moves left
// by 0.01 * 20 / 2 = 0.1 world units. Without both markers the sizes stay as they are.
void P005Draw::resetBg() {
    GameObject *tl = PainterTopLeft.Get(), *br = PainterBottomRight.Get();
    if (tl == nullptr || br == nullptr) return;
    const float n = GameUtil::GetNotchScreenOffset();
    const Vector3 tlL = tl->transform()->localPosition(), brL = br->transform()->localPosition();
    const Vector3 tlW = tl->transform()->position(), brW = br->transform()->position();
    const float w = std::abs(brL.x - tlL.x) - 3 * n;
    const float h = std::abs(tlL.y - brL.y);
    const Vector3 centre{(brW.x - 0.01f * n + tlW.x) / 2, (tlW.y + brW.y) / 2, 0};
    if (GameObject* frame = bg.Get()) {
        if (auto* rect = frame->GetComponent<engine::RectTransform>()) rect->SetSizeDelta({w + 50, h + 50});
        frame->transform()->SetPosition(centre);
    }
    SetCanvas({w + 10, h + 10}, centre);
}

// The collider takes a hundredth of the board's size: 750 wide becomes 7.5. The two must change
// together, or the collider would no longer match the drawable area.
void P005Draw::SetCanvas(Vector2 boardSize, Vector3 pos) {
    if (auto* b = board.Get()) b->SetCanvasSize(boardSize);
    if (auto* a = area.Get()) a->SetSize(boardSize * 0.01f);
    if (GameObject* canvas = painterCanvas.Get()) canvas->transform()->SetPosition(pos);
}

// The first wait lets SuperStart finish, including the canvas size set by resetBg, before paint is
// loaded. The painter gets another frame between Init and the load. The record comes last, so the
// history starts from the restored picture rather than an empty one.
engine::Task P005Draw::ReadMemory(std::string basePath) {
    co_await engine::WaitForEndOfFrame{};
    if (auto* p = targetAnim.Get()) p->Init();
    co_await engine::WaitForEndOfFrame{};
    LoadAtlas(basePath);
    LoadBoard(basePath);
    RecordingCurDraw();
}

// Gives 0 when the skeleton or the animation is missing, so a caller that waits for this long
// simply goes on.
float P005Draw::AnimationDuration(const std::string& name) const {
    engine::SkeletonAnimation* a = anim.Get();
    if (a == nullptr || a->skeleton() == nullptr) return 0;
    auto animation = a->skeleton()->data().FindAnimation(name);
    return animation ? animation->duration() : 0;
}

engine::Task P005Draw::Show() {
    co_await engine::WaitForSeconds(0.1f);
    SetType(PaintTypes::Line);
    if (auto* p = targetAnim.Get()) p->HidePainters();
    co_await engine::WaitForSeconds(1.5f);
    if (engine::SkeletonAnimation* a = anim.Get(); a && a->state()) a->state()->SetAnimation(0, kShowAnimation, true);
    co_await engine::WaitForSeconds(AnimationDuration(kShowAnimation));
    if (engine::SkeletonAnimation* a = anim.Get(); a && a->state()) {
        // The show animation loops, so it is stopped by hand after one length; resetting the slots
        // removes attachments and colours it left before the idle animation starts.
        a->state()->ClearTracks();
        if (a->skeleton()) a->skeleton()->SetSlotsToSetupPose();
        a->SetAnimationName(kIdleAnimation);
    }
    co_await engine::WaitForSeconds(0.5f);
    MainCamera = engine::Camera::Main();
    float shown = 0;
    if (ScrollBaseLayer* bar = m_scroll.Get()) {
        // The returned time is waited out below before the category is clicked; without a bar that
        // wait is 0.
        shown = bar->show(true, 0, true);
        bar->PlayCategoryScrollRectDemoAction(0.5f, "category", 1);
    }
    // A missing key reads as 1, so the zoom hint plays on the first visit; it is set to 0 at once
    // and later visits skip it.
    if (P().GetInt(kZoomGuideKey, 1) == 1) {
        isShowZoomInGuide = true;
        P().SetInt(kZoomGuideKey, 0);
        if (GameObject* canvas = painterCanvas.Get())
            FingerTipHelper::PlayFingerZoomInTip(GameView.Get(), canvas->transform()->localPosition(), 0, kGuideRepeat);
    }
    co_await engine::WaitForSeconds(shown);
    if (ScrollBaseLayer* bar = m_scroll.Get()) bar->ClickedCategoryByKey("glitter");
    // Cleared only after the scripted category click above, so that click still runs with the flag
    // as it was.
    isAutoClick = false;
    if (auto* p = targetAnim.Get()) p->SynchronizeWithMaterial();
    StartGame();
}

void P005Draw::StartGame() {
    canPaint = true;
    engine::Input::SetMultiTouchEnabled(true);
}

void P005Draw::SetIgnoreLv(bool ignore) {
    if (auto* p = targetAnim.Get()) p->SetIgnoreLevels(ignore);
}

// The two loads of ReadMemory without the painter's Init, the waits or a new history record.
void P005Draw::ReadTextures(const std::string& basePath) {
    LoadAtlas(basePath);
    LoadBoard(basePath);
}

void P005Draw::SuperDestroy() {
    // Multi-touch is a global input setting that StartGame turned on, so it must not outlive the
    // page.
    engine::Input::SetMultiTouchEnabled(false);
    board = {};
    // Cleared only if it still points here; a page created since may have registered itself, and
    // its entry must stay.
    if (instance.Get() == this) instance = {};
    PBase::SuperDestroy();
}

// ---- buttons ----

void P005Draw::SetDoBtnEnable(GameObject* go, bool IsEnable, bool IsReset) {
    if (go == nullptr) return;
    if (IsEnable)
        GameUtil::ActiveEventListener(go);
    else
        GameUtil::DisableEventListener(go);
    if (auto* image = go->GetComponent<DynamicAsset>()) {
        // An enabled button uses the plain name, a disabled undo or redo "returnBtn_a" and a
        // disabled reset "resetBtn_b".
        std::string name = IsReset ? "resetBtn" : "returnBtn";
        if (!IsEnable) name += IsReset ? "_b" : "_a";
        image->SetSpriteName(name);
    }
}

void P005Draw::ShowHistory(int undo, int redo) {
    SetDoBtnEnable(BtnUndo.Get(), undo != 0, false);
    SetDoBtnEnable(BtnRedo.Get(), redo != 0, false);
}

// Both painters push a record even if only one changed, which keeps their histories aligned for a
// single undo press. The same two counts pass through both calls and start at 0, so both buttons
// go off when neither painter exists.
void P005Draw::RecordingCurDraw() {
    int undo = 0, redo = 0;
    if (auto* p = targetAnim.Get()) p->PushRecording(undo, redo);
    if (auto* b = board.Get()) b->PushRecording(undo, redo);
    ShowHistory(undo, redo);
}

void P005Draw::OnUndo() {
    Common::PlaySoundEffect("Common:button");
    ++BtnUndoUseTimes;
    int undo = 0, redo = 0;
    if (auto* p = targetAnim.Get()) p->UndoDraw(undo, redo);
    if (auto* b = board.Get()) b->PopUndoRecording(undo, redo);
    ShowHistory(undo, redo);
}

// Redo presses are not counted for the end report, unlike undo presses.
void P005Draw::OnRedo() {
    Common::PlaySoundEffect("Common:button");
    int undo = 0, redo = 0;
    if (auto* p = targetAnim.Get()) p->RedoDraw(undo, redo);
    if (auto* b = board.Get()) b->PopRedoRecording(undo, redo);
    ShowHistory(undo, redo);
}

void P005Draw::OnClear() {
    Common::PlaySoundEffect("Common:button");
    ++BtnClearUseTimes;
    // No record: the history stays as it was, so an undo brings the cleared paint back.
    if (auto* p = targetAnim.Get()) p->ResetPainters();
    if (auto* b = board.Get()) b->ClearCanvas();
}

void P005Draw::OnSave() {
    Common::PlaySoundEffect("Common:button");
    ++BtnSaveUseTimes;
    auto* b = board.Get();
    if (b == nullptr) return;
    // Zoom and pan are undone first, so the capture at canvas size covers the whole board; the
    // mask limits it to the Background and Drawing layers.
    b->transform()->SetLocalScale({1, 1, 1});
    b->transform()->SetLocalPosition({0, 0, 0});
    auto shot = Capture(b->CanvasSize(), engine::LayerMask::GetMask({"Background", "Drawing"}), false, false);
    if (shot) ZAZidadi::Instance().SaveTextureToSystemAlbum(*shot, kAlbumFolder);
}

void P005Draw::OnResetZoom() {
    Common::PlaySoundEffect("Common:button");
    ++BtnResetZoomUseTimes;
    if (auto* b = board.Get()) {
        b->transform()->SetLocalPosition({0, 0, 0});
        b->transform()->SetLocalScale({1, 1, 1});
    }
    // With the view back at its origin there is nothing left to reset, so the button is turned
    // off. The flag below mirrors that state and has to change with it.
    SetDoBtnEnable(BtnResetZoom.Get(), false, true);
    isBtnResetZoomEnable = false;
}

// Freezes the page for the final picture: no idle animation, no more paint or pinch, and the board
// back at its unzoomed place.
void P005Draw::CompleteDraw() {
    StopIdle();
    if (auto* p = targetAnim.Get()) p->HidePainters();
    canPaint = false;
    engine::Input::SetMultiTouchEnabled(false);
    if (auto* b = board.Get()) {
        b->transform()->SetLocalScale({1, 1, 1});
        b->transform()->SetLocalPosition({0, 0, 0});
    }
}

void P005Draw::RestartZoomGuide() {
    if (!isShowZoomInGuide) return;
    if (GameObject* canvas = painterCanvas.Get())
        FingerTipHelper::PlayFingerZoomInTip(GameView.Get(), canvas->transform()->localPosition(), kGuideRepeat, kGuideRepeat);
}

// ---- Next and home ----

void P005Draw::TrackEnd(int completed) {
    double seconds = 0;
    if (BQUtils* bq = BQUtils::Instance()) {
        // The time is read after EndMiniGame has closed the run; without a BQUtils instance it is
        // reported as 0.
        bq->EndMiniGame(kChooserScene);
        seconds = bq->playminigametime();
    }
    BrindlecapHelper::Track("colorEnd", {DrawIconName, seconds, std::int64_t(completed), std::int64_t(BtnSaveUseTimes), std::int64_t(BtnClearUseTimes), std::int64_t(BtnUndoUseTimes), std::int64_t(BtnResetZoomUseTimes), std::int64_t(PaintSliderUseTimes)});
}

void P005Draw::OnHome() { TrackEnd(0); }

void P005Draw::OnNext() {
    if (isShowMagicPenGuide) {
        isShowMagicPenGuide = false;
        FingerTipHelper::StopFingerMoveTip(GameView.Get());
    }
    canPaint = false;
    Common::PlaySoundEffect("Common:button");
    // curStage rises only in the delayed call of AfterTheFrameGrew, so the first press finishes
    // the picture and a later one leaves. The button is hidden in between, which keeps a press
    // from arriving midway.
    if (curStage == 0) {
        CompleteStage();
        return;
    }
    BQUtils::TrackUseItem();
    TrackEnd(1);
    if (CommonUI* hud = CommonUI::Instance()) hud->HideNextButton();
    LoadingScene::GotoScene("Main", "loading", 1);
    P().SetInt(kDrawnKey, 1);
}

void P005Draw::CompleteStage() {
    CommonUI* hud = CommonUI::Instance();
    if (hud) hud->HideNextButton();
    SetShown(btnList.Get(), false);
    if (ScrollBaseLayer* bar = m_scroll.Get()) bar->hide(true, true, 0, true);
    if (hud)
        if (auto* topLeft = hud->topLeftCanvas.Get()) topLeft->gameObject()->SetActive(false);
    // Called for its side effect of creating the folder; the returned path is not used here.
    PicturePath();
    CompleteDraw();
    engine::TweenManager& tw = engine::Tweens();
    if (GameObject* frame = bg.Get()) {
        engine::TweenLocalPosition(tw, *frame->transform(), {0, 0, 0}, 0.5).SetEase(engine::Ease::Linear);
        engine::TweenLocalScale(tw, *frame->transform(), 1.1f, 0.5).SetEase(engine::Ease::Linear);
    }
    GameObject* canvas = painterCanvas.Get();
    if (canvas == nullptr) return;
    engine::TweenLocalScale(tw, *canvas->transform(), 1.1f, 0.5).SetEase(engine::Ease::Linear);
    engine::ComponentHandle<P005Draw> self(this);
    // This tween carries the completion call. It lasts as long as the scale tweens, so the photo
    // is made once the canvas has reached its final size.
    engine::TweenLocalPosition(tw, *canvas->transform(), {0, 0, 0}, 0.5).SetEase(engine::Ease::Linear).OnComplete([self] {
        if (P005Draw* page = self.Get()) page->AfterTheFrameGrew();
    });
}

void P005Draw::AfterTheFrameGrew() {
    CompleteTextures();
    // Saved before the done animation starts and kept in m_photo until the delayed call below
    // hands it to the popup.
    m_photo = SaveTextures(PicturePath());
    if (engine::SkeletonAnimation* a = anim.Get(); a && a->state()) a->state()->SetAnimation(0, kDoneAnimation, false);
    GameUtil::PlayParticleFromResource("Particals/linshi/P005_draw/p005_finish", PopupUI.Get(), {0, 0, 0}, 1, "pop", 0, true);
    Common::PlaySoundEffect("Common:022");
    engine::ComponentHandle<P005Draw> self(this);
    // A missing done animation gives a delay of 0, so the photo step still follows.
    m_afterIdle = GameUtil::DelayCall(AnimationDuration(kDoneAnimation), [self] {
        P005Draw* page = self.Get();
        if (page == nullptr) return;
        Common::PlaySoundEffect("Main:026");
        GameUtil::PlayParticleFromResource("Particals/linshi/common/takepic", page->GameUI.Get(), {0, 0, 0}, 1, "Default", 0, true);
        if (takephoto* photo = page->mSnapShot.Get()) photo->ShowSnapshot(page->m_photo);
        // The stage is raised before the button returns, so the next press takes the leaving
        // branch of OnNext.
        ++page->curStage;
        if (CommonUI* hud = CommonUI::Instance()) {
            hud->ShowNextButton();
            hud->SetNextBtnSorting("pop02");
        }
    });
}
