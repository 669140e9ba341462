#include "support/HeadlessWorld.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The cameras are found once and kept while the world's tree stays as it is; every change that can alter
// the answer is seen at once: a camera added, switched off, on an object switched off, its depth changed,
// moved ahead of another in the tree, destroyed.
TEST(RenderCamera, TheMainCameraFollowsEveryChangeOfTheWorld)
{
    HeadlessWorld world;
    world.Step();
    EXPECT_EQ(eng::Camera::Main(), nullptr);

    eng::Object& first = eng::Object::Create("First");
    auto& a = first.AddComponent<eng::Camera>();
    EXPECT_EQ(eng::Camera::Main(), &a);

    eng::Object& holder = eng::Object::Create("Holder");
    eng::Object& second = eng::Object::Create("Second", &holder);
    auto& b = second.AddComponent<eng::Camera>();
    EXPECT_EQ(eng::Camera::AllActive(), (std::vector<eng::Camera*>{&a, &b}));

    b.depth = -1;
    EXPECT_EQ(eng::Camera::Main(), &b);
    b.depth = 0;
    EXPECT_EQ(eng::Camera::Main(), &a) << "equal depths: the first in the tree";

    a.SetEnabled(false);
    EXPECT_EQ(eng::Camera::Main(), &b);
    a.SetEnabled(true);
    holder.SetActive(false);
    EXPECT_EQ(eng::Camera::AllActive(), (std::vector<eng::Camera*>{&a}));
    holder.SetActive(true);

    // Moved under an earlier root, the second camera comes first.
    holder.SetSiblingIndex(0);
    EXPECT_EQ(eng::Camera::Main(), &b);
    second.SetParent(&first);
    EXPECT_EQ(eng::Camera::AllActive(), (std::vector<eng::Camera*>{&a, &b}));

    first.Destroy();
    world.Step();
    EXPECT_EQ(eng::Camera::Main(), nullptr);
}

} // namespace
