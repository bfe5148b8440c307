#pragma once
// The engine's own state: scenes, behaviours, routines, pending destroys. Not for game code.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Scene.h"

namespace engine::detail {

struct RoutineRec {
    Routine::handle_type handle;
    MonoBehaviour* owner = nullptr;
    std::shared_ptr<Life> ownerLife;
    WaitKind wait = WaitKind::None;
    float until = 0;
    int64_t frame = 0;  // frame in which the current wait began
    std::function<bool()> predicate;
    std::weak_ptr<RoutineRec> awaited;
    std::shared_ptr<AsyncOperation> op;
    bool running = false;
    bool finished = false;
    std::exception_ptr error;  // the step's error that ended it, for whoever waits on it

    ~RoutineRec();
    void DestroyFrame();
};

struct HookEntry {
    FramePhase phase;
    int order;
    int seq;
    std::string name;
    Engine::Hook hook;
};

struct PendingDestroy {
    Object* obj;
    std::shared_ptr<Life> life;
    float at;  // game time
};

struct SceneEntry {
    std::string name;
    SceneManager::SceneBuilder builder;
    int buildIndex;
};

struct World {
    static World& Get();

    std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes in load order
    std::unique_ptr<Scene> keepScene;            // objects kept across loads
    Scene* active = nullptr;
    std::vector<GameObject*> templates;
    int nextSceneHandle = 1;

    std::vector<MonoBehaviour*> behaviours;  // creation order; null slots are compacted between frames
    int deadSlots = 0;
    std::vector<Handle<MonoBehaviour>> pendingStart;
    std::vector<std::weak_ptr<RoutineRec>> routines;
    std::vector<PendingDestroy> destroys;
    std::vector<std::function<void()>> endOfFrameLoads;
    std::vector<std::shared_ptr<AsyncOperation>> asyncOps;
    int asyncFrames = 3;
    bool inFrame = false;
    bool quitting = false;

    std::vector<HookEntry> hooks;
    int hookSeq = 0;
    std::vector<std::pair<std::string, Engine::Hook>> resetHandlers;
    std::vector<std::pair<std::string, Engine::Hook>> shutdownHandlers;
    std::vector<SceneEntry> registry;

    // Lifecycle.
    void Activate(GameObject* go);    // subtree became active in hierarchy
    void Deactivate(GameObject* go);  // subtree became inactive in hierarchy
    void AwakeAndEnable(Component* c);
    void Disable(Component* c);
    void RegisterBehaviour(MonoBehaviour* b);
    void UnregisterBehaviour(MonoBehaviour* b);
    void DestroyNow(Object* obj);
    void DestroyGameObjectTree(GameObject* go);
    void RunDestroys(bool all);

    // Scenes.
    Scene* CreateScene(const std::string& name, int buildIndex);
    void UnloadScene(Scene* s);
    void BuildScene(const SceneEntry& e, LoadSceneMode mode, Scene*& out);
    const SceneEntry* FindEntry(const std::string& name) const;
    const SceneEntry* FindEntry(int buildIndex) const;
    std::vector<Scene*> AllScenes();  // loaded scenes, then the kept one

    // Routines.
    void ResumeRoutines(WaitKind phase);
    void Resume(const std::shared_ptr<RoutineRec>& r);
    // Starts a routine on b and runs it to its first wait; the record outlives the routine while held.
    std::shared_ptr<RoutineRec> StartRoutine(MonoBehaviour* b, Routine routine);
    void StopRoutinesOf(MonoBehaviour* b);

    // Object and operation making, for the engine's own files.
    GameObject* NewObject(const std::string& name, Transform* parent, bool ui);
    void AddRoot(Scene* s, GameObject* go);
    GameObject* FinishCopy(GameObject* root, GameObject* original,
                           const std::shared_ptr<const GameObject::Builder>& builder, const Vector3* pos,
                           const Quaternion* rot, bool worldPositionStays);
    std::shared_ptr<AsyncOperation> NewAsync(std::function<void()> finish);
    Scene* EnsureActiveScene();

    void RunHooks(FramePhase phase);
    void Frame(float dt);
    void Clear();
};

void ForEachObject(bool includeInactive, const std::function<bool(GameObject*)>& visit);

}  // namespace engine::detail
