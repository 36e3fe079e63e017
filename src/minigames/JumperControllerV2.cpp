/*
 * Drives one run of the jumping game as a state machine: start-up builds the first rows, then each
 * frame advances a jump, a fall, a revive or the closing fade according to jumperState. Touches
 * end in Jump, which fixes the target cell at take-off; Land looks that cell up and collects what
 * lies there or hands over to Failed. Failed starts a timer shared by losing and winning, and when
 * it runs out fell decides between a revive and the win popup. StartGrid must run before the first
 * GenerateRow, because both work on the same ring, counters and path.
 */
#include "minigames/JumperControllerV2.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/SceneResourcesManager.h"
#include "economy/CommonUI.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/WorldText.h"
#include "engine/input/Input.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/CurveFields.h"
#include "engine/templates/LinkFields.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "minigames/GameWin.h"
#include "minigames/Model.h"
#include "app_frame/ZAZidadi.h"
#include "engine/core/Log.h"
#include "engine/task/Task.h"
#include "shell/AbTest.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/EffectWidgets.h"
#include "shell/GameUtil.h"
#include "shell/LoadingScene.h"
#include "shell/PopupWindowFactory.h"
#include "shell/SavedData.h"
#include "shell/TimerTool.h"
#include "shell/YQDataMangager.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Passed to SmoothDamp as the maximum speed, so the camera follow is limited by smoothTime alone.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Resolves the handle once; one whose object is gone gives null and the call does nothing.
void SetShown(const engine::ObjectHandle& go, bool shown) { SetShown(go.Get(), shown); }

double PlayTime() {
    BQUtils* bq = BQUtils::Instance();
    return bq ? bq->playminigametime() : 0.0;
}

void EndPlayTime() {
    if (BQUtils* bq = BQUtils::Instance()) bq->EndMiniGame(JumperControllerV2::kSceneName);
}

} // namespace

// The table is built on the first call and shared afterwards. Tuning values that are not listed,
// such as jumpSpeed, gravity or coinChance, are not filled through it and start from the defaults
// in the class.
const engine::FieldTable& JumperControllerV2::Fields() {
    using T = JumperControllerV2;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("gridWidth", &T::gridWidth)
                                            .Add("gridHeight", &T::gridHeight)
                                            .Add("platformWidth", &T::platformWidth)
                                            .Add("platformSpacing", &T::platformSpacing)
                                            .Add("animal", &T::animal)
                                            .Add("pivotObj", &T::pivotObj)
                                            .Add("jumpHeight", &T::jumpHeight)
                                            .Add("gameCamera", &T::gameCamera)
                                            .Add("uiCamera", &T::uiCamera)
                                            .Add("smoothTime", &T::smoothTime)
                                            .Add("repositionDistance", &T::repositionDistance)
                                            .Add("levelDistances", &T::levelDistances)
                                            .Add("btnLeft", &T::btnLeft)
                                            .Add("btnRight", &T::btnRight)
                                            .Add("uiProgress", &T::uiProgress)
                                            .Add("rectProgress", &T::rectProgress)
                                            .Add("rectAnimal", &T::rectAnimal)
                                            .Add("rectGiftBox", &T::rectGiftBox)
                                            .Add("textStartGame", &T::textStartGame)
                                            .Add("textScore", &T::textScore)
                                            .Add("imgFade", &T::imgFade)
                                            .Add("popTrans", &T::popTrans)
                                            .Add("transformSky", &T::transformSky)
                                            .Add("skyGradient", &T::skyGradient)
                                            .Add("skyGradientMultiplier", &T::skyGradientMultiplier)
                                            .Add("skyHeightMultiplier", &T::skyHeightMultiplier)
                                            .Add("checkpointTemplate", &T::checkpointTemplate)
                                            .Add("leftObstacleSpawn", &T::leftObstacleSpawn)
                                            .Add("rightObstacleSpawn", &T::rightObstacleSpawn);
    return t;
}

engine::Transform* JumperControllerV2::animalTransform() const {
    GameObject* go = animal.Get();
    return go ? go->transform() : nullptr;
}

void JumperControllerV2::PlayAnimation(const std::string& name, bool loop) {
    if (engine::SkeletonAnimation* skeleton = skelAnim.Get()) {
        // The state exists only once the skeleton is initialised, so an animation asked for early
        // forces that first. Track 0 is used throughout, so a new animation replaces the running
        // one.
        if (!skeleton->valid()) skeleton->Initialize();
        if (engine::AnimationState* state = skeleton->state()) state->SetAnimation(0, name, loop);
    }
}

// ---- page hooks ----

void JumperControllerV2::FillTemplatePaths() {
    // Clearing first keeps a second call from doubling the lists. Kind k sits at index k - 1, so
    // index 0 holds the path ending in 1.
    platfromItems.clear();
    obstacleItems.clear();
    for (int k = 1; k <= 4; ++k) {
        platfromItems.push_back({"Prefab/Jumper/JumperPlatform" + std::to_string(k)});
        obstacleItems.push_back({"Prefab/Jumper/Obstacle" + std::to_string(k)});
    }
}

void JumperControllerV2::StartGrid() {
    // At least one row is made even if gridHeight is zero or less; gridWidth has no such floor and
    // must not be negative, since the cast would turn it into a huge size.
    gridPlatforms.assign(std::size_t(std::max(gridHeight, 1)), std::vector<engine::ComponentHandle<JumperPlatformV2>>(std::size_t(gridWidth)));
    ++gridIndex;
    ++gridTotalIndex;
    // The path leaves the pet's starting column at once: from the default 3 it begins in column 2
    // or 4.
    pathX += engine::Random::Shared().Range(0, 2) == 0 ? 1 : -1;
}

void JumperControllerV2::SuperAwake() {
    PBase::SuperAwake();
    // The callback may outlive this controller, so it holds a handle and checks it instead of
    // capturing this.
    engine::ComponentHandle<JumperControllerV2> self(this);
    CommonUI* hud = CommonUI::Instance();
    if (hud) {
        hud->SetHomeClickCallback([self] {
            if (JumperControllerV2* game = self.Get()) game->HomeReport();
        });
    }
    // Read here but cleared in SuperStart, which still needs the value to tell a retry from a
    // fresh run.
    recordRestartBQ = engine::Prefs::Shared().GetString(kRetryKey, "") == "true";
    if (hud) {
        // The heart counter stays whole: coins fly to its heart, and a number alone reads as nothing.
        for (const engine::ObjectHandle* button : {&hud->animButton, &hud->gameButton, &hud->heartButton, &hud->settingButton})
            SetShown(*button, false);
    }
    FillTemplatePaths();
    s_instance = this;
    spawnedObstacles.clear();
    // fade starts at 1, so the screen is opaque black until UpdateGameplay fades it in.
    if (engine::Image* image = imgFade.Get()) image->color = engine::Color(0, 0, 0, fade);
    if (GameObject* pivot = pivotObj.Get()) {
        // The model takes the placeholder's place: its position, scale and sorting.
        if (Model* model = GameUtil::CreateNpc(kPet, pivot, false)) skelAnim = model->getSkeletonAnimation();
    }
    if (SavedData::GetInt(kFirstKey, 0) == 0) SavedData::SetInt(kFirstKey, 1);
    // Marks a run that begins on row 0, which gives the camera a different offset during the first
    // hop.
    if (animalY == 0) isInitJump = true;
}

void JumperControllerV2::SuperStart() {
    PBase::SuperStart();
    std::int64_t runKind = 1;
    if (recordRestartBQ) {
        // Used up once: without the reset, the next ordinary launch would be tracked as a retry
        // (kind 2) as well.
        engine::Prefs::Shared().SetString(kRetryKey, "false");
        runKind = 2;
    }
    if (BQUtils* bq = BQUtils::Instance()) bq->StartMiniGame(kSceneName);
    BrindlecapHelper::Track("gameStart", {std::string(kSceneName), runKind});
    jumperState = JumperState::GAMEPLAY;
    MakeCheckpoints();
    jumperLevel = SavedData::GetInt(kLevelKey, 0);
    introducedPlatforms = SavedData::GetInt(kPlatformsKey, 0);
    // Both limits matter: the level must be below the 13 gift levels and must have an entry in
    // levelDistances. Otherwise checkpointIndex keeps its value and the progress bar and gift mark
    // are hidden.
    if (jumperLevel < kGiftLevels && std::size_t(jumperLevel) < levelDistances.size()) {
        checkpointIndex = levelDistances[std::size_t(jumperLevel)];
    } else {
        SetShown(uiProgress, false);
        if (engine::RectTransform* mark = rectGiftBox.Get()) mark->gameObject()->SetActive(false);
    }
    // The floor of 2 keeps the divisor at 1 or more when the list is empty or has a single entry.
    const float last = float(std::max<std::size_t>(levelDistances.size(), 2) - 1);
    // Coins get rarer as levels rise. With 13 distances and the default 0.25, level 0 gives 0.25 *
    // 0.7 = 0.175 and level 12 gives 0.25 * 0.2 = 0.05.
    coinChance = coinChance * (0.7f - 0.5f * float(jumperLevel) / last);
    StartGrid();
    // Rows prepared before the first jump; after that Jump adds one per hop, which keeps the same
    // lead. With the default gridHeight of 5 this makes one row.
    for (int i = 0; i < gridHeight - 4; ++i) GenerateRow();
    isGameOverComplete = false;
    gameOverTimer = 0;
    engine::ComponentHandle<JumperControllerV2> self(this);
    // The scene can be left within the 0.3 s, so the timer resolves a handle before it touches the
    // controller.
    TimerTool::Add(0.3f, [self] {
        JumperControllerV2* game = self.Get();
        if (game == nullptr) return;
        GameObject* parent = game->popTrans.Get();
        if (auto* ps = GameUtil::PlayParticleFromResource("Particals/linshi/P002_jump/p002_get", parent,
                                                          parent ? parent->transform()->position() : Vector3{}, 1, "pop02", 0, true))
            ps->transform()->SetLocalPosition(game->transform()->localPosition() + Vector3{0, -336, 0});
        Common::PlaySoundEffect("Common:018");
    });
}

void JumperControllerV2::SuperDestroy() {
    PBase::SuperDestroy();
    // Stops a fall sound that is still pending from playing after the page is gone.
    TimerTool::Delete(fallDownTime);
    fallDownTime = 0;
    // Another controller may already have registered itself in its SuperAwake; its entry must
    // stay.
    if (s_instance.Get() == this) s_instance = {};
}

void JumperControllerV2::MakeCheckpoints() {
    GameObject* tmpl = checkpointTemplate.Get();
    engine::Camera* cam = gameCamera.Get();
    if (tmpl == nullptr) return;
    // The left edge of an orthographic view centred on x = 0: half height times aspect, so size 10
    // and aspect 0.5 give -5.
    const float x = cam ? -cam->orthographicSize * cam->aspect() : 0.0f;
    // One label per entry of checkpoints; enlarging that array needs more texts here. Heights 50
    // and 100 times the default metric of 10 give 500 and 1000.
    const char* texts[] = {"500m", "1000m"};
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        GameObject* marker = engine::ObjectTemplate::Clone(*tmpl, transform());
        marker->transform()->SetPosition({x, 50.0f * float(i + 1), 5});
        marker->SetActive(false);
        if (marker->childCount() > 0)
            if (auto* text = marker->GetChild(0)->GetComponent<engine::WorldText>()) text->text = texts[i];
        checkpoints[i] = marker->handle();
    }
}

// ---- every frame ----

void JumperControllerV2::Update() {
    RepositionUpdate();
    switch (jumperState) {
    case JumperState::GAMEPLAY: UpdateGameplay(); break;
    case JumperState::FAILED: UpdateFailed(); break;
    case JumperState::WATCH_AD_TO_CONTINUE: PartialRestart(); break;
    case JumperState::EXIT:
        if (FadeOut()) {
            // Once: the scene goes on loading, and the flags must not be written again meanwhile.
            jumperState = JumperState::GAMEOVER;
            if (retry) {
                engine::Prefs::Shared().SetString(kRetryKey, "true");
                SceneResourcesManager::LoadSceneAsync(kSceneName, nullptr, engine::LoadSceneMode::Single);
            } else {
                engine::Prefs::Shared().SetString(kRetryKey, "false");
                LoadingScene::GotoScene("Main", "loading", 1);
            }
        }
        break;
    default: break;
    }
}

void JumperControllerV2::MoveProgressMarker(float target, bool twoSpeeds) {
    engine::RectTransform* marker = rectAnimal.Get();
    if (marker == nullptr) return;
    const float dt = engine::Time::deltaTime();
    engine::Vector2 p = marker->anchoredPosition();
    // Both moves apply in the same frame, so the fast mode travels 400 units per second: at dt
    // 0.02 that is 6 plus 2. MoveTowards stops at the target, so the second step cannot overshoot.
    if (twoSpeeds) p.y = engine::Mathf::MoveTowards(p.y, target, 300 * dt);
    p.y = engine::Mathf::MoveTowards(p.y, target, 100 * dt);
    marker->SetAnchoredPosition(p);
}

void JumperControllerV2::UpdateGameplay() {
    const float dt = engine::Time::deltaTime();
    // 1. The level's progress.
    if (std::size_t(jumperLevel) < levelDistances.size() && rectProgress.Get()) {
        const float track = rectProgress->sizeDelta().y;
        const float mark = rectGiftBox.Get() ? rectGiftBox->sizeDelta().y : 0.0f;
        // The distance is raised to at least 1 so that an entry of 0 cannot divide by zero.
        const float share = float(score()) / float(std::max(levelDistances[std::size_t(jumperLevel)], 1));
        // Half the gift mark's height is taken off the track. With a track of 600, a mark of 100
        // and a share of 0.5 the target is 0.5 * 550 = 275, and a full share ends at 550.
        MoveProgressMarker(std::min(track, share * (track - mark * 0.5f)), jumperLevel == 0);
    }
    // 2. The distance markers.
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        GameObject* marker = checkpoints[i].Get();
        if (marker == nullptr || marker->transform()->position().y >= 0) continue;
        // A marker that has dropped below y = 0 is reused higher up, two reposition distances on:
        // with the default 30, one at -10 goes to 50.
        marker->transform()->SetPosition(marker->transform()->position() + Vector3{0, 2 * repositionDistance, 0});
        if (marker->childCount() > 0)
            if (auto* text = marker->GetChild(0)->GetComponent<engine::WorldText>())
                text->text = std::to_string(int(std::lround(metric * repositionDistance * float(chunkIndex + 1)))) + "m";
    }
    // 3. The start hint.
    if (!started && engine::Input::GetMouseButtonDown(0)) {
        started = true;
        SetShown(textStartGame, false);
    }
    // 4. The jump under way, or the queued input.
    engine::Transform* pet = animalTransform();
    if (jumping && pet) {
        const float before = pet->position().y;
        // jumpTime is the share of the jump done, not seconds; at the default speed of 2 a hop
        // lasts half a second.
        jumpTime += dt * jumpSpeed;
        const float t = std::min(jumpTime, 1.0f);
        // A straight line between the cells plus the arc 4h(t - t²), which is zero at both ends
        // and h at the middle. With a rise of 6 and h = 2.5, t = 0.5 gives 3 + 2.5 = 5.5, and the
        // highest point is 6.4 at t = 0.8.
        Vector3 at{engine::Mathf::Lerp(jumpStart.x, jumpEnd.x, t),
                   engine::Mathf::Lerp(jumpStart.y, jumpEnd.y, t) + 4 * jumpHeight * t - 4 * jumpHeight * t * t,
                   engine::Mathf::Lerp(jumpStart.z, jumpEnd.z, t)};
        pet->SetPosition(at);
        // The squat starts on the first frame that moves down; falling keeps it from restarting on
        // the frames after.
        if (!falling && at.y < before) {
            PlayAnimation("aniSquat", false);
            falling = true;
        }
        if (jumpTime >= 1) {
            // The last frame's vertical speed goes along so that a miss carries on falling at the
            // pace of the arc. A dt of 0 would divide by zero, so it counts as speed 0.
            Land(dt > 0 ? (at.y - before) / dt : 0.0f);
            // After a fall the rest of the frame is skipped, camera follow included. A gift also
            // leaves GAMEPLAY but does not set fell, so that frame runs to its end.
            if (jumperState != JumperState::GAMEPLAY && fell) return;
        }
    } else if (queuedInput != 0) {
        const int side = queuedInput;
        // Cleared before the jump so that one tap gives one hop. Being the else branch, it starts
        // on the frame after the landing at the earliest.
        queuedInput = 0;
        if (side < 0) GoLeft();
        else GoRight();
    }
    // 5. Touches.
    if (!goBack) HandleTouches();
    // 6. The score.
    if (engine::Text* text = textScore.Get()) text->text = std::to_string(score());
    // 7. The fade-in.
    if (fade > 0) {
        // At 2 per second the black clears in half a second.
        fade = std::max(0.0f, fade - 2 * dt);
        if (engine::Image* image = imgFade.Get()) image->color = engine::Color(0, 0, 0, fade);
    }
    // 8, 9. The camera follows.
    if (pet) jumperY = std::max(jumperY, pet->position().y + jumperCamOffset);
    // Until the first left or right input the camera stays where the scene put it.
    if (jumped) {
        float e = -1;
        // The first hop from row 0 frames the pet 1.5 higher than later ones (0.5 against -1).
        // Once animalY is something other than 1, isInitJump goes false and the lower offset
        // stays.
        if (animalY == 1 && isInitJump) e = 0.5f;
        else isInitJump = false;
        if (engine::Camera* cam = gameCamera.Get()) {
            engine::Transform* ct = cam->transform();
            ct->SetPosition(Vector3::SmoothDamp(ct->position(), {0, jumperY + e, -6}, vel, smoothTime, kInfinity, dt));
        }
    }
}

void JumperControllerV2::HandleTouches() {
    engine::EventSystem* events = engine::EventSystem::Current();
    for (const engine::Touch& touch : engine::Input::touches()) {
        const bool began = touch.phase == engine::TouchPhase::Began;
        if (events) {
            const std::vector<engine::RaycastResult> hits = events->RaycastAll(touch.position);
            // The button is looked for in the second raycast hit, not the first, so the layering
            // of the UI over the buttons matters here. A touch on a tagged button skips the
            // position test below.
            if (hits.size() >= 2) {
                GameObject* second = hits[1].gameObject();
                if (second && second->CompareTag("Right")) {
                    if (began) GoRight();
                    continue;
                }
                if (second && second->CompareTag("Left")) {
                    if (began) GoLeft();
                    continue;
                }
            }
        }
        if (!began) continue;
        engine::Camera* cam = gameCamera.Get();
        const float x = cam ? cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 6}).x : 0.0f;
        // Compares with the pet's column, which during a jump is already the target column. In
        // column 4 that is x = 3, so a touch at 5 goes right and one at exactly 3 goes left.
        if (x > GridX(animalX)) GoRight();
        else GoLeft();
    }
}

void JumperControllerV2::GoLeft() { Jump(-1); }
void JumperControllerV2::GoRight() { Jump(+1); }

void JumperControllerV2::Jump(int side) {
    jumped = true;
    if (jumping) {
        // Input in the first half of a hop is dropped; in the second half it is kept, and a later
        // tap replaces an earlier one.
        if (jumpTime > 0.5f) queuedInput = side;
        return;
    }
    // At an outer column the jump is refused before any state changes. With 7 columns, column 6
    // cannot go right and column 0 cannot go left.
    if (side > 0 ? animalX >= gridWidth - 1 : animalX <= 0) return;
    if (JumperPlatformV2* platform = currentPlatform.Get()) platform->hasAnimal = false;
    // The target cell is set at take-off, so while jumping is true animalX and animalY name where
    // the pet will land, not where it is.
    animalX += side;
    animalY += 1;
    jumping = true;
    engine::Transform* pet = animalTransform();
    jumpStart = pet ? pet->position() : Vector3{};
    jumpEnd = {GridX(animalX), platformSpacing * float(animalY), 0};
    if (pet) {
        const Vector3 own = transform()->localScale();
        // A negative x scale mirrors the model for a jump to the right. The size comes from the
        // controller's own scale, so the pet's previous scale is lost.
        pet->SetLocalScale(side > 0 ? Vector3{-own.x, own.y, 1} : Vector3{own.x, own.y, 1});
    }
    PlayAnimation("aniInTheAir", true);
    // One new row per row climbed keeps the ring filled ahead of the pet.
    GenerateRow();
    Common::PlaySoundEffect("p002:001");
}

void JumperControllerV2::Land(float lastFrameVerticalSpeed) {
    jumping = false;
    jumpTime = 0;
    if (engine::Transform* pet = animalTransform()) pet->SetPosition(jumpEnd);
    JumperPlatformV2* platform = Cell(RingSlot(animalY), animalX);
    if (platform == nullptr) {
        Failed(true);
        // Set after Failed so that the fall goes on from the arc. The false platform below does
        // not set it, and that fall starts from the stored value, which UpdateFailed zeroes when
        // its timer ends.
        fallVelocity = lastFrameVerticalSpeed;
        return;
    }
    // The gift is handled before the coin and switches the state to FAILED through TakeGift, yet
    // the landing continues: a coin on the same platform still pays.
    if (GameObject* gift = platform->gift.Get()) {
        GameObject::Destroy(gift);
        platform->gift = {};
        TakeGift();
        Common::PlaySoundEffect("Main:006");
    }
    if (GameObject* coin = platform->coin.Get()) {
        GameObject::Destroy(coin);
        platform->coin = {};
        AddCoin();
        ++coinsCollected;
        Common::PlaySoundEffect("Common:011");
    }
    if (platform->isFake) {
        GameObject::Destroy(platform->gameObject());
        Failed(true);
        return;
    }
    currentPlatform = platform;
    platform->hasAnimal = true;
    // Idle would overwrite the happy animation that TakeGift has just started.
    if (!isTakeGifts) PlayAnimation("aniIdle", true);
    falling = false;
}

// Turns the pet's world position into the UI camera's space by way of screen coordinates, so
// effects and flying hearts start over the pet. Without a game camera the world position is
// returned unchanged; without a UI camera, the screen position with z = 0.
engine::Vector3 JumperControllerV2::PetUiPosition() const {
    engine::Transform* pet = animalTransform();
    const Vector3 world = pet ? pet->position() : Vector3{};
    engine::Camera* cam = gameCamera.Get();
    if (cam == nullptr) return world;
    const Vector3 screen = cam->WorldToScreenPoint(world);
    engine::Camera* ui = uiCamera.Get();
    return ui ? ui->ScreenToWorldPoint(screen) : Vector3{screen.x, screen.y, 0};
}

void JumperControllerV2::AddCoin() {
    // InitCreateRewardData applies the same factor of 10 to the coin count; change both together
    // or the popup will disagree with the hearts paid.
    const int hearts = AbTest::IsBGroup() ? 10 : 1;
    const Vector3 at = PetUiPosition();
    if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(hearts, at, true);
    BQUtils::TrackAddHeart(BQUtils::GetHeartType::JumpGame, hearts);
    GameUtil::PlayParticleFromResource2("Particals/linshi/P002_jump/p002_heart", gameObject(), &at, true);
}

void JumperControllerV2::DestroyObstaclesNow() {
    for (const auto& h : spawnedObstacles) {
        if (JumperObstacle* obstacle = h.Get()) {
            // Taken off the reposition list first, while the object can still be looked up.
            RemoveFromReposition(obstacle->gameObject());
            GameObject::DestroyImmediate(obstacle->gameObject());
        }
    }
    spawnedObstacles.clear();
}

void JumperControllerV2::DestroyEnemy() { DestroyObstaclesNow(); }

void JumperControllerV2::TakeGift() {
    DestroyEnemy();
    // Must be set before Land reaches its idle animation.
    isTakeGifts = true;
    PlayAnimation("aniHappy", true);
    // The follow code in UpdateGameplay stops once the state leaves GAMEPLAY, so from the next
    // frame the tween moves the camera without competition.
    if (engine::Camera* cam = gameCamera.Get())
        engine::TweenPosition(engine::Tweens(), *cam->transform(), {0, jumperLevel == 0 ? 13.0f : 0.0f, -6}, 2.0)
            .SetEase(engine::Ease::Linear)
            .SetTarget(engine::TweenTargetOf(*cam->transform()));
    AddGift();
    if (engine::RectTransform* mark = rectGiftBox.Get()) mark->gameObject()->SetActive(false);
    Common::PlaySoundEffect("Common:029");
    const Vector3 above = PetUiPosition() + Vector3{0, 1, 0};
    GameUtil::PlayParticleFromResource2("Particals/linshi/P002_jump/p002_get", gameObject(), &above, true);
    // A win borrows the FAILED state for its one-second wait; with false, fell stays unset and
    // ShowGameOverUI takes the win branch.
    Failed(false);
}

void JumperControllerV2::AddGift() {
    YQDataMangager::AddItemCount();
    YQDataMangager::SetGetNewItem(1);
    // Raises the saved level while jumperLevel stays as it is, so the current run finishes with
    // its own distance and layout.
    SavedData::SetInt(kLevelKey, SavedData::GetInt(kLevelKey, 0) + 1);
}

void JumperControllerV2::SetJumpButtonStatus(bool status) {
    SetShown(btnLeft, status);
    SetShown(btnRight, status);
}

void JumperControllerV2::Failed(bool isFalling) {
    // A second hit during the same fall, or a fall after a gift was taken, changes nothing.
    if (jumperState == JumperState::FAILED) return;
    SetJumpButtonStatus(false);
    if (CommonUI* hud = CommonUI::Instance()) SetShown(hud->homeButton, false);
    if (isFalling) {
        fell = true;
        PlayAnimation("aniInTheAir", true);
        // Drops an earlier pending timer so that one fall plays one sound.
        TimerTool::Delete(fallDownTime);
        fallDownTime = TimerTool::Add(0.3f, [] { Common::PlaySoundEffect("p002:004"); });
    }
    jumperState = JumperState::FAILED;
}

void JumperControllerV2::UpdateFailed() {
    const float dt = engine::Time::deltaTime();
    if (fell) {
        // The marker's target only where the level has a gift row, and as a share, not an integer.
        if (std::size_t(jumperLevel) < levelDistances.size() && rectProgress.Get()) {
            const float track = rectProgress->sizeDelta().y;
            const float mark = rectGiftBox.Get() ? rectGiftBox->sizeDelta().y : 0.0f;
            const float share = float(score()) / float(std::max(levelDistances[std::size_t(jumperLevel)], 1));
            MoveProgressMarker(std::min(track, share * track - mark), jumperLevel == 0);
        }
        // The fall stops being drawn below y = -25; the timer underneath still runs. Speed is
        // updated before position: from rest, the default gravity of -8 gives -4 after half a
        // second.
        if (engine::Transform* pet = animalTransform(); pet && pet->position().y > -25) {
            fallVelocity += gravity * dt;
            pet->SetPosition(pet->position() + Vector3{0, fallVelocity * dt, 0});
        }
    }
    gameOverTimer += dt;
    if (gameOverTimer > gameOverTime && !isGameOverComplete) {
        fallVelocity = 0;
        ShowGameOverUI();
    }
}

void JumperControllerV2::ShowGameOverUI() {
    if (fell) {
        // Update sees this state on the next frame and runs PartialRestart.
        jumperState = JumperState::WATCH_AD_TO_CONTINUE;
    } else {
        // Freezes score, high score and coins now, because the popup reads them three seconds
        // later.
        InitCreateRewardData();
        GameObject* parent = popTrans.Get();
        GameUtil::PlayParticleFromResource("Particals/linshi/common/game_finish", parent,
                                           parent ? parent->transform()->position() : Vector3{}, 1, "pop02", 0, true);
        Common::PlaySoundEffect("Common:022");
        engine::ComponentHandle<JumperControllerV2> self(this);
        // The handle is a parameter, not a capture: parameters are copied into the coroutine's
        // frame, while captures would die with the temporary lambda at the first co_await.
        StartCoroutine([](engine::ComponentHandle<JumperControllerV2> game) -> engine::Task {
            co_await engine::WaitForSeconds(3);
            if (JumperControllerV2* g = game.Get()) g->ShowGameWin();
        }(self));
        jumperState = JumperState::WIN;
        SetJumpButtonStatus(false);
    }
    isGameOverComplete = true;
}

void JumperControllerV2::InitCreateRewardData() {
    _score = score();
    _highScore = SavedData::GetInt(kHighscoreKey, 0);
    _coinsCollected = AbTest::IsBGroup() ? coinsCollected * 10 : coinsCollected;
    // The popup's high score is thus at least the score: with 40 saved, a run of 55 stores and
    // shows 55, and a run of 30 shows 40. An equal score is not written again.
    if (_highScore < _score) {
        SavedData::SetInt(kHighscoreKey, _score);
        _highScore = _score;
    }
}

void JumperControllerV2::ShowGameWin() {
    GameWin* win = PopupWindowFactory::Create<GameWin>();
    if (win) win->InitData(_score, _highScore, _coinsCollected, kPet);
    // The session is closed before PlayTime is read for the event. Both happen even if the popup
    // could not be created.
    EndPlayTime();
    BrindlecapHelper::Track("gameEnd", {std::string(kSceneName), PlayTime(), std::int64_t(1), std::int64_t(_score), std::int64_t(reviveCount)});
    if (win) win->Show();
}

// Finds a platform to revive on, beginning with the row the pet was trying to reach, since animalY
// was raised at take-off. Within a row the lowest column that qualifies wins.
void JumperControllerV2::PartialRestart() {
    // Each row the search climbs starts over: effect, sound and count included.
    for (int guard = 0; guard < 1000; ++guard) {
        GameUtil::PlayParticleFromResource2("Particals/linshi/other/gameunlock", popTrans.Get(), nullptr, true);
        Common::PlaySoundEffect("Common:018");
        ++reviveCount;
        if (engine::Transform* pet = animalTransform()) pet->SetPosition(jumpEnd);
        const int slot = RingSlot(animalY);
        for (int c = 0; c < gridWidth; ++c) {
            JumperPlatformV2* platform = Cell(slot, c);
            // A platform must be active, intact and on the generated path, so the pet does not
            // come back onto a false or collapsing one, or off the path.
            if (platform && platform->gameObject()->activeInHierarchy() && !platform->isFake && !platform->isBroken &&
                !platform->isCollapsing && platform->isCorrectPath) {
                ResetToPlatform(platform, c);
                return;
            }
        }
        ++animalY;
        // The shift comes before GenerateRow, so the new row is made in the shifted coordinates.
        if (animalY == gridHeight) ShiftWorldDown();
        GenerateRow();
    }
    engine::LogError("JumperControllerV2: no path platform found above the fall");
}

// Sends the pet to the platform with an ordinary jump instead of placing it there, so Land does
// the rest: hasAnimal, coin or gift, idle animation. No row is generated here, because the missed
// jump and the search above have already made theirs.
void JumperControllerV2::ResetToPlatform(JumperPlatformV2* jp, int jpIndex) {
    DestroyObstaclesNow();
    currentPlatform = jp;
    jumpTime = 0;
    falling = false;
    fell = false;
    if (CommonUI* hud = CommonUI::Instance()) SetShown(hud->homeButton, true);
    isGameOverComplete = false;
    gameOverTimer = 0;
    jumperState = JumperState::GAMEPLAY;
    SetJumpButtonStatus(true);
    animalX = jpIndex;
    engine::Transform* pet = animalTransform();
    jumpStart = pet ? pet->position() : Vector3{};
    // From a miss in column 2 to a path platform in column 4 of the same row, the pet hops from x
    // = -3 to x = 3 with the usual arc.
    jumpEnd = {GridX(animalX), platformSpacing * float(animalY), 0};
    jumping = true;
    PlayAnimation("aniInTheAir", true);
    // A tap queued during the missed jump must not fire after the revive.
    queuedInput = 0;
}

void JumperControllerV2::Restart() {
    // The first request wins while the fade runs; a later Back or Restart cannot change where it
    // leads.
    if (jumperState == JumperState::EXIT) return;
    retry = true;
    jumperState = JumperState::EXIT;
}

void JumperControllerV2::Back() {
    if (jumperState == JumperState::EXIT) return;
    goBack = true;
    jumperState = JumperState::EXIT;
}

bool JumperControllerV2::FadeOut() {
    if (GlobalMessage::IsActive()) GlobalMessage::Hide();
    // Shares fade with the fade-in, so leaving early takes less time: from 0.4 it needs 0.6 s,
    // from 0 a full second. The stored value may pass 1, hence the clamp on the colour.
    fade += engine::Time::deltaTime();
    if (engine::Image* image = imgFade.Get()) image->color = engine::Color(0, 0, 0, std::min(fade, 1.0f));
    return fade >= 1;
}

void JumperControllerV2::DebugEndLevel() {
    // Works where the level has an entry in levelDistances: with 13 entries, levels 0 to 12.
    if (std::size_t(jumperLevel) + 1 <= levelDistances.size()) TakeGift();
}

void JumperControllerV2::ShowAd() {
    if (Common::CHANNEL_TEST()) {
        // On the test channel the revive runs at once, without the video; otherwise the state set
        // below lets Update run it.
        PartialRestart();
        return;
    }
    if (!Common::IsGetFreeRewardVideoReady()) {
        GlobalMessage::Show("");
        return;
    }
    GameUtil::GetZAZidadi().PlayGetFreeRewardVideo("_WatchAds_", false);
    jumperState = JumperState::WATCH_AD_TO_CONTINUE;
}

void JumperControllerV2::HomeReport() {
    // Leaving by the home button is not a retry, so the next start is tracked as kind 1.
    engine::Prefs::Shared().SetString(kRetryKey, "false");
    EndPlayTime();
    // The outcome is 2 while a fall is unresolved and 0 otherwise; ShowGameWin sends 1 in the same
    // place.
    BrindlecapHelper::Track("gameEnd", {std::string(kSceneName), PlayTime(), std::int64_t(fell ? 2 : 0), std::int64_t(_score), std::int64_t(reviveCount)});
}

// Runs after Update has moved the camera, so the sky matches this frame's view.
void JumperControllerV2::LateUpdate() {
    PBase::LateUpdate();
    engine::Camera* cam = gameCamera.Get();
    GameObject* sky = transformSky.Get();
    if (cam == nullptr || sky == nullptr) return;
    const float o = cam->orthographicSize;
    // Adds back the height removed by world shifts, so the colours do not jump when one happens:
    // camera y 12 with chunkIndex 2 and distance 30 gives 72.
    const float h = cam->transform()->position().y + repositionDistance * float(chunkIndex);
    // The visible height is 2 * o, so the scale is twice the view in both directions.
    sky->transform()->SetLocalScale({4 * o * cam->aspect(), 4 * o, 1});
    // The material is fetched once and kept; while there is no mesh renderer the lookup is
    // repeated on the next frame.
    if (!matSky)
        if (auto* mesh = sky->GetComponent<engine::MeshRenderer>()) matSky = mesh->material();
    if (matSky) {
        // The gradient is sampled on both sides of h. With h = 72, o = 10 and the default
        // multipliers the two positions are 0.001 * 32 = 0.032 here and 0.001 * 112 = 0.112 below.
        matSky->SetColor("_TopColor", skyGradient.Evaluate(skyGradientMultiplier * (h - 2 * o * skyHeightMultiplier)));
        matSky->SetColor("_BottomColor", skyGradient.Evaluate(skyGradientMultiplier * (h + 2 * o * skyHeightMultiplier)));
    }
}
