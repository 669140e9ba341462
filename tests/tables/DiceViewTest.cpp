/*
 * Replays throws on small headless dice tables and checks where the dice are, which faces end on
 * top, and when callbacks, events and sounds come. DiceViewWorld writes recordings into a
 * temporary assets folder, builds a scene from JSON and runs one step, after which the dice exist
 * and a throw can start. A test then asks the manager for faces or rolls the player directly,
 * steps the app until isPlayingAnimation falls, and reads the dice. Time advances by the app's
 * fixed step, and the timers live in one shared pool that is reset for each world.
 */
#include "core/AudioManager.h"
#include "support/TestPaths.h"
#include "core/TimerPool.h"
#include "engine/audio/SilentAudio.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/App.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/CubeRenderer.h"
#include "support/TempDir.h"
#include "tables/dice/Dice.h"
#include "tables/dice/DiceManager.h"
#include "tables/dice/DieFaces.h"
#include "tables/dice/DieSkin.h"
#include "tables/dice/LoadAndPlayAnimationFile.h"
#include "tables/dice/RandomRotation.h"
#include "tables/dice/RollAnimation.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

namespace {

// The default step of a world, and the unit in which the timing tolerances below are given.
constexpr double frame = 1.0 / 60.0;
const std::filesystem::path realAssets = testpaths::AssetsDir();

// Steps the timer pool once a frame before the other components, as the game manager does in a game.
class PoolStepper : public eng::Component {
public:
    // Update takes the time since the start, not the length of the frame, which is why the pool is
    // reset to 0 whenever a new app is made.
    void OnFrame() override { TimerPool::Instance().Update(static_cast<float>(eng::Time::TimeSinceStart())); }
};

// Counts the dice view's "dice settled" event.
class Listener : public eng::Component {
public:
    int settled = 0;
    // Stays at -1 until the event comes, so a missing event cannot be mistaken for one at time 0.
    double settledAt = -1;
};

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A recording of `dice` dice and `frames` frames in which die d stands at x = frame index, y = d in every
// frame, and rests at (100 + d, 0.5, 0) with no rotation; `collided` marks the entries that touch something.
std::string MakeRecording(int dice, int frames, float restY = 0.0f,
                          const std::function<bool(int frame, int die)>& collided = nullptr)
{
    // Positions carry their own meaning: a die seen at (7, 1, 0) shows die 1 in frame 7. The
    // resting x starts at 100, far from the frame indices used here, so a test can tell the
    // resting pose from the last frame.
    std::string text = "{\"Dices\":[\n";
    for (int f = 0; f < frames; ++f) {
        text += "[\n";
        for (int d = 0; d < dice; ++d) {
            RollAnimation::Entry e{d, {static_cast<float>(f), static_cast<float>(d), 0}, {0, 0, 0}, collided && collided(f, d)};
            text += RollAnimation::FormatEntry(e) + (d + 1 < dice ? ",\n" : "\n");
        }
        // The comma follows the last frame too, as in the recorder's own layout, while the entries
        // within a frame are separated without a trailing one.
        text += "],\n";
    }
    text += "],\n\"LastFrame\":[\n";
    for (int d = 0; d < dice; ++d) {
        // restY raises the resting height above 0.5, which gives otherwise equal recordings a mark
        // to tell them apart by.
        RollAnimation::Entry e{d, {100.0f + static_cast<float>(d), 0.5f + restY, 0}, {0, 0, 0}, false};
        text += RollAnimation::FormatEntry(e) + (d + 1 < dice ? ",\n" : "\n");
    }
    return text + "]}\n";
}

// A headless world with one dice view set up by a scene file, as a table scene sets it up: the view with
// its player, faces and facade, a camera child, the roll position, the spawn point, and six number slots
// 10 units apart whose first carries the stacking markers, marker k at 1 unit per k behind the slot.
class DiceViewWorld {
public:
    // What differs between the tests' tables. The defaults describe a table of six dice with a
    // level roll position, stepped at 60 frames a second.
    struct Setup {
        int dicesCount = 6;
        // Recordings: file name -> text; written under the world's own assets folder.
        std::vector<std::pair<std::string, std::string>> recordings;
        // How many stacking markers exist; fewer than the dice on one slot makes the surplus dice
        // share the last marker.
        int markers = 6;
        eng::Vec2 screen{1280, 720};
        eng::Vec3 rollRotation{0, 0, 0};
        // Seconds per app step. A large value imitates a slow device that skips frames of the
        // recording.
        double step = frame;
    };

    explicit DiceViewWorld(const Setup& setup)
    {
        std::filesystem::create_directories(dir / "assets" / "prefabs");
        // The world has its own assets folder, so the die prefab and the sounds it needs are
        // copied in from the real one.
        std::filesystem::copy_file(realAssets / "prefabs" / "Die.json", dir / "assets" / "prefabs" / "Die.json");
        std::filesystem::create_directories(dir / "assets" / "Resources");
        std::filesystem::copy(realAssets / "Resources" / "Audio", dir / "assets" / "Resources" / "Audio",
                              std::filesystem::copy_options::recursive);
        nlohmann::json files = nlohmann::json::array();
        for (const auto& [name, text] : setup.recordings) {
            // Makes the folder part of the name as well, so a recording name may contain
            // subfolders.
            std::filesystem::create_directories((dir / "assets" / "throws" / name).parent_path());
            std::ofstream(dir / "assets" / "throws" / name, std::ios::binary) << text;
            // The order of this list is the order in which the player takes the recordings, throw
            // by throw.
            files.push_back("throws/" + name);
        }
        nlohmann::json markers = nlohmann::json::array();
        for (int k = 0; k < setup.markers; ++k) {
            markers.push_back({{"name", "Marker" + std::to_string(k)},
                               {"transform", {{"position", {0, 0, -k}}}}});
        }
        nlohmann::json slots = nlohmann::json::array();
        for (int n = 1; n <= 6; ++n) {
            nlohmann::json slot = {{"name", std::to_string(n)}, {"transform", {{"position", {10 * n, 0, 0}}}}};
            // The other slots carry no markers, yet tests expect dice to stack on slots 2, 3 and 6
            // too, so this one set serves all slots.
            if (n == 1) {
                slot["children"] = markers;
            }
            slots.push_back(slot);
        }
        // In these initializers nlohmann::json makes an object of a braced list whose items are
        // all pairs starting with a string, and an array of other lists. The depth of the braces
        // therefore decides the shape: removing a pair that looks spare can turn an array of
        // objects into a single object.
        nlohmann::json scene = {
            {"objects",
             {{{"name", "DiceView"},
               {"components",
                {{{"type", "LoadAndPlayAnimationFile"},
                  {"properties",
                   {{"dicesCount", setup.dicesCount}, {"diceTemplate", "Die"}, {"rollAnimationFiles", files}}},
                  {"refs", {{"diceSpawnPos", "DiceView/SpawnPoint"}, {"diceRollPosition", "DiceView/RollPosition"}}}},
                 {{"type", "Dice"}, {"refs", {{"numberPosParent", "Table/NumberPos"}}}},
                 {{"type", "DiceManager"}}}},
               {"children",
                {{{"name", "DiceCamera"}},
                 {{"name", "RollPosition"},
                  {"transform", {{"rotation", {setup.rollRotation.x, setup.rollRotation.y, setup.rollRotation.z}}}}},
                 {{"name", "SpawnPoint"}, {"transform", {{"position", {0, 40, 0}}}}},
                 {{"name", "ShadowCube"}}}}},
              {{"name", "Table"}, {"children", {{{"name", "NumberPos"}, {"children", slots}}}}}}}};

        // The pool outlives a single test, so timers and clock left by an earlier world are
        // cleared before the new app starts counting from its own beginning.
        TimerPool::ResetInstance(0.0f);
        eng::App::Options options;
        options.assetsDir = dir / "assets";
        options.fixedStep = setup.step;
        options.seed = 1;
        options.screenSize = setup.screen;
        app = std::make_unique<eng::App>(options);
        // Made before the dice view, because the timers have to move on ahead of the components
        // that read them in the same frame.
        eng::Object::Create("Stepper").AddComponent<PoolStepper>();
        listener = &eng::Object::Create("Listener").AddComponent<Listener>();
        std::string error;
        auto roots = eng::SceneLoader::BuildSceneText(scene.dump(), "dice view", error);
        if (!roots) {
            ADD_FAILURE() << error;
            return;
        }
        app->Scenes().ActiveScene().AddRoots(std::move(*roots));
        view = app->Scenes().Find("DiceView");
        player = view->GetComponent<LoadAndPlayAnimationFile>();
        dice = view->GetComponent<Dice>();
        manager = view->GetComponent<DiceManager>();
        eng::Ref<Listener> self(listener);
        manager->OnRollAnimationDone.Add(self, [self] {
            self->settled++;
            self->settledAt = eng::Time::TimeSinceStart();
        });
        app->Step(); // first frames: recordings parsed, dice made
    }

    eng::Object& Die(int d) { return *player->rollingDices.at(static_cast<std::size_t>(d)).Get(); }
    eng::Object& Slot(int n) { return *app->Scenes().Find("Table/NumberPos/" + std::to_string(n)); }
    eng::Object& Roll() { return *player->diceRollPosition.Get(); }
    // The face on top of die d, seen from the floor it rests on (the roll position).
    int FaceOnTop(int d)
    {
        // Taking the roll position's rotation out leaves the body's rotation relative to the
        // floor. With a roll position tilted by 20 degrees, "top" then still means away from that
        // floor and not straight up in the world. Child 0 is the die's body, which holds the turn
        // for the asked face.
        eng::Quat body = Roll().Rotation().Inverse() * Die(d).GetChild(0)->Rotation();
        return DieFaces::FaceOnTop(body);
    }
    void Throw(std::vector<int> faces)
    {
        // The manager is handed a pointer to the faces, so they are kept in a member that lives as
        // long as the world, and not in the caller's temporary.
        thrownFaces = std::move(faces);
        manager->SetDicesFace(&thrownFaces);
    }
    // Runs frames until the replay has ended; returns the game time it took.
    double RunReplay()
    {
        double start = eng::Time::TimeSinceStart();
        // The bound ends the loop if a replay never finishes, so that a stalled throw fails a
        // check instead of hanging the test run.
        for (int i = 0; i < 100000 && player->isPlayingAnimation; ++i) {
            app->Step();
        }
        return eng::Time::TimeSinceStart() - start;
    }

    // Declared before app, and so destroyed after it: the folder's owner outlives the app that
    // uses the files.
    TempDir dir;
    std::unique_ptr<eng::App> app;
    eng::Object* view = nullptr;
    LoadAndPlayAnimationFile* player = nullptr;
    Dice* dice = nullptr;
    DiceManager* manager = nullptr;
    Listener* listener = nullptr;
    std::vector<int> thrownFaces;
};

std::vector<std::pair<std::string, std::string>> RealThrows(int dice)
{
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(realAssets / "throws" / ("dice" + std::to_string(dice)))) {
        paths.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes the recordings come up in the same
    // order on every machine.
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
        files.emplace_back(path.filename().string(), ReadAll(path));
    }
    return files;
}

TEST(DiceViewTest, ReplayShowsItsFramesOnTimeAndEndsOnTheRestingPoses)
{
    DiceViewWorld world({.dicesCount = 1, .recordings = {{"a.json", MakeRecording(1, 70)}}});
    int completions = 0;
    world.player->RollDice([&completions] { ++completions; });
    EXPECT_EQ(world.player->animationLengthInSeconds, 2.0f); // 70 frames at 35 a second
    // The dice wait at the spawn point from the call itself, before the first frame of the replay
    // is shown.
    EXPECT_LT(eng::Vec3::Distance(world.Die(0).Position(), world.player->diceSpawnPos->Position()), 1e-4f);

    world.app->Step();
    EXPECT_NEAR(world.Die(0).LocalPosition().x, 0.0f, 1.0f); // frame 0 at about 0 s
    // Together with the step above this comes to 1 s, half of the 2 s replay. As x equals the
    // frame index, the position tells which frame is shown.
    world.app->Advance(1.0 - frame);
    EXPECT_NEAR(world.Die(0).LocalPosition().x, 34.0f, 1.0f); // frame 34 at about 1 s
    // The replay is now about two frames short of its 2 s, so it must still be running and the
    // callback must not have come.
    world.app->Advance(1.0 - 2 * frame);
    EXPECT_TRUE(world.player->isPlayingAnimation);
    EXPECT_EQ(completions, 0);
    double rest = world.RunReplay();
    EXPECT_LE(rest, 3 * frame);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(world.Die(0).LocalPosition(), (eng::Vec3{100, 0.5f, 0})); // the resting pose, not frame 69
    world.app->Advance(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(world.player->animationTimer.Get(), nullptr); // the timer went back to the pool
}

TEST(DiceViewTest, RecordingsAreUsedInTurnAndDiceStayUnderTheRollPosition)
{
    DiceViewWorld world({.dicesCount = 2,
                         .recordings = {{"1.json", MakeRecording(2, 10, 1)},
                                        {"2.json", MakeRecording(2, 10, 2)},
                                        {"3.json", MakeRecording(2, 10, 3)}}});
    // The three recordings rest die 1 at 0.5 + 1, 0.5 + 2 and 0.5 + 3. The fourth throw shows 1.5
    // again, so the turn wraps round to the first recording.
    std::vector<float> rests;
    for (int t = 0; t < 4; ++t) {
        world.player->RollDice();
        world.RunReplay();
        rests.push_back(world.Die(1).LocalPosition().y);
        EXPECT_EQ(world.Die(1).Parent(), &world.Roll());
    }
    EXPECT_EQ(rests, (std::vector<float>{1.5f, 2.5f, 3.5f, 1.5f}));
}

TEST(DiceViewTest, AFarJumpPutsUnlistedDiceAtRestFirst)
{
    // 30 frames of six dice, but frame 20 lists only dice 0 and 1. A device step of 0.3 s shows frames
    // 10 and then 20.
    std::string text = MakeRecording(6, 30);
    // The error string is a temporary that lasts until the end of this statement; its text is not
    // looked at.
    auto animation = RollAnimation::Parse(text, 6, *std::make_unique<std::string>());
    std::string rebuilt = "{\"Dices\":[\n";
    for (std::size_t f = 0; f < animation->frames.size(); ++f) {
        rebuilt += "[\n";
        std::size_t listed = f == 20 ? 2 : 6;
        for (std::size_t d = 0; d < listed; ++d) {
            rebuilt += RollAnimation::FormatEntry(animation->frames[f][d]) + (d + 1 < listed ? ",\n" : "\n");
        }
        rebuilt += "],\n";
    }
    // Appends everything from the bracket that closes the frame list, so the resting poses stay as
    // MakeRecording wrote them.
    rebuilt += text.substr(text.find("],\n\"LastFrame\""));
    DiceViewWorld world({.dicesCount = 6, .recordings = {{"a.json", rebuilt}}, .step = 0.3});
    world.player->RollDice();
    world.app->Step();
    // 30 frames at 35 a second last about 0.857 s, so 0.3 s is 35 percent of the replay. Of the
    // way from frame 0 to frame 29 that is 10.15, which fits frame 10; after 0.6 s it is 20.3,
    // which fits frame 20.
    ASSERT_EQ(world.player->previousFrameNumber, 10);
    world.app->Step();
    ASSERT_EQ(world.player->previousFrameNumber, 20);
    EXPECT_EQ(world.Die(0).LocalPosition(), (eng::Vec3{20, 0, 0}));
    EXPECT_EQ(world.Die(1).LocalPosition(), (eng::Vec3{20, 1, 0}));
    // Left alone, these four dice would still stand at x = 10 from the frame shown before. Their
    // resting poses are expected instead, since the frame that is shown does not list them.
    for (int d = 2; d < 6; ++d) {
        EXPECT_EQ(world.Die(d).LocalPosition(), (eng::Vec3{100.0f + static_cast<float>(d), 0.5f, 0})) << d;
    }
}

TEST(DiceViewTest, EveryAskedFaceEndsOnTop)
{
    // The second round tilts and turns the roll position, which shows that faces are chosen
    // relative to the floor the dice rest on.
    for (eng::Vec3 rollRotation : {eng::Vec3{0, 0, 0}, eng::Vec3{20, 35, 0}}) {
        DiceViewWorld world({.dicesCount = 6, .recordings = RealThrows(6), .rollRotation = rollRotation});
        const std::vector<std::vector<int>> throws = {{1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {3, 3, 3, 1, 6, 6},
                                                      {2, 2, 2, 2, 2, 2}, {5, 1, 6, 4, 4, 2}, {4, 6, 1, 5, 3, 2},
                                                      {1, 1, 1, 1, 1, 1}};
        for (const auto& faces : throws) {
            world.Throw(faces);
            world.RunReplay();
            for (int d = 0; d < 6; ++d) {
                EXPECT_EQ(world.FaceOnTop(d), faces[static_cast<std::size_t>(d)])
                    << "die " << d << " of throw " << testing::PrintToString(faces) << " with the roll position at "
                    << rollRotation.x << "," << rollRotation.y;
            }
            // Lets the second between the end of the replay and the settled event pass, so that
            // the next throw starts from a finished one.
            world.app->Advance(1.1);
        }
    }
}

TEST(DiceViewTest, DiceSettleOneSecondAfterTheReplayThenSlideOntoTheirSlots)
{
    DiceViewWorld world({.dicesCount = 6, .recordings = RealThrows(6)});
    EXPECT_FALSE(world.view->FindChild("DiceCamera")->ActiveSelf());
    world.Throw({3, 3, 3, 1, 6, 6});
    world.app->Step();
    EXPECT_TRUE(world.view->FindChild("DiceCamera")->ActiveSelf());
    world.RunReplay();
    double replayEnd = eng::Time::TimeSinceStart();
    world.app->Advance(0.9);
    EXPECT_EQ(world.listener->settled, 0);
    world.app->Advance(0.2);
    EXPECT_EQ(world.listener->settled, 1);
    // The replay's end and the event are both noticed on whole frames, so the measured second may
    // be off by a frame or two.
    EXPECT_NEAR(world.listener->settledAt - replayEnd, 1.0, 2.5 * frame);

    bool moved = false;
    world.manager->MoveDiceToNumbers(false, [&moved] { moved = true; });
    world.app->Advance(0.25);
    // Die 0 was thrown as a 3, so slot 3 is its goal, and a quarter of a second into the slide it
    // is not there yet.
    EXPECT_NE(world.Die(0).Position(), world.Slot(3).Position()); // halfway
    world.app->Advance(0.3);
    // Slot and stacking place for each die. The slot is the thrown face, the place counts the
    // earlier dice with the same face: the three 3s get places 0, 1 and 2, and the single 1 gets
    // place 0.
    const std::pair<int, int> expected[] = {{3, 0}, {3, 1}, {3, 2}, {1, 0}, {6, 0}, {6, 1}};
    for (int d = 0; d < 6; ++d) {
        auto [slot, offset] = expected[d];
        // The markers lie at z = -k, but the dice are expected at +k from the slot, so a die
        // stacks on the side opposite to its marker.
        eng::Vec3 target = world.Slot(slot).Position() + eng::Vec3{0, 0, static_cast<float>(offset)};
        EXPECT_LT(eng::Vec3::Distance(world.Die(d).Position(), target), 1e-4f) << "die " << d;
    }
    // The dice have arrived after 0.55 s, but the callback comes later than that; it has run by
    // the time 2.05 s have passed.
    EXPECT_FALSE(moved);
    world.app->Advance(1.5);
    EXPECT_TRUE(moved);
    world.manager->SetDiceCameraEnabled(false);
    EXPECT_FALSE(world.view->FindChild("DiceCamera")->ActiveSelf());
}

TEST(DiceViewTest, DicePokerGathersOnTheFirstSlotAndASnapStopsASlide)
{
    DiceViewWorld world({.dicesCount = 5, .recordings = RealThrows(5)});
    world.Throw({5, 5, 5, 5, 5});
    world.RunReplay();
    world.app->Advance(1.1);
    // The third argument gathers all dice on slot 1 whatever they show. All five are 5s here, yet
    // die d is expected on slot 1 at place d.
    world.manager->MoveDiceToNumbers(false, nullptr, true);
    world.app->Advance(0.6);
    for (int d = 0; d < 5; ++d) {
        eng::Vec3 target = world.Slot(1).Position() + eng::Vec3{0, 0, static_cast<float>(d)};
        EXPECT_LT(eng::Vec3::Distance(world.Die(d).Position(), target), 1e-4f) << "die " << d;
    }

    // Building this world resets the shared timer pool, so the first world is not stepped any more
    // from here on.
    DiceViewWorld six({.dicesCount = 6, .recordings = RealThrows(6)});
    six.Throw({1, 2, 3, 4, 5, 6});
    six.RunReplay();
    six.app->Advance(1.1);
    bool moved = false;
    six.manager->MoveDiceToNumbers(false, [&moved] { moved = true; });
    six.app->Advance(0.2);
    // Snapping in the middle of the slide puts the dice on their slots at once and drops the
    // slide's callback, which has still not run 2 s later.
    six.manager->MoveDiceToNumbers(true);
    six.app->Advance(2.0);
    EXPECT_FALSE(moved); // the slide was stopped
    for (int d = 0; d < 6; ++d) {
        EXPECT_LT(eng::Vec3::Distance(six.Die(d).Position(), six.Slot(d + 1).Position()), 1e-4f) << "die " << d;
    }
}

TEST(DiceViewTest, FacesOutsideOneToSixAndCrowdedSlotsDoNoHarm)
{
    DiceViewWorld world({.dicesCount = 6, .recordings = RealThrows(6), .markers = 2});
    world.Throw({0, 7, 2, 2, 2, -3});
    world.RunReplay();
    // A rotation whose w is 1 is no rotation at all: face 0 names no side, so the body keeps the
    // orientation that the recording gives it.
    EXPECT_EQ(world.Die(0).GetChild(0)->LocalRotation().w, 1.0f); // unturned
    EXPECT_EQ(world.FaceOnTop(2), 2);
    world.app->Advance(1.1);
    eng::Vec3 before = world.Die(0).Position();
    world.manager->MoveDiceToNumbers(true);
    EXPECT_EQ(world.Die(0).Position(), before); // on no slot
    // Three dice on slot 2 with two markers: the third shares the last marker.
    eng::Vec3 lastMarker = world.Slot(2).Position() + eng::Vec3{0, 0, 1};
    EXPECT_LT(eng::Vec3::Distance(world.Die(3).Position(), lastMarker), 1e-4f);
    EXPECT_LT(eng::Vec3::Distance(world.Die(4).Position(), lastMarker), 1e-4f);

    // Fewer faces than dice: the missing ones count as no face.
    world.Throw({4, 4});
    world.RunReplay();
    EXPECT_EQ(world.FaceOnTop(1), 4);
    // Slides with four dice that have no face, long enough for the slide to end. There is nothing
    // to compare afterwards; the point is that the run gets through.
    world.manager->MoveDiceToNumbers(false);
    world.app->Advance(2.5);
}

TEST(DiceViewTest, NoRoundModelReportsTheThrowDoneAtTheNextFrame)
{
    DiceViewWorld world({.dicesCount = 6, .recordings = RealThrows(6)});
    // Called without faces, the manager starts no replay but still reports a throw in progress
    // until the next frame. The event then comes at once, without the usual second of waiting, so
    // code that waits for it is not left hanging.
    world.manager->SetDicesFace();
    EXPECT_TRUE(world.manager->isAnimationPlaying);
    world.app->Step();
    EXPECT_FALSE(world.manager->isAnimationPlaying);
    EXPECT_EQ(world.listener->settled, 1);
    EXPECT_FALSE(world.player->isPlayingAnimation);
}

TEST(DiceViewTest, BrokenRecordingsAreLeftOutAndNeverStallAThrow)
{
    std::string good = MakeRecording(2, 10);
    std::string withStrayDie = good;
    withStrayDie.insert(withStrayDie.find("[\n") + 2,
                        R"({"Id":5,"Position":[9,9,9],"Rotation":[0,0,0],"IsCollided":"True"},)" "\n");
    DiceViewWorld world({.dicesCount = 2,
                         .recordings = {{"empty.json", ""},
                                        {"truncated.json", good.substr(0, good.size() / 2)},
                                        {"stray.json", withStrayDie},
                                        {"none.json", "{\"Dices\":[\n],\n\"LastFrame\":[\n" + good.substr(good.find("{\"Id\":0,\"Position\":[100")) }}});
    // The empty and the truncated file are left out. The other two stay in their listed order, so
    // the first roll uses stray.json and the second none.json, which joins an empty frame list to
    // the resting poses of the good recording.
    ASSERT_EQ(world.player->animationsJson.size(), 2u);
    world.player->RollDice();
    world.RunReplay();
    EXPECT_EQ(world.Die(1).LocalPosition(), (eng::Vec3{101, 0.5f, 0}));

    // The recording without frames completes at the next frame, on its resting poses.
    int completions = 0;
    world.player->RollDice([&completions] { ++completions; });
    // Even with nothing to show, the callback does not run inside RollDice itself, so a caller can
    // finish its own work before it comes.
    EXPECT_EQ(completions, 0);
    world.app->Step();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(world.Die(0).LocalPosition(), (eng::Vec3{100, 0.5f, 0}));

    // No usable recording is left in this world, yet the throw must still settle, and exactly
    // once.
    DiceViewWorld nothing({.dicesCount = 6, .recordings = {{"empty.json", ""}}});
    nothing.Throw({1, 2, 3, 4, 5, 6});
    nothing.app->Advance(1.2);
    EXPECT_EQ(nothing.listener->settled, 1);
}

TEST(DiceViewTest, ARecorderThrowReplaysToTheRestingPosesItWrote)
{
    TempDir out;
    std::string command = testpaths::ThrowRecorderBinary() + " --dice 3 --seed 11 --out " +
                          (out / "throw.json").string() + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string text = ReadAll(out / "throw.json");
    std::string error;
    auto recorded = RollAnimation::Parse(text, 3, error);
    ASSERT_TRUE(recorded) << error;

    DiceViewWorld world({.dicesCount = 3, .recordings = {{"throw.json", text}}});
    world.Throw({6, 1, 3});
    double took = world.RunReplay();
    // The replay plays 35 frames a second, so its length follows from the number of recorded
    // frames, give or take the whole app steps it is measured in.
    EXPECT_NEAR(took, static_cast<double>(recorded->frames.size()) / 35.0, 2 * frame);
    for (int d = 0; d < 3; ++d) {
        const RollAnimation::Entry* rest = recorded->LastPose(d);
        ASSERT_NE(rest, nullptr);
        // Exact equality holds because the player reads the same text that was parsed above; the
        // rotation goes through quaternions and gets a small tolerance.
        EXPECT_EQ(world.Die(d).LocalPosition(), rest->position) << "die " << d;
        EXPECT_LT(eng::Quat::Angle(world.Die(d).LocalRotation(), eng::Quat::Euler(rest->rotation)), 0.01f);
        // The resting pose is where the die's last sample left it.
        for (auto f = recorded->frames.rbegin(); f != recorded->frames.rend(); ++f) {
            auto it = std::find_if(f->begin(), f->end(), [d](const auto& e) { return e.id == d; });
            if (it != f->end()) {
                EXPECT_LT(eng::Vec3::Distance(it->position, rest->position), 0.1f) << "die " << d;
                break;
            }
        }
    }
    // The recorder knew nothing of these faces: they are brought to the top by turning the die's
    // body, while the recorded resting pose of the die itself stays as checked above.
    EXPECT_EQ(world.FaceOnTop(0), 6);
    EXPECT_EQ(world.FaceOnTop(1), 1);
    EXPECT_EQ(world.FaceOnTop(2), 3);
}

TEST(DiceViewTest, RollPositionFollowsTheScreenShapeAndSkinsReachEveryDie)
{
    // 2400 by 1080 is a ratio of about 2.22 and 1920 by 1080 one of about 1.78. The two shapes get
    // different roll positions.
    DiceViewWorld wide({.dicesCount = 2, .recordings = {{"a.json", MakeRecording(2, 3)}}, .screen = {2400, 1080}});
    EXPECT_EQ(wide.Roll().LocalPosition(), (eng::Vec3{-7.8f, -25.5f, -59.5f}));
    EXPECT_EQ(wide.view->FindChild("ShadowCube")->LocalPosition(), (eng::Vec3{-4.89f, -30.54f, -45.05f}));
    DiceViewWorld narrow({.dicesCount = 2, .recordings = {{"a.json", MakeRecording(2, 3)}}, .screen = {1920, 1080}});
    EXPECT_EQ(narrow.Roll().LocalPosition(), (eng::Vec3{-9.024f, -25.27f, -59.55f}));

    // The prefab's skin colours its cube from the start.
    const auto* cube = narrow.Die(0).GetChild(0)->GetComponent<eng::CubeRenderer>();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->bodyColor, narrow.Die(0).GetChild(0)->GetComponent<DieSkin>()->BodyColor());
    EXPECT_EQ(cube->pipColor, narrow.Die(0).GetChild(0)->GetComponent<DieSkin>()->PipColor());

    DiceMaterial red{"Red", {0.8f, 0.1f, 0.1f, 1}};
    DiceMaterial gold{"Gold", {1, 0.8f, 0.2f, 1}};
    // The first material colours the body and the second the pips, and the skin keeps them in that
    // order.
    narrow.manager->SetDiceMaterial(red, gold);
    for (int d = 0; d < 2; ++d) {
        DieSkin* skin = narrow.Die(d).GetChild(0)->GetComponent<DieSkin>();
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->materials, (std::vector<DiceMaterial>{red, gold}));
        EXPECT_EQ(skin->BodyColor(), red.color);
        EXPECT_EQ(skin->PipColor(), gold.color);
        const auto* drawn = narrow.Die(d).GetChild(0)->GetComponent<eng::CubeRenderer>();
        EXPECT_EQ(drawn->bodyColor, red.color);
        EXPECT_EQ(drawn->pipColor, gold.color);
    }
    // Without a pip material the list shrinks to the body's one; the gold pips of the call before
    // are not kept.
    narrow.manager->SetDiceMaterial(gold, std::nullopt);
    EXPECT_EQ(narrow.Die(1).GetChild(0)->GetComponent<DieSkin>()->materials, (std::vector<DiceMaterial>{gold}));
}

// The throw's sounds go through the sound manager: the rattle holds the looping-effect channel from RollDice
// until the replay ends, and each shown entry that touched something clacks once; nothing plays with sound
// effects off, the replay without callback does not rattle, and a view that goes away mid-throw stops its
// rattle.
TEST(DiceViewTest, ThrowsRattleUntilTheirEndAndClackOnContacts)
{
    // Contacts: die 0 in frame 3, both dice in frame 7: three clacks.
    auto contacts = [](int f, int d) { return f == 7 || (f == 3 && d == 0); };
    const std::string rolling(LoadAndPlayAnimationFile::RollingSound);
    const std::string clack(LoadAndPlayAnimationFile::CollisionSound);
    // OneShots keeps the sounds of the whole run, so the count grows from throw to throw and is
    // never reset between them.
    auto clacks = [&clack](const eng::SilentAudio& audio) {
        return std::count(audio.OneShots().begin(), audio.OneShots().end(), clack);
    };
    for (bool effectsOn : {true, false}) {
        DiceViewWorld world({.dicesCount = 2, .recordings = {{"a.json", MakeRecording(2, 20, 0, contacts)}}});
        eng::SilentAudio audio;
        // Declared after the world and the audio, so the scope ends before either of them is
        // destroyed.
        eng::AudioSystem::Scope scope(audio, world.app.get());
        auto& sound = eng::Object::Create("Audio").AddComponent<AudioManager>();
        sound.isSfxOn = effectsOn;
        // The callback does nothing, but passing one is what makes the throw rattle; the call
        // without a callback further down stays silent on the looping channel.
        world.player->RollDice([] {});
        EXPECT_EQ(audio.Loop(), effectsOn ? rolling : "");
        world.RunReplay();
        EXPECT_EQ(clacks(audio), effectsOn ? 3 : 0);
        EXPECT_EQ(audio.Loop(), "");

        // Without callback: the contacts still clack, the rattle does not start, and another looping
        // effect keeps playing through the replay's end.
        audio.PlayLoop("Audio/ReelSpinning");
        world.player->RollDice();
        world.RunReplay();
        // Three clacks from the first throw and three from this one.
        EXPECT_EQ(clacks(audio), effectsOn ? 6 : 0);
        EXPECT_EQ(audio.Loop(), "Audio/ReelSpinning");
        audio.StopLoop();

        if (effectsOn) {
            world.player->RollDice([] {});
            world.app->Step();
            EXPECT_EQ(audio.Loop(), rolling);
            // The view's pointers in the world are not used after this. One more step is run
            // before the check, and by then the rattle must have stopped.
            eng::Object::Destroy(world.view);
            world.app->Step();
            EXPECT_EQ(audio.Loop(), "");
        }
    }
}

TEST(DiceViewTest, RandomRotationReachesEachTargetOnTime)
{
    TimerPool::ResetInstance(0.0f);
    eng::App::Options options;
    options.fixedStep = 0.05;
    eng::App app(options);
    auto& turner = eng::Object::Create("Die").AddComponent<RandomRotation>();
    turner.duration = 0.5f;
    turner.playOnAwake = true;
    app.Step();
    // Copied now, because the component picks a new toAngle as soon as it arrives at this one.
    eng::Vec3 target = turner.toAngle;
    // With the step before it this makes 0.5 s, exactly one duration. The object then stands at
    // the old target while toAngle already names the next.
    app.Advance(0.45);
    EXPECT_NE(turner.toAngle, target);
    EXPECT_LT(eng::Quat::Angle(turner.GetObject().Rotation(), eng::Quat::Euler(target)), 0.01f);
    EXPECT_EQ(turner.time, 0.0f); // turning on to the next target at once
    turner.StopRotation();
    eng::Quat still = turner.GetObject().Rotation();
    app.Advance(0.5);
    // Another full duration goes by, in which a turner that had not been stopped would have moved
    // on.
    EXPECT_EQ(turner.GetObject().Rotation().w, still.w);
}

} // namespace
