#pragma once
// The log panel: a window of UI widgets that shows the engine log, newest first, in at most three
// text blocks of about 10,000 characters each (the oldest block is emptied and moved to the top
// when a fourth would be needed). Outside the editor an error or exception opens it; "Clear" empties
// it and "Close" empties and hides it. Lines logged while it is hidden wait in a queue. The scene
// (or a template) supplies the panel, the content object and the two buttons. Main thread; lines
// logged on other threads are only queued.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"
#include "engine/task/Task.h"

namespace engine {
class Button;
class Text;
} // namespace engine

class ConsoleLogWindow : public engine::Component {
public:
    static constexpr std::size_t kBlockCharacters = 10000;
    static constexpr const char* kLogTextTemplate = "ConsoleLogWindow/LogText";

    engine::ComponentHandle<engine::Button> clearBtn, closeBtn;
    engine::ObjectHandle panelGo;
    engine::ObjectHandle contentGo;
    engine::ComponentHandle<engine::Text> currentLogText;
    bool m_IsVisible = false;

    // The class-wide queue of texts waiting to be shown, with their log types (copies; any thread).
    static std::vector<std::pair<engine::LogType, std::string>> PendingEntries();
    static void ClearPendingEntries();

    void SetVisible(bool isVisible);
    // Logs "clicked:" + the button's name; Clear empties the blocks, Close also hides the panel.
    void OnClick(engine::Button* button);
    // Makes sure a block with room is current (see the class comment); it starts empty when new or reused.
    void CreateText();
    static std::string GetFormatLog(engine::LogType logType, const std::string& logMsg);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Task ChangeVisibility(bool visible);
    engine::Task ShowLogs();
    void ClearBlocks();
    engine::Log::ListenerId m_listener = 0;
    engine::TaskHandle m_logTask;
};
