#pragma once
// The kinds an adult pet's state machine and its handlers share. The numbering is kept: toys, beds, the
// food box, the meters and the conversations test states by value.

enum class AnimalState : int {
    None = 0,
    Walking = 1,
    Running = 2,
    Waiting = 3,
    Dragging = 4,
    GetBackUp = 5,
    Talking = 6,
    InToy = 7,
    Eating = 8,
    InPod = 9,
    Sleeping = 10,
    PhysicsTakeOver = 11,
    MidAir = 12,
    ShowAffection = 13,
    Pooping = 14,
    InBed = 15,
    WaitingForFood = 16,
    StopForFood = 17,
    Sing = 18
};

// How the pet was last handled; toys and beds refuse a StrongSwipe.
enum class InteractionTypes : int {
    None = 0,
    StrongSwipe = 1,
    Drop = 2
};

// Two fields that the bed drives.
enum class AnimalJumpState : int {
    Start = 0,
    InAir = 1,
    End = 2,
    Neutral = 3
};

enum class AnimalBedState : int {
    Empty = 0,
    Equipping = 1,
    Equipped = 2,
    Removing = 3,
    Removed = 4
};
