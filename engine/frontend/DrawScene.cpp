// The scenes in 3D: a sky gradient behind everything, mesh renderers and figures lit by one directional
// light (pickups spinning, lids swinging open), soft shadows and glows on the ground under figures and
// pickups, then transparent meshes far to near (walls in front of the followed figure among them, faded),
// then sprites, lines, trails, tracers, sparks, letters and muzzle flashes as camera-facing strips and
// quads. The recycled dead are drawn on a moment longer, sinking through the floor.
#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/animation/TrailRenderer.h"
#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/frontend/Draw.h"
#include "engine/frontend/Font.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Effects.h"
#include "engine/render/Figure.h"
#include "engine/render/Render.h"

namespace frontend {
namespace {

const char* kVertex3 = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
out vec3 vLocal;
void main() {
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    vLocal = aPos;
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
}
)";
const char* kFragment3 = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
in vec3 vLocal;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform int uLit;
uniform int uPattern;   // 0 plain, 1 checker of 1 m squares, 2 edged box
uniform vec3 uBoxSize;  // the box's size in metres, for its edges
out vec4 fragColor;
void main() {
    vec4 c = uColor * vColor;
    float len = length(vNormal);
    vec3 n = len > 0.0 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    if (uPattern == 1) {
        float k = mod(floor(vWorld.x) + floor(vWorld.z), 2.0);
        c.rgb *= k < 0.5 ? 1.0 : 0.88;
    } else if (uPattern == 2) {
        // Metres to the nearest edge of the face: the middle one of the distances to the three pairs of faces.
        vec3 d = (0.5 - abs(vLocal)) * uBoxSize;
        float edge = max(min(d.x, d.y), min(max(d.x, d.y), d.z));
        if (n.y > 0.7) c.rgb = mix(c.rgb, vec3(1.0), 0.25);
        c.rgb *= mix(0.45, 1.0, smoothstep(0.03, 0.07, edge));
    }
    if (uLit != 0) {
        float d = max(dot(n, uToLight), 0.0);
        // Sky from above, bounce from below: no face goes black.
        float ambient = 0.42 + 0.12 * n.y;
        c.rgb *= ambient + 0.6 * d;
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

// Seconds a recycled body takes to go under the floor.
constexpr float kSinkSeconds = 1.0f;

// A turn of `deg` about `axis` through `pivot`, then a shift.
Matrix4x4 About(const Vector3& pivot, const Vector3& axis, float deg, const Vector3& shift = Vector3::zero()) {
    return Matrix4x4::TRS(pivot + shift, Quaternion::AngleAxis(deg, axis), Vector3::one()) *
           Matrix4x4::TRS(-pivot, Quaternion::identity(), Vector3::one());
}

// Only the sign matters to the caller: a scale of (-1,1,1) makes it negative, while (-1,-1,1) is a
// plain rotation and stays positive.
float Det3(const Matrix4x4& m) {
    return m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
           m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
           m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
}
}  // namespace

struct SceneDrawer::Impl {
    GLuint program = 0;
    GLint model = -1, viewProj = -1, color = -1, toLight = -1, lit = -1, pattern = -1, boxSize = -1;
    GLuint dynVao = 0, dynVbo = 0;
    std::map<uint64_t, GpuMesh> meshes;
    int sweep = 0;
    std::vector<Vertex3> dynamic;

    const GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh) {
        if (!mesh || mesh->vertices.empty()) return nullptr;
        auto known = meshes.find(mesh->uid());
        if (known != meshes.end() && known->second.vao && known->second.version == mesh->version()) return &known->second;
        if (!mesh->Valid()) return nullptr;
        GpuMesh& g = meshes[mesh->uid()];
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
            v.push_back({p.x, p.y, p.z, n.x, n.y, n.z, 1, 1, 1, 1});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex3)), v.data(), GL_STATIC_DRAW);
        Attribs();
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

    void DrawMesh(MeshRenderer* r, float fade = 1) {
        auto* filter = r->GetComponent<MeshFilter>();
        if (!filter) return;
        const GpuMesh* g = Upload(filter->sharedMesh);
        if (!g) return;
        const Transform* t = r->transform();
        const Vector3 scale = t->lossyScale();
        Matrix4x4 m = PictureMotion(r) * Matrix4x4::TRS(t->position(), t->rotation(), scale);
        const Material* mat = r->sharedMaterial.get();
        glUniform1i(pattern, mat ? static_cast<int>(mat->pattern) : 0);
        glUniform3f(boxSize, std::abs(scale.x), std::abs(scale.y), std::abs(scale.z));
        Color c = r->drawColor();
        c.a *= fade;
        DrawGpu(*g, m, c, !mat || mat->lit);
        glUniform1i(pattern, 0);
    }

    // The touch of that kind on the object, or on the nearest above it that has one when `up` is set.
    template <class T>
    static T* Find(const Transform* t, bool up) {
        if (T::none()) return nullptr;
        for (; t; t = up ? t->parent() : nullptr)
            if (T* x = T::First([t](T* c) { return c->transform() == t && c->isActiveAndEnabled(); })) return x;
        return nullptr;
    }

    // What the picture adds to a mesh's own place: a pickup's spin and bob, a lid swung open.
    Matrix4x4 PictureMotion(MeshRenderer* r) {
        Matrix4x4 out;
        const float now = Time::time();
        if (Lid* lid = Find<Lid>(r->transform(), false)) {
            const Animator* anim = r->GetComponentInParent<Animator>();
            static const int kDone = Animator::StringToHash("Done");
            const bool opened = anim && anim->GetBool(kDone);
            const bool away = lid->lastDrawn < 0 || now - lid->lastDrawn > 0.5f;
            const float dt = away ? 1.0f : std::clamp(now - lid->lastDrawn, 0.0f, 0.1f);
            lid->lastDrawn = now;
            // Back from the pool a lid is shut at once; it opens over its time.
            const float step = away ? 1.0f : dt / std::max(0.01f, lid->seconds);
            lid->open = opened ? std::min(1.0f, lid->open + step) : std::max(0.0f, lid->open - step);
            if (lid->open > 0) {
                const Transform* t = r->transform();
                const Vector3 hinge = t->TransformPoint({0, -0.5f, -0.5f});
                out = About(hinge, t->right(), -lid->openDegrees * Mathf::SmoothStep(0, 1, lid->open));
            }
        }
        if (Spin* spin = Find<Spin>(r->transform(), true)) {
            const Vector3 pivot = spin->transform()->position();
            const float bob = spin->bob * std::sin(2 * Mathf::PI * spin->bobHz * now);
            out = About(pivot, Vector3::up(), std::fmod(spin->degreesPerSecond * now, 360.0f), {0, bob, 0}) * out;
        }
        return out;
    }

    void DrawGpu(const GpuMesh& g, const Matrix4x4& m, const Color& c, bool isLit) {
        // Front faces are clockwise on screen (the camera's matrix flips depth, not the picture); a
        // mirroring scale turns them anticlockwise.
        glFrontFace(Det3(m) < 0 ? GL_CCW : GL_CW);
        glUniformMatrix4fv(model, 1, GL_FALSE, m.m.data());
        SetColor(c);
        glUniform1i(lit, isLit ? 1 : 0);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }

    // The figures of this frame, posed, and where their shadows and flashes go.
    struct Posed {
        const FigureBuild* build;
        FigureMotion motion;
        Matrix4x4 root;
        Vector3 feet;
        Vector3 back;  // behind the body, along the ground
        float scale;
        bool focus, ring;
        Color ringColor;
        std::vector<Figure::PlacedPart> parts;
    };
    std::vector<Posed> posed;
    // The dead of the last frame, should they be recycled before the next; and the recycled, going under.
    struct Lying {
        Handle<Figure> figure;
        std::shared_ptr<const FigureBuild> build;
        Posed pose;
    };
    std::vector<Lying> lying;
    struct Ghost {
        std::shared_ptr<const FigureBuild> build;
        Posed pose;
        float since;
    };
    std::list<Ghost> ghosts;

    void PoseFigures() {
        posed.clear();
        const float now = Time::time();
        std::vector<Lying> stillLying;
        for (Figure* f : Figure::all()) {
            if (!f->isActiveAndEnabled()) continue;
            const Transform* frame = f->transform()->parent() ? f->transform()->parent() : f->transform();
            Matrix4x4 root = Matrix4x4::TRS(frame->position(), frame->rotation(), frame->lossyScale());
            const FigureMotion& m = f->Sample(now);
            posed.push_back({&f->build, m, root, frame->position(), -frame->forward(), std::abs(frame->lossyScale().x),
                             f->focus, f->ring, f->ringColor, f->Pose(root)});
            if (m.fall < 0.99f) continue;
            Lying l{Handle<Figure>(f), nullptr, posed.back()};
            for (const Lying& was : lying)
                if (was.figure.get() == f) l.build = was.build;
            if (!l.build) l.build = std::make_shared<const FigureBuild>(f->build);
            l.pose.parts.clear();
            stillLying.push_back(std::move(l));
        }
        // A body that was lying and is now put away (back in its pool) goes under the floor from where it lay;
        // one destroyed with its scene is simply gone.
        for (Lying& was : lying) {
            const Figure* f = was.figure.get();
            if (!f || f->isActiveAndEnabled()) continue;
            ghosts.push_back({was.build, std::move(was.pose), now});
        }
        lying = std::move(stillLying);
        for (auto it = ghosts.begin(); it != ghosts.end();) {
            const float sink = (now - it->since) / kSinkSeconds;
            if (sink >= 1 || sink < 0) {
                it = ghosts.erase(it);
                continue;
            }
            Posed p = it->pose;
            p.build = it->build.get();
            p.motion.sink = sink;
            p.ring = p.focus = false;
            p.parts = Figure::Pose(*p.build, p.motion, p.root);
            posed.push_back(std::move(p));
            ++it;
        }
    }

    void DrawFigures() {
        for (const Posed& p : posed) {
            const float flash = p.motion.flash;
            for (const Figure::PlacedPart& part : p.parts) {
                const GpuMesh* g = Upload(Mesh::CoarsePrimitive(part.part->shape));
                if (!g) continue;
                Color c = Color::Lerp(part.part->color, Color::white(), 0.75f * flash);
                DrawGpu(*g, part.model, c, !part.part->unlit && flash <= 0);
            }
        }
    }

    // A disc of darkness fading to nothing at its rim, flat on the ground.
    void Blob(const Vector3& centre, float radius, float darkness, const Color& tint = Color::black()) {
        constexpr int kSides = 20;
        const Color inner{tint.r, tint.g, tint.b, darkness}, outer{tint.r, tint.g, tint.b, 0};
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 2 * Mathf::PI * static_cast<float>(i) / kSides;
            const float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / kSides;
            const Vector3 p0 = centre + Vector3(std::cos(a0), 0, std::sin(a0)) * radius;
            const Vector3 p1 = centre + Vector3(std::cos(a1), 0, std::sin(a1)) * radius;
            const Vector3 m0 = centre + (p0 - centre) * 0.45f, m1 = centre + (p1 - centre) * 0.45f;
            Push(centre, inner), Push(m0, inner), Push(m1, inner);
            Push(m0, inner), Push(p0, outer), Push(p1, outer);
            Push(m0, inner), Push(p1, outer), Push(m1, inner);
        }
    }

    // Where the ground is under a point: the first solid surface a ray down meets, else the point's height.
    static float GroundUnder(const Vector3& at, float fallback) {
        RaycastHit hit;
        if (Physics::Raycast(at + Vector3(0, 0.1f, 0), Vector3::down(), hit, 6.0f, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore))
            return hit.point.y;
        return fallback;
    }

    void CollectShadows() {
        dynamic.clear();
        for (const Posed& p : posed) {
            const FigureMotion& m = p.motion;
            const float r = p.build->shadowRadius * p.scale;
            Vector3 at{p.feet.x, p.feet.y + 0.02f, p.feet.z};
            // Lying down, the shadow stretches out behind the feet.
            if (m.fall > 0) at = at + p.back * (m.fall * (p.build->hipHeight + p.build->torsoLength) * 0.5f * p.scale);
            if (p.ring) Blob(at + Vector3(0, 0.005f, 0), r * 2.0f, 0.35f, p.ringColor);
            Blob(at + Vector3(0, 0.01f, 0), r * (1 + 0.8f * m.fall), 0.5f * (1 - m.sink));
        }
        const float now = Time::time();
        for (DropShadow* d : DropShadow::all()) {
            if (!d->isActiveAndEnabled()) continue;
            const Vector3 at = d->transform()->position();
            const Vector3 ground{at.x, GroundUnder(at, at.y) + 0.02f, at.z};
            if (d->glow.a > 0) {
                const float pulse = 0.8f + 0.2f * std::sin(now * 4);
                Blob(ground, d->radius * 2.4f * pulse, d->glow.a, d->glow);
            }
            Blob(ground + Vector3(0, 0.005f, 0), d->radius, 0.45f);
        }
    }

    // Flashes at the guns that just fired: a bright star at the muzzle for the first frames of a shot.
    void CollectMuzzleFlashes(const Vector3& right, const Vector3& up) {
        for (const Posed& p : posed) {
            const FigureMotion& m = p.motion;
            if (m.recoil < 0.55f || !p.build->armed) continue;
            for (const Figure::PlacedPart& part : p.parts) {
                if (part.part->bone != FigureBone::Weapon) continue;
                // The far end of the gun's long axis.
                const Vector3 tip = part.model.MultiplyPoint3x4({0, -0.6f, 0});
                const Color hot{1, 0.95f, 0.6f, 1}, glow{1, 0.6f, 0.15f, 0.7f};
                Billboard(tip, {0.55f, 0.55f}, 45 * m.recoil, right, up, glow);
                Billboard(tip, {0.35f, 0.35f}, 0, right, up, hot);
                break;
            }
        }
    }

    // True when the segment from the eye to the point passes through the box.
    static bool Blocks(const Bounds& b, const Vector3& from, const Vector3& to) {
        const Vector3 lo = b.min(), hi = b.max(), d = to - from;
        float t0 = 0, t1 = 1;
        for (int axis = 0; axis < 3; ++axis) {
            const float o = from[axis], dir = d[axis];
            if (std::abs(dir) < 1e-6f) {
                if (o < lo[axis] || o > hi[axis]) return false;
                continue;
            }
            float a = (lo[axis] - o) / dir, c = (hi[axis] - o) / dir;
            if (a > c) std::swap(a, c);
            t0 = std::max(t0, a);
            t1 = std::min(t1, c);
            if (t0 > t1) return false;
        }
        return true;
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

    // A flat disc facing along the cross of the two axes.
    void Disc(const Vector3& centre, const Vector3& right, const Vector3& up, float radius, const Color& c) {
        constexpr int kSides = 16;
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 2 * Mathf::PI * static_cast<float>(i) / kSides;
            const float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / kSides;
            Push(centre, c);
            Push(centre + (right * std::cos(a0) + up * std::sin(a0)) * radius, c);
            Push(centre + (right * std::cos(a1) + up * std::sin(a1)) * radius, c);
        }
    }

    // Text in the window's pixel font laid in the plane of the two axes, centred, each pixel a small square:
    // first all the outline squares (a little larger), then the letter squares over them.
    void Letters(const std::string& text, const Vector3& centre, const Vector3& right, const Vector3& up,
                 float height, const Color& fill, const Color& edge) {
        const std::vector<uint32_t> cps = DecodeUtf8(text);
        if (cps.empty()) return;
        const float px = height / kGlyphHeight;
        const float width = (static_cast<float>(cps.size()) * kCellWidth - 1) * px;
        const Vector3 topLeft = centre - right * (width * 0.5f) + up * (height * 0.5f);
        for (int pass = 0; pass < 2; ++pass) {
            const float grow = pass == 0 ? 0.55f * px : 0.0f;
            const Color& c = pass == 0 ? edge : fill;
            if (c.a <= 0) continue;
            for (size_t i = 0; i < cps.size(); ++i) {
                const Glyph& g = GlyphFor(cps[i]);
                for (int row = 0; row < kGlyphHeight; ++row)
                    for (int col = 0; col < kGlyphWidth; ++col) {
                        if (!(g[static_cast<size_t>(row)] & (0x10 >> col))) continue;
                        const Vector3 corner = topLeft + right * ((static_cast<float>(i) * kCellWidth + col) * px) -
                                               up * (static_cast<float>(row) * px);
                        const Vector3 a = corner - right * grow + up * grow;
                        const Vector3 r = right * (px + 2 * grow), u = up * (px + 2 * grow);
                        PushQuad(a, a - u, a - u + r, a + r, c, c);
                    }
            }
        }
    }

    // A bullet's streak: a wide soft glow and a hot core from where it was a moment ago to where it is.
    void CollectTracers(const Vector3& eye) {
        const float now = Time::time();
        for (Tracer* t : Tracer::all()) {
            if (!t->isActiveAndEnabled()) continue;
            if (t->lastDrawn < 0 || now - t->lastDrawn > 0.1f || now < t->lastDrawn) t->firstSeen = now;
            t->lastDrawn = now;
            const Rigidbody* body = t->GetComponentInParent<Rigidbody>();
            const Vector3 v = body ? body->velocity() : Vector3::zero();
            const float speed = v.magnitude();
            if (speed < 0.5f) continue;
            // No further back than the bullet has been seen: a fresh shot does not streak out of the gun's back.
            const float len = speed * std::min(t->seconds, now - t->firstSeen + 1.0f / 60);
            const Vector3 head = t->transform()->position(), tail = head - v * (len / speed);
            Color glowTail = t->glow, coreTail = t->core;
            glowTail.a = 0, coreTail.a = 0;
            Ribbon({tail, head}, {t->width * 0.5f, t->width * 2.5f}, {glowTail, t->glow}, eye);
            Ribbon({tail, head}, {t->width * 0.2f, t->width}, {coreTail, t->core}, eye);
        }
    }

    // Letters over pickups (an icon facing the eye, on its badge) and on the faces of letter blocks.
    void CollectIcons(const Vector3& eye, const Vector3& right, const Vector3& up) {
        const float now = Time::time();
        for (Icon* icon : Icon::all()) {
            if (!icon->isActiveAndEnabled()) continue;
            std::string text = icon->text;
            auto* mr = icon->GetComponent<MeshRenderer>();
            if (icon->fromMaterial) text = mr && mr->sharedMaterial ? mr->sharedMaterial->name : std::string();
            if (text.empty()) continue;
            const Transform* t = icon->transform();
            if (icon->placement == Icon::Placement::Over) {
                Vector3 at = t->position() + Vector3(0, icon->above, 0);
                if (const Spin* spin = Find<Spin>(t, true))
                    at.y += spin->bob * std::sin(2 * Mathf::PI * spin->bobHz * now);
                // A touch toward the eye, so the model it floats over does not cut it.
                at = at + (eye - at).normalized() * 0.3f;
                if (icon->disc.a > 0) {
                    Disc(at, right, up, icon->height * 1.05f, icon->outline);
                    Disc(at, right, up, icon->height * 0.92f, icon->disc);
                }
                Letters(text, at, right, up, icon->height, icon->color, icon->disc.a > 0 ? Color::clear() : icon->outline);
                continue;
            }
            // The four sides and the top of a unit box, each facing out, read upright.
            const Vector3 size = t->lossyScale();
            const Vector3 axes[] = {t->forward(), -t->forward(), t->right(), -t->right()};
            const float halves[] = {size.z, size.z, size.x, size.x};
            for (int i = 0; i < 4; ++i) {
                const Vector3 n = axes[i];
                if (Vector3::Dot(n, eye - t->position()) <= 0) continue;
                const Vector3 centre = t->position() + n * (std::abs(halves[i]) * 0.5f + 0.01f);
                Letters(text, centre, Vector3::Cross(n, Vector3::up()).normalized(), Vector3::up(),
                        icon->height, icon->color, icon->outline);
            }
            const Vector3 top = t->position() + t->up() * (std::abs(size.y) * 0.5f + 0.01f);
            Letters(text, top, t->right(), t->forward(), icon->height, icon->color, icon->outline);
        }
    }

    // Uploads what dynamic holds and draws it unlit, in world space (or as given when clip is set).
    void DrawDynamic(const Matrix4x4& viewProj) {
        if (dynamic.empty()) return;
        glDisable(GL_CULL_FACE);
        Matrix4x4 identity;
        glUniformMatrix4fv(model, 1, GL_FALSE, identity.m.data());
        glUniformMatrix4fv(this->viewProj, 1, GL_FALSE, viewProj.m.data());
        SetColor(Color::white());
        glUniform1i(lit, 0);
        glBindVertexArray(dynVao);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynamic.size() * sizeof(Vertex3)), dynamic.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(dynamic.size()));
        glEnable(GL_CULL_FACE);
    }

    // The sky from the top of the picture to the bottom, at the far plane: drawn after the opaque
    // world, it fills only what nothing else covers.
    void DrawSky() {
        dynamic.clear();
        const Color top{0x8E / 255.0f, 0xC5 / 255.0f, 1, 1}, horizon{0xDC / 255.0f, 0xEB / 255.0f, 1, 1};
        PushQuad({-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}, top, horizon);
        glDepthMask(GL_FALSE);
        DrawDynamic(Matrix4x4());
        glDepthMask(GL_TRUE);
    }

    void CollectDynamic(const Camera& cam) {
        dynamic.clear();
        const Transform* ct = cam.transform();
        Vector3 eye = ct->position(), right = ct->right(), up = ct->up();
        CollectMuzzleFlashes(right, up);
        CollectTracers(eye);
        CollectIcons(eye, right, up);
        for (Renderer* r : Renderer::all()) {
            if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
                Color c = s->drawnColor();
                if (c.a <= 0) continue;
                Billboard(s->transform()->position(), s->drawnSize(), s->transform()->eulerAngles().z, right, up, c);
            } else if (auto* l = dynamic_cast<LineRenderer*>(r)) {
                auto pts = l->WorldPositions();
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
            if (!trail->isActiveAndEnabled() || trail->positionCount() < 2) continue;
            std::vector<Vector3> pts;
            std::vector<float> widths;
            std::vector<Color> colors;
            int n = trail->positionCount();
            for (int i = 0; i < n; ++i) {
                float t = static_cast<float>(i) / static_cast<float>(n - 1);  // 0 oldest, 1 newest
                pts.push_back(trail->GetPosition(i));
                widths.push_back(0.05f + 0.15f * t);
                colors.push_back({1, 0.9f, 0.6f, 0.8f * t});
            }
            Ribbon(pts, widths, colors, eye);
        }
        std::vector<Particle> buffer;
        for (ParticleSystem* ps : Object::FindObjectsOfType<ParticleSystem>()) {
            if (!ps->gameObject()->activeInHierarchy() || ps->particleCount() == 0) continue;
            buffer.resize(static_cast<size_t>(ps->particleCount()));
            int count = ps->GetParticles(buffer);
            bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
            const Sparks* sparks = ps->GetComponent<Sparks>();
            const bool hot = sparks && sparks->enabled();
            for (int i = 0; i < count; ++i) {
                const Particle& p = buffer[static_cast<size_t>(i)];
                float life = p.startLifetime > 0 ? Mathf::Clamp01(p.remainingLifetime / p.startLifetime) : 1.0f;
                Vector3 at = local ? ps->transform()->TransformPoint(p.position) : p.position;
                if (!hot) {
                    Billboard(at, {0.2f, 0.2f}, p.rotation, right, up, {1, 0.85f, 0.4f, life});
                    continue;
                }
                // White-hot while fresh, cooling to orange; stretched along its flight.
                const Vector3 v = local ? ps->transform()->TransformDirection(p.velocity) : p.velocity;
                const Color c = Color::Lerp({1, 0.45f, 0.1f, 0}, {1, 0.95f, 0.75f, 1}, life);
                Ribbon({at - v * 0.05f, at}, {0.015f, 0.06f}, {Color(c.r, c.g, c.b, 0), c}, eye);
                if (life > 0.75f) Billboard(at, Vector2(0.14f, 0.14f) * life, 45, right, up, c);
            }
        }
    }
};

bool SceneDrawer::Init(std::string& error) {
    impl_ = new Impl;
    impl_->program = BuildProgram(kVertex3, kFragment3, error);
    if (!impl_->program) {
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
    impl_->pattern = glGetUniformLocation(p, "uPattern");
    impl_->boxSize = glGetUniformLocation(p, "uBoxSize");
    glGenVertexArrays(1, &impl_->dynVao);
    glGenBuffers(1, &impl_->dynVbo);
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

void SceneDrawer::Draw(const Camera& camera, int width, int height, bool keepAlpha) {
    Impl& s = *impl_;
    glViewport(0, 0, width, height);
    Color bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, keepAlpha ? bg.a : 1.0f);
    glClearDepth(1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    glUseProgram(s.program);
    float aspect = static_cast<float>(width) / static_cast<float>(std::max(1, height));
    Matrix4x4 vp = camera.projectionMatrix(aspect) * camera.worldToCameraMatrix();
    glUniformMatrix4fv(s.viewProj, 1, GL_FALSE, vp.m.data());
    // The sun: high, from behind the left shoulder of a camera looking north.
    Vector3 toLight = -(Quaternion::Euler(50, -30, 0) * Vector3::forward());
    glUniform3f(s.toLight, toLight.x, toLight.y, toLight.z);


    struct Seen {
        float distance;
        MeshRenderer* renderer;
        float fade;
    };
    std::vector<Seen> transparent, opaque;
    Vector3 eye = camera.transform()->position();
    s.PoseFigures();
    // The points the camera keeps in view: the middle of every part of the followed figure, so that a wall
    // over any of it, standing or lying, is faded.
    std::vector<Vector3> kept;
    for (const auto& p : s.posed)
        if (p.focus)
            for (const Figure::PlacedPart& part : p.parts) kept.push_back(part.model.MultiplyPoint3x4(Vector3::zero()));
    for (Renderer* r : Renderer::all()) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr) continue;
        if (r->drawColor().a <= 0) continue;
        // A figure draws itself in place of its body's mesh.
        if (auto* f = r->GetComponent<Figure>(); f && f->isActiveAndEnabled()) continue;
        float fade = 1;
        if (r->sharedMaterial && r->sharedMaterial->fadesInTheWay && !kept.empty()) {
            const Bounds box = r->bounds();
            for (const Vector3& k : kept)
                if (Impl::Blocks(box, eye, k)) {
                    fade = 0.3f;
                    break;
                }
        }
        const float distance = (r->transform()->position() - eye).sqrMagnitude();
        if (fade < 1 || (r->sharedMaterial && r->sharedMaterial->transparent()))
            transparent.push_back({distance, mr, fade});
        else
            opaque.push_back({distance, mr, 1});
    }
    // Near to far, so that the depth test spares the software renderer what is hidden.
    s.DrawFigures();
    std::sort(opaque.begin(), opaque.end(), [](const Seen& a, const Seen& b) { return a.distance < b.distance; });
    for (const Seen& o : opaque) s.DrawMesh(o.renderer);
    if (!keepAlpha) s.DrawSky();

    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Shadows lie on the ground: pulled toward the eye so the floor under them does not hide them.
    s.CollectShadows();
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -2);
    s.DrawDynamic(vp);
    glDisable(GL_POLYGON_OFFSET_FILL);

    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Seen& a, const Seen& b) { return a.distance > b.distance; });
    for (const Seen& t : transparent) s.DrawMesh(t.renderer, t.fade);

    s.CollectDynamic(camera);
    s.DrawDynamic(vp);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    if (++s.sweep % 300 == 0) s.SweepDead();
}

}  // namespace frontend
