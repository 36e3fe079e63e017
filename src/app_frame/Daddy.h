#pragma once
// The on-device log console's bookkeeping: every engine log line with its stack trace, filed into
// four logs (errors, warnings, information, all); an error or exception opens it, as do eight
// fingers on the screen. The drawing is left to whichever UI layer shows it. Main thread.
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

class Daddy : public engine::Component {
public:
    enum class PrintType { Error = 0, Warning = 1, Normal = 2, All = 3 };

    static constexpr const char* ERROR_FORMAT = "{0}:\n<color=red>{1}</color>";
    static constexpr const char* WARNING_FORMAT = "{0}:\n<color=yellow>{1}</color>";
    static constexpr const char* NORMAL_FORMAT = "{0}:\n<color=white>{1}</color>";
    static constexpr const char* DONE = ">>> DONE <<<\n";

    bool isOpen = false;
    bool isLogWindowOpen = false;
    PrintType mPrintType = PrintType::All;
    engine::Vector2 scrollPos{1, 1};
    std::string errorLog, warningLog, normalLog, allLog;

    void OpenOrCloseWindow(bool open) { isLogWindowOpen = open; }
    // The text of the log chosen by mPrintType.
    const std::string& PrintEntries() const;
    void HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    void Clear();
    // Opens the overlay when 8 or more touches are on the screen.
    void CheckTouches(int touchCount);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void AddLogEntry(PrintType printType, const char* format, const std::string& condition, const std::string& stackTrace);
    engine::Log::ListenerId m_listener = 0;
};
