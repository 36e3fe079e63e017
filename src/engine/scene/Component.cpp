/*
 * Forwards a component's requests to its GameObject and, through that, to the Engine, which
 * handles coroutines, timed invocations and enabling. The component holds its owner pointer, its
 * enabled and doomed flags and the ids of its tasks. The name, tag, coroutine, invocation and
 * message calls use the owner without a check, so they need an attached component.
 */
#include "engine/scene/Component.h"

#include <string>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

Transform* Component::transform() const { return m_gameObject ? m_gameObject->transform() : nullptr; }

const std::string& Component::name() const { return m_gameObject->name(); }
const std::string& Component::tag() const { return m_gameObject->tag(); }
bool Component::CompareTag(std::string_view tag) const { return m_gameObject->CompareTag(tag); }

// Without an owner there is no engine to go through, so the flag is simply stored.
void Component::SetEnabled(bool enabled) {
    if (m_gameObject) {
        m_gameObject->m_engine->SetComponentEnabled(this, enabled);
    } else {
        m_enabled = enabled;
    }
}

// A doomed component counts as inactive even while its own flag and its object are still on.
bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_doomed && m_gameObject && m_gameObject->activeInHierarchy();
}

ComponentHandle<Component> Component::handle() const { return ComponentHandle<Component>(this); }

TaskHandle Component::StartCoroutine(Task task, SourceLocation where) {
    // Started from a Task, a coroutine has no name, so it carries its call site instead, such as
    // "Door.cpp:42".
    std::string origin = std::string(where.file_name()) + ":" + std::to_string(where.line_number());
    return m_gameObject->m_engine->StartTask(this, std::move(task), std::move(origin), {});
}

TaskHandle Component::StartCoroutine(std::string_view name, const MessageArg& arg) {
    const MessageRegistry::TaskFactory* factory = MessageRegistry::FindTask(*this, name);
    if (!factory) {
        LogError("Coroutine '" + std::string(name) + "' couldn't be started: " + this->name() + " has no task of that name");
        return {};
    }
    Engine& e = *m_gameObject->m_engine;
    // Checked before the coroutine is made, so a refused start runs none of its body.
    if (!e.CanStartTask(this)) return {};
    return e.StartTask(this, (*factory)(*this, arg), "", std::string(name));
}

void Component::StopCoroutine(TaskHandle task) {
    Engine& e = *m_gameObject->m_engine;
    // Only this component's own tasks; the list may change while a stopped task unwinds.
    auto ids = m_tasks;
    for (TaskId id : ids)
        if (id == task.id()) e.tasks().Stop(id);
}

// Stops every task of this component that has the name, not just the first, walking a copy of the
// list as above.
void Component::StopCoroutine(std::string_view name) {
    Engine& e = *m_gameObject->m_engine;
    auto ids = m_tasks;
    for (TaskId id : ids)
        if (e.tasks().HasName(id, name)) e.tasks().Stop(id);
}

void Component::StopAllCoroutines() { m_gameObject->m_engine->StopTasksOf(this); }

void Component::Invoke(std::string_view name, float delay) { m_gameObject->m_engine->AddInvocation(this, name, delay, -1.0f); }

void Component::InvokeRepeating(std::string_view name, float delay, float repeatRate) {
    // Negative rates become 0, because Invoke passes -1 for a call that does not repeat: a rate of
    // -2 must not look like that.
    m_gameObject->m_engine->AddInvocation(this, name, delay, repeatRate < 0 ? 0.0f : repeatRate);
}

// A null name pointer stands for invocations of any name; the overload with a name passes its
// address to narrow the choice.
void Component::CancelInvoke() { m_gameObject->m_engine->CancelInvocations(this, nullptr); }

void Component::CancelInvoke(std::string_view name) { m_gameObject->m_engine->CancelInvocations(this, &name); }

bool Component::IsInvoking() const { return m_gameObject->m_engine->HasInvocations(this, nullptr); }

bool Component::IsInvoking(std::string_view name) const { return m_gameObject->m_engine->HasInvocations(this, &name); }

void Component::SendMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) const {
    m_gameObject->SendMessage(name, arg, options);
}

void Component::BroadcastMessage(std::string_view name, const MessageArg& arg, SendMessageOptions options) const {
    m_gameObject->BroadcastMessage(name, arg, options);
}

} // namespace engine
