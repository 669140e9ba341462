#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/App.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Fires the trigger "Open" on its object's animator in the OnFrame of one chosen frame and records, each
// frame, what the animator showed to OnFrame.
class AnimTestOpener : public eng::Component {
public:
    std::int64_t fireAtFrame = 2;
    std::vector<std::string> seenInFrame;
    void OnFrame() override
    {
        auto* animator = GetObject().GetComponent<eng::Animator>();
        seenInFrame.push_back(animator->CurrentStateName() + (animator->IsTriggerSet("Open") ? "*" : ""));
        if (eng::Time::FrameCount() == fireAtFrame) {
            animator->SetTrigger("Open");
            EXPECT_TRUE(animator->IsPlaying()); // the clip counts as playing from the trigger on
        }
    }
};
ENG_REGISTER_COMPONENT(AnimTestOpener);

namespace {

// A popup animator as scene files give it: Idle, Open (0.3 s) into Shown, Close (0.3 s) into an empty end.
const char* kPopupScene = R"({ "objects": [ { "name": "Popup", "components": [
  { "type": "Animator", "properties": {
      "states": [ { "name": "Idle" },
                  { "name": "Open", "length": 0.3, "next": "Shown", "scale": [[0, 0.5], [0.3, 1]], "alpha": [[0, 0], [0.3, 1]] },
                  { "name": "Shown" },
                  { "name": "Close", "length": 0.3, "next": "Closed", "scale": [[0, 1], [0.3, 0]] },
                  { "name": "Closed" },
                  { "name": "Selected", "length": 1, "loop": true } ],
      "transitions": [ { "from": "*", "trigger": "Open", "to": "Open" },
                       { "from": "Shown", "trigger": "Close", "to": "Close" },
                       { "from": "Idle", "bool": "IsSelected", "to": "Selected" },
                       { "from": "Selected", "bool": "IsSelected", "value": false, "to": "Idle" } ] } },
  { "type": "AnimTestOpener" } ] } ] })";

struct PopupWorld {
    eng::App app{[] {
        eng::App::Options o;
        o.fixedStep = 0.1;
        return o;
    }()};
    eng::Object* popup = nullptr;
    eng::Animator* animator = nullptr;
    AnimTestOpener* opener = nullptr;

    PopupWorld()
    {
        std::string error;
        auto roots = eng::SceneLoader::BuildSceneText(kPopupScene, "popup", error);
        EXPECT_TRUE(roots) << error;
        app.Scenes().ActiveScene().AddRoots(std::move(*roots));
        popup = app.Scenes().Find("Popup");
        animator = popup->GetComponent<eng::Animator>();
        opener = popup->GetComponent<AnimTestOpener>();
    }
};

TEST(AnimAnimator, TriggerSetInOnFrameIsSeenThatFrameAndConsumedAfterIt)
{
    PopupWorld w;
    w.app.Step(); // frame 1
    w.app.Step(); // frame 2: the trigger is set in OnFrame
    EXPECT_EQ(w.animator->CurrentStateName(), "Open");
    EXPECT_FALSE(w.animator->IsTriggerSet("Open"));
    w.app.Step(); // frame 3: OnFrame sees the new state, trigger gone
    EXPECT_EQ(w.opener->seenInFrame, (std::vector<std::string>{"Idle", "Idle", "Open"}));

    // A trigger that no transition of the current state takes is dropped too.
    w.animator->SetTrigger("Close"); // Open does not listen to Close
    w.app.Step();
    EXPECT_FALSE(w.animator->IsTriggerSet("Close"));
    EXPECT_EQ(w.animator->CurrentStateName(), "Shown"); // Open ran 0.3 s and moved on
}

TEST(AnimAnimator, ClipPlaysForItsLengthThenTheEmptyEndStatePlaysNothing)
{
    PopupWorld w;
    w.opener->fireAtFrame = -1;
    w.app.Step();
    EXPECT_FALSE(w.animator->IsPlaying());
    w.animator->SetTrigger("Open");
    w.app.Step();
    EXPECT_TRUE(w.animator->IsPlaying());
    EXPECT_NEAR(w.popup->LocalScale().x, 0.5f + 0.5f * (0.1f / 0.3f), 1e-4);
    EXPECT_NEAR(w.popup->GetComponent<eng::CanvasGroup>()->Alpha(), 1.0f / 3, 1e-4);
    w.app.Advance(0.3);
    EXPECT_EQ(w.animator->CurrentStateName(), "Shown");
    EXPECT_FALSE(w.animator->IsPlaying());
    EXPECT_FLOAT_EQ(w.popup->LocalScale().x, 1);

    w.animator->SetTrigger("Close");
    EXPECT_TRUE(w.animator->IsPlaying()); // before the step that takes it
    int framesPlaying = 0;
    while (w.animator->IsPlaying() && framesPlaying < 20) {
        w.app.Step();
        ++framesPlaying;
    }
    EXPECT_EQ(framesPlaying, 3);
    EXPECT_EQ(w.animator->CurrentStateName(), "Closed");
    EXPECT_FLOAT_EQ(w.animator->ClipLength("Close"), 0.3f);
    EXPECT_FLOAT_EQ(w.animator->ClipLength("Closed"), 0);
    EXPECT_EQ(w.animator->Clips().size(), 6u);
}

TEST(AnimAnimator, BoolParametersDriveTransitionsAndHidingResets)
{
    PopupWorld w;
    w.opener->fireAtFrame = -1;
    w.app.Step();
    w.animator->SetBool("IsSelected", true);
    w.app.Step();
    EXPECT_EQ(w.animator->CurrentStateName(), "Selected");
    w.app.Advance(2.5);
    EXPECT_TRUE(w.animator->IsPlaying()); // looping
    EXPECT_NEAR(w.animator->StateTime(), 0.6f, 1e-3);
    w.animator->SetBool("IsSelected", false);
    w.app.Step();
    EXPECT_EQ(w.animator->CurrentStateName(), "Idle");

    // A hidden animator does not step and keeps its triggers; hiding returns it to its default state.
    w.animator->SetTrigger("Open");
    w.app.Step();
    w.popup->SetActive(false);
    EXPECT_EQ(w.animator->CurrentStateName(), "Idle");
    w.animator->SetTrigger("Open");
    w.app.Step();
    EXPECT_TRUE(w.animator->IsTriggerSet("Open"));
    w.popup->SetActive(true);
    w.app.Step();
    EXPECT_EQ(w.animator->CurrentStateName(), "Open");
}

TEST(AnimAnimator, SceneFileWithABadStateIsRejected)
{
    const char* bad[] = {
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Animator", "properties": {
            "states": [ { "name": "Idle" } ], "transitions": [ { "trigger": "Go", "to": "Nowhere" } ] } } ] } ] })",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Animator", "properties": {
            "states": [ { "name": "Idle", "next": "Gone" } ] } } ] } ] })",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Animator", "properties": {
            "states": [ { "name": "Idle", "length": "long" } ] } } ] } ] })",
        // Numbers a float cannot hold, which a plain conversion would turn into anything.
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Animator", "properties": {
            "states": [ { "name": "Idle", "length": 1, "scale": [[0, 1e300]] } ] } } ] } ] })",
        R"({ "objects": [ { "name": "A", "components": [ { "type": "Animator", "properties": {
            "states": [ { "name": "Idle" } ], "floats": { "speed": -1e300 } } } ] } ] })",
    };
    for (const char* text : bad) {
        eng::App app;
        std::string error;
        EXPECT_FALSE(eng::SceneLoader::BuildSceneText(text, "bad", error));
        EXPECT_NE(error.find("Animator"), std::string::npos) << error;
    }
}

} // namespace
