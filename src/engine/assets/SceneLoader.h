#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class App;
class Object;

// Builds object trees from scene files (assets/scenes/NAME.json) and prefab files
// (assets/prefabs/NAME.json) and instantiates prefabs.
//
// A scene file:  { "objects": [ OBJECT, ... ] }      A prefab file:  OBJECT
// OBJECT: { "name": "Canvas", "active": true, "tag": "Canvas",
//           "transform": { "position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z] },
//           "rect": { "anchorMin": [x,y], "anchorMax": [x,y], "pivot": [x,y], "position": [x,y], "size": [w,h] },
//           "components": [ { "type": "RegisteredName", "enabled": true,
//                             "properties": { ... }, "refs": { "field": "Root/Path", "list": ["A", "B/C"] } } ],
//           "children": [ OBJECT, ... ] }
// Every key but "name" is optional. JSON comments are allowed. An OBJECT may instead name a prefab,
// { "name": "Chat", "prefab": "ChatPopup", "active": false, "rect": { ... } }: the prefab's tree under that
// name, its "active", "tag", "transform" and "rect" replaced by the object's, the object's "components" and
// "children" added after the prefab's. References in the including file may name objects inside it, and
// the prefab's own references (paths from its root) are rebased onto the object's place. Any error (bad JSON, unknown component
// type, bad property or reference) rejects the whole file with one error line naming the file and object.
class SceneLoader {
public:
    explicit SceneLoader(App& app);
    ~SceneLoader();

    std::filesystem::path ScenePath(std::string_view name) const;
    // Where the scene of that name lies in an assets folder (a run checks its first scene before it starts).
    static std::filesystem::path ScenePathIn(const std::filesystem::path& assetsDir, std::string_view name);
    std::filesystem::path PrefabPath(std::string_view name) const;

    // The detached, fully referenced roots of a scene file; nullopt with the error logged.
    std::optional<std::vector<std::unique_ptr<Object>>> BuildScene(const std::filesystem::path& file);
    // Same from text (label names it in errors); the error line is returned instead of logged.
    static std::optional<std::vector<std::unique_ptr<Object>>> BuildSceneText(std::string_view text,
                                                                              std::string_view label,
                                                                              std::string& error);
    // A detached tree of a prefab (parsed files are cached); null with the error logged.
    std::unique_ptr<Object> BuildPrefab(std::string_view name);

    // A prefab made under parent (null: a root of the active scene); it joins the world at once (OnCreate
    // and OnShow when active). Null with the error logged when the prefab is missing or invalid.
    Object* Instantiate(std::string_view prefabName, Object* parent);

private:
    App& app;
    std::map<std::string, nlohmann::json, std::less<>> prefabCache;
};

// Instantiates a prefab in the running App: see SceneLoader::Instantiate.
Object* Instantiate(std::string_view prefabName, Object* parent = nullptr);

} // namespace eng
