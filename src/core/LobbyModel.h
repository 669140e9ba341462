#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Sprite;
}

// Rewards that arrived while they could not be shown: the queue of pending bonuses, shown one popup at a
// time in arrival order, and the pending level-up. Also the Slots tap counter. One copy lives for the run.
class LobbyModel {
public:
    enum class BonusType : std::int32_t {
        Welcome = 0,
        Daily = 1,
        Hourly = 2,
        Login = 3,
        Leaderboard = 4,
        Referral = 5,
    };

    // One pending bonus. For a Leaderboard bonus `miscellaneous` holds the leaderboard rank.
    class BonusData {
    public:
        BonusData(BonusType type, std::int32_t chipAmount, std::int32_t coinAmount,
                  std::optional<std::int32_t> misc = std::nullopt);

        BonusType bonusType;
        std::int32_t chips;
        std::int32_t coins;
        std::optional<std::int32_t> miscellaneous;
        // Set by the queue: tells an entry from an equal one, so the popup's collect removes its own.
        std::uint64_t id = 0;
        // Listed by a sign-in answer: the next sign-in's answer says again whether it is still owed.
        bool fromSignIn = false;
        // A referral bonus the lobby asked the player to claim: its collect sends the collect request.
        bool claimed = false;
        // A timed bonus the lobby granted that waits uncollected: until its collect the lobby still owes it,
        // so a sign-in that owes a bonus of its kind stands for it.
        bool timedGrant = false;
    };

    // A level-up (and possibly a league-up) held until the header bar can show it; each part only moves up.
    class LevelUpData {
    public:
        // Replaces level and rewards only for a greater level.
        void SetLevelUpData(std::int32_t level, std::int32_t rewardChips, std::int32_t rewardCoins);
        // Replaces the league part only for a greater league index.
        void SetLeagueUpData(std::int32_t leagueIndex, std::int32_t leagueReward);

        std::int32_t Level = 0;
        std::int32_t RewardChips = 0;
        std::int32_t RewardCoins = 0;
        // -1: no league-up.
        std::int32_t LeagueIndex = -1;
        std::int32_t LeagueReward = -1;
    };

    // One in-house advertisement; the pictures are downloaded later and stay empty until then.
    class AdRotatorDetails {
    public:
        std::string name;
        std::string logoURL;
        std::string bannerURL;
        std::string bundleID;
        std::string redirectionURL;
        std::shared_ptr<eng::Sprite> logo;
        std::shared_ptr<eng::Sprite> banner;
    };

    // The popups that show a bonus. Set by the bonus, welcome and leaderboard screens; an unset call only
    // logs, and the bonus still counts as on screen until PendingBonusCollected.
    struct Presenter {
        // Fill the welcome popup with the league index and chips (no auto-hide), show screen WelcomeBonus.
        std::function<void(std::int32_t leagueIndex, std::int64_t chips)> showWelcome;
        // Fill the leaderboard result popup, show screen LeaderboardResult.
        std::function<void(std::int32_t rank, std::int32_t chips, std::int32_t coins)> showLeaderboardResult;
        // Mark the bonus popup as showing a pending bonus and show screen Bonus; the flag tells whether its
        // collect sends the collect request.
        std::function<void(bool sendCollectRequest)> showBonus;
        // True while a popup that holds a reward or an announcement is on screen (bonus, welcome, prize,
        // level-up, league-up): the next one waits for it instead of replacing it. Unset: never.
        std::function<bool()> rewardPopupOnScreen;
        // True while any popup is the topmost screen: what waited for the screen waits for that one too.
        std::function<bool()> popupOnTop;
        // Runs the action once the lobby can show popups (its main menu is up); unset: at once.
        std::function<void(std::function<void()>)> whenLobbyReady;
        // True while the lobby connection is there but its session is not live (a drop, a sign-in not yet
        // answered): a bonus shown now could not be collected. Unset: never.
        std::function<bool()> lobbySessionDown;
    };

    LobbyModel() = default;
    LobbyModel(const LobbyModel&) = delete;
    LobbyModel& operator=(const LobbyModel&) = delete;

    // The shared copy, made on first use and kept for the whole run.
    static LobbyModel& Instance();
    // Replaces the shared copy by an empty one (tests, a fresh game world).
    static void ResetInstance();

    static std::string_view BonusTypeName(BonusType type);

    void AddPendingBonus(const BonusData& bonus);
    // Shows the oldest pending bonus unless one is on screen, none is pending, the client is offline or the
    // lobby session is down (it is shown again once the session is live).
    // The bonus stays in the queue until PendingBonusCollected.
    void ShowPendingBonus();
    // The popup of the current bonus was closed or collected: drop it and show the next one.
    void PendingBonusCollected();
    // The popup of the current bonus went without its collect (replaced, or gone with its scene): the bonus
    // stays queued and is shown again.
    void ReturnCurrentBonus();
    // Drops a pending bonus that turned out to be paid already (the lobby had heard its collect); the one on
    // screen stays, its popup collects it.
    void DropPendingBonus(std::uint64_t id);
    // A sign-in's answer lists what is still owed: the bonuses an earlier sign-in queued, and the waiting
    // timed grants of a kind it owes, give way to `owed`; the bonus on screen and the other bonuses stay.
    void ReplaceSignInBonuses(const std::vector<BonusData>& owed);

    // One popup that holds a reward or an announcement at a time: `show` runs now when none is on screen,
    // else after the one on screen has closed (the waiting ones in arrival order, then the pending bonuses).
    void ShowWhenFree(std::function<void()> show);
    // A popup that only the lobby has: in the lobby online it takes its turn as ShowWhenFree does, elsewhere
    // it waits for the lobby online (LobbyReady).
    void ShowInLobby(std::function<void()> show);
    // A popup that went without its close: it waits for the lobby online and opens in a later step (never
    // within this call, which may come from the popup's own hiding).
    void ShowInLobbyLater(std::function<void()> show);
    // The lobby's main menu is up: what waited for the lobby joins what waits for the screen, and the
    // pending bonuses open after it.
    void LobbyReady();
    // A popup that holds a reward or an announcement was hidden: what waits for the screen opens in the
    // next step (not at once: the screen manager may still be switching screens).
    void RewardPopupClosed();
    bool RewardPopupOnScreen() const;
    // Opens what waits for the screen while no popup is on top (the step after a close).
    void ShowWaitingPopups();
    // Something waits for the screen: a level-up, or a pending bonus with none on screen.
    bool HasWaiting() const
    {
        return !waitingPopups.empty() || !waitingForLobby.empty() || (!currentBonus && !pendingBonus.empty());
    }

    void SetLevelUpData(std::int32_t level, std::int32_t chips, std::int32_t coins);
    // Null when no level-up is pending.
    LevelUpData* GetPendingLevelUpData();
    void ClearLevelUpData();

    std::optional<LevelUpData> pendingLevelUp;
    std::deque<BonusData> pendingBonus;
    std::optional<BonusData> currentBonus;
    std::int32_t tapToSpinCnt = 0;
    Presenter presenter;

private:
    static std::unique_ptr<LobbyModel>& InstanceSlot();

    // A bonus is current but no reward popup is on screen to show it.
    bool CurrentBonusHasNoPopup() const;

    std::deque<std::function<void()>> waitingPopups;
    std::deque<std::function<void()>> waitingForLobby;
    bool waitingPopupsScheduled = false;
    std::uint64_t lastBonusId = 0;
};
