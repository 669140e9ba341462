/*
 * Drives the sound manager in a headless world whose silent output records the current music, the
 * loop and the one-shots, so the tests can read back what would have been heard. Stored switches
 * go into the preferences first and the manager is made after them, because it takes its starting
 * state from there. The tests then call the play and switch methods and compare the output, the
 * stored values and the log. Bundle sounds also need a bundle manager whose start-up load has
 * finished.
 */
#include "support/HeadlessWorld.h"

#include "core/AssetBundleManager.h"
#include "core/AudioManager.h"
#include "core/PlayerPrefData.h"

#include "engine/audio/SilentAudio.h"
#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

constexpr const char* EmptyScene = R"({"objects": []})";

// A headless world with the silent sound output installed and the stored switches set before the sound
// manager is made.
class AudioManagerTest : public ::testing::Test {
protected:
    // The scope ties the silent output to this world's app and refers to both, so TearDown ends it
    // while they still exist.
    void SetUp() override { scope = std::make_unique<eng::AudioSystem::Scope>(audio, &world.App()); }
    void TearDown() override { scope.reset(); }

    // A switch left out writes nothing, so the manager finds whatever is stored already; in a new
    // world that is no value at all.
    AudioManager& Make(std::optional<int> music = std::nullopt, std::optional<int> sound = std::nullopt)
    {
        if (music) {
            world.GetPrefs().SetInt(PlayerPrefData::Music, *music);
        }
        if (sound) {
            world.GetPrefs().SetInt(PlayerPrefData::Sound, *sound);
        }
        return eng::Object::Create("Audio").AddComponent<AudioManager>();
    }

    HeadlessWorld world;
    eng::SilentAudio audio;
    std::unique_ptr<eng::AudioSystem::Scope> scope;
};

} // namespace

TEST_F(AudioManagerTest, StoredSwitchesDecideWhetherMusicStarts)
{
    struct Case {
        std::optional<int> music;
        std::optional<int> sound;
        bool bgmOn;
        bool sfxOn;
    };
    // The case without stored values has to come first, because later cases leave their numbers in
    // the preferences. It shows both switches starting on; the 7 shows that music also counts as
    // on for a number other than 1.
    for (const Case& c : {Case{std::nullopt, std::nullopt, true, true}, Case{0, 1, false, true}, Case{1, 0, true, false},
                          Case{7, 0, true, false}}) {
        // Music left from the round before would hide a manager that wrongly starts or omits its
        // own, and the singleton record must be free for the next manager.
        audio.StopMusic();
        Singleton<AudioManager>::ResetRecord();
        AudioManager& manager = Make(c.music, c.sound);
        EXPECT_EQ(manager.isBgmOn, c.bgmOn);
        EXPECT_EQ(manager.isSfxOn, c.sfxOn);
        EXPECT_EQ(audio.Music(), c.bgmOn ? "Audio/Music/LobbyMusic" : "");
        // The step gives the destroyed manager a frame to go before the next one is made.
        manager.GetObject().Destroy();
        world.Step();
    }
}

TEST_F(AudioManagerTest, EffectsOffPlayNothingAndSwitchingOnStartsNothingAfterwards)
{
    // With the stored sound switch at 0, a one-shot, a loop and a bundle sound are asked for in
    // turn; neither record may change.
    AudioManager& manager = Make(1, 0);
    manager.PlaySfxFromResources(AudioManager::ButtonClick);
    manager.PlaySfxFromResources(AudioManager::ReelSpinning, true, 0);
    manager.PlaySfx(AudioManager::Toggle, false, 0);
    EXPECT_TRUE(audio.OneShots().empty());
    EXPECT_EQ(audio.Loop(), "");

    // Requests made while effects were off are dropped, not queued: switching on stores 1 but
    // starts none of them. The fallback of -1 tells a missing value from a stored 0.
    manager.SetSfxOn(true);
    EXPECT_EQ(world.GetPrefs().GetInt(PlayerPrefData::Sound, -1), 1);
    EXPECT_TRUE(audio.OneShots().empty());
    EXPECT_EQ(audio.Loop(), "");
    manager.PlaySfxFromResources(AudioManager::ButtonClick);
    ASSERT_EQ(audio.OneShots().size(), 1u);
    EXPECT_EQ(audio.OneShots().back(), "Audio/select_any_icon");
}

TEST_F(AudioManagerTest, LoopingEffectReplacesTheLoopAndStopsWhenEffectsGoOff)
{
    AudioManager& manager = Make();
    manager.PlaySfxFromResources(AudioManager::ReelSpinning, true, 0);
    EXPECT_EQ(audio.Loop(), "Audio/ReelSpinning");
    // The new loop takes the old one's place at once but waits out its 0.5 s delay, so it is
    // pending here and no longer after 0.6 s.
    manager.PlaySfxFromResources(AudioManager::SlotsBigWin, true, 0.5f);
    EXPECT_EQ(audio.Loop(), "Audio/SlotsWin");
    EXPECT_TRUE(audio.LoopPending());
    world.Advance(0.6);
    EXPECT_FALSE(audio.LoopPending());

    // A missing clip plays nothing and leaves the loop as it was.
    manager.PlaySfxFromResources("Audio/NoSuchClip", true, 0);
    EXPECT_EQ(audio.Loop(), "Audio/SlotsWin");

    manager.SetSfxOn(false);
    EXPECT_EQ(audio.Loop(), "");
    EXPECT_EQ(world.GetPrefs().GetInt(PlayerPrefData::Sound, -1), 0);
}

TEST_F(AudioManagerTest, MusicResumesOnlyInTheLobbyAndLaunchScenes)
{
    // The scenes hold no objects, so their names alone decide whether music may resume.
    ASSERT_TRUE(world.LoadSceneText(EmptyScene, "GameLaunch"));
    AudioManager& manager = Make();
    EXPECT_TRUE(audio.IsMusicPlaying());

    ASSERT_TRUE(world.LoadSceneText(EmptyScene, "SixDice"));
    manager.StopBgm(); // the game manager stops it after loading a table scene
    manager.SetBgmOn(false);
    EXPECT_EQ(world.GetPrefs().GetInt(PlayerPrefData::Music, -1), 0);
    // At a table the switch is stored as on but nothing starts; in the lobby below the same call
    // brings the music back.
    manager.SetBgmOn(true);
    EXPECT_EQ(world.GetPrefs().GetInt(PlayerPrefData::Music, -1), 1);
    EXPECT_FALSE(audio.IsMusicPlaying());

    ASSERT_TRUE(world.LoadSceneText(EmptyScene, "Lobby"));
    manager.PlayBgm(); // the game manager starts it after loading the lobby
    EXPECT_EQ(audio.Music(), "Audio/Music/LobbyMusic");
    manager.SetBgmOn(false);
    EXPECT_FALSE(audio.IsMusicPlaying());
    manager.SetBgmOn(true);
    EXPECT_EQ(audio.Music(), "Audio/Music/LobbyMusic");

    // A given clip becomes the music; with music off it is kept but does not start.
    manager.SetBgmOn(false);
    manager.PlayBgm("Audio/SlotsWin");
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(manager.bgmClip, "Audio/SlotsWin");
}

TEST_F(AudioManagerTest, BundleEffectsPlayOnlyFromALoadedBundle)
{
    AssetBundleManager& bundles = eng::Object::Create("Bundles").AddComponent<AssetBundleManager>();
    bool done = false;
    bundles.DownloadAssetBundles([&] { done = true; });
    world.Step(10);
    ASSERT_TRUE(done);
    AudioManager& manager = Make();

    manager.PlaySfx(std::string(AudioManager::Toggle));
    ASSERT_EQ(audio.OneShots().size(), 1u);
    EXPECT_EQ(audio.OneShots().back(), "Audio/select_sound");

    // After start-up only the Lobby bundle stays loaded: In Between sounds are missing, not a failure.
    world.ClearLog();
    // Each request logs its own failure: the first sound belongs to a bundle that is not loaded,
    // the second to no bundle. The count stays at the 1 from before.
    manager.PlaySfx(std::string(AudioManager::DiscardCard));
    manager.PlaySfx(std::string(AudioManager::SpinButtonSound));
    EXPECT_EQ(audio.OneShots().size(), 1u);
    EXPECT_TRUE(world.LogContains("Failed to load Asset Audio/fold from Inbetween"));
    EXPECT_TRUE(world.LogContains("Failed to load Asset Audio/SpinButton from None"));

    // With effects off a bundle effect is not even looked up.
    world.ClearLog();
    manager.SetSfxOn(false);
    manager.PlaySfx(std::string(AudioManager::Toggle));
    EXPECT_EQ(audio.OneShots().size(), 1u);
    EXPECT_FALSE(world.LogContains("Failed to load Asset"));
}

TEST(AudioManagerBundleTable, EffectsBelongToTheirBundles)
{
    using Type = AssetBundleManager::BundleType;
    // The lookup is by exact path: "audio/fold" has no bundle, although DiscardCard, which is
    // "Audio/fold", belongs to In Between.
    const std::vector<std::pair<std::string_view, Type>> cases = {
        {AudioManager::ClaimBonus, Type::Lobby},      {AudioManager::Toggle, Type::Lobby},
        {AudioManager::ButtonClick, Type::Lobby},     {AudioManager::BetSlider, Type::Inbetween},
        {AudioManager::DiscardCard, Type::Inbetween}, {AudioManager::UserWin, Type::Inbetween},
        {AudioManager::DealCard, Type::Inbetween},    {AudioManager::Draw, Type::Inbetween},
        {AudioManager::PlayerWin, Type::Inbetween},   {AudioManager::PlayerTurnStart, Type::Inbetween},
        {AudioManager::SpinButtonSound, Type::None},  {AudioManager::SixDiceUserWin, Type::None},
        {"audio/fold", Type::None},                   {"", Type::None},
    };
    for (const auto& [path, type] : cases) {
        EXPECT_EQ(AudioManager::GetBundleType(path), type) << path;
    }
}
