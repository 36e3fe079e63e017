#pragma once
// The food box: carried from its place into the room, it stops a walking pet under it that can eat, and
// released over pets feeds the first one able to eat. It shows "food_s" at rest and "food" while carried
// (sprites of the atlas "UI/Atlas/mainprop01"), and is shown by the room once an adult pet exists. While
// it is carried the newborns take no touches. Main thread.
#include <string>

#include "room_objects/ItemBehaviour.h"

class AnimalBehaviour;

class ItemFoodBox : public ItemBehaviour {
public:
    static const engine::FieldTable& Fields();

    static constexpr const char* kAtlas = "UI/Atlas/mainprop01";
    static constexpr const char* kRestPicture = "food_s";
    static constexpr const char* kCarriedPicture = "food";

    // The pet last found under the box.
    engine::ComponentHandle<AnimalBehaviour> animal;
    // The tag of the pets' touch colliders.
    std::string TagFilter;
    Vector3 touchOffset;
    Vector3 initCameraPosition;
    engine::ObjectHandle parentObject;

    void CancelInteraction() override;
    void OnTouch(const DarnTouchRef& finger) override;
    void ClearState() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ShowPicture(const char* name);
};
