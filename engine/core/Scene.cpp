/*
 * Keeps the registry of scene builders and turns load, unload and lookup requests into work on the
 * world's scene list. A load finds its registry entry, copies it and builds the scene at once, at
 * the end of the frame or through an AsyncOperation. Unloading always goes through an
 * AsyncOperation, which finds the scene again when it finishes. An unknown scene or a refused
 * unload is logged and reported by false or null.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using engine::detail::SceneEntry;
using engine::detail::World;

Event<Scene*, LoadSceneMode> SceneManager::sceneLoaded;
Event<Scene*> SceneManager::sceneUnloaded;
Event<Scene*, Scene*> SceneManager::activeSceneChanged;

int SceneManager::RegisterScene(const std::string& name, SceneBuilder builder, int buildIndex) {
    auto& w = World::Get();
    // A negative index asks for one past the highest in use: with 0 and 5 registered, the next is
    // 6. An empty registry gives 0.
    if (buildIndex < 0) {
        buildIndex = 0;
        for (auto& e : w.registry) buildIndex = std::max(buildIndex, e.buildIndex + 1);
    }
    for (auto& e : w.registry) {
        // A known name has its entry replaced in place, so names stay unique in the registry.
        if (e.name == name) {
            e.builder = std::move(builder);
            e.buildIndex = buildIndex;
            return buildIndex;
        }
    }
    w.registry.push_back({name, std::move(builder), buildIndex});
    return buildIndex;
}

bool SceneManager::IsRegistered(const std::string& name) { return World::Get().FindEntry(name) != nullptr; }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(World::Get().registry.size()); }

std::string SceneManager::SceneNameAt(int buildIndex) {
    auto* e = World::Get().FindEntry(buildIndex);
    return e ? e->name : std::string();
}

namespace {
bool LoadEntry(const SceneEntry* e, LoadSceneMode mode, const std::string& what) {
    auto& w = World::Get();
    if (!e) {
        Log::Error("Scene '" + what + "' couldn't be loaded because it has not been added to the build settings.");
        return false;
    }
    // Copied because the load may run later, and registering another scene in between can
    // reallocate the registry and leave the pointer dangling.
    SceneEntry copy = *e;
    auto load = [copy, mode] {
        Scene* out = nullptr;
        World::Get().BuildScene(copy, mode, out);
    };
    // A load asked for during a frame waits for its end, so objects still being updated are not
    // replaced under the running code. True then means accepted, not yet built.
    if (w.inFrame)
        w.endOfFrameLoads.push_back(load);
    else
        load();
    return true;
}

std::shared_ptr<AsyncOperation> LoadEntryAsync(const SceneEntry* e, LoadSceneMode mode, const std::string& what) {
    auto& w = World::Get();
    if (!e) {
        Log::Error("Scene '" + what + "' couldn't be loaded because it has not been added to the build settings.");
        return nullptr;
    }
    SceneEntry copy = *e;
    return w.NewAsync([copy, mode] {
        Scene* out = nullptr;
        World::Get().BuildScene(copy, mode, out);
    });
}
}  // namespace

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    return LoadEntry(World::Get().FindEntry(name), mode, name);
}
bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    return LoadEntry(World::Get().FindEntry(buildIndex), mode, "#" + std::to_string(buildIndex));
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return LoadEntryAsync(World::Get().FindEntry(name), mode, name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return LoadEntryAsync(World::Get().FindEntry(buildIndex), mode, "#" + std::to_string(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    auto& w = World::Get();
    // Only addresses are compared, so a pointer to a scene already gone is rejected without being
    // read.
    auto it = std::find_if(w.scenes.begin(), w.scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (!scene || it == w.scenes.end()) {
        Log::Error("Scene to unload is invalid");
        return nullptr;
    }
    // Checked when the unload is requested, not when it finishes.
    if (w.scenes.size() == 1) {
        Log::Error("Unloading the last loaded scene " + scene->name() + " is not supported.");
        return nullptr;
    }
    // The handle is captured instead of the pointer, since the scene may be gone by the time the
    // operation finishes; then no handle matches and nothing happens.
    int handle = scene->handle();
    return w.NewAsync([handle] {
        auto& world = World::Get();
        for (auto& s : world.scenes)
            if (s->handle() == handle) {
                world.UnloadScene(s.get());
                // Leaves at once, because unloading may change the list this loop is walking.
                return;
            }
    });
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

Scene* SceneManager::GetActiveScene() { return World::Get().active; }

bool SceneManager::SetActiveScene(Scene* scene) {
    auto& w = World::Get();
    auto it = std::find_if(w.scenes.begin(), w.scenes.end(), [&](auto& p) { return p.get() == scene; });
    if (!scene || it == w.scenes.end()) return false;
    Scene* prev = w.active;
    w.active = scene;
    // Raised after the switch, so listeners calling GetActiveScene see the new scene. Choosing the
    // scene that is already active succeeds without an event.
    if (prev != scene) activeSceneChanged.Invoke(prev, scene);
    return true;
}

Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : World::Get().scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (auto& s : World::Get().scenes)
        if (s->buildIndex() == buildIndex) return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int index) {
    auto& sc = World::Get().scenes;
    if (index < 0 || index >= static_cast<int>(sc.size())) return nullptr;
    return sc[static_cast<size_t>(index)].get();
}

int SceneManager::sceneCount() { return static_cast<int>(World::Get().scenes.size()); }

// Values below 1 are raised to 1.
void SceneManager::SetAsyncFrames(int frames) { World::Get().asyncFrames = std::max(1, frames); }
