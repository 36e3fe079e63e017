#include "shell/TimerTool.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace {
float ClockOf(bool realtime) { return realtime ? engine::Time::realtimeSinceStartup() : engine::Time::time(); }
} // namespace

TimerTool& TimerTool::instance() {
    if (TimerTool* tool = s_instance.Get()) return *tool;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    engine::GameObject::DontDestroyOnLoad(go);
    auto* tool = go->AddComponent<TimerTool>();
    s_instance = engine::ComponentHandle<TimerTool>(tool);
    return *tool;
}

void TimerTool::Awake() {
    if (!s_instance.Get()) s_instance = engine::ComponentHandle<TimerTool>(this);
}

void TimerTool::OnDestroy() {
    if (s_instance.Get() == this) s_instance = {};
}

std::uint32_t TimerTool::Add(float delay, std::function<void()> proc, bool bUseRealtime) {
    return Add(delay, 0, std::move(proc), bUseRealtime);
}

std::uint32_t TimerTool::Add(float delay, float loop, std::function<void()> proc, bool bUseRealtime) {
    if (!proc) return 0;
    TimerTool& tool = instance();
    auto info = std::make_shared<Info>();
    info->id = allocId++;
    info->loop = loop;
    info->next = ClockOf(bUseRealtime) + delay;
    info->bUseRealtime = bUseRealtime;
    info->proc = std::move(proc);
    tool.lstTimers.push_back(info);
    tool.allTimers.emplace(info->id, info);
    return info->id;
}

void TimerTool::Remove(std::uint32_t id) {
    auto it = allTimers.find(id);
    if (it == allTimers.end()) return;
    std::shared_ptr<Info> info = it->second;
    allTimers.erase(it);
    lstTimers.erase(std::find(lstTimers.begin(), lstTimers.end(), info));
    info->proc = nullptr;
    info->removed = true;
}

void TimerTool::Delete(std::uint32_t id) {
    if (TimerTool* tool = s_instance.Get()) tool->Remove(id);
}

void TimerTool::ForceEnd(std::uint32_t id, bool bComplete) {
    TimerTool* tool = s_instance.Get();
    if (!tool) return;
    auto it = tool->allTimers.find(id);
    if (it == tool->allTimers.end()) return;
    // A copy: the call may delete its own entry, which clears the entry's callback.
    std::function<void()> proc = it->second->proc;
    if (bComplete && proc) proc();
    tool->Remove(id);
}

void TimerTool::Update() {
    const float gameNow = engine::Time::time();
    const float realNow = engine::Time::realtimeSinceStartup();
    // From the last entry to the first over the entries as the frame found them: an entry a callback adds
    // waits for the next frame, one a callback removes is not called, and none is visited twice when a
    // callback's change shifts the list.
    m_walk.assign(lstTimers.begin(), lstTimers.end());
    for (std::size_t i = m_walk.size(); i-- > 0;) {
        Info& info = *m_walk[i];
        if (info.removed || (info.bUseRealtime ? realNow : gameNow) < info.next) continue;
        std::function<void()> proc = info.proc;
        if (info.loop > 0) info.next += info.loop;
        else Remove(info.id);
        if (proc) proc();
    }
    m_walk.clear();
}
