#include "core/LaunchWorld.h"

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The layout every screen is drawn for; the check reports in these units whatever the test's screen size.
constexpr float ReferenceWidth = 1920.0f;
// Rectangles that share less than this (reference units) in either direction only touch.
constexpr float Touch = 2.0f;

// The hierarchy paths of the objects a scene file marks with "mayOverlap": true. Such an object and what it
// holds may lie over other texts and buttons (a badge on a button, a label over a picture by design).
void CollectOverlapFlags(const nlohmann::json& node, const std::string& parent, std::set<std::string>& out)
{
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) {
        return;
    }
    const std::string path = parent.empty() ? node["name"].get<std::string>() : parent + "/" + node["name"].get<std::string>();
    if (node.value("mayOverlap", false)) {
        out.insert(path);
    }
    if (auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (const auto& child : *children) {
            CollectOverlapFlags(child, path, out);
        }
    }
}

std::set<std::string> OverlapFlags(const std::string& sceneText)
{
    std::set<std::string> flags;
    const nlohmann::json scene = nlohmann::json::parse(sceneText, nullptr, true, true);
    if (auto objects = scene.find("objects"); objects != scene.end() && objects->is_array()) {
        for (const auto& node : *objects) {
            CollectOverlapFlags(node, "", flags);
        }
    }
    return flags;
}

std::string PathOf(const eng::Object& object)
{
    std::string path = object.Name();
    for (const eng::Object* o = object.Parent(); o != nullptr; o = o->Parent()) {
        path = o->Name() + "/" + path;
    }
    return path;
}

bool Shows(const eng::Object& object)
{
    if (const eng::Text* text = object.GetComponent<eng::Text>(); text != nullptr && text->Enabled()) {
        return !text->GetText().empty();
    }
    const eng::Button* button = object.GetComponent<eng::Button>();
    return button != nullptr && button->Enabled();
}

struct Element {
    const eng::Object* object;
    std::string path;
    eng::Rect rect;
    bool mayOverlap;
};

// The texts and buttons a screen shows when it is open: active up to the screen's root, not faded out.
void CollectElements(const eng::Object& o, const std::set<std::string>& flags, bool flagged, std::vector<Element>& out)
{
    if (!o.ActiveSelf()) {
        return;
    }
    const std::string path = PathOf(o);
    flagged = flagged || flags.contains(path);
    if (Shows(o) && o.Rect().screenRect.width > 0 && o.Rect().screenRect.height > 0) {
        eng::Rect rect = o.Rect().screenRect;
        bool masked = false;
        if (auto clip = eng::UiSystem::ClipRectOf(o)) {
            masked = true;
            const float left = std::max(rect.x, clip->x), top = std::max(rect.y, clip->y);
            const float right = std::min(rect.x + rect.width, clip->x + clip->width);
            const float bottom = std::min(rect.y + rect.height, clip->y + clip->height);
            rect = {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
        }
        if (!masked || (rect.width > 0 && rect.height > 0)) {
            out.push_back({&o, path, rect, flagged});
        }
    }
    for (const auto& child : o.Children()) {
        CollectElements(*child, flags, flagged, out);
    }
}

bool Holds(const eng::Object& outer, const eng::Object& inner)
{
    for (const eng::Object* o = inner.Parent(); o != nullptr; o = o->Parent()) {
        if (o == &outer) {
            return true;
        }
    }
    return false;
}

// What is wrong with the layout of the loaded scene: for each screen (a child of a screen-space root canvas),
// a text or button outside the reference rect, or two of them over one another where the scene allows none.
std::vector<std::string> LayoutProblems(eng::SceneManager& scenes, const std::set<std::string>& flags)
{
    std::vector<std::string> problems;
    for (eng::Object* root : scenes.Roots()) {
        const eng::Canvas* canvas = root->GetComponent<eng::Canvas>();
        if (canvas == nullptr || canvas->GetRenderMode() != eng::Canvas::RenderMode::ScreenSpace) {
            continue;
        }
        const eng::Rect screen = root->Rect().screenRect;
        if (screen.width <= 0) {
            continue;
        }
        const float scale = ReferenceWidth / screen.width;
        const auto reference = [&](float v) { return static_cast<int>(std::lround(v * scale)); };
        for (const auto& child : root->Children()) {
            std::vector<Element> elements;
            CollectElements(*child, flags, false, elements);
            for (const Element& e : elements) {
                const float tolerance = Touch / scale;
                if (e.rect.x < screen.x - tolerance || e.rect.y < screen.y - tolerance ||
                    e.rect.x + e.rect.width > screen.x + screen.width + tolerance ||
                    e.rect.y + e.rect.height > screen.y + screen.height + tolerance) {
                    problems.push_back(e.path + " leaves the screen: " + std::to_string(reference(e.rect.x - screen.x)) +
                                       "," + std::to_string(reference(e.rect.y - screen.y)) + " size " +
                                       std::to_string(reference(e.rect.width)) + "x" +
                                       std::to_string(reference(e.rect.height)));
                }
            }
            for (std::size_t i = 0; i < elements.size(); ++i) {
                for (std::size_t j = i + 1; j < elements.size(); ++j) {
                    const Element& a = elements[i];
                    const Element& b = elements[j];
                    if (a.mayOverlap || b.mayOverlap || Holds(*a.object, *b.object) || Holds(*b.object, *a.object)) {
                        continue;
                    }
                    const float w = std::min(a.rect.x + a.rect.width, b.rect.x + b.rect.width) - std::max(a.rect.x, b.rect.x);
                    const float h = std::min(a.rect.y + a.rect.height, b.rect.y + b.rect.height) - std::max(a.rect.y, b.rect.y);
                    if (w * scale > Touch && h * scale > Touch) {
                        problems.push_back(a.path + " overlaps " + b.path + " by " + std::to_string(reference(w)) + "x" +
                                           std::to_string(reference(h)));
                    }
                }
            }
        }
    }
    return problems;
}

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> LoadAndCheck(HeadlessWorld& world, const std::filesystem::path& file)
{
    if (!world.LoadSceneFile(file)) {
        return {"the scene does not load"};
    }
    // Past the screens' opening animations.
    world.Advance(2.0);
    return LayoutProblems(world.Scenes(), OverlapFlags(ReadAll(file)));
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        out += "  " + line + "\n";
    }
    return out;
}

} // namespace

// Every scene file, as it is when loaded, keeps its texts and buttons on the screen and apart; a new scene is
// checked as soon as it is added.
TEST(SceneLayout, EveryScenesTextsAndButtonsAreOnScreenAndApart)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(testpaths::AssetsDir()) / "scenes")) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        HeadlessWorld world(FreshLaunchOptions());
        const std::vector<std::string> problems = LoadAndCheck(world, file);
        EXPECT_TRUE(problems.empty()) << file.filename().string() << ":\n" << Joined(problems);
        SocketManager::ResetInstance();
    }
}

// The check sees a button pushed off the screen and two labels on one spot, and lets a flagged badge be.
TEST(SceneLayout, FindsOverlapsAndLeftoversButLetsFlaggedObjectsBe)
{
    TempDir dir;
    std::ofstream(dir / "Overlapping.json") << R"({ "objects": [
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Screen", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] }, "children": [
          { "name": "Title", "rect": { "position": [0, 0], "size": [400, 80] },
            "components": [ { "type": "Text", "properties": { "text": "TITLE" } } ] },
          { "name": "Subtitle", "rect": { "position": [100, 20], "size": [400, 80] },
            "components": [ { "type": "Text", "properties": { "text": "SUBTITLE" } } ] },
          { "name": "Badge", "mayOverlap": true, "rect": { "position": [-100, 0], "size": [100, 80] },
            "components": [ { "type": "Text", "properties": { "text": "3" } } ] },
          { "name": "Away", "rect": { "position": [1000, 0], "size": [200, 80] },
            "components": [ { "type": "Image" }, { "type": "Button" } ] },
          { "name": "Hidden", "active": false, "rect": { "position": [0, 0], "size": [400, 80] },
            "components": [ { "type": "Text", "properties": { "text": "HIDDEN" } } ] }
        ] } ] } ] })";
    HeadlessWorld world(FreshLaunchOptions());
    const std::vector<std::string> problems = LoadAndCheck(world, dir / "Overlapping.json");
    ASSERT_EQ(problems.size(), 2u) << Joined(problems);
    EXPECT_EQ(problems[0].rfind("Canvas/Screen/Away leaves the screen", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("Canvas/Screen/Title overlaps Canvas/Screen/Subtitle", 0), 0u) << problems[1];
}
