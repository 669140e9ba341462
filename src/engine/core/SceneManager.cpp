/*
 * Replaces the active scene, either at once or through a single queued request, and tells
 * listeners afterwards. Both ways end in Load, which checks and builds the file before touching
 * the current scene, then empties it, swaps in the new one, attaches the roots and raises the
 * notification. Lookups go through the persistent scene before the active one. Listener changes
 * made during a notification are deferred so that the walk stays valid.
 */
#include "engine/core/SceneManager.h"

#include "engine/assets/SceneLoader.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

SceneManager::SceneManager(App& owner)
    : app(owner)
    , persistent(std::make_unique<Scene>(owner, "DontDestroyOnLoad", std::filesystem::path{}))
    , active(std::make_unique<Scene>(owner, "", std::filesystem::path{}))
{
}

SceneManager::~SceneManager() = default;

SceneManager* SceneManager::Current()
{
    App* app = App::Current();
    return app ? &app->Scenes() : nullptr;
}

void SceneManager::LoadScene(std::string name)
{
    std::filesystem::path file = app.Loader().ScenePath(name);
    pending = Pending{std::move(name), std::move(file)};
}

void SceneManager::LoadSceneFile(std::filesystem::path file)
{
    // The scene is named after the file without its extension, so "levels/menu.json" becomes
    // "menu".
    std::string name = file.stem().string();
    pending = Pending{std::move(name), std::move(file)};
}

bool SceneManager::LoadSceneNow(std::string_view name)
{
    return Load(std::string(name), app.Loader().ScenePath(name));
}

bool SceneManager::LoadSceneFileNow(const std::filesystem::path& file)
{
    return Load(file.stem().string(), file);
}

const std::string& SceneManager::ActiveSceneName() const
{
    return active->Name();
}

void SceneManager::ProcessPendingLoad()
{
    if (!pending) {
        return;
    }
    Pending request = std::move(*pending);
    // Cleared before Load runs, so a request queued by a lifecycle call or listener during the
    // load survives until the next ProcessPendingLoad.
    pending.reset();
    Load(request.name, request.file);
}

bool SceneManager::Load(const std::string& name, const std::filesystem::path& file)
{
    // With the error_code overload a file system error counts as not found instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Error("Scene '" + name + "' not found: " + file.string());
        return false;
    }
    auto roots = app.Loader().BuildScene(file);
    if (!roots) {
        return false;
    }
    // The old scene goes first, so that its OnDestroyed steps run before the new scene's OnCreate.
    while (!active->roots.empty()) {
        // The list is read afresh on each pass, since destroying one root can run code that
        // changes it. The loop ends only because the destroyed root leaves the list.
        app.DestroyImmediate(*active->roots.back());
    }
    // Swapped before AddRoots so that lifecycle calls asking for the active scene get the new one.
    // References to the old Scene end here.
    active = std::make_unique<Scene>(app, name, file);
    ++loadsDone;
    active->AddRoots(std::move(*roots));
    RaiseLoaded();
    return true;
}

int SceneManager::AddSceneLoadedListener(Listener listener)
{
    // During a notification the entry goes to the added list, because growing listeners could
    // reallocate it while RaiseLoaded holds a reference into it.
    Entry e{nextId++, std::move(listener), false, {}};
    int id = e.id;
    (raising ? added : listeners).push_back(std::move(e));
    return id;
}

int SceneManager::AddSceneLoadedListener(Ref<Component> owner, Listener listener)
{
    Entry e{nextId++, std::move(listener), true, owner};
    int id = e.id;
    (raising ? added : listeners).push_back(std::move(e));
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id)
{
    // Both lists are searched, as a listener can be removed in the same notification that added
    // it. The mark is enough to silence it; RaiseLoaded erases it later.
    for (auto* list : {&listeners, &added}) {
        for (auto& e : *list) {
            if (e.id == id) {
                e.removed = true;
            }
        }
    }
}

void SceneManager::RaiseLoaded()
{
    raising = true;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        Entry& e = listeners[i];
        // The owned flag tells an entry whose owner has died from one registered without an owner,
        // since both have a null owner.
        if (e.removed || (e.owned && !e.owner)) {
            continue;
        }
        Listener fn = e.listener; // the entry may be marked removed while it runs
        App::Guard("scene-loaded listener", e.owned ? e.owner.Get() : nullptr, [&] { fn(*active); });
    }
    raising = false;
    for (auto& e : added) {
        listeners.push_back(std::move(e));
    }
    added.clear();
    std::erase_if(listeners, [](const Entry& e) { return e.removed || (e.owned && !e.owner); });
}

std::vector<Object*> SceneManager::Roots() const
{
    std::vector<Object*> result;
    for (const auto& r : persistent->Roots()) {
        result.push_back(r.get());
    }
    for (const auto& r : active->Roots()) {
        result.push_back(r.get());
    }
    return result;
}

Object* SceneManager::Find(std::string_view path) const
{
    if (Object* found = persistent->Find(path)) {
        return found;
    }
    return active->Find(path);
}

} // namespace eng
