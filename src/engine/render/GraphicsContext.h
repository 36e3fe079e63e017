#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

enum class GraphicsBackend {
    Auto, // a window when a display exists, else headless
    Window, // an SDL2 window; fails when there is no display
    Headless // EGL surfaceless (Mesa's software rasteriser); the screen is an offscreen buffer
};

struct GraphicsContextOptions {
    int width = 1280;
    int height = 720;
    std::string title = "petgame";
    GraphicsBackend backend = GraphicsBackend::Auto;
    bool resizable = true;
    bool vsync = true;
};

// The one OpenGL 3.3 core context of the process and the screen it draws to. Every texture, shader
// and render target lives in the current context; creating a second one while one is alive fails.
// GL objects made in a context that is gone are dropped silently, so CPU-side objects may outlive it.
class GraphicsContext {
public:
    // Caller owns the answer; null (logged) when no context could be made. Main thread only.
    static std::unique_ptr<GraphicsContext> Create(const GraphicsContextOptions& options = {});
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // The live context, or null. Not owned.
    static GraphicsContext* Current();

    bool isHeadless() const;
    // The screen size in pixels: the window's drawable size, or the headless buffer's size.
    int width() const;
    int height() const;
    // Headless only: resizes the offscreen screen (contents are lost). Ignored for a window.
    void SetHeadlessSize(int width, int height);

    // Ends a frame. With KeepLastFrame on, the frame is copied to the CPU before a window swaps.
    void Present();
    void SetKeepLastFrame(bool keep);
    // Blocks until the GPU has finished everything asked of it (benchmarks, exact timing).
    void WaitIdle();
    // Writes the last presented frame (headless: the screen as it is now) as a PNG. False, logged, on failure.
    bool WriteLastFramePng(const std::filesystem::path& path);

    // "llvmpipe (...)" and friends; for logs and for code that branches on the graphics API.
    std::string rendererName() const;
    // Always "OpenGL": texture rows and capture rows run bottom-up.
    static const char* GraphicsApiName() { return "OpenGL"; }

    // The SDL_Window for the platform layer's event loop, or null headless. Not owned.
    void* nativeWindow() const;
    // The GL framebuffer that stands for the screen (0 for a window).
    unsigned screenFramebuffer() const;
    // Increments each time a context is made; GL names remember it to know whether they are still valid.
    std::uint32_t generation() const;

    struct Impl;

private:
    explicit GraphicsContext(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m;
};

} // namespace engine
