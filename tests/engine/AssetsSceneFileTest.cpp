/*
 * Builds object trees from JSON text and checks what the loader makes of them: field values,
 * references between objects, prefab copies and error messages. AssetsFields reads its fields from
 * the file and, in OnCreate, notes the label of the component it refers to, which shows whether
 * references were bound by then. SceneWith wraps a piece of component JSON in a fixed tree that
 * good and bad cases share. The prefab tests write their own assets folder and open a second world
 * on it.
 */
#include "CoreProbe.h"
#include "support/HeadlessWorld.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <fstream>

using eng::Object;

namespace {

// A component with one field of each kind a file can set.
class AssetsFields : public eng::Component {
public:
    // In the scenes below, the keys given to Read stand under "properties" and those given to
    // Reference and References under "refs". A reference may name an object that is built later,
    // so probe is followed in OnCreate and not here.
    void ReadProperties(eng::Properties& p) override
    {
        p.Read("count", count);
        p.Read("title", title);
        p.Read("tint", tint);
        p.Read("offset", offset);
        p.Reference("probe", probe);
        p.References("targets", targets);
    }
    // Copies the label at this moment, so a test can tell a reference bound before OnCreate from
    // one bound later. Without a "probe" entry the reference is empty and the result is "none".
    void OnCreate() override { probeLabelAtCreate = probe ? probe->label : "none"; }

    int count = 0;
    std::string title;
    eng::Color tint;
    eng::Vec3 offset;
    eng::Ref<CoreProbe> probe;
    std::vector<eng::Ref<Object>> targets;
    std::string probeLabelAtCreate;
};

} // namespace

// The name given here is the "type" string the scene texts use; an unregistered type makes the
// loader reject the file, as the 'Bogus' case shows.
ENG_REGISTER_COMPONENT(AssetsFields);

namespace {

// The argument is pasted after "type" and a comma, so it must be one or more whole JSON members
// without a trailing comma, such as "refs": { ... }. The // line inside the raw string is part of
// the scene text, so the loader has to accept comments.
std::string SceneWith(const std::string& fields)
{
    return R"({ "objects": [
      { "name": "Root", "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0] },
        "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-10, -10] },
        "children": [
          { "name": "Holder", "components": [ { "type": "AssetsFields", )" +
           fields + R"( } ] },
          // Referenced below; built after the holder, so references wait for the whole file.
          { "name": "Target", "active": false, "tag": "T",
            "components": [ { "type": "CoreProbe", "properties": { "label": "target" } } ] } ] } ] })";
}

class AssetsSceneFile : public ::testing::Test {
protected:
    HeadlessWorld world;
};

} // namespace

TEST_F(AssetsSceneFile, FieldsAndReferencesAreSetBeforeOnCreate)
{
    ASSERT_TRUE(world.LoadSceneText(SceneWith(R"(
        "properties": { "count": 3, "title": "Lobby", "tint": "#FF000080", "offset": [0, 1, 0] },
        "refs": { "probe": "Root/Target", "targets": ["Root", null, "Root/Holder"] })")));
    auto* fields = world.Find("Root/Holder")->GetComponent<AssetsFields>();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(fields->count, 3);
    EXPECT_EQ(fields->title, "Lobby");
    EXPECT_FLOAT_EQ(fields->tint.r, 1.0f);
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence the
    // tolerance.
    EXPECT_NEAR(fields->tint.a, 0.5f, 0.01f);
    EXPECT_EQ(fields->offset, (eng::Vec3{0, 1, 0}));
    EXPECT_EQ(fields->probeLabelAtCreate, "target");
    ASSERT_EQ(fields->targets.size(), 3u);
    EXPECT_EQ(fields->targets[0].Get(), world.Find("Root"));
    // A null in the list keeps its place as an empty reference, so the entries after it do not
    // shift.
    EXPECT_FALSE(fields->targets[1]);
    Object* root = world.Find("Root");
    EXPECT_EQ(root->LocalPosition(), (eng::Vec3{1, 2, 3}));
    EXPECT_NEAR(root->LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(root->Rect().sizeDelta, (eng::Vec2{-10, -10}));
    EXPECT_FALSE(world.Find("Root/Target")->ActiveSelf());
    EXPECT_EQ(world.Find("Root/Target")->Tag(), "T");
}

TEST_F(AssetsSceneFile, AnyErrorRejectsTheWholeFileWithOneLineNamingFileAndObject)
{
    struct Case {
        const char* name;
        std::string json;
        // A fragment of the log line, not the whole of it. The bad JSON case needs this, since its
        // text stops before the parser's own message.
        std::string expected;
    };
    // The range cases sit on both sides of what is easy to miss: 2147483648 is just one more than
    // the largest 32-bit int, 2.5e93 is far beyond it, and 1e300 fits a double but not a float,
    // whose top is about 3.4e38.
    const std::vector<Case> cases = {
        {"unknown type", R"({ "objects": [ { "name": "A", "children": [ { "name": "B",
            "components": [ { "type": "Bogus" } ] } ] } ] })",
         "object 'A/B': unknown component type 'Bogus'"},
        {"missing path", SceneWith(R"("refs": { "probe": "Root/Nowhere" })"),
         "object 'Root/Holder': reference AssetsFields.probe names 'Root/Nowhere', which is not in the file"},
        {"wrong component", SceneWith(R"("refs": { "probe": "Root" })"),
         "object 'Root/Holder': reference AssetsFields.probe names 'Root', which has no CoreProbe"},
        {"wrong type", SceneWith(R"("properties": { "count": "three" })"),
         "object 'Root/Holder': AssetsFields: property 'count' has the wrong type (\"three\")"},
        {"int out of range", SceneWith(R"("properties": { "count": 2.5e93 })"),
         "object 'Root/Holder': AssetsFields: property 'count' is out of range (2.5e+93)"},
        {"int past its top", SceneWith(R"("properties": { "count": 2147483648 })"),
         "object 'Root/Holder': AssetsFields: property 'count' is out of range (2147483648)"},
        {"float out of range", SceneWith(R"("properties": { "offset": [0, 1e300, 0] })"),
         "object 'Root/Holder': AssetsFields: property 'offset' is out of range"},
        {"bad json", R"({ "objects": [ { "name": "A", } )", "rejected: bad JSON: "},
        {"nameless", R"({ "objects": [ { "active": true } ] })", "object '?': an object needs a \"name\" string"},
    };
    for (const Case& c : cases) {
        // Drops the lines of the case before, so that the count below covers this load alone.
        world.ClearLog();
        EXPECT_FALSE(world.LoadSceneText(c.json, "Broken")) << c.name;
        auto lines = world.LogLines();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_NE(lines[0].find("Broken.json"), std::string::npos) << c.name << ": " << lines[0];
        EXPECT_NE(lines[0].find(c.expected), std::string::npos) << c.name << ": " << lines[0];
        EXPECT_EQ(world.Find("Root"), nullptr) << c.name << ": nothing of a rejected file is created";
    }
}

TEST_F(AssetsSceneFile, PrefabsInstantiateUnderAParentAndMissingOnesSayWhy)
{
    // A private assets folder with one prefab and a resource.
    std::filesystem::path assets = world.DataDir() / "assets";
    std::filesystem::create_directories(assets / "prefabs");
    std::filesystem::create_directories(assets / "Resources" / "Audio");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before anything loads it.
    std::ofstream(assets / "prefabs" / "Chip.json") << R"({ "name": "Chip", "children": [ { "name": "Face",
        "components": [ { "type": "AssetsFields", "refs": { "probe": "Chip" } } ] } ],
        "components": [ { "type": "CoreProbe", "properties": { "label": "chip" } } ] })";
    std::ofstream(assets / "Resources" / "Data.json") << R"({"k": 1})";
    std::ofstream(assets / "Resources" / "Audio" / "click.wav") << "RIFF";

    HeadlessWorld::Options options;
    options.assetsDir = assets;
    // Opened after the files are written and before any object is made: Create and Instantiate
    // take no world, and the lookups below expect their objects in this one.
    HeadlessWorld local(options);
    Object& table = Object::Create("Table");
    Object* chip = eng::Instantiate("Chip", &table);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->Parent(), &table);
    EXPECT_EQ(local.Find("Table/Chip/Face")->GetComponent<AssetsFields>()->probeLabelAtCreate, "chip");
    EXPECT_NE(eng::Instantiate("Chip"), chip) << "every instance is a new tree";
    // The two roots are Table and the second Chip, which was made without a parent; the first Chip
    // hangs under Table.
    EXPECT_EQ(local.Scenes().ActiveScene().Roots().size(), 2u);

    EXPECT_EQ(eng::Instantiate("Nope", &table), nullptr);
    EXPECT_TRUE(local.LogContains("Prefab 'Nope' not found: "));

    // Resources are named without their extension: "Data" finds Data.json, and "Audio/click" finds
    // click.wav.
    EXPECT_EQ(eng::Resources::LoadText("Data").value_or(""), R"({"k": 1})");
    EXPECT_EQ(eng::Resources::FindFile("Audio/click")->filename(), "click.wav");
    EXPECT_FALSE(eng::Resources::LoadText("Audio/missing"));
    EXPECT_TRUE(local.LogContains("Resource not found: Audio/missing"));
    // From the Resources folder this path leads to the Chip prefab written above, so the miss
    // comes from the path being refused and not from an absent file.
    EXPECT_FALSE(eng::Resources::FindFile("../prefabs/Chip", true)) << "no way out of the resources folder";
}

TEST_F(AssetsSceneFile, AnObjectNamingAPrefabTakesItsTreeWithTheObjectsOwnFieldsAndRebasedReferences)
{
    std::filesystem::path assets = world.DataDir() / "assets";
    std::filesystem::create_directories(assets / "prefabs");
    // The reference "Chip" is a path that starts at the prefab's own root. In the scene below the
    // copies are called Left and Right, so the loader has to turn it into the place of each copy.
    std::ofstream(assets / "prefabs" / "Chip.json") << R"({ "name": "Chip", "active": true,
        "rect": { "size": [10, 10] },
        "children": [ { "name": "Face", "components": [ { "type": "AssetsFields", "refs": { "probe": "Chip" } } ] } ],
        "components": [ { "type": "CoreProbe", "properties": { "label": "chip" } } ] })";
    // This prefab contains itself, so expanding it would never end; the loader has to notice that
    // and report an error.
    std::ofstream(assets / "prefabs" / "Loop.json") << R"({ "name": "Loop", "children": [ { "name": "Again", "prefab": "Loop" } ] })";
    HeadlessWorld::Options options;
    options.assetsDir = assets;
    HeadlessWorld local(options);

    std::string error;
    auto roots = eng::SceneLoader::BuildSceneText(R"({ "objects": [ { "name": "Table", "children": [
        { "name": "Left", "prefab": "Chip", "active": false, "rect": { "size": [40, 20] },
          "children": [ { "name": "Extra" } ] },
        { "name": "Right", "prefab": "Chip" } ] },
      { "name": "Holder", "components": [ { "type": "AssetsFields", "refs": { "probe": "Table/Right" } } ] } ] })",
                                                  "Included", error);
    ASSERT_TRUE(roots) << error;
    // These roots are not added to a scene, so the lookups start from the table and not from the
    // world.
    Object& table = *roots->front();
    Object* left = table.FindChild("Left");
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(left->ActiveSelf());
    // The object's own size replaces the prefab's 10 by 10, just as its "active": false wins over
    // the prefab's true.
    EXPECT_EQ(left->Rect().sizeDelta, (eng::Vec2{40, 20}));
    EXPECT_NE(left->Find("Face"), nullptr);
    EXPECT_NE(left->Find("Extra"), nullptr) << "the object's children come after the prefab's";
    // The prefab's reference to its own root names each copy's own place.
    EXPECT_EQ(left->Find("Face")->GetComponent<AssetsFields>()->probe.Get(), left->GetComponent<CoreProbe>());
    EXPECT_EQ(table.Find("Right/Face")->GetComponent<AssetsFields>()->probe.Get(),
              table.Find("Right")->GetComponent<CoreProbe>());
    // An object outside the prefab reaches a copy by the name it has in the scene, "Table/Right",
    // and finds the component that came from the prefab.
    EXPECT_EQ((*roots)[1]->GetComponent<AssetsFields>()->probe.Get(), table.Find("Right")->GetComponent<CoreProbe>());

    // Three ways to fail: a prefab that includes itself, one that does not exist, and a name that
    // leads out of the prefabs folder.
    for (const char* bad : {R"({ "objects": [ { "name": "A", "prefab": "Loop" } ] })",
                            R"({ "objects": [ { "name": "A", "prefab": "Missing" } ] })",
                            R"({ "objects": [ { "name": "A", "prefab": "../scenes/SixDice" } ] })"}) {
        EXPECT_FALSE(eng::SceneLoader::BuildSceneText(bad, "Bad", error)) << bad;
        EXPECT_NE(error.find("prefab"), std::string::npos) << error;
    }
}
