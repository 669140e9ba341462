#pragma once

#include "core/AssetBundleManager.h"
#include "core/Singleton.h"

#include "engine/audio/AudioSystem.h"

#include <string>
#include <string_view>

namespace eng {
class Properties;
}
class GameManager;

// The game's sound: the background music and the sound effects, switched on and off by the stored
// settings "Music" and "Sound". A whole-run component of the launch scene.
//
// The three players are the channels of the engine's sound output (eng::AudioSystem): the music channel
// (`bgmSource`, looping), the one-shot channels (`sfxSource`, effects overlap) and the looping-effect
// channel (`loopSFXSource`, one effect at a time). A clip is named by its extension-less resource path; a
// missing clip plays nothing. The output plays clips by resource path, so a clip taken from a bundle
// plays the resource of its asset name: the bundle decides whether it plays.
class AudioManager : public Singleton<AudioManager> {
public:
    static constexpr std::string_view ButtonClick = "Audio/select_any_icon";
    static constexpr std::string_view Toggle = "Audio/select_sound";
    static constexpr std::string_view ClaimBonus = "Audio/daily_bonus_coins";
    static constexpr std::string_view PlayerTurnStart = "Audio/active_player_turn";
    static constexpr std::string_view BetSlider = "Audio/bet_jack_plus_minus1";
    static constexpr std::string_view DealCard = "Audio/card_picking_sound";
    static constexpr std::string_view Draw = "Audio/dealer_sound";
    static constexpr std::string_view DiscardCard = "Audio/fold";
    static constexpr std::string_view UserWin = "Audio/winning_game";
    static constexpr std::string_view PlayerWin = "Audio/close_call_sound";
    static constexpr std::string_view SpinButtonSound = "Audio/SpinButton";
    static constexpr std::string_view ReelSpinning = "Audio/ReelSpinning";
    static constexpr std::string_view SlotsBigWin = "Audio/SlotsWin";
    static constexpr std::string_view InbetweenPlayerTurn = "Audio/Inbetween/PlayerTurn";
    static constexpr std::string_view SlotsWelcome = "Audio/Slots/SlotsWelcome";
    static constexpr std::string_view SpinTheSlot = "Audio/Slots/SpinTheSlot";
    static constexpr std::string_view SlotsLine = "Audio/Slots/SlotsLine";
    static constexpr std::string_view PlaceBets1 = "Audio/SixDice/PlaceBets1";
    static constexpr std::string_view PlaceBets2 = "Audio/SixDice/PlaceBets2";
    static constexpr std::string_view SixDiceUserWin = "Audio/SixDice/winning_game";
    static constexpr std::string_view SixDiceBettingClosed = "Audio/SixDice/BettingClosed";
    // A gift's sound is this prefix followed by the gift's name.
    static constexpr std::string_view GiftSoundPrefix = "Audio/Gifts/";

    // Points the game manager's sound hooks (screen effects, the scene music) at the recorded sound manager,
    // looked up at each call: without one they play nothing.
    static void Wire(GameManager& gameManager);

    void OnCreate() override;
    // "bgmClip": the music's resource path.
    void ReadProperties(eng::Properties& properties) override;

    // An empty clip keeps the current music. Starts it when music is on and it is not playing already.
    void PlayBgm(std::string_view bgm = {});
    void StopBgm();
    void StopLoopSFX();
    // Music resumes only in the scenes "Lobby" and "GameLaunch"; elsewhere switching it on keeps it silent.
    void SetBgmOn(bool isOn);
    void SetSfxOn(bool isOn);

    void PlaySfxFromResources(std::string_view fileName, bool isLoop = false, float playDelay = 0.0f);
    // Not looping: once, at once (the delay is not used). Looping: replaces the looping effect and starts
    // after playDelay seconds.
    void PlaySfx(std::string_view clip, bool isLoop, float playDelay);
    // Once, the clip of that name from the bundle of the bundle effect table.
    void PlaySfx(std::string_view fileName);

    static AssetBundleManager::BundleType GetBundleType(std::string_view fileName);

    eng::AudioSystem& Output() const { return eng::AudioSystem::Current(); }

    bool isBgmOn = true;
    bool isSfxOn = true;
    std::string bgmClip = "Audio/Music/LobbyMusic";
};
