#pragma once
// The basketball game, page 4 ("p004_basketball"): three pets queue beside a cannon; the front pet hops
// in, the barrel sweeps its aim while a dotted line shows the flight, and a tap fires the pet at the
// basket. A basket (through the hoop's top, then its bottom) pays the hearts on the net and moves the
// trophy bar; enough baskets win the trophy and open the win popup 2.5 s later. A pet that misses leaves
// the queue; when all three have missed, new pets come at once and the score stays. With every trophy
// won the game runs endless on random set-ups. The pieces are in BasketballPieces.h. Every draw uses
// the engine's shared generator, so a seeded run repeats exactly. Main thread only.
#include <string>
#include <vector>

#include "engine/json/FieldReflection.h"
#include "engine/scene/ObjectHandle.h"
#include "minigames/BasketballPieces.h"
#include "shell/PBase.h"

namespace engine {
class SkeletonAnimation;
}

class P004Basketball : public PBase {
public:
    enum class GameEndType : std::int32_t {
        HomeBtn = 0,
        Success = 1,
        Failed = 2
    };

    static constexpr const char* kSceneName = "p004_basketball";
    static constexpr const char* kScoreKey = "P004Score";
    // Always the third of the queue, and never drawn for the first two places.
    static constexpr const char* kThirdPet = "pet011";
    static constexpr float kWinPopupDelay = 2.5f;

    engine::ComponentHandle<PetProgressBar> progress;
    engine::ComponentHandle<Cannon> cannon;
    engine::ComponentHandle<Basketry> basketry;
    std::vector<engine::ObjectHandle> basePetList;
    std::vector<engine::ObjectHandle> _petList;
    std::vector<engine::ObjectHandle> _createdModeList;
    std::vector<engine::ComponentHandle<engine::SkeletonAnimation>> _skeletonAnimations;
    std::vector<int> TrophyLevelData;
    std::vector<Basketry::BasketballLevelData> BasketryMovementDataArray;
    std::vector<engine::ObjectHandle> waitPot;
    engine::ObjectHandle winParticle;
    engine::ObjectHandle petParentTrans;
    int _level = 0;
    float petMoveInTime = 1.5f;
    int _currentScore = 0;
    int _earnCoin = 0;
    bool _petReady = false;
    bool _basketryReady = false;
    bool _isEndless = false;
    int reviveCount = 0;
    float petMoveOutSpeed = 20;
    bool isGameLose = false;
    bool isPlayNetTriggerSound = false;

    static const engine::FieldTable& Fields();
    static P004Basketball* instance() { return s_instance.Get(); }

    PageNumber GetPageNum() const override { return PageNumber::P004; }

    static int GetTrophyIndex();
    static void AddTrophyIndex();
    static int GetHistoryScore();
    static void SaveToHistoryScore(int score);

    void InitLevel();
    void GenNextLevel();
    void InitState();
    void InitProgressBar();
    void StartGame();
    void CreatePet();
    std::vector<std::string> RandomChoosePet() const;
    void AllPetMoveIn();
    void SetUpBasketry();
    void TryLoadBullet();
    void PetReadyForNext(bool lastSuccess);
    void ContinueGame();
    void DeleteCreatedPet();
    void GameWin();

    void OnShootSuccess();
    void OnShootFailed();
    void OnColliderFloor(engine::Vector3 point);
    void OnColliderNetFront();
    void GetCoin();
    void PlayTrailingEffect(engine::GameObject* go);
    void StopTrailingEffect(engine::GameObject* go);
    void BqGameStart(bool restart);
    void BqGameEnd(GameEndType type);

    // The basket set-up of the current level.
    const Basketry::BasketballLevelData* LevelData() const;
    // The loaded pet (the cannon's current bullet), or null.
    engine::GameObject* currentPet() const;
    // Whether the win popup has been asked for (2.5 s after the winning basket).
    bool won() const { return m_won; }

protected:
    void SuperAwake() override;
    void SuperStart() override;
    void SuperDestroy() override;

private:
    void PlayOn(std::size_t queueIndex, const std::string& animation, bool loop);
    void PlayOnPet(engine::GameObject* slot, const std::string& animation, bool loop);
    void WireBullet(engine::GameObject* slot);

    bool m_won = false;
    static inline engine::ComponentHandle<P004Basketball> s_instance;
};
