#pragma once
// What the grown pet and the grown girl do alike, in one place: the dressed model that replaces the
// template's placeholder, the hat picture, the facing, the conversation particles, the edge pan of a
// drag, the floor test and the throw's cap.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/ObjectHandle.h"
#include "room_objects/DarnTouch.h"

namespace engine {
class GameObject;
class Material;
class Rigidbody;
class SkeletonAnimation;
class SphereCollider;
class Transform;
} // namespace engine
class MindBubble;

namespace CharacterParts {

// The model named so ("pet001" for a pet, "Atovra_a" for a girl) made in the placeholder's place, under
// its name, with its own 2D box switched off; rig then names the model. None (logged under `owner`)
// when the model cannot be made: the character stays undressed.
engine::SkeletonAnimation* DressRig(const std::string& modelName, engine::ObjectHandle& rig, bool IsDefault,
                                    const std::string& owner);
// The hat picture at path on a copy of the postcard material; none when there is no picture, no
// postcard material, or the picture cannot be read (logged under `owner`).
std::shared_ptr<engine::Material> HatMaterial(const std::string& path, const std::shared_ptr<engine::Material>& postcard,
                                              const std::string& owner);
void ShowHat(engine::GameObject* holder, const std::shared_ptr<engine::Material>& material);
// The skeleton's x scale made positive or negative, its size kept.
void Face(engine::GameObject* skeleton, bool positiveScale);
// "Particals/linshi/main/main_" + index at the parent, removed when done.
void PlayCommunicationParticles(engine::GameObject* parent, int index);
// The room camera follows a dragging finger near the screen's edges.
void EdgePan(const DarnTouchRef& finger, float dt);
// Whether the sphere (at the object's scale) touches the room's ground just below it; the body's drag
// is moveDrag on the ground and none in the air.
bool OnGround(engine::Transform* transform, engine::SphereCollider* sphere, engine::Rigidbody* body, float moveDrag);
// The angle in degrees (0 to 180) between the room's +x axis and v; 0 for a zero vector.
float AngleFromRight(engine::Vector3 v);
// The body's velocity limited to maxSpeed, its direction kept.
void CapVelocity(engine::Rigidbody* body, float maxSpeed);
// A thrown character touching the floor keeps the depth it had: no sliding along the slope in z.
void HoldDepth(engine::Rigidbody* body, float lastZ);

// A Baby's growth, as a grown pet's and a girl's run it:
// its hungry bubble once the timer passes the drawn time, a new time drawn in [minTime, maxTime];
void BabyHunger(MindBubble* bubble, float& timer, float& time, float minTime, float maxTime, float dt);
// once a tap let it grow, its scale up by 10 percent a second to full size; true when it reaches it;
bool BabyGrowsToFullSize(float& babyScale, float dt);
// grown: the games open and the life type Adult is saved under the type's name.
void SaveGrownUp(const std::string& typeName);
// Whether the character's bubble shows the grow-up icon (a tap then grows it).
bool BubbleAsksToGrow(const MindBubble* bubble);

} // namespace CharacterParts
