#include "engine/audio/SilentAudio.h"
#include "engine/assets/Resources.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every sound path the game plays has a clip.
TEST(AudioSystem, EverySoundTheGameNamesHasAClip)
{
    const std::vector<std::string> paths = {
        "Audio/select_any_icon", "Audio/select_sound", "Audio/daily_bonus_coins", "Audio/active_player_turn",
        "Audio/bet_jack_plus_minus1", "Audio/card_picking_sound", "Audio/dealer_sound", "Audio/fold",
        "Audio/winning_game", "Audio/close_call_sound", "Audio/SpinButton", "Audio/ReelSpinning", "Audio/SlotsWin",
        "Audio/Inbetween/PlayerTurn", "Audio/Slots/SlotsWelcome", "Audio/Slots/SpinTheSlot", "Audio/Slots/SlotsLine",
        "Audio/SixDice/PlaceBets1", "Audio/SixDice/PlaceBets2", "Audio/SixDice/winning_game",
        "Audio/SixDice/BettingClosed", "Audio/Music/LobbyMusic",
    };
    // Checks only that a file is found for the path; nothing is decoded or played here.
    for (const auto& path : paths) {
        EXPECT_TRUE(eng::Resources::Exists(path)) << path;
    }
}

TEST(AudioSystem, SilentTwinKeepsChannelStateAndCountsLoopDelaysInGameTime)
{
    HeadlessWorld world;
    eng::SilentAudio audio;
    eng::AudioSystem::Scope scope(audio, &world.App());
    EXPECT_EQ(&eng::AudioSystem::Current(), &audio);

    // A missing clip returns false and is not recorded, which is why three calls leave two
    // one-shots.
    EXPECT_FALSE(audio.PlayOneShot("Audio/no_such_clip"));
    EXPECT_TRUE(audio.PlayOneShot("Audio/select_sound"));
    EXPECT_TRUE(audio.PlayOneShot("Audio/select_sound"));
    EXPECT_EQ(audio.OneShots().size(), 2u);

    EXPECT_TRUE(audio.PlayMusic("Audio/Music/LobbyMusic"));
    EXPECT_TRUE(audio.IsMusicPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());

    // A looping effect with a delay waits that much game time; a new one replaces it.
    EXPECT_TRUE(audio.PlayLoop("Audio/ReelSpinning", 1.1));
    // 1.0 s is short of the 1.1 s delay, so the loop is still waiting; the next 0.2 s carry it
    // past.
    world.Advance(1.0);
    EXPECT_TRUE(audio.LoopPending());
    world.Advance(0.2);
    EXPECT_FALSE(audio.LoopPending());
    EXPECT_TRUE(audio.PlayLoop("Audio/SpinButton"));
    EXPECT_EQ(audio.Loop(), "Audio/SpinButton");
    audio.StopLoop();
    EXPECT_FALSE(audio.IsLoopPlaying());
}

// The mixer output on SDL's dummy audio driver: real decoding and channel use without a sound card.
TEST(AudioSystem, MixerPlaysClipsOnItsChannels)
{
    // Has to be set before SdlAudio is constructed, because SDL picks its driver when audio is
    // initialised. The last argument replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    HeadlessWorld world;
    eng::SdlAudio audio;
    if (!audio.Ok()) {
        GTEST_SKIP() << "no SDL audio driver available";
    }
    eng::AudioSystem::Scope scope(audio, &world.App());
    EXPECT_TRUE(audio.PlayOneShot("Audio/daily_bonus_coins"));
    EXPECT_FALSE(audio.PlayOneShot("Audio/no_such_clip"));
    EXPECT_TRUE(audio.PlayMusic("Audio/Music/LobbyMusic"));
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_TRUE(audio.PlayLoop("Audio/ReelSpinning", 0.5));
    // A loop counts as playing while it still waits for its delay, and the answer must stay the
    // same once the 0.5 s have passed.
    EXPECT_TRUE(audio.IsLoopPlaying());
    world.Advance(0.6);
    EXPECT_TRUE(audio.IsLoopPlaying());
    audio.SetPaused(true);
    audio.SetPaused(false);
    audio.StopLoop();
    EXPECT_FALSE(audio.IsLoopPlaying());
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
}

} // namespace
