/*
 * Collects 2D shapes as triangles in top-left pixel coordinates and draws them with one shader
 * program. After Init, a picture starts with Begin, shapes append vertices to a shared batch, and
 * Flush uploads and draws it. One batch has one texture and one clip, so changing either flushes
 * first, which keeps shapes in call order. The caller must finish with Flush, or the last shapes
 * are dropped by the next Begin.
 */
#include "engine/frontend/Draw.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>


namespace frontend {
namespace {
// Pixels become clip space with y turned over: in a picture 800 wide, x = 0 maps to -1 and x = 800
// to 1, while y = 0 maps to the top, 1.
const char* kVertex2 = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);
}
)";
const char* kFragment2 = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program keeps attached shaders alive; deleting them here only marks them, and
    // they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

bool Painter::Init(std::string& error) {
    program_ = BuildProgram(kVertex2, kFragment2, error);
    if (!program_) return false;
    sizeLoc_ = glGetUniformLocation(program_, "uSize");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    // The vertex array records the attribute layout and the buffer it reads from, so Flush only
    // has to bind it again.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    // Plain shapes sample this single white texel, so the texture multiplies by one and the same
    // shader serves both kinds.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without this the one-level texture would be
    // incomplete and not sample white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void Painter::Shutdown() {
    if (program_) glDeleteProgram(program_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (white_) glDeleteTextures(1, &white_);
    // Zeroed handles make a second Shutdown do nothing.
    program_ = vao_ = vbo_ = white_ = 0;
    batch_.clear();
}

// Throws away vertices not yet flushed and resets texture and clip. The viewport is left to the
// caller and should match this size.
void Painter::Begin(int width, int height) {
    w_ = width;
    h_ = height;
    batch_.clear();
    texture_ = white_;
    clipped_ = false;
    glDisable(GL_SCISSOR_TEST);
}

void Painter::Flush() {
    if (batch_.empty()) return;
    glUseProgram(program_);
    glUniform2f(sizeLoc_, static_cast<float>(w_), static_cast<float>(h_));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses its own factors so that coverage builds up in the target: 0.5 drawn over 0.5
    // leaves 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex2)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    glBindVertexArray(0);
    batch_.clear();
}

void Painter::Use(GLuint texture) {
    if (texture == texture_) return;
    // The waiting vertices belong to the old texture and must be drawn before it is replaced.
    Flush();
    texture_ = texture;
}

void Painter::SetClip(const PixelRect& r) {
    if (clipped_ && r == clip_) return;
    // Shapes already batched were added under the previous clip, so they are drawn before the
    // scissor moves.
    Flush();
    clipped_ = true;
    clip_ = r;
    glEnable(GL_SCISSOR_TEST);
    // GL counts scissor rows from the bottom: in a picture 600 high, y = 10 with height 20 starts
    // at row 570. Negative sizes would be a GL error and leave the old scissor in place.
    glScissor(r.x, h_ - (r.y + r.h), std::max(0, r.w), std::max(0, r.h));
}

void Painter::ClearClip() {
    if (!clipped_) return;
    Flush();
    clipped_ = false;
    glDisable(GL_SCISSOR_TEST);
}

void Painter::Quad(float x, float y, float w, float h, const Color& c, float u0, float v0, float u1, float v1) {
    Vertex2 a{x, y, u0, v0, c.r, c.g, c.b, c.a}, b{x + w, y, u1, v0, c.r, c.g, c.b, c.a},
        d{x + w, y + h, u1, v1, c.r, c.g, c.b, c.a}, e{x, y + h, u0, v1, c.r, c.g, c.b, c.a};
    // Corners run clockwise from the top left; both triangles share the diagonal from a to d.
    batch_.insert(batch_.end(), {a, b, d, a, d, e});
}

void Painter::FillRect(float x, float y, float w, float h, const Color& c) {
    if (w <= 0 || h <= 0 || c.a <= 0) return;
    Use(white_);
    Quad(x, y, w, h, c);
}

void Painter::OutlineRect(float x, float y, float w, float h, const Color& c) {
    if (w <= 0 || h <= 0 || c.a <= 0) return;
    FillRect(x, y, w, 1, c);
    FillRect(x, y + h - 1, w, 1, c);
    // The side strips leave out the corner pixels the top and bottom already cover, so a
    // translucent colour is not blended twice there.
    FillRect(x, y + 1, 1, h - 2, c);
    FillRect(x + w - 1, y + 1, 1, h - 2, c);
}

void Painter::Line(Vector2 a, Vector2 b, const Color& c, float thickness) {
    if (c.a <= 0) return;
    Vector2 d = b - a;
    float len = d.magnitude();
    // Too short to have a direction; the division by len below would blow up.
    if (len < 1e-4f) return;
    // The perpendicular, scaled to half the thickness: a line from (0,0) to (10,0) with thickness
    // 2 gives (0,1), one pixel to each side.
    Vector2 n = Vector2(-d.y, d.x) * (0.5f * thickness / len);
    Use(white_);
    auto v = [&](Vector2 p) { return Vertex2{p.x, p.y, 0, 0, c.r, c.g, c.b, c.a}; };
    batch_.insert(batch_.end(), {v(a + n), v(b + n), v(b - n), v(a + n), v(b - n), v(a - n)});
}

void Painter::Circle(Vector2 centre, float radius, const Color& c, bool filled) {
    if (radius <= 0 || c.a <= 0) return;
    // About one segment per pixel of radius: radius 30 gets 30, radius 5 still gets 12, and large
    // circles stop at 64.
    int segments = std::clamp(static_cast<int>(radius), 12, 64);
    Use(white_);
    Vector2 last{centre.x + radius, centre.y};
    for (int i = 1; i <= segments; ++i) {
        float a = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        Vector2 next{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
        if (filled)
            batch_.insert(batch_.end(), {Vertex2{centre.x, centre.y, 0, 0, c.r, c.g, c.b, c.a},
                                         Vertex2{last.x, last.y, 0, 0, c.r, c.g, c.b, c.a},
                                         Vertex2{next.x, next.y, 0, 0, c.r, c.g, c.b, c.a}});
        else
            Line(last, next, c);
        last = next;
    }
}

void Painter::Triangles(const std::vector<Vertex2>& vertices) {
    Use(white_);
    batch_.insert(batch_.end(), vertices.begin(), vertices.end());
}

// Nothing is drawn until the batch is flushed, so the texture has to stay alive until then.
void Painter::Texture(GLuint texture, float x, float y, float w, float h, const Color& c) {
    if (!texture || w <= 0 || h <= 0 || c.a <= 0) return;
    Use(texture);
    Quad(x, y, w, h, c);
}

}  // namespace frontend
