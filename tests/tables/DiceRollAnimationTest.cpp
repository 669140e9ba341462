/*
 * Checks both directions of the recording format: RollAnimation::Parse turning text into frames
 * and resting poses, and FormatEntry with RollAnimationWriter turning them back into text. The
 * parsing tests feed literal texts, from the exact recorder layout to damaged ones, and look at
 * what is kept, zeroed, dropped or refused. The writer tests follow the order Open, WriteFrame for
 * each frame, then Finish with the resting poses, and read the file from disk. The layout puts a
 * comma after the last frame, which strict JSON forbids, so parsing depends on such commas being
 * dropped first.
 */
#include "tables/dice/RollAnimation.h"
#include "tables/dice/RollAnimationWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Exactly the line layout the recorder writes, with two dice.
constexpr const char* recorderLayout = R"({"Dices":[
[
{"Id":0,"Position":[1.5,-0.25,3],"Rotation":[90,12.5,0],"IsCollided":"False"}
],
[
{"Id":0,"Position":[1,2,3],"Rotation":[4,5,6],"IsCollided":"True"},
{"Id":1,"Position":[1E-05,0,0],"Rotation":[0,0,0],"IsCollided":"tRUE"}
],
],
"LastFrame":[
{"Id":0,"Position":[1,0.5,3],"Rotation":[0,45,0],"IsCollided":"False"},
{"Id":1,"Position":[-1,0.5,2],"Rotation":[90,0,0],"IsCollided":"False"}
]}
)";

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DiceRollAnimationTest, ReadsTheRecorderLayout)
{
    std::string error;
    auto animation = RollAnimation::Parse(recorderLayout, 2, error);
    ASSERT_TRUE(animation) << error;
    ASSERT_EQ(animation->frames.size(), 2u); // the comma before the closing bracket adds no frame
    ASSERT_EQ(animation->frames[0].size(), 1u);
    EXPECT_EQ(animation->frames[0][0].position, (eng::Vec3{1.5f, -0.25f, 3}));
    EXPECT_EQ(animation->frames[0][0].rotation, (eng::Vec3{90, 12.5f, 0}));
    EXPECT_FALSE(animation->frames[0][0].isCollided);
    ASSERT_EQ(animation->frames[1].size(), 2u);
    EXPECT_TRUE(animation->frames[1][0].isCollided);
    EXPECT_TRUE(animation->frames[1][1].isCollided); // read case-insensitively
    EXPECT_FLOAT_EQ(animation->frames[1][1].position.x, 1e-5f);
    ASSERT_EQ(animation->lastFrame.size(), 2u);
    // LastPose looks a die up by id and gives a pointer, so it is tested for null before the next
    // line reads through it.
    ASSERT_NE(animation->LastPose(1), nullptr);
    EXPECT_EQ(animation->LastPose(1)->position, (eng::Vec3{-1, 0.5f, 2}));
}

TEST(DiceRollAnimationTest, RejectsWhatIsNoRecording)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // The truncated cases are cut from the good layout. Taking off the last 3 characters removes
    // exactly the closing "]}" and its line end, so everything but the end is intact.
    std::string layout = recorderLayout;
    const Case cases[] = {
        {"empty", ""},
        {"blank", "  \n"},
        {"truncated", layout.substr(0, layout.size() / 2)},
        {"truncated before the end", layout.substr(0, layout.size() - 3)},
        {"not an object", "[1,2,3]"},
        {"no frame list", R"({"LastFrame":[]})"},
        {"no last frame", R"({"Dices":[[],],})"},
        {"leading comma", R"({"Dices":[[,{"Id":0}]],"LastFrame":[]})"},
        {"two commas", R"({"Dices":[[],,],"LastFrame":[]})"},
        {"comma before a closing brace", R"({"Dices":[],"LastFrame":[],})"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(RollAnimation::Parse(c.text, 6, error)) << c.name;
        // A refusal has to come with a message, because callers print the error text to say what
        // was wrong.
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(DiceRollAnimationTest, BrokenEntriesAreSkippedOrReadAsZero)
{
    // With six dice the valid ids are 0 to 5, so 6 and -1 fall just outside. 4294967296 is 2 to
    // the power 32 and would become 0 if it were cut to 32 bits, and "1" is text instead of a
    // number. Die 2 is the one entry that is kept.
    const char* text = R"({"Dices":[
[{"Id":6,"Position":[9,9,9],"Rotation":[0,0,0],"IsCollided":"True"},
 {"Id":-1,"Position":[9,9,9],"Rotation":[0,0,0],"IsCollided":"True"},
 {"Id":"1","Position":[9,9,9]},
 {"Id":4294967296,"Position":[9,9,9]},
 "not an entry",
 {"Id":2,"Position":["x",null,"2.5"],"Rotation":[1],"IsCollided":"yes"}],
],
"LastFrame":[{"Id":0,"Position":[1,1,1],"Rotation":[0,0,0]},{"Id":0,"Position":[2,2,2],"Rotation":[0,0,0]},
 {"Id":9,"Position":[1,1,1],"Rotation":[0,0,0]}]})";
    std::string error;
    auto animation = RollAnimation::Parse(text, 6, error);
    ASSERT_TRUE(animation) << error;
    ASSERT_EQ(animation->frames.size(), 1u);
    ASSERT_EQ(animation->frames[0].size(), 1u);
    const RollAnimation::Entry& entry = animation->frames[0][0];
    EXPECT_EQ(entry.id, 2);
    // Each component is read on its own: "x" and null become 0, while the text "2.5" is still read
    // as a number. Missing rotation components become 0 in the same way.
    EXPECT_EQ(entry.position, (eng::Vec3{0, 0, 2.5f}));
    EXPECT_EQ(entry.rotation, (eng::Vec3{1, 0, 0}));
    EXPECT_FALSE(entry.isCollided);
    ASSERT_EQ(animation->lastFrame.size(), 1u); // the second pose of die 0 and die 9 are dropped
    EXPECT_EQ(animation->lastFrame[0].position, (eng::Vec3{1, 1, 1}));
}

TEST(DiceRollAnimationTest, ZeroFramesIsAValidRecording)
{
    std::string error;
    auto animation = RollAnimation::Parse(R"({"Dices":[
],
"LastFrame":[
{"Id":0,"Position":[1,0.5,3],"Rotation":[0,45,0],"IsCollided":"False"}
]})",
                                          1, error);
    ASSERT_TRUE(animation) << error;
    EXPECT_TRUE(animation->frames.empty());
    EXPECT_EQ(animation->lastFrame.size(), 1u);
}

TEST(DiceRollAnimationTest, CommasInsideTextAreKept)
{
    // Two commas look droppable but sit inside strings, and the second string also holds an
    // escaped quote, which must not count as its end. The comma after "2 " goes, while the space
    // before it and the line break after it stay.
    EXPECT_EQ(RollAnimation::DropCommasBeforeClosingBrackets(R"({"a":",]","b":[1,2 ,
 ],"c":"\",]"})"),
              R"({"a":",]","b":[1,2 
 ],"c":"\",]"})");
}

TEST(DiceRollAnimationTest, WrittenFileReadsBackTheSameNumbers)
{
    RollAnimation::Entry entry{2, {1.5f, -0.25f, 3}, {90, 12.5f, 0}, false};
    EXPECT_EQ(RollAnimation::FormatEntry(entry),
              R"({"Id":2,"Position":[1.5,-0.25,3],"Rotation":[90,12.5,0],"IsCollided":"False"})");

    // Values that are awkward to print: fractions without an exact binary form, very small and
    // fairly large numbers, and a negative zero. They come back equal only if enough digits are
    // written.
    std::vector<RollAnimation::Entry> poses = {
        {0, {0.1f, 1.0f / 3.0f, -7.123456f}, {359.99997f, 1e-6f, -0.0f}, true},
        {1, {123456.7f, -2.5e-8f, 0.04f}, {180, 270.5f, 33.333f}, false},
    };
    // Nothing in this test makes the dice_writer folder, so on a first run Open has to create it.
    auto path = std::filesystem::path(testing::TempDir()) / "dice_writer" / "throw.json";
    RollAnimationWriter writer;
    ASSERT_TRUE(writer.Open(path));
    ASSERT_TRUE(writer.WriteFrame({RollAnimation::FormatEntry(poses[0])}));
    ASSERT_TRUE(writer.WriteFrame({RollAnimation::FormatEntry(poses[0]), RollAnimation::FormatEntry(poses[1])}));
    ASSERT_TRUE(writer.Finish({RollAnimation::FormatEntry(poses[0]), RollAnimation::FormatEntry(poses[1])}));
    EXPECT_FALSE(writer.IsOpen());

    std::string text = ReadAll(path);
    EXPECT_EQ(text.substr(0, 11), "{\"Dices\":[\n");
    EXPECT_NE(text.find("],\n],\n\"LastFrame\":[\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 3), "]}\n");

    std::string error;
    auto animation = RollAnimation::Parse(text, 2, error);
    ASSERT_TRUE(animation) << error;
    ASSERT_EQ(animation->frames.size(), 2u);
    poses[0].rotation.z = 0.0f; // -0 is written as 0
    // Compared with exact equality, not a tolerance, so a single lost digit in the written text
    // fails here.
    EXPECT_EQ(animation->frames[1][1], poses[1]);
    EXPECT_EQ(animation->frames[0][0], poses[0]);
    ASSERT_EQ(animation->lastFrame.size(), 2u);
    EXPECT_EQ(animation->lastFrame[1].position, poses[1].position);
    EXPECT_EQ(animation->lastFrame[0].rotation, poses[0].rotation);
}

TEST(DiceRollAnimationTest, OpeningAgainReplacesTheEarlierFile)
{
    auto dir = std::filesystem::path(testing::TempDir()) / "dice_writer_reopen";
    RollAnimationWriter writer;
    ASSERT_TRUE(writer.Open(dir / "a.json"));
    // The writer puts entry strings into the file as they are, so a bare "x" will do to make the
    // layout visible.
    ASSERT_TRUE(writer.WriteFrame({"x"}));
    ASSERT_TRUE(writer.Open(dir / "b.json")); // closes a.json first
    // The replaced file keeps its finished frame but gets no LastFrame part, since Finish was not
    // called for it.
    EXPECT_EQ(ReadAll(dir / "a.json"), "{\"Dices\":[\n[\nx\n],\n");
    ASSERT_TRUE(writer.Finish({}));
    EXPECT_EQ(ReadAll(dir / "b.json"), "{\"Dices\":[\n],\n\"LastFrame\":[\n]}\n");
    // Folders cannot be created under /proc, so this shows Open reporting failure through its
    // result.
    EXPECT_FALSE(writer.Open("/proc/no/such/folder/x.json"));
}

} // namespace
