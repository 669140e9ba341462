/*
 * On the first frame this either opens the main menu at once or starts the video. A finished,
 * failed or tapped-away video ends in OnVideoFinish, which marks the run as played, drops the
 * listeners, hides the object and opens the menu. OnCreate has to find the player first, because
 * OnFirstFrame subscribes to it before calling Play.
 */
#include "core/VideoPlay.h"

#include "core/GameModelFactory.h"
#include "core/ScreenManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/video/VideoPlayer.h"

ENG_REGISTER_COMPONENT(VideoPlay);

// Static, so it outlives the component: a later instance in the same run goes straight to the
// menu.
bool VideoPlay::isPlayed = false;

namespace {

// The first object with that name in the loaded scenes (persistent roots first), inactive ones included.
eng::Object* FindNamed(eng::Object& object, std::string_view name)
{
    if (object.Name() == name) {
        return &object;
    }
    for (const auto& child : object.Children()) {
        if (eng::Object* found = FindNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void VideoPlay::OnCreate()
{
    eng::Object* video = FindNamed(GetObject(), "Video");
    // The component's own subtree wins; the scene roots are searched only when it holds no such
    // object.
    if (eng::SceneManager* scenes = eng::SceneManager::Current(); video == nullptr && scenes != nullptr) {
        for (eng::Object* root : scenes->Roots()) {
            if ((video = FindNamed(*root, "Video")) != nullptr) {
                break;
            }
        }
    }
    if (video != nullptr) {
        videoPlayer = eng::Ref<eng::VideoPlayer>(video->GetComponent<eng::VideoPlayer>());
    }
}

void VideoPlay::OnFirstFrame()
{
    videoPlayFlag = GameModelFactory::Instance().gameData.splashSwitch;
    if (!videoPlayFlag) {
        // Nothing plays, so the idle video surface must not cover the menu.
        GetObject().SetActive(false);
        ShowMainMenu();
        return;
    }
    if (isPlayed) {
        OnVideoFinish();
        return;
    }
    eng::VideoPlayer* player = videoPlayer.Get();
    if (player == nullptr) {
        OnVideoError("no video player on the object \"Video\"");
        return;
    }
    // The listeners hold a Ref rather than `this` and do nothing once it no longer resolves.
    eng::Ref<VideoPlay> self(this);
    finishedListener = player->onFinished.AddListener([self] {
        if (VideoPlay* play = self.Get()) {
            play->OnVideoFinish();
        }
    });
    errorListener = player->onError.AddListener([self](const std::string& message) {
        if (VideoPlay* play = self.Get()) {
            play->OnVideoError(message);
        }
    });
    player->Play();
}

void VideoPlay::OnFrame()
{
    // The flag stays false until OnFirstFrame sets it, so an earlier tap, or one with the splash
    // switched off, does nothing.
    if (!videoPlayFlag || !eng::Input::PointerPressedThisFrame()) {
        return;
    }
    if (eng::VideoPlayer* player = videoPlayer.Get()) {
        player->Stop();
    }
    OnVideoFinish();
}

void VideoPlay::OnVideoFinish()
{
    isPlayed = true;
    // Done before the menu opens, so a later event from the player cannot run this again.
    Unsubscribe();
    GetObject().SetActive(false);
    ShowMainMenu();
}

void VideoPlay::OnVideoError(const std::string& message)
{
    eng::Log::Error("Video Player Error: " + message);
    // A failed video counts as played, so the player still reaches the menu.
    OnVideoFinish();
}

void VideoPlay::OnDestroyed()
{
    Unsubscribe();
}

void VideoPlay::Unsubscribe()
{
    if (eng::VideoPlayer* player = videoPlayer.Get()) {
        if (finishedListener >= 0) {
            player->onFinished.RemoveListener(finishedListener);
        }
        if (errorListener >= 0) {
            player->onError.RemoveListener(errorListener);
        }
    }
    // -1 means not subscribed, which makes a second call, such as the one from OnDestroyed,
    // harmless.
    finishedListener = -1;
    errorListener = -1;
}

void VideoPlay::ShowMainMenu()
{
    if (ScreenManager* screens = ScreenManager::Instance()) {
        screens->ShowUIScreen(ScreenManager::UIScreens::MainMenu, true);
    }
}
