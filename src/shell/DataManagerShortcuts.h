#pragma once
// Remembers a scene object's position, scale or rotation, or any keyed value, in the active scene's user
// data, under the object's hash code and a tag, so effects can put an object back to an earlier
// transform. The getters of the transform kinds expect a saved value (test with Contains first); a
// missing one answers the zero vector or the identity rotation.
#include <any>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

class DataManagerShortcuts {
public:
    using GameObject = engine::GameObject;
    using Vector3 = engine::Vector3;
    using Quaternion = engine::Quaternion;

    static void SaveCurrentLocalPosition(GameObject* target);
    static Vector3 GetSavedLocalPositon(GameObject* target);
    static void DeleteSavedLocalPositon(GameObject* target);
    static bool ContainsSavedLocalPositon(GameObject* target);

    static void SaveCurrentPosition(GameObject* target);
    static Vector3 GetSavedPositon(GameObject* target);
    static void DeleteSavedPositon(GameObject* target);
    static bool ContainsSavedPositon(GameObject* target);

    static void SaveCurrentLocalScale(GameObject* target);
    static Vector3 GetSavedLocalScale(GameObject* target);
    static void DeleteSavedLocalScale(GameObject* target);
    static bool ContainsSavedLocalScale(GameObject* target);

    static void SaveCurrentLossyScale(GameObject* target);
    static Vector3 GetSavedLossyScale(GameObject* target);
    static void DeleteSavedLossyScale(GameObject* target);
    static bool ContainsSavedLossyScale(GameObject* target);

    static void SaveCurrentLocalRotation(GameObject* target);
    static Quaternion GetSavedLocalRotation(GameObject* target);
    static void DeleteSavedLocalRotation(GameObject* target);
    static bool ContainsSavedLocalRotation(GameObject* target);

    static void SaveCurrentRotation(GameObject* target);
    static Quaternion GetSavedRotation(GameObject* target);
    static void DeleteSavedRotation(GameObject* target);
    static bool ContainsSavedRotation(GameObject* target);

    static void SaveUserData(GameObject* target, const std::string& key, std::any value);
    static std::any GetUserData(GameObject* target, const std::string& key);
    static void RemoveUserData(GameObject* target, const std::string& key);
    static bool ContainsUserData(GameObject* target, const std::string& key);

    // The user-data key for an object and a tag: the object's decimal hash code, then the tag.
    static std::string KeyFor(GameObject* target, const std::string& tag);
};
