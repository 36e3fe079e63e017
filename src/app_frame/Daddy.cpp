#include "app_frame/Daddy.h"

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/input/Input.h"

namespace {
std::string Fill(std::string format, const std::string& a, const std::string& b) {
    auto put = [&format](const std::string& mark, const std::string& value) {
        auto at = format.find(mark);
        if (at != std::string::npos) format.replace(at, mark.size(), value);
    };
    put("{0}", a);
    put("{1}", b);
    return format;
}
} // namespace

void Daddy::Awake() {
    engine::ComponentHandle<Daddy> self(this);
    m_listener = engine::Log::AddListener([self](const engine::LogMessage& m) {
        if (auto* d = self.Get()) d->HandleLog(m.condition, m.stackTrace, m.type);
    });
}

void Daddy::OnDestroy() {
    if (m_listener) engine::Log::RemoveListener(m_listener);
    m_listener = 0;
}

void Daddy::Update() { CheckTouches(engine::Input::touchCount()); }

void Daddy::CheckTouches(int touchCount) {
    if (touchCount >= 8) isOpen = true;
}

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

void Daddy::AddLogEntry(PrintType printType, const char* format, const std::string& condition,
                        const std::string& stackTrace) {
    const std::string entry = "<b>" + condition + "</b>\n<size=14>" + stackTrace + "</size>\n\n";
    const std::string text = Fill(format, engine::Clock::Now().ToText(engine::DateFormat::General), entry);
    std::string& log = printType == PrintType::Error ? errorLog : printType == PrintType::Warning ? warningLog : normalLog;
    log += text;
    allLog += text;
}

void Daddy::HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    scrollPos.y += 200;
    switch (type) {
    case engine::LogType::Error:
    case engine::LogType::Exception:
        isOpen = true;
        AddLogEntry(PrintType::Error, ERROR_FORMAT, condition, stackTrace);
        break;
    case engine::LogType::Assert: AddLogEntry(PrintType::Error, ERROR_FORMAT, condition, stackTrace); break;
    case engine::LogType::Warning: AddLogEntry(PrintType::Warning, WARNING_FORMAT, condition, stackTrace); break;
    case engine::LogType::Log: AddLogEntry(PrintType::Normal, NORMAL_FORMAT, condition, stackTrace); break;
    }
}
