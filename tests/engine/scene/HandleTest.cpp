/*
 * Checks that handles to objects, components and scenes stop resolving once their target is
 * destroyed or unloaded, even when its storage slot is taken by something new. A handle carries an
 * index and a generation, and both have to match for it to resolve. Destroy makes handles stale at
 * once, while the scene lets go of the object only in the flush, so the tests look at both sides
 * of a Step. The last test covers the text form of instance ids.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Probe.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "support/EngineFixture.h"

namespace {

using engine::ComponentHandle;
using engine::GameObject;
using engine::ObjectHandle;
using scenetest::QuietProbe;

using Handles = testsupport::EngineFixture;

TEST_F(Handles, GoStaleAtDestroyForTheSubtreeAndItsComponents) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent);
    auto* probe = child->AddComponent<QuietProbe>("c");
    // The handles are taken while the targets are alive. Afterwards they are the only thing here
    // that can tell a live target from a dead one; the raw pointers cannot.
    ObjectHandle ph = parent, ch = child;
    ComponentHandle<QuietProbe> qh = probe;
    ComponentHandle<engine::Component> base = qh; // widening keeps the same target
    ComponentHandle<engine::Transform> th = child->transform();
    ASSERT_TRUE(ph && ch && qh && base && th);
    EXPECT_EQ(qh.Get(), probe);

    // Only the parent is named, but the mark covers the child, its probe and its transform.
    GameObject::Destroy(parent);
    // Before the flush: none of them resolves and component searches skip the doomed tree, while
    // it keeps its place in the scene (and Find sees it) until the flush.
    EXPECT_FALSE(ph);
    EXPECT_FALSE(ch);
    EXPECT_FALSE(qh);
    EXPECT_FALSE(base);
    EXPECT_FALSE(th);
    EXPECT_EQ(GameObject::Find("parent"), parent);
    // Unlike Find just above, the type search leaves out marked objects before the flush.
    EXPECT_EQ(GameObject::FindObjectOfType<QuietProbe>(), nullptr);
    EXPECT_EQ(engine().activeScene()->rootCount(), 1u);
    Step();
    EXPECT_EQ(GameObject::Find("parent"), nullptr);
    EXPECT_EQ(engine().activeScene()->rootCount(), 0u);
    EXPECT_FALSE(ph);
    EXPECT_FALSE(ph.isNone()); // stale, not "never set"
}

TEST_F(Handles, StaleAfterSlotReuse) {
    GameObject* first = GameObject::Create("first");
    auto* q = first->AddComponent<QuietProbe>("q");
    ObjectHandle old = first;
    ComponentHandle<QuietProbe> oldProbe = q;
    ComponentHandle<engine::Transform> oldTransform = first->transform();
    GameObject::Destroy(first);
    // The frame's flush releases the slots. Without it the second object could not take over the
    // first one's index.
    Step();
    GameObject* second = GameObject::Create("second");
    auto* q2 = second->AddComponent<QuietProbe>("q2");
    ObjectHandle fresh = second;
    ComponentHandle<QuietProbe> freshProbe = q2;
    ComponentHandle<engine::Transform> freshTransform = second->transform();
    // The freed slots are reused, with new generations.
    EXPECT_EQ(fresh.id().index, old.id().index);
    // The index alone would make the old handle point at the new object. The changed generation is
    // what keeps them apart.
    EXPECT_NE(fresh.id().generation, old.id().generation);
    // Compared as sets because the probe and the transform may take the two freed slots in either
    // order.
    EXPECT_EQ((std::set<std::uint32_t>{freshProbe.id().index, freshTransform.id().index}),
              (std::set<std::uint32_t>{oldProbe.id().index, oldTransform.id().index}));
    EXPECT_FALSE(old);
    EXPECT_FALSE(oldProbe);
    EXPECT_FALSE(oldTransform);
    EXPECT_EQ(fresh.Get(), second);
    EXPECT_EQ(freshProbe.Get(), q2);
    // Equality looks at the generation too, since both ids share one index.
    EXPECT_FALSE(old == fresh);
}

TEST_F(Handles, StaleAfterSceneUnloadAndTypedHandlesCheckTheType) {
    // The lambdas fill the scene when it is loaded, so registering alone creates no bed or ball.
    engine().RegisterScene("Room", [](engine::Scene& s) { s.CreateObject("bed"); });
    engine().RegisterScene("Other", [](engine::Scene& s) { s.CreateObject("ball"); });
    engine::SceneManager::LoadScene("Room");
    // Scene changes have their own stage in the frame, so a frame runs between each load and the
    // lookups that depend on it.
    Step();
    ObjectHandle bed = GameObject::Find("bed");
    engine::SceneHandle room = engine::SceneManager::activeScene()->handle();
    ASSERT_TRUE(bed);
    // FromId accepts the id of any component, so the type cannot be checked at compile time; Get
    // checks it and gives null on a mismatch.
    ComponentHandle<QuietProbe> wrong = ComponentHandle<QuietProbe>::FromId(bed->transform()->id());
    EXPECT_EQ(wrong.Get(), nullptr); // a Transform is not a QuietProbe
    engine::SceneManager::LoadScene("Other");
    Step();
    EXPECT_FALSE(bed);
    EXPECT_FALSE(room);
    EXPECT_TRUE(ObjectHandle(GameObject::Find("ball")));
}

TEST_F(Handles, HashCodesAreUniqueDecimalTextsForTheRun) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* qa = a->AddComponent<QuietProbe>("qa");
    // A set drops duplicates, so four entries mean that two objects, a probe and a transform all
    // have different texts.
    std::set<std::string> seen{a->hashCodeText(), b->hashCodeText(), qa->hashCodeText(), a->transform()->hashCodeText()};
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(a->hashCodeText(), std::to_string(a->instanceId()));
    EXPECT_EQ(a->hashCodeText(), a->hashCodeText());
    // A minus sign is allowed, so callers must not assume that ids are positive.
    for (auto& s : seen) EXPECT_EQ(s.find_first_not_of("-0123456789"), std::string::npos) << s;
}

} // namespace
