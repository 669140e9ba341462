#pragma once

#include "core/CustomEventManager.h"
#include "core/FtueManager.h"
#include "core/GameManager.h"
#include "core/GameUI.h"
#include "core/TimerRef.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "tables/MiniGameManager.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Image;
class Object;
class ParticleEffect;
class Text;
} // namespace eng
class BetManager;
class ChatUI;
class GameTablePlayerInfo;
class ObjectMovementHelper;
class TablePlayerManager;
class TimedBonus;

// The shared table screen of the three table games: five seat widgets with the user always at the first,
// the start countdown on one shared timer, the reactions to the common table messages, the balance
// labels, the table buttons and popups, leaving the table and losing the seat.
//
// How a game's view derives from it: its OnCreate sets the seat-widget paths (and any field it finds
// itself), then runs TableViewBase::OnCreate, then takes or adds its controller (`controller`). Every
// replaced reaction runs the base version first, then the game's own. ClearGameData, InitializeBetManager
// and CollectAnte are the game's.
//
// The seat widgets are the children of `players`, child 0 the user's seat; a widget's object name is the
// name of the player seated there (empty: free). Lookups compare direct children's names, so a name with
// '/' cannot reach another object.
class TableViewBase : public GameUI {
public:
    using Args = CustomEventManager::Args;
    using GameState = MiniGameManager::GameState;

    static constexpr int SeatCount = 5;
    // The countdown's interim step (the pre-start request) at this many seconds left.
    static constexpr float PreStartSeconds = 4.0f;
    static constexpr const char* KickedText = "Sorry,you have been moved out of Table due to Inactivity/Disconnection";
    static constexpr const char* OpponentsLeftText = "Opponents have left the table";
    static constexpr const char* TableNotAvailableText = "We are sorry!! Table is not available.";

    TableViewBase();
    ~TableViewBase() override;

    // --- GameUI's part: leaving the table and losing the seat ---
    // A visible dialog is hidden (one that is the only way on stays); otherwise the leave-table dialog.
    void GoBack() override;
    // Once per table (isSocketClosed), never from the lobby: clears the round, releases the scene's timers,
    // sends the leave (with the table's game id) and returns to the main menu.
    void CloseSocketAndReturnToMainMenu();
    void CanceledLeaveGame();
    // KickedFromGame: round state SeatCancelled and the "Seat Cancelled" dialog, whose "Okay" leaves.
    void OnPlayerKicked(const Args& args);
    void OnReconnectPlayerKicked();

    // --- the screen ---
    void OnClick(const std::string& name) override;
    // Scene references "betManager" and "betText" (the bet-region labels, by region number).
    void ReadProperties(eng::Properties& properties) override;
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    virtual void OnPlayerLeft(const Args& args);
    virtual void ClearGameData() = 0;
    virtual void InitializeBetManager() = 0;
    virtual void CollectAnte() = 0;
    // Hides every seat's turn timer (when playerTimerPath is set).
    virtual void DisableOnStart();
    // OnBetTransaction (argument 0 a BetManager::BetReachedTargetCallbackData): a landing in a region
    // updates its label; a landing at a player from a region updates that player's balance label (the
    // user's chips count up over 0.8 s).
    virtual void OnBetTransaction(const Args& args);
    // ResponseReceivedFromGame (argument 0 the command word): the common table messages.
    virtual void ResponseReceivedFromServer(const Args& args);
    // OnMiniGameStateChanged (argument 0 the new MiniGameManager::GameState).
    virtual void OnMiniGameStateChanged(const Args& args);
    // The start countdown's end.
    virtual void OnTimerEnd();
    virtual void SetPlayerPosition(const std::string& key);
    virtual void FillPlayerDetails(int seatIndex, const GameTablePlayerInfo& record);
    // The user's turn controls go off (nothing for a table without turns).
    virtual void SwitchOffTurnControls() {}
    // The connection went: the user's turn stops and waits for the rejoin's refresh.
    virtual void SuspendTurnForRejoin() { SwitchOffTurnControls(); }

    // The countdown's interim step: "NG#" from round 2 on with enough chips, "PS#" in round 1.
    void SendPreGameStart();
    // Stops the start timer without its callbacks.
    void CancelTimer();
    // The round is over, whatever turn stood: its timer stops without its end action and the turn's
    // controls go off (the round-ending lines and round states of every table game come here).
    void EndTurnAtRoundEnd();
    // Dice Poker and In Between play in turns; Six Dice does not.
    bool PlaysInTurns() const;
    void BalanceTheTable();
    void SetWaitingPlayerPosition();
    void OpenPopupMenu(const std::string& name);
    void OnClickButtonInSettings(const Args& args);
    // OnGameStateChanged (TableViewBaseConnection.cpp): while the table's connection is down (disconnected,
    // reconnecting, the session expired) no control of the table can be used; the dialog that says so is
    // the way on.
    void OnConnectionStateChanged(const Args& args);
    void UpdatePurchaseChipalue(const Args& args);

    // --- balances and seats ---
    void UpdateUserChips();
    void UpdateUserCoins();
    void UpdatePlayerChips(std::string_view playerName);
    void UpdatePlayerChips(const GameTablePlayerInfo* record);
    void UpdatePlayerCoins(std::string_view playerName);
    void UpdateChipsForAllPlayers();
    // Counts the user's chips label from the seat record's chips to UserDetails inChips over `duration`.
    void RollUserChipNumbers(float duration);
    void SetWaitingStatusForAllPlayers();
    void EnablePlayerTimer(std::string_view playerName, bool enable);
    // The low-balance dialog whose lobby button leaves the table; offline also stops the simulator and the
    // countdown.
    void ShowNotEnoughChips();
    // The dealer's speech bubble for a while.
    void ShowDealerMessage(const std::string& text, float seconds);

    // --- bets (through betManager; nothing happens without one) ---
    // The flight into the region, then the player's coins label (a coin region) or chips label.
    void PlaceBet(const std::string& playerName, eng::Vec3 startPosition, int regionIndex, std::int32_t amount);
    // The flight, then the source region's label at once; the target's follows on landing.
    void MoveBet(int fromRegion, int toRegion, std::int64_t amount, const std::string& playerName);
    void CollectBet(const std::string& playerName, eng::Vec3 endPosition, int fromRegion, std::int64_t amount);
    void ResetBet(int regionIndex);
    void OverrideBet(int regionIndex, std::int32_t amount);
    // betText[region] shows the region's amount in the short "K" form.
    void UpdateBetRegionInUI(int regionIndex);

    // The seat widget named after the player (ignoring case when asked), or null.
    eng::Object* SeatOf(std::string_view playerName, bool ignoreCase = false) const;
    eng::Object* SeatAt(int seatIndex) const;
    // The avatar sprite a seat shows for a picture id: "Art/Avatars/N" for an avatar number within the list,
    // else the default (the first avatar).
    static std::string AvatarSprite(std::string_view picID);
    // The picture id is a Facebook id that may go into a picture address (digits only, bounded length).
    static bool IsFacebookPictureId(std::string_view picID);

    // --- chat and gifts (TableViewBaseChatAndGifts.cpp) ---
    // SendGift (argument 0 the gift id): the gift request to the chosen seat or to everyone.
    virtual void SendGift(const Args& args);
    // ShowChatMessage (argument 0 the sender's name, 1 the message): the bubble at the sender's seat for
    // chatMessageDisplayTime and a history row; nothing from a blocked player.
    void ShowChatMessage(const Args& args);
    // "GIFT", "GFTALL", "GftAtpAck": the flights of the announced gift from the sender's seat.
    void MakeGiftFlights(std::string_view key);

    // --- dealer and dice (TableViewBaseDealer.cpp) ---
    // ChangeDealer (the player's name and the dealer id as text), or no arguments at creation: the dealer
    // picture, and the dealer's message when another player changed it.
    void SetDealer(const Args& args);

    // --- profile panels and seat pictures (TableViewBaseProfile.cpp) ---
    void ShowPlayerProfile();
    void ShowOpponentProfile(int seatIndex);
    // "SendGift" or "BlockChat" of the opponent panel.
    void OpponentPanelButtonsHandler(const std::string& buttonName);
    void CloseOpponentPanel();
    void ShowGainedXP(const Args& args);
    void ShowRewardCollection(const Args& args);
    void UpdateAvatar(const Args& args);
    // OnFBPicDownloaded (argument 0 the player's name, 1 the picture's sprite name).
    void OnFBPicDownloaded(const Args& args);
    // Downloads a seat's Facebook picture (https, digits-only ids, from the "graph.host" setting's host); it
    // arrives as OnFBPicDownloaded.
    void GetFBPic(const std::string& playerName, const std::string& facebookId);

    // --- GameUI's fields ---
    GameState state = GameState::None;
    bool isSocketClosed = false;

    // --- fields ---
    MiniGameManager* controller = nullptr;
    TimerRef startTimer;
    eng::Ref<eng::Object> startTimerPanel;
    eng::Ref<eng::Text> timeLeftToStart;
    eng::Ref<eng::Object> players;
    std::string playerNamePath;
    std::string playerChipsPath;
    std::string playerCoinsPath;
    std::string playerWaitingPath;
    std::string playerTimerPath;
    std::string playerImagePath;
    std::string PlayerGiftPath;
    std::string playerLevelPath;
    std::string chatPath;
    eng::Ref<BetManager> betManager;
    std::vector<eng::Ref<eng::Text>> betText;
    // The mover on the view's own object.
    ObjectMovementHelper* objectMovementHelper = nullptr;
    // The table's bonus button, made by the game view; may be empty. Stepped by the base's frame step.
    std::unique_ptr<TimedBonus> timedBonus;
    eng::Ref<eng::Text> userChips;
    eng::Ref<eng::Text> userCoins;
    eng::Ref<eng::Object> dealerMessage;
    // The pending hide of the dealer's bubble; a newer message restarts it.
    int dealerMessageHide = 0;
    float chatMessageDisplayTime = 2.0f;
    eng::Ref<eng::Object> rewardCollectionObj;
    std::vector<std::string> blockedPlayers;
    std::array<std::int32_t, SeatCount> seatingPositions{-1, -1, -1, -1, -1};
    // Downloaded Facebook pictures by player name (sprite names).
    std::map<std::string, std::string> fbSprites;
    // Set with the scene (references "chatUI", "dealer", "opponentProfilePanel", "rewardTargetParticle");
    // each may be absent, and its reactions then do nothing.
    eng::Ref<ChatUI> chatUI;
    eng::Ref<eng::Image> dealer;
    eng::Ref<eng::Object> opponentProfilePanel;
    eng::Ref<eng::ParticleEffect> rewardTargetParticle;
    std::string opponentProfileName;
    std::int32_t opponentProfileIndex = 0;

protected:
    // The current game's seat list, or null.
    static TablePlayerManager* SeatList();
    static bool IsOnline();
    static GameManager::GameType CurrentGameType();
    // The element at `path` inside a seat widget (null when the path is not set or names nothing).
    static eng::Object* Part(eng::Object& seat, std::string_view path);
    static void SetLabel(eng::Object* object, const std::string& text);
    // A seat's chips label shows `chips`; the user's label also keeps the figure, for the next count.
    void SetChipsLabel(eng::Object* label, std::int64_t chips);
    void SetPlayerImage(eng::Object& seat, const GameTablePlayerInfo& record);
    // The first-time-user event ("FTUE") of the Six Dice or the In Between table; the other tables send none.
    static void SendTableFtue(FtueManager::EventName sixDice, FtueManager::EventName inBetween);
    // The running timer takes the time a refresh says is left, and the refresh's time is used up.
    void CorrectStartTimer();

private:
    struct ChipRoll {
        bool running = false;
        std::int64_t from = 0;
        std::int64_t to = 0;
        float duration = 0.0f;
        float elapsed = 0.0f;
    };

    // The seat widget of list entry `entry` when the user's entry is at `userIndex`; -1: no seat.
    static int SeatOfEntry(int entry, int userIndex);
    void Subscribe(bool add);
    // Fills each listed player into the seat named after them (ignoring case when asked), else into the
    // first seat without a name; a player with neither is left out.
    void FillSeatsByName(const TablePlayerManager& seats, const eng::Object& parent, bool ignoreCase);
    // Creation steps of the extras: the seats' gift players and picture buttons, the opponent panel's
    // buttons, the dealer and the dice skin.
    void WireTableExtras();
    // Shows `object` for chatMessageDisplayTime on a pool timer, then hides it.
    void ShowForAWhile(eng::Object& object);

    ChipRoll userChipsRoll;
    // The figure the user's chips label shows (none before it showed one): a count starts from it, not from
    // a figure the label never showed.
    std::optional<std::int64_t> userChipsShown;
    bool subscribed = false;
    // Players whose Facebook picture is being downloaded.
    std::set<std::string> picturesLoading;
};
