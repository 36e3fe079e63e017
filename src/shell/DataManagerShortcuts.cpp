/*
 * Remembers an object's transform values and free user values in the user data of the active
 * scene. The key is the object's hash text followed by a tag, and the save, get, delete and
 * contains methods of one kind share that tag through small helpers. A value saved in one scene is
 * not found while another is active, and it goes when its scene's tables are dropped. The target
 * must not be null, since the key is read from it.
 */
#include "shell/DataManagerShortcuts.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shell/DataManager.h"

namespace {

// One tag per kind of value, so an object can have its local and its world position saved side by
// side.
constexpr const char* kLocalPosition = "[SavedLocalPosition]";
constexpr const char* kPosition = "[SavedPosition]";
constexpr const char* kLocalScale = "[SavedLocalScale]";
constexpr const char* kLossyScale = "[SavedLossyScale]";
constexpr const char* kLocalRotation = "[SavedLocalRotation]";
constexpr const char* kRotation = "[SavedRotation]";
constexpr const char* kUserData = "[SavedUserData]";

// T is deduced from the fallback, which therefore also chooses the type looked for: Vector3{} for
// positions and scales, Quaternion{} for rotations.
template <class T>
T Saved(engine::GameObject* target, const char* tag, T fallback) {
    std::any v = DataManager::GetInstance()->GetUserData(DataManagerShortcuts::KeyFor(target, tag));
    // The pointer form of any_cast gives null for an absent value or one of another type and does
    // not throw, so both cases end in the fallback.
    if (const T* value = std::any_cast<T>(&v)) return *value;
    return fallback;
}

// The any holds the exact type passed in, and Saved must ask for that same type.
void Store(engine::GameObject* target, const char* tag, std::any value) {
    DataManager::GetInstance()->SaveUserData(DataManagerShortcuts::KeyFor(target, tag), std::move(value));
}
void Drop(engine::GameObject* target, const char* tag) { DataManager::GetInstance()->RemoveUserData(DataManagerShortcuts::KeyFor(target, tag)); }
bool Has(engine::GameObject* target, const char* tag) {
    return DataManager::GetInstance()->ContainsUserData(DataManagerShortcuts::KeyFor(target, tag));
}

} // namespace

// With the hash text "42", the tag "[SavedPosition]" gives "42[SavedPosition]".
std::string DataManagerShortcuts::KeyFor(GameObject* target, const std::string& tag) { return target->hashCodeText() + tag; }

// Saves a snapshot: later moves do not change it, and saving again replaces it.
void DataManagerShortcuts::SaveCurrentLocalPosition(GameObject* t) { Store(t, kLocalPosition, t->transform()->localPosition()); }
// With nothing saved the answer is a default vector, which looks the same as a saved one of that
// value; ContainsSavedLocalPositon tells them apart.
engine::Vector3 DataManagerShortcuts::GetSavedLocalPositon(GameObject* t) { return Saved(t, kLocalPosition, Vector3{}); }
void DataManagerShortcuts::DeleteSavedLocalPositon(GameObject* t) { Drop(t, kLocalPosition); }
bool DataManagerShortcuts::ContainsSavedLocalPositon(GameObject* t) { return Has(t, kLocalPosition); }

void DataManagerShortcuts::SaveCurrentPosition(GameObject* t) { Store(t, kPosition, t->transform()->position()); }
engine::Vector3 DataManagerShortcuts::GetSavedPositon(GameObject* t) { return Saved(t, kPosition, Vector3{}); }
void DataManagerShortcuts::DeleteSavedPositon(GameObject* t) { Drop(t, kPosition); }
bool DataManagerShortcuts::ContainsSavedPositon(GameObject* t) { return Has(t, kPosition); }

void DataManagerShortcuts::SaveCurrentLocalScale(GameObject* t) { Store(t, kLocalScale, t->transform()->localScale()); }
// The fallback is a default vector, not the object's current scale, so check that a scale was
// saved before applying it.
engine::Vector3 DataManagerShortcuts::GetSavedLocalScale(GameObject* t) { return Saved(t, kLocalScale, Vector3{}); }
void DataManagerShortcuts::DeleteSavedLocalScale(GameObject* t) { Drop(t, kLocalScale); }
bool DataManagerShortcuts::ContainsSavedLocalScale(GameObject* t) { return Has(t, kLocalScale); }

void DataManagerShortcuts::SaveCurrentLossyScale(GameObject* t) { Store(t, kLossyScale, t->transform()->lossyScale()); }
engine::Vector3 DataManagerShortcuts::GetSavedLossyScale(GameObject* t) { return Saved(t, kLossyScale, Vector3{}); }
void DataManagerShortcuts::DeleteSavedLossyScale(GameObject* t) { Drop(t, kLossyScale); }
bool DataManagerShortcuts::ContainsSavedLossyScale(GameObject* t) { return Has(t, kLossyScale); }

void DataManagerShortcuts::SaveCurrentLocalRotation(GameObject* t) { Store(t, kLocalRotation, t->transform()->localRotation()); }
// With nothing saved the answer is a default quaternion, not the current rotation.
engine::Quaternion DataManagerShortcuts::GetSavedLocalRotation(GameObject* t) { return Saved(t, kLocalRotation, Quaternion{}); }
void DataManagerShortcuts::DeleteSavedLocalRotation(GameObject* t) { Drop(t, kLocalRotation); }
bool DataManagerShortcuts::ContainsSavedLocalRotation(GameObject* t) { return Has(t, kLocalRotation); }

void DataManagerShortcuts::SaveCurrentRotation(GameObject* t) { Store(t, kRotation, t->transform()->rotation()); }
engine::Quaternion DataManagerShortcuts::GetSavedRotation(GameObject* t) { return Saved(t, kRotation, Quaternion{}); }
void DataManagerShortcuts::DeleteSavedRotation(GameObject* t) { Drop(t, kRotation); }
bool DataManagerShortcuts::ContainsSavedRotation(GameObject* t) { return Has(t, kRotation); }

// The user's key follows the tag: hash text "42" and key "seat" give "42[SavedUserData]seat". A
// user key spelled like one of the tags thus cannot overwrite a saved transform value.
void DataManagerShortcuts::SaveUserData(GameObject* t, const std::string& key, std::any value) {
    DataManager::GetInstance()->SaveUserData(KeyFor(t, kUserData + key), std::move(value));
}
std::any DataManagerShortcuts::GetUserData(GameObject* t, const std::string& key) {
    // An absent key gives an empty any; the caller must cast to the type that was stored.
    return DataManager::GetInstance()->GetUserData(KeyFor(t, kUserData + key));
}
void DataManagerShortcuts::RemoveUserData(GameObject* t, const std::string& key) {
    // Removing an absent key does nothing.
    DataManager::GetInstance()->RemoveUserData(KeyFor(t, kUserData + key));
}
bool DataManagerShortcuts::ContainsUserData(GameObject* t, const std::string& key) {
    // Tests for the key and not the value, so a stored empty any still counts as present.
    return DataManager::GetInstance()->ContainsUserData(KeyFor(t, kUserData + key));
}
