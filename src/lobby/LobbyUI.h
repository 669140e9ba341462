#pragma once

#include "core/CustomEventManager.h"
#include "core/GameManager.h"
#include "core/TimerRef.h"
#include "core/UIScreen.h"

#include "engine/core/Ref.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Button;
class Object;
}
class SpriteSequencePlayer;

// The lobby screen: the four game widgets in the lobby server's order with the stake needed to enter each,
// joining a table at the player's last stake level, the stake chooser from a widget's stake button, Slots,
// and the greyed-out Dice Poker widget that opens nothing.
//
// Contract: the widgets' tap actions are made by PopulateLobbyGames; every fill first removes the actions
// of the fill before, so one tap always runs its action once. A code without a widget, a game without a
// tagged widget and a game without bet levels are skipped.
class LobbyUI : public UIScreen {
public:
    // One game code of the lobby's order and what its widget shows.
    struct WidgetKind {
        std::string_view code;
        std::string_view key;
        std::string_view picture;
        std::string_view tag;
        bool stakeShown;
        bool editShown;
        bool imageShown;
    };

    static constexpr std::array<std::string_view, 4> WidgetNames = {"WidgetOne", "WidgetTwo", "WidgetThree",
                                                                     "WidgetFour"};
    static constexpr std::string_view WidgetPictureFolder = "Art/Widgets/";
    // The tints of the Dice Poker widget: its button's picture and the widget's own picture.
    static constexpr std::string_view DicePokerButtonTint = "#B9B7B7";
    static constexpr std::string_view DicePokerWidgetTint = "#B2B2B2";
    // Every Slots spin covers all paylines.
    static constexpr std::int64_t SlotsLines = 9;

    // The Slots stakes by league (row k-1 for league k: the smallest per-line stake), filled by the Slots
    // model once the lobby's games list has been read; unset or empty: no Slots stakes.
    static std::function<std::vector<std::int64_t>()>& SlotsMinimumBets();

    // The widget kind of a game code; any other code is its own key with no picture, tag or labels.
    static WidgetKind KindOfCode(std::string_view code);
    // Whether the game's scene exists; a game that is not there yet logs one line and opens nothing.
    static bool IsGameAvailable(GameManager::GameType type);
    // The stake label of a table game's entry minimum (the 32-bit short form: thousands from 1,000).
    static std::string StakeLabel(std::int64_t minimum);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnShow() override;
    void OnHide() override;
    // The back key does nothing on the lobby.
    void GoBack() override {}
    // "scrollContent" and "offlinePanel" references; "widgetSpritePlayer" a list of references; the
    // tooltip template "ftueTemplate".
    void ReadProperties(eng::Properties& properties) override;

    void ReloadLobbyGames(const CustomEventManager::Args& args);
    void changeWidgetPosition(int slotIndex, std::string_view gameCode);
    void DefineWidget(std::string_view widgetName, std::string_view key);
    void PopulateLobbyGames();
    void OnLobbyGameClick(GameManager::GameType type);
    void OnLobbyEditIconClick(GameManager::GameType type);
    void OpenSlots();
    void PlayWidgetAnimation();
    void showFtueMsg();

    // The widget object of that name under the list content, and the widget tagged for a game.
    eng::Object* Widget(std::string_view widgetName) const;
    eng::Object* TaggedWidget(GameManager::GameType type) const;

    eng::Ref<eng::Object> scrollContent;
    // The offline panel (OfflineGameUI): shown while offline.
    eng::Ref<eng::Object> offlinePanel;
    std::string slotsWidget;
    TimerRef widgetAnimationTimer;
    std::vector<eng::Ref<SpriteSequencePlayer>> widgetSpritePlayer;
    eng::Ref<eng::Object> ftueTemplate;
    eng::Ref<eng::Object> ftueMsg;

    static bool isFirstGuestLogin;
    static bool isFirstFBLogin;

private:
    struct Action {
        eng::Ref<eng::Button> button;
        int id = 0;
    };
    // A locked stake chip is not a control of its own: a tap on it reaches its tile. It looks dimmed unless
    // it looks live (a chip that only shows the stake).
    static void LockStakeChip(eng::Object* stake, bool locked, bool looksLive = false);
    void AddAction(eng::Object* buttonObject, std::function<void()> action);
    void RemoveActions();
    void ShowPanels();

    std::vector<Action> actions;
};
