/*
 * Switches music and sound effects by two flags that are read from the stored settings at creation
 * and written back by the setters. Effects take one of two routes: PlaySfxFromResources hands a
 * resource path to the output, while the one-argument PlaySfx first requires the clip to be found
 * in a loaded bundle. Wire connects the game manager's hooks to these methods.
 */
#include "core/AudioManager.h"

#include "core/GameManager.h"
#include "core/PlayerPrefData.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

#include <array>

ENG_REGISTER_COMPONENT(AudioManager);

void AudioManager::Wire(GameManager& gameManager)
{
    GameManager::Services& services = gameManager.services;
    services.playEffect = [](const std::string& path) {
        if (AudioManager* audio = AudioManager::Existing()) {
            audio->PlaySfxFromResources(path);
        }
    };
    services.playBackgroundMusic = [] {
        if (AudioManager* audio = AudioManager::Existing()) {
            audio->PlayBgm();
        }
    };
    services.stopBackgroundMusic = [] {
        if (AudioManager* audio = AudioManager::Existing()) {
            audio->StopBgm();
        }
    };
}

void AudioManager::OnCreate()
{
    Singleton<AudioManager>::OnCreate();
    if (isDuplicateInstanceBeingDestroyed) {
        return;
    }
    // The flags must be read before PlayBgm, which tests isBgmOn; its initial true would otherwise
    // start music that is switched off.
    isBgmOn = PlayerPrefData::GetIntValue(PlayerPrefData::Music, 1) != 0;
    isSfxOn = PlayerPrefData::GetIntValue(PlayerPrefData::Sound, 1) != 0;
    PlayBgm(bgmClip);
}

void AudioManager::ReadProperties(eng::Properties& properties)
{
    Singleton<AudioManager>::ReadProperties(properties);
    properties.Read("bgmClip", bgmClip);
}

void AudioManager::PlayBgm(std::string_view bgm)
{
    if (!bgm.empty()) {
        // The argument may view bgmClip itself, as in OnCreate, so its text is copied to a
        // temporary before the member is replaced.
        bgmClip = std::string(bgm);
    }
    // While music is playing, a new clip is only remembered; it is heard at the next PlayBgm after
    // a StopBgm.
    if (isBgmOn && !Output().IsMusicPlaying() && !bgmClip.empty()) {
        Output().PlayMusic(bgmClip);
    }
}

void AudioManager::StopBgm()
{
    Output().StopMusic();
}

void AudioManager::StopLoopSFX()
{
    Output().StopLoop();
}

void AudioManager::SetBgmOn(bool isOn)
{
    isBgmOn = isOn;
    std::string scene;
    if (eng::SceneManager* scenes = eng::SceneManager::Current()) {
        scene = scenes->ActiveSceneName();
    }
    // Without a scene manager the name stays empty, which leads to the stop branch. The setting is
    // stored as chosen either way.
    if (isOn && (scene == GameManager::SceneLobby || scene == GameManager::SceneLaunch)) {
        PlayBgm();
    } else {
        StopBgm();
    }
    PlayerPrefData::SetIntValue(PlayerPrefData::Music, isOn ? 1 : 0);
}

void AudioManager::SetSfxOn(bool isOn)
{
    isSfxOn = isOn;
    if (!isOn) {
        // The flag only blocks new effects, so those already sounding are cut here.
        Output().StopOneShots();
        Output().StopLoop();
    }
    PlayerPrefData::SetIntValue(PlayerPrefData::Sound, isOn ? 1 : 0);
}

void AudioManager::PlaySfxFromResources(std::string_view fileName, bool isLoop, float playDelay)
{
    if (isSfxOn) {
        // Passing all three arguments selects the overload that plays by path; fileName alone
        // would select the bundle lookup.
        PlaySfx(fileName, isLoop, playDelay);
    }
}

void AudioManager::PlaySfx(std::string_view clip, bool isLoop, float playDelay)
{
    if (!isSfxOn || clip.empty()) {
        return;
    }
    if (isLoop) {
        Output().PlayLoop(clip, playDelay);
    } else {
        Output().PlayOneShot(clip);
    }
}

void AudioManager::PlaySfx(std::string_view fileName)
{
    if (!isSfxOn) {
        return;
    }
    // "Audio/fold" maps to Inbetween, for example, so it plays only while that bundle is loaded
    // and has the clip.
    const AssetBundleManager::BundleType bundle = GetBundleType(fileName);
    AssetBundleManager* bundles = AssetBundleManager::Existing();
    std::shared_ptr<const AssetBundleManager::Asset> clip;
    if (bundles != nullptr) {
        clip = bundles->GetAsset(bundle, fileName, "AudioClip");
    } else {
        eng::Log::Warning("Failed to load Asset " + std::string(fileName) + " from " +
                          std::string(AssetBundleManager::BundleTypeName(bundle)));
    }
    if (clip) {
        Output().PlayOneShot(clip->name);
    }
}

AssetBundleManager::BundleType AudioManager::GetBundleType(std::string_view fileName)
{
    // Full paths are compared, and one in neither table, such as SpinButtonSound, gives None. A
    // new bundled effect needs an entry here.
    static constexpr std::array<std::string_view, 3> lobby = {ClaimBonus, Toggle, ButtonClick};
    static constexpr std::array<std::string_view, 7> inbetween = {BetSlider, DiscardCard, UserWin, DealCard,
                                                                  Draw,      PlayerWin,   PlayerTurnStart};
    for (std::string_view path : lobby) {
        if (fileName == path) {
            return AssetBundleManager::BundleType::Lobby;
        }
    }
    for (std::string_view path : inbetween) {
        if (fileName == path) {
            return AssetBundleManager::BundleType::Inbetween;
        }
    }
    return AssetBundleManager::BundleType::None;
}
