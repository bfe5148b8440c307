/*
 * Creates, copies, finds, activates and destroys game objects, and hands each lifecycle change to
 * World. An object owns its components, and its transform links it to its parent and children;
 * deleting an object deletes its whole subtree. Copying does not clone fields: it runs the
 * template's builder again on a fresh object. Whether components wake hangs on activeInHierarchy,
 * which stays false for templates and for objects still being built, so a builder can attach parts
 * in any order before they come alive together.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using engine::detail::World;

namespace {
int NextObjectId() {
    static int next = 0;
    return ++next;
}
}  // namespace

Scene* World::EnsureActiveScene() {
    if (!active) active = CreateScene("Untitled", -1);
    return active;
}

// ---------------------------------------------------------------- Object

Object::Object() : id_(NextObjectId()), life_(std::make_shared<engine::detail::Life>()) {}
// The Life record is shared, so the copy held in the destroy queue outlives the object and can
// still tell that its pointer is dead.
Object::~Object() { life_->alive = false; }

void Object::Destroy(Object* obj, float delay) {
    if (!obj || !obj->IsAlive()) return;
    auto& w = World::Get();
    // Without a delay the object is marked at once, though its deletion waits for the queue. With
    // a delay of 2 at time 10 the entry is due at 12 and the object is not marked here.
    if (delay <= 0) obj->destroying_ = true;
    w.destroys.push_back({obj, obj->life(), Time::time() + std::max(0.0f, delay)});
}

void Object::DestroyImmediate(Object* obj) { World::Get().DestroyNow(obj); }

// Takes an object or one of its components and moves the root into a separate scene, made on first
// use. Templates are ignored, and a root already there is left alone so it is not listed twice.
void Object::DontDestroyOnLoad(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    if (!go || go->isTemplate_) return;
    if (go->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    auto& w = World::Get();
    if (!w.keepScene) {
        w.keepScene = std::make_unique<Scene>();
        w.keepScene->name_ = "DontDestroyOnLoad";
        w.keepScene->handle_ = w.nextSceneHandle++;
        w.keepScene->loaded_ = true;
    }
    Scene* from = go->scene_;
    if (from == w.keepScene.get()) return;
    if (from) from->RemoveRoot(go);
    go->scene_ = w.keepScene.get();
    w.keepScene->AddRoot(go);
}

namespace {
GameObject* Copy(GameObject* original, Transform* parent, const Vector3* pos, const Quaternion* rot,
                 bool worldPositionStays) {
    if (!original || !original->IsAlive()) {
        Log::Error("The Object you want to instantiate is null.");
        return nullptr;
    }
    // The builder is the only recipe for a copy, so an object made with plain Create is refused.
    // Copies receive the builder too and can be copied in turn.
    auto builder = original->builder();
    if (!builder) {
        Log::Error("Instantiate: '" + original->name + "' was not built from a template and cannot be copied.");
        return nullptr;
    }
    // A copy of an interface template needs a rect transform like its original.
    const bool ui = dynamic_cast<const RectTransform*>(original->transform()) != nullptr;
    GameObject* root = ui ? GameObject::CreateUI(original->name + "(Clone)", parent)
                          : GameObject::Create(original->name + "(Clone)", parent);
    return World::Get().FinishCopy(root, original, builder, pos, rot, worldPositionStays);
}
}  // namespace

GameObject* Object::Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    return Copy(original, parent, nullptr, nullptr, worldPositionStays);
}

GameObject* Object::Instantiate(GameObject* original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    return Copy(original, parent, &position, &rotation, false);
}

namespace engine::detail {
GameObject* World::FinishCopy(GameObject* root, GameObject* original,
                              const std::shared_ptr<const GameObject::Builder>& builder, const Vector3* pos,
                              const Quaternion* rot, bool worldPositionStays) {
    // The builder and the wake-up below run game code that may destroy the new object; the handle
    // then reads null and so does the result.
    Handle<GameObject> h(root);
    // Keeps activeInHierarchy false while the builder runs, so Attach wakes nothing until name,
    // active flag and position are final.
    root->constructing_ = true;
    root->builder_ = builder;
    root->ui_ = original->ui_;
    Engine::Guard("template builder", [&] { (*builder)(*root); });
    if (!h) return nullptr;
    // Set again because the builder may have changed it; the original's current name and active
    // flag win over the builder's.
    root->name = original->name + "(Clone)";
    root->activeSelf_ = original->activeSelf();
    Transform* t = root->transform();
    if (pos) {
        t->SetPosition(*pos);
        t->SetRotation(*rot);
    } else if (worldPositionStays && t->parent()) {
        // The builder's local values are taken as world values. With a local position of (1,0,0)
        // under a parent at (5,0,0), the copy ends at world (1,0,0) instead of (6,0,0).
        Vector3 p = t->localPosition();
        Quaternion q = t->localRotation();
        t->SetPosition(p);
        t->SetRotation(q);
    }
    root->constructing_ = false;
    // All components wake here in one pass, after the flag above is cleared; under an inactive
    // parent nothing wakes yet.
    if (root->activeInHierarchy()) Activate(root);
    return h.get();
}
}  // namespace engine::detail

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string n, bool ui) : name(std::move(n)), ui_(ui) {
    // The transform does not go through Attach, so its owner is set by hand. Being first in
    // components_, it is also the last one destroyed.
    std::unique_ptr<Transform> t = ui ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->awoken_ = true;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    for (Transform* child : transform_->children_) {
        // The child list may contain null holes, which childHoles_ counts.
        if (!child) continue;
        // Unlinked before deletion, so the child has no way back to the list being walked here.
        child->parent_ = nullptr;
        delete child->gameObject_;
    }
    transform_->children_.clear();
    transform_->childHoles_ = 0;
    // Components go in reverse order of addition; the transform last.
    while (!components_.empty()) components_.pop_back();
}

// A parent that is null or no longer alive counts as none, and the object becomes a root of the
// active scene, which is created if needed.
GameObject* World::NewObject(const std::string& name, Transform* parent, bool ui) {
    auto* go = new GameObject(name, ui);
    if (parent && parent->IsAlive()) {
        go->transform()->SetParent(parent, false);
    } else {
        AddRoot(EnsureActiveScene(), go);
    }
    return go;
}

void World::AddRoot(Scene* s, GameObject* go) {
    go->scene_ = s;
    s->AddRoot(go);
}

// The caller and the queue share the operation, so it stays valid if either lets go. The frame
// count is copied now; a later change to asyncFrames does not affect it.
std::shared_ptr<AsyncOperation> World::NewAsync(std::function<void()> finish) {
    auto op = std::make_shared<AsyncOperation>();
    op->framesLeft_ = asyncFrames;
    op->finish_ = std::move(finish);
    asyncOps.push_back(op);
    return op;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return World::Get().NewObject(name, parent, false);
}
GameObject* GameObject::CreateUI(const std::string& name, Transform* parent) {
    return World::Get().NewObject(name, parent, true);
}

GameObject* GameObject::MakeTemplate(const std::string& name, Builder builder, bool active, bool ui) {
    auto* go = new GameObject(name, ui);
    // Set before the builder runs, so parts attached to the template are never woken. The template
    // joins the world's template list instead of a scene.
    go->isTemplate_ = true;
    go->builder_ = std::make_shared<const Builder>(std::move(builder));
    World::Get().templates.push_back(go);
    Engine::Guard("template builder", [&] { (*go->builder_)(*go); });
    // A builder that switches the object off wins: the template is active only if both agree.
    go->activeSelf_ = go->activeSelf_ && active;
    return go;
}

Scene* GameObject::scene() const {
    // The scene is read from the topmost ancestor, since that is the object AddRoot assigns it to.
    const GameObject* g = this;
    while (g->transform_->parent()) g = g->transform_->parent()->gameObject_;
    return g->scene_;
}

// Climbs to the root, and one inactive, template or unfinished ancestor is enough for false. The
// root must also belong to a scene that is not still being built.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this;;) {
        if (!g->activeSelf_ || g->isTemplate_ || g->constructing_) return false;
        Transform* p = g->transform_->parent();
        if (!p) return !(g->scene_ && g->scene_->building_) && g->scene_ != nullptr;
        g = p->gameObject_;
    }
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // The state in the hierarchy is compared before and after, because the flag alone decides
    // nothing: switching on a child of an inactive parent stores the flag and wakes nobody.
    bool was = activeInHierarchy();
    activeSelf_ = value;
    bool now = activeInHierarchy();
    auto& w = World::Get();
    if (!was && now)
        w.Activate(this);
    else if (was && !now)
        w.Deactivate(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // Owned and linked before waking, so the component's awake code can already reach its object
    // and the components beside it.
    components_.push_back(std::move(c));
    auto& w = World::Get();
    if (auto* mb = dynamic_cast<MonoBehaviour*>(raw)) w.RegisterBehaviour(mb);
    if (activeInHierarchy()) w.AwakeAndEnable(raw);
}

namespace {
// Depth first, the object before its children. An inactive object ends the search of its whole
// branch, as nothing below it can be active.
GameObject* FindIn(GameObject* g, const std::function<bool(GameObject*)>& pred) {
    if (!g->activeInHierarchy()) return nullptr;
    if (pred(g)) return g;
    for (Transform* t : g->transform()->children())
        if (auto* r = FindIn(t->gameObject(), pred)) return r;
    return nullptr;
}
}  // namespace

GameObject* GameObject::Find(const std::string& nameOrPath) {
    auto& w = World::Get();
    auto slash = nameOrPath.find('/');
    for (Scene* s : w.AllScenes()) {
        for (GameObject* root : s->GetRootGameObjects()) {
            if (slash != std::string::npos) {
                // For "A/B/C" the root must be named "A", and "B/C" is looked up from its
                // transform. If that fails, the search goes on to other roots, which may share the
                // name.
                std::string first = nameOrPath.substr(0, slash);
                if (root->name != first || !root->activeInHierarchy()) continue;
                Transform* t = root->transform()->Find(nameOrPath.substr(slash + 1));
                if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
                continue;
            }
            if (auto* g = FindIn(root, [&](GameObject* x) { return x->name == nameOrPath; })) return g;
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& t) {
    for (Scene* s : World::Get().AllScenes())
        for (GameObject* root : s->GetRootGameObjects())
            if (auto* g = FindIn(root, [&](GameObject* x) { return x->tag == t; })) return g;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& t) {
    std::vector<GameObject*> out;
    engine::detail::ForEachObject(false, [&](GameObject* g) {
        if (g->tag == t) out.push_back(g);
        return true;
    });
    return out;
}

namespace engine::detail {
// A visitor that returns false ends the whole walk, across all scenes. A skipped inactive branch
// returns true instead, so its siblings are still visited.
void ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& visit) {
    std::function<bool(GameObject*)> walk = [&](GameObject* g) {
        if (!includeInactive && !g->activeInHierarchy()) return true;
        if (!visit(g)) return false;
        auto kids = g->transform()->children();
        for (Transform* t : kids)
            if (!walk(t->gameObject())) return false;
        return true;
    };
    for (Scene* s : World::Get().AllScenes()) {
        auto roots = s->GetRootGameObjects();
        for (GameObject* r : roots)
            if (!walk(r)) return;
    }
}
}  // namespace engine::detail

// ---------------------------------------------------------------- Component, Behaviour

Transform* Component::transform() const { return gameObject_->transform(); }
std::string Component::GetName() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Written before the callbacks run, so they read the new value. On an inactive object the
    // change ends with this flag.
    enabled_ = value;
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy()) return;
    auto& w = World::Get();
    if (value)
        w.AwakeAndEnable(this);
    else
        w.Disable(this);
}

bool Behaviour::isActiveAndEnabled() const {
    // A behaviour not yet attached has no object and reads as inactive.
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}
