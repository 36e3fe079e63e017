#pragma once
// The on-device log console: every engine log line with its stack trace, filed into four logs
// (errors, warnings, information, all); an error or exception opens it, as do eight fingers on the
// screen. Open, it is drawn on the debug GUI over everything: a grid of console commands, or the
// log view with its filter and scroll buttons. Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/debuggui/DebugGuiStyle.h"
#include "engine/scene/Component.h"

// One console command: the label on the grid, the operation's name and what runs when it is chosen.
struct DaddyCommandAttribute {
    std::string msg;
    std::string methodName;
    std::function<void()> CommandInvoker;
};

class Daddy : public engine::Component {
public:
    enum class PrintType {
        Error = 0,
        Warning = 1,
        Normal = 2,
        All = 3
    };

    static constexpr const char* ERROR_FORMAT = "{0}:\n<color=red>{1}</color>";
    static constexpr const char* WARNING_FORMAT = "{0}:\n<color=yellow>{1}</color>";
    static constexpr const char* NORMAL_FORMAT = "{0}:\n<color=white>{1}</color>";
    static constexpr const char* DONE = ">>> DONE <<<\n";
    static constexpr const char* MSG = ">> {0}";
    static constexpr const char* MSG_1 = "    {0}";

    float BackgroundOpacity = 0.5f;
    engine::Color BackgroundColor = engine::Color::black();
    int padding = 5;
    bool isOpen = false;
    bool isLogWindowOpen = false;
    PrintType mPrintType = PrintType::All;
    engine::Vector2 scrollPos{1, 1};
    int mSelect = -1;
    int mLastSelect = 0;
    float heightValue = 0;
    std::vector<std::string> inputStrs;
    std::string errorLog, warningLog, normalLog, allLog;
    engine::DebugGuiStyle styleContainer, styleButton, styleText;
    bool destroying = false;

    static constexpr const char* kTemplate = "DaddyPrefab";

    // The live console; null when none is.
    static Daddy* instance();
    // The live console, else one found in the scene, else one made from the built-in template
    // "DaddyPrefab", else a new object "ScreenLogger" carrying one. The scene owns it.
    static Daddy* Instance();
    // A new object "Daddy" carrying the console when no console exists; else the existing one.
    static Daddy* Create();
    // The registry of console commands, filled when the first console is made.
    static const std::vector<DaddyCommandAttribute>& Commands();

    void OpenOrCloseWindow(bool open) { isLogWindowOpen = open; }
    // Rebuilds the styles from the background settings and padding.
    void InspectorGUIUpdated();
    // The text of the log chosen by mPrintType.
    const std::string& PrintEntries() const;
    void HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    void Clear();
    // Opens the overlay when 8 or more touches are on the screen.
    void CheckTouches(int touchCount);
    // One GUI pass while open: the log view or the command grid, then drag scrolling.
    void OnGUI();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void ListenToLog();
    void StopListeningToLog();
    void AddLogEntry(PrintType printType, const char* format, const std::string& condition, const std::string& stackTrace);
    void DrawCommandGrid();
    void DrawLogWindow();
    engine::Log::ListenerId m_listener = 0;
    std::uint64_t m_drawer = 0;
};

// The console commands and developer operations. The developer operations take one text and
// answer one (DONE, MSG lines, or the error format filled with the operation's name and the error);
// they are not on the command grid, since a grid command takes no argument.
struct DaddyCommands {
    static void ShowLogWindow();
    static void HideMainWindow();

    static std::string LoadScene(const std::string& sceneName);
    // Every audio source of the loaded scenes that has a clip, and whether it plays.
    static std::string ShowPlayingSound(const std::string& para);
    static std::string CheckSceneObjectExist(const std::string& path);
    // "key,value": stores the value under the preference key and answers the old and new values.
    static std::string WriteKeyStringValue(const std::string& vals);
    static std::string WriteKeyIntValue(const std::string& vals);
    static std::string WriteKeyFloatValue(const std::string& vals);
};
