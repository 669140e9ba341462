#pragma once

#include "core/CustomEventManager.h"
#include "core/UIScreen.h"

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class Slider;
class Text;
}

// The loader of the launch scene: waits 2 s, starts the connection, then fills a progress bar from three
// weighted parts (asset bundles, game data, login data) and moves on when the bar is full.
//
// Contract: the bundle loading and the bar routine start at most once per loader life, and the end of
// loading (LoadNextScene) runs at most once, whatever order the connection, the Login state and the
// bundles arrive in. All arithmetic of the bar is single precision, so a part that is done shows exactly
// its share ("65%", "85%", "100%"). The lobby connection times every step of the sign-in, the league answer
// included, in every scene: one that stalls closes the connection, which brings the NETWORK dialog (RETRY /
// PLAY OFFLINE) over the loader.
class LoaderUI : public UIScreen {
public:
    void ReadProperties(eng::Properties& properties) override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnFirstFrame() override;
    // The back key is ignored on the loader.
    void GoBack() override;

    void OnGameStateChanged(const CustomEventManager::Args& args);
    void ResponseReceivedFromServer(const CustomEventManager::Args& args);
    void LoadContent(bool reconnecting);
    void OnAssetBundlesDownloadComplete();
    void LoadNextScene();

    // One step of the bar towards the current target over `deltaTime` seconds; true once the bar is full
    // (the step that sees it full loads the next scene).
    bool StepLoadingBar(float deltaTime);
    float BarValue() const;

    eng::Ref<eng::Slider> loadingBar;
    float loadingBarTarget = 0.0f;
    float assetBundleProgressWeightage = 0.65f;
    float gameDataProgressWeightage = 0.2f;
    float loginProgressWeightage = 0.15f;
    float assetBundleProgress = 0.0f;
    float gameDataProgress = 0.0f;
    float loginProgress = 0.0f;

private:
    eng::Routine EstablishConnection(double delay);
    eng::Routine LoadingBarProgress();
    void SetBar(float value);

    eng::Ref<eng::Text> percentageText;
    // The bar's value when no slider is set (a loader without its bar still counts and moves on).
    float barWithoutSlider = 0.0f;
    bool contentLoadStarted = false;
    bool nextSceneLoaded = false;
};
