/*
 * Runs a show, wait, hide sequence on a single countdown: StartOperate arms it, Update runs it
 * down, and spawn may arm it again for the hide. DelayOperate adds one Delay per accepted record
 * to a shared holder and fills in its fields before calling StartOperate, which reads them at
 * once. The two destroy components keep their own timers and take their whole object with them.
 */
#include "shell/DelayComponents.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

using engine::GameObject;

void Delay::StartOperate() {
    if (GameObject* o = obj.Get()) o->SetActive(true);
    if (spawnDelay > 0) {
        if (GameObject* o = obj.Get()) o->SetActive(false);
        Schedule(Pending::Spawn, spawnDelay);
    } else if (recycleDelay > 0) {
        Schedule(Pending::Recycle, recycleDelay);
    }
}

void Delay::Schedule(Pending what, float after) {
    m_pending = what;
    m_left = after;
}

void Delay::Update() {
    if (m_pending == Pending::None) return;
    m_left -= engine::Time::deltaTime();
    if (m_left > 0) return;
    const Pending due = m_pending;
    // Cleared before the call, because spawn may schedule the recycle phase and a later reset
    // would wipe that out.
    m_pending = Pending::None;
    if (due == Pending::Spawn) spawn();
    else recycle();
}

void Delay::spawn() {
    if (GameObject* o = obj.Get()) {
        o->SetActive(true);
        if (recycleDelay > 0) {
            Schedule(Pending::Recycle, recycleDelay);
            return;
        }
    }
    // Removes only this component, since the holder may carry other Delays.
    GameObject::Destroy(this);
}

void Delay::recycle() {
    if (GameObject* o = obj.Get()) o->SetActive(false);
    GameObject::Destroy(this);
}

void DelayOperate::OnEnable() {
    if (OperateArr.empty()) return;
    GameObject* holder = delayObj.Get();
    if (holder == nullptr) {
        holder = GameObject::Create("delay_effects");
        delayObj = holder->handle();
    }
    for (const Operate& op : OperateArr) {
        if (op.spawnDelay <= 0 || !op.obj) continue;
        auto* delay = holder->AddComponent<Delay>();
        delay->obj = op.obj;
        delay->spawnDelay = op.spawnDelay;
        delay->recycleDelay = op.recycleDelay;
        delay->StartOperate();
    }
}

void DestroySelf::Update() {
    timer -= engine::Time::deltaTime();
    if (timer <= 0) GameObject::Destroy(gameObject());
}

void DestroyTimer::Update() {
    if (!begin) return;
    timer += engine::Time::deltaTime();
    if (timer >= time) GameObject::Destroy(gameObject());
}
