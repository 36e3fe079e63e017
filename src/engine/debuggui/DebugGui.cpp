/*
 * Draws debug overlays as immediate-mode elements on top of ImGui. An element call fetches the
 * current pass, measures its text, reserves a rectangle in ImGui's layout, and then paints the
 * background and text itself with the engine's own text generator. The pass holds the shared
 * state: a stack of open areas, rows and scroll views, an item count per open row, the control
 * counter behind the ids, the last rectangle and the disabled flag. Begin and End calls must nest,
 * and whatever a drawer leaves open is unwound by CloseOpenElements.
 */
#include "engine/debuggui/DebugGui.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/debuggui/DebugGuiPass.h"
#include "engine/render/Texture2D.h"
#include "engine/text/Font.h"

namespace engine {

namespace debuggui {

namespace {
// Null outside a GUI pass. Nothing here deletes it, so whoever sets a pass must clear it before
// that pass goes away.
Pass* g_pass = nullptr;

// Elements tinted by their state: the consoles give only a normal background, so hover, press
// and "chosen" darken it.
constexpr float kHoverTint = 0.85f;
constexpr float kHeldTint = 0.7f;
// Tints multiply the background's colour: a white one drops from 255 to 153 when selected.
constexpr float kSelectedTint = 0.6f;
// "Scroll to the end" as a distance ImGui can floor to a whole pixel without overflowing; far past
// any real content, so it clamps to the end.
constexpr float kFarScroll = 1e7f;
} // namespace

Pass* CurrentPass() { return g_pass; }
void SetCurrentPass(Pass* pass) { g_pass = pass; }

namespace {

// The flag is shared by all callers, so only the first misuse in the whole run is logged,
// whichever function it was. Callers must still handle the null.
Pass* Need(const char* what) {
    if (!g_pass) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            LogError(std::string("DebugGui::") + what + " called outside a GUI pass");
        }
    }
    return g_pass;
}

// Clamping comes first, since a value above 1 would spill into the neighbouring channel once
// packed. Rounding is to the nearest step: 0.5 gives 128.
ImU32 Packed(Color c, float alpha) {
    auto b = [](float v) { return static_cast<ImU32>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alpha));
}

Rect ToRect(const ImRect& r) { return Rect(r.Min.x, r.Min.y, r.GetWidth(), r.GetHeight()); }

// Measuring and drawing both take their settings from here, so the room reserved for a text
// matches what is later drawn.
TextSettings SettingsOf(const DebugGuiStyle& style) {
    TextSettings s;
    s.fontSize = style.fontSize;
    s.color = style.textColor;
    s.alignment = style.alignment;
    s.richText = style.richText;
    s.horizontalOverflow = style.wordWrap ? HorizontalWrapMode::Wrap : HorizontalWrapMode::Overflow;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    return s;
}

float PadX(const DebugGuiStyle& s) { return float(s.padding.left + s.padding.right); }
float PadY(const DebugGuiStyle& s) { return float(s.padding.top + s.padding.bottom); }

// Text size with the style's padding; wrapping at `width` (content and padding) when it wraps.
ImVec2 Measure(const std::string& text, const DebugGuiStyle& style, float width) {
    // The padding comes off before wrapping: width 200 with 10 on each side wraps at 180. The
    // floor of 1 keeps a very narrow element from reaching 0, the value used here for no wrapping.
    float wrap = style.wordWrap && width > 0 ? std::max(1.0f, width - PadX(style)) : 0.0f;
    Vector2 need = text.empty() ? Vector2{} : TextGenerator::Measure(text, SettingsOf(style), wrap);
    // Rounded up to whole pixels so the last glyph is not squeezed. Empty text still takes up its
    // padding.
    return ImVec2(std::ceil(need.x) + PadX(style), std::ceil(need.y) + PadY(style));
}

void DrawBackground(const ImRect& bb, const DebugGuiStyle& style, float tint) {
    if (!style.background) return;
    // Converting to the base class first makes the id hold a Texture address, the same form the
    // glyph atlas uses below. The style's alpha carries the fading of disabled elements.
    ImGui::GetWindowDrawList()->AddImage(static_cast<ImTextureID>(static_cast<Texture*>(style.background.get())),
                                         bb.Min, bb.Max, ImVec2(0, 0), ImVec2(1, 1),
                                         Packed(Color(tint, tint, tint, 1), ImGui::GetStyle().Alpha));
}

// Lays the text out with our own generator (rich text, CJK, the game's fonts) and writes its
// triangles into the window's draw list with the glyph atlas as texture, skipping those outside
// the clip rectangle so a long log costs only what shows.
void DrawText(const ImRect& bb, const std::string& text, const DebugGuiStyle& style) {
    if (text.empty()) return;
    ImRect inner(bb.Min.x + style.padding.left, bb.Min.y + style.padding.top, bb.Max.x - style.padding.right,
                 bb.Max.y - style.padding.bottom);
    const float w = std::max(0.0f, inner.GetWidth()), h = std::max(0.0f, inner.GetHeight());
    TextMesh mesh = TextGenerator::Generate(text, SettingsOf(style), Rect(0, 0, w, h));
    if (mesh.indices.empty()) return;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // Holds left, top, right and bottom in x, y, z and w, in the same screen coordinates as the
    // converted vertices.
    const ImVec4 clip = dl->_CmdHeader.ClipRect;
    const float alpha = ImGui::GetStyle().Alpha;
    // The mesh has y pointing up from the bottom of the box and ImGui has it pointing down, so it
    // is flipped: with h = 100, a vertex at 90 lands 10 below the top.
    auto at = [&](const Vertex& v) { return ImVec2(inner.Min.x + v.position.x, inner.Min.y + (h - v.position.y)); };

    std::vector<std::uint32_t> shown;
    shown.reserve(mesh.indices.size());
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        // The box starts inside out, so the first corner always replaces all four limits.
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (int k = 0; k < 3; ++k) {
            ImVec2 p = at(mesh.vertices[mesh.indices[i + k]]);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        // Only triangles wholly beyond one edge are dropped. Those that cross the edge stay and
        // are trimmed by the clip rectangle when rendered.
        if (x1 < clip.x || x0 > clip.z || y1 < clip.y || y0 > clip.w) continue;
        shown.insert(shown.end(), {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]});
    }
    if (shown.empty()) return;
    // Pushed only after the early returns, so that each push meets its pop.
    dl->PushTextureID(static_cast<ImTextureID>(static_cast<Texture*>(Font::atlasTexture().get())));
    // Triangles go one vertex per corner, in batches that 16-bit indices can address.
    constexpr std::size_t kBatch = 3 * 8000;
    for (std::size_t start = 0; start < shown.size(); start += kBatch) {
        const std::size_t n = std::min(kBatch, shown.size() - start);
        // Exactly as many indices and vertices must be written as are reserved. The batch size is
        // a multiple of 3, so no triangle is split: 30000 corners go out as 24000 and 6000.
        dl->PrimReserve(int(n), int(n));
        for (std::size_t k = 0; k < n; ++k) {
            const Vertex& v = mesh.vertices[shown[start + k]];
            // The index has to be written before its vertex, because PrimWriteVtx moves the
            // current vertex index on.
            dl->PrimWriteIdx(static_cast<ImDrawIdx>(dl->_VtxCurrentIdx));
            Color c = v.color.ToColor();
            dl->PrimWriteVtx(at(v), ImVec2(v.uv.x, v.uv.y), Packed(c, alpha));
        }
    }
    dl->PopTextureID();
}

// Reserves room for the next element of the open layout and answers its rectangle.
ImRect Place(Pass& pass, ImVec2 size) {
    if (!pass.rowItems.empty() && !pass.open.empty() && pass.open.back() == Pass::Open::Horizontal) {
        // The first element of a row stays at the cursor and each later one is moved up beside its
        // predecessor. This applies only while the row is innermost; elements of a scroll view
        // inside a row stack downwards again.
        if (pass.rowItems.back()++ > 0) ImGui::SameLine();
    }
    // Read after SameLine, which moves the cursor, and before ItemSize, which advances it past
    // this element.
    ImVec2 pos = ImGui::GetCursorScreenPos();
    ImRect bb(pos, ImVec2(pos.x + size.x, pos.y + size.y));
    ImGui::ItemSize(size);
    pass.lastRect = ToRect(bb);
    return bb;
}

bool InRow(const Pass& pass) { return !pass.open.empty() && pass.open.back() == Pass::Open::Horizontal; }

// An area anywhere on the stack is enough, so elements may sit in rows and scroll views nested
// inside it.
bool InWindow(const Pass& pass, const char* what) {
    for (auto o : pass.open)
        if (o == Pass::Open::Area) return true;
    LogError(std::string("DebugGui::") + what + " needs an open area");
    return false;
}

// Ids follow call order: buttons, grid cells and scroll views each take the next number, labels
// take none. A drawer that adds or drops a control between frames therefore shifts the ids of
// those after it.
ImGuiID NextId(Pass& pass) { return ImGui::GetID(reinterpret_cast<const void*>(static_cast<std::intptr_t>(++pass.controlCount))); }

// The stack must not be empty. A row has no ImGui counterpart, only its item count, while areas
// and scroll views must be matched by ImGui's own End calls.
void CloseInnermost(Pass& pass) {
    switch (pass.open.back()) {
    case Pass::Open::Area: ImGui::End(); break;
    case Pass::Open::Horizontal: pass.rowItems.pop_back(); break;
    case Pass::Open::Scroll: ImGui::EndChild(); break;
    }
    pass.open.pop_back();
}

// End* closes what it names; a mismatch is logged and changes nothing.
bool Close(Pass& pass, Pass::Open what, const char* name) {
    // Only the innermost element may be closed, because ending an outer one first would break
    // ImGui's window nesting.
    if (pass.open.empty() || pass.open.back() != what) {
        LogError(std::string("DebugGui::") + name + " does not match the innermost open element");
        return false;
    }
    CloseInnermost(pass);
    return true;
}

} // namespace

// Unwinds from the innermost element outwards so ImGui's Begin and End calls balance. A disabled
// state left on is lifted as well, without a log line.
void CloseOpenElements(Pass& pass) {
    if (!pass.open.empty()) {
        LogError("DebugGui: a drawer left " + std::to_string(pass.open.size()) + " element(s) open");
        while (!pass.open.empty()) CloseInnermost(pass);
    }
    if (pass.disabled) {
        ImGui::EndDisabled();
        pass.disabled = false;
    }
}

} // namespace debuggui

using debuggui::Pass;

bool DebugGui::inPass() { return debuggui::CurrentPass() != nullptr; }
float DebugGui::screenWidth() { return inPass() ? debuggui::CurrentPass()->screenWidth : 0.0f; }
float DebugGui::screenHeight() { return inPass() ? debuggui::CurrentPass()->screenHeight : 0.0f; }

void DebugGui::BeginArea(const Rect& rect, const DebugGuiStyle& style) {
    Pass* pass = debuggui::Need("BeginArea");
    if (!pass) return;
    char name[48];
    // ImGui tells windows apart by name, so each area gets a number in call order; the "##" keeps
    // the name from being displayed.
    std::snprintf(name, sizeof name, "##debuggui_area_%d", pass->areaCount++);
    ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y));
    // Empty or negative sizes are raised to one pixel, as ImGui reads 0 as a request to fit the
    // content.
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, rect.width), std::max(1.0f, rect.height)));
    // Begin stores the padding in the window, so the style can be popped straight afterwards and
    // does not reach windows opened inside.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(float(style.padding.left), float(style.padding.top)));
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground |
        ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
        ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse;
    ImGui::Begin(name, nullptr, flags);
    ImGui::PopStyleVar();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Drawn before any element, so it lies beneath them all. ImGui's own background is switched
    // off by the flags.
    debuggui::DrawBackground(window->Rect(), style, 1.0f);
    // The right and bottom padding: the content region stops short of them.
    window->ContentRegionRect.Max.x -= float(style.padding.right - style.padding.left);
    // ImGui applied the left padding on both sides, so only the difference is taken off: left 4
    // and right 10 move the edge in by 6.
    window->WorkRect.Max.x -= float(style.padding.right - style.padding.left);
    pass->open.push_back(Pass::Open::Area);
    pass->lastRect = rect;
}

void DebugGui::EndArea() {
    if (Pass* pass = debuggui::Need("EndArea")) debuggui::Close(*pass, Pass::Open::Area, "EndArea");
}

void DebugGui::BeginHorizontal() {
    Pass* pass = debuggui::Need("BeginHorizontal");
    // A refused call opens nothing, so its EndHorizontal is then reported as a mismatch, or closes
    // an outer row if that is innermost.
    if (!pass || !debuggui::InWindow(*pass, "BeginHorizontal")) return;
    pass->open.push_back(Pass::Open::Horizontal);
    // Each open row has its own count, so a nested row does not disturb the one around it.
    pass->rowItems.push_back(0);
}

void DebugGui::EndHorizontal() {
    if (Pass* pass = debuggui::Need("EndHorizontal")) debuggui::Close(*pass, Pass::Open::Horizontal, "EndHorizontal");
}

Vector2 DebugGui::BeginScrollView(Vector2 position) {
    Pass* pass = debuggui::Need("BeginScrollView");
    if (!pass || !debuggui::InWindow(*pass, "BeginScrollView")) return position;
    // NaN and negative positions become 0, and infinity becomes the far distance that ImGui later
    // clamps to the end.
    auto ask = [](float v) { return std::isnan(v) || v < 0 ? 0.0f : std::min(v, debuggui::kFarScroll); };
    const ImGuiID id = debuggui::NextId(*pass);
    auto& known = *pass->scrollWindows;
    auto found = known.find(id);
    // A view seen before gets its position ahead of BeginChild, which applies pending scrolling as
    // it opens the window, so the move shows in this pass.
    if (found != known.end()) {
        ImGui::SetScrollX(found->second, ask(position.x));
        ImGui::SetScrollY(found->second, ask(position.y));
    }
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    // A size of 0 in both directions takes all the room left in the enclosing window.
    ImGui::BeginChild(id, ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar | ImGuiWindowFlags_NoBackground);
    ImGui::PopStyleVar();
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    pass->open.push_back(Pass::Open::Scroll);
    pass->lastRect = debuggui::ToRect(window->Rect());
    if (found == known.end()) {
        // First sight: the view has no size yet, so the position applies from the next pass.
        known[id] = window;
        ImGui::SetScrollX(ask(position.x));
        ImGui::SetScrollY(ask(position.y));
        return {ask(position.x), std::min(ask(position.y), 0.0f)};
    }
    // Answers where the view really stands: for content 900 high in a view of 300, asking for
    // infinity comes back as 600. Content that fits gives 0.
    return {std::clamp(window->Scroll.x, 0.0f, std::max(0.0f, window->ScrollMax.x)),
            std::clamp(window->Scroll.y, 0.0f, std::max(0.0f, window->ScrollMax.y))};
}

void DebugGui::EndScrollView() {
    if (Pass* pass = debuggui::Need("EndScrollView")) debuggui::Close(*pass, Pass::Open::Scroll, "EndScrollView");
}

void DebugGui::Label(const std::string& text, const DebugGuiStyle& style, float width, float height) {
    Pass* pass = debuggui::Need("Label");
    if (!pass || !debuggui::InWindow(*pass, "Label")) return;
    const bool row = debuggui::InRow(*pass);
    const float avail = ImGui::GetContentRegionAvail().x;
    ImVec2 need = debuggui::Measure(text, style, width > 0 ? width : avail);
    // An explicit width wins. Otherwise a row takes the text's own width and a stack the full
    // line: with 300 available and text needing 120, that is 120 or 300. Wider text keeps its own
    // width.
    ImVec2 size(width > 0 ? width : (row ? need.x : std::max(avail, need.x)), height > 0 ? height : need.y);
    ImRect bb = debuggui::Place(*pass, size);
    // False when the element is clipped away. Its room is already reserved by then, so skipping
    // the drawing does not change the layout or the scroll range.
    if (!ImGui::ItemAdd(bb, 0)) return;
    debuggui::DrawBackground(bb, style, 1.0f);
    debuggui::DrawText(bb, text, style);
}

bool DebugGui::Button(const std::string& text, const DebugGuiStyle& style, float width, float height) {
    Pass* pass = debuggui::Need("Button");
    if (!pass || !debuggui::InWindow(*pass, "Button")) return false;
    const bool row = debuggui::InRow(*pass);
    const float avail = ImGui::GetContentRegionAvail().x;
    ImVec2 need = debuggui::Measure(text, style, width > 0 ? width : avail);
    ImVec2 size(width > 0 ? width : (row ? need.x : std::max(avail, need.x)), height > 0 ? height : need.y);
    // Taken before the visibility test, so a button scrolled out of view still uses up its number
    // and later controls keep their ids.
    const ImGuiID id = debuggui::NextId(*pass);
    ImRect bb = debuggui::Place(*pass, size);
    if (!ImGui::ItemAdd(bb, id)) return false;
    bool hovered = false, held = false;
    const bool pressed = ImGui::ButtonBehavior(bb, id, &hovered, &held);
    // Held is tested first, because a button being pressed is normally hovered too.
    debuggui::DrawBackground(bb, style, held ? debuggui::kHeldTint : hovered ? debuggui::kHoverTint
                                                                             : 1.0f);
    debuggui::DrawText(bb, text, style);
    return pressed;
}

int DebugGui::SelectionGrid(int selected, const std::vector<std::string>& labels, int xCount,
                            const DebugGuiStyle& style, float minHeight) {
    Pass* pass = debuggui::Need("SelectionGrid");
    if (!pass || !debuggui::InWindow(*pass, "SelectionGrid") || labels.empty()) return selected;
    xCount = std::max(1, xCount);
    // Rounds up so a partly filled last row counts: 7 labels in 3 columns make 3 rows.
    const int rows = (int(labels.size()) + xCount - 1) / xCount;
    const ImVec2 spacing = ImGui::GetStyle().ItemSpacing;
    const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
    // The gaps come off before dividing: 320 wide with 3 columns and a spacing of 10 leaves 100
    // per cell.
    const float cellWidth = std::max(1.0f, (width - spacing.x * float(xCount - 1)) / float(xCount));
    float cellHeight = 0;
    for (const auto& label : labels) cellHeight = std::max(cellHeight, debuggui::Measure(label, style, cellWidth).y);
    const float height = std::max(minHeight, cellHeight * float(rows) + spacing.y * float(rows - 1));
    // Spreads any extra height over the rows: two rows of 20 with a spacing of 4 need 44, and a
    // minimum of 64 stretches each to 30.
    cellHeight = (height - spacing.y * float(rows - 1)) / float(rows);

    // The whole grid is one layout element, so in a row it counts once; the cells are positioned
    // by hand inside it.
    ImRect grid = debuggui::Place(*pass, ImVec2(width, height));
    int chosen = selected;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const ImGuiID id = debuggui::NextId(*pass);
        const int col = int(i) % xCount, rowIndex = int(i) / xCount;
        ImVec2 min(grid.Min.x + float(col) * (cellWidth + spacing.x), grid.Min.y + float(rowIndex) * (cellHeight + spacing.y));
        ImRect cell(min, ImVec2(min.x + cellWidth, min.y + cellHeight));
        if (!ImGui::ItemAdd(cell, id)) continue;
        bool hovered = false, held = false;
        // Kept apart from the old selection, which the tints go on using. The new choice is
        // highlighted once the caller passes it back in.
        if (ImGui::ButtonBehavior(cell, id, &hovered, &held)) chosen = int(i);
        float tint = int(i) == selected ? debuggui::kSelectedTint : held ? debuggui::kHeldTint
            : hovered                                                    ? debuggui::kHoverTint
                                                                         : 1.0f;
        debuggui::DrawBackground(cell, style, tint);
        debuggui::DrawText(cell, labels[i], style);
    }
    pass->lastRect = debuggui::ToRect(grid);
    return chosen;
}

void DebugGui::SetEnabled(bool enabled) {
    Pass* pass = debuggui::Need("SetEnabled");
    // Repeating the current state does nothing, so at most one BeginDisabled is open and a single
    // EndDisabled always matches it.
    if (!pass || pass->disabled == !enabled) return;
    if (enabled) {
        ImGui::EndDisabled();
    } else {
        ImGui::BeginDisabled(true);
    }
    pass->disabled = !enabled;
}

// Outside a pass nothing is disabled, so the answer is true.
bool DebugGui::isEnabled() { return !inPass() || !debuggui::CurrentPass()->disabled; }

Rect DebugGui::lastRect() { return inPass() ? debuggui::CurrentPass()->lastRect : Rect(); }

const DebugGuiEvent& DebugGui::currentEvent() {
    // Static, so the reference returned outside a pass stays valid. Inside one, the reference
    // points into the pass itself.
    static const DebugGuiEvent none;
    return inPass() ? debuggui::CurrentPass()->event : none;
}

void DebugGui::UseEvent() {
    // Only marks the event; its type and position stay readable, so later drawers have to check
    // the flag themselves.
    if (Pass* pass = debuggui::Need("UseEvent")) pass->event.used = true;
}

} // namespace engine
