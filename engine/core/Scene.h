#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

enum class LoadSceneMode { Single, Additive };

class Scene {
public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    int handle() const { return handle_; }
    const std::vector<GameObject*>& GetRootGameObjects() const {
        if (rootHoles_) CloseRootHoles();
        return roots_;
    }
    int rootCount() const { return static_cast<int>(roots_.size()) - rootHoles_; }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Object;
    friend struct engine::detail::World;
    std::string name_;
    int buildIndex_ = -1;
    int handle_ = 0;
    bool loaded_ = false;
    bool building_ = false;
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    void CloseRootHoles() const;
    // Holes left by roots that went, closed as a transform's children are.
    mutable std::vector<GameObject*> roots_;
    mutable int rootHoles_ = 0;
};

// A load or unload that finishes over frames.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false a load stops at 0.9 and does not build its scene.
    bool allowSceneActivation = true;
    int priority = 0;
    Event<AsyncOperation*> completed;

private:
    friend class SceneManager;
    friend struct engine::detail::World;
    float progress_ = 0;
    bool done_ = false;
    int framesLeft_ = 0;
    std::function<void()> finish_;
};

class SceneManager {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    // Build index = order of registration unless given.
    static int RegisterScene(const std::string& name, SceneBuilder builder, int buildIndex = -1);
    static bool IsRegistered(const std::string& name);
    static int sceneCountInBuildSettings();
    static std::string SceneNameAt(int buildIndex);

    // Loads now (outside a frame) or at the end of the current frame; false for an unknown scene.
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Null for an unknown scene (logged).
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetSceneByBuildIndex(int buildIndex);
    static Scene* GetSceneAt(int index);
    // Loaded scenes, not counting the kept-across-loads one.
    static int sceneCount();
    // How many frames an asynchronous load or unload takes (at least 1).
    static void SetAsyncFrames(int frames);

    static Event<Scene*, LoadSceneMode> sceneLoaded;
    static Event<Scene*> sceneUnloaded;
    static Event<Scene*, Scene*> activeSceneChanged;
};
