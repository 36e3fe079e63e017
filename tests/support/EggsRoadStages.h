#pragma once
// The eggs road's four stages on the shipped game (support/GameRoad.h) under a road driver
// (support/RoadDriver.h), for the roads that go through them and on: the steps a player takes (taps that
// reach their target, hatching, feeding a newborn from the milk bottle, carrying a pet onto a drop target),
// what each stage plays and what an outside reader then finds in the save file and the preferences.
// Stage 1: the first egg, pet001, stands at the camera's x at depth -4.5; three counted taps hatch it; the
// newborn shows affection, gets hungry, the milk bottle is carried onto it and held there, it eats and,
// the room being in its tutorial mode, becomes ready to grow.
// Stage 2: it is back and ready; a tap grows it, its game opens and three gift boxes follow. The Tovra box
// gives the newborn tovra001 at the first free egg spot, the pet dress box's popup places the station, and
// pet002 is bought with hearts in the egg shop from the HUD: its egg stands at the first free spot, is
// hatched and fed once, and the stage ends in its first sleep.
// Stage 3: pet002 sleeps its whole sleep again, takes two more meals and is ready at the start of its third
// sleep; a tap grows it (a mermaid, whose game opens; no boxes). tovra001 is fed once, is ready and grows:
// the camera goes to the person station's place and its box comes. pet001 is dropped on the bed, jumps in
// and lies down for ten seconds (two grown pets); the stage ends while it sleeps.
// Stage 4: pet001 lies in its seat with the rest of its countdown, wakes and walks on; its heart is
// reported, none flies (the sleep was restored at load); pet002, a mermaid, dropped on the bed finds no
// seat there.
// A road that goes further hooks its own steps in after pet001 has grown (stage 2) and at the start of
// stage 3. Header only: tests that use it link `game`.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include "economy/CommonUI.h"
#include "economy/EggShop.h"
#include "economy/PopupGetNew.h"
#include "engine/graphics/Camera.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/platform/Files.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/Collideable.h"
#include "room_objects/Giftbox.h"
#include "room_objects/ItemMilkBottle.h"
#include "room_objects/ToyBase.h"
#include "shell/GameDataManager.h"
#include "shell/SavedData.h"
#include "shell/Timer.h"
#include "shell/TrackingScope.h"
#include "support/GameRoad.h"
#include "support/RoadDriver.h"
#include "support/SavedFileReader.h"
#include "world/AnimalBabyBehaviour.h"
#include "world/AnimalBehaviour.h"
#include "world/BedBehaviour.h"
#include "world/MindBubble.h"
#include "world/TovraBabyBehaviour.h"
#include "world/TovraBehaviour.h"
#include "world/World.h"

namespace testsupport {

class EggsRoadStages {
public:
    using GameObject = engine::GameObject;
    using Vector2 = engine::Vector2;
    using Vector3 = engine::Vector3;
    static constexpr const char* kFirstEgg = "AnimalBaby_pet001";
    static constexpr const char* kSecondEgg = "AnimalBaby_pet002";
    static constexpr const char* kGirlBaby = "TovraBaby_tovra001";
    static constexpr int kFps = RoadDriver::kFrameRate;
    static bool HasFatalFailure() { return ::testing::Test::HasFatalFailure(); }

    explicit EggsRoadStages(const GameRoad& road) : game(road) {}
    // The further road's steps: in stage 2 once pet001 has grown and its boxes came, and at the start of
    // stage 3 once the newborns are back.
    std::function<void(RoadDriver&)> afterFirstPetGrown;
    std::function<void(RoadDriver&)> atStage3Start;

    void StartStage(RoadDriver& road) {
        road.StartStage([this](engine::Engine& e) { game.Boot(e); });
    }
    // The time away before each stage, in seconds.
    static constexpr double kGaps[4] = {0, 30, 10, 3};
    // Stage `index` (0 to 3) whole: the time away before it, the game started, the room reached and the
    // stage's play. The caller ends the stage.
    void Play(RoadDriver& road, int index) {
        road.Gap(kGaps[index]);
        StartStage(road);
        ReachRoom(road);
        if (HasFatalFailure()) return;
        switch (index) {
        case 0: PlayStage1(road); break;
        case 1: PlayStage2(road); break;
        case 2: PlayStage3(road); break;
        default: PlayStage4(road); break;
        }
    }
    // What an outside reader finds after stage `index`.
    void Check(int index) const {
        switch (index) {
        case 0: CheckStage1(); break;
        case 1: CheckStage2(); break;
        case 2: CheckStage3(); break;
        default: CheckStage4(); break;
        }
    }
    static World* Room() { return World::instance(); }
    static AnimalBabyBehaviour* PetBaby(const char* name) {
        GameObject* obj = GameObject::Find(name);
        return obj ? obj->GetComponent<AnimalBabyBehaviour>() : nullptr;
    }
    static TovraBabyBehaviour* GirlBaby() {
        GameObject* obj = GameObject::Find(kGirlBaby);
        return obj ? obj->GetComponent<TovraBabyBehaviour>() : nullptr;
    }
    static AnimalBehaviour* Pet(AnimalTypes type) { return Room() ? Room()->GetAnimalBehaviour(type) : nullptr; }
    static float CameraX() { return Room()->gameCamera->transform()->position().x; }
    static Vector2 Floor() { return {RoadDriver::ScreenWidth() * 0.5f, 40}; }
    static BedBehaviour* Bed() { return Room()->bedBehaviours.empty() ? nullptr : Room()->bedBehaviours[0].Get(); }
    static Giftbox* Box(GiftboxType type) {
        for (Giftbox* box : GameObject::FindObjectsOfType<Giftbox>())
            if (box->type == type) return box;
        return nullptr;
    }
    static ToyBase* Station(ToyType type) {
        for (ToyBase* toy : GameObject::FindObjectsOfType<ToyBase>())
            if (toy->toy_type == type) return toy;
        return nullptr;
    }
    void ReachRoom(RoadDriver& road) {
        ASSERT_TRUE(road.WaitFor(GameRoad::MainIsActive, 1500, "Main"));
        ASSERT_TRUE(road.WaitFor([] { return Room() != nullptr && CommonUI::Instance() != nullptr; }, 120, "the room"));
        road.Step(2);
    }

    // Tracked events of that name with those parameters the client made in this stage, sent or not (the
    // journal starts at the stage's boot).
    static int Events(const std::string& name, const std::string& params) { return shelltest::TrackedEvents(name, params); }

    // A tap that reaches `target`: it is brought into view and the road waits until nothing else (a
    // walking pet) stands in front of it under the finger.
    static void TapClear(RoadDriver& road, const GameObject* target) {
        WaitInFront(road, target);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.Tap(target));
    }
    // `target` brought into view, and the road waits until nothing else stands in front of it under the
    // finger.
    static void WaitInFront(RoadDriver& road, const GameObject* target, float margin = 300) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(road.PanIntoView(target, Floor(), margin));
        auto clear = [target] {
            const auto at = RoadDriver::ScreenPointOf(target);
            if (!at) return false;
            const Vector3 p = Room()->gameCamera->ScreenToWorldPoint({at->x, at->y, 0});
            const engine::Collider2D* hit = engine::Physics2D::OverlapPoint({p.x, p.y});
            for (const GameObject* o = hit ? hit->gameObject() : nullptr; o; o = o->parent())
                if (o == target) return true;
            return false;
        };
        ASSERT_TRUE(road.WaitFor(clear, 40 * kFps, "nothing in front of " + target->name()));
    }

    // Three taps, each after the half-second in which further taps do not count.
    static void Hatch(RoadDriver& road, AnimalBabyBehaviour* egg) {
        ASSERT_TRUE(road.WaitFor([&] { return egg->state == AnimalBabyState::CanGrow; }, 30, "the egg ready"));
        for (int tap = 1; tap <= 3; ++tap) {
            TapClear(road, egg->gameObject());
            if (testing::Test::HasFatalFailure()) return;
            EXPECT_EQ(egg->tapToHatchCounter, tap);
            road.Step(35);
        }
        ASSERT_EQ(egg->type, AnimalLifeTypes::Newborn);
    }

    // The bottle from its place onto the newborn's body, held there until the meal starts.
    static void Feed(RoadDriver& road, NewbornBase* baby) {
        ASSERT_TRUE(road.WaitFor([&] { return baby->status == AnimalBabyStatus::Hungry; }, 40 * kFps, "the newborn hungry"));
        ASSERT_TRUE(road.PanIntoView(baby->gameObject(), Floor()));
        auto* bottle = Room()->uiMilkBottle->GetComponent<ItemMilkBottle>();
        ASSERT_NE(bottle, nullptr);
        ASSERT_TRUE(bottle->IsShown());
        ASSERT_TRUE(road.Press(Room()->uiMilkBottle.Get()));
        road.Step(2);
        ASSERT_EQ(bottle->state, ItemBehaviour::ItemState::Dragging);
        const auto body = RoadDriver::ScreenPointOf(baby->gameObject());
        ASSERT_TRUE(body);
        road.MoveTo(*body, 20);
        ASSERT_TRUE(road.WaitFor([&] { return baby->status == AnimalBabyStatus::Eat; }, 60, "the newborn eating"));
        road.Up(road.finger());
    }

    // The drop collider of `target`: the 2D collider beside its first T (its own or a child's).
    template <class T>
    static const engine::Collider2D* DropCollider(const GameObject* target) {
        for (const T* marker : target->GetComponentsInChildren<T>())
            if (const auto* c = marker->gameObject()->template GetComponent<engine::Collider2D>()) return c;
        return nullptr;
    }
    // Whether only colliders of `owner` (and of the carried pet) lie at that point of the room's 2D plane.
    static bool OnlyOwnerAt(Vector2 at, const GameObject* owner, const GameObject* carried) {
        for (const engine::Collider2D* c : engine::Physics2D::OverlapPointAll({at.x, at.y})) {
            const engine::Transform* t = c->gameObject()->transform();
            if (!t->IsChildOf(owner->transform()) && !(carried && t->IsChildOf(carried->transform()))) return false;
        }
        return true;
    }
    // The point of `drop` nearest its middle where no collider of anything but `owner` lies (a gift box or
    // a character in front would take the release instead); its middle when there is none.
    static Vector2 ClearPointOf(const engine::Collider2D* drop, const GameObject* owner, const GameObject* carried) {
        const engine::Rect b = drop->bounds();
        const Vector2 middle{b.x + b.width / 2, b.y + b.height / 2};
        std::optional<Vector2> best;
        float bestDistance = 0;
        for (int i = 1; i < 8; ++i)
            for (int j = 1; j < 8; ++j) {
                const Vector2 p{b.x + b.width * float(i) / 8, b.y + b.height * float(j) / 8};
                const float d = (p.x - middle.x) * (p.x - middle.x) + (p.y - middle.y) * (p.y - middle.y);
                if ((!best || d < bestDistance) && OnlyOwnerAt(p, owner, carried)) {
                    best = p;
                    bestDistance = d;
                }
            }
        return best.value_or(middle);
    }
    // A grown pet picked up where it stands (once nothing stands in front of it), with `owner` in view.
    static void PickUp(RoadDriver& road, AnimalBehaviour* pet, const GameObject* owner) {
        ASSERT_TRUE(road.PanIntoView(owner, Floor()));
        WaitInFront(road, pet->gameObject(), 500);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.Press(pet->gameObject()));
        road.Step(2);
        ASSERT_EQ(pet->state(), AnimalState::Dragging);
    }
    // While `owner` stands outside the middle of the screen (the pet was picked up far from it), the
    // carried pet is held at the screen's edge on its side, where the room pans along.
    static void CarryIntoView(RoadDriver& road, const GameObject* owner) {
        const float width = float(RoadDriver::ScreenWidth());
        for (int tries = 0; tries < 20; ++tries) {
            const auto at = RoadDriver::ScreenPointOf(owner);
            ASSERT_TRUE(at) << "the road lost " << owner->name();
            if (at->x > width * 0.2f && at->x < width * 0.8f) return;
            road.MoveTo({at->x < width / 2 ? 8.0f : width - 8.0f, road.finger().y}, 10);
            road.Step(20);
        }
        ADD_FAILURE() << "the carried pet did not pan " << owner->name() << " into view";
    }
    // The carried pet's own point (where a release looks for a drop target) brought over `where` on the
    // room's 2D plane. The finger corrects its aim a few times, as a player's does, because the pet hangs
    // under it at its own offset.
    static void Aim(RoadDriver& road, AnimalBehaviour* pet, Vector2 where) {
        const engine::Camera* cam = Room()->gameCamera.Get();
        for (int aim = 0; aim < 6; ++aim) {
            const Vector3 p = pet->transform()->position();
            const Vector3 now = cam->WorldToScreenPoint(p);
            const Vector3 want = cam->WorldToScreenPoint({where.x, where.y, p.z});
            const Vector2 by{want.x - now.x, want.y - now.y};
            if (std::abs(by.x) < 2 && std::abs(by.y) < 2) break;
            road.MoveTo(road.finger() + by, 15);
            road.Step(10);
        }
    }
    // Let go once only `owner` lies under the carried pet: where something else does (a gift box in front
    // of the target), the pet is first carried to a free point of `drop`, and a walking character in the
    // way is waited out.
    static void LetGoOver(RoadDriver& road, AnimalBehaviour* pet, const GameObject* owner, const engine::Collider2D* drop) {
        auto clear = [&] {
            const Vector3 p = pet->transform()->position();
            return OnlyOwnerAt({p.x, p.y}, owner, pet->gameObject());
        };
        if (!clear()) Aim(road, pet, ClearPointOf(drop, owner, pet->gameObject()));
        ASSERT_TRUE(road.WaitFor(clear, 20 * kFps, "nothing else under the carried pet"));
        road.Up(road.finger());
    }
    // A grown pet carried onto a free point of `drop`, a collider of `owner`, and let go there.
    static void CarryOnto(RoadDriver& road, AnimalBehaviour* pet, const GameObject* owner, const engine::Collider2D* drop) {
        ASSERT_NE(drop, nullptr);
        PickUp(road, pet, owner);
        if (HasFatalFailure()) return;
        CarryIntoView(road, owner);
        Aim(road, pet, ClearPointOf(drop, owner, pet->gameObject()));
        LetGoOver(road, pet, owner, drop);
    }
    // A grown pet picked up where it stands, carried so that it hangs over the bed and let go there.
    static void DropOnBed(RoadDriver& road, AnimalBehaviour* pet) {
        ASSERT_TRUE(road.PanIntoView(Bed()->gameObject(), Floor()));
        PickUp(road, pet, Bed()->gameObject());
        if (HasFatalFailure()) return;
        const Vector3 over = Bed()->transform()->position() + Vector3{0, 1.0f, 0};
        const Vector3 s = Room()->gameCamera->WorldToScreenPoint(over);
        road.MoveTo({s.x, s.y}, 30);
        road.Step(30);
        LetGoOver(road, pet, Bed()->gameObject(), DropCollider<Collideable>(Bed()->gameObject()));
    }

    // The tracked events of that name and those parameters logged since line `from` of the road's log
    // (the client's batch may have been sent, and emptied, on the way).
    static int Tracked(const RoadDriver& road, std::size_t from, const std::string& name, const std::string& params) {
        int n = 0;
        const auto& logs = road.logs();
        for (std::size_t i = from; i < logs.size(); ++i)
            if (logs[i].condition.find("TRACK-BQ-EVENT:</color> <color=#F020F0>" + name) != std::string::npos &&
                logs[i].condition.find(params) != std::string::npos)
                ++n;
        return n;
    }
    // A grown pet fed `meals` times from the food box, each meal once it can eat, the box carried onto it
    // as it walks. The meals leave no trash but the last (the third of a run), which lies where it ate:
    // answered as (x, depth).
    static Vector2 MealsFromTheFoodBox(RoadDriver& road, AnimalBehaviour* pet, int meals) {
        World* room = Room();
        Vector2 left{1e9f, 1e9f};
        [&] {
            ASSERT_NE(pet, nullptr);
            ASSERT_TRUE(road.WaitFor([&] { return room->uiFoodBox->activeInHierarchy(); }, 5 * kFps, "the food box"));
            for (int meal = 1; meal <= meals; ++meal) {
                SCOPED_TRACE("meal " + std::to_string(meal));
                ASSERT_TRUE(road.WaitFor([&] { return pet->AbleToEat() && pet->state() != AnimalState::StopForFood; }, 20 * kFps,
                                         "the pet able to eat"));
                ASSERT_TRUE(road.PanIntoView(pet->gameObject(), Floor(), 500));
                const std::size_t trash = room->listTrash.list.size();
                ASSERT_TRUE(road.Press(room->uiFoodBox.Get()));
                road.Step(2);
                ASSERT_TRUE(road.Follow(pet->gameObject()->name(), 10));
                road.Up(road.finger());
                ASSERT_EQ(pet->state(), AnimalState::Eating);
                ASSERT_TRUE(road.WaitFor([&] { return pet->state() != AnimalState::Eating; }, 15 * kFps, "the meal's end"));
                if (meal < meals) {
                    EXPECT_EQ(room->listTrash.list.size(), trash);
                    continue;
                }
                ASSERT_EQ(room->listTrash.list.size(), trash + 1) << "the last meal's trash";
                const TrashData& t = room->listTrash.list.back();
                EXPECT_EQ(t.type, 0);
                EXPECT_NEAR(t.x, pet->transform()->position().x, 0.5f);
                left = {t.x, t.z};
            }
            road.Step(30);
        }();
        return left;
    }
    // The trash lying at (x, depth) tapped once nothing stands over it (a tap there would pick up a pet):
    // it goes and pays a heart.
    static void TapTrash(RoadDriver& road, Vector2 at) {
        World* room = Room();
        GameObject* trash = nullptr;
        for (const TrashData& t : room->listTrash.list)
            if (t.type == 0 && std::abs(t.x - at.x) < 1e-3f && std::abs(t.z - at.y) < 1e-3f) trash = t.go.Get();
        ASSERT_NE(trash, nullptr) << "the meal's trash is not there";
        const std::size_t before = room->listTrash.list.size();
        const std::size_t from = road.logs().size();
        ASSERT_TRUE(road.PanIntoView(trash, Floor()));
        ASSERT_TRUE(road.WaitFor(
            [&] {
                const Vector3 p = trash->transform()->position();
                return engine::Physics2D::OverlapPointAll({p.x, p.y}).size() == 1;
            },
            40 * kFps, "nothing over the trash"));
        ASSERT_TRUE(road.Tap(trash));
        EXPECT_EQ(room->listTrash.list.size(), before - 1);
        EXPECT_EQ(Tracked(road, from, "getHeart", R"("v1":"5","v2":"1")"), 1);
        road.Step(30);
    }

    // What the replay must reproduce: the babies, the grown characters, the bed's seats, the gift boxes
    // and the camera.
    static std::string Digest() {
        std::ostringstream out;
        World* room = Room();
        for (const auto& handle : room->babyAnimals)
            if (const AnimalBabyBehaviour* baby = handle.Get()) {
                const Vector3 p = baby->transform()->position();
                out << "baby " << int(baby->animalData.type) << ' ' << int(baby->type) << ' ' << int(baby->state) << ' '
                    << int(baby->status) << ' ' << baby->feedToGrowCounter << ' ' << p.x << ' ' << p.z << '\n';
            }
        for (const auto& handle : room->babyTovras)
            if (const TovraBabyBehaviour* baby = handle.Get()) {
                const Vector3 p = baby->transform()->position();
                out << "girl baby " << int(baby->tovraData.type) << ' ' << int(baby->state) << ' ' << int(baby->status) << ' '
                    << baby->feedToGrowCounter << ' ' << p.x << ' ' << p.z << '\n';
            }
        for (const auto& handle : room->animals)
            if (const AnimalBehaviour* pet = handle.Get()) {
                const Vector3 p = pet->transform()->position();
                out << "pet " << int(pet->animalData.type) << ' ' << int(pet->animalData.lifeType) << ' ' << int(pet->state())
                    << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
            }
        for (const auto& handle : room->tovras)
            if (const TovraBehaviour* girl = handle.Get()) {
                const Vector3 p = girl->transform()->position();
                out << "girl " << int(girl->animalData.type) << ' ' << int(girl->state()) << ' ' << p.x << ' ' << p.z << '\n';
            }
        if (const BedBehaviour* bed = Bed())
            for (int s = 0; s < int(bed->timers.size()); ++s) out << "seat " << s << ' ' << bed->IsSeatEmpty(s) << '\n';
        out << "gifts " << room->listGifts.list.size() << " camera " << CameraX() << '\n';
        return out.str();
    }
    std::string SaveText() const {
        return engine::Files::ReadText(game.persistent() / SavedData::SAVED_DATA_FILE).value_or("<no save file>");
    }
    SavedPairs Saved() const {
        auto saved = ReadSavedPairs(game.persistent() / SavedData::SAVED_DATA_FILE);
        EXPECT_TRUE(saved) << "saved_data.json is missing or no pairs list";
        return saved ? *saved : SavedPairs{};
    }
    int Pref(const std::string& key) const {
        auto prefs = engine::Prefs::OpenFile(game.persistent() / engine::Prefs::kFileName);
        return prefs ? prefs->GetInt(key, 0) : -1;
    }
    static bool IsStoredDate(const std::string& text) {
        return std::regex_match(text, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"));
    }

    // ---- stage 1 ----
    void PlayStage1(RoadDriver& road) {
        ASSERT_TRUE(road.WaitFor([] { return PetBaby(kFirstEgg) != nullptr; }, 120, "the first egg"));
        AnimalBabyBehaviour* egg = PetBaby(kFirstEgg);
        const Vector3 at = egg->transform()->position();
        EXPECT_NEAR(at.x, CameraX(), 0.01f);
        EXPECT_NEAR(at.z, -4.5f, 0.01f);
        EXPECT_NEAR(at.y, World::GetYFromZ(-4.5f), 0.01f);
        Hatch(road, egg);
        if (HasFatalFailure()) return;
        EXPECT_EQ(egg->state, AnimalBabyState::ShowAffection);
        Feed(road, egg);
        if (HasFatalFailure()) return;
        // Tutorial mode: ready 8 s after the meal began.
        ASSERT_TRUE(road.WaitFor([&] { return egg->state == AnimalBabyState::CanGrow; }, 8 * kFps + 10, "the newborn ready"));
        EXPECT_FALSE(World::tutorialMode);
        road.Step(70);
    }
    void CheckStage1() const {
        const SavedPairs saved = Saved();
        EXPECT_EQ(saved["pet001"], "1");
        EXPECT_EQ(saved["pet001Number"], "0");
        EXPECT_EQ(saved["AnimalId"], "1");
        EXPECT_EQ(saved["babyState0"], "2");
        EXPECT_EQ(saved["babyType0"], "Newborn");
        EXPECT_EQ(saved["feedToGrowCounter0"], "1");
        EXPECT_EQ(saved["tutorialMode"], "1");
        EXPECT_EQ(Pref("IsOwnPet_pet001"), 1);
    }

    // ---- stage 2 ----
    void PlayStage2(RoadDriver& road) {
        ASSERT_TRUE(road.WaitFor([] { return PetBaby(kFirstEgg) != nullptr; }, 120, "the newborn back"));
        AnimalBabyBehaviour* baby = PetBaby(kFirstEgg);
        EXPECT_EQ(baby->type, AnimalLifeTypes::Newborn);
        EXPECT_EQ(baby->state, AnimalBabyState::CanGrow);
        TapClear(road, baby->gameObject());
        if (HasFatalFailure()) return;
        road.Step();
        World* room = Room();
        ASSERT_EQ(room->animals.size(), 1u);
        EXPECT_EQ(room->animals[0]->gameObject()->name(), "Animal_pet001");
        ASSERT_TRUE(road.WaitFor([&] { return room->listGifts.list.size() >= 3; }, 60, "three gift boxes"));
        road.Step(70);
        if (afterFirstPetGrown) {
            afterFirstPetGrown(road);
            if (HasFatalFailure()) return;
        }

        // The Tovra box: the newborn tovra001 at the first free egg spot.
        const Vector3 spot = room->GetEggXPos(-1);
        TapClear(road, Box(GiftboxType::Tovra)->gameObject());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([] { return GirlBaby() != nullptr; }, 10, "the Tovra newborn"));
        EXPECT_NEAR(GirlBaby()->transform()->position().x, spot.x, 0.01f);
        road.Step(30);

        // The pet dress box: its popup's take button places the station at its anchor.
        TapClear(road, Box(GiftboxType::PetDress)->gameObject());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<PopupGetNew>() != nullptr; }, 60, "the popup"));
        road.Step(40);
        ASSERT_TRUE(road.Tap(GameObject::FindObjectOfType<PopupGetNew>()->GetButton.Get()));
        ASSERT_TRUE(road.WaitFor([] { return Station(ToyType::PetDress) != nullptr; }, 120, "the pet dress station"));
        const Vector3 anchor = room->FindAnchor("Pet_dress_pos")->transform()->position();
        EXPECT_NEAR(Station(ToyType::PetDress)->transform()->position().x, anchor.x, 0.01f);
        ASSERT_TRUE(road.WaitFor([&] { return !room->popupActive; }, 120, "the popup gone"));
        road.Step(30);

        // pet002 from the egg shop, paid with hearts.
        const int hearts = GameDataManager::GetHeartNumber();
        ASSERT_TRUE(road.Tap(CommonUI::Instance()->animButton.Get()));
        ASSERT_TRUE(road.WaitFor([] { auto* s = GameObject::FindObjectOfType<EggShop>(); return s && s->_itemCanClick; }, 4 * kFps, "the egg shop"));
        // The first opening scrolls the list to its end and back.
        road.Step(2 * kFps);
        EggShop* shop = GameObject::FindObjectOfType<EggShop>();
        EggShopItem* cell = shop->Item("pet002");
        ASSERT_NE(cell, nullptr);
        ASSERT_EQ(cell->state, EggShopItem::ItemState::NeedHeart);
        const Vector3 eggSpot = room->GetEggXPos(-1);
        const int price = cell->heartCount;
        ASSERT_GT(price, 0);
        ASSERT_TRUE(road.Tap(cell->gameObject.Get()));
        EXPECT_TRUE(GameDataManager::IsOwnPet("pet002"));
        ASSERT_TRUE(road.WaitFor([] { return GameObject::FindObjectOfType<EggShop>() == nullptr; }, 30 * kFps, "the shop gone"));
        // A payment from a full wallet leaves it full.
        EXPECT_EQ(GameDataManager::GetHeartNumber(), hearts);
        AnimalBabyBehaviour* egg = PetBaby(kSecondEgg);
        ASSERT_NE(egg, nullptr);
        EXPECT_NEAR(egg->transform()->position().x, eggSpot.x, 0.01f);
        road.Step(30);
        Hatch(road, egg);
        if (HasFatalFailure()) return;
        Feed(road, egg);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([&] { return egg->status == AnimalBabyStatus::Sleep; }, 9 * kFps, "pet002 asleep"));
        road.Step(3 * kFps);
        EXPECT_EQ(egg->status, AnimalBabyStatus::Sleep);
    }
    void CheckStage2() const {
        const SavedPairs saved = Saved();
        EXPECT_EQ(saved["pet001"], "3");
        EXPECT_EQ(saved["GamesUnlocked"], "1");
        EXPECT_EQ(saved["babyType0"], "Adult");
        EXPECT_EQ(saved["tovra001"], "1");
        EXPECT_EQ(saved["tovra001Number"], "0");
        EXPECT_EQ(saved["TovraId"], "1");
        EXPECT_EQ(saved["pet002"], "1");
        EXPECT_EQ(saved["pet002Number"], "1");
        EXPECT_EQ(saved["AnimalId"], "2");
        EXPECT_EQ(saved["babyType1"], "Newborn");
        EXPECT_EQ(saved["babyStatus1"], "0");
        EXPECT_EQ(saved["feedToGrowCounter1"], "1");
        EXPECT_EQ(Pref("IsOwnGame_p002_jump"), 1);
        EXPECT_EQ(saved["IsGetPetDress"], "1");
        EXPECT_EQ(Pref("IsOwnPet_pet002"), 1);
    }

    // ---- stage 3 ----
    void PlayStage3(RoadDriver& road) {
        World* room = Room();
        ASSERT_TRUE(road.WaitFor([] { return PetBaby(kSecondEgg) != nullptr && GirlBaby() != nullptr; }, 120, "the newborns back"));
        AnimalBabyBehaviour* baby = PetBaby(kSecondEgg);
        EXPECT_EQ(baby->status, AnimalBabyStatus::Sleep);
        EXPECT_NEAR(baby->sleepStateTimer, baby->sleepTime, 0.1f) << "a reloaded sleep is slept in full";
        if (atStage3Start) {
            atStage3Start(road);
            if (HasFatalFailure()) return;
        }

        // tovra001: one meal, ready, a tap grows her; the camera shows the person station's place.
        TovraBabyBehaviour* girlBaby = GirlBaby();
        Feed(road, girlBaby);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([&] { return girlBaby->state == AnimalBabyState::CanGrow; }, 9 * kFps, "tovra001 ready"));
        TapClear(road, girlBaby->gameObject());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([&] { return room->GetTovraBehaviour(TovraTypes::tovra001) != nullptr; }, 10, "the grown girl"));
        const float station = room->getScreenMinx(room->FindAnchor("Tovra_dress_pos")->transform()->position().x);
        ASSERT_TRUE(road.WaitFor([&] { return Box(GiftboxType::TovraDress) != nullptr; }, 10 * kFps, "the person station's box"));
        EXPECT_NEAR(CameraX(), station, 0.05f);
        ASSERT_TRUE(road.WaitFor([&] { return !room->popupActive; }, 5 * kFps, "the room's touches back"));

        // pet002: its sleep again, two more meals, ready at the start of the third sleep.
        for (int meal = 2; meal <= 3; ++meal) {
            SCOPED_TRACE(meal);
            Feed(road, baby);
            if (HasFatalFailure()) return;
            EXPECT_EQ(baby->feedToGrowCounter, meal);
        }
        ASSERT_TRUE(road.WaitFor([&] { return baby->state == AnimalBabyState::CanGrow; }, 9 * kFps, "pet002 ready"));
        EXPECT_EQ(baby->status, AnimalBabyStatus::Idle);
        const std::size_t boxes = room->listGifts.list.size();
        TapClear(road, baby->gameObject());
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([] { return Pet(AnimalTypes::pet002) != nullptr; }, 10, "pet002 grown"));
        EXPECT_FALSE(World::isNpcPet(AnimalTypes::pet002)) << "a mermaid";
        road.Step(kFps);
        // The second pet brings no boxes; two grown pets bring the machine's.
        EXPECT_EQ(room->listGifts.list.size(), boxes + 1);
        EXPECT_NE(Box(GiftboxType::MatchingMachine), nullptr);

        // pet001 into the bed: the countdown starts when it lies down; two grown pets sleep 10 s.
        AnimalBehaviour* pet = Pet(AnimalTypes::pet001);
        DropOnBed(road, pet);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(road.WaitFor([&] { return pet->animalBedState == AnimalBedState::Equipped; }, 5 * kFps, "pet001 lying in the bed"));
        EXPECT_EQ(pet->bedSeat, 0);
        EXPECT_EQ(BedBehaviour::SleepSeconds(2), 10);
        road.Step(3 * kFps);
        EXPECT_EQ(pet->state(), AnimalState::InBed);
    }
    void CheckStage3() const {
        const SavedPairs saved = Saved();
        EXPECT_EQ(saved["pet002"], "3");
        EXPECT_EQ(saved["tovra001"], "3");
        EXPECT_EQ(saved["tovrababyType0"], "Adult");
        EXPECT_EQ(saved["BedSeat0Active4"], "1");
        EXPECT_EQ(saved["BedSeat0Animal4"], "0");
        EXPECT_TRUE(IsStoredDate(saved["BedSeat04"])) << saved["BedSeat04"];
        EXPECT_TRUE(IsStoredDate(saved["BedSeatStart04"])) << saved["BedSeatStart04"];
        EXPECT_EQ(saved["BedSeat0Self4"], "0");
        EXPECT_EQ(Pref("IsOwnGame_p005_choosepic"), 1);
        EXPECT_EQ(Pref("IsPetGrowUp_pet002"), 1);
        EXPECT_EQ(Pref("IsPetGrowUp_tovra001"), 1);
    }

    // ---- stage 4 ----
    void PlayStage4(RoadDriver& road) {
        World* room = Room();
        ASSERT_TRUE(road.WaitFor([] { return Pet(AnimalTypes::pet001) && Pet(AnimalTypes::pet002); }, 120, "both pets"));
        AnimalBehaviour* pet = Pet(AnimalTypes::pet001);
        ASSERT_EQ(pet->state(), AnimalState::InBed);
        EXPECT_EQ(pet->bedSeat, 0);
        EXPECT_FALSE(Bed()->IsSeatEmpty(0));
        EXPECT_TRUE(Bed()->timers[0]->showing);
        const int hearts = GameDataManager::GetHeartNumber();
        // The rest of its 10 s: at most the 7 s left at the stage's end less the 3 s away.
        ASSERT_TRUE(road.WaitFor([&] { return pet->state() != AnimalState::InBed; }, 6 * kFps, "pet001 awake"));
        // Out of the bed it lands and walks on (after a wait where it landed).
        ASSERT_TRUE(road.WaitFor([&] { return pet->state() == AnimalState::Walking; }, 10 * kFps, "pet001 walking"))
            << "state " << int(pet->state());
        EXPECT_EQ(Events("getHeart", R"("v1":"16","v2":"1")"), 1);
        road.Step(kFps);
        EXPECT_EQ(GameDataManager::GetHeartNumber(), hearts) << "no heart flies for a sleep restored at load";
        EXPECT_TRUE(Bed()->IsSeatEmpty(0));

        AnimalBehaviour* mermaid = Pet(AnimalTypes::pet002);
        DropOnBed(road, mermaid);
        if (HasFatalFailure()) return;
        road.Step(kFps);
        EXPECT_NE(mermaid->state(), AnimalState::InBed);
        EXPECT_TRUE(Bed()->IsSeatEmpty(0));
        EXPECT_TRUE(Bed()->IsSeatEmpty(1));
        (void)room;
    }
    void CheckStage4() const {
        const SavedPairs saved = Saved();
        EXPECT_EQ(saved["BedSeat0Active4"], "0");
        EXPECT_EQ(saved["pet001"], "3");
        EXPECT_EQ(saved["pet002"], "3");
        EXPECT_EQ(saved["tovra001"], "3");
    }


private:
    const GameRoad& game;
};

} // namespace testsupport
