/*
 * Fills the engine's component registry with the game's own component classes, one Register call
 * for each class. The template argument fixes the class at compile time and the string is the name
 * under which it is registered, so the two halves of each line have to be kept in step by hand.
 * The includes above the function supply the class definitions that the calls need. Nothing is
 * created here and no state is kept in this code; all the results go into ComponentTypes.
 */
#include "GameTypes.h"

#include "economy/CommonUI.h"
#include "economy/DragScrollRect.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "economy/EggShop.h"
#include "economy/Hint.h"
#include "economy/PopupBase.h"
#include "economy/PopupGetNew.h"
#include "economy/PopupItemGetNew.h"
#include "economy/itemtip.h"
#include "economy/zerogift.h"
#include "room_objects/SynthesizerToy.h"
#include "room_objects/SynthesizerToyTip.h"
#include "engine/templates/ComponentTypes.h"
#include "minigames/BasketballPieces.h"
#include "minigames/GameLose.h"
#include "minigames/GameWin.h"
#include "minigames/ChooseGame.h"
#include "minigames/HatPictureFixes.h"
#include "minigames/HatSave.h"
#include "minigames/HatsController.h"
#include "minigames/GoHatdiyTip.h"
#include "minigames/JumperControllerV2.h"
#include "minigames/JumperPieces.h"
#include "minigames/P004Basketball.h"
#include "minigames/Model.h"
#include "minigames/P001Scene.h"
#include "minigames/Stars.h"
#include "minigames/PaoWuLine.h"
#include "minigames/PostcardStamp.h"
#include "minigames/PostcardSticker.h"
#include "minigames/updatePetEyes.h"
#include "painting/ShareModel.h"
#include "painting/P005Draw.h"
#include "painting/P005_choosepic.h"
#include "painting/takephoto.h"
#include "painting/engine/SkeletonAnimationPainter.h"
#include "painting/engine/Painter.h"
#include "painting/engine/PainterProgressChecker.h"
#include "painting/engine/TexturePainterManager.h"
#include "panels/BonusItemScript.h"
#include "panels/DailyBonusMainScript.h"
#include "panels/FingerHintScript.h"
#include "panels/FiveStarRateScript.h"
#include "panels/ClaimCoinScript.h"
#include "panels/GameSettingPanelScript.h"
#include "panels/IconTextButton.h"
#include "panels/LoadingSceneScript.h"
#include "panels/ParentControlScript.h"
#include "panels/promotion/NativeAdUI.h"
#include "panels/promotion/PromotionGameUI.h"
#include "panels/promotion/PromotionItemManager.h"
#include "panels/promotion/EmbededMoreGameScript.h"
#include "panels/promotion/MoreGameBigButton.h"
#include "panels/promotion/RoundScript.h"
#include "panels/promotion/WebImage.h"
#include "panels/promotion/PageView.h"
#include "panels/promotion/PromoteItems.h"
#include "panels/promotion/InterstitialPanels.h"
#include "panels/promotion/PromoteUIScript.h"
#include "room_objects/CameraMovement.h"
#include "room_objects/Decoratable.h"
#include "room_objects/DecorateObject.h"
#include "room_objects/DestroyObject.h"
#include "room_objects/ItemsDisplay.h"
#include "room_objects/Trophies.h"
#include "room_objects/Collideable.h"
#include "room_objects/Giftbox.h"
#include "room_objects/CollisionBase.h"
#include "room_objects/CollisionDetector.h"
#include "minigames/DressStations.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/InputManager.h"
#include "room_objects/ItemFoodBox.h"
#include "room_objects/ItemMilkBottle.h"
#include "room_objects/PositionAtCameraEdge.h"
#include "room_objects/Saveable.h"
#include "room_objects/ToyAnimationEventSkate.h"
#include "room_objects/ToyBase.h"
#include "room_objects/ToyShakeChair.h"
#include "room_objects/ToySkate.h"
#include "room_objects/ToySlide.h"
#include "room_objects/ToySwing.h"
#include "room_objects/ToyTrampoline.h"
#include "room_objects/ToyTreadmill.h"
#include "room_objects/ToyTumbler.h"
#include "room_objects/Touchable.h"
#include "room_objects/WorldBorder.h"
#include "room_objects/BallPitBall.h"
#include "room_objects/SwimmingBall.h"
#include "room_objects/ToyBallPit.h"
#include "room_objects/ToySeesaw.h"
#include "room_objects/ToySwimmingPool.h"
#include "room_objects/WaterPoolEffect.h"
#include "shell/CoolDownTimer.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/DelayComponents.h"
#include "shell/EffectWidgets.h"
#include "shell/FingerTips.h"
#include "shell/LaunchSceneScript.h"
#include "shell/LaunchSwitches.h"
#include "shell/LerpComponents.h"
#include "shell/LoadingFade.h"
#include "shell/LoadingScene.h"
#include "shell/NetworkTip.h"
#include "shell/RandomItemShake.h"
#include "shell/ParticleAutoDestruction.h"
#include "shell/Timer.h"
#include "shell/UpdateGetfreeRewardStatu.h"
#include "shell/ApplicationScene.h"
#include "shell/BQBrokenNetworkLog.h"
#include "shell/BrindlecapHelper.h"
#include "shell/CheatSystem.h"
#include "shell/Darnquill.h"
#include "world/AIManager.h"
#include "world/AnimalAI.h"
#include "world/AnimationCurvesPrefab.h"
#include "world/AnimationLists.h"
#include "world/BedBehaviour.h"
#include "world/DissolveEffect.h"
#include "world/FgtMaterialGradient.h"
#include "world/Ground2D.h"
#include "world/MindBubble.h"
#include "world/ZZZ.h"
#include "world/P000Main.h"
#include "world/AnimalBabyBehaviour.h"
#include "world/AnimalBehaviour.h"
#include "world/TovraBabyBehaviour.h"
#include "world/TovraAI.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

// Runs straight through without branches and reports nothing back to the caller. To add a
// component, include its header above and add one line here with the class and its name. A wrong
// class name stops the build, but a wrong string still compiles and just registers the class under
// another name.
void RegisterGameTypes() {
    using engine::ComponentTypes;
    // The string is a literal, not derived from the class, so renaming the class in C++ leaves its
    // registered name as it was. Change the string only together with the templates that use it.
    ComponentTypes::Register<CommonUI>("CommonUI");
    // No include above is named after this class, which is true of a good many entries below;
    // search for the class name, not for a file name.
    ComponentTypes::Register<AnimalAnimationsList>("AnimalAnimationsList");
    ComponentTypes::Register<AnimalBehaviour>("AnimalBehaviour");
    ComponentTypes::Register<AnimalAI>("AnimalAI");
    ComponentTypes::Register<AIManager>("AIManager");
    ComponentTypes::Register<MindBubble>("MindBubble");
    ComponentTypes::Register<AnimalBabyBehaviour>("AnimalBabyBehaviour");
    ComponentTypes::Register<TovraBabyBehaviour>("TovraBabyBehaviour");
    // The word order differs between the lists: this one and AnimalAnimationsList end in
    // AnimationsList, while the skate, toilet and treadmill ones begin with AnimationList. Copy
    // the name from the class and don't build it by pattern.
    ComponentTypes::Register<TovraAnimationsList>("TovraAnimationsList");
    ComponentTypes::Register<TovraBehaviour>("TovraBehaviour");
    ComponentTypes::Register<TovraAI>("TovraAI");
    ComponentTypes::Register<AnimationListSkate>("AnimationListSkate");
    ComponentTypes::Register<AnimationListToilet>("AnimationListToilet");
    ComponentTypes::Register<AnimationListTreadmill>("AnimationListTreadmill");
    ComponentTypes::Register<AnimationCurvesPrefab>("AnimationCurvesPrefab");
    // A short name in one flat set of names. A namespaced class that is also called Model would
    // need a different string to stay distinct from this one.
    ComponentTypes::Register<Model>("Model");
    ComponentTypes::Register<Stars>("Stars");
    ComponentTypes::Register<GoHatdiyTip>("GoHatdiyTip");
    ComponentTypes::Register<P001Scene>("P001Scene");
    // The lower-case first letter belongs to the class name and is kept in the string; takephoto,
    // itemtip and zerogift are written the same way.
    ComponentTypes::Register<updatePetEyes>("updatePetEyes");
    ComponentTypes::Register<GameWin>("GameWin");
    ComponentTypes::Register<GameLose>("GameLose");
    ComponentTypes::Register<P004Basketball>("P004Basketball");
    // This class and the next four have no header of their own name among the includes, so
    // removing a header that looks unused can break these lines.
    ComponentTypes::Register<Cannon>("Cannon");
    ComponentTypes::Register<Basketry>("Basketry");
    ComponentTypes::Register<PetBullet>("PetBullet");
    ComponentTypes::Register<PetProgressBar>("PetProgressBar");
    ComponentTypes::Register<CameraShake>("CameraShake");
    ComponentTypes::Register<takephoto>("takephoto");
    ComponentTypes::Register<P005Draw>("P005Draw");
    // The underscore and the lower-case part are both kept from the class name, unlike P005Draw
    // just above.
    ComponentTypes::Register<P005_choosepic>("P005_choosepic");
    ComponentTypes::Register<DrawItem>("DrawItem");
    ComponentTypes::Register<ColoringBackground>("ColoringBackground");
    ComponentTypes::Register<ShareModel>("ShareModel");
    ComponentTypes::Register<ChooseGame>("ChooseGame");
    ComponentTypes::Register<HatsController>("HatsController");
    ComponentTypes::Register<HatSave>("HatSave");
    ComponentTypes::Register<PostcardStamp>("PostcardStamp");
    ComponentTypes::Register<PostcardSticker>("PostcardSticker");
    ComponentTypes::Register<PaoWuLine>("PaoWuLine");
    ComponentTypes::Register<HatFlipFix>("HatFlipFix");
    ComponentTypes::Register<HatScaleFix>("HatScaleFix");
    // Only some of the Jumper classes carry the V2 ending: the controller, platform, coin and
    // effect do, while the animal, camera, obstacle, flying ball and rocket do not. The ending is
    // part of the registered name.
    ComponentTypes::Register<JumperControllerV2>("JumperControllerV2");
    ComponentTypes::Register<JumperAnimal>("JumperAnimal");
    ComponentTypes::Register<JumperCamera>("JumperCamera");
    ComponentTypes::Register<JumperPlatformV2>("JumperPlatformV2");
    ComponentTypes::Register<JumperObstacle>("JumperObstacle");
    ComponentTypes::Register<JumperCoinV2>("JumperCoinV2");
    ComponentTypes::Register<JumperEffectV2>("JumperEffectV2");
    ComponentTypes::Register<JumperFlyingBall>("JumperFlyingBall");
    ComponentTypes::Register<JumperRocket>("JumperRocket");
    ComponentTypes::Register<BackgroundChunk>("BackgroundChunk");
    // A class of its own, registered apart from JumperCoinV2; the two names are not
    // interchangeable.
    ComponentTypes::Register<Coin>("Coin");
    // The five painter classes live in the SkeletonPainter namespace, but their registered names
    // leave it out: SkeletonPainter::Painter becomes plain "Painter". A class elsewhere with one
    // of these short names would need another string.
    ComponentTypes::Register<SkeletonPainter::SkeletonAnimationPainter>("SkeletonAnimationPainter");
    ComponentTypes::Register<SkeletonPainter::TexturePainterManager>("TexturePainterManager");
    ComponentTypes::Register<SkeletonPainter::Painter>("Painter");
    ComponentTypes::Register<SkeletonPainter::ResizePainterQuad>("ResizePainterQuad");
    ComponentTypes::Register<SkeletonPainter::PainterProgressChecker>("PainterProgressChecker");
    // Here the namespace stays in the name, joined by a dot and not by the C++ double colon. It is
    // the one entry in the list written this way, so shortening it to match the others would
    // change the name that gets registered.
    ComponentTypes::Register<Custom::EventTriggerListener>("Custom.EventTriggerListener");
    ComponentTypes::Register<ScrollBaseLayer>("ScrollBaseLayer");
    ComponentTypes::Register<ScrollItemUtil>("ScrollItemUtil");
    ComponentTypes::Register<DragScrollRect>("DragScrollRect");
    // ScrollRectEventDispatcher and ScrollRectFix are separate from DragScrollRect and each needs
    // its own entry, although only the last has a header named after it.
    ComponentTypes::Register<ScrollRectEventDispatcher>("ScrollRectEventDispatcher");
    ComponentTypes::Register<ScrollRectFix>("ScrollRectFix");
    ComponentTypes::Register<itemtip>("itemtip");
    ComponentTypes::Register<EggShop>("EggShop");
    ComponentTypes::Register<zerogift>("zerogift");
    // Each call is for one exact class. A popup class that should have a name of its own needs its
    // own line, whatever it derives from.
    ComponentTypes::Register<PopupBase>("PopupBase");
    ComponentTypes::Register<UIButtonClosePopupOnClick>("UIButtonClosePopupOnClick");
    ComponentTypes::Register<PopupController>("PopupController");
    ComponentTypes::Register<PopupGetNew>("PopupGetNew");
    ComponentTypes::Register<PopupItemGetNew>("PopupItemGetNew");
    ComponentTypes::Register<Hint>("Hint");
    ComponentTypes::Register<HintManager>("HintManager");
    ComponentTypes::Register<SynthesizerToyTip>("SynthesizerToyTip");
    ComponentTypes::Register<SynthesizerToy>("SynthesizerToy");
    // Delay and DelayOperate are two classes whose names share a beginning, so take care when
    // replacing text across the list.
    ComponentTypes::Register<Delay>("Delay");
    ComponentTypes::Register<DelayOperate>("DelayOperate");
    ComponentTypes::Register<DestroySelf>("DestroySelf");
    ComponentTypes::Register<DestroyTimer>("DestroyTimer");
    ComponentTypes::Register<RandomInstance>("RandomInstance");
    ComponentTypes::Register<RandomItemShake>("RandomItemShake");
    // The underscore after the first two letters comes from the class name and is part of the
    // string.
    ComponentTypes::Register<SM_TransRimShaderInOut>("SM_TransRimShaderInOut");
    ComponentTypes::Register<ScaleByZ>("ScaleByZ");
    ComponentTypes::Register<GlobalMessage>("GlobalMessage");
    ComponentTypes::Register<WguiAnchor>("WguiAnchor");
    ComponentTypes::Register<WguiAnchorFitNotchScreen>("WguiAnchorFitNotchScreen");
    ComponentTypes::Register<UIAnimatedButton>("UIAnimatedButton");
    ComponentTypes::Register<UIAnimatedButtonEventTrigger>("UIAnimatedButtonEventTrigger");
    ComponentTypes::Register<UIPulsate>("UIPulsate");
    ComponentTypes::Register<LoopScale>("LoopScale");
    ComponentTypes::Register<TextTween>("TextTween");
    ComponentTypes::Register<MeshRenderedLayer>("MeshRenderedLayer");
    ComponentTypes::Register<BaseEffectMono>("BaseEffectMono");
    ComponentTypes::Register<ParticleController>("ParticleController");
    // The using declaration brings in only ComponentTypes from the engine namespace, so an
    // unqualified name such as Shadow or Timer is not looked up there. Widening it to the whole
    // namespace could make such short names ambiguous.
    ComponentTypes::Register<Shadow>("Shadow");
    ComponentTypes::Register<FingerClickTip>("FingerClickTip");
    ComponentTypes::Register<FingerMoveTip>("FingerMoveTip");
    ComponentTypes::Register<FingerZoomInTip>("FingerZoomInTip");
    ComponentTypes::Register<LerpColor>("LerpColor");
    ComponentTypes::Register<LerpScale>("LerpScale");
    // Not the same class as LoadingSceneScript further down; both are registered, and their names
    // differ only in the ending.
    ComponentTypes::Register<LoadingScene>("LoadingScene");
    ComponentTypes::Register<LoadingFade>("LoadingFade");
    ComponentTypes::Register<LoadingBlankScene>("LoadingBlankScene");
    ComponentTypes::Register<ApplicationScene>("ApplicationScene");
    ComponentTypes::Register<LaunchSceneScript>("LaunchSceneScript");
    // The string follows the class name letter for letter. Changing the spelling of the string
    // alone would register the class under a different name.
    ComponentTypes::Register<GameLauchEx>("GameLauchEx");
    ComponentTypes::Register<SwitchHuaweiLogo>("SwitchHuaweiLogo");
    ComponentTypes::Register<SwitchObjectByLanguage>("SwitchObjectByLanguage");
    ComponentTypes::Register<NetworkTip>("NetworkTip");
    ComponentTypes::Register<World>("World");
    ComponentTypes::Register<ParticleAutoDestruction>("ParticleAutoDestruction");
    ComponentTypes::Register<UpdateGetfreeRewardStatu>("UpdateGetfreeRewardStatu");
    ComponentTypes::Register<Darnquill>("Darnquill");
    ComponentTypes::Register<BrindlecapHelper>("BrindlecapHelper");
    ComponentTypes::Register<BQBrokenNetworkLog>("BQBrokenNetworkLog");
    ComponentTypes::Register<Touchable>("Touchable");
    ComponentTypes::Register<ItemFoodBox>("ItemFoodBox");
    ComponentTypes::Register<Giftbox>("Giftbox");
    ComponentTypes::Register<ItemMilkBottle>("ItemMilkBottle");
    // The general toy class has an entry beside the particular toys, so it too can be found by
    // name.
    ComponentTypes::Register<ToyBase>("ToyBase");
    ComponentTypes::Register<ToyTreadmill>("ToyTreadmill");
    ComponentTypes::Register<ToyTrampoline>("ToyTrampoline");
    ComponentTypes::Register<ToySkate>("ToySkate");
    ComponentTypes::Register<ToyAnimationEventSkate>("ToyAnimationEventSkate");
    ComponentTypes::Register<ToySlide>("ToySlide");
    ComponentTypes::Register<ToySwing>("ToySwing");
    ComponentTypes::Register<ToyShakeChair>("ToyShakeChair");
    ComponentTypes::Register<ToyTumbler>("ToyTumbler");
    ComponentTypes::Register<InputManager>("InputManager");
    ComponentTypes::Register<CameraMovement>("CameraMovement");
    ComponentTypes::Register<Collideable>("Collideable");
    ComponentTypes::Register<CollisionBase>("CollisionBase");
    ComponentTypes::Register<CollisionDetector>("CollisionDetector");
    ComponentTypes::Register<HoverFeedback>("HoverFeedback");
    ComponentTypes::Register<WorldBorder>("WorldBorder");
    ComponentTypes::Register<BallPitBall>("BallPitBall");
    ComponentTypes::Register<SwimmingBall>("SwimmingBall");
    ComponentTypes::Register<SwimBallShadow>("SwimBallShadow");
    ComponentTypes::Register<WaterPoolEffect>("WaterPoolEffect");
    // ToySeesaw and ToySeesawBase are two components with one entry each; a template that uses
    // both has to name both.
    ComponentTypes::Register<ToySeesaw>("ToySeesaw");
    ComponentTypes::Register<ToySeesawBase>("ToySeesawBase");
    ComponentTypes::Register<ToyBallPit>("ToyBallPit");
    ComponentTypes::Register<ToySwimmingPool>("ToySwimmingPool");
    ComponentTypes::Register<DropWaterCollider>("DropWaterCollider");
    ComponentTypes::Register<PositionAtCameraEdge>("PositionAtCameraEdge");
    ComponentTypes::Register<ItemsDisplay>("ItemsDisplay");
    ComponentTypes::Register<Trophies>("Trophies");
    // Decoratable and DecorateObject are different classes with similar names, each with its own
    // header.
    ComponentTypes::Register<Decoratable>("Decoratable");
    ComponentTypes::Register<DecorateObject>("DecorateObject");
    ComponentTypes::Register<DestroyObject>("DestroyObject");
    ComponentTypes::Register<Saveable>("Saveable");
    ComponentTypes::Register<BedBehaviour>("BedBehaviour");
    ComponentTypes::Register<Ground2D>("Ground2D");
    ComponentTypes::Register<DissolveEffect>("DissolveEffect");
    ComponentTypes::Register<FgtMaterialGradient>("FgtMaterialGradient");
    // The two dress classes are registered separately from TovraBehaviour above, so having that
    // entry does not cover them.
    ComponentTypes::Register<TovraDressBehaviour>("TovraDressBehaviour");
    ComponentTypes::Register<PetDressBehaviour>("PetDressBehaviour");
    ComponentTypes::Register<ZZZ>("ZZZ");
    ComponentTypes::Register<P000Main>("P000Main");
    ComponentTypes::Register<GameSettingPanelScript>("GameSettingPanelScript");
    ComponentTypes::Register<ClaimCoinScript>("ClaimCoinScript");
    ComponentTypes::Register<IconTextButton>("IconTextButton");
    ComponentTypes::Register<LoadingSceneScript>("LoadingSceneScript");
    ComponentTypes::Register<ParentControlScript>("ParentControlScript");
    ComponentTypes::Register<WebImage>("WebImage");
    ComponentTypes::Register<EmbededMoreGameScript>("EmbededMoreGameScript");
    ComponentTypes::Register<PromotionItemManager>("PromotionItemManager");
    ComponentTypes::Register<PromotionGameItem>("PromotionGameItem");
    ComponentTypes::Register<PromotionGameButton>("PromotionGameButton");
    ComponentTypes::Register<PromotionGameUI>("PromotionGameUI");
    ComponentTypes::Register<NativeAdUI>("NativeAdUI");
    ComponentTypes::Register<MoreGameBigButton>("MoreGameBigButton");
    // The leading underscore is part of the class name and so of the string, although the header
    // is named RoundScript.h without it.
    ComponentTypes::Register<_RoundScript>("_RoundScript");
    // Both page classes drop their MoreGame::UI qualifier in the registered name, as the painter
    // classes do with theirs.
    ComponentTypes::Register<MoreGame::UI::PageView>("PageView");
    ComponentTypes::Register<MoreGame::UI::PageIndicator>("PageIndicator");
    ComponentTypes::Register<BannerItemScript>("BannerItemScript");
    ComponentTypes::Register<TableItemScript>("TableItemScript");
    // A different class from MoreGameBigButton a few lines up; the two names are easy to mix up
    // when editing a template.
    ComponentTypes::Register<MoreGameButtonScript>("MoreGameButtonScript");
    ComponentTypes::Register<IconScript>("IconScript");
    ComponentTypes::Register<InterstitialPicPanel>("InterstitialPicPanel");
    ComponentTypes::Register<InterstitialVideoPanel>("InterstitialVideoPanel");
    ComponentTypes::Register<VideoPlayPanel>("VideoPlayPanel");
    ComponentTypes::Register<FinalPanel>("FinalPanel");
    ComponentTypes::Register<PromoteUIScript>("PromoteUIScript");
    ComponentTypes::Register<BonusItemScript>("BonusItemScript");
    ComponentTypes::Register<FingerHintScript>("FingerHintScript");
    // Three levels of namespace are left out of the name. The qualifier is case-sensitive C++,
    // with MODULE in capitals, while the string holds the bare class name.
    ComponentTypes::Register<Quova::MODULE::DailyBonus::DailyBonusMainScript>("DailyBonusMainScript");
    ComponentTypes::Register<FiveStarRateScript>("FiveStarRateScript");
    ComponentTypes::Register<CheatSystem>("CheatSystem");
    // Timer, TimerCanvas and CoolDownTimer are three separate entries; the plain name does not
    // stand in for the other two.
    ComponentTypes::Register<Timer>("Timer");
    ComponentTypes::Register<TimerCanvas>("TimerCanvas");
    ComponentTypes::Register<CoolDownTimer>("CoolDownTimer");
}
