/*
 * Shows the engine's log in an in-game panel. A listener added in Start puts each message into a
 * locked, class-wide queue from whichever thread logs it, and the window's coroutine drains that
 * queue into text blocks while the panel is open. An error or exception also raises an atomic flag
 * that Update turns into opening the window, which keeps the scene changes out of the listener.
 * Text is held in a few recycled blocks, newest first.
 */
#include "app_frame/ConsoleLogWindow.h"

#include <atomic>

#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// The queue is class-wide, as every window shows the same log; the log may be written from any
// thread, so it is locked.
struct Pending {
    // Guards entries only; errorSeen is atomic and is used without the lock.
    std::mutex mutex;
    std::vector<std::pair<engine::LogType, std::string>> entries;
    // An error arrived: the next frame opens the window (the log may come from another thread).
    std::atomic<bool> errorSeen{false};
};

// A function-local static is initialised once even if several threads make the first call, and it
// outlives any single window.
Pending& Queue() {
    static Pending pending;
    return pending;
}

std::size_t PendingCount() {
    std::lock_guard<std::mutex> lock(Queue().mutex);
    return Queue().entries.size();
}

// Empties the queue in one step under the lock and returns the entries, so the caller works on
// them unlocked. That matters because showing an entry may itself log, and the listener takes this
// same non-recursive mutex.
std::vector<std::pair<engine::LogType, std::string>> TakeEntries() {
    std::lock_guard<std::mutex> lock(Queue().mutex);
    return std::exchange(Queue().entries, {});
}

// Replaces only the first "{0}", which is 3 characters long; a "{0}" inside the value is left as
// it is.
std::string Fill(const std::string& format, const std::string& value) {
    std::string out = format;
    if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
    return out;
}

} // namespace

std::vector<std::pair<engine::LogType, std::string>> ConsoleLogWindow::PendingEntries() {
    std::lock_guard<std::mutex> lock(Queue().mutex);
    return Queue().entries;
}

void ConsoleLogWindow::ClearPendingEntries() { TakeEntries(); }

void ConsoleLogWindow::Awake() {
    // The click callbacks hold handles, so a click after the window or button has gone finds null
    // instead of a stale pointer.
    engine::ComponentHandle<ConsoleLogWindow> self(this);
    for (auto* button : {clearBtn.Get(), closeBtn.Get()}) {
        if (!button) continue;
        engine::ComponentHandle<engine::Button> which(button);
        button->onClick.AddListener([self, which] {
            if (auto* w = self.Get()) w->OnClick(which.Get());
        });
    }
    if (auto* panel = panelGo.Get()) panel->SetActive(false);
    m_IsVisible = false;
    engine::GameObject::DontDestroyOnLoad(gameObject());
}

void ConsoleLogWindow::Start() {
    // Read once here and captured by value, so the listener needs nothing from the window and can
    // run on any thread.
    const bool opensOnErrors = !engine::Application::isEditor();
    m_listener = engine::Log::AddListener([opensOnErrors](const engine::LogMessage& m) {
        Pending& q = Queue();
        if (opensOnErrors && (m.type == engine::LogType::Error || m.type == engine::LogType::Exception))
            q.errorSeen = true;
        std::lock_guard<std::mutex> lock(q.mutex);
        q.entries.emplace_back(m.type, "<b>" + m.condition + "</b>\n<size=20>" + m.stackTrace + "</size>");
    });
}

void ConsoleLogWindow::Update() {
    // Reads and clears the flag in one atomic step, so an error logged at the same moment is kept
    // for the next frame and not lost.
    if (Queue().errorSeen.exchange(false)) SetVisible(true);
}

void ConsoleLogWindow::OnDestroy() {
    // Zero means no listener, as when the window is destroyed before Start has run.
    if (m_listener) engine::Log::RemoveListener(m_listener);
    m_listener = 0;
}

void ConsoleLogWindow::SetVisible(bool isVisible) {
    // Repeated requests for the same state stop here, so a run of errors doesn't restart the log
    // coroutine.
    if (isVisible == m_IsVisible) return;
    m_IsVisible = isVisible;
    StartCoroutine(ChangeVisibility(isVisible));
}

engine::Task ConsoleLogWindow::ChangeVisibility(bool visible) {
    if (visible) {
        co_await engine::NextFrame{};
        if (auto* panel = panelGo.Get()) panel->SetActive(true);
        // Stops any earlier display loop first, so that two loops don't share out the same queue.
        StopCoroutine(m_logTask);
        m_logTask = StartCoroutine(ShowLogs());
    } else {
        if (auto* panel = panelGo.Get()) panel->SetActive(false);
        StopCoroutine(m_logTask);
        m_logTask = {};
    }
}

// Messages logged while the panel is hidden stay queued and appear when this loop starts. Each one
// goes in front of the block's text, so the newest is on top.
engine::Task ConsoleLogWindow::ShowLogs() {
    for (;;) {
        auto pending = [] { return PendingCount() > 0; };
        co_await engine::WaitUntil(pending);
        for (auto& [type, text] : TakeEntries()) {
            CreateText();
            if (auto* block = currentLogText.Get()) block->text = GetFormatLog(type, text) + block->text;
        }
        co_await engine::WaitForEndOfFrame{};
    }
}

void ConsoleLogWindow::OnClick(engine::Button* button) {
    if (!button) return;
    engine::LogInfo("clicked:" + button->gameObject()->name());
    // Both buttons remove the shown blocks but not the queue, so messages still waiting appear
    // later.
    if (button == clearBtn.Get()) {
        ClearBlocks();
    } else if (button == closeBtn.Get()) {
        ClearBlocks();
        SetVisible(false);
    }
}

void ConsoleLogWindow::ClearBlocks() {
    engine::GameObject* content = contentGo.Get();
    currentLogText = {};
    if (!content) return;
    // Ends because each pass takes one child out of the content.
    while (content->childCount() > 0) {
        engine::GameObject* block = content->GetChild(content->childCount() - 1);
        // Out of the content at once, so a block made in the same frame counts from zero.
        block->transform()->SetParent(nullptr);
        engine::GameObject::Destroy(block);
    }
}

void ConsoleLogWindow::CreateText() {
    engine::Text* current = currentLogText.Get();
    // The size is checked before a message is added, so a block may pass the limit by one message;
    // the next message then starts another block. The count includes the markup.
    if (current && !current->gameObject()->isDestroyed() && current->text.size() <= kBlockCharacters) return;
    engine::GameObject* content = contentGo.Get();
    if (!content) {
        engine::LogWarning("ConsoleLogWindow: no content object for the log text");
        return;
    }
    engine::GameObject* block = nullptr;
    // Keeps at most three blocks. With three present, the last one, which holds the oldest text,
    // moves to the front and is emptied for reuse, so the oldest messages drop out.
    if (content->childCount() > 2) {
        block = content->GetChild(content->childCount() - 1);
        block->transform()->SetAsFirstSibling();
    } else {
        if (engine::Resources::Exists<engine::ObjectTemplate>(kLogTextTemplate)) {
            if (auto tpl = engine::Resources::Load<engine::ObjectTemplate>(kLogTextTemplate))
                block = tpl->Instantiate(content->transform());
        }
        if (!block) {
            // Without the template: a plain block that wraps at the content's width.
            block = engine::GameObject::Create("LogText", content);
            block->AddComponent<engine::RectTransform>();
            auto* text = block->AddComponent<engine::Text>();
            text->supportRichText = true;
            text->verticalOverflow = engine::VerticalWrapMode::Overflow;
        }
        block->transform()->SetAsFirstSibling();
    }
    engine::Text* text = block->GetComponent<engine::Text>();
    if (!text) text = block->AddComponent<engine::Text>();
    text->text.clear();
    currentLogText = engine::ComponentHandle<engine::Text>(text);
}

std::string ConsoleLogWindow::GetFormatLog(engine::LogType logType, const std::string& logMsg) {
    const char* format = "";
    switch (logType) {
    case engine::LogType::Error:
    case engine::LogType::Exception: format = "<color=red>{0}</color>"; break;
    case engine::LogType::Warning: format = "<color=yellow>{0}</color>"; break;
    case engine::LogType::Assert:
    case engine::LogType::Log: format = "<color=white>{0}</color>"; break;
    }
    // The leading newline starts each message on its own line: adding B before A gives a blank
    // line, B, then A.
    return "\n" + Fill(format, logMsg);
}
