/*
 * Each request starts its own waiting task, and the first wait to finish removes the object.
 */
#include "room_objects/DestroyObject.h"

#include "engine/scene/GameObject.h"

void DestroyObject::DestroyAfter(float _time) { StartCoroutine(WaitAndDestroy(_time)); }

engine::Task DestroyObject::WaitAndDestroy(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    engine::GameObject::DestroyImmediate(gameObject());
}
