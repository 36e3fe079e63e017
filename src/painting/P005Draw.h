#pragma once
// The drawing page ("p005_draw"): the picture chosen in the picture chooser is made from its template
// under the board, restored from its saved files, shown with its intro, and then painted with one finger
// (the stroke goes to the picture's part under the finger, else to the board) and zoomed and panned with
// two. The pen bar sets each pen on the picture and the board at once. Undo, redo, clear, album save and
// reset zoom sit beside the board. The HUD's first Next writes every picture file and shows the photo
// popup; the second stores "IsDrawed" and returns to the room, whose frame then shows "SavedDraw.png".
// Leaving by the home button keeps nothing of the visit.
//
// The page is split by concern: the page itself (P005Draw.cpp), the touch and zoom machine
// (P005DrawTouch.cpp), the pen choice (P005DrawPens.cpp) and the picture files (P005DrawFiles.cpp).
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "painting/engine/PaintingResources.h"
#include "painting/engine/SkeletonAnimationPainter.h"
#include "painting/engine/TexturePainterManager.h"
#include "shell/PBase.h"

namespace engine {
class BoxCollider2D;
class Camera;
class FieldTable;
class ParticleSystem;
class Slider;
class Texture2D;
class ObjectTemplate;
} // namespace engine
class ScrollBaseLayer;
class ScrollItemUtil;
class takephoto;

// An integer rectangle of a capture, bottom-left origin.
struct CaptureRectInt {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const CaptureRectInt&) const = default;
};

class P005Draw : public PBase, public P005DrawResources {
public:
    static const engine::FieldTable& Fields();

    static constexpr int ZoomDrawingInterval = 3;
    static constexpr float CanvasMinScale = 1;
    static constexpr float CanvasMaxScale = 5;
    static constexpr int RecordingMaxNum = 6;
    static constexpr float IdleTime = 4.0f;

    static constexpr const char* kChosenKey = "ChoosedDrawName";
    static constexpr const char* kDefaultPicture = "linepic003";
    static constexpr const char* kDrawnKey = "IsDrawed";
    static constexpr const char* kZoomGuideKey = "IsNeedZoomInGuide";
    static constexpr const char* kMagicGuideKey = "IsNeedMagicPenGuide";
    static constexpr const char* kFolder = "/213Drawing";
    static constexpr const char* kAlbumFolder = "TovraCozypawsDrawing";
    static constexpr const char* kSideBarPath = "Prefab/SideBar/SideBar2";
    static constexpr const char* kShowAnimation = "ani01_LinePicShow01";
    static constexpr const char* kIdleAnimation = "aniIdle";
    static constexpr const char* kDoneAnimation = "ani01_LinePic_Idle01";

    // The running page (tests and the scene's bindings).
    static inline engine::ComponentHandle<P005Draw> instance;

    // ---- scene references ----
    engine::ObjectHandle PopupUI, GameView, GameUI;
    engine::ComponentHandle<SkeletonPainter::TexturePainterManager> board;
    engine::ObjectHandle painterCanvas;
    engine::ObjectHandle bg;
    engine::ObjectHandle PainterTopLeft, PainterBottomRight;
    engine::ComponentHandle<engine::Slider> PaintSlider;
    engine::ObjectHandle PenScaleMark;
    engine::ObjectHandle BtnUndo, BtnRedo, BtnClear, BtnSave, BtnResetZoom;
    engine::ObjectHandle btnList;
    engine::ObjectHandle tipPos1, tipPos2;
    std::shared_ptr<engine::Shader> DrawLineShader, CanvasParticleShader, DrawGlitterLineShader, ScribbleShader,
        DrawImageLineShader;
    std::shared_ptr<engine::Texture> particleImg;

    // ---- run-time state ----
    engine::ComponentHandle<engine::BoxCollider2D> area;
    // Touch mode (zoom with two fingers) when true; the mouse paints at once and nothing zooms when false.
    bool AllowZoom = true;
    engine::ComponentHandle<SkeletonPainter::SkeletonAnimationPainter> targetAnim;
    engine::ComponentHandle<engine::SkeletonAnimation> anim;
    std::string DrawIconName;
    std::string key = "1";
    engine::ComponentHandle<ScrollBaseLayer> m_scroll;
    engine::ComponentHandle<takephoto> mSnapShot;
    engine::ComponentHandle<engine::Camera> MainCamera;
    bool canPaint = false;
    std::int32_t curStage = 0;

    bool m_touched = false;
    engine::Vector3 prePos1, prePos2;
    bool isMouseDown = false;
    int curLevel = -1;
    std::int32_t zdFrame = 0;
    bool paintDown = false;
    bool onTouchArea = false;
    float time = 0;

    std::string penTypeKey;
    std::shared_ptr<engine::ObjectTemplate> preDrawParticle;
    engine::ComponentHandle<engine::ParticleSystem> drawParticle;
    float PenRangeMin = 0, PenRangeMax = 0;

    std::vector<SkeletonPainter::Texture2DRef> txAtlases, txMAtlases;
    SkeletonPainter::Texture2DRef txBoard, txMBoard, txIcon, txIconBg;

    bool isBtnResetZoomEnable = false;
    std::int32_t BtnSaveUseTimes = 0, BtnClearUseTimes = 0, BtnUndoUseTimes = 0, BtnResetZoomUseTimes = 0,
                 PaintSliderUseTimes = 0;
    bool isShowZoomInGuide = false, isShowMagicPenGuide = false, isAutoClick = true;

    PageNumber GetPageNum() const override { return PageNumber::P005_2; }
    PageNumber getStartGameNumber() const override { return PageNumber::P005; }

    // ---- the page ----
    void SetCanvas(engine::Vector2 boardSize, engine::Vector3 pos);
    static void SetDoBtnEnable(engine::GameObject* go, bool IsEnable, bool IsReset);
    void RecordingCurDraw();
    void CompleteDraw();
    void StartGame();
    void SetIgnoreLv(bool ignore);
    void ReadTextures(const std::string& basePath);
    void resetBg();
    void OnUndo();
    void OnRedo();
    void OnClear();
    void OnSave();
    void OnResetZoom();
    // The HUD's Next button: completing the picture, then leaving for the room.
    void OnNext();
    // The HUD's home button, before it leaves.
    void OnHome();
    // The persistent folder + "/213Drawing", made when missing.
    static std::string PicturePath();

    // ---- touch and zoom ----
    bool ZoomCheck();
    void ZoomAndDrawCheck();
    bool JudgePos(engine::Vector3 screenPos) const;
    void Draw();
    void MoveAndZoom();
    void CorrectBoundary();
    void StopIdle();
    void IdleTimeCount();
    void SetParticlePos(engine::Vector3 screenPos);

    // ---- pens ----
    void initScrollMenu();
    void OnItemCategoryCallback(ScrollItemUtil* item);
    void OnItemCustomClick(ScrollItemUtil* item);
    void ChooseIcons(const std::string& category, const std::string& iconName);
    void ChooseWaterColorPen(const std::string& key, bool IsClickCategory);
    void ChooseCrayon(const std::string& key, bool IsClickCategory);
    void ChooseBrush(const std::string& key, bool IsClickCategory);
    void ChooseSpray(const std::string& key, bool IsClickCategory);
    void ChooseBucket(const std::string& key, bool IsClickCategory);
    void ChooseSeqImages(const std::string& key, bool IsClickCategory);
    void ChooseGlitterPen(const std::string& key, bool IsClickCategory);
    void ChooseRubber(const std::string& key);
    void ChooseMagicPen(const std::string& key);
    void SetWrittens(const std::vector<SkeletonPainter::TextureRef>& textures);
    void SetType(SkeletonPainter::PaintTypes type);
    void SetPenColor(const std::vector<engine::Color>& colors);
    void SetChangeRate(float value);
    void SetDrawLerpDamp(float value);
    void SetDrawParticle(bool value);
    void SetSourceTex(const SkeletonPainter::TextureRef& tex);
    void SetBrushScale();
    static std::vector<engine::Color> GetPenColors(const std::string& penColors);
    static std::vector<SkeletonPainter::TextureRef> GetPenTextures(const std::string& penTexturesName,
                                                                   const std::string& penTexturesDic);
    void SetTypeEffect(const std::string& key);
    void PaintSelf();
    void OnScaleSliderValueChanged(float value);
    // The pen type key and paint type of a category; false for a category the bar does not offer.
    static bool CategoryPen(const std::string& category, std::string& penType, SkeletonPainter::PaintTypes& type);
    static const std::vector<std::string>& Categories();

    // ---- picture files ----
    std::shared_ptr<engine::Texture2D> Capture(engine::Vector2 size, int layer, bool addWaterMark, bool isTransparent);
    void CompleteTextures();
    std::shared_ptr<engine::Texture2D> SaveTextures(const std::string& basePath);
    void LoadAtlas(const std::string& basePath);
    void LoadBoard(const std::string& basePath);
    // The rectangle a capture of w x h pixels around (cx, cy) cuts from a W x H capture: narrowed to twice
    // the distance to the left and bottom edges, then the "+1" cut, then clamped to the capture.
    static CaptureRectInt CaptureRect(float cx, float cy, float w, float h, int W, int H);
    // The board thumbnail's capture size (canvas units) for a canvas of this size.
    static engine::Vector2 BoardThumbnailSize(engine::Vector2 canvasSize);

protected:
    void SuperAwake() override;
    void SuperStart() override;
    void SuperDestroy() override;
    void Update() override;

private:
    void Init(const std::string& basePath);
    engine::Task ReadMemory(std::string basePath);
    engine::Task Show();
    void FindSceneObjects();
    void TrackEnd(int completed);
    void CompleteStage();
    void AfterTheFrameGrew();
    void RestartZoomGuide();
    // The undo and redo buttons for the history's counts.
    void ShowHistory(int undo, int redo);
    void GetIcon();
    void GetAtlas();
    void GetBoard();
    void SaveAtlas(const std::string& basePath);
    void SaveBoard(const std::string& basePath);
    void SaveIcon(const std::string& basePath);
    float AnimationDuration(const std::string& name) const;
    std::string gameObjectNameOfPicture() const;

    std::shared_ptr<engine::Texture2D> m_photo;
    engine::Sequence m_complete;
    engine::Sequence m_afterIdle;
};
