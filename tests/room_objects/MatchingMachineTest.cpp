// The matching machine on the shipped scene "Main", won and placed at its anchor: pets dropped on its
// pots, the pair's match and glow, the run of four working cycles that makes the egg, the wrong pair with
// its complaint every 4 s, a pet picked out of a pot, a tap with a pot empty, and what a drop on a pot
// means for a pet that has not grown up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/graphics/Camera.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "room_objects/Collideable.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/ScriptFromNextFrame.h"
#include "room_objects/SynthesizerToy.h"
#include "room_objects/Touchable.h"
#include "room_objects/ToyBase.h"
#include "app_frame/RZSound2D.h"
#include "shell/CustomEventTriggerListener.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/YQDataMangager.h"
#include "world/AnimalBehaviour.h"
#include "world/SeededRoomFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// "synthesizer" with its kind and the two pets, as the tracking batch writes it.
std::string Synth(int kind, const char* left, const char* right) {
    return "\"v1\":\"" + std::to_string(kind) + "\",\"v2\":\"" + left + "\",\"v3\":\"" + right + "\"";
}

// A toy that only counts the pets handed to it.
class CountingToy : public ToyBase {
public:
    std::vector<AnimalBehaviour*> taken;
    void EquipToy(AnimalBehaviour* animal, bool) override { taken.push_back(animal); }
};

class MatchingMachineTest : public roomtest::SeededRoomFixture {
protected:
    // Grown pet001, pet002 and pet003 away from the machine, and the machine won.
    World* StartWithMachine() {
        SeedPet(AnimalTypes::pet001, 0, -4, -3);
        SeedPet(AnimalTypes::pet002, 1, -2.5f, -3);
        SeedPet(AnimalTypes::pet003, 2, 6, -3);
        SavedData::SetInt("AnimalId", 3);
        YQDataMangager::SetMatchingMachine(1);
        World* room = Start();
        machine = room->machine.Get();
        EXPECT_NE(machine, nullptr);
        return room;
    }
    AnimalBehaviour* Pet(AnimalTypes type) const { return World::instance()->GetAnimalBehaviour(type); }
    // The pet let go over the pot (1 left, 2 right), as the end of a drag does.
    void DropOnPot(AnimalBehaviour* pet, int pot) const {
        GameObject* potGo = (pot == 1 ? machine->leftPotGo : machine->rightPotGo).Get();
        pet->transform()->SetPosition(potGo->transform()->position());
        World::OnAnimalRelease(pet, nullptr);
    }
    std::string RigAnimation() const { return machine->skeletonAnimation->state()->CurrentAnimationName(0); }
    // The clip of the machine's own positional sound.
    std::string MachineSound() const {
        auto* source = machine->gameObject()->GetComponent<engine::AudioSource>();
        return source && source->clip() ? source->clip()->name() : std::string();
    }
    // How often an animation has been started on the machine's rig since this was called first.
    int Started(const std::string& name) {
        if (!m_listening) {
            m_listening = true;
            machine->skeletonAnimation->state()->AddListener([this](const engine::AnimationEvent& e) {
                if (e.type == engine::AnimationEventType::Start) m_started.push_back(e.animationName);
            });
        }
        return int(std::count(m_started.begin(), m_started.end(), name));
    }
    // Tracking events of that name (and parameters), by the tracking client's log of each: its batch is
    // sent, and emptied, while a test runs.
    int Tracked(const std::string& name, const std::string& params = {}) const {
        int n = 0;
        for (const engine::LogMessage& m : logs())
            if (m.condition.find("TRACK-BQ-EVENT:</color> <color=#F020F0>" + name) != std::string::npos &&
                m.condition.find(params) != std::string::npos)
                ++n;
        return n;
    }
    Touchable* MachineTouch() const { return machine->gameObject()->GetComponentInChildren<Touchable>(); }
    HoverFeedback* Hover() const { return machine->gameObject()->GetComponentInChildren<HoverFeedback>(); }
    static bool PotOpen(const engine::ObjectHandle& pot) { return pot->GetComponent<engine::BoxCollider2D>()->enabled(); }
    engine::Vector2 ScreenOf(Vector3 p) const {
        const Vector3 s = World::instance()->gameCamera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }
    // A touch script whose frame 1 is the next frame.
    static void Play(const std::string& text) { roomtouch::PlayFromNextFrame(text); }
    static std::string At(engine::Vector2 p) { return std::to_string(int(p.x)) + " " + std::to_string(int(p.y)); }
    SynthesizerToy* machine = nullptr;

private:
    bool m_listening = false;
    std::vector<std::string> m_started;
};

// The room's stage with two grown pets: both dropped on the pots, the pair matches pet016,
// which nobody owns; a tap on the machine runs it, and four working cycles later pet016 is owned, its egg
// stands at the first free egg spot and the pets walk off.
TEST_F(MatchingMachineTest, TwoPetsDroppedOnThePotsMatchAndATapMakesTheEggAfterFourCycles) {
    World* room = StartWithMachine();
    GameObject* anchor = room->FindAnchor("Compound_pos");
    const Vector3 at = machine->transform()->position();
    EXPECT_NEAR(at.x, anchor->transform()->position().x, 1e-4);
    EXPECT_NEAR(at.z, anchor->transform()->position().y * World::kDepthRatio, 1e-4);
    EXPECT_EQ(RigAnimation(), "aniIdle");
    ASSERT_FALSE(GameDataManager::IsOwnPet("pet016"));

    AnimalBehaviour* first = Pet(AnimalTypes::pet001);
    AnimalBehaviour* second = Pet(AnimalTypes::pet002);
    DropOnPot(first, 1);
    EXPECT_EQ(first->state(), AnimalState::InPod);
    EXPECT_EQ(machine->_leftAnimGo.Get(), first);
    EXPECT_FALSE(machine->_canSuccess);
    DropOnPot(second, 2);
    ASSERT_EQ(machine->_rightAnimGo.Get(), second);
    EXPECT_TRUE(machine->_canSuccess);
    EXPECT_EQ(machine->_resultKey, "pet016");
    EXPECT_EQ(RigAnimation(), "aniCorrect");
    EXPECT_EQ(MachineSound(), "compound_success");
    EXPECT_FALSE(Hover()->canHover);
    EXPECT_FALSE(Hover()->canScale);
    EXPECT_EQ(Tracked("synthesizer"), 0);

    bool ownedBeforeEgg = false;
    machine->OnCompositeEnd = [&](AnimalBehaviour* l, AnimalBehaviour* r, const std::string& key) {
        ownedBeforeEgg = l == first && r == second && key == "pet016" && GameDataManager::IsOwnPet("pet016") &&
            GameObject::Find("AnimalBaby_pet016") == nullptr;
    };
    const Vector3 spot = room->GetEggXPos(-1);
    // A tap on the machine's front, below the pots, through the room's touch router.
    const engine::Vector2 front = ScreenOf(at + Vector3{0, 0.3f, 0});
    Play("1 touch 0 " + At(front) + "\n3 lift 0 " + At(front) + "\n");
    Step(2);
    ASSERT_TRUE(machine->running());
    EXPECT_EQ(RigAnimation(), "aniClick");
    EXPECT_EQ(MachineSound(), "compound_run");
    EXPECT_EQ(Tracked("synthesizer", Synth(0, "pet001", "pet002")), 1);
    EXPECT_EQ(Tracked("synthesizer", Synth(1, "pet001", "pet002")), 1);
    EXPECT_FALSE(PotOpen(machine->leftPotGo));
    EXPECT_FALSE(first->touchableCollider->enabled());
    EXPECT_FALSE(second->touchableCollider->enabled());

    // A second tap while it works changes nothing.
    Run(1.0);
    machine->OnClickStart();
    EXPECT_EQ(Tracked("synthesizer"), 2);
    // Two cycles of 0.75 s and a bit.
    Run(1.1);
    EXPECT_EQ(machine->_playCount, 2);
    EXPECT_FALSE(GameDataManager::IsOwnPet("pet016"));
    EXPECT_EQ(GameObject::Find("AnimalBaby_pet016"), nullptr);
    ASSERT_TRUE(RunUntil([&] { return !machine->running(); }, 1.5));

    EXPECT_EQ(machine->_playCount, 4);
    EXPECT_TRUE(ownedBeforeEgg);
    EXPECT_TRUE(GameDataManager::IsOwnPet("pet016"));
    GameObject* egg = GameObject::Find("AnimalBaby_pet016");
    ASSERT_NE(egg, nullptr);
    EXPECT_NEAR(egg->transform()->position().x, spot.x, 1e-3);
    EXPECT_NEAR(egg->transform()->position().z, spot.y * World::kDepthRatio, 1e-3);
    EXPECT_EQ(SavedData::GetInt("animal_16", -1), 0);
    // The egg stores its life type on its first frame.
    Step();
    EXPECT_EQ(SavedData::GetInt("pet016", -1), 0);
    EXPECT_EQ(SavedData::GetInt("pet016Number", -1), 3);
    EXPECT_EQ(SavedData::GetInt("AnimalId", -1), 4);
    EXPECT_EQ(Tracked("unlockItem", R"("v1":"8","v2":"Main","v3":"pet016","v4":"petegg","v5":"pet016")"), 1);
    EXPECT_EQ(RigAnimation(), "aniIdle");
    EXPECT_EQ(machine->_leftAnimGo.Get(), nullptr);
    EXPECT_EQ(machine->_rightAnimGo.Get(), nullptr);
    EXPECT_TRUE(PotOpen(machine->leftPotGo));
    EXPECT_TRUE(PotOpen(machine->rightPotGo));
    for (AnimalBehaviour* pet : {first, second}) {
        EXPECT_EQ(pet->state(), AnimalState::Walking);
        EXPECT_TRUE(pet->touchableCollider->enabled());
        EXPECT_TRUE(pet->rb->useGravity());
        EXPECT_FALSE(pet->rb->isKinematic());
    }
    EXPECT_TRUE(Hover()->canHover);
    // No fifth cycle: the machine stays idle.
    Run(2.0);
    EXPECT_EQ(machine->_playCount, 4);
    EXPECT_EQ(Tracked("unlockItem", R"("v1":"8")"), 1);
}

// The parents in the other order match the same recipe; an owned result gives way to a later recipe for
// the same pair, and with none left the pair is wrong.
TEST_F(MatchingMachineTest, APairMatchesInEitherOrderAndSkipsRecipesWhoseResultIsOwned) {
    StartWithMachine();
    const auto recipe = [](const char* a, const char* b, const char* result) {
        SynthesizerToy::AnimCompositeData r;
        r.SetParent(a, b);
        r._result = result;
        return r;
    };
    machine->_compositeDatas = {recipe("pet003", "pet004", "pet018"), recipe("pet001", "pet002", "pet016"),
                                recipe("pet002", "pet001", "pet017")};
    struct Case {
        std::vector<const char*> owned;
        bool match;
        const char* result;
    };
    for (const Case& c : {Case{{}, true, "pet016"}, Case{{"pet016"}, true, "pet017"}, Case{{"pet016", "pet017"}, false, ""}}) {
        for (const char* key : c.owned) GameDataManager::SetOwnPet(key, false);
        machine->_resultKey.clear();
        DropOnPot(Pet(AnimalTypes::pet002), 1);
        DropOnPot(Pet(AnimalTypes::pet001), 2);
        EXPECT_EQ(machine->_canSuccess, c.match) << c.result;
        EXPECT_EQ(machine->_resultKey, c.result);
        EXPECT_EQ(RigAnimation(), c.match ? "aniCorrect" : "aniWrong") << c.result;
        machine->LetAnimGo(Pet(AnimalTypes::pet002));
        machine->LetAnimGo(Pet(AnimalTypes::pet001));
    }
    EXPECT_EQ(Tracked("synthesizer", Synth(2, "pet002", "pet001")), 1);
}

// A wrong pair shakes the machine and complains at once (reported once), then again every 4 s while both
// pots are full; a tap repeats the complaint; taking a pet out ends it.
TEST_F(MatchingMachineTest, AWrongPairComplainsEvery4SecondsUntilAPetLeaves) {
    StartWithMachine();
    Started("aniWrong");
    DropOnPot(Pet(AnimalTypes::pet001), 1);
    DropOnPot(Pet(AnimalTypes::pet003), 2);
    EXPECT_FALSE(machine->_canSuccess);
    // The rig hands out its start events on its next frame.
    Step();
    EXPECT_EQ(Started("aniWrong"), 1);
    EXPECT_EQ(MachineSound(), "compound_loss");
    EXPECT_EQ(Tracked("synthesizer", Synth(2, "pet001", "pet003")), 1);
    Run(3.9);
    EXPECT_EQ(Started("aniWrong"), 1);
    Run(0.2);
    EXPECT_EQ(Started("aniWrong"), 2);
    Run(4.0);
    EXPECT_EQ(Started("aniWrong"), 3);
    EXPECT_EQ(Tracked("synthesizer"), 1);

    // The tap complains at once and the 4 s count starts again from there.
    machine->OnClickStart();
    Step();
    EXPECT_EQ(Started("aniWrong"), 4);
    EXPECT_EQ(Tracked("synthesizer", Synth(2, "pet001", "pet003")), 2);
    EXPECT_FALSE(machine->running());
    Run(3.9);
    EXPECT_EQ(Started("aniWrong"), 4);

    machine->LetAnimGo(Pet(AnimalTypes::pet003));
    Run(9.0);
    EXPECT_EQ(Started("aniWrong"), 4);
}

// A pet the player picks out of a pot is let go on the next frame and stays on the finger; dropped on
// the other, full pot, it takes that pot and the pet there walks off.
TEST_F(MatchingMachineTest, APetPickedOutOfAPotKeepsItsDragAndTakesAFullPotFromItsPet) {
    StartWithMachine();
    AnimalBehaviour* first = Pet(AnimalTypes::pet001);
    AnimalBehaviour* second = Pet(AnimalTypes::pet002);
    DropOnPot(first, 1);
    DropOnPot(second, 2);
    ASSERT_TRUE(machine->_canSuccess);

    // Down on the pet in the left pot: it sits in front of the machine, so the finger takes the pet.
    const engine::Vector2 on = ScreenOf(first->transform()->position() + Vector3{0, 0.5f, 0});
    const engine::Vector2 over = ScreenOf(machine->rightPotGo->transform()->position() + Vector3{0, 0.5f, 0});
    // The physics step takes the pets' new depth.
    Step(3);
    Play("1 touch 0 " + At(on) + "\n4 drag 0 " + At(over) + "\n");
    Step(3);
    EXPECT_EQ(first->state(), AnimalState::Dragging);
    EXPECT_EQ(machine->_leftAnimGo.Get(), nullptr);
    EXPECT_TRUE(PotOpen(machine->leftPotGo));
    EXPECT_TRUE(Hover()->canHover);
    EXPECT_EQ(machine->_lastAnimGo.Get(), first->gameObject());
    EXPECT_FALSE(machine->running());

    Step(45);
    EXPECT_EQ(first->state(), AnimalState::Dragging);
    Play("1 lift 0 " + At(over) + "\n");
    Step(2);
    EXPECT_EQ(machine->_rightAnimGo.Get(), first);
    EXPECT_EQ(first->state(), AnimalState::InPod);
    EXPECT_EQ(second->state(), AnimalState::Walking);
    EXPECT_EQ(machine->_leftAnimGo.Get(), nullptr);
    EXPECT_EQ(machine->_lastAnimGo.Get(), second->gameObject());
}

// With a pot empty, a tap on the machine and a click on its start button only play the tap sound and
// bounce it: nothing runs and nothing is reported.
TEST_F(MatchingMachineTest, ATapOrTheStartButtonWithAPotEmptyOnlyBounces) {
    StartWithMachine();
    DropOnPot(Pet(AnimalTypes::pet001), 1);
    const Vector3 rest = machine->transform()->localScale();
    for (int way = 0; way < 2; ++way) {
        if (way == 0) MachineTouch()->Touch(nullptr);
        else Custom::EventTriggerListener::Get(machine->_startButton.Get())->OnPointerClick(nullptr);
        EXPECT_TRUE(RZSound2D::IsPlaySoundEffect("Common:010")) << way;
        Step(5);
        EXPECT_GT(machine->transform()->localScale().x, rest.x * 1.05f) << way;
        Run(1.0);
        EXPECT_NEAR(machine->transform()->localScale().x, rest.x, 1e-4) << way;
        EXPECT_FALSE(machine->running());
        EXPECT_EQ(RigAnimation(), "aniIdle");
    }
    EXPECT_EQ(Tracked("synthesizer"), 0);
}

// Where a pot lies over a toy, a grown pet goes into the pot; a pet still in its Baby stage is not put
// into the machine and goes to the toy instead.
TEST_F(MatchingMachineTest, APotOverAToyTakesAGrownPetAndLeavesABabyToTheToy) {
    SeedPet(AnimalTypes::pet004, 3, 10, -3);
    SavedData::SetInt("pet004", int(AnimalLifeTypes::Baby));
    World* room = StartWithMachine();
    GameObject* toyGo = GameObject::Create("TestToy", room->gameParent.Get());
    toyGo->transform()->SetPosition(machine->leftPotGo->transform()->position() + Vector3{0, 0, -5});
    auto* toy = toyGo->AddComponent<CountingToy>();
    toyGo->AddComponent<engine::BoxCollider2D>()->SetSize({1.5f, 1.5f});
    toyGo->AddComponent<Collideable>()->toy = engine::ComponentHandle<ToyBase>(toy);
    Step();

    struct Case {
        AnimalTypes pet;
        bool intoPot;
    };
    for (const Case& c : {Case{AnimalTypes::pet004, false}, Case{AnimalTypes::pet001, true}}) {
        AnimalBehaviour* pet = Pet(c.pet);
        ASSERT_NE(pet, nullptr);
        toy->taken.clear();
        DropOnPot(pet, 1);
        EXPECT_EQ(machine->_leftAnimGo.Get() == pet, c.intoPot) << AnimalTypeName(c.pet);
        EXPECT_EQ(toy->taken.size(), c.intoPot ? 0u : 1u) << AnimalTypeName(c.pet);
    }
}

} // namespace
