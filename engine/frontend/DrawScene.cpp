// The scenes in 3D: mesh renderers lit by one directional light, then transparent meshes far to near,
// then sprites, lines, trails and particles as camera-facing strips and quads.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/ParticleSystem.h"
#include "engine/animation/TrailRenderer.h"
#include "engine/core/Core.h"
#include "engine/frontend/Draw.h"
#include "engine/render/Render.h"

namespace frontend {
namespace {

// The normal goes through the model matrix with its scale, so its length is not kept; the fragment
// shader divides by it.
const char* kVertex3 = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";
// Lit colours are scaled from 0.45 facing away from the light to 1.05 facing it, so 0.5 becomes
// 0.225 to 0.525. A zero normal, used for meshes without normals, counts as fully facing the
// light.
const char* kFragment3 = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform int uLit;
out vec4 fragColor;
void main() {
    vec4 c = uColor * vColor;
    if (uLit != 0) {
        float len = length(vNormal);
        float d = len > 0.0 ? max(dot(vNormal / len, uToLight), 0.0) : 1.0;
        c.rgb *= 0.45 + 0.6 * d;
    }
    fragColor = c;
}
)";

// Ten packed floats whose order must match the offsets in Attribs: position at 0, normal at 3,
// colour at 6.
struct Vertex3 {
    float x, y, z, nx, ny, nz, r, g, b, a;
};

// One mesh's buffers on the GPU. The weak pointer shows when the mesh is gone without keeping it
// alive, and version is the one last uploaded.
struct GpuMesh {
    std::weak_ptr<Mesh> mesh;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

// Writes into the currently bound vertex array and reads from the currently bound array buffer, so
// both must be bound before the call.
void Attribs() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex3), reinterpret_cast<void*>(6 * sizeof(float)));
}

// Only the sign matters to the caller: a scale of (-1,1,1) makes it negative, while (-1,-1,1) is a
// plain rotation and stays positive.
float Det3(const Matrix4x4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}
}  // namespace

// GL state that lives between frames: the program with its uniform locations, the mesh buffers
// cached by uid, and one buffer refilled by each Draw that has sprites, lines, trails or
// particles.
struct SceneDrawer::Impl {
    GLuint program = 0;
    GLint model = -1, viewProj = -1, color = -1, toLight = -1, lit = -1;
    GLuint dynVao = 0, dynVbo = 0;
    std::map<uint64_t, GpuMesh> meshes;
    int sweep = 0;
    std::vector<Vertex3> dynamic;

    // Returns the cached buffers, filling them first when the mesh is new or its version has moved
    // on; null means there is nothing to draw. The pointer refers into the map and holds until
    // SweepDead or Shutdown removes the entry.
    const GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
        if (!mesh || mesh->vertices.empty() || !mesh->Valid()) return nullptr;
        // A mesh not seen before gets an empty entry here, recognised below by its zero vao.
        GpuMesh& g = meshes[mesh->uid()];
        if (g.vao && g.version == mesh->version()) return &g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        g.mesh = mesh;
        g.version = mesh->version();
        std::vector<Vertex3> v;
        v.reserve(mesh->vertices.size());
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            Vector3 p = mesh->vertices[i];
            Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3::zero();
            // Vertices are white, so the colour of a mesh comes from the uniform alone.
            v.push_back({p.x, p.y, p.z, n.x, n.y, n.z, 1, 1, 1, 1});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex3)), v.data(), GL_STATIC_DRAW);
        Attribs();
        // The element buffer binding is stored in the vertex array, so it is made while g.vao is
        // bound, and the array is released before other code binds buffers.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        std::vector<GLuint> idx(mesh->triangles.begin(), mesh->triangles.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(idx.size());
        return &g;
    }

    // Frees the buffers of meshes that no longer exist. Needs the GL context, which is why the
    // cleanup happens from Draw and not when a mesh dies.
    void SweepDead() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (it->second.mesh.expired()) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    void SetColor(const Color& c) { glUniform4f(color, c.r, c.g, c.b, c.a); }

    // Expects Draw to have set the program, view matrix and light; it sets only what differs per
    // object. The transparent pass uses it too, under different blend and depth state.
    void DrawMesh(MeshRenderer* r) {
        auto* filter = r->GetComponent<MeshFilter>();
        if (!filter) return;
        const GpuMesh* g = Upload(filter->sharedMesh);
        if (!g) return;
        const Transform* t = r->transform();
        Matrix4x4 m = Matrix4x4::TRS(t->position(), t->rotation(), t->lossyScale());
        // Front faces are clockwise on screen (the camera's matrix flips depth, not the picture); a
        // mirroring scale turns them anticlockwise.
        glFrontFace(Det3(m) < 0 ? GL_CCW : GL_CW);
        glUniformMatrix4fv(model, 1, GL_FALSE, m.m.data());
        SetColor(r->drawColor());
        // A renderer without a material counts as lit.
        glUniform1i(lit, r->sharedMaterial && !r->sharedMaterial->lit ? 0 : 1);
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    }

    // The normal is left at zero because these vertices are drawn unlit.
    void Push(const Vector3& p, const Color& c) { dynamic.push_back({p.x, p.y, p.z, 0, 0, 0, c.r, c.g, c.b, c.a}); }
    void PushQuad(const Vector3& a, const Vector3& b, const Vector3& cc, const Vector3& d, const Color& ca,
                  const Color& cb) {
        // a-b at one end (colour ca), d-cc at the other (colour cb).
        Push(a, ca), Push(b, ca), Push(cc, cb), Push(a, ca), Push(cc, cb), Push(d, cb);
    }

    // A ribbon through world points, widths and colours along it, turned toward the eye.
    void Ribbon(const std::vector<Vector3>& pts, const std::vector<float>& widths, const std::vector<Color>& colors,
                const Vector3& eye) {
        // Each pair of neighbouring points becomes its own quad, so widths and colors need an
        // entry for every point. Writing i + 1 on the left keeps an empty list from wrapping
        // around.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            Vector3 along = pts[i + 1] - pts[i];
            // Coinciding points give no direction to build a side from.
            if (along.sqrMagnitude() < 1e-10f) continue;
            Vector3 toEye = eye - (pts[i] + pts[i + 1]) * 0.5f;
            Vector3 side = Vector3::Cross(along, toEye).normalized();
            // The cross product vanishes when the eye lies in line with the segment; world up then
            // stands in for the view direction.
            if (side == Vector3::zero()) side = Vector3::Cross(along, Vector3::up()).normalized();
            Vector3 s0 = side * (widths[i] * 0.5f), s1 = side * (widths[i + 1] * 0.5f);
            PushQuad(pts[i] - s0, pts[i] + s0, pts[i + 1] + s1, pts[i + 1] - s1, colors[i], colors[i + 1]);
        }
    }

    void Billboard(const Vector3& centre, Vector2 size, float rollDeg, const Vector3& right, const Vector3& up,
                   const Color& c) {
        // Right and up span the camera's picture plane, so their cross product is the axis that
        // turns the quad without tilting it away from the viewer.
        Quaternion roll = Quaternion::AngleAxis(rollDeg, Vector3::Cross(right, up));
        Vector3 r = roll * right * (size.x * 0.5f), u = roll * up * (size.y * 0.5f);
        PushQuad(centre - r - u, centre - r + u, centre + r + u, centre + r - u, c, c);
    }

    // Rebuilds the vertex list in world space: sprites and lines first, then trails, then
    // particles. They are not sorted by distance, so where they overlap the later one is blended
    // on top.
    void CollectDynamic(const Camera& cam) {
        dynamic.clear();
        const Transform* ct = cam.transform();
        Vector3 eye = ct->position(), right = ct->right(), up = ct->up();
        for (Renderer* r : Renderer::all()) {
            if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
                Color c = s->drawnColor();
                if (c.a <= 0) continue;
                // Only the z angle is used, as a roll within the picture; the quad faces the
                // camera whatever the other angles are.
                Billboard(s->transform()->position(), s->drawnSize(), s->transform()->eulerAngles().z, right, up, c);
            } else if (auto* l = dynamic_cast<LineRenderer*>(r)) {
                auto pts = l->WorldPositions();
                // Repeating the first point closes the loop: four points become five, giving four
                // segments with t at 0, 0.25, 0.5, 0.75 and 1.
                if (l->loop && pts.size() > 2) pts.push_back(pts.front());
                std::vector<float> widths;
                std::vector<Color> colors;
                Color tint = l->drawColor();
                for (size_t i = 0; i < pts.size(); ++i) {
                    float t = pts.size() > 1 ? static_cast<float>(i) / static_cast<float>(pts.size() - 1) : 0.0f;
                    widths.push_back(l->WidthAt(t));
                    colors.push_back(l->ColorAt(t) * tint);
                }
                Ribbon(pts, widths, colors, eye);
            }
        }
        for (TrailRenderer* trail : Object::FindObjectsOfType<TrailRenderer>()) {
            // At least two points are needed, which also keeps n - 1 below from being zero.
            if (!trail->isActiveAndEnabled() || trail->positionCount() < 2) continue;
            std::vector<Vector3> pts;
            std::vector<float> widths;
            std::vector<Color> colors;
            int n = trail->positionCount();
            for (int i = 0; i < n; ++i) {
                float t = static_cast<float>(i) / static_cast<float>(n - 1);  // 0 oldest, 1 newest
                pts.push_back(trail->GetPosition(i));
                // The trail tapers from width 0.2 and alpha 0.8 at the newest point to width 0.05
                // and full transparency at the oldest.
                widths.push_back(0.05f + 0.15f * t);
                colors.push_back({1, 0.9f, 0.6f, 0.8f * t});
            }
            Ribbon(pts, widths, colors, eye);
        }
        std::vector<Particle> buffer;
        for (ParticleSystem* ps : Object::FindObjectsOfType<ParticleSystem>()) {
            if (!ps->gameObject()->activeInHierarchy() || ps->particleCount() == 0) continue;
            // One buffer serves all systems in turn, so only the first count entries belong to
            // this one.
            buffer.resize(static_cast<size_t>(ps->particleCount()));
            int count = ps->GetParticles(buffer);
            bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
            for (int i = 0; i < count; ++i) {
                const Particle& p = buffer[static_cast<size_t>(i)];
                // Used as alpha, so particles fade with age: 1 second left of 5 gives 0.2. A zero
                // lifetime counts as opaque and avoids the division.
                float life = p.startLifetime > 0 ? Mathf::Clamp01(p.remainingLifetime / p.startLifetime) : 1.0f;
                // Particles simulated in local space move with their system and must be brought
                // into world space, where the quads are built.
                Vector3 at = local ? ps->transform()->TransformPoint(p.position) : p.position;
                Billboard(at, {0.2f, 0.2f}, p.rotation, right, up, {1, 0.85f, 0.4f, life});
            }
        }
    }
};

bool SceneDrawer::Init(std::string& error) {
    impl_ = new Impl;
    impl_->program = BuildProgram(kVertex3, kFragment3, error);
    if (!impl_->program) {
        // A failed Init leaves impl_ null, so Shutdown afterwards does nothing.
        delete impl_;
        impl_ = nullptr;
        return false;
    }
    GLuint p = impl_->program;
    impl_->model = glGetUniformLocation(p, "uModel");
    impl_->viewProj = glGetUniformLocation(p, "uViewProj");
    impl_->color = glGetUniformLocation(p, "uColor");
    impl_->toLight = glGetUniformLocation(p, "uToLight");
    impl_->lit = glGetUniformLocation(p, "uLit");
    glGenVertexArrays(1, &impl_->dynVao);
    glGenBuffers(1, &impl_->dynVbo);
    // The buffer is still empty; only its link to the attribute layout is recorded, and Draw fills
    // it later.
    glBindVertexArray(impl_->dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, impl_->dynVbo);
    Attribs();
    glBindVertexArray(0);
    return true;
}

// Must run while the GL context still exists, since every cached mesh buffer is released through
// it.
void SceneDrawer::Shutdown() {
    if (!impl_) return;
    for (auto& [uid, g] : impl_->meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    glDeleteVertexArrays(1, &impl_->dynVao);
    glDeleteBuffers(1, &impl_->dynVbo);
    glDeleteProgram(impl_->program);
    delete impl_;
    impl_ = nullptr;
}

// Requires a successful Init, as impl_ is used unchecked. Opaque meshes come first and write
// depth, then transparent meshes and the camera-facing geometry are blended over them.
void SceneDrawer::Draw(const Camera& camera, int width, int height, bool keepAlpha) {
    Impl& s = *impl_;
    glViewport(0, 0, width, height);
    Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, keepAlpha ? bg.a : 1.0f);
    glClearDepth(1);
    // glClear respects the depth mask, so with writes off the old depth values would survive into
    // this frame.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    glUseProgram(s.program);
    // The lower bound keeps a zero height from dividing by zero.
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    Matrix4x4 vp = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();
    glUniformMatrix4fv(s.viewProj, 1, GL_FALSE, vp.m.data());
    // The sun: high, from behind the left shoulder of a camera looking north.
    Vector3 toLight = -(Quaternion::Euler(50, -30, 0) * Vector3::forward());
    glUniform3f(s.toLight, toLight.x, toLight.y, toLight.z);

    std::vector<std::pair<float, MeshRenderer*>> transparent;
    Vector3 eye = camera.transform()->position();
    for (Renderer* r : Renderer::all()) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr) continue;
        if (r->drawColor().a <= 0) continue;
        // Opaque meshes are drawn at once, as the depth test sorts them out; transparent ones wait
        // for sorting. Squared distance gives the same order as distance without a root.
        if (r->sharedMaterial && r->sharedMaterial->transparent())
            transparent.push_back({(r->transform()->position() - eye).sqrMagnitude(), mr});
        else
            s.DrawMesh(mr);
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by nearer opaque ones but leave no depth behind, so they
    // do not cut holes in whatever is drawn after them.
    glDepthMask(GL_FALSE);
    // Farthest first: squared distance 9 is drawn before 4. Being stable, the sort keeps renderers
    // at equal distance in their listed order.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [d, mr] : transparent) s.DrawMesh(mr);

    s.CollectDynamic(camera);
    if (!s.dynamic.empty()) {
        // Strips and quads can wind either way on screen, so culling would make some of them
        // disappear.
        glDisable(GL_CULL_FACE);
        Matrix4x4 identity;
        // The vertices are already in world space and carry their own colours, hence the identity
        // matrix here and the white uniform below.
        glUniformMatrix4fv(s.model, 1, GL_FALSE, identity.m.data());
        s.SetColor(Color::white());
        glUniform1i(s.lit, 0);
        glBindVertexArray(s.dynVao);
        glBindBuffer(GL_ARRAY_BUFFER, s.dynVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.dynamic.size() * sizeof(Vertex3)), s.dynamic.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.dynamic.size()));
    }
    glBindVertexArray(0);
    // Leaves depth writes on, tests and culling off and the front face at GL's default, so the
    // mirrored or clockwise setting of the last mesh does not reach later drawing. Blending stays
    // on.
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    // Checking every 300th call keeps the walk over the cache cheap; buffers of a dead mesh may
    // linger until then.
    if (++s.sweep % 300 == 0) s.SweepDead();
}

}  // namespace frontend
