#pragma once
// The matching machine: two pots that each take a grown pet dropped on them. A pair that a recipe of the
// pet table makes into a pet the player does not own yet lights the machine up; a tap on it then runs
// four cycles of its working animation, after which the new pet is owned and its egg stands in the room.
// A wrong pair shakes the machine and complains again every 4 s until a pet leaves its pot. The hint
// bubble above it names a partner for the pet in a pot, or cycles through a pair that could be combined.
//
// A pet taken out of its pot by the player (its state is no longer InPod) is let go on the next frame and
// keeps the drag that took it. While the machine runs, the pots and both pets take no touches, and a
// further tap on the machine does nothing. The recipes are also read, without a machine, by the egg shop.
// Main thread only: per-frame steps, tween callbacks and the rig's animation events.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ObjectHandle.h"
#include "engine/skeleton/AnimationState.h"
#include "room_objects/ToyBase.h"

namespace engine {
class FieldTable;
class GameObject;
class SkeletonAnimation;
} // namespace engine
class AnimalBehaviour;
class HoverFeedback;
class SynthesizerToyTip;

class SynthesizerToy : public ToyBase {
public:
    class AnimCompositeData {
    public:
        std::string ani1, ani2, _result;

        // Either order of the two parents.
        bool CanComposite(const std::string& p1, const std::string& p2) const {
            return (ani1 == p1 && ani2 == p2) || (ani1 == p2 && ani2 == p1);
        }
        bool HasAny(const std::string& parent) const { return parent == ani1 || parent == ani2; }
        const std::string& GetOther(const std::string& parent) const { return ani1 == parent ? ani2 : ani1; }
        const std::string& GetResult() const { return _result; }
        void SetParent(const std::string& p1, const std::string& p2) {
            ani1 = p1;
            ani2 = p2;
        }
    };

    // The kinds of the "synthesizer" tracking event.
    enum class BqType : int {
        Click = 0,
        Success = 1,
        Error = 2
    };

    static constexpr const char* kErrorTweenerId = "PlayErrorTweener";
    static constexpr float kErrorRepeatSeconds = 4.0f;
    // The working animation's cycles before the egg comes.
    static constexpr int kWorkingCycles = 4;
    // The icons of the hint bubble are cut from this atlas.
    static constexpr const char* kIconAtlas = "UI/Atlas/peteggs";

    static const engine::FieldTable& Fields();

    // Every row of type 3 of the current pet table, in table order; a value without "#" gives a recipe
    // with an empty second parent (logged), which nothing matches.
    static std::vector<AnimCompositeData> CollectPairData();

    engine::ComponentHandle<engine::SkeletonAnimation> skeletonAnimation;
    std::string successAnimName = "aniCorrect";
    std::string failedAnimName = "aniWrong";
    std::string idleAniName = "aniIdle";
    std::string runningAnimName = "aniClick";
    engine::ObjectHandle leftPotGo, rightPotGo;
    engine::ObjectHandle _startButton;
    engine::ComponentHandle<AnimalBehaviour> _leftAnimGo, _rightAnimGo;
    engine::ObjectHandle _lastAnimGo;
    bool _canSuccess = false;
    std::string _resultKey;
    int _playCount = 0;
    std::vector<AnimCompositeData> _compositeDatas;
    engine::ComponentHandle<SynthesizerToyTip> tip;
    // Raised with (left pet, right pet, result key) after a combination.
    std::function<void(AnimalBehaviour*, AnimalBehaviour*, const std::string&)> OnCompositeEnd;

    void PutInLeftAnim(AnimalBehaviour* pet);
    void PutInRightAnim(AnimalBehaviour* pet);
    // A tap on the machine: with both pots full it starts, else it only bounces.
    void OnClickStart();
    void StartMachine();
    void LetAnimGo(AnimalBehaviour* pet);
    void Check();
    void CompoundEnd();
    void EnableHover();
    void DisableHover();
    void ShowMachineCompositeTip(const std::string& key);
    // The working animation is on: from the start until its fourth cycle has completed.
    bool running() const { return m_running; }

    // The pots take pets, the frame never does: a pet bumping into the machine or dropped on its body
    // stays where it is, so the frame's state stays Empty.
    void EquipToy(AnimalBehaviour* animal, bool selfEquipped) override;

protected:
    void Start() override;
    // The machine's own per-frame step in place of the frame's, which has nothing to do for a toy that
    // never takes a pet.
    void Update() override;
    void OnDestroy() override;

private:
    void PutIn(engine::ComponentHandle<AnimalBehaviour>& pot, engine::GameObject* potGo, AnimalBehaviour* pet);
    void PlayMachineIdleAnim();
    void PlayAnim(const std::string& name, bool loop);
    void PlayError();
    void StartErrorRepeat();
    static void StopErrorRepeat();
    void Bounce();
    void PlaySound3D(const char* key);
    void OnRigEvent(const engine::AnimationEvent& e);
    void WorkingCycleDone();
    void SetPotCollider(engine::GameObject* potGo, bool on);
    static void SetPetTouchable(AnimalBehaviour* pet, bool on);
    void Track(BqType type);
    bool bothFull() const;
    void GiveTipItsAtlas();
    HoverFeedback* Hover();

    bool m_running = false;
    engine::AnimationState* m_listenedState = nullptr;
    engine::AnimationState::ListenerId m_listener{};
};
