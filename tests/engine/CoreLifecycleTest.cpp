/*
 * Tests the order and number of lifecycle calls a component gets as its object is created, shown,
 * framed, hidden and destroyed. The fixture owns a running world, attaches probes to objects and
 * compares the probes' shared journal with exact lists. Creating, showing and hiding are journaled
 * as soon as a flag or the tree changes, while first frames, frames and requested destruction wait
 * for a step, so tests clear the journal between the two.
 */
#include "CoreProbe.h"
#include "support/HeadlessWorld.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using eng::Object;
using Events = std::vector<std::string>;

namespace {

class CoreLifecycle : public ::testing::Test {
protected:
    // Runs after the world member is built. The last test's world wrote its hide and destroy calls
    // while it was torn down, and these go here.
    void SetUp() override { CoreProbe::Journal().clear(); }

    CoreProbe& Probe(Object& o, const std::string& label)
    {
        return o.AddComponent<CoreProbe>(label);
    }

    // Builds a detached parent with one child, each with a probe, and attaches it as a root.
    Object& BuildPair(bool parentActive, bool childActive)
    {
        // While detached the tree gets no calls, so both flags can be set first and AddRoot then
        // delivers the calls for the whole tree at once.
        auto parent = std::make_unique<Object>("P");
        Probe(*parent, "P");
        parent->SetActive(parentActive);
        auto child = std::make_unique<Object>("C");
        Probe(*child, "C");
        child->SetActive(childActive);
        parent->AddChild(std::move(child));
        return world.Scenes().ActiveScene().AddRoot(std::move(parent));
    }

    Events& Journal() { return CoreProbe::Journal(); }

    HeadlessWorld world;
};

} // namespace

TEST_F(CoreLifecycle, ActiveTreeCreatesAllBeforeShowingThenFirstFrameBeforeFrames)
{
    BuildPair(true, true);
    EXPECT_EQ(Journal(), (Events{"P.OnCreate", "C.OnCreate", "P.OnShow", "C.OnShow"}));
    Journal().clear();
    world.Step();
    EXPECT_EQ(Journal(), (Events{"P.OnFirstFrame", "C.OnFirstFrame", "P.OnFrame", "C.OnFrame"}));
    Journal().clear();
    world.Step();
    EXPECT_EQ(Journal(), (Events{"P.OnFrame", "C.OnFrame"}));
}

TEST_F(CoreLifecycle, InactiveTreeGetsNothingUntilActivated)
{
    Object& p = BuildPair(false, true);
    world.Step(3);
    EXPECT_TRUE(Journal().empty());
    p.SetActive(true);
    EXPECT_EQ(Journal(), (Events{"P.OnCreate", "C.OnCreate", "P.OnShow", "C.OnShow"}));
    Journal().clear();
    world.Step();
    EXPECT_EQ(Journal(), (Events{"P.OnFirstFrame", "C.OnFirstFrame", "P.OnFrame", "C.OnFrame"}));
}

TEST_F(CoreLifecycle, SetActiveCascadesAndRespectsTheChildsOwnFlag)
{
    Object& p = BuildPair(true, false);
    EXPECT_EQ(Journal(), (Events{"P.OnCreate", "P.OnShow"}));
    Journal().clear();

    p.SetActive(false);
    EXPECT_EQ(Journal(), (Events{"P.OnHide"}));
    Journal().clear();

    Object* c = p.FindChild("C");
    c->SetActive(true); // parent still inactive: nothing happens yet
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(c->ActiveInHierarchy());

    p.SetActive(true); // OnCreate only the first time; OnShow every time
    // C is created now, before P is shown, because creation runs over the whole tree first. P
    // already had its OnCreate.
    EXPECT_EQ(Journal(), (Events{"C.OnCreate", "P.OnShow", "C.OnShow"}));
    Journal().clear();

    p.SetActive(false);
    EXPECT_EQ(Journal(), (Events{"P.OnHide", "C.OnHide"}));
    Journal().clear();
    world.Step();
    EXPECT_TRUE(Journal().empty()) << "inactive objects get no frames";
}

TEST_F(CoreLifecycle, DisabledComponentIsCreatedButNotShownOrFramed)
{
    Object& o = Object::Create("O");
    auto& probe = Probe(o, "O");
    // A probe added to an active object is created and shown at once; those calls are not under
    // test.
    Journal().clear();
    probe.SetEnabled(false);
    EXPECT_EQ(Journal(), (Events{"O.OnHide"}));
    Journal().clear();
    world.Step(2);
    EXPECT_TRUE(Journal().empty());
    probe.SetEnabled(true);
    world.Step();
    // The first frame was held back through the two disabled steps and comes once the component is
    // enabled.
    EXPECT_EQ(Journal(), (Events{"O.OnShow", "O.OnFirstFrame", "O.OnFrame"}));
}

namespace {

// Destroys a target object from its frame step and records whether handles still see it.
class Destroyer : public eng::Component {
public:
    eng::Ref<Object> target;
    bool sawTargetAfterDestroy = false;
    void OnFrame() override
    {
        if (Object* t = target.Get()) {
            t->Destroy();
            t->Destroy(); // a second request is harmless
            sawTargetAfterDestroy = static_cast<bool>(target);
        }
    }
};

} // namespace

TEST_F(CoreLifecycle, DestroyDuringAFrameIsDeferredToItsEnd)
{
    // Created before the victim, so its OnFrame comes earlier in the walk and the victim's frame
    // follows the request.
    Object& killer = Object::Create("Killer");
    Object& victim = BuildPair(true, true);
    auto& destroyer = killer.AddComponent<Destroyer>();
    destroyer.target = &victim;
    eng::Ref<Object> victimRef(&victim);
    eng::Ref<CoreProbe> childProbe(victim.FindChild("C")->GetComponent<CoreProbe>());
    Journal().clear();

    world.Step();
    EXPECT_TRUE(destroyer.sawTargetAfterDestroy) << "the object lives until the end of the frame";
    // The victim still got its frame after the destroy request, then hid and was destroyed.
    EXPECT_EQ(Journal(), (Events{"P.OnFirstFrame", "C.OnFirstFrame", "P.OnFrame", "C.OnFrame", "P.OnHide", "C.OnHide",
                                 "P.OnDestroyed", "C.OnDestroyed"}));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childProbe);
    EXPECT_EQ(world.Find("P"), nullptr);
    Journal().clear();
    world.Step();
    EXPECT_TRUE(Journal().empty());
}

TEST_F(CoreLifecycle, StaleDestroyRequestsHarmNothing)
{
    Object& p = BuildPair(true, true);
    Object* c = p.FindChild("C");
    // Queues C on its own; the parent's request then covers it a second time, and OnDestroyed must
    // still come once.
    c->Destroy();
    p.Destroy(); // the child's entry is stale once the parent goes with it
    eng::Ref<Object> childRef(c);
    world.Step();
    EXPECT_FALSE(childRef);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "C.OnDestroyed"), 1);
}

TEST_F(CoreLifecycle, ComponentDestroyRemovesOnlyThatComponent)
{
    Object& o = Object::Create("O");
    auto& probe = Probe(o, "O");
    eng::Ref<CoreProbe> ref(&probe);
    probe.Destroy();
    // The request alone removes nothing; the handle goes empty during the step.
    EXPECT_TRUE(ref);
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<CoreProbe>(), nullptr);
    EXPECT_NE(world.Find("O"), nullptr);
    EXPECT_EQ(Journal().back(), "O.OnDestroyed");
}

TEST_F(CoreLifecycle, ExceptionInAComponentIsLoggedAndTheFrameGoesOn)
{
    Object& a = Object::Create("A");
    // The probe writes its journal entry before it throws, so A.OnFrame shows up although the call
    // fails. Two steps give two log lines, since a failing component keeps getting frames.
    Probe(a, "A").throwInFrame = true;
    Object& b = Object::Create("B");
    Probe(b, "B");
    Journal().clear();
    world.Step(2);
    EXPECT_EQ(Journal(), (Events{"A.OnFirstFrame", "B.OnFirstFrame", "A.OnFrame", "B.OnFrame", "A.OnFrame", "B.OnFrame"}));
    EXPECT_EQ(world.LogCount("Exception in CoreProbe OnFrame on 'A': probe failure"), 2);
}

TEST_F(CoreLifecycle, AppPauseReachesCreatedComponentsOfActiveObjects)
{
    // C is inactive and was never created, so it gets no pause calls.
    BuildPair(true, false);
    Journal().clear();
    world.App().SetPaused(true);
    world.App().SetPaused(true); // no repeat
    world.App().SetPaused(false);
    EXPECT_EQ(Journal(), (Events{"P.OnAppPause(1)", "P.OnAppPause(0)"}));
}

TEST_F(CoreLifecycle, AppTeardownDestroysEverything)
{
    {
        // Becomes the current app while it lives, so Object::Create builds in it and not in the
        // fixture's world. It is never stepped, so no frame calls are expected.
        HeadlessWorld inner;
        Object& o = Object::Create("Inner");
        Probe(o, "I");
        Object::Create("Kept").DontDestroyOnLoad();
        Probe(*inner.Find("Kept"), "K");
    }
    // The scene's object is hidden and destroyed completely before the kept one is touched.
    EXPECT_EQ(Journal(), (Events{"I.OnCreate", "I.OnShow", "K.OnCreate", "K.OnShow", "I.OnHide", "I.OnDestroyed",
                                 "K.OnHide", "K.OnDestroyed"}));
    EXPECT_EQ(eng::App::Current(), &world.App()) << "the outer world is current again";
}
