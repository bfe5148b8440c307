/*
 * Drives the frame loop and the lifetimes of objects, scenes and coroutines, all over one shared
 * World. Frame moves the clock, starts new behaviours, then runs fixed steps, updates, hooks and
 * routine phases in a set order, and leaves due destroys and scene loads to the end. Callbacks may
 * destroy, move or deactivate what is being walked, so many loops hold Handles or copies and look
 * again after a call. DestroyNow sends the disable and destroy callbacks before it marks things
 * dead and frees them. BuildScene runs the scene's builder first and activates the finished roots
 * afterwards.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine::detail {

World& World::Get() {
    static World* w = new World();  // never destroyed: static destructors of game code may still reach it
    return *w;
}

// ---------------------------------------------------------------- lifecycle

void World::AwakeAndEnable(Component* c) {
    GameObject* go = c->gameObject_;
    if (!c->IsAlive()) return;
    // The flag is set before the call, so an activation that comes back here from inside Awake
    // does not run Awake twice.
    if (!c->awoken_) {
        c->awoken_ = true;
        Engine::Guard("Awake", [&] { c->EngineAwake(); });
        // Awake may have destroyed the component or switched its object off. OnEnable is then left
        // out; since awoken_ stays set, a later activation goes straight to enabling.
        if (!c->IsAlive() || !go->activeInHierarchy()) return;
    }
    // enableNotified_ pairs the two notices: OnEnable sets it and Disable clears it, so neither is
    // sent twice in a row.
    if (c->EngineEnabled() && !c->enableNotified_) {
        c->enableNotified_ = true;
        Engine::Guard("OnEnable", [&] { c->EngineEnable(); });
    }
}

void World::Disable(Component* c) {
    if (!c->enableNotified_) return;
    c->enableNotified_ = false;
    Engine::Guard("OnDisable", [&] { c->EngineDisable(); });
}

void World::Activate(GameObject* go) {
    Handle<GameObject> self(go);
    // Walked by index with the size read again each turn, so a component added by a callback is
    // reached too and a moved vector does no harm.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        AwakeAndEnable(go->components_[i].get());
        if (!self || !go->activeInHierarchy()) return;
    }
    std::vector<Handle<GameObject>> kids;
    for (Transform* t : go->transform_->children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids) {
        GameObject* child = k.get();
        // A callback of an earlier sibling may have destroyed this child or given it another
        // parent; it is then no longer part of this walk.
        if (!child || child->transform_->parent() != go->transform_) continue;
        if (child->activeInHierarchy()) Activate(child);
        if (!self || !go->activeInHierarchy()) return;
    }
}

void World::Deactivate(GameObject* go) {
    Handle<GameObject> self(go);
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        Disable(c);
        // Routines end here and not in Disable, so deactivating the object also stops those of a
        // component that was already disabled.
        if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) StopRoutinesOf(mb);
        if (!self) return;
    }
    std::vector<Handle<GameObject>> kids;
    for (Transform* t : go->transform_->children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (GameObject* child = k.get()) Deactivate(child);
}

void World::RegisterBehaviour(MonoBehaviour* b) {
    // slot_ is the behaviour's index in the list, which lets UnregisterBehaviour find it without a
    // search.
    b->slot_ = static_cast<int>(behaviours.size());
    behaviours.push_back(b);
}

void World::UnregisterBehaviour(MonoBehaviour* b) {
    // The slot must still hold this very behaviour. A second call finds slot_ at -1 and leaves
    // deadSlots as it is.
    if (b->slot_ >= 0 && b->slot_ < static_cast<int>(behaviours.size()) && behaviours[b->slot_] == b) {
        // Nulled, not erased: ForBehaviours may be walking the list by index, and erasing would
        // shift the later entries. Frame closes the gaps once enough have gathered.
        behaviours[b->slot_] = nullptr;
        ++deadSlots;
    }
    b->slot_ = -1;
}

void World::DestroyGameObjectTree(GameObject* go) {
    Handle<GameObject> self(go);
    if (go->activeInHierarchy()) Deactivate(go);
    if (!self) return;
    // Destruction notices for the whole tree, then the memory.
    std::vector<GameObject*> tree;
    // Parents are pushed before their children, so the reverse walk further down marks children
    // dead before their parents.
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        tree.push_back(g);
        for (Transform* t : g->transform_->children()) collect(t->gameObject());
    };
    collect(go);
    for (GameObject* g : tree) {
        // The whole tree is flagged before the first OnDestroy runs, so a callback that looks at
        // another member of the tree finds it already marked.
        g->destroying_ = true;
        for (auto& c : g->components_) c->destroying_ = true;
    }
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) StopRoutinesOf(mb);
            // A component that never had Awake gets no OnDestroy.
            if (c->awoken_) Engine::Guard("OnDestroy", [&] { c->EngineDestroy(); });
        }
    }
    // Destroy callbacks may have re-parented things; take the tree off its parent and scene.
    go->transform_->Detach();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        for (auto& c : g->components_) {
            c->MarkDead();
            if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get())) UnregisterBehaviour(mb);
        }
        g->MarkDead();
    }
    // Children are deleted by their parent.
    delete go;
}

void World::DestroyNow(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        // A root template is also held as a raw pointer in templates; it has to leave that list
        // before its memory goes.
        if (go->isTemplate_ && !go->transform_->parent()) {
            auto it = std::find(templates.begin(), templates.end(), go);
            if (it != templates.end()) templates.erase(it);
        }
        DestroyGameObjectTree(go);
        return;
    }
    auto* c = dynamic_cast<Component*>(obj);
    if (!c) return;
    GameObject* go = c->gameObject_;
    // The transform goes only with its object: the walks here read go->transform_ without a null
    // check.
    if (c == go->transform_) {
        Log::Error("Can't destroy Transform component of '" + go->name + "'. Destroy the game object instead.");
        return;
    }
    c->destroying_ = true;
    Disable(c);
    auto* mb = dynamic_cast<MonoBehaviour*>(c);
    if (mb) StopRoutinesOf(mb);
    if (c->awoken_) Engine::Guard("OnDestroy", [&] { c->EngineDestroy(); });
    if (!c->IsAlive()) return;
    c->MarkDead();
    if (mb) UnregisterBehaviour(mb);
    auto& list = go->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            // Ownership is moved out first, so the component's destructor runs when owned leaves
            // its scope, after the list has dropped the entry.
            auto owned = std::move(*it);
            list.erase(it);
            break;
        }
    }
}

void World::RunDestroys(bool all) {
    if (destroys.empty()) return;
    float now = Time::time();
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : destroys) (all || d.at <= now ? due : later).push_back(d);
    // The list is replaced before anything is destroyed, so a destroy queued by a callback lands
    // in the new list and waits for a later pass instead of disturbing this one.
    destroys = std::move(later);
    // The object may have gone by other means since it was queued. The shared life record outlasts
    // it, so that is asked before the raw pointer is used.
    for (auto& d : due)
        if (d.life->alive) DestroyNow(d.obj);
}

// ---------------------------------------------------------------- scenes

Scene* World::CreateScene(const std::string& name, int buildIndex) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->buildIndex_ = buildIndex;
    s->handle_ = nextSceneHandle++;
    s->loaded_ = true;
    // The scene sits behind a unique_ptr, so this pointer stays good when the scenes vector grows
    // or shifts.
    Scene* raw = s.get();
    scenes.push_back(std::move(s));
    return raw;
}

std::vector<Scene*> World::AllScenes() {
    std::vector<Scene*> out;
    for (auto& s : scenes) out.push_back(s.get());
    if (keepScene) out.push_back(keepScene.get());
    return out;
}

void World::UnloadScene(Scene* s) {
    auto roots = s->GetRootGameObjects();
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
        if (GameObject* g = h.get()) DestroyNow(g);
    s->loaded_ = false;
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == s; });
    // A scene outside the list, such as the kept one, loses its objects but sends no events.
    if (it == scenes.end()) return;
    // Held until the function returns, so listeners of both events below still get a live Scene.
    auto owned = std::move(*it);
    scenes.erase(it);
    if (active == s) {
        Scene* prev = active;
        active = scenes.empty() ? nullptr : scenes.front().get();
        SceneManager::activeSceneChanged.Invoke(prev, active);
    }
    Engine::Guard("sceneUnloaded", [&] { SceneManager::sceneUnloaded.Invoke(s); });
}

void World::BuildScene(const SceneEntry& e, LoadSceneMode mode, Scene*& out) {
    if (mode == LoadSceneMode::Single) {
        // Copied, because UnloadScene erases from scenes.
        std::vector<Scene*> old;
        for (auto& s : scenes) old.push_back(s.get());
        for (Scene* s : old) UnloadScene(s);
    }
    Scene* s = CreateScene(e.name, e.buildIndex);
    out = s;
    Scene* prevActive = active;
    Scene* builderScene = s;
    // New objects go to the scene being built.
    active = s;
    s->building_ = true;
    Engine::Guard("scene builder", [&] { e.builder(*builderScene); });
    s->building_ = false;
    // An additive load gives the active place back, so the change event below stays silent unless
    // no scene was active before.
    if (mode == LoadSceneMode::Additive && prevActive) active = prevActive;
    auto roots = s->GetRootGameObjects();
    std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
    for (auto& h : handles)
        if (GameObject* g = h.get(); g && g->activeInHierarchy()) Activate(g);
    if (active != prevActive) SceneManager::activeSceneChanged.Invoke(prevActive, active);
    Engine::Guard("sceneLoaded", [&] { SceneManager::sceneLoaded.Invoke(s, mode); });
}

// The first entry wins when names repeat, and null means no match. The pointer leads into
// registry, so it does not survive a change to that vector.
const SceneEntry* World::FindEntry(const std::string& name) const {
    for (auto& e : registry)
        if (e.name == name) return &e;
    return nullptr;
}

const SceneEntry* World::FindEntry(int buildIndex) const {
    for (auto& e : registry)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

// ---------------------------------------------------------------- routines

RoutineRec::~RoutineRec() { DestroyFrame(); }

void RoutineRec::DestroyFrame() {
    // A coroutine frame must not be destroyed while its code is executing, so a running one is
    // left for Resume to clean up. The handle is emptied before destroy(), so a nested call finds
    // nothing to free.
    if (handle && !running) {
        auto h = handle;
        handle = {};
        h.destroy();
    }
}

void World::Resume(const std::shared_ptr<RoutineRec>& r) {
    if (r->finished || r->running || !r->handle) return;
    // The old wait is wiped before the step runs, so afterwards the record holds only what this
    // step asked for.
    r->wait = WaitKind::None;
    r->predicate = nullptr;
    r->op.reset();
    r->awaited.reset();
    r->running = true;
    r->handle.resume();
    r->running = false;
    if (r->handle.done()) {
        // The error lives in the promise, inside the frame, so it is copied out before
        // DestroyFrame.
        if (auto err = r->handle.promise().error) {
            r->error = err;
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& e) {
                Log::Exception(e, "routine");
            } catch (...) {
                Log::Write(LogLevel::Exception, "unknown exception in routine");
            }
        }
        r->finished = true;
    }
    // Reached both by a routine that ran to its end and by one stopped from within its own step.
    if (r->finished) {
        r->DestroyFrame();
        // The step may have destroyed its owner, so the life record is asked before the owner
        // pointer is touched.
        if (r->ownerLife && r->ownerLife->alive) {
            auto& own = r->owner->routines_;
            own.erase(std::remove(own.begin(), own.end(), r), own.end());
        }
    }
}

void World::StopRoutinesOf(MonoBehaviour* b) {
    // Taken out of the behaviour first, so destructors run by DestroyFrame cannot change the list
    // being walked.
    auto list = std::move(b->routines_);
    b->routines_.clear();
    for (auto& r : list) {
        r->finished = true;
        r->DestroyFrame();  // a running one is destroyed when its step returns
    }
}

void World::ResumeRoutines(WaitKind phase) {
    int64_t frame = Time::frameCount();
    std::vector<std::shared_ptr<RoutineRec>> ready;
    size_t live = 0;
    for (auto& w : routines) {
        auto r = w.lock();
        if (!r || r->finished) continue;
        // Live records move forward over expired and finished ones, keeping their order; the
        // resize below cuts off the rest.
        routines[live++] = w;
        bool go = false;
        if (phase == WaitKind::EndOfFrame) {
            go = r->wait == WaitKind::EndOfFrame;
        } else if (phase == WaitKind::FixedUpdate) {
            go = r->wait == WaitKind::FixedUpdate;
        } else if (r->frame < frame) {
            // Only waits begun in an earlier frame get here: one begun in frame 10 is first tested
            // in frame 11, even for zero seconds.
            switch (r->wait) {
                case WaitKind::NextFrame: go = true; break;
                // Scaled time stands still while timeScale is 0, so this wait pauses with the
                // game; the realtime one below does not.
                case WaitKind::Seconds: go = Time::time() >= r->until; break;
                case WaitKind::SecondsRealtime: go = Time::unscaledTime() >= r->until; break;
                case WaitKind::Until:
                case WaitKind::While: {
                    bool value = false;
                    bool ok = true;
                    Engine::Guard("routine condition", [&] {
                        ok = false;
                        value = r->predicate();
                        ok = true;
                    });
                    // ok stays false when the predicate threw, and the routine is ended rather
                    // than asked again every frame.
                    if (!ok) {
                        r->finished = true;
                        r->DestroyFrame();
                        continue;
                    }
                    go = r->wait == WaitKind::Until ? value : !value;
                    break;
                }
                case WaitKind::Routine: {
                    auto a = r->awaited.lock();
                    // An awaited routine whose record is gone counts as finished, so the waiter
                    // cannot hang on it.
                    go = !a || a->finished;
                    break;
                }
                case WaitKind::Async: go = !r->op || r->op->isDone(); break;
                default: break;
            }
        }
        if (go) ready.push_back(r);
    }
    routines.resize(live);
    // Resumed after the scan, since a step may start routines and grow the list. Resume skips any
    // that an earlier step has stopped.
    for (auto& r : ready) Resume(r);
}

// ---------------------------------------------------------------- frame

void World::RunHooks(FramePhase phase) {
    // Modules register their hooks lazily, even from inside another hook; the list is then re-sorted and
    // may move. Walk it by registration number, so no hook runs twice or is skipped, and one added for this
    // phase still runs in this pass.
    std::vector<int> ran;
    for (size_t i = 0; i < hooks.size();) {
        const HookEntry& h = hooks[i];
        if (h.phase != phase || std::find(ran.begin(), ran.end(), h.seq) != ran.end()) {
            ++i;
            continue;
        }
        ran.push_back(h.seq);
        // Name and hook are copied because the hook may register others and move the vector, which
        // would leave h dangling.
        std::string name = h.name;
        auto hook = h.hook;
        Engine::Guard(name.c_str(), hook);
        i = 0;
    }
}

namespace {
// The count is taken up front, so a behaviour created during the walk waits for the next one.
// Those that have not had Start, or are not active and enabled, are passed over.
template <class F>
void ForBehaviours(World& w, F&& f) {
    size_t n = w.behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        MonoBehaviour* b = w.behaviours[i];
        if (!b || !b->started() || !b->isActiveAndEnabled()) continue;
        f(b);
    }
}
}  // namespace

void World::Frame(float dt) {
    auto& t = Time::S();
    inFrame = true;
    if (dt < 0) dt = 0;
    t.unscaledDeltaTime = dt;
    t.unscaledTime += dt;
    t.realtime += dt;
    t.frameCount++;
    // Only game time is clamped and scaled. With a maximum of 0.1 and a timeScale of 2, a dt of
    // 0.5 moves unscaledTime by 0.5 but time by 0.2.
    float clamped = std::min(dt, t.maximumDeltaTime);
    t.deltaTime = clamped * t.timeScale;
    t.time += t.deltaTime;

    RunHooks(FramePhase::BeginFrame);

    // Start for everything enabled since the last frame, in the order it was enabled.
    while (!pendingStart.empty()) {
        // Taken as a batch, so behaviours enabled by a Start call collect in the emptied list and
        // get their own Start in this same frame.
        auto batch = std::move(pendingStart);
        pendingStart.clear();
        for (auto& h : batch) {
            MonoBehaviour* b = h.get();
            if (!b || b->started_ || !b->isActiveAndEnabled()) continue;
            b->started_ = true;
            Engine::Guard("Start", [&] { b->Start(); });
        }
    }

    if (t.timeScale > 0) {
        t.accumulator += clamped * t.timeScale;
        // Rounded to the nearest whole number and at least 1: a maximum of 0.1 with steps of 0.02
        // gives 5.
        int maxSteps = std::max(1, static_cast<int>(t.maximumDeltaTime / t.fixedDeltaTime + 0.5f));
        int steps = 0;
        // The small tolerance lets a step run when rounding has left the accumulator a hair short
        // of it.
        while (t.accumulator >= t.fixedDeltaTime - 1e-6f && steps < maxSteps) {
            t.accumulator -= t.fixedDeltaTime;
            t.fixedTime += t.fixedDeltaTime;
            t.inFixed = true;
            ForBehaviours(*this, [](MonoBehaviour* b) { Engine::Guard("FixedUpdate", [&] { b->FixedUpdate(); }); });
            RunHooks(FramePhase::FixedStep);
            ResumeRoutines(WaitKind::FixedUpdate);
            t.inFixed = false;
            ++steps;
        }
        // Drops the backlog when the step limit was hit, so slow frames don't pile up. With those
        // limits and a timeScale of 4, a full frame adds 0.4, five steps use 0.1, and the
        // remaining 0.3 is discarded.
        if (steps == maxSteps && t.accumulator > t.fixedDeltaTime) t.accumulator = 0;
    }

    ForBehaviours(*this, [](MonoBehaviour* b) { Engine::Guard("Update", [&] { b->Update(); }); });
    // This phase also serves the timed, conditional, routine and async waits, so they resume after
    // Update and before LateUpdate.
    ResumeRoutines(WaitKind::NextFrame);
    RunHooks(FramePhase::Tweens);
    RunHooks(FramePhase::Navigation);
    RunHooks(FramePhase::Animation);
    ForBehaviours(*this, [](MonoBehaviour* b) { Engine::Guard("LateUpdate", [&] { b->LateUpdate(); }); });
    RunHooks(FramePhase::Constraints);
    ResumeRoutines(WaitKind::EndOfFrame);
    RunHooks(FramePhase::EndOfFrame);
    RunDestroys(false);

    // Scene loads asked for during the frame, then the asynchronous ones that are due.
    while (!endOfFrameLoads.empty()) {
        // A load that asks for another one adds it to the emptied list, and the outer loop runs it
        // before the frame ends.
        auto loads = std::move(endOfFrameLoads);
        endOfFrameLoads.clear();
        for (auto& l : loads) l();
    }
    if (!asyncOps.empty()) {
        auto ops = asyncOps;
        for (auto& op : ops) {
            if (op->framesLeft_ > 0) {
                op->framesLeft_--;
                // With asyncFrames at 3, an operation that starts with 3 frames left reports 0.3,
                // 0.6 and then 0.9; 1.0 comes only after finish_ has run.
                op->progress_ = 0.9f * (1.0f - static_cast<float>(op->framesLeft_) / static_cast<float>(asyncFrames));
                if (op->framesLeft_ > 0) continue;
            }
            // A held operation stays in the list at 0.9 and is looked at again each frame.
            if (!op->allowSceneActivation) continue;
            asyncOps.erase(std::find(asyncOps.begin(), asyncOps.end(), op));
            if (op->finish_) op->finish_();
            op->progress_ = 1.0f;
            op->done_ = true;
            Engine::Guard("AsyncOperation.completed", [&] { op->completed.Invoke(op.get()); });
        }
    }

    // Compacts only when more than 64 slots are dead and they outnumber the live ones: 65 dead of
    // 129 qualifies, 65 of 130 does not. No behaviour walk is under way here, so slots can be
    // renumbered.
    if (deadSlots > 64 && deadSlots * 2 > static_cast<int>(behaviours.size())) {
        size_t live = 0;
        for (auto* b : behaviours) {
            if (!b) continue;
            b->slot_ = static_cast<int>(live);
            behaviours[live++] = b;
        }
        behaviours.resize(live);
        deadSlots = 0;
    }
    inFrame = false;
    RunHooks(FramePhase::AfterFrame);
}

// Empties the world but leaves hooks, reset and shutdown handlers in place. nextSceneHandle runs
// on too, so scene handles are not reused.
void World::Clear() {
    inFrame = false;
    asyncOps.clear();
    endOfFrameLoads.clear();
    destroys.clear();
    auto all = AllScenes();
    for (Scene* s : all) {
        auto roots = s->GetRootGameObjects();
        std::vector<Handle<GameObject>> handles(roots.begin(), roots.end());
        for (auto& h : handles)
            if (GameObject* g = h.get()) DestroyNow(g);
    }
    scenes.clear();
    keepScene.reset();
    active = nullptr;
    // Copied, because DestroyNow erases each template from the list.
    auto temps = templates;
    for (auto* g : temps) DestroyNow(g);
    templates.clear();
    behaviours.clear();
    deadSlots = 0;
    pendingStart.clear();
    routines.clear();
    registry.clear();
    quitting = false;
}

}  // namespace engine::detail
