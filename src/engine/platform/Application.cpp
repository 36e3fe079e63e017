/*
 * Holds process-wide facts about the running application and hands web addresses to the browser.
 * The version text and the replaceable opener sit in one mutex-guarded State, while the four flags
 * are separate atomics that need no lock. Quit only raises a flag, which stays up until
 * ClearQuitRequest. OpenURL passes an address through IsOpenableUrl before an opener or SDL sees
 * it.
 */
#include "engine/platform/Application.h"

#include <atomic>
#include <cctype>
#include <mutex>

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_misc.h>

#include "engine/core/Log.h"

#ifndef PETGAME_VERSION
#define PETGAME_VERSION "0.0.0"
#endif

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    std::string version = PETGAME_VERSION;
    std::function<bool(const std::string&)> opener;
};

State& GetState() {
    static State state;
    return state;
}

std::atomic<bool> g_editor{false};
std::atomic<bool> g_development{false};
std::atomic<bool> g_background{false};
std::atomic<bool> g_quit{false};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

} // namespace

std::string Application::version() {
    std::lock_guard lock(GetState().mutex);
    return GetState().version;
}
void Application::SetVersion(std::string version) {
    std::lock_guard lock(GetState().mutex);
    GetState().version = std::move(version);
}

bool Application::isEditor() { return g_editor; }
void Application::SetEditor(bool editor) { g_editor = editor; }
bool Application::isDevelopmentBuild() { return g_development; }
void Application::SetDevelopmentBuild(bool development) { g_development = development; }
RuntimePlatform Application::platform() {
    return g_editor ? RuntimePlatform::LinuxEditor : RuntimePlatform::LinuxPlayer;
}
bool Application::runInBackground() { return g_background; }
void Application::SetRunInBackground(bool run) { g_background = run; }

void Application::Quit() { g_quit = true; }
bool Application::isQuitRequested() { return g_quit; }
void Application::ClearQuitRequest() { g_quit = false; }

bool Application::IsOpenableUrl(std::string_view url) {
    size_t rest;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false; // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        LogWarning("Application: refusing to open \"" + std::string(url) + "\" (only http and https addresses)");
        return false;
    }
    // The opener is copied out so that it runs with the mutex free; it may then call SetUrlOpener
    // or version() without locking itself out.
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard lock(GetState().mutex);
        opener = GetState().opener;
    }
    // A string_view need not end in a zero byte, which SDL_OpenURL relies on.
    const std::string text(url);
    if (opener) return opener(text);
    if (SDL_OpenURL(text.c_str()) != 0) {
        LogError(std::string("Application: cannot open the address: ") + SDL_GetError());
        return false;
    }
    return true;
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard lock(GetState().mutex);
    GetState().opener = std::move(opener);
}

} // namespace engine
