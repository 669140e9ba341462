// The header bar's in-house advertisement: the first advertised app that the device does not have, its
// logo (and banner) downloaded and shown in the "NativeAd" slot.

#include "lobby/HudUI.h"

#include "core/GameAnalytics.h"
#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "core/ScreenManager.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/HttpPicture.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UrlOpener.h"
#include "engine/services/Services.h"
#include "engine/services/ShareSheet.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// Picks one entry of the advertised list, fetches its pictures over several frames and puts it on
// the button inside the nativeAdIcon slot. ChooseInhouseAd records its choice in the shared
// GameData and starts DownloadAdIcons, which on success ends in SetInhouseAd; a later tap reaches
// OpenInhouseAd. The chosen index lives outside this component and the list can change between
// frames, so the later steps check the index against the list's current size before using it.
GameData& Data()
{
    return GameModelFactory::Instance().gameData;
}

bool IsAppInstalled(const std::string& bundleId)
{
    // Without current services the answer is false, so the app counts as missing and its entry can
    // be advertised.
    eng::Services* services = eng::Services::Current();
    return services != nullptr && services->Share().IsAppInstalled(bundleId);
}

bool HasBanner(const std::string& bannerURL)
{
    std::string lower(bannerURL);
    // The address may hold the word null in any letter case, so "NULL" also means no banner. The
    // lambda takes unsigned char because tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return !lower.empty() && lower != "null";
}

eng::Object* AdButton(const eng::Ref<eng::Object>& slot)
{
    eng::Object* object = slot.Get();
    return object != nullptr && object->ChildCount() > 0 ? object->GetChild(0) : nullptr;
}

} // namespace

void HudUI::ChooseInhouseAd()
{
    GameData& data = Data();
    // Cleared before the search, so a run that finds no entry leaves the flag off even if an
    // earlier run had set it.
    data.enableAdrotator = false;
    for (std::size_t i = 0; i < data.adRotatorDetails.size(); ++i) {
        const LobbyModel::AdRotatorDetails& entry = data.adRotatorDetails[i];
        // Server-given addresses are only taken from the web.
        if (!MiscHelper::IsPictureAddressAllowed(entry.logoURL)) {
            // A refused logo address skips only this entry. With entry 0 refused, entry 1
            // installed and entry 2 not installed, the index becomes 2.
            continue;
        }
        if (!IsAppInstalled(entry.bundleID)) {
            data.inhouseAdIndex = static_cast<std::int32_t>(i);
            data.enableAdrotator = true;
            break;
        }
    }
    if (data.enableAdrotator) {
        StartRoutine(DownloadAdIcons());
    } else if (eng::Object* button = AdButton(nativeAdIcon)) {
        if (auto* control = button->GetComponent<eng::Button>()) {
            control->SetInteractable(false);
        }
    }
}

eng::Routine HudUI::DownloadAdIcons()
{
    eng::HttpPicture* downloader = eng::HttpPicture::Current();
    // A negative index turns into a huge unsigned value, so the one comparison with the size
    // rejects it too.
    const auto index = static_cast<std::size_t>(Data().inhouseAdIndex);
    if (downloader == nullptr || index >= Data().adRotatorDetails.size()) {
        co_return;
    }
    // Copied rather than referenced, because the list may be replaced while the routine waits and
    // a reference would then dangle.
    const std::string logoURL = Data().adRotatorDetails[index].logoURL;
    const std::string bannerURL = Data().adRotatorDetails[index].bannerURL;
    // The callback holds its own shares of both objects, so it can still write to them if this
    // routine has ended before the download answers.
    auto result = std::make_shared<eng::HttpPicture::Result>();
    auto done = std::make_shared<bool>(false);
    const auto fetch = [&](const std::string& url) {
        *done = false;
        downloader->Download(url, eng::Ref<eng::Component>(this), [result, done](const eng::HttpPicture::Result& r) {
            eng::Log::Info("adrotator download " + r.url + " : " + r.error);
            *result = r;
            *done = true;
        });
    };
    fetch(logoURL);
    while (!*done) {
        co_await eng::NextFrame{};
    }
    // The index is checked again because frames have passed since the first check. A failed logo
    // download ends here and the slot stays as it was.
    if (!result->ok || index >= Data().adRotatorDetails.size()) {
        co_return;
    }
    adLogoSprite = result->sprite;
    // An absent or refused banner address only skips this block, and the ad is still shown with
    // its logo alone.
    if (HasBanner(bannerURL) && MiscHelper::IsPictureAddressAllowed(bannerURL)) {
        fetch(bannerURL);
        while (!*done) {
            co_await eng::NextFrame{};
        }
        if (!result->ok || index >= Data().adRotatorDetails.size()) {
            co_return;
        }
        adBannerSprite = result->sprite;
    }
    SetInhouseAd();
}

void HudUI::SetInhouseAd()
{
    eng::Log::Info("adrotator Setting Inhouse ad");
    const auto index = static_cast<std::size_t>(Data().inhouseAdIndex);
    eng::Object* button = AdButton(nativeAdIcon);
    if (button == nullptr || index >= Data().adRotatorDetails.size()) {
        return;
    }
    if (auto* image = button->GetComponent<eng::Image>()) {
        image->SetSprite(adLogoSprite);
    }
    if (auto* control = button->GetComponent<eng::Button>()) {
        control->SetInteractable(true);
    }
    // A button was found through nativeAdIcon above, so the reference is known to be set here.
    nativeAdIcon->SetActive(true);
}

void HudUI::OpenInhouseAd()
{
    const auto index = static_cast<std::size_t>(Data().inhouseAdIndex);
    if (index >= Data().adRotatorDetails.size()) {
        return;
    }
    const LobbyModel::AdRotatorDetails& entry = Data().adRotatorDetails[index];
    // With no banner picture there is nothing for the banner screen to show, so the tap goes
    // straight to the entry's web address and sends no event.
    if (adBannerSprite.empty()) {
        eng::Platform* platform = eng::Platform::Current();
        if (platform != nullptr && eng::UrlOpener::IsWebAddress(entry.redirectionURL)) {
            platform->urlOpener.Open(entry.redirectionURL);
        }
        return;
    }
    OpenScreen(ScreenManager::UIScreens::AdBanner);
    GameAnalytics::SendFtue(FtueManager::EventName::Lobby_Zelt_ad_click);
}
