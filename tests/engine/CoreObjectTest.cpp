/*
 * Tests how objects are found and how the tree is rearranged: lookups by path, tag and type,
 * sibling order, and changes of parent. The fixture builds one small tree with an inactive branch
 * and a name containing a slash, and the tests read or change it through Object and the world.
 * Lookups differ in whether they see inactive objects, which is what the inactive branch is there
 * to show.
 */
#include "support/HeadlessWorld.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <cmath>

using eng::Object;
using eng::Vec3;

namespace {

class Marker : public eng::Component {};
class SpecialMarker : public Marker {};

// Compares per axis with a small tolerance, because rotation and scaling leave float rounding
// errors.
void ExpectNear(Vec3 a, Vec3 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class CoreObject : public ::testing::Test {
protected:
    // Canvas/Lobby/Play (Lobby inactive), Canvas/Seats/"A/B" (a name with a slash), Other (tagged).
    CoreObject()
    {
        Object& canvas = Object::Create("Canvas");
        Object& lobby = Object::Create("Lobby", &canvas);
        // Play's own flag stays on; it is inactive only through Lobby.
        Object::Create("Play", &lobby).AddComponent<SpecialMarker>();
        lobby.SetActive(false);
        Object& seats = Object::Create("Seats", &canvas);
        Object::Create("A/B", &seats).AddComponent<Marker>();
        Object& other = Object::Create("Other");
        // Two objects share the tag but only one has it as its name, so tag and name lookups give
        // different results.
        other.SetTag("Canvas");
        canvas.SetTag("Canvas");
    }
    // Built before the constructor body runs, which needs a running world for Object::Create.
    HeadlessWorld world;
};

} // namespace

TEST_F(CoreObject, PathsWalkNamesAndSeeInactiveObjects)
{
    Object* play = world.Find("Canvas/Lobby/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->ActiveInHierarchy());
    EXPECT_EQ(play->Path(), "Canvas/Lobby/Play");
    EXPECT_EQ(world.Find("Canvas")->Find("Lobby/Play"), play);
    EXPECT_EQ(world.Find("Canvas/Lobby/Missing"), nullptr);
    EXPECT_EQ(world.Find("Canvas/Seats/A/B"), nullptr) << "a path splits at every '/'";
    EXPECT_NE(world.Find("Canvas/Seats")->FindChild("A/B"), nullptr) << "a child name is taken whole";
    EXPECT_EQ(world.Find("//Play"), nullptr) << "'//' finds active objects only";
    EXPECT_EQ(world.Find("//Seats")->Name(), "Seats");
}

TEST_F(CoreObject, TagAndTypeLookupsSeeActiveObjectsOnly)
{
    EXPECT_EQ(Object::FindObjectsWithTag("Canvas").size(), 2u);
    world.Find("Other")->SetActive(false);
    EXPECT_EQ(Object::FindObjectsWithTag("Canvas").size(), 1u);
    EXPECT_EQ(Object::FindWithTag("Canvas")->Name(), "Canvas");

    Object* canvas = world.Find("Canvas");
    EXPECT_EQ(canvas->GetComponentsInChildren<Marker>().size(), 1u);
    // Counts A/B's Marker and Play's SpecialMarker, which is a Marker too; without the flag Play
    // is left out.
    EXPECT_EQ(canvas->GetComponentsInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(canvas->GetComponentInChildren<SpecialMarker>(), nullptr);
    EXPECT_NE(canvas->GetComponentInChildren<SpecialMarker>(true), nullptr);
    EXPECT_EQ(Object::FindObjectOfType<SpecialMarker>(), nullptr);
    EXPECT_NE(Object::FindObjectOfType<SpecialMarker>(true), nullptr);
    Object* play = world.Find("Canvas/Lobby/Play");
    EXPECT_NE(play->GetComponent<Marker>(), nullptr) << "a derived component answers for its base";
}

TEST_F(CoreObject, SiblingOrderCanBeChanged)
{
    Object* canvas = world.Find("Canvas");
    Object& third = Object::Create("Third", canvas);
    EXPECT_EQ(third.GetSiblingIndex(), 2);
    third.SetAsFirstSibling();
    EXPECT_EQ(canvas->GetChild(0), &third);
    EXPECT_EQ(canvas->GetChild(1)->Name(), "Lobby");
    third.SetAsLastSibling();
    EXPECT_EQ(canvas->GetChild(2), &third);
    // An index past the end is clamped: with three children, 99 becomes 2.
    third.SetSiblingIndex(99);
    EXPECT_EQ(third.GetSiblingIndex(), 2);
}

TEST_F(CoreObject, SetParentKeepsWorldPoseOrLocalValues)
{
    Object& a = Object::Create("A");
    a.SetLocalPosition({10, 0, 0});
    a.SetLocalEulerAngles({0, 90, 0});
    a.SetLocalScale({2, 2, 2});
    Object& b = Object::Create("B");
    b.SetLocalPosition({10, 0, 5});

    // The world pose is kept by changing the local one: under a's scale of 2 and quarter turn, b
    // gets local scale 0.5 and local position (-2.5, 0, 0).
    b.SetParent(&a, true);
    ExpectNear(b.Position(), {10, 0, 5});
    ExpectNear(b.LossyScale(), {1, 1, 1});
    ExpectNear(a.TransformPoint(a.InverseTransformPoint({3, 4, 5})), {3, 4, 5});

    Object& c = Object::Create("C");
    c.SetLocalPosition({1, 0, 0});
    c.SetParent(&a, false);
    ExpectNear(c.LocalPosition(), {1, 0, 0});
    // Y by 90 degrees turns +X into -Z; scale 2 doubles the offset.
    ExpectNear(c.Position(), {10, 0, -2});

    // Without a parent C becomes a root, so the world finds it by its bare name.
    c.SetParent(nullptr, true);
    EXPECT_EQ(c.Parent(), nullptr);
    ExpectNear(c.Position(), {10, 0, -2});
    EXPECT_EQ(world.Find("C"), &c);
}

TEST_F(CoreObject, MovingUnderAnInactiveParentHidesAndRefusingCycles)
{
    Object* seats = world.Find("Canvas/Seats");
    Object* lobby = world.Find("Canvas/Lobby");
    seats->SetParent(lobby, false);
    EXPECT_FALSE(seats->ActiveInHierarchy());
    // Lobby is Seats' parent by now, so this would close a loop. The call logs the refusal and
    // leaves the tree as it was.
    lobby->SetParent(seats, false);
    EXPECT_TRUE(world.LogContains("under itself or its own child"));
    EXPECT_EQ(lobby->Parent()->Name(), "Canvas");
}
