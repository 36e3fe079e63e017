#pragma once
// The conversations of two grown characters that bumped into each other: two pets (AnimalDialog), two
// girls (TovraDialog) or a pet and a girl (AnimalTovraDialog). The character that started one keeps it
// and advances it once a frame from its own per-frame step; the conversation sets both partners Talking,
// gives them their turns (a talk, look and emotion animation of 2.5 to 5 s) and sets them Walking again.
//
// A Long conversation alternates: one side acts while the other listens, `iterations` turns in all. In
// a Short one both act at once and each walks on when its own turn ends.
//
// The partners are held as handles: a partner removed from the room while the conversation runs ends it
// at its next step, and the partner still there walks on (so nobody is left Talking for ever). A
// partner that stops talking (picked up by the player) ends a Long conversation the same way.
// Main thread only.

#include <functional>

#include "engine/scene/ObjectHandle.h"

class AnimalBehaviour;
class TovraBehaviour;

enum class AnimalDialogState : int {
    Dismissed = 0,
    InProgress = 1,
    Completed = 2
};
enum class DialogType : int {
    Short = 0,
    Long = 1
};
// The kind of a turn.
enum class DialogAction : int {
    Animation = 0,
    Emoji = 1
};
// The side that listens; the other acts.
enum class WaitingSide : int {
    Left = 0,
    Right = 1
};
using TovraDialogState = AnimalDialogState;
using TovraDialogType = DialogType;
using TovraWaitingSide = WaitingSide;

// What every conversation holds besides its partners.
struct DialogCommon {
    AnimalDialogState state = AnimalDialogState::Dismissed;
    DialogType dialogType = DialogType::Short;
    WaitingSide waitingSide = WaitingSide::Left;
    float animalLeftTimer = 1;
    float animalRightTimer = 1;
    float communicateMin = 2.5f;
    float communicateMax = 5;
    float minCommunicateAngle = 30;
    float maxCommunicateAngle = 150;
    int minIterations = 2;
    int maxIterations = 5;
    int iterations = 1;
    int iterationCount = 0;
    std::function<void()> CommunicateEndAction;

    void StartDialog() { state = AnimalDialogState::InProgress; }

protected:
    // The turn lengths, the kind and the number of turns, drawn at the start.
    void DrawTimersAndKind();
    void Complete();
};

// Two characters of one kind.
template <class Character>
class PairDialog : public DialogCommon {
public:
    engine::ComponentHandle<Character> animalLeft;
    engine::ComponentHandle<Character> animalRight;

    // animal1 starts; angle is between +x and the vector from animal1 to animal2, in degrees.
    void Init(Character* animal1, Character* animal2, float angle);
    // The per-frame step, by the frame's time.
    void Update();
    void Step(float dt);
    void InitNewDialogAction(Character* character);
    void WaitForResponse(Character* character);
    void EndDialog();
    // The starter is leaving the room: the partner walks on and the conversation ends.
    void PartnerLeaving(const Character* leaving);

private:
    bool IsLeft(const Character* c) const { return animalLeft.Get() == c; }
    void StepLong(float dt);
    void StepShort(float dt);
};

class AnimalDialog : public PairDialog<AnimalBehaviour> {};
class TovraDialog : public PairDialog<TovraBehaviour> {};

// A pet and a girl: either animalLeft with tovraRight or tovraLeft with animalRight.
class AnimalTovraDialog : public DialogCommon {
public:
    engine::ComponentHandle<AnimalBehaviour> animalLeft;
    engine::ComponentHandle<AnimalBehaviour> animalRight;
    engine::ComponentHandle<TovraBehaviour> tovraLeft;
    engine::ComponentHandle<TovraBehaviour> tovraRight;

    // animal1 is the pet that started, animal2 the girl.
    void Init(AnimalBehaviour* animal1, TovraBehaviour* animal2, float angle);
    void Update();
    void Step(float dt);
    void InitNewDialogAction(AnimalBehaviour* pet);
    void InitNewDialogAction(TovraBehaviour* girl);
    void WaitForResponse(AnimalBehaviour* pet);
    void WaitForResponse(TovraBehaviour* girl);
    void EndDialog();
    void PartnerLeaving(const AnimalBehaviour* leaving);

private:
    AnimalBehaviour* Pet() const;
    TovraBehaviour* Girl() const;
    bool PetOnLeft() const { return !animalLeft.isNone(); }
};
