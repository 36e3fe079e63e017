/*
 * Bridges Dear ImGui to the engine's renderer. The constructor builds a private ImGui context and
 * font atlas and hooks RunPass into the Render stage. A pass copies the engine's pointer state
 * into ImGui, opens a frame, runs the drawers against a Pass held on the stack, then ends the
 * frame and turns ImGui's draw data into the engine's DrawList. Scroll windows and the last mouse
 * position stay in Impl because they must outlive a single pass. ImGui works on one global current
 * context, so a pass switches to its own and back.
 */
#include "engine/debuggui/DebugGuiSystem.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debuggui/DebugGuiPass.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/render/DrawList.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Engine.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/UISystem.h"

namespace engine {

struct DebugGuiSystem::Impl {
    Engine& engine;
    ImGuiContext* context = nullptr;
    std::shared_ptr<Texture2D> fontAtlas;
    std::vector<std::pair<DrawerId, std::function<void()>>> drawers;
    // Ids count up from 1 and are not reused, so a stale id cannot remove a newer drawer.
    DrawerId nextId = 1;
    std::uint64_t hook = 0;
    DrawList list;
    bool pointerOver = false;
    bool running = false;
    Vector2 lastMouse;
    bool haveLastMouse = false;
    std::unordered_map<ImGuiID, ImGuiWindow*> scrollWindows;

    explicit Impl(Engine& e) : engine(e) {}
};

namespace {

// Restores whichever ImGui context was current (another engine's, in tests that run two).
struct ContextScope {
    ImGuiContext* previous;
    explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
};

// Goes through ImGui's shift macros because the channel order is a build setting. With the default
// order 0xFF0000FF gives red 255, green 0, blue 0, alpha 255.
Color32 Unpacked(ImU32 c) {
    return Color32(std::uint8_t(c >> IM_COL32_R_SHIFT), std::uint8_t(c >> IM_COL32_G_SHIFT),
                   std::uint8_t(c >> IM_COL32_B_SHIFT), std::uint8_t(c >> IM_COL32_A_SHIFT));
}

// ImGui's lists (top-left origin) as our draw items in screen pixels (bottom-left origin), one per
// command so each keeps its texture and clip rectangle, in ImGui's order.
void Convert(const ImDrawData& data, float screenHeight, DrawList& out) {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int l = 0; l < data.CmdListsCount; ++l) {
        const ImDrawList& dl = *data.CmdLists[l];
        for (const ImDrawCmd& cmd : dl.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            // Finds the span of vertices this command uses, so only that part of the shared buffer
            // is copied. With a vertex offset of 100 and indices 4, 5, 6, lo is 104 and hi is 106:
            // three vertices are copied and the indices become 0, 1, 2.
            std::uint32_t lo = ~0u, hi = 0;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                std::uint32_t v = cmd.VtxOffset + dl.IdxBuffer[int(cmd.IdxOffset + i)];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            vertices.clear();
            for (std::uint32_t v = lo; v <= hi; ++v) {
                const ImDrawVert& iv = dl.VtxBuffer[int(v)];
                vertices.push_back(Vertex{{iv.pos.x, screenHeight - iv.pos.y, 0}, {iv.uv.x, iv.uv.y}, Unpacked(iv.col)});
            }
            indices.clear();
            for (unsigned i = 0; i < cmd.ElemCount; ++i)
                indices.push_back(cmd.VtxOffset + dl.IdxBuffer[int(cmd.IdxOffset + i)] - lo);
            DrawSettings s;
            s.texture = static_cast<const Texture*>(cmd.TextureId);
            s.clip = true;
            const ImVec4& c = cmd.ClipRect;
            // ImGui gives the clip as left, top, right, bottom. On a 600 pixel high screen (10,
            // 20, 110, 70) becomes x 10, y 530, width 100, height 50. An inverted clip collapses
            // to zero size instead of going negative.
            s.clipRect = Rect(c.x, screenHeight - c.w, std::max(0.0f, c.z - c.x), std::max(0.0f, c.w - c.y));
            out.AddTriangles(vertices.data(), vertices.size(), indices.data(), indices.size(), Matrix4x4::identity(), s);
        }
    }
}

} // namespace

DebugGuiSystem::DebugGuiSystem(Engine& engine) : m(std::make_unique<Impl>(engine)) {
    // The UI module's overlay hook must be registered first: the debug GUI draws over it.
    engine.Module<UISystem>();
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    m->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m->context);
    ImGuiIO& io = ImGui::GetIO();
    // Null file names keep ImGui from reading or writing its settings and log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Tells ImGui that draw commands may carry a vertex offset, which lets one list outgrow 16-bit
    // indices. Convert must therefore add VtxOffset to each index.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowBorderSize = 0;
    style.ChildBorderSize = 0;
    style.WindowRounding = 0;
    style.ScrollbarRounding = 0;
    style.AntiAliasedFill = false;
    style.AntiAliasedLines = false;
    // The atlas holds ImGui's own font, used only for its white pixel (scroll bars); our text
    // comes from the engine's fonts. Rows stay in ImGui's order, so its UVs sample the same texels.
    io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    m->fontAtlas = Texture2D::Create(width, height, TextureFormat::RGBA32);
    m->fontAtlas->SetFilterMode(FilterMode::Point);
    m->fontAtlas->SetWrapMode(TextureWrapMode::Clamp);
    std::vector<Color32> texels(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = Color32(pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]);
    m->fontAtlas->SetPixels32(texels);
    m->fontAtlas->Apply(false);
    // ImTextureID is an untyped pointer and Convert casts it back to Texture, so it has to be
    // stored as a Texture pointer, not a Texture2D one.
    io.Fonts->SetTexID(static_cast<ImTextureID>(static_cast<Texture*>(m->fontAtlas.get())));
    ImGui::SetCurrentContext(previous == m->context ? nullptr : previous);

    m->hook = engine.AddStageHook(FrameStage::Render, [this] { RunPass(); });
    engine.AddLiveCounter("debug GUI drawers", [this] { return m->drawers.size(); });
    // Drops the callbacks at shutdown, and with them whatever they captured, without waiting for
    // this module's destructor.
    engine.shuttingDown.Add([this] { m->drawers.clear(); });
}

DebugGuiSystem::~DebugGuiSystem() {
    if (m->context) ImGui::DestroyContext(m->context);
}

DebugGuiSystem* DebugGuiSystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->Module<DebugGuiSystem>() : nullptr;
}

DebugGuiSystem::DrawerId DebugGuiSystem::AddDrawer(std::function<void()> drawer) {
    DrawerId id = m->nextId++;
    m->drawers.emplace_back(id, std::move(drawer));
    return id;
}

void DebugGuiSystem::RemoveDrawer(DrawerId id) {
    auto& d = m->drawers;
    d.erase(std::remove_if(d.begin(), d.end(), [id](const auto& e) { return e.first == id; }), d.end());
}

const DrawList& DebugGuiSystem::lastDrawList() const { return m->list; }

bool DebugGuiSystem::pointerOverGui() const { return m->pointerOver; }

void DebugGuiSystem::RunPass() {
    // Checked before the resets below, so a drawer that calls RunPass does not wipe the hover
    // result of the pass it runs in.
    if (m->running) {
        LogError("DebugGuiSystem: a GUI pass cannot start inside another");
        return;
    }
    m->list.Clear();
    m->pointerOver = false;
    if (m->drawers.empty()) return;
    m->running = true;
    ContextScope scope(m->context);

    GraphicsContext* gc = GraphicsContext::Current();
    const float width = float(std::max(1, gc ? gc->width() : Device::screenWidth()));
    const float height = float(std::max(1, gc ? gc->height() : Device::screenHeight()));
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(width, height);
    // ImGui asserts that time advances between frames, so a frame with zero delta is passed as a
    // tiny step.
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);

    // The pointer in GUI pixels (top-left origin): the mouse, which the first finger also drives.
    const Vector3 mouse3 = Input::mousePosition();
    const Vector2 mouse{mouse3.x, height - mouse3.y};
    const bool held = Input::GetMouseButton(0);
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    io.MousePos = ImVec2(mouse.x, mouse.y);
    // Counts a press seen this frame even if the button is no longer held, so a very quick click
    // still reaches ImGui.
    io.MouseDown[0] = held || down;
    io.MouseWheel = Input::mouseScrollDelta().y;

    debuggui::Pass pass;
    pass.context = m->context;
    pass.screenWidth = width;
    pass.screenHeight = height;
    pass.scrollWindows = &m->scrollWindows;
    // The first pass has no earlier position to compare with and reports no movement.
    const Vector2 delta = m->haveLastMouse ? Vector2{mouse.x - m->lastMouse.x, mouse.y - m->lastMouse.y} : Vector2{};
    pass.event.position = mouse;
    pass.event.delta = delta;
    // A pass carries one event at most: a press wins over a release, and a drag needs both a held
    // button and movement. Otherwise the event keeps its default type.
    if (down) {
        pass.event.type = DebugGuiEvent::Type::MouseDown;
    } else if (up) {
        pass.event.type = DebugGuiEvent::Type::MouseUp;
    } else if (held && (delta.x != 0 || delta.y != 0)) {
        pass.event.type = DebugGuiEvent::Type::MouseDrag;
    }
    m->lastMouse = mouse;
    m->haveLastMouse = true;

    ImGui::NewFrame();
    // NewFrame works out the hovered window from the windows of earlier frames, so this has to
    // follow it, and a window first shown in this pass counts from the next one.
    m->pointerOver = GImGui->HoveredWindow != nullptr;
    debuggui::SetCurrentPass(&pass);
    // A drawer added during the pass runs from the next one; one removed is skipped.
    const auto drawers = m->drawers;
    // Walking the copy keeps the loop valid, and the running function alive, when a drawer adds or
    // removes drawers, itself included.
    for (const auto& [id, drawer] : drawers) {
        const DrawerId drawerId = id;
        if (std::none_of(m->drawers.begin(), m->drawers.end(), [drawerId](const auto& e) { return e.first == drawerId; }))
            continue;
        // An exception must not leave the loop: the steps after it end the ImGui frame, clear the
        // current pass and reset the running flag.
        try {
            drawer();
        } catch (const std::exception& e) {
            LogException(e.what(), "a debug GUI drawer");
        } catch (...) {
            LogException("unknown exception", "a debug GUI drawer");
        }
        debuggui::CloseOpenElements(pass);
    }
    // The pass lives on this function's stack, so the pointer must be cleared before returning.
    debuggui::SetCurrentPass(nullptr);
    ImGui::Render();
    Convert(*ImGui::GetDrawData(), height, m->list);
    m->running = false;

    // Without a context the converted list is still kept for lastDrawList().
    if (gc && !m->list.items().empty()) Renderer::RenderWithCamera(OverlayCamera(gc->width(), gc->height()), m->list);
}

} // namespace engine
