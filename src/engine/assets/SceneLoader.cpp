/*
 * Turns scene and prefab JSON into detached object trees in two passes. BuildObject walks the JSON
 * depth first, replaces a prefab include by its merged tree, creates the objects and components,
 * and collects their references in a Build; Resolve then looks the references up among the
 * finished roots. The helpers report failure by throwing BuildError, which BuildRoots turns into
 * one error line while the half-built tree is dropped. The public builders differ in where the
 * JSON comes from and whether that line is logged or returned, and Instantiate attaches the result
 * to a parent or the active scene.
 */
#include "engine/assets/SceneLoader.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonMath.h"
#include "engine/assets/Properties.h"
#include "engine/assets/Resources.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace eng {

namespace {

// A failure while building one object of a file.
struct BuildError {
    std::string objectPath;
    std::string message;
};

// Collects the references of all objects of one file during BuildObject, for Resolve to work
// through once every root exists.
struct Build {
    struct Reference {
        std::string objectPath;
        Properties::PendingReference ref;
    };
    std::vector<Reference> references;
};

// Converts node[key] into field, which keeps the caller's value when the key is absent, so callers
// load the default first. A failed conversion becomes a BuildError naming the section, the key and
// the offending value.
template <class T>
void ReadField(const nlohmann::json& node, const char* key, T& field, const std::string& path, const char* section)
{
    auto it = node.find(key);
    if (it == node.end()) {
        return;
    }
    try {
        field = it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        throw BuildError{path, std::string(section) + " '" + key + "' has the wrong type (" + it->dump() + ")"};
    }
}

// How deep prefabs may include prefabs: deeper is taken for a prefab that includes itself.
constexpr int MaxPrefabDepth = 8;

nlohmann::json Parse(std::string_view text);

// Moves one reference value from the prefab's root to the place where the prefab is included. With
// root "ChatPopup" and path "Canvas/Chat", "ChatPopup" becomes "Canvas/Chat" and "ChatPopup/Title"
// becomes "Canvas/Chat/Title". The slash added in the test keeps "ChatPopup2/Title" unchanged.
// Lists are handled item by item, and null entries stay as they are.
void RebaseReference(nlohmann::json& value, const std::string& root, const std::string& path)
{
    if (value.is_string()) {
        const std::string ref = value.get<std::string>();
        if (ref == root) {
            value = path;
        } else if (ref.rfind(root + "/", 0) == 0) {
            value = path + ref.substr(root.size());
        }
    } else if (value.is_array()) {
        for (auto& item : value) {
            RebaseReference(item, root, path);
        }
    }
}

// Runs before BuildObject has checked the tree, so sections of the wrong kind are passed over here
// and rejected there.
void RebaseReferences(nlohmann::json& node, const std::string& root, const std::string& path)
{
    if (auto cs = node.find("components"); cs != node.end() && cs->is_array()) {
        for (auto& component : *cs) {
            if (auto refs = component.find("refs"); refs != component.end() && refs->is_object()) {
                for (auto& [key, value] : refs->items()) {
                    (void)key;
                    RebaseReference(value, root, path);
                }
            }
        }
    }
    if (auto ch = node.find("children"); ch != node.end() && ch->is_array()) {
        for (auto& child : *ch) {
            // A nested prefab's own references are rebased when it is expanded.
            if (!child.contains("prefab")) {
                RebaseReferences(child, root, path);
            }
        }
    }
}

// An object that names a prefab: the prefab's tree under the object's name, with the object's own fields
// in place of the prefab's and its components and children added after the prefab's.
nlohmann::json ExpandPrefab(const nlohmann::json& node, const std::string& path, int depth)
{
    const auto prefab = node.find("prefab");
    if (!prefab->is_string()) {
        throw BuildError{path, "\"prefab\" must be a prefab name"};
    }
    const std::string name = prefab->get<std::string>();
    // depth counts the includes around this one: 0 to 7 pass and 8 is refused, before the file is
    // read. Without the limit a prefab that includes itself through a child would recurse without
    // end.
    if (depth >= MaxPrefabDepth) {
        throw BuildError{path, "prefab '" + name + "' includes prefabs too deeply"};
    }
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        throw BuildError{path, "prefab '" + name + "' is not a prefab name"};
    }
    const auto text = Resources::ReadFile(Resources::AssetsDir() / "prefabs" / (name + ".json"));
    if (!text) {
        throw BuildError{path, "prefab '" + name + "' not found"};
    }
    nlohmann::json merged;
    try {
        merged = Parse(*text);
    } catch (const nlohmann::json::exception& e) {
        throw BuildError{path, "prefab '" + name + "': bad JSON: " + e.what()};
    }
    if (!merged.is_object()) {
        throw BuildError{path, "prefab '" + name + "' is not an object"};
    }
    // Must be taken before the loop below overwrites "name": RebaseReferences needs the name that
    // the prefab's own references start with.
    const std::string root = merged.value("name", std::string());
    // Each field is replaced whole, not merged key by key: a "rect" holding only "size" discards
    // the prefab's anchors, pivot and position, which then keep the new object's defaults.
    for (const char* key : {"name", "active", "tag", "transform", "rect"}) {
        if (node.contains(key)) {
            merged[key] = node[key];
        }
    }
    for (const char* key : {"components", "children"}) {
        if (node.contains(key) && node[key].is_array()) {
            for (const auto& item : node[key]) {
                merged[key].push_back(item);
            }
        }
    }
    merged.erase("prefab");
    // The prefab's references name objects from its own root; inside the including file that root sits at
    // `path`.
    RebaseReferences(merged, root, path);
    return merged;
}

// Builds one object and everything below it; the caller owns the result, and a throw at any depth
// frees what was built so far. parentPath is empty for a root, and paths grow from it as "Canvas",
// "Canvas/Lobby", "Canvas/Lobby/Play". prefabDepth is how many prefab includes enclose the node.
std::unique_ptr<Object> BuildObject(const nlohmann::json& node, const std::string& parentPath, Build& build,
                                    int prefabDepth = 0)
{
    if (!node.is_object()) {
        throw BuildError{parentPath.empty() ? "?" : parentPath + "/?", "an object must be a JSON object"};
    }
    if (node.contains("prefab")) {
        const std::string path = parentPath.empty() ? node.value("name", "?") : parentPath + "/" + node.value("name", "?");
        return BuildObject(ExpandPrefab(node, path, prefabDepth), parentPath, build, prefabDepth + 1);
    }
    auto nameIt = node.find("name");
    if (nameIt == node.end() || !nameIt->is_string()) {
        throw BuildError{parentPath.empty() ? "?" : parentPath + "/?", "an object needs a \"name\" string"};
    }
    auto object = std::make_unique<Object>(nameIt->get<std::string>());
    std::string path = parentPath.empty() ? object->Name() : parentPath + "/" + object->Name();

    bool active = true;
    ReadField(node, "active", active, path, "field");
    object->SetActive(active);
    std::string tag;
    ReadField(node, "tag", tag, path, "field");
    object->SetTag(tag);

    if (auto t = node.find("transform"); t != node.end()) {
        if (!t->is_object()) {
            throw BuildError{path, "\"transform\" must be an object"};
        }
        Vec3 position = object->LocalPosition(), scale = object->LocalScale();
        Quat rotation = object->LocalRotation();
        ReadField(*t, "position", position, path, "transform");
        ReadField(*t, "rotation", rotation, path, "transform");
        ReadField(*t, "scale", scale, path, "transform");
        object->SetLocalPosition(position);
        object->SetLocalRotation(rotation);
        object->SetLocalScale(scale);
    }
    if (auto r = node.find("rect"); r != node.end()) {
        if (!r->is_object()) {
            throw BuildError{path, "\"rect\" must be an object"};
        }
        // Written in place, so absent keys keep the values the RectTransform already has. The
        // file's "position" and "size" go to anchoredPosition and sizeDelta.
        RectTransform& rect = object->Rect();
        ReadField(*r, "anchorMin", rect.anchorMin, path, "rect");
        ReadField(*r, "anchorMax", rect.anchorMax, path, "rect");
        ReadField(*r, "pivot", rect.pivot, path, "rect");
        ReadField(*r, "position", rect.anchoredPosition, path, "rect");
        ReadField(*r, "size", rect.sizeDelta, path, "rect");
    }
    if (auto cs = node.find("components"); cs != node.end()) {
        if (!cs->is_array()) {
            throw BuildError{path, "\"components\" must be an array"};
        }
        // Stands for absent "properties" or "refs". Properties keeps references to both JSON
        // values, so this must be an object that outlives it, not a temporary.
        static const nlohmann::json emptyObject = nlohmann::json::object();
        for (const auto& entry : *cs) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                throw BuildError{path, "a component needs a \"type\" string"};
            }
            std::string type = entry["type"].get<std::string>();
            std::unique_ptr<Component> component = ComponentRegistry::Create(type);
            if (!component) {
                throw BuildError{path, "unknown component type '" + type + "'"};
            }
            bool enabled = true;
            ReadField(entry, "enabled", enabled, path, "component field");
            component->SetEnabled(enabled);
            auto props = entry.find("properties");
            auto refs = entry.find("refs");
            if ((props != entry.end() && !props->is_object()) || (refs != entry.end() && !refs->is_object())) {
                throw BuildError{path, type + ": \"properties\" and \"refs\" must be objects"};
            }
            std::vector<Properties::PendingReference> pending;
            Properties properties(props != entry.end() ? *props : emptyObject, refs != entry.end() ? *refs : emptyObject,
                                  pending);
            // ReadProperties is the component's own code. Whatever standard exception it throws
            // becomes a BuildError here, because that is the only type BuildRoots catches.
            try {
                component->ReadProperties(properties);
            } catch (const Properties::Error& e) {
                throw BuildError{path, type + ": " + e.what()};
            } catch (const nlohmann::json::exception& e) {
                throw BuildError{path, type + ": " + e.what()};
            } catch (const std::exception& e) {
                throw BuildError{path, type + ": " + e.what()};
            }
            for (auto& p : pending) {
                p.key = type + "." + p.key;
                build.references.push_back({path, std::move(p)});
            }
            // The pending callbacks hold references to fields inside the component. Moving the
            // unique_ptr hands over ownership but leaves the component at its address, so they
            // stay valid until Resolve runs.
            object->AddComponent(std::move(component));
        }
    }
    if (auto ch = node.find("children"); ch != node.end()) {
        if (!ch->is_array()) {
            throw BuildError{path, "\"children\" must be an array"};
        }
        for (const auto& child : *ch) {
            object->AddChild(BuildObject(child, path, build, prefabDepth));
        }
    }
    return object;
}

// Finds an object by its path. "Canvas/Lobby/Play" is split at the first slash into the root name
// "Canvas" and "Lobby/Play", which goes to that root's Find. Root names may repeat: a bare name
// gives the first such root, while a longer path goes on to the next root of that name when the
// first has no match.
Object* FindInRoots(const std::vector<std::unique_ptr<Object>>& roots, std::string_view path)
{
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (const auto& r : roots) {
        if (r->Name() != head) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return r.get();
        }
        if (Object* found = r->Find(path.substr(slash + 1))) {
            return found;
        }
    }
    return nullptr;
}

// Hands each target to the callback that fills the waiting field. It stops at the first failure
// without undoing the fields already filled, since BuildRoots then discards the whole tree.
void Resolve(const std::vector<std::unique_ptr<Object>>& roots, Build& build)
{
    for (auto& [objectPath, ref] : build.references) {
        Object* target = FindInRoots(roots, ref.path);
        if (!target) {
            throw BuildError{objectPath, "reference " + ref.key + " names '" + ref.path + "', which is not in the file"};
        }
        if (!ref.assign(*target)) {
            throw BuildError{objectPath, "reference " + ref.key + " names '" + ref.path + "', which has no " + ref.wanted};
        }
    }
}

// The arguments after the text mean no callback, exceptions on bad input, and comments ignored.
// Callers therefore catch nlohmann::json::exception instead of testing the result.
nlohmann::json Parse(std::string_view text)
{
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, true, true);
}

// Builds the roots of a parsed file; error gets one line on failure.
std::optional<std::vector<std::unique_ptr<Object>>> BuildRoots(const nlohmann::json& doc, bool prefab,
                                                               const std::string& label, std::string& error)
{
    try {
        Build build;
        std::vector<std::unique_ptr<Object>> roots;
        if (prefab) {
            // A prefab document is itself the object, so success gives exactly one root;
            // BuildPrefab relies on that when it takes front().
            roots.push_back(BuildObject(doc, "", build));
        } else {
            if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
                error = label + ": expected { \"objects\": [ ... ] }";
                return std::nullopt;
            }
            for (const auto& node : doc["objects"]) {
                roots.push_back(BuildObject(node, "", build));
            }
        }
        // Has to wait until the last root is built, since an object may refer to one that comes
        // later in the file.
        Resolve(roots, build);
        return roots;
    } catch (const BuildError& e) {
        error = label + ": object '" + e.objectPath + "': " + e.message;
    }
    return std::nullopt;
}

} // namespace

SceneLoader::SceneLoader(App& owner)
    : app(owner)
{
}

SceneLoader::~SceneLoader() = default;

std::filesystem::path SceneLoader::ScenePath(std::string_view name) const
{
    return ScenePathIn(app.GetOptions().assetsDir, name);
}

std::filesystem::path SceneLoader::ScenePathIn(const std::filesystem::path& assetsDir, std::string_view name)
{
    return assetsDir / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path SceneLoader::PrefabPath(std::string_view name) const
{
    return app.GetOptions().assetsDir / "prefabs" / (std::string(name) + ".json");
}

// Each failure handled here logs one line before nullopt is returned; BuildRoots only fills error,
// so its line is logged here.
std::optional<std::vector<std::unique_ptr<Object>>> SceneLoader::BuildScene(const std::filesystem::path& file)
{
    std::string label = "Scene file " + file.string() + " rejected";
    auto text = Resources::ReadFile(file);
    if (!text) {
        Log::Error("Scene file not found: " + file.string());
        return std::nullopt;
    }
    nlohmann::json doc;
    try {
        doc = Parse(*text);
    } catch (const nlohmann::json::exception& e) {
        Log::Error(label + ": bad JSON: " + e.what());
        return std::nullopt;
    }
    std::string error;
    auto roots = BuildRoots(doc, false, label, error);
    if (!roots) {
        Log::Error(error);
    }
    return roots;
}

// Works without a SceneLoader, but prefabs named in the text are still read from
// Resources::AssetsDir. error is written only on failure.
std::optional<std::vector<std::unique_ptr<Object>>> SceneLoader::BuildSceneText(std::string_view text,
                                                                                 std::string_view label,
                                                                                 std::string& error)
{
    std::string prefix = "Scene file " + std::string(label) + " rejected";
    nlohmann::json doc;
    try {
        doc = Parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = prefix + ": bad JSON: " + e.what();
        return std::nullopt;
    }
    return BuildRoots(doc, false, prefix, error);
}

// Every call builds a new tree, so instances share no objects. The cache holds the named file as
// parsed, before includes are expanded: a later edit to that file goes unseen for the life of this
// loader, while the prefabs it includes are read from disk on each build.
std::unique_ptr<Object> SceneLoader::BuildPrefab(std::string_view name)
{
    std::filesystem::path file = PrefabPath(name);
    std::string label = "Prefab file " + file.string() + " rejected";
    auto cached = prefabCache.find(name);
    if (cached == prefabCache.end()) {
        auto text = Resources::ReadFile(file);
        if (!text) {
            Log::Error("Prefab '" + std::string(name) + "' not found: " + file.string());
            return nullptr;
        }
        try {
            // Parse runs before emplace, so bad JSON leaves no entry and the next call reads the
            // file again.
            cached = prefabCache.emplace(std::string(name), Parse(*text)).first;
        } catch (const nlohmann::json::exception& e) {
            Log::Error(label + ": bad JSON: " + e.what());
            return nullptr;
        }
    }
    std::string error;
    auto roots = BuildRoots(cached->second, true, label, error);
    if (!roots) {
        Log::Error(error);
        return nullptr;
    }
    return std::move(roots->front());
}

// The tree is complete, with its references resolved, before it is attached. The returned pointer
// does not own the object.
Object* SceneLoader::Instantiate(std::string_view prefabName, Object* parent)
{
    std::unique_ptr<Object> tree = BuildPrefab(prefabName);
    if (!tree) {
        return nullptr;
    }
    if (parent) {
        return &parent->AddChild(std::move(tree));
    }
    return &app.Scenes().ActiveScene().AddRoot(std::move(tree));
}

Object* Instantiate(std::string_view prefabName, Object* parent)
{
    App* app = App::Current();
    if (!app) {
        Log::Error("Instantiate '" + std::string(prefabName) + "' needs a running App");
        return nullptr;
    }
    return app->Loader().Instantiate(prefabName, parent);
}

} // namespace eng
