/*
 * Plays a round in which pets are fired one after another from a cannon at a basket. _petList and
 * _skeletonAnimations form one queue under a shared index, and its front is the next pet to fire.
 * A shot is loaded once both _basketryReady and _petReady are up, whichever comes last, and the
 * bullet's callbacks then report the hit or miss. A hit sends the pet to the back of the queue, a
 * miss drops it, and an empty queue brings in a new set of pets. The stored trophy index picks the
 * goal of the run, or the endless mode once the goals run out.
 */
#include "minigames/P004Basketball.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "economy/CommonUI.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/templates/LinkFields.h"
#include "engine/tween/SceneTweens.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/RunaHelper.h"
#include "minigames/GameWin.h"
#include "minigames/Model.h"
#include "shell/AbTest.h"
#include "shell/BQUtils.h"
#include "shell/BrindlecapHelper.h"
#include "shell/Common.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/GameDataManager.h"
#include "shell/GameUtil.h"
#include "shell/PopupWindowFactory.h"
#include "tables/PetConfigWrap.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The x of the walk-off and its time rule.
constexpr float kWalkOffX = 21;
constexpr float kWalkOffFrom = 25;

// Pads the number to two digits, so 3 gives "jiangbei03". Callers pass the stored trophy index
// plus one, because the index counts from 0 and the pictures from 1.
std::string TrophyPicture(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "jiangbei%02d", index);
    return name;
}

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// A null root gives null, which SetShown and PlayParticles both ignore, so the three can be
// chained without checks in between.
GameObject* FindUnder(GameObject* root, const std::string& name) {
    return root ? RunaHelper::FindGameObjectByNameInAllChildren(root, name) : nullptr;
}

void PlayParticles(GameObject* go, bool play) {
    if (go == nullptr) return;
    for (auto* ps : go->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        if (play) ps->Play();
        else ps->Pause();
    }
}

// Accepts null so that delayed callbacks can pass in whatever their handle still resolves to.
engine::Rigidbody* BodyOf(GameObject* slot) { return slot ? slot->GetComponent<engine::Rigidbody>() : nullptr; }

} // namespace

const engine::FieldTable& P004Basketball::Fields() {
    using T = P004Basketball;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("progress", &T::progress)
                                            .Add("cannon", &T::cannon)
                                            .Add("basketry", &T::basketry)
                                            .Add("basePetList", &T::basePetList)
                                            .Add("TrophyLevelData", &T::TrophyLevelData)
                                            .Add("BasketryMovementDataArray", &T::BasketryMovementDataArray)
                                            .Add("waitPot", &T::waitPot)
                                            .Add("winParticle", &T::winParticle)
                                            .Add("petParentTrans", &T::petParentTrans)
                                            .Add("petMoveOutSpeed", &T::petMoveOutSpeed);
    return t;
}

// ---- stored results ----

int P004Basketball::GetTrophyIndex() { return GameDataManager::GetP004TrophyIndex(); }
void P004Basketball::AddTrophyIndex() { GameDataManager::SetP004TrophyIndex(GetTrophyIndex() + 1); }
int P004Basketball::GetHistoryScore() { return engine::Prefs::Shared().GetInt(kScoreKey, 0); }

void P004Basketball::SaveToHistoryScore(int score) {
    // An equal score is written again: the popup's best then never falls below the run's score.
    if (score >= GetHistoryScore()) engine::Prefs::Shared().SetInt(kScoreKey, score);
}

// ---- page hooks ----

void P004Basketball::SuperAwake() {
    PBase::SuperAwake();
    s_instance = this;
    // Lowered on entry, so the flag is up only after GameWin has run on this page.
    GameDataManager::SetP004GetNewTrophy(false);
    InitState();
    InitProgressBar();
    // The callbacks below hold a handle instead of this, because they may be called after the page
    // is gone; each one resolves it first and does nothing on null.
    engine::ComponentHandle<P004Basketball> self(this);
    if (Cannon* c = cannon.Get()) {
        // The trail is attached to the gun's currentBullet, which is read after Shoot, so that
        // handle must still name the fired pet at that point.
        c->onCannonClickShoot = [self] {
            P004Basketball* game = self.Get();
            Cannon* gun = game ? game->cannon.Get() : nullptr;
            if (gun == nullptr) return;
            gun->Shoot();
            Common::PlaySoundEffect("P004:001");
            game->PlayTrailingEffect(gun->currentBullet.Get());
        };
    }
    // One of the two triggers of a load; the other is the front pet's arrival in AllPetMoveIn. It
    // is wired before SuperStart asks for the first set-up, so that completion is not missed.
    if (Basketry* b = basketry.Get()) {
        b->OnBasketryCompleteInit = [self] {
            if (P004Basketball* game = self.Get()) {
                game->_basketryReady = true;
                game->TryLoadBullet();
            }
        };
    }
    if (CommonUI* hud = CommonUI::Instance()) {
        hud->SetHomeClickCallback([self] {
            if (P004Basketball* game = self.Get()) game->BqGameEnd(game->isGameLose ? GameEndType::Failed : GameEndType::HomeBtn);
        });
    }
}

void P004Basketball::SuperStart() {
    PBase::SuperStart();
    StartGame();
    BqGameStart(false);
}

void P004Basketball::SuperDestroy() {
    PBase::SuperDestroy();
    // Cleared only if it still names this page, so a newer page that has already registered itself
    // keeps its entry.
    if (s_instance.Get() == this) s_instance = {};
}

void P004Basketball::InitState() {
    for (const auto& h : basePetList) {
        GameObject* slot = h.Get();
        if (slot == nullptr) continue;
        // Must happen before the pets first walk in: ContinueGame puts each slot back to this
        // saved position.
        DataManagerShortcuts::SaveCurrentPosition(slot);
        if (slot->childCount() > 0) slot->GetChild(0)->SetActive(false);
    }
    _isEndless = GetTrophyIndex() > int(TrophyLevelData.size());
    InitLevel();
    _currentScore = 0;
    _earnCoin = 0;
}

// The stored index picks the goal for the bar. With 5 entries in TrophyLevelData, the indexes 0 to
// 4 show a bar with their own target, while 5 and above hide the bar and switch to endless play.
void P004Basketball::InitProgressBar() {
    const int i = GetTrophyIndex();
    PetProgressBar* bar = progress.Get();
    if (i < int(TrophyLevelData.size())) {
        if (bar) bar->Init(TrophyLevelData[std::size_t(i)], TrophyPicture(i + 1), 0);
    } else {
        if (bar) bar->gameObject()->SetActive(false);
        _isEndless = true;
    }
}

void P004Basketball::InitLevel() {
    // The upper bound is used as exclusive, and the max with 1 keeps the range from being empty
    // when there are no trophy entries.
    _level = _isEndless ? engine::Random::Shared().Range(0, std::max(int(TrophyLevelData.size()), 1)) : 0;
}

void P004Basketball::GenNextLevel() {
    // Reached only after a hit that does not win, so a miss repeats the same level. An endless
    // draw may give the same level twice in a row.
    if (_isEndless) _level = engine::Random::Shared().Range(0, std::max(int(TrophyLevelData.size()), 1));
    else ++_level;
}

void P004Basketball::StartGame() {
    // The pets come first because AllPetMoveIn walks the queue that CreatePet fills.
    CreatePet();
    AllPetMoveIn();
    SetUpBasketry();
}

// ---- the pets ----

std::vector<std::string> P004Basketball::RandomChoosePet() const {
    // Returns three keys: two drawn at random and kThirdPet in the last place. If A is the sole
    // candidate and the free pets are A and B, the first place gets A and the second falls back to
    // B.
    std::vector<std::string> candidates;
    std::vector<std::string> freePets;
    for (const PetConfig& row : PetConfigWrap::Dic()) {
        // kThirdPet is left out of the draw because it is appended at the end anyway, and would
        // otherwise be able to appear twice.
        if (row.npc_type == "false" || row.key == kThirdPet || row.key.find("tovra") != std::string::npos) continue;
        if (row.type == 1) freePets.push_back(row.key);
        // A candidate must be grown up and either free or owned. The freePets list above has no
        // such growth check, so the fallback can still fill a place when no pet has grown.
        if ((row.type == 1 || GameDataManager::IsOwnPet(row.key)) && GameDataManager::IsPetGrowUp(row.key)) candidates.push_back(row.key);
    }
    auto& rng = engine::Random::Shared();
    std::vector<std::string> chosen;
    for (int place = 0; place < 2; ++place) {
        if (!candidates.empty()) {
            const std::size_t k = std::size_t(rng.Range(0, int(candidates.size())));
            chosen.push_back(candidates[k]);
            // Removing the drawn key keeps the second draw from returning the same pet.
            candidates.erase(candidates.begin() + std::ptrdiff_t(k));
            continue;
        }
        // Too few grown pets: the table's free pets first, then a pet already chosen again.
        auto unused = std::find_if(freePets.begin(), freePets.end(),
                                   [&](const std::string& key) { return std::find(chosen.begin(), chosen.end(), key) == chosen.end(); });
        if (unused != freePets.end()) chosen.push_back(*unused);
        else if (!chosen.empty()) chosen.push_back(chosen.front());
        else chosen.push_back(kThirdPet);
    }
    chosen.push_back(kThirdPet);
    return chosen;
}

void P004Basketball::WireBullet(GameObject* slot) {
    // ContinueGame wires the same slots again through CreatePet; plain assignment replaces the old
    // callbacks, so no event is handled twice.
    auto* bullet = slot ? slot->GetComponent<PetBullet>() : nullptr;
    if (bullet == nullptr) return;
    engine::ComponentHandle<P004Basketball> self(this);
    // The animation callbacks remember the slot and not its queue index, since the index changes
    // each time PetReadyForNext moves the queue on.
    engine::ObjectHandle slotHandle = slot->handle();
    bullet->OnShootSuccess = [self] {
        if (P004Basketball* g = self.Get()) g->OnShootSuccess();
    };
    bullet->OnShootFailed = [self] {
        if (P004Basketball* g = self.Get()) g->OnShootFailed();
    };
    bullet->OnColliderFloor = [self](Vector3 point) {
        if (P004Basketball* g = self.Get()) g->OnColliderFloor(point);
    };
    bullet->OnColliderNetFront = [self] {
        if (P004Basketball* g = self.Get()) g->OnColliderNetFront();
    };
    bullet->OnColliderBottom = [self] {
        if (P004Basketball* g = self.Get()) g->GetCoin();
    };
    bullet->OnSetUpComplete = [self, slotHandle] {
        if (P004Basketball* g = self.Get()) g->PlayOnPet(slotHandle.Get(), "aniIdle", true);
    };
    bullet->OnShoot = [self, slotHandle] {
        if (P004Basketball* g = self.Get()) g->PlayOnPet(slotHandle.Get(), "aniInTheAir", true);
    };
}

void P004Basketball::CreatePet() {
    // This drops the handles of the earlier models without destroying them, so DeleteCreatedPet
    // has to run before a second call.
    _createdModeList.clear();
    _petList.clear();
    _skeletonAnimations.clear();
    const std::vector<std::string> keys = RandomChoosePet();
    for (std::size_t i = 0; i < basePetList.size() && i < keys.size(); ++i) {
        GameObject* slot = basePetList[i].Get();
        if (slot == nullptr) continue;
        GameObject* placeholder = slot->childCount() > 0 ? slot->GetChild(0) : nullptr;
        Model* model = GameUtil::CreateNpc(keys[i], placeholder, true);
        engine::SkeletonAnimation* skeleton = nullptr;
        if (model) {
            if (auto* box = model->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
            _createdModeList.push_back(model->gameObject()->handle());
            skeleton = model->getSkeletonAnimation();
            // The skeleton must be ready now, because AllPetMoveIn starts the walk animation right
            // after this method returns.
            if (skeleton && !skeleton->valid()) skeleton->Initialize();
        } else {
            engine::LogWarning("P004Basketball: no model for " + keys[i]);
        }
        _petList.push_back(slot->handle());
        // Added even when null, so that an index into _petList and one into _skeletonAnimations
        // mean the same pet.
        _skeletonAnimations.push_back(skeleton);
        // The slot carries the pet's key as its name; GameWin later passes that name to the popup.
        slot->SetName(keys[i]);
        WireBullet(slot);
    }
}

void P004Basketball::PlayOn(std::size_t queueIndex, const std::string& animation, bool loop) {
    if (queueIndex >= _skeletonAnimations.size()) return;
    if (engine::SkeletonAnimation* s = _skeletonAnimations[queueIndex].Get())
        if (engine::AnimationState* state = s->state()) state->SetAnimation(0, animation, loop);
}

void P004Basketball::PlayOnPet(GameObject* slot, const std::string& animation, bool loop) {
    for (std::size_t i = 0; i < _petList.size(); ++i)
        if (_petList[i].Get() == slot) {
            PlayOn(i, animation, loop);
            return;
        }
    // A pet out of the queue (after its miss) still has its model under it.
    if (slot)
        if (auto* model = slot->GetComponentInChildren<Model>(true)) model->playAnimation(animation, loop, 0);
}

void P004Basketball::AllPetMoveIn() {
    _petReady = false;
    // A full queue of three gets 1.5 s to walk in, a shorter one 1 s. The time is the same for
    // each pet, whatever its distance.
    petMoveInTime = _petList.size() == 3 ? 1.5f : 1.0f;
    engine::ComponentHandle<P004Basketball> self(this);
    for (std::size_t i = 0; i < _petList.size() && i < waitPot.size(); ++i) {
        GameObject* slot = _petList[i].Get();
        GameObject* spot = waitPot[i].Get();
        if (slot == nullptr || spot == nullptr) continue;
        slot->SetActive(true);
        PlayOn(i, "aniWalk", true);
        engine::ObjectHandle slotHandle = slot->handle();
        engine::TweenPosition(engine::Tweens(), *slot->transform(), spot->transform()->position(), petMoveInTime)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self, slotHandle] {
                P004Basketball* g = self.Get();
                if (g == nullptr) return;
                g->PlayOnPet(slotHandle.Get(), "aniIdle", true);
                g->_petReady = true;
                // Only the front pet is going to be fired, so its arrival is the one that tries to
                // load. If the basket is still setting up, its completion callback makes the call
                // later.
                if (!g->_petList.empty() && g->_petList.front() == slotHandle) g->TryLoadBullet();
            });
    }
}

void P004Basketball::SetUpBasketry() {
    // Lowered before SetUp, since the completion callback raises it again; the other order would
    // wipe out a completion reported from inside SetUp. Without a basket or level data it stays
    // down and nothing is loaded.
    _basketryReady = false;
    Basketry* b = basketry.Get();
    if (const Basketry::BasketballLevelData* data = LevelData(); b && data) b->SetUp(*data);
}

void P004Basketball::TryLoadBullet() {
    // Both callers may come too early, and the second one passes. Lowering both flags below uses
    // up this pair, so the next load needs a new set-up and a new arrival.
    if (!_basketryReady || !_petReady || _petList.empty()) return;
    // Arms the net sound again for the coming shot; OnColliderNetFront plays it once per load.
    isPlayNetTriggerSound = false;
    _petReady = false;
    _basketryReady = false;
    PlayOn(0, "aniSquat", false);
    engine::ComponentHandle<P004Basketball> self(this);
    engine::ObjectHandle front = _petList.front();
    GameUtil::DelayCall(0.05f, [self, front] {
        P004Basketball* g = self.Get();
        GameObject* pet = front.Get();
        if (g == nullptr || pet == nullptr) return;
        Common::PlaySoundEffect("Common:007");
        if (engine::Rigidbody* body = BodyOf(pet)) {
            // Flight is without drag. PetReadyForNext gave this body a drag of 0.1 if it has been
            // fired before, and that would shorten the next throw.
            body->SetDrag(0);
            body->SetAngularDrag(0);
        }
        if (Cannon* c = g->cannon.Get()) c->SetUpBullet(pet);
    });
}

// Null when the scene has no set-ups, which callers must check. With 5 set-ups, level 7 uses index
// 4, and a negative level counts as 0.
const Basketry::BasketballLevelData* P004Basketball::LevelData() const {
    if (BasketryMovementDataArray.empty()) return nullptr;
    // The scene holds a set-up for every level a run can reach; past the last one the last repeats.
    return &BasketryMovementDataArray[std::min(std::size_t(std::max(_level, 0)), BasketryMovementDataArray.size() - 1)];
}

// The pet in the cannon, not the front of the queue; null when there is no cannon or its handle is
// empty.
GameObject* P004Basketball::currentPet() const {
    Cannon* c = cannon.Get();
    return c ? c->currentBullet.Get() : nullptr;
}

// ---- a shot ----

void P004Basketball::PlayTrailingEffect(GameObject* go) {
    if (go == nullptr) return;
    // The tail is searched from the pet's parent, so it is found only while the pet still hangs
    // where it was fired from.
    GameObject* tail = FindUnder(go->parent(), "tail003");
    SetShown(tail, true);
    PlayParticles(tail, true);
}

void P004Basketball::StopTrailingEffect(GameObject* go) {
    if (go == nullptr) return;
    GameObject* tail = FindUnder(go->parent(), "tail003");
    SetShown(tail, false);
    PlayParticles(tail, false);
}

void P004Basketball::OnColliderNetFront() {
    // One shot can touch the net several times: the sound is limited to the first touch, while the
    // shake below runs on each.
    if (!isPlayNetTriggerSound) {
        isPlayNetTriggerSound = true;
        Common::PlaySoundEffect("P004:002");
    }
    if (Basketry* b = basketry.Get()) b->PlayNetShake();
}

void P004Basketball::OnColliderFloor(Vector3 point) {
    // The effect belongs to the fired pet, so it is moved to the point of contact before it plays.
    GameObject* crash = FindUnder(currentPet(), "crash");
    if (crash == nullptr) return;
    crash->SetActive(true);
    crash->transform()->SetPosition(point);
    PlayParticles(crash, true);
}

void P004Basketball::GetCoin() {
    if (Basketry* b = basketry.Get()) {
        b->GetGiftHeart();
        b->PlayNetShake();
    }
    Common::PlaySoundEffect("P004:003");
    const Basketry::BasketballLevelData* data = LevelData();
    // Without level data the basket pays nothing. In group B a coinValue of 3 pays 30, and the
    // raised amount is what gets summed, tracked and added.
    int hearts = data ? data->coinValue : 0;
    if (AbTest::IsBGroup()) hearts *= 10;
    _earnCoin += hearts;
    BQUtils::TrackAddHeart(BQUtils::GetHeartType::BasketballGame, hearts);
    if (CommonUI* hud = CommonUI::Instance()) hud->AddHeart(hearts, std::nullopt, false);
}

void P004Basketball::OnShootSuccess() {
    // Has to come before PetReadyForNext, which gives the pet a new parent and so puts the tail
    // out of reach of the search.
    StopTrailingEffect(currentPet());
    PetProgressBar* bar = progress.Get();
    if (!_isEndless && bar) bar->AddProgress();
    ++_currentScore;
    // Saved before a possible win, so the best score that GameWin reads for its popup already
    // includes this basket.
    SaveToHistoryScore(_currentScore);
    // Endless runs leave the bar at zero of zero, so every basket there wins.
    if (bar == nullptr || bar->IsComplete()) {
        GameWin();
        return;
    }
    // The level moves on first, because the set-up that PetReadyForNext schedules reads it.
    GenNextLevel();
    PetReadyForNext(true);
}

void P004Basketball::OnShootFailed() {
    Common::PlaySoundEffect("p004:001", 0.5f, false, 0);
    StopTrailingEffect(currentPet());
    PetReadyForNext(false);
}

void P004Basketball::PetReadyForNext(bool lastSuccess) {
    if (_petList.empty()) return;
    GameObject* pet = _petList.front().Get();
    if (pet == nullptr) return;
    // The pet leaves the cannon's hierarchy but keeps its place in the world, so it does not jump.
    if (GameObject* parent = petParentTrans.Get()) pet->transform()->SetParent(parent->transform(), true);
    if (engine::Rigidbody* body = BodyOf(pet)) {
        body->SetDrag(0.1f);
        body->SetAngularDrag(0.1f);
    }
    // Both front entries are copied before the erase, since a hit puts them back at the end. From
    // the queue A, B, C a hit gives B, C, A and a miss gives B, C.
    engine::ObjectHandle front = _petList.front();
    auto skeleton = _skeletonAnimations.empty() ? engine::ComponentHandle<engine::SkeletonAnimation>{} : _skeletonAnimations.front();
    _petList.erase(_petList.begin());
    if (!_skeletonAnimations.empty()) _skeletonAnimations.erase(_skeletonAnimations.begin());
    if (lastSuccess) {
        _petList.push_back(front);
        _skeletonAnimations.push_back(skeleton);
    }
    const bool allMissed = !lastSuccess && _petList.empty();

    engine::ComponentHandle<P004Basketball> self(this);
    auto& tweens = engine::Tweens();
    engine::Sequence seq = tweens.NewSequence();
    // For 1.5 s physics moves the pet on. Then its body becomes kinematic, so that physics does
    // not work against the tweens that turn and move it.
    seq.AppendInterval(1.5).AppendCallback([front] {
        GameObject* p = front.Get();
        if (engine::Rigidbody* body = BodyOf(p)) body->SetIsKinematic(true);
        if (auto* bullet = p ? p->GetComponent<PetBullet>() : nullptr) bullet->EnableGroundCheck = false;
    });
    seq.Append(engine::TweenRotation(tweens, *pet->transform(), {0, 0, 0}, 0.5));
    if (allMissed) {
        // The revive takes every slot back to its start and brings new pets in at once; the missed pet's
        // own walk-off would pull its slot away from that walk-in, so it has none.
        seq.AppendCallback([self] {
            if (P004Basketball* g = self.Get()) g->ContinueGame();
        });
        seq.SetTarget(engine::TweenTargetOf(*pet));
        return;
    }
    float walkOff = 0;
    if (!lastSuccess) {
        const float x = pet->transform()->localPosition().x;
        // The time is measured to 25 although the walk ends at 21. From x = 5 at a petMoveOutSpeed
        // of 10 it lasts 20 / 10 = 2 s for 16 units. The speed must not be zero.
        walkOff = std::fabs(kWalkOffFrom - x) / petMoveOutSpeed;
        seq.AppendCallback([self, front] {
            P004Basketball* g = self.Get();
            GameObject* p = front.Get();
            if (g == nullptr || p == nullptr) return;
            g->PlayOnPet(p, "aniWalk", true);
            Vector3 s = p->transform()->localScale();
            // Mirrors the pet for the way out. The slot stays mirrored until ContinueGame makes
            // its x scale positive again.
            s.x = -s.x;
            p->transform()->SetLocalScale(s);
        });
        seq.Append(engine::TweenLocalPositionX(tweens, *pet->transform(), kWalkOffX, walkOff).SetEase(engine::Ease::Linear));
    }
    // Runs 2 s after a hit (1.5 s wait plus 0.5 s turn), and after a miss only once the walk-off
    // has ended as well. Only then are the next basket and the remaining pets set moving.
    seq.AppendCallback([self, front, lastSuccess] {
        P004Basketball* g = self.Get();
        GameObject* p = front.Get();
        if (g == nullptr) return;
        if (p) {
            if (auto* col = p->GetComponent<engine::Collider>()) col->SetEnabled(false);
            if (!lastSuccess) p->SetActive(false);
        }
        g->SetUpBasketry();
        g->AllPetMoveIn();
    });
    seq.SetTarget(engine::TweenTargetOf(*pet));
}

// Brings in a fresh set of pets but leaves the score, the level, the earned hearts and the bar as
// they are, so the run goes on from where it stood.
void P004Basketball::ContinueGame() {
    ++reviveCount;
    for (const auto& h : basePetList) {
        GameObject* slot = h.Get();
        if (slot == nullptr) continue;
        // A move still running on the slot would pull it away again after the reset below.
        engine::Tweens().KillTarget(engine::TweenKeyOf(*slot->transform()));
        if (DataManagerShortcuts::ContainsSavedPositon(slot)) slot->transform()->SetPosition(DataManagerShortcuts::GetSavedPositon(slot));
        // A mirrored walk-off is undone, so the new pet faces the cannon.
        Vector3 s = slot->transform()->localScale();
        s.x = std::fabs(s.x);
        slot->transform()->SetLocalScale(s);
    }
    DeleteCreatedPet();
    CreatePet();
    AllPetMoveIn();
    SetUpBasketry();
}

void P004Basketball::DeleteCreatedPet() {
    for (const auto& h : _createdModeList)
        if (GameObject* go = h.Get()) GameObject::DestroyImmediate(go);
    _createdModeList.clear();
}

// ---- the result ----

void P004Basketball::GameWin() {
    // A second call would open another popup and count another trophy.
    if (m_won) return;
    m_won = true;
    Common::PlaySoundEffect("Common:022");
    GameDataManager::SetP004GetNewTrophy(true);
    SetShown(winParticle.Get(), true);
    engine::ComponentHandle<P004Basketball> self(this);
    GameUtil::DelayCall(kWinPopupDelay, [self] {
        P004Basketball* g = self.Get();
        if (g == nullptr) return;
        // Read before AddTrophyIndex below, so the popup shows the trophy just won: a stored index
        // of 2 shows "jiangbei03" and is then saved as 3.
        const int i = GetTrophyIndex();
        ::GameWin* popup = PopupWindowFactory::Create<::GameWin>();
        GameObject* pet = g->currentPet();
        if (popup) {
            popup->isBasketball = true;
            popup->InitData(g->_currentScore, GetHistoryScore(), g->_earnCoin, pet ? pet->name() : std::string());
            if (g->_isEndless) popup->isNoGiftIcon = true;
            else GameUtil::setDynamicSprite(popup->giftIcon.Get(), "UI/Atlas/trophy", TrophyPicture(i + 1));
            popup->Show();
        }
        // Outside the popup check, so the win is counted and reported even when no popup could be
        // created. Endless wins raise the index too.
        AddTrophyIndex();
        g->BqGameEnd(GameEndType::Success);
    });
}

void P004Basketball::BqGameStart(bool restart) {
    if (BQUtils* bq = BQUtils::Instance()) bq->StartMiniGame(kSceneName);
    // Sends 2 for a restart and 1 for a first start; SuperStart passes false and so sends 1.
    BrindlecapHelper::Track("gameStart", {std::string(kSceneName), std::int64_t(restart ? 2 : 1)});
}

void P004Basketball::BqGameEnd(GameEndType type) {
    BQUtils* bq = BQUtils::Instance();
    if (bq) bq->EndMiniGame(kSceneName);
    // The play time goes out as 0 when there is no BQUtils. The revive count tells how often
    // ContinueGame replaced the pets during this run.
    BrindlecapHelper::Track("gameEnd", {std::string(kSceneName), bq ? bq->playminigametime() : 0.0, std::int64_t(type), std::int64_t(_currentScore), std::int64_t(reviveCount)});
}
