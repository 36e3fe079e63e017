/*
 * Draws a filled draw list with plain OpenGL calls, as a lower bound to measure the renderer
 * against. The constructor builds one shader program, one vertex array with its two buffers and a
 * white texture; if the shader fails, the program stays 0 and the other methods do nothing. Draw
 * uploads the vertices once, then for each screen camera orders the items, joins their indices
 * into one buffer and issues a draw call per run of equal textures. The context must be current
 * for construction, drawing and destruction alike.
 */
#include "support/BareGlFloor.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/DrawOrder.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/render/Vertex.h"

namespace testsupport {

namespace {

// The three locations must match the attribute numbers set up in the constructor.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform mat4 mvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = mvp * vec4(position, 1.0);
})";

// The sampler is not assigned a unit, so it reads unit 0, the one Draw makes active.
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D tex;
out vec4 outColor;
void main() { outColor = texture(tex, vUv) * vColor; })";

// Answers 0 when the source does not compile, having deleted the failed shader.
unsigned Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The texture an item draws with: its own, else its material's, else none (white).
unsigned TextureOf(const engine::DrawSettings& s) {
    if (s.texture != nullptr) return s.texture->nativeTexture();
    if (s.material != nullptr)
        if (const auto main = s.material->mainTexture()) return main->nativeTexture();
    return 0;
}

} // namespace

BareGlFloor::BareGlFloor() {
    const unsigned vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    if (vs == 0 || fs == 0) return;
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    // Attached shaders are only marked for deletion here; they go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(m_program);
        m_program = 0;
        return;
    }
    m_mvp = glGetUniformLocation(m_program, "mvp");
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The vertex array records this index buffer binding and, through each attribute call below,
    // the vertex buffer bound at that moment, so it has to be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    const auto stride = GLsizei(sizeof(engine::Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(engine::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(engine::Vertex, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four bytes, scaled by GL_TRUE so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(engine::Vertex, color)));
    glBindVertexArray(0);
    const std::uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter expects mipmaps; without this the one-level texture would be
    // incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

BareGlFloor::~BareGlFloor() {
    // A zero program means the constructor returned before it made any of the other objects.
    if (m_program == 0) return;
    glDeleteTextures(1, &m_white);
    glDeleteBuffers(1, &m_ibo);
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
    glDeleteProgram(m_program);
}

int BareGlFloor::Draw(const std::vector<engine::RenderCamera>& cameras, const engine::DrawList& list) {
    if (m_program == 0) return 0;
    std::vector<const engine::RenderCamera*> sorted;
    for (const auto& c : cameras)
        if (!c.targetTexture) sorted.push_back(&c);
    // Lower depths draw first, and cameras of equal depth keep the order they were given in. The
    // pointers refer into the caller's vector, which must stay unchanged during the call.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    // The screen the renderer draws to: headless it is a framebuffer of the context's own, and the
    // default framebuffer 0 of a surfaceless context draws nothing at all.
    const std::shared_ptr<engine::RenderTexture> previous = engine::Graphics::GetRenderTarget();
    engine::Graphics::SetRenderTarget(nullptr);
    // The renderer may have left any of this state behind, so what the drawing depends on is set
    // outright. The colour mask matters to glClear as well.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(m_program);
    glBindVertexArray(m_vao);
    glActiveTexture(GL_TEXTURE0);
    const auto& vertices = list.vertices();
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(engine::Vertex)), vertices.data(), GL_STREAM_DRAW);
    int calls = 0;
    const auto& items = list.items();
    const auto& indices = list.indices();
    for (const engine::RenderCamera* camera : sorted) {
        const engine::Rect px = camera->pixelRect();
        glViewport(int(std::lround(px.x)), int(std::lround(px.y)), int(std::lround(px.width)), int(std::lround(px.height)));
        // With other clear flags the camera draws over what earlier cameras left. A skybox is
        // replaced by the plain background colour.
        if (camera->clearFlags == engine::CameraClearFlags::SolidColor || camera->clearFlags == engine::CameraClearFlags::Skybox) {
            const engine::Color& c = camera->backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // Fills m_order with positions in items; it and m_distance are members so that their
        // memory is reused between cameras and frames.
        engine::DrawOrder(*camera, list, m_order, m_distance);
        // Every item's indices, made absolute, in drawing order; a run ends where the texture changes.
        m_indices.clear();
        std::vector<std::pair<std::size_t, unsigned>> runs; // (first index, texture)
        for (std::uint32_t n : m_order) {
            const engine::DrawList::Item& it = items[n];
            const unsigned texture = TextureOf(it.settings);
            // Three items of six indices with textures A, A, B give the runs (0, A) and (12, B).
            // Only neighbours are joined, since blending depends on the drawing order.
            if (runs.empty() || runs.back().second != texture) runs.emplace_back(m_indices.size(), texture);
            // An item's indices count from its own first vertex: with firstVertex 4, the indices
            // 0, 1, 2 become 4, 5, 6 in the shared buffer.
            for (std::uint32_t k = 0; k < it.indexCount; ++k) m_indices.push_back(it.firstVertex + indices[it.firstIndex + k]);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * sizeof(std::uint32_t)), m_indices.data(), GL_STREAM_DRAW);
        const engine::Matrix4x4 mvp = camera->projectionMatrix() * camera->worldToCameraMatrix();
        glUniformMatrix4fv(m_mvp, 1, GL_FALSE, mvp.data());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            // A run ends where the next begins, and the last one at the end of the indices.
            const std::size_t end = r + 1 < runs.size() ? runs[r + 1].first : m_indices.size();
            // Sampling white leaves an untextured item with its vertex colour alone.
            glBindTexture(GL_TEXTURE_2D, runs[r].second != 0 ? runs[r].second : m_white);
            // The offset is in bytes, so a run starting at index 12 begins at byte 48.
            glDrawElements(GL_TRIANGLES, GLsizei(end - runs[r].first), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(runs[r].first * sizeof(std::uint32_t)));
            ++calls;
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    // The caller's render target was held since the start and is put back here.
    engine::Graphics::SetRenderTarget(previous);
    return calls;
}

} // namespace testsupport
