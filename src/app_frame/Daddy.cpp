/*
 * Collects log lines as text and draws either that text or a grid of commands on the debug GUI. A
 * log listener feeds HandleLog, directly on the main thread and through the main thread's queue
 * from other threads; HandleLog files each line, and the log view draws the chosen log. Awake
 * claims the one live slot, and a second console destroys itself. Enabling registers the listener
 * and the drawer, and disabling removes them. Callbacks hold handles rather than pointers, so they
 * do nothing once the console is gone. The developer operations work apart from the drawing and
 * answer with text.
 */
#include "app_frame/Daddy.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/NumberText.h"
#include "engine/debuggui/DebugGui.h"
#include "engine/debuggui/DebugGuiSystem.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/templates/Resources.h"

namespace {
// Replaces the first "{0}" and then the first "{1}"; a mark the format lacks is skipped. As "{1}"
// is filled last, marks inside `b` stay as they are. The error format with "LoadScene" and "no
// scene" gives "LoadScene:", then "no scene" in red on the next line.
std::string Fill(std::string format, const std::string& a, const std::string& b) {
    auto put = [&format](const std::string& mark, const std::string& value) {
        auto at = format.find(mark);
        if (at != std::string::npos) format.replace(at, mark.size(), value);
    };
    put("{0}", a);
    put("{1}", b);
    return format;
}

// Holds a handle, not a pointer, so it reads as null once the console is destroyed and a later
// console can take the slot.
engine::ComponentHandle<Daddy>& Live() {
    static engine::ComponentHandle<Daddy> live;
    return live;
}

std::vector<DaddyCommandAttribute>& Registry() {
    static std::vector<DaddyCommandAttribute> registry;
    return registry;
}

// "Bottom:0", "Bottom:12.5": the number as the console's button shows it.
std::string NumberText(float v) {
    char text[32];
    // %g keeps at most six significant digits and drops trailing zeros, so a finite float such as
    // -1.17549e-38 takes about a dozen characters and fits the buffer.
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}
} // namespace

Daddy* Daddy::instance() { return Live().Get(); }

Daddy* Daddy::Instance() {
    if (Daddy* live = instance()) return live;
    if (Daddy* found = engine::GameObject::FindObjectOfType<Daddy>()) return found;
    Daddy* made = nullptr;
    if (engine::Resources::Exists<engine::ObjectTemplate>(kTemplate)) {
        if (auto tpl = engine::Resources::Load<engine::ObjectTemplate>(kTemplate))
            if (engine::GameObject* go = tpl->Instantiate()) made = go->GetComponent<Daddy>();
    }
    // Reached when the template does not exist, does not load, makes no object, or makes one
    // without this component on it.
    if (!made) {
        engine::LogInfo("Failed to load default Daddy prefab...");
        if (engine::GameObject* go = engine::GameObject::Create("ScreenLogger")) made = go->AddComponent<Daddy>();
    }
    if (!made) engine::LogError("Problem during the creation of Daddy");
    return made;
}

Daddy* Daddy::Create() {
    if (Daddy* existing = engine::GameObject::FindObjectOfType<Daddy>()) return existing;
    return engine::GameObject::Create("Daddy")->AddComponent<Daddy>();
}

const std::vector<DaddyCommandAttribute>& Daddy::Commands() { return Registry(); }

void DaddyCommands::ShowLogWindow() {
    // Chooses the log view only; it is drawn while isOpen is also true.
    if (Daddy* d = Daddy::instance()) d->OpenOrCloseWindow(true);
}

void DaddyCommands::HideMainWindow() {
    // Leaves isLogWindowOpen alone, so the console comes back in the view it was in.
    if (Daddy* d = Daddy::instance()) d->isOpen = false;
}

namespace {

// A failed developer operation answers the error format with the operation's name first, so both
// of its places are filled.
std::string Failed(const char* operation, const std::string& why) { return Fill(Daddy::ERROR_FORMAT, operation, why); }

// "key,value" split at the first ","; none when there is no ",".
std::optional<std::pair<std::string, std::string>> KeyAndValue(const std::string& vals) {
    const auto comma = vals.find(',');
    if (comma == std::string::npos) return std::nullopt;
    // Only the first comma splits: "name,a,b" gives the key "name" and the value "a,b", and
    // "name," gives an empty value.
    return std::pair{vals.substr(0, comma), vals.substr(comma + 1)};
}

// For the key "gold" going from 3 to 5 this answers ">> gold : 3 --> 5". MSG has no second place,
// so the last argument is empty.
std::string Changed(const std::string& key, const std::string& was, const std::string& now) {
    return Fill(Daddy::MSG, key + " : " + was + " --> " + now, "");
}

} // namespace

std::string DaddyCommands::LoadScene(const std::string& sceneName) {
    // Checked first so that an unknown name is answered with an error text and no load is started.
    if (!engine::SceneManager::IsBuildScene(sceneName)) return Failed("LoadScene", "no scene named " + sceneName);
    engine::SceneManager::LoadScene(sceneName);
    return Daddy::DONE;
}

std::string DaddyCommands::ShowPlayingSound(const std::string&) {
    std::string text = Fill(Daddy::MSG, "Audios:\n", "");
    for (engine::AudioSource* source : engine::GameObject::FindObjectsOfType<engine::AudioSource>()) {
        // A source without a clip has no name to list.
        if (!source->clip()) continue;
        text += Fill(Daddy::MSG_1,
                     "[ " + source->clip()->name() + " ] is " + (source->isPlaying() ? "" : " NOT ") + " playing\n", "");
    }
    return text;
}

std::string DaddyCommands::CheckSceneObjectExist(const std::string&) { return Daddy::DONE; }

std::string DaddyCommands::WriteKeyStringValue(const std::string& vals) {
    auto kv = KeyAndValue(vals);
    if (!kv) return Failed("WriteKeyStringValue", "expected key,value but got \"" + vals + "\"");
    engine::Prefs& prefs = engine::Prefs::Shared();
    // Read before the write, because the answer shows the old value beside the new one.
    const std::string was = prefs.GetString(kv->first);
    prefs.SetString(kv->first, kv->second);
    prefs.Save();
    return Changed(kv->first, was, kv->second);
}

std::string DaddyCommands::WriteKeyIntValue(const std::string& vals) {
    auto kv = KeyAndValue(vals);
    std::optional<int> value = kv ? engine::NumberText::ParseInt(kv->second) : std::nullopt;
    // A missing comma and a value that is not a whole number both end here, before any preference
    // is touched.
    if (!value) return Failed("WriteKeyIntValue", "expected key,whole number but got \"" + vals + "\"");
    engine::Prefs& prefs = engine::Prefs::Shared();
    const int was = prefs.GetInt(kv->first);
    prefs.SetInt(kv->first, *value);
    prefs.Save();
    return Changed(kv->first, engine::NumberText::Int(was), engine::NumberText::Int(*value));
}

std::string DaddyCommands::WriteKeyFloatValue(const std::string& vals) {
    auto kv = KeyAndValue(vals);
    std::optional<double> value = kv ? engine::NumberText::ParseDouble(kv->second) : std::nullopt;
    if (!value) return Failed("WriteKeyFloatValue", "expected key,number but got \"" + vals + "\"");
    engine::Prefs& prefs = engine::Prefs::Shared();
    const float was = prefs.GetFloat(kv->first);
    prefs.SetFloat(kv->first, float(*value));
    prefs.Save();
    // Shows the value after narrowing to float, which is what was stored, rather than the text
    // that was typed.
    return Changed(kv->first, engine::NumberText::General15(was), engine::NumberText::General15(float(*value)));
}

void Daddy::ListenToLog() {
    // Awake and OnEnable both call this. The id, 0 while there is no listener, stops the second
    // call from adding another listener that would file each line twice.
    if (m_listener) return;
    engine::ComponentHandle<Daddy> self(this);
    // Workers log too; their lines reach the console on the main thread, where it is drawn. The
    // handle means something only in this engine run, so a line still queued when the run ends is
    // dropped with it rather than handed to whatever takes the handle's slot in the next run.
    const std::thread::id mainThread = std::this_thread::get_id();
    const std::uint64_t run = engine::MainThreadQueue::Main().epoch();
    m_listener = engine::Log::AddListener([self, mainThread, run](const engine::LogMessage& m) {
        if (std::this_thread::get_id() != mainThread) {
            // The message is copied into the posted work, which runs after this callback has
            // returned and the reference may have ended. The handle is looked up only there, on
            // the main thread.
            engine::MainThreadQueue::Main().PostFor(run, [self, m] {
                if (auto* d = self.Get()) d->HandleLog(m.condition, m.stackTrace, m.type);
            });
            return;
        }
        if (auto* d = self.Get()) d->HandleLog(m.condition, m.stackTrace, m.type);
    });
}

void Daddy::StopListeningToLog() {
    if (m_listener) engine::Log::RemoveListener(m_listener);
    // Back to 0, so a repeated call does nothing and a later ListenToLog can register again.
    m_listener = 0;
}

void Daddy::Awake() {
    ListenToLog();
    engine::ComponentHandle<Daddy> self(this);
    if (Daddy* other = instance(); other && other != this) {
        engine::LogInfo("Destroying Daddy Script, already exists...");
        // Set before the destroy call, so that OnEnable adds no drawer and OnGUI draws nothing
        // while the object is still around. Returning here leaves the first console in the live
        // slot.
        destroying = true;
        engine::GameObject::Destroy(gameObject());
        return;
    }
    Live() = self;
    InspectorGUIUpdated();
    engine::GameObject::DontDestroyOnLoad(gameObject());
    // Commands take no arguments, so the registry is a fixed list.
    auto& registry = Registry();
    // Assigned as a whole rather than appended to, so a later console does not list the commands
    // twice. inputStrs is filled in the same order, which lets a grid index serve as a registry
    // index.
    registry = {{"Show log window", "ShowLogWindow", DaddyCommands::ShowLogWindow},
                {"Hide This", "HideMainWindow", DaddyCommands::HideMainWindow}};
    inputStrs.clear();
    for (const auto& command : registry) {
        engine::LogInfo("add :" + command.msg);
        inputStrs.push_back(command.msg);
    }
}

void Daddy::OnEnable() {
    if (destroying) return;
    ListenToLog();
    engine::ComponentHandle<Daddy> self(this);
    // Without a GUI system no drawer is added and m_drawer stays 0, which OnDisable takes as
    // nothing to remove.
    if (auto* gui = engine::DebugGuiSystem::Current())
        m_drawer = gui->AddDrawer([self] {
            if (auto* d = self.Get()) d->OnGUI();
        });
}

void Daddy::OnDisable() {
    // A disabled console collects nothing; enabling it again picks the log up from then on.
    StopListeningToLog();
    if (m_drawer)
        if (auto* gui = engine::DebugGuiSystem::Current()) gui->RemoveDrawer(m_drawer);
    m_drawer = 0;
}

// Removes a listener that is still registered; after OnDisable the id is already 0 and this does
// nothing.
void Daddy::OnDestroy() { StopListeningToLog(); }

void Daddy::InspectorGUIUpdated() {
    engine::Color background = BackgroundColor;
    // The opacity setting replaces the colour's own alpha, so the default is black at 0.5. Later
    // changes to these settings show only after this method runs again.
    background.a = BackgroundOpacity;
    auto texture = engine::DebugGuiStyle::MakeBackground(background);
    styleContainer = {};
    styleContainer.background = texture;
    styleContainer.alignment = engine::TextAnchor::MiddleCenter;
    styleContainer.textColor = engine::Color::green();
    styleContainer.wordWrap = true;
    styleContainer.padding = engine::DebugGuiPadding::All(padding);
    // Copied once the container style is complete, so buttons share its background, padding,
    // wrapping and alignment and differ only in text colour.
    styleButton = styleContainer;
    styleButton.textColor = engine::Color::yellow();
    // The log's own style: rich text, wrapped, from the bottom left.
    styleText = {};
    styleText.richText = true;
    styleText.wordWrap = true;
    styleText.alignment = engine::TextAnchor::LowerLeft;
    styleText.padding = engine::DebugGuiPadding::All(4);
}

void Daddy::OnGUI() {
    if (!isOpen || destroying) return;
    using engine::DebugGui;
    if (isLogWindowOpen) {
        DrawLogWindow();
    } else {
        DrawCommandGrid();
    }
    const auto& e = DebugGui::currentEvent();
    const engine::Rect drawn(1, 1, DebugGui::screenWidth(), DebugGui::screenHeight());
    // Tested after the widgets are drawn, so a drag that one of them has already used does not
    // scroll as well. Using the event here keeps it from being handled again.
    if (e.type == engine::DebugGuiEvent::Type::MouseDrag && !e.used && drawn.Contains(e.position)) {
        scrollPos.x += e.delta.x;
        scrollPos.y += e.delta.y;
        DebugGui::UseEvent();
    }
}

void Daddy::DrawCommandGrid() {
    using engine::DebugGui;
    DebugGui::BeginArea(engine::Rect(1, 1, DebugGui::screenWidth(), DebugGui::screenHeight()), styleContainer);
    scrollPos = DebugGui::BeginScrollView(scrollPos);
    const int chosen = DebugGui::SelectionGrid(mSelect, inputStrs, 4, styleButton, 150);
    DebugGui::EndScrollView();
    DebugGui::EndArea();
    // The registry bound guards the lookup below against an index that has no command. The command
    // runs after the area is closed, so it never runs between a begin call and its end call.
    if (chosen != mSelect && chosen >= 0 && chosen < int(Registry().size())) {
        mLastSelect = chosen;
        // Back to no selection, so the same command can be chosen twice in a row.
        mSelect = -1;
        // A copy: the command may close or destroy the console.
        auto invoke = Registry()[std::size_t(chosen)].CommandInvoker;
        if (invoke) invoke();
    }
}

void Daddy::DrawLogWindow() {
    using engine::DebugGui;
    const float w = DebugGui::screenWidth(), h = DebugGui::screenHeight();
    DebugGui::BeginArea(engine::Rect(1, 1, w - 2, 70));
    DebugGui::BeginHorizontal();
    auto button = [this](const std::string& label) { return DebugGui::Button(label, styleButton, 100, 60); };
    if (button("Clear")) Clear();
    // Takes effect on the next pass, which draws the command grid; the rest of the log view is
    // still drawn in this one.
    if (button("Hide")) OpenOrCloseWindow(false);
    if (button("Top")) scrollPos = {0, 0};
    // Infinity means past the end of a text of any length. BeginScrollView gets it later in this
    // same pass, and its answer replaces it.
    if (button("Bottom:" + NumberText(heightValue))) scrollPos.y = std::numeric_limits<float>::infinity();
    if (button("Up")) scrollPos.y -= 50;
    if (button("Down")) scrollPos.y += 50;
    // The filter buttons only change which stored text is shown. Lines of the other types are
    // still collected, and the new choice already applies to the label below.
    if (button("Error")) mPrintType = PrintType::Error;
    if (button("Warning")) mPrintType = PrintType::Warning;
    if (button("Info")) mPrintType = PrintType::Normal;
    if (button("All")) mPrintType = PrintType::All;
    DebugGui::EndHorizontal();
    DebugGui::EndArea();

    DebugGui::BeginArea(engine::Rect(1, 70, w - 2, h - 72), styleContainer);
    scrollPos = DebugGui::BeginScrollView(scrollPos);
    DebugGui::SetEnabled(false);
    DebugGui::Label(PrintEntries(), styleText);
    // Switched back on so that widgets drawn afterwards are not disabled too.
    DebugGui::SetEnabled(true);
    DebugGui::EndScrollView();
    DebugGui::EndArea();
}

void Daddy::Update() { CheckTouches(engine::Input::touchCount()); }

void Daddy::CheckTouches(int touchCount) {
    // Only ever opens the console: lifting the fingers does not close it, and the "Hide This"
    // command does.
    if (touchCount >= 8) isOpen = true;
}

// Gives a reference to the stored text, not a copy, so it changes as lines arrive and when Clear
// runs.
const std::string& Daddy::PrintEntries() const {
    switch (mPrintType) {
    case PrintType::Error: return errorLog;
    case PrintType::Warning: return warningLog;
    case PrintType::Normal: return normalLog;
    default: return allLog;
    }
}

void Daddy::Clear() {
    errorLog.clear();
    warningLog.clear();
    normalLog.clear();
    allLog.clear();
}

// Puts the time in the format's first place and the bold message with its smaller stack trace in
// the second. The text goes into the log of its own type and into allLog, so a warning is found
// under both "Warning" and "All".
void Daddy::AddLogEntry(PrintType printType, const char* format, const std::string& condition,
                        const std::string& stackTrace) {
    const std::string entry = "<b>" + condition + "</b>\n<size=14>" + stackTrace + "</size>\n\n";
    const std::string text = Fill(format, engine::Clock::now().ToText(engine::DateFormat::General), entry);
    std::string& log = printType == PrintType::Error ? errorLog : printType == PrintType::Warning ? warningLog
                                                                                                  : normalLog;
    log += text;
    allLog += text;
}

void Daddy::HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    // Moves the view down for the new entry, whatever its type and whether or not the console is
    // open.
    scrollPos.y += 200;
    switch (type) {
    case engine::LogType::Error:
    case engine::LogType::Exception:
        isOpen = true;
        AddLogEntry(PrintType::Error, ERROR_FORMAT, condition, stackTrace);
        break;
    // Filed with the errors, but unlike an error or exception it does not open the console.
    case engine::LogType::Assert: AddLogEntry(PrintType::Error, ERROR_FORMAT, condition, stackTrace); break;
    case engine::LogType::Warning: AddLogEntry(PrintType::Warning, WARNING_FORMAT, condition, stackTrace); break;
    case engine::LogType::Log: AddLogEntry(PrintType::Normal, NORMAL_FORMAT, condition, stackTrace); break;
    }
}
