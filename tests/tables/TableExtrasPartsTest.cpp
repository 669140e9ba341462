#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "support/HeadlessWorld.h"
#include "tables/ChatUI.h"
#include "tables/GiftArt.h"
#include "tables/RotateObjectArondCard.h"
#include "tables/TableViewBase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Walker = RotateObjectArondCard;

struct WalkCase {
    const char* label;
    eng::Vec2 size;
    eng::Vec2 pivot;
    // Top-left, top-right, bottom-right, bottom-left.
    std::vector<eng::Vec3> corners;
};

// A walk of 0.5 s per leg visits the four corners clockwise from the top-left, ending each leg exactly on
// its corner, and hides the child once it is back at the start.
TEST(CardEdgeWalkerTest, EachLegEndsExactlyOnItsCornerWhereverThePivotIs)
{
    std::vector<WalkCase> cases = {
        {"centred", {200, 300}, {0.5f, 0.5f}, {{-100, 150, 0}, {100, 150, 0}, {100, -150, 0}, {-100, -150, 0}}},
        {"bottom-left pivot", {200, 300}, {0, 0}, {{0, 300, 0}, {200, 300, 0}, {200, 0, 0}, {0, 0, 0}}},
        {"top-right pivot", {120, 80}, {1, 1}, {{-120, 0, 0}, {0, 0, 0}, {0, -80, 0}, {-120, -80, 0}}},
    };
    // A size and pivot that floats do not hold exactly: the corners are the rectangle's own, to the bit.
    const float left = -0.25f * 0.3f, bottom = -0.75f * 0.7f;
    cases.push_back({"odd size", {0.3f, 0.7f}, {0.25f, 0.75f},
                     {{left, bottom + 0.7f, 0}, {left + 0.3f, bottom + 0.7f, 0}, {left + 0.3f, bottom, 0}, {left, bottom, 0}}});
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.label);
        eng::Object card("Card");
        card.Rect().sizeDelta = c.size;
        card.Rect().pivot = c.pivot;
        eng::Object highlight("Highlight");
        highlight.SetActive(false);
        Walker walker;
        walker.RotateAroundSquare(card, highlight, 0.5f, Walker::MovemenType::Square);
        EXPECT_TRUE(highlight.ActiveSelf());
        // Frames of 0.07 s do not divide a leg: the leg's last frame overshoots and must land on the corner.
        const std::vector<eng::Vec3> visits = {c.corners[1], c.corners[2], c.corners[3], c.corners[0]};
        for (const eng::Vec3& corner : visits) {
            for (int frame = 0; frame < 8; ++frame) {
                walker.Step(0.07f);
            }
            EXPECT_EQ(highlight.LocalPosition(), corner);
        }
        walker.Step(0.07f);
        EXPECT_FALSE(highlight.ActiveSelf());
    }
}

TEST(CardEdgeWalkerTest, ATriangleWalkStopsVisibleAtTheTopRightCorner)
{
    eng::Object card("Card");
    card.Rect().sizeDelta = {200, 300};
    eng::Object highlight("Highlight");
    Walker walker;
    walker.Step(1.0f); // nothing runs before a walk starts
    EXPECT_EQ(highlight.LocalPosition(), (eng::Vec3{0, 0, 0}));
    walker.RotateAroundSquare(card, highlight, 0.5f, Walker::MovemenType::Triangle);
    walker.Step(0.25f);
    EXPECT_EQ(highlight.LocalPosition(), (eng::Vec3{0, 150, 0}));
    for (int frame = 0; frame < 20; ++frame) {
        walker.Step(0.25f);
    }
    EXPECT_EQ(highlight.LocalPosition(), (eng::Vec3{100, 150, 0}));
    EXPECT_TRUE(highlight.ActiveSelf());
}

// Gift names come from the lobby and pick resource paths: only plain base names get there.
TEST(GiftArtTest, OnlySafeBaseNamesReachResourcePaths)
{
    struct Case {
        const char* name;
        std::optional<std::string> base;
    };
    const std::vector<Case> cases = {
        {"rose", "rose"},           {"rose.png", "rose"},     {"Gold_Bar-2.v1.png", "Gold_Bar-2"},
        {"../Audio/x", std::nullopt}, {"a/b", std::nullopt}, {"", std::nullopt},
        {".png", std::nullopt},     {"c:\\x", std::nullopt},  {"caf\xc3\xa9", std::nullopt},
        {"two words", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GiftArt::BaseName(c.name), c.base) << c.name;
    }
}

TEST(GiftArtTest, AGiftWithoutArtShowsTheNeutralBoxAndPlaysNothing)
{
    HeadlessWorld world;
    EXPECT_EQ(GiftArt::Picture("rose.png"), "GiftItem/rose");
    EXPECT_EQ(GiftArt::Picture("unicorn"), GiftArt::NeutralPicture);
    EXPECT_EQ(GiftArt::Picture("../Data"), GiftArt::NeutralPicture);
    const std::vector<std::string> frames = GiftArt::Frames("fireworks");
    ASSERT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames.back(), "GiftItem/AnimatedGift/fireworks/11");
    EXPECT_EQ(GiftArt::Frames("unicorn"), std::vector<std::string>{GiftArt::NeutralPicture});
    EXPECT_EQ(GiftArt::Sound("kiss"), std::optional<std::string>("Audio/Gifts/kiss"));
    EXPECT_EQ(GiftArt::Sound("unicorn"), std::nullopt);
    EXPECT_EQ(GiftArt::Sound("../select_sound"), std::nullopt);
}

TEST(ChatTextTest, FreeTextLosesControlCharactersAndTheChatLinesSeparatorsBeforeTheWire)
{
    struct Case {
        const char* typed;
        const char* sent;
    };
    const std::vector<Case> cases = {
        {"hello", "hello"},
        {"  padded  ", "padded"},
        {"a:b:c", "a b c"},
        {"line\r\nchat#x", "linechat x"},
        {"see you#later: ok, bye", "see you later  ok, bye"},
        {"##", ""},
        {"tab\there\x7f\x1b", "tabhere"},
        {"\n\r", ""},
        {"caf\xc3\xa9 ok", "caf\xc3\xa9 ok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChatUI::CleanMessage(c.typed), c.sent) << c.typed;
    }
}

// Another player's Facebook id (from the server) goes into a picture address only as digits, and only when
// it is longer than an avatar number.
TEST(SeatPictureTest, OnlyDigitIdsOfBoundedLengthAreFacebookPictureIds)
{
    for (const char* id : {"123", "10157", "12345678901234567890123456789012"}) {
        EXPECT_TRUE(TableViewBase::IsFacebookPictureId(id)) << id;
    }
    for (const char* id : {"12", "", "123456789012345678901234567890123", "123/../x", "123?a=b", "12a45", "-1234"}) {
        EXPECT_FALSE(TableViewBase::IsFacebookPictureId(id)) << id;
    }
}

} // namespace
