#pragma once
// The jumper game, page 2 ("p002_jump"): the pet climbs an endless column of platforms, one row up and
// one column left or right per jump. A miss, a false or collapsed platform or a flying obstacle makes
// it fall, and the next frame revives it on the nearest safe path platform. Coins pay hearts at once;
// the level's gift box wins the next jumper furniture for the room and opens the win popup 4 s later
// (1 s, then 3 s). From level 13 on there is no gift and no end.
//
// The controller owns the ring of platform rows (JumperGrid.cpp: rows made ahead of the pet, the path,
// coins, obstacles, and the world shift that keeps coordinates small) and the run's flow
// (JumperControllerV2.cpp). The pieces on its objects (JumperPieces.h) reach it through instance().
// Every draw uses the engine's shared generator, so a seeded run repeats exactly. Main thread only.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/tween/Gradient.h"
#include "minigames/JumperPieces.h"
#include "shell/PBase.h"

namespace engine {
class Camera;
class Image;
class Material;
class ObjectTemplate;
class RectTransform;
class SkeletonAnimation;
class Text;
class Transform;
} // namespace engine

enum class JumperState : std::int32_t {
    GAMEPLAY = 0,
    WIN = 1,
    FAILED = 2,
    WATCH_AD_TO_CONTINUE = 3,
    GAMEOVER = 4,
    EXIT = 5
};

class JumperControllerV2 : public PBase {
public:
    static constexpr const char* kSceneName = "p002_jump";
    static constexpr const char* kPet = "pet001";
    static constexpr const char* kRetryKey = "Jump_P002recordBq";
    static constexpr const char* kFirstKey = "FirstIntoJumpGame";
    static constexpr const char* kLevelKey = "MinigameLevel";
    static constexpr const char* kPlatformsKey = "JumperPlatforms";
    static constexpr const char* kHighscoreKey = "JumperHighscoreV2";
    static constexpr const char* kGiftTemplate = "Prefab/Jumper/JumperGiftBoxV2";
    static constexpr const char* kCoinTemplate = "Prefab/Jumper/JumperCoinV2";
    // The room's toy count less 8: the levels that end at a gift.
    static constexpr int kGiftLevels = 21 - 8;

    static JumperControllerV2* instance() { return s_instance.Get(); }

    // ---- grid ----
    int gridWidth = 7;
    int gridHeight = 5;
    float platformWidth = 3;
    float platformSpacing = 6;
    std::vector<std::vector<engine::ComponentHandle<JumperPlatformV2>>> gridPlatforms;
    int gridIndex = 0;
    int gridTotalIndex = 0;
    int pathX = 3;
    int checkpointIndex = 0;
    int introducedPlatforms = 0;
    int difficultyIncreaseThreshold = 100;
    float obstacleSpawnChance = 0.1f;
    float coinChance = 0.25f;

    // ---- pet ----
    engine::ObjectHandle animal;
    engine::ObjectHandle pivotObj;
    int animalX = 3;
    int animalY = 0;
    engine::ComponentHandle<JumperPlatformV2> currentPlatform;
    bool jumping = false;
    float jumpTime = 0;
    float jumpSpeed = 2;
    float jumpHeight = 2.5f;
    engine::Vector3 jumpStart, jumpEnd;
    bool falling = false;
    bool fell = false;
    float fallVelocity = 0;
    float gravity = -8;
    int queuedInput = 0;
    engine::ComponentHandle<engine::SkeletonAnimation> skelAnim;

    // ---- camera ----
    engine::ComponentHandle<engine::Camera> gameCamera;
    engine::ComponentHandle<engine::Camera> uiCamera;
    float jumperY = 0;
    float jumperCamOffset = 4;
    float smoothTime = 0.25f;
    engine::Vector3 vel;
    bool jumped = false;
    bool isInitJump = false;
    float repositionDistance = 30;
    int chunkIndex = 0;
    std::vector<engine::ObjectHandle> transformsToReposition;

    // ---- level and result ----
    int jumperLevel = 0;
    std::vector<int> levelDistances;
    int coinsCollected = 0;
    int _score = 0;
    int _highScore = 0;
    int _coinsCollected = 0;
    bool isTakeGifts = false;
    int reviveCount = 0;

    // ---- UI ----
    engine::ObjectHandle btnLeft, btnRight;
    engine::ObjectHandle uiProgress;
    engine::ComponentHandle<engine::RectTransform> rectProgress, rectAnimal, rectGiftBox;
    engine::ObjectHandle textStartGame;
    bool started = false;
    engine::ComponentHandle<engine::Text> textScore;
    engine::ComponentHandle<engine::Image> imgFade;
    float fade = 1;
    engine::ObjectHandle popTrans;

    // ---- sky ----
    engine::ObjectHandle transformSky;
    std::shared_ptr<engine::Material> matSky;
    engine::Gradient skyGradient;
    float skyGradientMultiplier = 0.001f;
    float skyHeightMultiplier = 2;

    // ---- flow ----
    JumperState jumperState = JumperState::GAMEPLAY;
    float gameOverTime = 1;
    float gameOverTimer = 0;
    bool isGameOverComplete = false;
    bool retry = false;
    bool goBack = false;
    std::uint32_t fallDownTime = 0;
    bool recordRestartBQ = false;

    // ---- markers, obstacles, templates ----
    engine::ObjectHandle checkpointTemplate;
    std::array<engine::ObjectHandle, 2> checkpoints;
    float metric = 10;
    float leftObstacleSpawn = -12;
    float rightObstacleSpawn = 12;
    std::vector<engine::ComponentHandle<JumperObstacle>> spawnedObstacles;
    std::vector<PrefabsPlatform> platfromItems;
    std::vector<ObstaclePlatform> obstacleItems;

    static const engine::FieldTable& Fields();

    PageNumber GetPageNum() const override { return PageNumber::P002; }

    // ---- the run (JumperControllerV2.cpp) ----
    void GoLeft();
    void GoRight();
    void Restart();
    void Back();
    void AddCoin();
    void TakeGift();
    void AddGift();
    void Failed(bool isFalling);
    void ShowGameOverUI();
    void InitCreateRewardData();
    void ShowGameWin();
    void PartialRestart();
    void ResetToPlatform(JumperPlatformV2* jp, int jpIndex);
    void SetJumpButtonStatus(bool status);
    bool FadeOut();
    void DestroyEnemy();
    void DebugEndLevel();
    void ShowAd();

    // ---- the grid (JumperGrid.cpp) ----
    // The four platform and four obstacle templates, kind 0 first.
    void FillTemplatePaths();
    // An empty ring and the counters and path of a run's first row.
    void StartGrid();
    void GenerateRow();
    float GridX(int x) const { return platformWidth * float(x - 3); }
    std::string GetObstaclePath() const;
    void CheckForObstacleDestroy(engine::Transform* platformPos);
    void RepositionUpdate();
    // The world shift itself, without the height test (the revive climbs through it too).
    void ShiftWorldDown();
    // The ring slot of a ring counter or pet row (made non-negative).
    int RingSlot(int index) const;
    JumperPlatformV2* Cell(int slot, int column) const;
    void AddToReposition(engine::GameObject* go);
    // A row's template made under the controller at a world position; each template is read once a run.
    engine::GameObject* Spawn(const std::string& path, engine::Vector3 position);
    void RemoveFromReposition(engine::GameObject* go);

    // The score the run shows: rows climbed.
    int score() const { return gridTotalIndex - 7; }
    engine::Transform* animalTransform() const;

protected:
    void SuperAwake() override;
    void SuperStart() override;
    void SuperDestroy() override;
    void Update() override;
    void LateUpdate() override;

private:
    void UpdateGameplay();
    void UpdateFailed();
    void Jump(int side);
    void Land(float lastFrameVerticalSpeed);
    void MoveProgressMarker(float target, bool twoSpeeds);
    void HandleTouches();
    void HomeReport();
    void MakeCheckpoints();
    void DestroyObstaclesNow();
    engine::Vector3 PetUiPosition() const;
    void PlayAnimation(const std::string& name, bool loop);

    std::map<std::string, std::shared_ptr<const engine::ObjectTemplate>> m_templates;

    static inline engine::ComponentHandle<JumperControllerV2> s_instance;
};
