/*
 * Checks the object tree: placement through nested transforms, reparenting, child order, lookups
 * by path and by type, swapping the transform, and layers. World values are derived from local
 * ones through the chain of parents, so most placement checks set locals on one object and read
 * world values on another. Lookups differ in whether they see inactive objects, and a good part of
 * the tests pins down that difference. Most tests need no frame, because tree changes take effect
 * at once.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

using Hierarchy = testsupport::EngineFixture;

// Compares by component with a tolerance, since rotations through sine and cosine do not give
// exact values. The text tells which of many similar checks failed.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(Hierarchy, WorldAndLocalPlacementThroughRotatedScaledParents) {
    Transform* room = GameObject::Create("room")->transform();
    room->SetLocalPosition({10, 0, 0});
    room->SetLocalEulerAngles({0, 0, 90});
    room->SetLocalScale({2, 2, 1});
    Transform* pet = GameObject::Create("pet", room->gameObject())->transform();
    pet->SetLocalPosition({1, 0, 0});

    // Scale, then rotate, then move: (1,0,0) becomes (2,0,0), then (0,2,0), then (10,2,0). Another
    // order would give another point.
    ExpectNear(pet->position(), {10, 2, 0}, "position");
    ExpectNear(pet->localToWorldMatrix().MultiplyPoint({1, 0, 0}), pet->TransformPoint({1, 0, 0}), "matrix");
    // The point lies one unit past the pet's own origin, so it is (2,0,0) in room space: scaled
    // (4,0,0), turned (0,4,0), moved (10,4,0).
    ExpectNear(pet->TransformPoint({1, 0, 0}), {10, 4, 0}, "TransformPoint");
    ExpectNear(pet->InverseTransformPoint({10, 4, 0}), {1, 0, 0}, "InverseTransformPoint");
    // Directions follow the rotation but keep length 1; the parent's scale of 2 does not stretch
    // them.
    ExpectNear(pet->right(), {0, 1, 0}, "right");
    ExpectNear(pet->up(), {-1, 0, 0}, "up");
    ExpectNear(pet->lossyScale(), {2, 2, 1}, "lossyScale");
    EXPECT_NEAR(pet->eulerAngles().z, 90.0f, 1e-3f);

    // The same steps backwards: (10,6,0) less the room's position is (0,6,0), turned back (6,0,0),
    // halved (3,0,0).
    pet->SetPosition({10, 6, 0});
    ExpectNear(pet->localPosition(), {3, 0, 0}, "SetPosition");
    pet->SetRotation(Quaternion::identity());
    // To face straight in the world under a parent turned by 90 degrees, the local angle is -90,
    // which is read back as 270.
    EXPECT_NEAR(pet->localEulerAngles().z, 270.0f, 1e-3f);

    // A mirrored parent (negative x) flips the child's world x.
    room->SetLocalEulerAngles({0, 0, 0});
    room->SetLocalScale({-1, 1, 1});
    pet->SetLocalPosition({3, 0, 0});
    // 3 times -1 plus the room's 10 gives 7.
    ExpectNear(pet->position(), {7, 0, 0}, "mirrored");
}

TEST_F(Hierarchy, SetParentKeepsWorldPlacementOrLocalValues) {
    Transform* a = GameObject::Create("a")->transform();
    a->SetLocalPosition({5, 5, 0});
    a->SetLocalScale({2, 2, 2});
    a->SetLocalEulerAngles({0, 0, 30});
    Transform* item = GameObject::Create("item")->transform();
    item->SetLocalPosition({1, 2, 3});
    item->SetLocalScale({4, 4, 4});

    // With true, new local values are worked out so that the item does not move in the world. Its
    // local scale becomes 2, for instance, since 2 times the parent's 2 is the old 4.
    item->SetParent(a, true);
    ExpectNear(item->position(), {1, 2, 3}, "kept world position");
    ExpectNear(item->lossyScale(), {4, 4, 4}, "kept world scale");
    EXPECT_TRUE(Quaternion::Angle(item->rotation(), Quaternion::identity()) < 1e-2f);

    // With false the local values stay and the world placement changes. They are now the ones
    // computed under a, not those first set.
    item->SetParent(nullptr, false);
    ExpectNear(item->position(), item->localPosition(), "root keeps locals");
    Transform* b = GameObject::Create("b")->transform();
    b->SetLocalPosition({100, 0, 0});
    Vector3 local = item->localPosition();
    item->SetParent(b, false);
    ExpectNear(item->localPosition(), local, "locals kept");
    ExpectNear(item->position(), local + Vector3{100, 0, 0}, "moved with the parent");

    // Refused: into its own subtree.
    b->SetParent(item);
    // item is a child of b, so accepting would close a loop with no root, and walks up the parents
    // would not end. The call logs an error and leaves b where it was.
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "own descendant"), 1);
    failOnErrorLogs = false;
}

TEST_F(Hierarchy, ChildrenOrderFindsAndPaths) {
    GameObject* ui = GameObject::Create("GameUI");
    GameObject* panel = GameObject::Create("panel", ui);
    GameObject* hidden = GameObject::Create("hidden", ui, false);
    GameObject* button = GameObject::Create("button", panel);
    GameObject* deep = GameObject::Create("label", hidden);

    ASSERT_EQ(ui->childCount(), 2u);
    EXPECT_EQ(ui->transform()->GetChild(1)->gameObject(), hidden); // inactive children are listed
    // Transform::Find walks the path from its own children and also enters inactive ones; the
    // global Find does not.
    EXPECT_EQ(ui->transform()->Find("panel/button")->gameObject(), button);
    EXPECT_EQ(ui->transform()->Find("hidden/label")->gameObject(), deep);
    // A missing step in the path gives null, so callers must test the result before using it.
    EXPECT_EQ(ui->transform()->Find("panel/nothing"), nullptr);
    EXPECT_EQ(button->path(), "GameUI/panel/button");
    EXPECT_TRUE(button->transform()->IsChildOf(ui->transform()));
    EXPECT_FALSE(ui->transform()->IsChildOf(button->transform()));
    EXPECT_EQ(button->transform()->root(), ui->transform());

    // Global finds see active objects only.
    EXPECT_EQ(GameObject::Find("button"), button);
    // The label is itself switched on, but its parent is not, and activity in the hierarchy is
    // what counts.
    EXPECT_EQ(GameObject::Find("label"), nullptr);
    EXPECT_EQ(GameObject::Find("GameUI/panel/button"), button);
    EXPECT_EQ(GameObject::Find("GameUI/hidden/label"), nullptr);

    // Sibling order.
    GameObject* third = GameObject::Create("third", ui);
    // The inactive child counts as a sibling, so the new one gets index 2.
    EXPECT_EQ(third->transform()->siblingIndex(), 2);
    third->transform()->SetAsFirstSibling();
    EXPECT_EQ(ui->GetChild(0), third);
    // Moving one child to the front shifts the others back by one.
    EXPECT_EQ(panel->transform()->siblingIndex(), 1);
    third->transform()->SetAsLastSibling();
    EXPECT_EQ(ui->GetChild(2), third);
    // The order goes from panel, hidden, third to panel, third, hidden.
    third->transform()->SetSiblingIndex(1);
    EXPECT_EQ(ui->GetChild(1), third);
}

struct Pet : engine::Component {};
// Exists so that a search for the base type has a derived component to find.
struct Cat : Pet {};

TEST_F(Hierarchy, ComponentSearchesHonourActivityAndDerivedTypes) {
    GameObject* room = GameObject::Create("room");
    GameObject* off = GameObject::Create("off", room, false);
    GameObject* sleepingCat = GameObject::Create("sleeping", off);
    auto* hiddenCat = sleepingCat->AddComponent<Cat>();
    EXPECT_EQ(GameObject::FindObjectOfType<Pet>(), nullptr); // inactive objects are not found
    EXPECT_EQ(GameObject::FindObjectOfType<Pet>(true), hiddenCat);
    EXPECT_EQ(room->GetComponentInChildren<Pet>(), nullptr);
    EXPECT_EQ(room->GetComponentInChildren<Pet>(true), hiddenCat);

    GameObject* awake = GameObject::Create("awake", room);
    auto* cat = awake->AddComponent<Cat>();
    auto* dog = room->AddComponent<Pet>();
    EXPECT_EQ(GameObject::FindObjectOfType<Cat>(), cat);
    EXPECT_EQ(room->GetComponentInChildren<Pet>(), dog); // self first
    // Depth first in child order: the room itself, then the branch under off, then awake. The
    // active cat comes last although it is no deeper in the tree.
    EXPECT_EQ(room->GetComponentsInChildren<Pet>(true), (std::vector<Pet*>{dog, hiddenCat, cat}));
    EXPECT_EQ(awake->GetComponentInParent<Pet>(), cat); // nearest first
    // Both the sleeping object and off are inactive, so the search climbs past the cat on the
    // starting object and ends at the room.
    EXPECT_EQ(sleepingCat->GetComponentInParent<Pet>(), dog); // inactive levels are skipped
    EXPECT_EQ(sleepingCat->GetComponentInParent<Pet>(true), hiddenCat);
    EXPECT_EQ(GameObject::FindObjectsOfType<Pet>().size(), 2u);
    // An existing match is returned, so no second Pet is added.
    EXPECT_EQ(room->GetOrAddComponent<Pet>(), dog);
}

TEST_F(Hierarchy, ReparentingUnderAnInactiveParentDeactivates) {
    // The journal is shared between tests and this fixture does not clear it, so old lines must go
    // first.
    scenetest::journal().lines.clear();
    GameObject* off = GameObject::Create("off", nullptr, false);
    GameObject* pet = GameObject::Create("pet");
    pet->AddComponent<scenetest::Probe>("P");
    pet->transform()->SetParent(off->transform());
    EXPECT_FALSE(pet->activeInHierarchy());
    pet->transform()->SetParent(nullptr);
    EXPECT_TRUE(pet->activeInHierarchy());
    // Awake appears once, while each change of activity through the parent adds its own enable or
    // disable line.
    EXPECT_EQ(scenetest::journal().Take(), "P.Awake P.OnEnable P.OnDisable P.OnEnable");
}

// The UI's rect transform replaces the plain one, as it would be added to an object.
struct RectLike : Transform {
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(Hierarchy, AddingATransformSubtypeReplacesTheTransformKeepingPlacement) {
    GameObject* go = GameObject::Create("panel");
    // Set before the swap, so the later check shows that the values were copied over.
    go->transform()->SetLocalPosition({1, 2, 3});
    GameObject* child = GameObject::Create("child", go);
    engine::ComponentHandle<Transform> old = go->transform();
    // The old transform is gone after this call. Code must fetch transform() again, because an
    // earlier pointer or handle no longer refers to a live one.
    auto* rect = go->AddComponent<RectLike>();
    EXPECT_EQ(go->transform(), rect);
    EXPECT_EQ(go->GetComponent<Transform>(), rect);
    EXPECT_EQ(go->componentCount(), 1u);
    EXPECT_FALSE(old);
    ExpectNear(rect->localPosition(), {1, 2, 3}, "kept placement");
    // The child's parent link must follow the swap, or it would point at the removed transform.
    EXPECT_EQ(child->transform()->parent(), rect);
    Step(2);
    // The replacement joins the update list like any component, with one update per frame.
    EXPECT_EQ(rect->updates, 2);
}

TEST_F(Hierarchy, LayersByNameAndNumber) {
    using engine::LayerMask;
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Drawing"), -1);
    EXPECT_TRUE(LayerMask::SetLayerName(8, "Drawing"));
    // Layer 5 already belongs to UI, so renaming it is refused, while the free number 8 is
    // accepted.
    EXPECT_FALSE(LayerMask::SetLayerName(5, "Mine"));
    EXPECT_EQ(LayerMask::NameToLayer("Drawing"), 8);
    EXPECT_EQ(LayerMask::LayerToName(8), "Drawing");
    // An unknown name adds no bit, so the result is 32 + 256 = 288. Shifting by its -1 would be
    // undefined.
    EXPECT_EQ(LayerMask::GetMask({"UI", "Drawing", "nope"}), (1 << 5) | (1 << 8));
    GameObject* go = GameObject::Create("x");
    go->SetLayer(LayerMask::NameToLayer("Drawing"));
    EXPECT_EQ(go->layer(), 8);
}

} // namespace
