#pragma once
// The window's picture of a frame (internal to the front end): a 2D painter over OpenGL in the pixels of
// the frame being drawn (origin top-left, y down), the scenes in 3D, the widget trees and the debug map.
#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/frontend/Coords.h"
#include "engine/math/Math.h"

class Camera;

namespace frontend {

struct Vertex2 {
    float x, y, u, v;
    float r, g, b, a;
};

// Batches coloured and textured triangles and draws them in order. Only valid while the GL context is.
class Painter {
public:
    // Compiles its program; false (with the reason) when GL refuses.
    bool Init(std::string& error);
    void Shutdown();

    // Starts a picture of width x height pixels into the bound framebuffer.
    void Begin(int width, int height);
    // Draws what is batched.
    void Flush();
    int width() const { return w_; }
    int height() const { return h_; }

    // Later drawing is clipped to r (nothing outside it changes); None draws anywhere.
    void SetClip(const PixelRect& r);
    void ClearClip();

    void FillRect(float x, float y, float w, float h, const Color& c);
    void OutlineRect(float x, float y, float w, float h, const Color& c);
    void Line(Vector2 a, Vector2 b, const Color& c, float thickness = 1.0f);
    void Circle(Vector2 centre, float radius, const Color& c, bool filled);
    // Triangles of window-pixel vertices (texture coordinates ignored).
    void Triangles(const std::vector<Vertex2>& vertices);
    // A texture (alpha-blended, tinted by c) over the rect.
    void Texture(GLuint texture, float x, float y, float w, float h, const Color& c);

private:
    void Use(GLuint texture);
    void Quad(float x, float y, float w, float h, const Color& c, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1);
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    GLint sizeLoc_ = -1;
    GLuint texture_ = 0;
    std::vector<Vertex2> batch_;
    int w_ = 0, h_ = 0;
    bool clipped_ = false;
    PixelRect clip_;
};

// Compiles and links a program of a vertex and a fragment shader; 0 with the log in error.
GLuint BuildProgram(const char* vertex, const char* fragment, std::string& error);

// Draws the scenes through the camera into the bound framebuffer (its viewport is width x height),
// clearing to the camera's background colour (opaque unless keepAlpha, for pictures that keep it).
class SceneDrawer {
public:
    bool Init(std::string& error);
    void Shutdown();
    void Draw(const Camera& camera, int width, int height, bool keepAlpha = false);

private:
    struct Impl;
    Impl* impl_ = nullptr;
};

// Labels over the scene: sprite names and world texts, at the camera's projection of their objects.
void DrawSceneLabels(Painter& p, const Camera* camera);
// The world from above, over the whole picture (the debug map).
void DrawWorld(Painter& p);
// Every screen-space canvas, back to front.
void DrawCanvases(Painter& p);

}  // namespace frontend
