/*
 * Runs the bundle manager against the assets folder's packs, against a folder with one pack
 * missing and one damaged, and against hand-made registrations. A test makes its world, then the
 * manager, starts a load and steps frames until the callback has reported. Results are read from
 * the manager's table, the assets it gives and counted log lines. Start-up loads both registered
 * packs and then lets In Between go, so a later request for its assets fails until that bundle is
 * loaded again.
 */
#include "support/HeadlessWorld.h"
#include "support/TestPaths.h"
#include "support/TempDir.h"

#include "core/AssetBundleManager.h"

#include "engine/assets/AssetBundle.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Type = AssetBundleManager::BundleType;

// The manager is a component of a new object in the running world, so a test needs its
// HeadlessWorld before calling this.
AssetBundleManager& MakeManager()
{
    return eng::Object::Create("Bundles").AddComponent<AssetBundleManager>();
}

// Runs the start-up load and returns whether its completion was reported (once).
bool DownloadAll(HeadlessWorld& world, AssetBundleManager& manager)
{
    // Counted rather than flagged, so a second report within the ten frames fails the check below;
    // with no report the result is false and the caller's assertion stops the test.
    int completions = 0;
    manager.DownloadAssetBundles([&] { ++completions; });
    EXPECT_EQ(completions, 0) << "a load completes in a later frame";
    world.Step(10);
    EXPECT_LE(completions, 1);
    return completions == 1;
}

} // namespace

TEST(BundleManager, StartUpLoadsThePacksAndKeepsOnlyTheLobby)
{
    HeadlessWorld world;
    AssetBundleManager& manager = MakeManager();
    ASSERT_EQ(manager.assetBundles.size(), 2u);
    EXPECT_EQ(manager.assetBundles.at(Type::Lobby).url,
              (fs::path(testpaths::AssetsDir()) / "StreamingAssets").string() + "/lobby");
    EXPECT_EQ(manager.assetBundles.at(Type::Inbetween).version, 0u);

    ASSERT_TRUE(DownloadAll(world, manager));
    // Both packs are requested and found, one line each, even though just the lobby is still held
    // afterwards.
    EXPECT_EQ(world.LogCount("Bundle URL: "), 2);
    EXPECT_EQ(world.LogCount("Is Bundle Available: True"), 2);
    ASSERT_NE(manager.GetBundle(Type::Lobby), nullptr);
    EXPECT_EQ(manager.GetBundle(Type::Inbetween), nullptr);

    auto clip = manager.GetAsset(Type::Lobby, "Audio/select_sound", "AudioClip");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->bytes.substr(0, 4), "RIFF");

    // Loading one bundle again later: reported loaded; a loaded bundle is not requested again.
    bool loaded = false;
    manager.LoadAssetBundle(Type::Inbetween, [&](bool ok) { loaded = ok; });
    world.Step(2);
    EXPECT_TRUE(loaded);
    EXPECT_NE(manager.GetAsset(Type::Inbetween, "Audio/fold"), nullptr);
    // Emptied so that a URL line from the loads above cannot pass for a new request.
    world.ClearLog();
    int reports = 0;
    // A success adds 1 and a failure 100, so a total of 1 means exactly one report, and a good
    // one.
    manager.LoadAssetBundle(Type::Inbetween, [&](bool ok) { reports += ok ? 1 : 100; });
    world.Step(2);
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(world.LogContains("Bundle URL: "));

    // Unloading keeps the assets already taken.
    manager.UnloadBundle(Type::Lobby);
    EXPECT_EQ(manager.GetBundle(Type::Lobby), nullptr);
    EXPECT_EQ(clip->bytes.substr(0, 4), "RIFF");
}

TEST(BundleManager, MissingAssetsWarnAndGiveNothing)
{
    HeadlessWorld world;
    AssetBundleManager& manager = MakeManager();
    ASSERT_TRUE(DownloadAll(world, manager));
    world.ClearLog();
    // Four ways to miss: an unknown name, a known name asked for as another type, a registered
    // bundle that is not loaded, and a kind that was never registered. Each gives null and logs
    // one line, hence the count of 4.
    EXPECT_EQ(manager.GetAsset(Type::Lobby, "Audio/NoSuchClip"), nullptr);
    EXPECT_EQ(manager.GetAsset(Type::Lobby, "Audio/select_sound", "Sprite"), nullptr);
    EXPECT_EQ(manager.GetAsset(Type::Inbetween, "Audio/fold"), nullptr);
    EXPECT_EQ(manager.GetAsset(Type::Slots, "Audio/SpinButton"), nullptr);
    EXPECT_TRUE(world.LogContains("Failed to load Asset Audio/NoSuchClip from Lobby"));
    EXPECT_TRUE(world.LogContains("Failed to load Asset Audio/fold from Inbetween"));
    EXPECT_TRUE(world.LogContains("Failed to load Asset Audio/SpinButton from Slots"));
    EXPECT_EQ(world.LogCount("Failed to load Asset"), 4);
}

TEST(BundleManager, MissingOrDamagedPacksAreLoggedAndStartUpGoesOn)
{
    TempDir assets;
    fs::create_directories(assets / "StreamingAssets");
    // The header announces an index of 2 bytes, so "{}" is the index, which lists no assets, and
    // the rest is payload. The lobby pack is not written at all, which gives the missing case.
    std::ofstream(assets / "StreamingAssets/inbetween", std::ios::binary) << "CASINOPACK 1 2\n{}garbage";
    HeadlessWorld::Options options;
    options.assetsDir = assets.Path();
    HeadlessWorld world(options);
    // The cache is one shared instance that outlives a single world, so packs kept by earlier
    // tests are dropped first.
    eng::AssetBundleCache::Instance().Clear();
    AssetBundleManager& manager = MakeManager();

    // Completion is still reported although neither pack could be used; a manager that waited for
    // a success would stall start-up.
    ASSERT_TRUE(DownloadAll(world, manager));
    EXPECT_TRUE(world.LogContains("Cannot open pack file"));
    EXPECT_TRUE(world.LogContains("damaged pack"));
    EXPECT_EQ(world.LogCount("Is Bundle Available: False"), 1);
    EXPECT_EQ(manager.GetBundle(Type::Lobby), nullptr);

    std::vector<bool> results;
    manager.LoadAssetBundle(Type::Lobby, [&](bool ok) { results.push_back(ok); });
    manager.LoadAssetBundle(Type::Inbetween, [&](bool ok) { results.push_back(ok); });
    world.Step(2);
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(manager.GetAsset(Type::Lobby, "Audio/select_sound"), nullptr);
}

TEST(BundleManager, RegistrationByKindOfName)
{
    HeadlessWorld world;
    AssetBundleManager& manager = MakeManager();
    manager.AddAssetBundle({{"sixdice", "file:///x/sixdice", 3, nullptr},
                            {"slots", "file:///x/slots", 0, nullptr},
                            {"lobby", "file:///elsewhere/lobby", 9, nullptr},
                            {"dicepoker", "file:///x/dicepoker", 1, nullptr}});
    // The two built-in kinds plus sixdice and dicepoker make 4. The name "slots" maps to no kind,
    // so that entry is left out, and the second lobby does not replace the first, whose version
    // stays 0 instead of 9.
    EXPECT_EQ(manager.assetBundles.size(), 4u);
    EXPECT_EQ(manager.assetBundles.at(Type::SixDice).version, 3u);
    EXPECT_EQ(manager.assetBundles.at(Type::Lobby).version, 0u) << "a second registration of a kind is ignored";
    EXPECT_FALSE(manager.assetBundles.contains(Type::Slots));

    for (const auto& [name, type] : std::vector<std::pair<std::string, Type>>{
             {"lobby", Type::Lobby}, {"sixdice", Type::SixDice}, {"dicepoker", Type::DicePoker},
             {"inbetween", Type::Inbetween}, {"slots", Type::None}, {"Lobby", Type::None}, {"", Type::None}}) {
        EXPECT_EQ(AssetBundleManager::GetBundleType(name), type) << name;
    }

    std::vector<bool> results;
    // No frame is stepped before the check: the refusal arrives inside the call, while loads of
    // registered kinds are given frames to report.
    manager.LoadAssetBundle(Type::Slots, [&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{false}) << "an unregistered kind answers at once";
}
