/*
 * Owns the root objects of a scene, joins detached trees to the running world and looks objects up
 * by path. Joining runs in stages over all trees: link them to the scene, register their
 * components, update activity, then run the resulting calls, so those calls find every new tree
 * linked and registered.
 */
#include "engine/core/Scene.h"

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {

Scene::Scene(App& owner, std::string sceneName, std::filesystem::path sceneFile)
    : app(owner)
    , name(std::move(sceneName))
    , file(std::move(sceneFile))
{
}

Scene::~Scene() = default;

Object& Scene::AddRoot(std::unique_ptr<Object> root)
{
    Object& added = *root;
    std::vector<std::unique_ptr<Object>> one;
    one.push_back(std::move(root));
    AddRoots(std::move(one));
    return added;
}

void Scene::AddRoots(std::vector<std::unique_ptr<Object>> trees)
{
    std::vector<Object*> added;
    for (auto& tree : trees) {
        tree->parent = nullptr;
        tree->scene = this;
        added.push_back(tree.get());
        roots.push_back(std::move(tree));
    }
    for (Object* root : added) {
        std::vector<Component*> all;
        root->CollectComponents(all, true);
        for (Component* c : all) {
            app.RegisterComponent(*c);
        }
    }
    // One list gathers the changes of all roots, so no activity call runs until each root has been
    // updated.
    std::vector<Object*> changed;
    for (Object* root : added) {
        Object::UpdateActivity(*root, true, changed);
    }
    Object::RunActivityCalls(changed);
}

Object* Scene::FindRoot(std::string_view rootName) const
{
    for (const auto& r : roots) {
        if (r->Name() == rootName) {
            return r.get();
        }
    }
    return nullptr;
}

Object* Scene::Find(std::string_view path) const
{
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& r : roots) {
        if (r->Name() == head) {
            if (slash == std::string_view::npos) {
                return r.get();
            }
            // Roots may share a name, so a miss under one moves on to the next. For "A/B/C" the
            // head is "A" and this searches for "B/C".
            if (Object* found = r->Find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace eng
