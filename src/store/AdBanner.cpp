/*
 * Shows the picture of the advertisement that GameData's index selects and hands a tap on it to
 * the game's URL service. Showing and tapping each look the advertisement up afresh, so both
 * follow the index as it stands at that moment. The picture address and the link go through the
 * same address check.
 */
#include "store/AdBanner.h"

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/HttpPicture.h"
#include "store/StoreWidgets.h"

ENG_REGISTER_COMPONENT(AdBanner);

namespace {

const LobbyModel::AdRotatorDetails* CurrentAdvertisement()
{
    const GameData& data = GameModelFactory::Instance().gameData;
    // The sign is tested before the cast, because -1 as a size_t would be a huge number; with
    // three entries only 0 to 2 pass.
    if (data.inhouseAdIndex < 0 || static_cast<std::size_t>(data.inhouseAdIndex) >= data.adRotatorDetails.size()) {
        return nullptr;
    }
    return &data.adRotatorDetails[static_cast<std::size_t>(data.inhouseAdIndex)];
}

} // namespace

bool AdBanner::IsOpenableLink(const std::string& url)
{
    return MiscHelper::IsPictureAddressAllowed(url);
}

void AdBanner::OnShow()
{
    PopupMenuBase::OnShow();
    const LobbyModel::AdRotatorDetails* advertisement = CurrentAdvertisement();
    eng::HttpPicture* downloader = eng::HttpPicture::Current();
    if (advertisement == nullptr || downloader == nullptr || !MiscHelper::IsPictureAddressAllowed(advertisement->bannerURL)) {
        return;
    }
    // Downloaded pictures are kept as sprites under their address, so a second show costs nothing.
    eng::Ref<AdBanner> self(this);
    // The popup may be gone when the result arrives, so the callback reaches it through the
    // reference and tests it first. A failed download leaves the sprite as it was.
    downloader->Download(advertisement->bannerURL, eng::Ref<eng::Component>(this), [self](const eng::HttpPicture::Result& result) {
        if (AdBanner* popup = self.Get(); popup != nullptr && result.ok) {
            StoreWidgets::SetSprite(popup->GetObject(), "Banner", result.sprite);
        }
    });
}

void AdBanner::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    if (name != "Banner") {
        return;
    }
    const LobbyModel::AdRotatorDetails* advertisement = CurrentAdvertisement();
    if (advertisement == nullptr) {
        return;
    }
    if (!IsOpenableLink(advertisement->redirectionURL)) {
        eng::Log::Warning("In-house advertisement link refused: not a web address");
        return;
    }
    GameManager* manager = GameManager::Existing();
    if (manager != nullptr && manager->services.openUrl) {
        manager->services.openUrl(advertisement->redirectionURL);
    }
}
