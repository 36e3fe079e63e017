#pragma once
// The hat design page ("p003_hatdiy"): the player picks one of nine hat bases, puts one accessory on
// it, decorates it with ornaments (which fly away when dropped off the hat) and may keep the result as
// one of four rotating hat pictures that the pets then wear. The room reads isCurrentSave when the
// player comes back (then it flies the new hat to the pet station instead of paying hearts) and
// clears it. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Tween.h"
#include "shell/PBase.h"

namespace engine {
class Camera;
class FieldTable;
class Image;
class RenderTexture;
class Sprite;
class SpriteRenderer;
} // namespace engine
class HatSave;
class PostcardStamp;
class ScrollBaseLayer;
class ScrollItemUtil;

enum class HatStat : std::int32_t {
    FirstStep = 0,
    SecondStep = 1
};

class HatsController : public PBase {
public:
    static const engine::FieldTable& Fields();

    static constexpr const char* kHatIndexKey = "HatIndex";
    static constexpr const char* kHatNumKey = "Hatnum";
    static constexpr const char* kAddHeartKey = "AddHeart_005";
    static constexpr int kSlots = 4;
    static constexpr int kBases = 9;
    static constexpr std::size_t kCrowdedAbove = 200;

    static inline engine::ComponentHandle<HatsController> instance;
    static inline bool isCurrentSave = false;

    int hatIndex = 1;
    int selectIndex = 0;
    HatStat hatsStat = HatStat::FirstStep;
    bool goBack = false;
    float fade = 1;
    int decorationSortingOrder = 3;
    std::vector<engine::ComponentHandle<PostcardStamp>> activeStickers;
    std::vector<engine::ObjectHandle> peijianStrickers;

    // Scene objects.
    engine::ComponentHandle<engine::SpriteRenderer> displayHat;
    std::vector<std::shared_ptr<engine::Sprite>> hatDis;
    engine::ObjectHandle stickersHolder;
    engine::ComponentHandle<engine::Camera> gameCam;
    engine::ComponentHandle<engine::Camera> drawCam;
    std::shared_ptr<engine::RenderTexture> postcardRT;
    engine::ComponentHandle<HatSave> save;
    engine::ComponentHandle<ScrollBaseLayer> m_scroll;
    engine::ComponentHandle<ScrollBaseLayer> m_scroll1;
    engine::ObjectHandle peiJianObj;
    engine::ObjectHandle xiaoShiPin;
    engine::ObjectHandle hatSelectObj;
    engine::ObjectHandle gamePlayObj;
    engine::ObjectHandle hatsSelectBg;
    engine::ObjectHandle backGround;
    engine::ObjectHandle parentHats;
    engine::ObjectHandle crowdedUI;
    engine::ObjectHandle popObj;
    engine::ObjectHandle animPnl;
    engine::ObjectHandle popParentTrans;
    engine::ObjectHandle scrollViewTrans;
    engine::ObjectHandle exitObj;
    engine::ObjectHandle enterObj;
    engine::ObjectHandle homeBtn;
    engine::ObjectHandle xiaoShipinEffect;
    engine::ObjectHandle dico01Effect;
    engine::ComponentHandle<engine::Image> imgFade;
    std::vector<engine::ObjectHandle> m_btns;
    // Sticker buttons that may hold a touch; the save dialog waits while one does.
    std::vector<engine::ObjectHandle> stickerButtons;

    PageNumber GetPageNum() const override { return PageNumber::P003; }

    void NextGame(UnlockType kind, engine::GameObject* base);
    void SelectHat(int idx);
    void HatSelectionStart();
    void GameplayStart();
    void Clear();
    void OnClickNext();
    void HideBtn();
    void Send();
    bool CanSend() const;
    void OnPlayOpeningAnim();
    void OnRewind();
    void PlayBackAnim();
    void OnSavePopClose();
    void OnSavePopSure();
    void SendTo();
    void Done();
    void Back();
    void BackButtonClick();
    bool FadeOut();
    void setDecoBq();
    void OnClickOut();
    void OnClickEnter();
    void SetBtnState(bool isActive);
    void OnClickCrowded();
    void DrawHat();

    void OnItemCustomClick(ScrollItemUtil* cell);
    void OnItemCustomEnd(ScrollItemUtil* cell);
    void OnItemCustomClickShiPin(ScrollItemUtil* cell);
    void OnItemCustomEndShiPin(ScrollItemUtil* cell);
    void CreatePeijian(ScrollItemUtil* cell);
    void CreateFirstStamp(ScrollItemUtil* cell);
    PostcardStamp* CreateStamp(engine::Vector3 screenPos, engine::GameObject* image);
    PostcardStamp* CreateTouchStamp(engine::Vector3 worldPos, engine::GameObject* image);
    void SortStamps(PostcardStamp* stamp);
    void CancelDeleteAnimation(engine::GameObject* go);
    void PlayDecoDeleteAnimation(engine::GameObject* go);
    static void StopAnimation(engine::GameObject* go);
    // Takes a stamp out of the ornament list (it flew away or was removed).
    void ForgetStamp(const PostcardStamp* stamp);
    // The live ornaments in stacking order.
    std::vector<PostcardStamp*> stamps() const;

    // The HUD's Next button: the ornament step in the first step, the end of the design in the second.
    void OnNext();

protected:
    void SuperAwake() override;
    void SuperStart() override;
    void SuperDestroy() override;
    void OnEnable() override;
    void Update() override;

private:
    void OnBaseClick(int i);
    void EndDesign();
    PostcardStamp* MakeStamp(engine::Vector3 at, engine::GameObject* image);
    void ClearTarget();
    void Leave();
    void Bounce();
    void Track(const char* event, int result, int saved);

    std::uint32_t timerQtan = 0;
    std::uint32_t effectTimer = 0;
    std::uint32_t winTimer = 0;
    engine::Sequence m_AnimSeq;
    engine::Sequence pnlTween;
    bool m_leaving = false;
};
