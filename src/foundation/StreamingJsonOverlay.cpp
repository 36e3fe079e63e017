/*
 * Decides when a JSON file is looked at again and keeps only the members that a check supplied by
 * the caller accepts. LookDue is the cheap gate, using a per-frame flag and the folders' version.
 * Current then compares the file's state with the last one and calls Load only on a difference,
 * but for a URL it loads each time. Load replaces the kept members as a whole.
 */
#include "foundation/StreamingJsonOverlay.h"

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "engine/scene/Engine.h"
#include "foundation/FileHelper.h"

bool StreamingJsonOverlay::LookDue() {
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (engine == nullptr) return true;
    std::shared_ptr<FrameTicket> ticket = m_ticket.lock();
    // A ticket of another engine is not reused, because only that engine's hook would set it due
    // again.
    if (!ticket || ticket->engine != engine) {
        ticket = std::make_shared<FrameTicket>();
        ticket->engine = engine;
        // The lambda's copy is the owning reference. Capturing this instead would leave a dangling
        // pointer once the overlay is gone.
        engine->AddStageHook(engine::FrameStage::HostMessages, [ticket] { ticket->due = true; });
        m_ticket = ticket;
    }
    const std::uint64_t folders = engine::Folders::version();
    if (!ticket->due && folders == m_folders) return false;
    ticket->due = false;
    m_folders = folders;
    return true;
}

const engine::Json* StreamingJsonOverlay::Current(const FitCheck& fits) {
    const std::string path = FileHelper::StreamingAssetsFile(m_fileName);
    if (FileHelper::IsUrl(path)) {
        // With no version kept, a later switch back to a plain path loads again.
        m_version.reset();
        Load(path, fits);
        return m_members ? &*m_members : nullptr;
    }
    Version now;
    now.path = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        now.exists = true;
        now.modified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        now.size = std::uintmax_t(info.st_size);
        now.inode = std::uint64_t(info.st_ino);
    }
    if (m_version && *m_version == now) return m_members ? &*m_members : nullptr;
    // Recorded before loading, so a missing or broken file is not read and logged again until it
    // changes.
    m_version = now;
    Load(path, fits);
    return m_members ? &*m_members : nullptr;
}

void StreamingJsonOverlay::Load(const std::string& path, const FitCheck& fits) {
    m_members.reset();
    // The reader logs a missing plain file itself.
    const std::string text = FileHelper::ReadFileAllText(path);
    if (text.empty()) return;
    std::string error;
    auto json = engine::ParseJson(text, &error);
    if (!json) {
        engine::LogError("\"" + m_fileName + "\" is not valid JSON and is not applied: " + error);
        return;
    }
    if (!json->is_object()) {
        engine::LogError("\"" + m_fileName + "\" must hold one JSON object; it is not applied");
        return;
    }
    engine::Json kept = engine::Json::object();
    for (auto it = json->begin(); it != json->end(); ++it) {
        const std::optional<bool> fit = fits(it.key(), it.value());
        if (!fit) continue; // not a field: ignored
        if (!*fit) {
            engine::LogWarning("\"" + m_fileName + "\": member \"" + it.key() + "\" (" +
                               it.value().type_name() + ") does not fit its field; it is skipped");
            continue;
        }
        kept[it.key()] = it.value();
    }
    m_members = std::move(kept);
}
