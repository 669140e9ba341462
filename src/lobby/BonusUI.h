#pragma once

#include "core/PopupMenuBase.h"
#include "net/LobbySession.h"
#include "net/SessionBalance.h"

#include <cstdint>
#include <memory>
#include <string>

// The bonus popup: shows the chips of a timed bonus or of a pending daily, hourly, login or referral bonus;
// closing it in any way collects the bonus (balance, chip flight into the header, "grabBonus#").
//
// Contract: the popup collects the amount it showed, taken when it opened, so a later answer that writes
// UserDetails bonusChips cannot change what this popup credits. A timed bonus that arrives while a reward
// popup is on screen (or in a scene without this popup) joins the lobby model's pending bonuses and opens
// after those before it. Hidden without its collect (replaced, or gone with its scene), the popup gives its
// bonus back to the lobby model's queue. Whether collecting sends "grabBonus#" is decided by each opening:
// always for a timed bonus, per kind for a pending one.
class BonusUI : public PopupMenuBase {
public:
    static constexpr const char* CollectSound = "Audio/daily_bonus_coins";
    static constexpr const char* GrabBonusRequest = "grabBonus#";
    static constexpr float LobbyCloseDelay = 0.55f;
    // The notice of a timed bonus granted where no bonus popup is (a table).
    static constexpr const char* WaitsInLobbyNotice = "Your bonus is waiting for you in the lobby";
    static constexpr float WaitsInLobbyNoticeSeconds = 2.5f;

    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnClick(const std::string& name) override;
    void GoBack() override;

    void CollectBonus();

    // Points the lobby model's bonus presenter and the interpreter's referee-bonus hook at the popup of the
    // running scene, found at each call (the popup need not have been shown yet). The header bar wires
    // them when the lobby is created.
    static void Wire();
    // The popup of the running scene, or null (a scene without one).
    static BonusUI* Existing();
    // The lobby granted the timed bonus (UserDetails bonusChips and bonusCoins): open the popup, or keep
    // the bonus as a pending one while a reward popup is on screen or the scene has no popup.
    static void ShowTimedBonus();
    // A pending bonus of the lobby model (its amounts already in UserDetails); the lobby model opens it only
    // while no reward popup is on screen.
    void ShowPendingBonus(bool sendCollectRequest);
    bool IsShowingPendingBonus() const;
    // The pending bonus on screen turned out to be paid already (the lobby had heard its collect): the popup
    // closes without crediting or asking anything.
    void Withdraw();

    bool shouldSendGrabBonus = true;
    bool isPendingBonus = false;

private:
    struct Amount {
        std::int64_t chips = 0;
        std::int32_t coins = 0;
    };
    void Open();
    void ShowAmount();
    bool InLobby() const;
    // The bonus on screen goes back to the queue uncollected.
    void GiveBack();
    static void QueueTimedBonus(Amount amount);
    // How the collect about to be written is taken back should the lobby never answer it.
    LobbySession::Unheard UnheardCollect() const;

    Amount shown;
    // The shown bonus was collected; the popup is on its way out.
    bool collected = false;
    // The collect about to be written, in the session's balance once it is credited.
    std::shared_ptr<SessionBalance::Id> collectLine;
};
