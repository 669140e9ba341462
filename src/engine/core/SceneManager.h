#pragma once

#include "engine/core/Ref.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class App;
class Component;
class Object;
class Scene;

// The running App's scenes: the active scene, the persistent objects, queued loads and the scene-loaded
// notification.
//
// A load requested with LoadScene is queued and carried out at the frame's scene-load step (never in the
// middle of a step); a later request in the same frame replaces an earlier one. Loading builds the whole
// file first; a file with any error is rejected with one error line and the current scene stays. On
// success the non-persistent objects are destroyed (OnHide, OnDestroyed), the new objects are attached
// (OnCreate, OnShow), then the scene-loaded listeners run, before the new objects' first frame.
// Listeners added while the notification is raised are called from the next one on; removed ones at once.
class SceneManager {
public:
    using Listener = std::function<void(Scene&)>;

    explicit SceneManager(App& app);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // The running App's scene manager; null without an App.
    static SceneManager* Current();

    // Queues loading assets/scenes/NAME.json (or a file path) for the frame's scene-load step.
    void LoadScene(std::string name);
    void LoadSceneFile(std::filesystem::path file);
    bool IsLoadPending() const { return pending.has_value(); }
    // Loads at once; only between frames (start-up, tests). False when the scene was rejected (logged).
    bool LoadSceneNow(std::string_view name);
    bool LoadSceneFileNow(const std::filesystem::path& file);

    Scene& ActiveScene() const { return *active; }
    // The active scene's name ("" before the first load).
    const std::string& ActiveSceneName() const;
    Scene& PersistentScene() const { return *persistent; }
    // Scenes loaded so far: changes whenever the active scene is replaced.
    std::uint64_t LoadsDone() const { return loadsDone; }

    int AddSceneLoadedListener(Listener listener);
    // A listener that is dropped once its owner component is destroyed.
    int AddSceneLoadedListener(Ref<Component> owner, Listener listener);
    void RemoveSceneLoadedListener(int id);

    // Hierarchy path from a persistent root or a root of the active scene (persistent first); inactive
    // objects included.
    Object* Find(std::string_view path) const;
    // Persistent roots first, then the active scene's roots, in order.
    std::vector<Object*> Roots() const;

    // The frame's scene-load step (App::Step calls it).
    void ProcessPendingLoad();

private:
    struct Pending {
        std::string name;
        std::filesystem::path file;
    };
    struct Entry {
        int id;
        Listener listener;
        bool owned;
        Ref<Component> owner;
        bool removed = false;
    };

    bool Load(const std::string& name, const std::filesystem::path& file);
    void RaiseLoaded();

    App& app;
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> active;
    std::optional<Pending> pending;
    std::vector<Entry> listeners;
    std::vector<Entry> added;
    bool raising = false;
    int nextId = 1;
    std::uint64_t loadsDone = 0;
};

} // namespace eng
