#pragma once
// The members of a JSON document in the streaming assets ("settingasset.json"), kept between reads.
//
// Records that are overlaid by such a file are read on every access (the data tables read the settings
// on every lookup), so the document is parsed again only when the file's modification time, size or
// identity changed. While an engine runs the record is overlaid once a frame (and again when the
// folders move), so a lookup costs no path and no system call; a change to the file, or a value code
// wrote over an overlaid field, shows from the next frame. Outside the frame loop every access looks. A streaming-assets folder that is a URL is
// fetched at each look. A missing file, unreadable JSON and members that do not fit their field are
// logged once per version of the file. Main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/Json.h"

class StreamingJsonOverlay {
public:
    // Answers whether a member's value fits the field of that name; unknown names answer nullopt.
    using FitCheck = std::function<std::optional<bool>(std::string_view name, const engine::Json& value)>;

    explicit StreamingJsonOverlay(std::string fileName) : m_fileName(std::move(fileName)) {}

    // The document's members that name a field and fit it, as a JSON object; none when the file is
    // missing, empty or not a JSON object. Owned by the overlay, valid until the next call.
    const engine::Json* Current(const FitCheck& fits);
    // Whether the record is due for the overlay now: once a frame while an engine runs, and at once
    // when the folders move; on every access outside the frame loop.
    bool LookDue();

    const std::string& FileName() const { return m_fileName; }

private:
    struct Version {
        std::string path;
        bool exists = false;
        std::int64_t modified = 0;
        std::uintmax_t size = 0;
        std::uint64_t inode = 0;
        bool operator==(const Version&) const = default;
    };

    // Set at the start of every frame of the engine that made it; owned by that engine's stage hook,
    // so it expires with the engine.
    struct FrameTicket {
        const void* engine = nullptr;
        bool due = true;
    };

    void Load(const std::string& path, const FitCheck& fits);

    std::string m_fileName;
    std::optional<Version> m_version;
    std::optional<engine::Json> m_members;
    std::weak_ptr<FrameTicket> m_ticket;
    std::uint64_t m_folders = 0; // Folders::version() at the last look
};
