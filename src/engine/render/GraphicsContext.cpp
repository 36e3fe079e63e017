/*
 * Creates and destroys the process's OpenGL context, as an SDL window or as an EGL surfaceless
 * context with an offscreen framebuffer for a screen. Create builds the backend, checks the GL
 * version, then sets up the shared vertex state and probes texture formats, steps that need the
 * context to be current. Drawing code reaches the result through detail::Device, and holders of GL
 * names compare generations to learn whether their names still count. The screen size is kept in
 * both Impl and its device, and the two are updated together.
 */
#include "engine/render/GraphicsContext.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
GraphicsContext* s_current = nullptr;
// Raised both when a context starts and when it ends: the first context gets 1, its end makes 2,
// the next context gets 3. Zero is left to mean that no GL object was made.
std::uint32_t s_generation = 0;
// Points into the live Impl, whose heap address stays the same when its unique_ptr is moved into
// the GraphicsContext.
detail::RenderDevice* s_device = nullptr;

// Tells the device facts what this context holds: a texture format counts as supported when a 1x1
// texture of it uploads the way Texture2D uploads it without a GL error.
void PublishTextureFacts() {
    // Old errors are drained first, or the first format probed would be blamed for them.
    while (glGetError() != GL_NO_ERROR) {}
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint probe = 0;
    glGenTextures(1, &probe);
    glBindTexture(GL_TEXTURE_2D, probe);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::uint8_t pixel[4] = {0, 0, 0, 0};
    std::vector<int> formats;
    for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::ARGB32, TextureFormat::BGRA32, TextureFormat::RGB24, TextureFormat::Alpha8}) {
        unsigned internal = 0, format = 0;
        detail::GlFormatOf(f, internal, format);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(internal), 1, 1, 0, format, GL_UNSIGNED_BYTE, pixel);
        // glGetError also clears the flag, so a refused format does not count against the next
        // one.
        if (glGetError() == GL_NO_ERROR) formats.push_back(static_cast<int>(f));
    }
    glDeleteTextures(1, &probe);
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    Device::Graphics g = Device::graphicsInfo();
    g.textureFormats = std::move(formats);
    if (maxSize > 0) g.maxTextureSize = maxSize;
    Device::SetGraphicsInfo(g);
}

// EGL displays are kept for the life of the process: terminating one unloads the Mesa driver,
// and a later context in the same process (the tests make several) would pay to load it again.
EGLDisplay SurfacelessDisplay() {
    // The initialiser runs once per process and its answer is kept, a failure included, so the
    // error below is logged once.
    static EGLDisplay display = [] {
        EGLDisplay d = EGL_NO_DISPLAY;
        // Client extensions are asked for without a display, since the platform has to be chosen
        // before a display can be opened.
        if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            auto getPlatformDisplay =
                reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
            if (getPlatformDisplay) d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            LogError("render: EGL surfaceless display is not available (Mesa's EGL_MESA_platform_surfaceless)");
            return EGLDisplay(EGL_NO_DISPLAY);
        }
        return d;
    }();
    return display;
}

bool DisplayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}
} // namespace

struct GraphicsContext::Impl {
    // Picks the path in Teardown, ReadScreen and Present. It turns false only when CreateWindow
    // succeeds, so a failed window attempt leaves the Impl ready for CreateHeadless.
    bool headless = true;
    // headless
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext eglContext = EGL_NO_CONTEXT;
    unsigned fbo = 0, colorRb = 0, depthRb = 0;
    // Last known screen size in pixels, at least 1 each way once a screen exists.
    int width = 0, height = 0;
    // window
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
    bool keepLastFrame = false;
    std::vector<std::uint8_t> lastFrame; // RGBA rows bottom-up
    int lastWidth = 0, lastHeight = 0;
    detail::RenderDevice device;

    bool CreateHeadless(const GraphicsContextOptions& o);
    bool CreateWindow(const GraphicsContextOptions& o);
    void MakeScreenBuffer(int w, int h);
    void DropScreenBuffer();
    void InitDevice();
    void UpdateSize();
    bool ReadScreen(std::vector<std::uint8_t>& rgba, int& w, int& h);
    void Teardown();
};

// Undoes what CreateHeadless or CreateWindow built, in reverse order, and needs the context still
// current for the GL deletes. Handles are reset along the way, so a second call finds nothing to
// do.
void GraphicsContext::Impl::Teardown() {
    if (headless) {
        DropScreenBuffer();
        if (eglContext != EGL_NO_CONTEXT) {
            // EGL only marks a context for deletion while it is current, so it is released first.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, eglContext);
            eglContext = EGL_NO_CONTEXT;
        }
    } else if (window) {
        SDL_GL_DeleteContext(glContext);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        glContext = nullptr;
        window = nullptr;
    }
}

bool GraphicsContext::Impl::CreateHeadless(const GraphicsContextOptions& o) {
    display = SurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        LogError("render: EGL cannot bind the desktop OpenGL API");
        return false;
    }
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    eglContext = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
    if (eglContext == EGL_NO_CONTEXT) {
        LogError("render: EGL could not create an OpenGL 3.3 core context (error " + std::to_string(eglGetError()) + ")");
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext)) {
        LogError("render: EGL could not make the surfaceless context current");
        eglDestroyContext(display, eglContext);
        eglContext = EGL_NO_CONTEXT;
        return false;
    }
    headless = true;
    // Without a surface there is no default framebuffer, so this buffer plays the screen.
    MakeScreenBuffer(o.width, o.height);
    return true;
}

bool GraphicsContext::Impl::CreateWindow(const GraphicsContextOptions& o) {
    // SDL counts subsystem starts, so each failure after this point gives its own back with
    // SDL_QuitSubSystem.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LogWarning(std::string("render: SDL video is not available: ") + SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drivers that open no visible window; a person sees nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string(driver) == "offscreen" || std::string(driver) == "dummy") {
        LogWarning(std::string("render: no display for a window (SDL video driver \"") + (driver ? driver : "") + "\")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // These attributes apply to windows and contexts made afterwards, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window) {
        LogWarning(std::string("render: SDL could not open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    glContext = SDL_GL_CreateContext(window);
    if (!glContext) {
        LogWarning(std::string("render: SDL could not create an OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    headless = false;
    UpdateSize();
    return true;
}

void GraphicsContext::Impl::MakeScreenBuffer(int w, int h) {
    // A size of 0 or less becomes 1, since an attachment without pixels cannot make a complete
    // framebuffer.
    width = std::max(1, w);
    height = std::max(1, h);
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colorRb);
    glGenRenderbuffers(1, &depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        LogError("render: the headless screen buffer is incomplete");
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Drawing code takes the screen from the device, so these fields have to follow each rebuild
    // of the buffer.
    device.screenFbo = fbo;
    device.screenWidth = width;
    device.screenHeight = height;
}

void GraphicsContext::Impl::DropScreenBuffer() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colorRb) glDeleteRenderbuffers(1, &colorRb);
    if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    fbo = colorRb = depthRb = 0;
}

// Asks for the drawable size, not the window size: on a display scaled by 2, a 1280x720 window can
// have 2560x1440 pixels. A reported 0 becomes 1.
void GraphicsContext::Impl::UpdateSize() {
    if (headless || !window) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    width = std::max(1, w);
    height = std::max(1, h);
    device.screenFbo = 0;
    device.screenWidth = width;
    device.screenHeight = height;
}

// Sets up the one vertex array and buffer pair for geometry; a core profile cannot draw without a
// vertex array. The attribute pointers capture whichever buffer is bound to GL_ARRAY_BUFFER, and
// the vertex array records the index buffer, so both are bound before the layout is described.
void GraphicsContext::Impl::InitDevice() {
    device.generation = ++s_generation;
    glGenVertexArrays(1, &device.vao);
    glGenBuffers(1, &device.vbo);
    glGenBuffers(1, &device.ibo);
    glBindVertexArray(device.vao);
    glBindBuffer(GL_ARRAY_BUFFER, device.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, device.ibo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    // Colour bytes are normalised: 255 reaches the shader as 1.0 and 128 as about 0.502.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    // Rows are packed without padding; under GL's default alignment of 4, a 3-pixel RGB row would
    // take 12 bytes instead of 9.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    s_device = &device;
}

// Fills rgba with width x height x 4 bytes, bottom row first; 1280x720 takes 3,686,400. The read
// binding is left at 0, so later reads must bind their own source.
bool GraphicsContext::Impl::ReadScreen(std::vector<std::uint8_t>& rgba, int& w, int& h) {
    w = width;
    h = height;
    rgba.assign(std::size_t(w) * h * 4, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, headless ? fbo : 0);
    // Present calls this before the swap, when the finished frame is still in the back buffer.
    if (!headless) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

GraphicsContext::GraphicsContext(std::unique_ptr<Impl> impl) : m(std::move(impl)) {}

std::unique_ptr<GraphicsContext> GraphicsContext::Create(const GraphicsContextOptions& options) {
    if (s_current) {
        LogError("render: a graphics context already exists; only one is supported");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    bool ok = false;
    switch (options.backend) {
    case GraphicsBackend::Window: ok = impl->CreateWindow(options); break;
    case GraphicsBackend::Headless: ok = impl->CreateHeadless(options); break;
    case GraphicsBackend::Auto:
        // A failed window attempt has cleaned up after itself, so the same Impl can go on to
        // headless. The explicit Window backend has no such fallback.
        ok = DisplayAvailable() && impl->CreateWindow(options);
        if (!ok) ok = impl->CreateHeadless(options);
        break;
    }
    if (!ok) return nullptr;
    // epoxy reports 3.3 as 33. The context already exists here, so leaving early needs an explicit
    // Teardown; Impl has no destructor that calls it.
    if (epoxy_gl_version() < 33) {
        LogError("render: OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version()));
        impl->Teardown();
        return nullptr;
    }
    impl->InitDevice();
    PublishTextureFacts();
    std::unique_ptr<GraphicsContext> ctx(new GraphicsContext(std::move(impl)));
    s_current = ctx.get();
    LogInfo(std::string("render: ") + (ctx->isHeadless() ? "headless" : "window") + " context on " + ctx->rendererName());
    return ctx;
}

GraphicsContext::~GraphicsContext() {
    // Render textures are let go while the device is still published and the context current, so
    // that their GL names can still be deleted. Device() turns null only after that.
    m->device.activeTarget.reset();
    RenderTexture::ReleaseAllTemporary();
    glDeleteBuffers(1, &m->device.vbo);
    glDeleteBuffers(1, &m->device.ibo);
    glDeleteVertexArrays(1, &m->device.vao);
    s_device = nullptr;
    m->Teardown();
    ++s_generation; // every GL name of this context is now stale
    if (s_current == this) s_current = nullptr;
}

GraphicsContext* GraphicsContext::Current() { return s_current; }
bool GraphicsContext::isHeadless() const { return m->headless; }
// Asks the window again on each call, so a resize shows up without waiting for Present, and the
// device's screen size is refreshed with it.
int GraphicsContext::width() const {
    m->UpdateSize();
    return m->width;
}
int GraphicsContext::height() const {
    m->UpdateSize();
    return m->height;
}

void GraphicsContext::SetHeadlessSize(int width, int height) {
    if (!m->headless || (width == m->width && height == m->height)) return;
    // Dropped first, because MakeScreenBuffer overwrites the names and the old objects could no
    // longer be deleted.
    m->DropScreenBuffer();
    m->MakeScreenBuffer(width, height);
}

void GraphicsContext::Present() {
    glFlush();
    if (m->headless) return;
    // After a swap the back buffer's contents are undefined, so the copy is taken first. Its size
    // is stored with it because the window may change size before the frame is written out.
    if (m->keepLastFrame) m->ReadScreen(m->lastFrame, m->lastWidth, m->lastHeight);
    SDL_GL_SwapWindow(m->window);
    m->UpdateSize();
}

void GraphicsContext::SetKeepLastFrame(bool keep) { m->keepLastFrame = keep; }
void GraphicsContext::WaitIdle() { glFinish(); }

bool GraphicsContext::WriteLastFramePng(const std::filesystem::path& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (m->headless) {
        m->ReadScreen(rgba, w, h);
    } else {
        if (m->lastFrame.empty()) {
            LogError("render: no frame kept for the screenshot (turn KeepLastFrame on before presenting)");
            return false;
        }
        rgba = m->lastFrame;
        w = m->lastWidth;
        h = m->lastHeight;
    }
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255; // the screen has no transparency
    return image::WritePngFile(path, rgba.data(), w, h, 4);
}

std::string GraphicsContext::rendererName() const {
    const GLubyte* r = glGetString(GL_RENDERER);
    return r ? reinterpret_cast<const char*>(r) : "";
}

void* GraphicsContext::nativeWindow() const { return m->window; }
unsigned GraphicsContext::screenFramebuffer() const { return m->headless ? m->fbo : 0; }
std::uint32_t GraphicsContext::generation() const { return m->device.generation; }

namespace detail {
RenderDevice* Device() { return s_device; }
// Generation 0, an absent device and a number from an earlier context all mean that the GL name
// must not be used.
bool GpuAlive(std::uint32_t generation) { return s_device && generation != 0 && s_device->generation == generation; }
std::uint32_t CurrentGeneration() { return s_device ? s_device->generation : 0; }
} // namespace detail

} // namespace engine
