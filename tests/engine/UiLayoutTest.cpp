/*
 * Checks UI layout by building a small canvas scene from JSON text, stepping an App and comparing
 * the resulting screen rects with sums done by hand; a last test parses rich text markup and needs
 * no App. Each layout test makes its own LayoutWorld, whose constructor already runs one frame, so
 * the rects can be read at once. Changes made afterwards reach the screen rects through another
 * Step or a forced rebuild. The later tests also read how many objects a frame laid out, to see
 * that a quiet frame does no work and that partial passes end up where a full layout does.
 */
#include "engine/assets/SceneLoader.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A 1280x720 screen: the 1920x1080 reference canvas is scaled by 2/3.
const char* kLayoutScene = R"({ "objects": [ { "name": "Canvas",
  "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
  "components": [ { "type": "Canvas" } ],
  "children": [
    { "name": "TopLeft", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "position": [30, -60], "size": [300, 150] } },
    { "name": "Footer", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-40, 90] },
      "children": [ { "name": "Right", "rect": { "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5], "size": [120, 60] } } ] },
    { "name": "List", "rect": { "position": [0, 0], "size": [400, 300] },
      "components": [ { "type": "ScrollRect", "properties": { "horizontal": false }, "refs": { "content": "Canvas/List/Content" } },
                      { "type": "Image" }, { "type": "Mask" } ],
      "children": [ { "name": "Content", "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0] },
        "components": [ { "type": "VerticalLayoutGroup", "properties": { "spacing": 10, "padding": [5, 5, 20, 20], "controlChildCross": true, "fitContent": true } } ],
        "children": [
          { "name": "Row0", "rect": { "size": [100, 100] } },
          { "name": "Row1", "rect": { "size": [100, 50] }, "components": [ { "type": "LayoutElement", "properties": { "preferredHeight": 200 } } ] },
          { "name": "Hidden", "active": false, "rect": { "size": [100, 999] } },
          { "name": "Row2", "rect": { "size": [100, 100] } } ] } ] } ] } ] })";

// Owns the App with the scene in it and looks up objects by path. The Step at the end of the
// constructor does the first layout, which the rects read by the tests depend on.
struct LayoutWorld {
    eng::App app{[] {
        eng::App::Options o;
        o.screenSize = {1280, 720};
        o.fixedStep = 0.1;
        return o;
    }()};
    LayoutWorld()
    {
        std::string error;
        auto roots = eng::SceneLoader::BuildSceneText(kLayoutScene, "layout", error);
        EXPECT_TRUE(roots) << error;
        app.Scenes().ActiveScene().AddRoots(std::move(*roots));
        app.Step();
    }
    // The result of Find is dereferenced as it is, so the path has to name an object that exists
    // at that moment. After a change of parent the old path no longer does.
    eng::Object& At(const char* path) { return *app.Scenes().Find(path); }
    eng::Rect Screen(const char* path) { return At(path).Rect().screenRect; }
};

// The tolerance is needed because the 2/3 scale gives fractions that floats cannot hold exactly,
// such as 20 * 2/3 = 13.333.
void ExpectRect(eng::Rect actual, eng::Rect expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01) << what;
}

TEST(UiLayout, AnchorsPivotAndSizeGiveScreenRectsScaledToFit)
{
    LayoutWorld w;
    // Pixels per canvas unit. 1280/1920 and 720/1080 are equal, so one factor serves both axes.
    const float k = 2.0f / 3;
    ExpectRect(w.Screen("Canvas"), {0, 0, 1280, 720}, "canvas");
    // Canvas y grows upwards and screen y downwards, so a position of -60 below the top anchor
    // becomes a screen y of +60 units, or 40 pixels.
    ExpectRect(w.Screen("Canvas/TopLeft"), {30 * k, 60 * k, 300 * k, 150 * k}, "top-left corner");
    // Stretched between both side anchors, a size of -40 shortens the width from 1920 to 1880, and
    // the centred pivot leaves 20 units free on each side.
    ExpectRect(w.Screen("Canvas/Footer"), {20 * k, 720 - 90 * k, 1880 * k, 90 * k}, "stretched footer");
    // The footer's right edge is at 1900 units, so a 120 wide child starts at 1780. Its middle is
    // 45 units above the screen's bottom, which puts its top at 45 + 30 = 75.
    ExpectRect(w.Screen("Canvas/Footer/Right"), {(1900 - 120) * k, 720 - 75 * k, 120 * k, 60 * k}, "right of footer");
}

TEST(UiLayout, VerticalLayoutStacksActiveChildrenAndFitsTheContent)
{
    LayoutWorld w;
    const float k = 2.0f / 3;
    // The list's top edge on screen: centre 360 minus half its 300 height.
    float top = 360 - 150 * k;
    float left = 640 - 200 * k;
    // The group sets the width of its rows: 400 less the padding of 5 on each side is 390, in
    // place of their own 100.
    ExpectRect(w.Screen("Canvas/List/Content/Row0"), {left + 5 * k, top + 20 * k, 390 * k, 100 * k}, "row 0");
    // Row 1 starts below the top padding, row 0 and one gap: 20 + 100 + 10 = 130. Its preferred
    // height of 200 wins over the 50 of its rect.
    ExpectRect(w.Screen("Canvas/List/Content/Row1"), {left + 5 * k, top + 130 * k, 390 * k, 200 * k}, "row 1 (preferred height)");
    ExpectRect(w.Screen("Canvas/List/Content/Row2"), {left + 5 * k, top + 340 * k, 390 * k, 100 * k}, "row 2 (hidden row skipped)");
    // The content grows to the sum of 460. The hidden row adds neither its 999 nor a gap of its
    // own.
    EXPECT_FLOAT_EQ(w.At("Canvas/List/Content").Rect().sizeDelta.y, 20 + 100 + 10 + 200 + 10 + 100 + 20);

    // A row shown by code is placed at once after a rebuild.
    w.At("Canvas/List/Content/Hidden").SetActive(true);
    eng::LayoutRebuilder::ForceRebuildLayoutImmediate(w.At("Canvas/List/Content"));
    // The shown row takes the slot at 340, so row 2 moves down to 340 + 999 + 10 = 1349.
    ExpectRect(w.Screen("Canvas/List/Content/Row2"), {left + 5 * k, top + 1349 * k, 390 * k, 100 * k}, "row 2 after rebuild");
}

TEST(UiLayout, LocalPositionAndRectPositionStayInStep)
{
    LayoutWorld w;
    eng::Object& box = w.At("Canvas/TopLeft");
    // Its pivot sits 960 - 30 left of and 540 - 60 above the canvas centre.
    EXPECT_FLOAT_EQ(box.LocalPosition().x, -930);
    EXPECT_FLOAT_EQ(box.LocalPosition().y, 480);
    // A mover sets the world position; the rect follows on the next layout.
    box.SetPosition({0, 0, 5});
    w.app.Step();
    // Seen from the top-left anchor, the canvas centre is 960 to the right and 540 down, so a
    // world position of zero turns into these anchored values.
    EXPECT_FLOAT_EQ(box.Rect().anchoredPosition.x, 960);
    EXPECT_FLOAT_EQ(box.Rect().anchoredPosition.y, -540);
    EXPECT_FLOAT_EQ(box.Rect().screenRect.x, 640);
    EXPECT_FLOAT_EQ(box.LocalPosition().z, 5);
    // Code that moves the rect moves the local position.
    box.Rect().anchoredPosition = {30, -60};
    w.app.Step();
    EXPECT_FLOAT_EQ(box.LocalPosition().x, -930);
}

TEST(UiLayout, ScrollViewDragsItsContentWithinBoundsAndClipsIt)
{
    LayoutWorld w;
    eng::ScrollRect& list = *w.At("Canvas/List").GetComponent<eng::ScrollRect>();
    // 1 is the top of the scroll range and 0 its end.
    EXPECT_FLOAT_EQ(list.VerticalNormalizedPosition(), 1);
    // Drag up by 90 screen pixels (135 canvas units): the list scrolls down.
    eng::Vec2 start{640, 400};
    w.app.GetInput().FeedPointerDown(start);
    w.app.Step();
    // The drag arrives as moves of 50 and then 40 pixels, and all 90 count: 90 / (2/3) = 135
    // units. Pixels that went into starting the drag are not lost.
    w.app.GetInput().FeedPointerMove({640, 350});
    w.app.Step();
    w.app.GetInput().FeedPointerMove({640, 310});
    w.app.Step();
    EXPECT_TRUE(list.IsDragging());
    w.app.GetInput().FeedPointerUp({640, 310});
    w.app.Step();
    EXPECT_FALSE(list.IsDragging());
    EXPECT_NEAR(w.At("Canvas/List/Content").Rect().anchoredPosition.y, 135, 0.01);
    // Content height 460, view 300: 135 of 160 scrolled.
    EXPECT_NEAR(list.VerticalNormalizedPosition(), 1 - 135.0f / 160, 1e-4);
    // Dragging far beyond the end stops at the end.
    w.app.GetInput().FeedPointerDown(start);
    w.app.Step();
    // 400 pixels would be 600 units, but only 160 - 135 = 25 units of scroll are left.
    w.app.GetInput().FeedPointerMove({640, 0});
    w.app.Step();
    w.app.GetInput().FeedPointerUp({640, 0});
    w.app.Step();
    EXPECT_NEAR(list.VerticalNormalizedPosition(), 0, 1e-4);
    // Row 0 is now above the view: clipped away, not hit.
    eng::Rect clip = *eng::UiSystem::ClipRectOf(w.At("Canvas/List/Content/Row0"));
    // The clip is the masked list's own rect and stays put however far the row has scrolled.
    ExpectRect(clip, w.Screen("Canvas/List"), "clip is the view");
    // Setting the position by code moves the content at once; no Step comes between this and the
    // check.
    list.SetVerticalNormalizedPosition(1);
    EXPECT_NEAR(w.At("Canvas/List/Content").Rect().anchoredPosition.y, 0, 0.01);
}

// The number of objects laid out in the latest frame, not a running total: the tests expect it to
// be 0 again after a quiet frame. Read it right after the Step in question.
int LaidOut(eng::App& app)
{
    return eng::UiSystem::For(app).Layout().LaidOutCount();
}

// Every screen rect of the scene, for comparing one layout with another.
std::vector<eng::Rect> AllRects(const eng::Object& o)
{
    // The parent comes first, then each child's subtree in sibling order. Two results can only be
    // compared when the tree has the same shape and order in both.
    std::vector<eng::Rect> rects{o.Rect().screenRect};
    for (const auto& child : o.Children()) {
        std::vector<eng::Rect> below = AllRects(*child);
        rects.insert(rects.end(), below.begin(), below.end());
    }
    return rects;
}

TEST(UiLayout, FrameInWhichNothingChangedLaysOutNothing)
{
    LayoutWorld w;
    // The constructor's frame laid out the whole scene, so a second frame is the first with
    // nothing left to do.
    w.app.Step();
    EXPECT_EQ(LaidOut(w.app), 0);
    // Taking a rect for writing without changing it, or setting a position to where it is, changes nothing.
    eng::Object& box = w.At("Canvas/TopLeft");
    box.Rect().sizeDelta = box.Rect().sizeDelta;
    box.SetLocalPosition(box.LocalPosition());
    w.app.Step();
    EXPECT_EQ(LaidOut(w.app), 0);
}

// Each case makes one change and checks four things: the watched rect moved, some layout was done,
// the following frame did none, and a full layout gives the same rects. The watched object is
// often not the changed one: showing Hidden, for instance, must push Row2 down.
TEST(UiLayout, ChangedObjectIsLaidOutInTheSameFrameLikeAFullLayoutWould)
{
    struct Case {
        const char* what;
        const char* watched; // an object whose screen rect the change moves
        std::function<void(LayoutWorld&)> change;
        const char* watchedAfter = nullptr; // its path after the change, when the change moves it in the tree
    };
    const Case cases[] = {
        {"rect position", "Canvas/TopLeft", [](LayoutWorld& w) { w.At("Canvas/TopLeft").Rect().anchoredPosition.x += 50; }},
        {"rect size", "Canvas/Footer/Right", [](LayoutWorld& w) { w.At("Canvas/Footer").Rect().sizeDelta.y = 200; }},
        {"local position", "Canvas/TopLeft",
         [](LayoutWorld& w) { w.At("Canvas/TopLeft").SetLocalPosition({0, 0, 0}); }},
        {"scale", "Canvas/Footer/Right", [](LayoutWorld& w) { w.At("Canvas/Footer").SetLocalScale({0.5f, 0.5f, 1}); }},
        {"active flag", "Canvas/List/Content/Row2",
         [](LayoutWorld& w) { w.At("Canvas/List/Content/Hidden").SetActive(true); }},
        {"parent", "Canvas/TopLeft",
         [](LayoutWorld& w) { w.At("Canvas/TopLeft").SetParent(&w.At("Canvas/Footer"), false); },
         "Canvas/Footer/TopLeft"},
        {"sibling order", "Canvas/List/Content/Row2",
         [](LayoutWorld& w) { w.At("Canvas/List/Content/Row2").SetAsFirstSibling(); }},
        {"layout element", "Canvas/List/Content/Row2",
         [](LayoutWorld& w) { w.At("Canvas/List/Content/Row1").GetComponent<eng::LayoutElement>()->SetPreferredHeight(20); }},
        {"layout group", "Canvas/List/Content/Row1",
         [](LayoutWorld& w) { w.At("Canvas/List/Content").GetComponent<eng::VerticalLayoutGroup>()->SetSpacing(40); }},
        {"destroyed sibling", "Canvas/List/Content/Row2",
         [](LayoutWorld& w) { w.At("Canvas/List/Content/Row1").Destroy(); }},
        {"new object", "Canvas/List/Content/Row2", [](LayoutWorld& w) {
             // The new row goes in front because only rows ahead of Row2 can move it.
             eng::Object& row = eng::Object::Create("Row3", &w.At("Canvas/List/Content"));
             row.SetSiblingIndex(0);
         }},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps one change from hiding or adding to another.
        LayoutWorld w;
        w.app.Step();
        const eng::Rect before = w.Screen(c.watched);
        c.change(w);
        w.app.Step();
        // Destroys land at the end of the frame: their siblings move in the next one.
        if (std::string(c.what) == "destroyed sibling") {
            w.app.Step();
        }
        // A case that moves the object in the tree has to look it up by its new path, since the
        // old one finds nothing.
        EXPECT_NE(w.Screen(c.watchedAfter != nullptr ? c.watchedAfter : c.watched), before) << c.what;
        EXPECT_GT(LaidOut(w.app), 0) << c.what;
        w.app.Step();
        EXPECT_EQ(LaidOut(w.app), 0) << c.what << ": laid out again with nothing changed";
        // What the partial passes left is what laying out everything gives.
        const std::vector<eng::Rect> partial = AllRects(w.At("Canvas"));
        eng::UiSystem::For(w.app).SetWorldProjector(nullptr); // lays everything out again
        w.app.Step();
        // Compared exactly, without a tolerance: a partial pass has to do the same arithmetic as
        // the full one, not just come close.
        EXPECT_EQ(AllRects(w.At("Canvas")), partial) << c.what;
    }
}

TEST(UiLayout, ChildPlacedByCodeInALayoutGroupTakesItsSlotInTheNextFrame)
{
    LayoutWorld w;
    w.app.Step();
    eng::Object& row = eng::Object::Create("Row3", &w.At("Canvas/List/Content"));
    // The group owns the place of its children, so this position must not survive the layout.
    row.SetLocalPosition({300, 300, 0});
    w.app.Step();
    w.app.Step();
    const std::vector<eng::Rect> partial = AllRects(w.At("Canvas"));
    eng::UiSystem::For(w.app).SetWorldProjector(nullptr); // lays everything out again
    w.app.Step();
    EXPECT_EQ(AllRects(w.At("Canvas")), partial);
    w.app.Step();
    // If the group and the position set by code kept overriding each other, this count would never
    // come to rest at 0.
    EXPECT_EQ(LaidOut(w.app), 0);
}

TEST(UiRichText, TagsBecomeStyledRuns)
{
    using Run = eng::RichText::Run;
    // The bytes F7, D6 and 07 of the markup's colour scaled to 0..1, with full alpha.
    const eng::Color gold{0xF7 / 255.0f, 0xD6 / 255.0f, 0x07 / 255.0f, 1};
    struct Case {
        const char* markup;
        std::vector<Run> runs;
    };
    // Runs are written by position: the text, then bold, with the size fourth and the colour
    // fifth. A size of 0 means that no size tag applies. Tags that are unknown, have a bad value
    // or close nothing stay in the text as typed, while an unclosed valid tag styles everything up
    // to the end. Empty markup gives no runs at all, not one empty run.
    const Case cases[] = {
        {"plain", {{"plain"}}},
        {"Get <size=20><b>5K</b></size> FREE CHIPS", {{"Get "}, {"5K", true, false, 20}, {" FREE CHIPS"}}},
        {"Welcome to <color=#F7D607>\"GOLD\"</color> League", {{"Welcome to "}, {"\"GOLD\"", false, false, 0, gold}, {" League"}}},
        {"<color=red>a<b>b</b></color>", {{"a", false, false, 0, eng::Color{1, 0, 0, 1}}, {"b", true, false, 0, eng::Color{1, 0, 0, 1}}}},
        {"5 < 6 and </b> stay", {{"5 < 6 and </b> stay"}}},
        {"<unknown>x</unknown>", {{"<unknown>x</unknown>"}}},
        {"<color=notacolour>x", {{"<color=notacolour>x"}}},
        {"<b>unclosed", {{"unclosed", true}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::RichText::Parse(c.markup), c.runs) << c.markup;
    }
    EXPECT_EQ(eng::RichText::Strip("Get <size=20><b>5K</b></size> FREE"), "Get 5K FREE");
}

} // namespace
