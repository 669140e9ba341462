#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class App;
class Object;

// One loaded scene: its name, the file it came from and its root objects. The persistent objects of a
// run (DontDestroyOnLoad) live in a scene of their own that no load replaces.
class Scene {
public:
    Scene(App& app, std::string name, std::filesystem::path file);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    const std::filesystem::path& File() const { return file; }
    App& GetApp() const { return app; }
    const std::vector<std::unique_ptr<Object>>& Roots() const { return roots; }

    // Takes a detached tree as the last root; it joins the running world (OnCreate/OnShow when active).
    Object& AddRoot(std::unique_ptr<Object> root);
    // Adds several trees, all built before any gets its first lifecycle call (a scene file's roots).
    void AddRoots(std::vector<std::unique_ptr<Object>> trees);
    // "Root/Child/..." from one of this scene's roots, inactive objects included.
    Object* Find(std::string_view path) const;
    Object* FindRoot(std::string_view rootName) const;

private:
    friend class Object;
    friend class SceneManager;

    App& app;
    std::string name;
    std::filesystem::path file;
    std::vector<std::unique_ptr<Object>> roots;
};

} // namespace eng
