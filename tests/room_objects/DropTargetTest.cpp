// Drop targets on the shipped scene "Main": what a released pet or Tovra lands in (the bed, the two
// dress stations), the send to the dress-up page and the return from it, the hover feedback's tap and
// swipe, and the two collision relays.
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/Collideable.h"
#include "room_objects/CollisionBase.h"
#include "room_objects/CollisionDetector.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/Touchable.h"
#include "room_objects/ToyBase.h"
#include "shell/GameDataManager.h"
#include "shell/LoadingScene.h"
#include "shell/PBase.h"
#include "shell/YQDataMangager.h"
#include "world/AnimalAI.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"
#include "world/TovraBehaviour.h"
#include "world/SeededRoomFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

engine::Prefs& Prefs() { return engine::Prefs::Shared(); }

// Each test sets saved pets, girls and preferences first and only then calls Start, since the room
// takes them in as it comes up. The drops skip the drag: they place the character and call the
// World's release handler, which then has to find the target from where the character stands.
class DropTargetTest : public roomtest::SeededRoomFixture {
protected:
    void SetUp() override {
        SeededRoomFixture::SetUp();
        LoadingScene::Register();
    }
    void TearDown() override {
        // Both are static and outlive a test. A loading flag left true by a finished send would
        // break the next test's check that loading has not begun yet.
        LoadingScene::IsLoading = false;
        LoadingScene::sNextScene.clear();
        SeededRoomFixture::TearDown();
    }
    // The drop target of a dress station placed by the room.
    static Collideable* Station(const char* name) {
        // Matches the start of the name, so a suffix after it does not matter. The first match
        // wins and the result is null when no such station stands in the room, so callers check it
        // or compare against it.
        for (auto* c : engine::GameObject::FindObjectsOfType<Collideable>())
            if (c->gameObject()->name().rfind(name, 0) == 0) return c;
        return nullptr;
    }
    // The lift is added to the target's own position in world units, because its pivot need not
    // lie inside its collider.
    static void DropOn(AnimalBehaviour* pet, const GameObject* target, float lift) {
        pet->transform()->SetPosition(target->transform()->position() + Vector3{0, lift, 0});
        World::OnAnimalRelease(pet, nullptr);
    }
    // The girl let go at the target's place (as her drag's end does); a drop target is checked to lie
    // under her there, her own touch collider aside.
    static void DropOn(TovraBehaviour* girl, const GameObject* target, float lift) {
        const Vector3 at = target->transform()->position() + Vector3{0, lift, 0};
        girl->transform()->SetPosition(at);
        // Her own collider also covers this point and could be the one returned. It goes back on
        // before the release, so the handler meets her as she is in play.
        girl->touchableCollider->SetEnabled(false);
        engine::Collider2D* hit = engine::Physics2D::OverlapPoint({at.x, at.y});
        girl->touchableCollider->SetEnabled(true);
        // A fatal check in a helper leaves only the helper: the release is then skipped, but the
        // calling test runs on.
        ASSERT_NE(hit, nullptr) << target->name();
        EXPECT_NE(hit->gameObject()->GetComponent<Collideable>(), nullptr) << hit->gameObject()->name();
        World::OnTovraRelease(girl, nullptr);
    }
    // Looks through inactive children too and matches part of the name, so it tells that the
    // effect was attached, not that it is playing.
    static bool HasParticle(const GameObject* on, const std::string& name) {
        for (auto* ps : on->GetComponentsInChildren<engine::ParticleSystem>(true))
            if (ps->gameObject()->name().find(name) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DropTargetTest, APetOnThePetStationGoesToDressUpAndOneOnThePersonStationStays) {
    SeedPet(AnimalTypes::pet001, 0, -12, -3);
    SeedPet(AnimalTypes::pet003, 1, 12, -3);
    YQDataMangager::SetPetDress(1);
    YQDataMangager::SetTovraDress(1);
    // Left by a person's dress-up that was not finished.
    Prefs().SetInt("GameInP001TovraType", 2);
    World* room = Start();
    Collideable* petStation = Station("Pet_dress");
    Collideable* personStation = Station("Tovra_dress");
    ASSERT_NE(petStation, nullptr);
    ASSERT_NE(personStation, nullptr);
    EXPECT_EQ(petStation->toy->toy_type, ToyType::PetDress);
    EXPECT_EQ(personStation->toy->toy_type, ToyType::TovraDress);

    AnimalBehaviour* other = room->GetAnimalBehaviour(AnimalTypes::pet003);
    // The refused drop has to come first. The accepted one raises popupActive and fills the pet
    // type, after which these checks could no longer show a refusal.
    DropOn(other, personStation->gameObject(), 1.0f);
    EXPECT_FALSE(room->popupActive);
    EXPECT_NE(other->state(), AnimalState::None);
    EXPECT_EQ(Prefs().GetInt("GameInP001PetType", 0), 0);

    AnimalBehaviour* pet = room->GetAnimalBehaviour(AnimalTypes::pet001);
    DropOn(pet, petStation->gameObject(), 1.0f);
    EXPECT_EQ(Prefs().GetString("ChoosedNpcName", ""), "pet001");
    EXPECT_EQ(Prefs().GetInt("GameInP001PetType", 0), 1);
    // The default of -1 tells a stored 0 from a missing key. The 2 left over above must be
    // overwritten with 0, because the return from dress-up reads the person before the pet and
    // would otherwise place a girl instead of this pet.
    EXPECT_EQ(Prefs().GetInt("GameInP001TovraType", -1), 0);
    EXPECT_TRUE(room->popupActive);
    ASSERT_NE(PBase::EventSystem.Get(), nullptr);
    EXPECT_FALSE(PBase::EventSystem->activeSelf());
    // State None and no gravity keep the pet where it was dropped while its particles play and the
    // page has yet to load.
    EXPECT_EQ(pet->state(), AnimalState::None);
    EXPECT_FALSE(pet->rb->useGravity());
    EXPECT_TRUE(HasParticle(pet->gameObject(), "main_pet_clothe"));
    // Sixty steps make one second. The load is due about a second after the drop, so it must not
    // have begun at step 58 and must have by step 61, which leaves a frame or two of play on
    // either side.
    Step(58);
    EXPECT_FALSE(LoadingScene::IsLoading);
    Step(3);
    EXPECT_TRUE(LoadingScene::IsLoading);
    EXPECT_EQ(LoadingScene::sNextScene, "p001_dress");
}

TEST_F(DropTargetTest, ATovraIsTakenOnlyByThePersonStation) {
    YQDataMangager::SetPetDress(1);
    YQDataMangager::SetTovraDress(1);
    World* room = Start();
    // The call gets the type as an argument, so a bare object with a body is enough here and no
    // grown girl has to be seeded.
    GameObject* girl = GameObject::Create("Tovra_tovra002", room->gameParent.Get());
    girl->AddComponent<engine::Rigidbody>();
    int stopped = 0;
    auto stop = [&] { ++stopped; };
    Collideable* bed = room->bedBehaviours[0]->GetComponent<Collideable>();
    // The cast is needed because all entries of a braced list must have one type for the loop to
    // deduce it. The null entry stands for a release over no target at all.
    for (Collideable* target : {bed, Station("Pet_dress"), static_cast<Collideable*>(nullptr)}) {
        EXPECT_FALSE(World::TryEquipTovraNew(target, girl, TovraTypes::tovra002, stop));
        EXPECT_FALSE(room->popupActive);
    }
    EXPECT_EQ(stopped, 0);
    EXPECT_TRUE(World::TryEquipTovraNew(Station("Tovra_dress"), girl, TovraTypes::tovra002, stop));
    // The callback runs once, on the accepted drop; the three refusals before it left the count at
    // 0.
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(Prefs().GetString("ChoosedNpcName", ""), "Atovra_b");
    EXPECT_EQ(Prefs().GetInt("GameInP001TovraType", 0), 2);
    EXPECT_TRUE(room->popupActive);
    EXPECT_TRUE(HasParticle(girl, "main_person_clothe"));
    Step(61);
    EXPECT_EQ(LoadingScene::sNextScene, "p001_dress");
}

TEST_F(DropTargetTest, AGrownGirlDroppedOnAToyABedAPotOrThePetStationStaysAndThePersonStationSendsHerToDressUp) {
    SeedTovra(TovraTypes::tovra002, 0, 0, -3);
    YQDataMangager::SetPetDress(1);
    YQDataMangager::SetTovraDress(1);
    World* room = Start();
    TovraBehaviour* girl = room->GetTovraBehaviour(TovraTypes::tovra002);
    ASSERT_NE(girl, nullptr);
    // A toy and a pot of the machine, each a drop target of its own, far from the room's objects.
    auto target = [&](const char* name, float x) {
        GameObject* obj = GameObject::Create(name, room->gameParent.Get());
        obj->transform()->SetPosition({x, 2, 0});
        obj->AddComponent<engine::BoxCollider2D>()->SetSize({2, 2});
        auto* toy = obj->AddComponent<ToyBase>();
        toy->toy_type = ToyType::Treadmill;
        obj->AddComponent<Collideable>()->toy = engine::ComponentHandle<ToyBase>(toy);
        return obj;
    };
    GameObject* toy = target("Treadmill", 40);
    GameObject* pot = target("pod1_snap", 45);
    Step(2);
    const struct {
        const char* what;
        const GameObject* obj;
        float lift;
    } stays[] = {{"toy", toy, 0}, {"pot", pot, 0}, {"bed", room->bedBehaviours[0]->gameObject(), 0.5f}, {"pet station", Station("Pet_dress")->gameObject(), 1.0f}};
    for (const auto& c : stays) {
        SCOPED_TRACE(c.what);
        // Set again before each drop, so that finding the same state afterwards proves the drop
        // left her alone; a send would have put her in None.
        girl->SetState(TovraState::GetBackUp);
        DropOn(girl, c.obj, c.lift);
        EXPECT_EQ(girl->state(), TovraState::GetBackUp);
        EXPECT_FALSE(room->popupActive);
        EXPECT_EQ(Prefs().GetInt("GameInP001TovraType", 0), 0);
        EXPECT_FALSE(HasParticle(girl->gameObject(), "main_person_clothe"));
    }
    EXPECT_EQ(toy->GetComponent<ToyBase>()->toy_type, ToyType::Treadmill);

    // The person station, reached through her own drag's end.
    GameObject* station = Station("Tovra_dress")->gameObject();
    // She is moved before the touch is made, because the finger's screen point is worked out from
    // her position. The finger then stays still, so the drag ends over the station.
    girl->transform()->SetPosition(station->transform()->position() + Vector3{0, 1.0f, 0});
    girl->SetState(TovraState::Waiting);
    const Vector3 screen = room->gameCamera->WorldToScreenPoint(girl->transform()->position());
    engine::Touch t;
    t.fingerId = 1;
    t.position = {screen.x, screen.y};
    t.phase = engine::TouchPhase::Began;
    auto finger = std::make_shared<DarnTouch>(t, room->gameCamera.Get());
    girl->OnTouch(finger);
    ASSERT_EQ(girl->state(), TovraState::Dragging);
    // The girl follows this same shared finger object, so changing its phase here is enough; she
    // acts on it in the next frame.
    finger->touch.phase = engine::TouchPhase::Ended;
    Step(1);
    EXPECT_EQ(girl->state(), TovraState::None);
    EXPECT_EQ(Prefs().GetString("ChoosedNpcName", ""), "Atovra_b");
    EXPECT_EQ(Prefs().GetInt("GameInP001TovraType", 0), 2);
    EXPECT_TRUE(room->popupActive);
    EXPECT_FALSE(PBase::EventSystem->activeSelf());
    EXPECT_TRUE(HasParticle(girl->gameObject(), "main_person_clothe"));
    EXPECT_FALSE(girl->rb->useGravity());
    Step(62);
    EXPECT_EQ(LoadingScene::sNextScene, "p001_dress");
}

TEST_F(DropTargetTest, BackFromDressUpTheGirlStandsAtHerStationWithHerClothParticlesHalfASecondLater) {
    SeedTovra(TovraTypes::tovra003, 0, 6, -3);
    // A pet type left from an earlier send does not take her place: the person is read first.
    SeedPet(AnimalTypes::pet001, 0, -12, -3);
    // The last page and the success flag together make the start look like a return from dress-up.
    // They have to be in place before Start, which does the placing.
    PBase::s_lastGameNumber = PageNumber::P001;
    Prefs().SetInt("IsDressSuccess", 1);
    Prefs().SetInt("GameInP001TovraType", 3);
    Prefs().SetInt("GameInP001PetType", 1);
    World* room = Start();
    TovraBehaviour* girl = room->GetTovraBehaviour(TovraTypes::tovra003);
    ASSERT_NE(girl, nullptr);
    const Vector3 anchor = room->FindAnchor("TovraDress_pos")->transform()->position();
    EXPECT_NEAR(girl->transform()->position().x, anchor.x, 1e-3);
    // The anchor is a point in the picture plane, so its height y is turned into floor depth z by
    // the depth ratio.
    EXPECT_NEAR(girl->transform()->position().z, anchor.y * World::kDepthRatio, 1e-3);
    EXPECT_EQ(Prefs().GetInt("GameInP001TovraType", -1), 0);
    // Only the person's type is used up by this return; the pet's stays 1 and the pet keeps its
    // seeded place at x -12.
    EXPECT_EQ(Prefs().GetInt("GameInP001PetType", -1), 1);
    const Vector3 petAt = room->GetAnimalBehaviour(AnimalTypes::pet001)->transform()->position();
    EXPECT_NEAR(petAt.x, -12, 0.1);
    EXPECT_FALSE(HasParticle(girl->gameObject(), "main_person_clothe"));
    Step(30);
    EXPECT_TRUE(HasParticle(girl->gameObject(), "main_person_clothe"));
}

TEST_F(DropTargetTest, BackFromDressUpThePetStandsAtItsStationWithItsClothParticlesHalfASecondLater) {
    SeedPet(AnimalTypes::pet001, 0, -12, -3);
    PBase::s_lastGameNumber = PageNumber::P001;
    Prefs().SetInt("IsDressSuccess", 1);
    // No person type is set here, so the pet's own type decides who is placed.
    Prefs().SetInt("GameInP001PetType", 1);
    World* room = Start();
    AnimalBehaviour* pet = room->GetAnimalBehaviour(AnimalTypes::pet001);
    const Vector3 anchor = room->FindAnchor("PetDress_pos")->transform()->position();
    EXPECT_NEAR(pet->transform()->position().x, anchor.x, 1e-3);
    EXPECT_NEAR(pet->transform()->position().z, anchor.y * World::kDepthRatio, 1e-3);
    // The flag is cleared once used, so a later start does not count as another return.
    EXPECT_EQ(Prefs().GetInt("IsDressSuccess", -1), 0);
    EXPECT_FALSE(HasParticle(pet->gameObject(), "main_pet_clothe"));
    Step(30);
    EXPECT_TRUE(HasParticle(pet->gameObject(), "main_pet_clothe"));
}

TEST_F(DropTargetTest, ATapOnTheBedBouncesItOnceWithItsSoundAndASwipeDoesNot) {
    World* room = Start();
    BedBehaviour* bed = room->bedBehaviours[0].Get();
    HoverFeedback* hover = bed->hoverFeedback.Get();
    engine::Camera* cam = room->gameCamera.Get();
    // The swipe goes first, so the tap also shows that a swipe leaves nothing behind that would
    // hold back the next bounce.
    for (bool swipe : {true, false}) {
        engine::Touch t;
        t.position = {900, 400};
        t.phase = engine::TouchPhase::Began;
        auto finger = std::make_shared<DarnTouch>(t, cam);
        bed->OnTouch(finger);
        EXPECT_TRUE(hover->hoveringTouch);
        if (swipe) {
            // A move of 200 pixels sideways, from 900 to 1100, made while the finger is still
            // down.
            finger->touch.position = {1100, 400};
            finger->updatePos();
        }
        Step(5);
        // Holding alone never bounces the bed: tap or swipe is decided when the finger lifts.
        EXPECT_FALSE(hover->isPlayQAction);
        finger->touch.phase = engine::TouchPhase::Ended;
        Step();
        EXPECT_FALSE(hover->hoveringTouch);
        EXPECT_EQ(hover->isPlayQAction, !swipe) << (swipe ? "swipe" : "tap");
        // Forty steps are enough for the bounce to run out, and it must not start over.
        Step(40);
        EXPECT_FALSE(hover->isPlayQAction);
    }
}

// A toy that counts what the relay hands it.
class CountingToy : public ToyBase {
public:
    int collisions = 0;
    void OnCollisionEnter(const engine::Collision&) override { ++collisions; }
};

TEST_F(DropTargetTest, TheRelaysPassOnlyWhatTheirRulesLetThrough) {
    World* room = Start();
    // 3D: bath and toilet toys ignore the relay, which then tries the bed rule; other toys get it.
    GameObject* holder = GameObject::Create("relay", room->gameParent.Get());
    auto* toy = holder->AddComponent<CountingToy>();
    auto* relay = holder->AddComponent<CollisionDetector>();
    relay->toy = engine::ComponentHandle<ToyBase>(toy);
    GameObject* pet = GameObject::Create("walker", room->gameParent.Get());
    engine::Collision hit;
    hit.gameObject = pet;
    // One counter serves all three types: Bath and Toilet add nothing and Trampoline adds one,
    // hence the total of 1.
    for (ToyType type : {ToyType::Bath, ToyType::Toilet, ToyType::Trampoline}) {
        toy->toy_type = type;
        relay->OnCollisionEnter(hit);
    }
    EXPECT_EQ(toy->collisions, 1);

    // 2D: with checkOnlySelected only the listed colliders are taken, and by the detection type.
    GameObject* a = GameObject::Create("left", holder);
    GameObject* b = GameObject::Create("right", holder);
    auto* ca = a->AddComponent<engine::BoxCollider2D>();
    auto* cb = b->AddComponent<engine::BoxCollider2D>();
    auto* base = holder->AddComponent<CollisionBase>();
    base->checkOnlySelected = true;
    base->colliders = {engine::ComponentHandle<engine::Collider2D>(ca)};
    base->OnTriggerEnter2D(cb);
    EXPECT_EQ(base->activeCollider(), nullptr);
    base->OnTriggerEnter2D(ca);
    EXPECT_EQ(base->activeCollider(), ca);
    // Emptied first, or the collider taken above would still be there and the next check could not
    // show that an exit is ignored under the starting detection type.
    base->SetCollider(nullptr);
    base->OnTriggerExit2D(ca);
    EXPECT_EQ(base->activeCollider(), nullptr);
    // Both rules change at once: the right collider is taken although it is not in the list, and
    // on leaving instead of entering.
    base->checkOnlySelected = false;
    base->detectionType = DetectionType::Exit;
    base->OnTriggerExit2D(cb);
    EXPECT_EQ(base->activeCollider(), cb);
}

} // namespace
