#pragma once
// An input script written with frames counted from the next frame (frame 1), attached to the running
// engine's input. Header only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

namespace roomtouch {

inline void PlayFromNextFrame(const std::string& text, engine::InputScript::ApplicationNotices notices = {}) {
    std::string shifted;
    const std::int64_t base = engine::Time::frameCount();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const std::size_t space = line.find(' ');
        shifted += std::to_string(base + std::stoll(line.substr(0, space))) + line.substr(space) + "\n";
    }
    auto script = engine::InputScript::Parse(shifted);
    ASSERT_TRUE(script) << shifted;
    script->Attach(*engine::InputSystem::Current(), std::move(notices));
}

} // namespace roomtouch
