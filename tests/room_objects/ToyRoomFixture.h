#pragma once
// The shipped room on a seeded save store with toys in it: a pet dropped by the player through a real
// drag and release, a pet bumping into a toy by itself, taps and swipes on a pet in a toy, and a plain
// toy made in code (a snap point above it, a hover feedback on its drop collider) for the frame alone.
// Header only.
#include <memory>
#include <string>
#include <utility>

#include "engine/graphics/Camera.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collision.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "room_objects/Collideable.h"
#include "room_objects/HoverFeedback.h"
#include "room_objects/Touchable.h"
#include "room_objects/ToyBase.h"
#include "world/AnimalBehaviour.h"
#include "world/SeededRoomFixture.h"

namespace roomtest {

class ToyRoomFixture : public SeededRoomFixture {
protected:
    using Vector3 = engine::Vector3;

    static AnimalBehaviour* Pet(AnimalTypes type) { return World::instance()->GetAnimalBehaviour(type); }
    // The room started with one grown pet, pet001, at the left.
    AnimalBehaviour* StartWithOnePet() {
        SeedPet(AnimalTypes::pet001, 0, -8, -3);
        Start();
        return Pet(AnimalTypes::pet001);
    }
    // The room started with two grown pets, pet001 at the left and pet002 at the right.
    std::pair<AnimalBehaviour*, AnimalBehaviour*> StartWithTwoPets() {
        SeedPet(AnimalTypes::pet001, 0, -8, -3);
        SeedPet(AnimalTypes::pet002, 1, 8, -3);
        Start();
        return {Pet(AnimalTypes::pet001), Pet(AnimalTypes::pet002)};
    }

    // A toy of the given kind at (x, depth z) on the floor: the snap point 1.5 above, a drop collider
    // with its hover feedback and a touch target on the toy's object.
    template <class Toy = ToyBase>
    static Toy* MakeToy(ToyType type, float x, float z, const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(name, World::instance()->gameParent.Get());
        go->transform()->SetPosition({x, World::GetYFromZ(z), z});
        engine::GameObject* snap = engine::GameObject::Create("snap", go);
        snap->transform()->SetLocalPosition({0, 1.5f, 0});
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize({2, 2});
        box->SetOffset({0, 1});
        auto* hover = go->AddComponent<HoverFeedback>();
        hover->scaleObejct = go->handle();
        Toy* toy = go->AddComponent<Toy>();
        toy->toy_type = type;
        toy->toySnapPosition = engine::ComponentHandle<engine::Transform>(snap->transform());
        toy->hoverFeedback = engine::ComponentHandle<HoverFeedback>(hover);
        toy->itemInteractiveKey = name;
        go->AddComponent<Collideable>()->toy = engine::ComponentHandle<ToyBase>(toy);
        auto* target = go->AddComponent<Touchable>();
        target->type = TouchableTypes::Toy;
        target->toy = engine::ComponentHandle<ToyBase>(toy);
        return toy;
    }

    engine::Vector2 Screen(Vector3 p) const {
        const Vector3 s = World::instance()->gameCamera->WorldToScreenPoint(p);
        return {s.x, s.y};
    }

    // The player picks the pet up, holds it a second where its feet reach `where` and lets go.
    void DropAt(AnimalBehaviour* pet, Vector3 where) {
        engine::Touch t;
        t.fingerId = 3;
        t.position = Screen(pet->transform()->position() + Vector3{0, 1.1f, 0});
        t.phase = engine::TouchPhase::Began;
        auto finger = std::make_shared<DarnTouch>(t, World::instance()->gameCamera.Get());
        pet->OnTouch(finger);
        finger->touch.position = Screen(where + Vector3{0, 0.5f, 0});
        finger->touch.phase = engine::TouchPhase::Moved;
        finger->updatePos();
        Run(1);
        finger->touch.phase = engine::TouchPhase::Ended;
        Step();
    }
    void DropOn(AnimalBehaviour* pet, const ToyBase* toy) { DropAt(pet, toy->transform()->position() + Vector3{0, 1, 0}); }

    // The pet touches the toy by itself (a 3D collision begins).
    static void Bump(AnimalBehaviour* pet, ToyBase* toy) {
        engine::Collision c;
        c.gameObject = pet->gameObject();
        toy->OnCollisionEnter(c);
    }

    // A finger down on the pet; the caller ends it, moves it or keeps it.
    DarnTouchRef TouchPet(AnimalBehaviour* pet) {
        engine::Touch t;
        t.fingerId = 4;
        t.position = Screen(pet->transform()->position() + Vector3{0, 0.5f, 0});
        t.phase = engine::TouchPhase::Began;
        auto finger = std::make_shared<DarnTouch>(t, World::instance()->gameCamera.Get());
        pet->OnTouch(finger);
        return finger;
    }
    // A finger down on a point of the room, handed to the toy's touch target.
    DarnTouchRef TouchAt(const ToyBase* toy, Vector3 where) {
        engine::Touch t;
        t.fingerId = 5;
        t.position = Screen(where);
        t.phase = engine::TouchPhase::Began;
        auto finger = std::make_shared<DarnTouch>(t, World::instance()->gameCamera.Get());
        if (auto* target = toy->GetComponent<Touchable>()) target->Touch(finger);
        else const_cast<ToyBase*>(toy)->OnTouch(finger);
        return finger;
    }
    static void MoveFinger(const DarnTouchRef& finger, engine::Vector2 by, bool end) {
        finger->touch.position = finger->touch.position + by;
        finger->touch.phase = end ? engine::TouchPhase::Ended : engine::TouchPhase::Moved;
        finger->updatePos();
    }
    // A tap on the pet in its toy: down and up in the same place.
    void TapPet(AnimalBehaviour* pet) {
        DarnTouchRef finger = TouchPet(pet);
        MoveFinger(finger, {0, 0}, true);
    }

    // Frames until the toy is in that state; false after `seconds`.
    bool RunUntilState(const ToyBase* toy, ToyState s, double seconds) {
        return RunUntil([&] { return toy->state == s; }, seconds);
    }
};

} // namespace roomtest
