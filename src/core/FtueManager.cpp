/*
 * Sends a named user action to the lobby server when the game manager's flags allow it.
 * sendUserActionsToServer resolves the event's name, picks the type to send from isFirstLaunch and
 * the flag strings, and drops the event if no type fits or there is no lobby socket. Wire offers
 * one fixed event, the slots cancel click, as a hook in the game manager's services.
 */
#include "core/FtueManager.h"

#include "core/GameManager.h"
#include "net/LobbyServerRequest.h"
#include "net/SocketManager.h"

#include <array>
#include <string>

namespace {

constexpr std::array<std::string_view, FtueManager::EventNameCount> EventNames = {
#define CASINO_FTUE_EVENT_TEXT(name) #name,
    CASINO_FTUE_EVENT_NAMES(CASINO_FTUE_EVENT_TEXT)
#undef CASINO_FTUE_EVENT_TEXT
};

} // namespace

std::string_view FtueManager::EventNameText(EventName eventName)
{
    const auto index = static_cast<std::size_t>(static_cast<std::int32_t>(eventName));
    return index < EventNames.size() ? EventNames[index] : std::string_view();
}

FtueManager::FtueManager(const GameManager& owner)
    : gameManager(owner)
{
}

void FtueManager::Wire(GameManager& gameManager)
{
    eng::Ref<GameManager> owner(&gameManager);
    gameManager.services.sendSlotsCancelFtue = [owner] {
        const GameManager* manager = owner.Get();
        // ftueManager is tested at each call because the hook can be set before that manager is
        // made.
        if (manager != nullptr && manager->ftueManager) {
            manager->ftueManager->sendUserActionsToServer("FTUE", EventName::Slots_cancel_btn_click);
        }
    };
}

void FtueManager::sendUserActionsToServer(std::string_view type, EventName eventName) const
{
    const std::string_view name = EventNameText(eventName);
    if (name.empty()) {
        return;
    }
    std::string sentType;
    // After the first launch the passed type is ignored: "FTUE" goes out as "RTUE" if ux_rtue is
    // exactly "true" and is dropped otherwise. On the first launch each type needs its own flag,
    // and an unknown type leaves sentType empty.
    if (!gameManager.isFirstLaunch) {
        if (gameManager.ux_rtue == "true") {
            sentType = "RTUE";
        }
    } else if (type == "FTUE" && gameManager.Ux_fute == "true") {
        sentType = "FTUE";
    } else if (type == "FTUE_TECH" && gameManager.Ux_fute_tech == "true") {
        sentType = "FTUE_TECH";
    }
    if (sentType.empty()) {
        return;
    }
    if (LobbyServerRequest* lobby = SocketManager::Instance().lobbySocket.get()) {
        lobby->SendFTUEEvent(sentType, std::string(name));
    }
}
