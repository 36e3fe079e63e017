/*
 * Helpers that keep no state of their own: they work on the objects handed in, and the timers and
 * scales passed by reference stay the character's fields. DressRig swaps the model and redirects
 * the caller's handle to it, while the physics helpers read and correct the body directly. For a
 * Baby, CharacterRules::BabyGrowthStep runs BabyHunger, then BabyGrowsToFullSize once growth is
 * allowed, and calls SaveGrownUp when that returns true.
 */
#include "world/CharacterParts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"
#include "engine/platform/Files.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "minigames/Model.h"
#include "room_objects/CameraMovement.h"
#include "shell/GameUtil.h"
#include "shell/SavedData.h"
#include "world/MindBubble.h"
#include "world/World.h"

using engine::Vector3;

namespace CharacterParts {

engine::SkeletonAnimation* DressRig(const std::string& modelName, engine::ObjectHandle& rig, bool IsDefault,
                                    const std::string& owner) {
    // The new model is made while the placeholder still exists, so a failure leaves the rig handle
    // and the old object as they were.
    Model* model = GameUtil::CreateNpc(modelName, rig.Get(), IsDefault);
    if (model == nullptr) {
        engine::LogWarning(owner + ": no model for " + modelName + ", the character stays undressed");
        return nullptr;
    }
    engine::GameObject* dressed = model->gameObject();
    if (engine::GameObject* placeholder = rig.Get()) {
        // The name has to be copied before the placeholder is destroyed, and the handle is
        // redirected only afterwards.
        dressed->SetName(placeholder->name());
        engine::GameObject::DestroyImmediate(placeholder);
    }
    rig = dressed->handle();
    if (auto* box = dressed->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    return model->getSkeletonAnimation();
}

std::shared_ptr<engine::Material> HatMaterial(const std::string& path, const std::shared_ptr<engine::Material>& postcard,
                                              const std::string& owner) {
    // A missing picture is an ordinary case and ends silently; only a file that exists but cannot
    // be read or decoded is logged.
    if (!engine::Files::IsFile(path)) return nullptr;
    const auto bytes = engine::Files::ReadBytes(path);
    auto texture = engine::Texture2D::Create(2, 2);
    if (!bytes || !texture->LoadImage(*bytes)) {
        engine::LogWarning(owner + ": the hat picture " + path + " cannot be read; no hat is shown");
        return nullptr;
    }
    if (!postcard) return nullptr;
    // The picture goes on a copy, because setting it on the shared postcard material would change
    // everything else drawn with it.
    auto material = engine::Material::Copy(*postcard);
    material->SetMainTexture(texture);
    return material;
}

void ShowHat(engine::GameObject* holder, const std::shared_ptr<engine::Material>& material) {
    if (holder == nullptr) return;
    if (auto* renderer = holder->GetComponentInChildren<engine::MeshRenderer>(true)) renderer->SetSharedMaterial(material);
    holder->SetActive(true);
}

void Face(engine::GameObject* skeleton, bool positiveScale) {
    if (skeleton == nullptr) return;
    Vector3 s = skeleton->transform()->localScale();
    // Taking the absolute value first makes repeated calls harmless: -0.8 asked to be positive
    // becomes 0.8 and stays 0.8, where a plain sign flip would turn it back.
    s.x = positiveScale ? std::fabs(s.x) : -std::fabs(s.x);
    skeleton->transform()->SetLocalScale(s);
}

void PlayCommunicationParticles(engine::GameObject* parent, int index) {
    GameUtil::PlayParticleFromResourceNew("Particals/linshi/main/main_" + std::to_string(index), parent, {});
}

void EdgePan(const DarnTouchRef& finger, float dt) {
    const World* room = World::instance();
    CameraMovement* mover = room ? room->camMovement.Get() : nullptr;
    if (mover == nullptr || !finger) return;
    mover->EdgePan(finger->touch.position.x, dt);
}

// Without a sphere or a room the answer is false and the body's drag is left unchanged.
bool OnGround(engine::Transform* transform, engine::SphereCollider* sphere, engine::Rigidbody* body, float moveDrag) {
    const World* room = World::instance();
    if (sphere == nullptr || room == nullptr) return false;
    const float scale = transform->localScale().x;
    // The x scale stands for all axes, so at scale 0.8 a radius of 0.5 is tested as 0.4. The drop
    // of 0.02 is not scaled; it lets a sphere resting exactly on the floor still overlap it.
    const Vector3 centre = transform->position() + sphere->center() * scale + Vector3{0.0f, -0.02f, 0.0f};
    const bool grounded = engine::Physics::CheckSphere(centre, sphere->radius() * scale, int(room->groundMask.bits));
    if (body) body->SetDrag(grounded ? moveDrag : 0.0f);
    return grounded;
}

float AngleFromRight(Vector3 v) {
    const float length = v.magnitude();
    if (length <= 0.0f) return 0.0f;
    // Rounding can push the quotient slightly past 1, where acos gives no number, hence the clamp.
    // (1, 1, 0) gives 45 degrees, and straight up and straight down both give 90.
    const float c = std::clamp(v.x / length, -1.0f, 1.0f);
    return std::acos(c) * 180.0f / 3.14159265358979f;
}

void CapVelocity(engine::Rigidbody* body, float maxSpeed) {
    if (body == nullptr) return;
    const Vector3 v = body->velocity();
    // With a cap of 5, (6, 8, 0) has speed 10 and becomes (3, 4, 0); a slower body keeps its
    // speed.
    body->SetVelocity(v.normalized() * std::min(v.magnitude(), maxSpeed));
}

void HoldDepth(engine::Rigidbody* body, float lastZ) {
    if (body == nullptr) return;
    const Vector3 v = body->velocity();
    // Both corrections are needed: the position alone would drift again with the leftover z speed,
    // and the velocity alone would keep the drift already made.
    body->SetVelocity({v.x, v.y, 0.0f});
    const Vector3 p = body->position();
    body->SetPosition({p.x, p.y, lastZ});
}

void BabyHunger(MindBubble* bubble, float& timer, float& time, float minTime, float maxTime, float dt) {
    timer += dt;
    if (timer < time) return;
    if (bubble) bubble->Show(MindBubbleState::AdultEat, 0, false, -1);
    // The overshoot is dropped here, and the wait starts over even when there is no bubble to
    // show.
    timer = 0;
    time = engine::Random::Shared().Range(minTime, maxTime);
}

bool BabyGrowsToFullSize(float& babyScale, float dt) {
    // The scale counts percent below full size: from the -20 that InitStart sets, 10 a second
    // reaches 0 after 2 s. It is then set to exactly 0, so the caller's last ScaleBy does not
    // overshoot.
    babyScale += 10 * dt;
    if (babyScale < 0) return false;
    babyScale = 0;
    return true;
}

void SaveGrownUp(const std::string& typeName) {
    SavedData::SetInt("GamesUnlocked", 1);
    if (World* room = World::instance()) room->SetGameUIActive(true);
    SavedData::SetInt(typeName, 3);
}

bool BubbleAsksToGrow(const MindBubble* bubble) { return bubble != nullptr && bubble->IsShowing() && bubble->CanGrowUp(); }

} // namespace CharacterParts
