// The store, video, advertisement, leaderboard and Slots commands of the lobby interpreter.

#include "net/LobbyServerResponse.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/LobbyModel.h"
#include "core/ScreenManager.h"
#include "core/UserDetails.h"
#include "engine/core/Log.h"
#include "net/SessionBalance.h"
#include "net/WireGrammar.h"

namespace {

using WG = WireGrammar;
using Items = std::vector<std::string_view>;

} // namespace

bool LobbyServerResponse::OnIAPProductIds(std::string_view line)
{
    std::vector<std::string>& ids = Data().iapProductIds;
    ids.clear();
    for (std::string_view id : WG::Split(WG::Payload(WG::SplitLine(line)), ',')) {
        ids.emplace_back(id);
    }
    if (Services().startStore) {
        Services().startStore();
    }
    return true;
}

bool LobbyServerResponse::OnIAPUpdateAck(std::string_view line)
{
    if (GameManager* manager = Manager()) {
        manager->shopClicked = false;
    }
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
    const std::string_view status = items.front();
    // The product id matters only to a success; a failure without it still ends the purchase.
    const std::string productId(WG::TryField(items, 1).value_or(std::string_view()));
    // Only the server's explicit success counts: an error or a pending status is not a purchase.
    const bool success = EqualsIgnoreCase(status, "success");
    if (Services().clearPurchaseReportInProgress) {
        Services().clearPurchaseReportInProgress(!success, productId);
    }
    if (!success) {
        SessionBalance::PurchaseRefused();
        Dialog("", "Purchase Failed", "OK", nullptr);
    }
    if (success) {
        GameData& data = Data();
        if (data.saleData && data.saleData->bundleIdentifier == productId) {
            data.saleData.reset();
            // The header's SALE button follows the offer.
            Raise(CustomEventManager::CustomEvents::UpdateHudDetails);
            try {
                if (ScreenManager* screens = ScreenManager::Instance(); screens != nullptr && screens->checkForSalePopup()) {
                    screens->GoBack();
                }
            } catch (const std::exception& e) {
                eng::Log::Error(std::string("server responce iap exception:") + e.what());
            }
        }
        // A replayed or unmatched acknowledgement credits nothing, so it tells the player nothing.
        if (Services().confirmPurchase && Services().confirmPurchase(productId)) {
            Dialog("", "Purchase Success", "OK", nullptr);
        }
    }
    LeavePause();
    // Each acknowledgement lets the next purchase still waiting on this session go out.
    ReportPendingPurchases(true);
    return true;
}

bool LobbyServerResponse::OnIAPStatus(std::string_view line)
{
    if (LoadedScene() == GameManager::SceneSlots) {
        const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), ':');
        if (items.size() > 2) {
            const std::int64_t chips = WG::TryInt64(items[1]).value_or(0);
            // Counted once, whichever of the purchase's balance line and this answer came first.
            SessionBalance::PurchaseAnswered(chips);
            if (Services().addSlotsChips) {
                Services().addSlotsChips(chips);
            }
        }
    } else {
        // Outside the machine the figure waits for the purchase's balance line.
        SessionBalance::PurchaseHeard();
    }
    Raise(CustomEventManager::CustomEvents::UpdatePurchaseChips);
    return true;
}

bool LobbyServerResponse::OnWatchVideoAck(std::string_view line)
{
    const Items items = WG::Split(WG::Payload(WG::SplitLine(line)), '@');
    if (Services().videoReportAcknowledged) {
        Services().videoReportAcknowledged();
    }
    if (EqualsIgnoreCase(items.front(), "fail")) {
        Dialog("", "Failed to add chips", "OK", nullptr);
    } else {
        // The popup is the lobby's: an answer that comes during the launch or at a table waits for it.
        const std::int32_t chips = WG::FloatInt(WG::Field(items, 2));
        User().rewardVideoChips = chips;
        LobbyModel::Instance().ShowInLobby([chips] {
            User().rewardVideoChips = chips;
            ShowScreen(ScreenManager::UIScreens::VideoReward);
        });
    }
    LeavePause();
    return true;
}

bool LobbyServerResponse::OnVideoRewardChips(std::string_view line)
{
    const Items fields = WG::Split(WG::Payload(WG::SplitLine(line)), ',');
    Data().videoRewardChips = WG::Amount(ValueAt(fields, 0));
    return true;
}

bool LobbyServerResponse::OnAdsSwitch(std::string_view line)
{
    const std::string_view payload = WG::Payload(WG::SplitLine(line));
    GameData& data = Data();
    data.videoAdsOrder.clear();
    data.nativeAdsOrder.clear();
    for (std::string_view group : WG::Split(payload, '~')) {
        const Items parts = WG::Split(group, '@');
        const std::string_view name = parts[0];
        if (name != "logo" && name != "VIDEO") {
            continue;
        }
        for (std::string_view entry : WG::Split(WG::Field(parts, 1), ',')) {
            const std::optional<std::string_view> value = WG::TryPositional(entry);
            if (!value || *value != "true") {
                continue;
            }
            const std::string key(entry.substr(0, entry.find(':')));
            if (name == "logo") {
                // The in-house rotator is on only when it leads the logo networks.
                if (key == "adRotator" && data.nativeAdsOrder.empty()) {
                    data.enableAdrotator = true;
                }
                data.nativeAdsOrder.push_back(key);
            } else {
                data.videoAdsOrder.push_back(key);
            }
        }
    }
    if (Services().startAdManager) {
        Services().startAdManager();
    }
    return true;
}

bool LobbyServerResponse::OnLeaderboardAck(std::string_view line)
{
    Raise(CustomEventManager::CustomEvents::LeaderboardDataReceived,
          {std::string(WG::Payload(WG::SplitLine(line)))});
    return true;
}

bool LobbyServerResponse::OnLeaderboardEnd(std::string_view)
{
    Raise(CustomEventManager::CustomEvents::LeaderboardEnded);
    return true;
}

bool LobbyServerResponse::OnLeaderboardReward(std::string_view line)
{
    Data().leaderboardReward = std::string(WG::Payload(WG::SplitLine(line)));
    return true;
}

bool LobbyServerResponse::OnAmateurLeaderboardReward(std::string_view line)
{
    Data().amateurLeaderboardReward = std::string(WG::Payload(WG::SplitLine(line)));
    return true;
}

bool LobbyServerResponse::OnSlots(std::string_view line)
{
    // A spin result that arrives after the player left the slot machine belongs to no spin.
    const GameManager* manager = Manager();
    const WG::Line parts = WG::SplitLine(line);
    if (manager != nullptr && manager->GetGameState() == GameManager::GameState::MainMenu) {
        if (Services().settleSlotsAnswer) {
            Services().settleSlotsAnswer(parts.command);
        }
        return false;
    }
    if (Services().readSlotsCommand) {
        Services().readSlotsCommand(parts.command, WG::Payload(parts));
    }
    return true;
}
