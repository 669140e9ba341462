#include "core/DataAsset.h"
#include "core/GameManager.h"
#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "core/PopupMenuBase.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/ScreenManager.h"
#include "core/UIScreen.h"
#include "core/LaunchWorld.h"
#include "lobby/LobbyUI.h"
#include "net/LobbyServerResponse.h"
#include "net/SocketManager.h"
#include "slots/SlotsGameData.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "support/HeadlessWorld.h"
#include "core/GameBetData.h"
#include "net/SocketManager.h"
#include "social/FacebookManager.h"
#include "tables/dicepoker/DicePokerController.h"
#include "tables/dicepoker/DicePokerOffline.h"
#include "tables/dicepoker/DicePokerServerRequest.h"
#include "tables/dicepoker/DicePokerTableView.h"
#include "tables/ChatUI.h"
#include "tables/GameTablePlayer.h"
#include "tables/SixDiceTestWorld.h"
#include "tables/sixdice/SixDiceTableView.h"
#include "tables/sixdice/SixDiceTutorial.h"
#include "tables/sixdice/SixDiceTutorialRequest.h"
#include "tables/TableViewBase.h"
#include "slots/InfiniteVerticalScroll.h"
#include "slots/SlotsGameController.h"
#include "slots/SlotsGameView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

} // namespace

// A full screen that writes down every click and toggle it is told about.
class WiringTestScreen : public UIScreen {
public:
    void OnClick(const std::string& name) override
    {
        UIScreen::OnClick(name);
        Heard().push_back("click " + name);
    }
    void OnToggle(bool value, const std::string& toggleName) override
    {
        UIScreen::OnToggle(value, toggleName);
        Heard().push_back(std::string("toggle ") + (value ? "on " : "off ") + toggleName);
    }
    void Rewire() { WireControls(); }
};
ENG_REGISTER_COMPONENT(WiringTestScreen);

namespace {

// The whole-run managers on a launch object, a canvas with a main screen (two buttons, one of them inside
// an inactive panel, and a toggle) and a popup with a body and a closing animation.
constexpr const char* WiringScene = R"({
  "objects": [
    { "name": "GameManager",
      "components": [ { "type": "GameManager", "properties": { "isOnline": true } },
                      { "type": "ScreenManager" }, { "type": "PopupQueueManager" } ] },
    { "name": "Canvas", "tag": "Canvas", "components": [ { "type": "Canvas" } ],
      "children": [
        { "name": "Main", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
          "components": [ { "type": "WiringTestScreen", "properties": { "screenType": "FullScreen", "thisScreen": "MainMenu" } } ],
          "children": [
            { "name": "Play", "rect": { "size": [200, 80] }, "components": [ { "type": "Image" }, { "type": "Button" } ] },
            { "name": "Panel", "active": false, "children": [
                { "name": "Gift_3", "rect": { "size": [200, 80] }, "components": [ { "type": "Image" }, { "type": "Button" } ] } ] },
            { "name": "Sound", "rect": { "size": [80, 80] }, "components": [ { "type": "Image" }, { "type": "Toggle" } ] }
          ] },
        { "name": "Settings", "active": false, "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] },
          "components": [
            { "type": "PopupMenuBase", "properties": { "screenType": "Popup", "thisScreen": "Settings" } },
            { "type": "Animator", "properties": {
                "states": [ { "name": "Shown" }, { "name": "Closing", "length": 0.3, "next": "Closed" }, { "name": "Closed" } ],
                "transitions": [ { "to": "Closing", "trigger": "Close" } ] } } ],
          "children": [ { "name": "PopupBG", "children": [
            { "name": "Close", "rect": { "size": [80, 80] }, "components": [ { "type": "Image" }, { "type": "Button" } ] } ] } ] }
      ] }
  ]
})";

class WiringTest : public ::testing::Test {
protected:
    WiringTest()
    {
        Heard().clear();
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        EXPECT_TRUE(world.LoadSceneText(WiringScene, "Wiring"));
        world.Step();
        screens = ScreenManager::Instance();
        queue = PopupQueueManager::Instance();
    }

    void Click(const std::string& path)
    {
        eng::Object* target = world.Find(path);
        ASSERT_NE(target, nullptr) << path;
        std::string error;
        ASSERT_TRUE(eng::UiSystem::For(world.App()).Click(*target, error)) << path << ": " << error;
    }

    HeadlessWorld world;
    ScreenManager* screens = nullptr;
    PopupQueueManager* queue = nullptr;
};

TEST_F(WiringTest, ButtonsAndTogglesReachTheScreenByObjectName)
{
    ASSERT_NE(screens, nullptr);
    screens->ShowUIScreen(ScreenManager::UIScreens::MainMenu);
    Click("Canvas/Main/Play");
    world.Find("Canvas/Main/Panel")->SetActive(true);
    Click("Canvas/Main/Panel/Gift_3");
    Click("Canvas/Main/Sound");
    EXPECT_EQ(Heard(), (std::vector<std::string>{"click Play", "click Gift_3", "toggle on Sound"}));

    // A renamed control reports its new name; wiring again never doubles a click.
    world.Find("Canvas/Main/Play")->SetName("Anna");
    world.Find("Canvas/Main")->GetComponent<WiringTestScreen>()->Rewire();
    Heard().clear();
    Click("Canvas/Main/Anna");
    EXPECT_EQ(Heard(), std::vector<std::string>{"click Anna"});
}

TEST_F(WiringTest, DialogButtonsClickedByPathRunTheirActionsAfterClosing)
{
    ASSERT_NE(queue, nullptr);
    std::vector<std::string> ran;
    queue->SetPopup("", "NETWORK", "Disconnected from server", "RETRY", "PLAY OFFLINE",
                    [&] { ran.push_back(queue->IsPopupVisible() ? "retry while shown" : "retry"); },
                    [&] { ran.push_back("offline"); }, 0.0f, false);
    queue->SetPopup("LOW BALANCE", "Your balance is insufficient to continue", "OK", nullptr);
    world.Step();

    // The dialog on screen: the first active instance.
    const std::string dialog = "//GenericPopup/PopupBG/";
    auto text = [&](const std::string& path) { return world.Find(dialog + path)->GetComponent<eng::Text>()->GetText(); };
    EXPECT_EQ(text("Title"), "NETWORK");
    EXPECT_EQ(text("DescriptionText"), "Disconnected from server");
    EXPECT_EQ(text("ButtonParent/Yes/Text"), "RETRY");
    EXPECT_EQ(text("ButtonParent/No/Text"), "PLAY OFFLINE");
    EXPECT_FALSE(world.Find(dialog + "Icon")->ActiveSelf());
    EXPECT_FALSE(world.Find(dialog + "AutoCancelTimer")->ActiveSelf());

    Click(dialog + "ButtonParent/Yes");
    // The next dialog is up: its one button is labelled, the other hidden.
    EXPECT_EQ(ran, std::vector<std::string>{"retry while shown"});
    EXPECT_EQ(text("Title"), "LOW BALANCE");
    EXPECT_EQ(text("ButtonParent/Yes/Text"), "OK");
    EXPECT_FALSE(world.Find(dialog + "ButtonParent/No")->ActiveSelf());

    // Its Yes button only closes it; no earlier action runs again.
    Click(dialog + "ButtonParent/Yes");
    EXPECT_EQ(ran, std::vector<std::string>{"retry while shown"});
    EXPECT_FALSE(queue->IsPopupVisible());
    EXPECT_EQ(world.Find("//GenericPopup"), nullptr);

    // A third dialog reuses a closed window and its instance; its buttons run only its own actions.
    queue->SetPopup("", "CONNECTION LOST", "Session expired", "OK", "", [&] { ran.push_back("ok"); }, nullptr, 0.0f,
                    false);
    world.Step();
    EXPECT_EQ(text("Title"), "CONNECTION LOST");
    Click(dialog + "ButtonParent/Yes");
    EXPECT_EQ(ran, (std::vector<std::string>{"retry while shown", "ok"}));
}

TEST_F(WiringTest, AutoHideDialogCountsDownOnScreen)
{
    queue->SetPopup("", "NETWORK", "No internet connection", "", "", nullptr, nullptr, 5.0f, true);
    world.Step();
    const eng::Object* countdown = world.Find("GameManager/GenericPopup/PopupBG/AutoCancelTimer");
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->ActiveSelf());
    world.Advance(1.5);
    EXPECT_EQ(countdown->GetComponent<eng::Text>()->GetText(), "3s");
    world.Advance(3.6);
    // Hiding plays the closing clip for the 0.35 s closing delay.
    EXPECT_TRUE(queue->IsPopupVisible());
    const eng::Object* shown = world.Find("//GenericPopup");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetComponent<eng::Animator>()->CurrentStateName(), "Close");
    world.Advance(0.4);
    EXPECT_FALSE(queue->IsPopupVisible());
}

TEST_F(WiringTest, NoticeShowsItsTextAndGoesAway)
{
    queue->SetToast(1.5f, "Connection is back");
    world.Step();
    const eng::Object* text = world.Find("GameManager/GenericToast/PopupBG/DescriptionText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<eng::Text>()->GetText(), "Connection is back");
    world.Advance(2.0);
    EXPECT_EQ(world.Find("GameManager/GenericToast"), nullptr);
}

TEST_F(WiringTest, BackKeyClosesThePopupAfterItsAnimationAndOnlyOnce)
{
    screens->ShowUIScreen(ScreenManager::UIScreens::MainMenu);
    screens->ShowUIScreen(ScreenManager::UIScreens::Settings);
    // The popup's body restarts: off while the opening clip takes its first step, then on again.
    EXPECT_FALSE(world.Find("Canvas/Settings/PopupBG")->ActiveSelf());
    world.Step();
    ASSERT_TRUE(world.Find("Canvas/Settings")->ActiveSelf());
    EXPECT_TRUE(world.Find("Canvas/Settings/PopupBG")->ActiveSelf());

    world.App().GetInput().FeedBack();
    world.Step();
    // The closing clip is playing: the popup is still up, and a second back press changes nothing.
    EXPECT_TRUE(world.Find("Canvas/Settings")->ActiveSelf());
    world.App().GetInput().FeedBack();
    Click("Canvas/Settings/PopupBG/Close");
    world.Advance(0.5);
    EXPECT_FALSE(world.Find("Canvas/Settings")->ActiveSelf());
    EXPECT_TRUE(world.Find("Canvas/Main")->ActiveSelf());
    EXPECT_EQ(screens->ActiveScreen(), ScreenManager::UIScreens::MainMenu);
}

TEST_F(WiringTest, TheGameWiresTheStoreAndVideoHooksAndTheLobbyRegistersTheirScreens)
{
    // The game manager of the launch object fills the lobby interpreter's store and video hooks.
    const LobbyServerResponse::Hooks& hooks = LobbyServerResponse::Services();
    EXPECT_TRUE(hooks.startStore);
    EXPECT_TRUE(hooks.reportPendingPurchases);
    EXPECT_TRUE(hooks.clearPurchaseReportInProgress);
    EXPECT_TRUE(hooks.confirmPurchase);
    EXPECT_TRUE(hooks.startAdManager);
    EXPECT_TRUE(hooks.reportPendingVideos);
    EXPECT_TRUE(hooks.videoReportAcknowledged);

    // The header bar, the table screens and the low-balance dialog open these by screen id.
    ASSERT_TRUE(world.LoadScene("Lobby"));
    world.Step(2);
    using Screens = ScreenManager::UIScreens;
    for (Screens screen : {Screens::Shop, Screens::Sale, Screens::VideoReward, Screens::AdBanner}) {
        EXPECT_NE(screens->GetScreenObject(screen), nullptr) << ScreenManager::ScreenName(screen);
    }
    // The header bar's leaderboard and league icons, and the lobby's own prize, level-up and welcome popups.
    for (Screens screen : {Screens::Leaderboard, Screens::LeaderboardResult, Screens::League, Screens::LevelUp,
                           Screens::LeagueUp, Screens::WelcomeBonus}) {
        EXPECT_NE(screens->GetScreenObject(screen), nullptr) << ScreenManager::ScreenName(screen);
    }
    // The lobby points the interpreter and the lobby model at those popups before any of them is shown.
    EXPECT_TRUE(hooks.fillLevelUpPopup);
    EXPECT_TRUE(LobbyModel::Instance().presenter.showWelcome);
    EXPECT_TRUE(LobbyModel::Instance().presenter.showLeaderboardResult);
    EXPECT_TRUE(LobbyModel::Instance().presenter.rewardPopupOnScreen) << "reward popups take turns";
    // The tables' shop buttons open the table scene's own shop.
    for (const char* table : {"SixDice", "DicePoker", "SlotMachine"}) {
        ASSERT_TRUE(world.LoadScene(table));
        world.Step(2);
        EXPECT_NE(screens->GetScreenObject(Screens::Shop), nullptr) << table;
    }
    // The slot screen's paytable and settings entries open the scene's own popups.
    EXPECT_NE(screens->GetScreenObject(Screens::GameInfo), nullptr);
    EXPECT_NE(screens->GetScreenObject(Screens::Settings), nullptr);
}

TEST(MiscHelperObjects, FindChildObjectIsDepthFirstAndListenersAdd)
{
    eng::Object root("Root");
    eng::Object& a = root.AddChild(std::make_unique<eng::Object>("A"));
    eng::Object& hidden = a.AddChild(std::make_unique<eng::Object>("Target"));
    hidden.SetActive(false);
    eng::Object& b = root.AddChild(std::make_unique<eng::Object>("B"));
    eng::Object& visible = b.AddChild(std::make_unique<eng::Object>("Target"));
    EXPECT_EQ(MiscHelper::FindChildObject(root, "Root", false), &root);
    EXPECT_EQ(MiscHelper::FindChildObject(root, "Target", true), &hidden);
    EXPECT_EQ(MiscHelper::FindChildObject(root, "Target", false), &visible);
    EXPECT_EQ(MiscHelper::FindChildObject(root, "Missing", true), nullptr);

    eng::Button& button = root.AddComponent<eng::Button>();
    std::vector<std::string> calls;
    MiscHelper::AddListener(button, [&] { calls.push_back("plain"); });
    MiscHelper::AddListener(button, [&](const std::string& name) { calls.push_back(name); }, "Gift_2");
    button.onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"plain", "Gift_2"}));
}

TEST(LobbySceneWiring, TheLobbyWiresTheBonusPopupHooksItself)
{
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    LobbyModel::ResetInstance();
    LobbyServerResponse::Services() = {};
    HeadlessWorld world;
    eng::Object& root = eng::Object::Create("Managers");
    root.AddComponent<GameManager>();
    root.AddComponent<ScreenManager>();
    root.DontDestroyOnLoad();
    ASSERT_TRUE(world.LoadScene("Lobby"));
    world.Step();
    // The pending bonuses of the lobby model reach the bonus popup, which waits for a live lobby session.
    EXPECT_TRUE(LobbyModel::Instance().presenter.showBonus);
    EXPECT_TRUE(LobbyModel::Instance().presenter.lobbySessionDown);
    LobbyServerResponse::Services() = {};
}

// The Slots hooks are the game's own: the real launch scene, started without network, reads the offline
// games list's Slots entry into the Slots model and the lobby's Slots tile shows a spin at the league's
// smallest stake (nine lines of 10,000) with no hook set by the test.
TEST(SlotsWiring, OfflineStartFillsTheSlotsRecordsAndTheLobbyTileShowsNineLines)
{
    LobbyServerResponse::Services() = {};
    LobbyUI::SlotsMinimumBets() = nullptr;
    HeadlessWorld::Options options = FreshLaunchOptions();
    options.fixedStep = 0.02;
    HeadlessWorld world(options);
    eng::Platform platform(world.DataDir(), "1.0", "com.vantrel.casino");
    eng::Platform::Scope platformScope(platform);
    platform.reachability.SetForced(false);
    ASSERT_TRUE(world.LoadScene("GameLaunch"));
    for (int second = 0; second < 10 && world.Scenes().ActiveSceneName() != "Lobby"; ++second) {
        world.Advance(1.0);
    }
    world.Step(3);
    ASSERT_EQ(world.Scenes().ActiveSceneName(), "Lobby");

    const LobbyServerResponse::Hooks& hooks = LobbyServerResponse::Services();
    EXPECT_TRUE(hooks.readSlotsGamesEntry && hooks.readSlotsCommand && hooks.addSlotsChips && hooks.settleSlotsAnswer);
    const GameData& data = GameModelFactory::Instance().gameData;
    ASSERT_TRUE(data.slotsGameData);
    EXPECT_EQ(data.slotsGameData->slotsBetData.size(), 7u);
    EXPECT_EQ(data.autoSpinCounter, 5);
    ASSERT_TRUE(LobbyUI::SlotsMinimumBets());
    EXPECT_EQ(LobbyUI::SlotsMinimumBets()(), std::vector<std::int64_t>(7, 10000));

    const eng::Object* label = nullptr;
    for (const char* widget : {"WidgetOne", "WidgetTwo", "WidgetThree", "WidgetFour"}) {
        const std::string path = std::string("Canvas/Lobby/GameList/Content/") + widget;
        if (const eng::Object* tile = world.Find(path); tile != nullptr && tile->Tag() == "Slots") {
            label = world.Find(path + "/" + widget + "/Stake/Text");
        }
    }
    ASSERT_NE(label, nullptr) << "the lobby has a Slots tile with a stake label";
    EXPECT_TRUE(label->ActiveInHierarchy());
    EXPECT_EQ(label->GetComponent<eng::Text>()->GetText(), "90K");
    SocketManager::ResetInstance();
}

// The hooks the running game relies on, each set by the game itself when it starts from its scene files
// and goes to a table: no test sets any of them here. Hooks whose owners are screens and services still to
// come (the Facebook invitation) are not listed; the screens' own hooks are checked with their screens.
TEST(GameWiringTest, TheRealScenesSetEveryHookTheGameReliesOn)
{
    HeadlessWorld::Options options = FreshLaunchOptions();
    options.settings["network"] = "off";
    HeadlessWorld world(options);
    ASSERT_TRUE(world.LoadScene("GameLaunch"));
    world.Step(3);
    GameManager* game = GameManager::Existing();
    ASSERT_NE(game, nullptr);

    const GameManager::Services& services = game->services;
    const SocketManager::Hooks& connection = SocketManager::Instance().hooks;
    const LobbyServerResponse::Hooks& lobby = LobbyServerResponse::Services();
    const std::vector<std::pair<std::string, bool>> launchHooks = {
        {"connection step", bool(services.connectionStep)},
        {"rolling counters step", bool(services.rollingCountersStep)},
        {"connection manager start", bool(services.initConnectionManager)},
        {"network reachability", bool(services.isNetworkReachable)},
        {"disconnection dialog", bool(services.requestDisconnectionPopup)},
        {"background and return", bool(services.appPauseChanged)},
        {"guest sign-in", bool(services.sendGuestSignIn)},
        {"Facebook sign-in", bool(services.sendFacebookSignIn)},
        {"table join", bool(services.joinTable)},
        {"table rejoin", bool(services.rejoinTable)},
        {"table objects dropped", bool(services.clearGameSockets)},
        {"new lobby connection", bool(services.connectNewLobby)},
        {"simulated lobby lines", bool(services.interpretLobbyLine)},
        {"simulated table lines", bool(GameModelFactory::Instance().interpretTableLine)},
        {"sound effects", bool(services.playEffect)},
        {"music on", bool(services.playBackgroundMusic)},
        {"music off", bool(services.stopBackgroundMusic)},
        {"vibration", bool(services.vibrate)},
        {"open address", bool(services.openUrl)},
        {"analytics managers", bool(services.createAnalytics)},
        {"Slots cancel event", bool(services.sendSlotsCancelFtue)},
        {"active screen name", bool(connection.activeScreenName)},
        {"quit", bool(connection.quitApplication)},
        {"push token", bool(connection.pushToken)},
        {"analytics events", bool(connection.logEvent)},
        {"analytics user id", bool(lobby.setAnalyticsUserId)},
    };
    for (const auto& [name, set] : launchHooks) {
        EXPECT_TRUE(set) << name;
    }

    // Each table game has its request objects, online and offline.
    const GameBetData sixDice("SixDice", "4524", "", "GID:1,ante:2000,bet1:10000,bet2:20000,bet3:50000,bet4:0,PL:5,"
                                                     "MAX_BT:500000,maxRounds:0,entryAmt:0,LVL:1,LG:Bronze");
    EXPECT_NE(SocketManager::Instance().GetGameServerRequest(sixDice), nullptr);

    // At a table: the table controller's reconnection step.
    ASSERT_TRUE(world.LoadScene("SixDice"));
    world.Step(3);
    EXPECT_TRUE(bool(SocketManager::Instance().hooks.tableReconnectAction));
}

} // namespace

// The game itself files how Dice Poker tables are made (online the request writer, offline the simulator
// that the connection manager refuses), and the real Dice Poker scene places the round controller on the
// table screen, which takes it, with the dice view's facade.
TEST(DicePokerWiring, TheGameMakesItsTablesAndTheSceneHoldsItsController)
{
    HeadlessWorld world;
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    SocketManager::ResetInstance();
    GameManager& game = eng::Object::Create("Managers").AddComponent<GameManager>();
    world.Step();
    const GameBetData level("DicePoker", "4526", "127.0.0.1",
                            "GID:31,ante:1000,bet1:1000,bet2:0,bet3:0,bet4:0,PL:5,MAX_BT:9000,maxRounds:0,entryAmt:0,LVL:1,LG:Bronze");
    game.isOnline = true;
    auto online = SocketManager::Instance().GetGameServerRequest(level);
    EXPECT_NE(dynamic_cast<DicePokerServerRequest*>(online.get()), nullptr);
    game.isOnline = false;
    auto offline = SocketManager::Instance().GetGameServerRequest(level);
    EXPECT_NE(dynamic_cast<DicePokerOffline*>(offline.get()), nullptr);
    game.isOnline = true;

    ASSERT_TRUE(world.LoadScene("DicePoker"));
    world.Step();
    auto* view = eng::Object::FindObjectOfType<DicePokerTableView>(true);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->controller, view->GetObject().GetComponent<DicePokerController>());
    ASSERT_NE(DicePokerController::Instance(), nullptr);
    EXPECT_NE(DicePokerController::Instance()->diceManager, nullptr);
    EXPECT_EQ(DicePokerController::Instance()->View(), view);
    SocketManager::ResetInstance();
}

// The table extras are wired by the game itself: the game manager fills the lobby's default-dealer hook, and each
// real table scene gives its table screen the chat popup, the dealer picture, the opponent panel and a gift
// player on every seat with its gift pictures, chat bubble and picture button, and registers the popups as
// screens (the dice popup on the dice tables only); offline, the buttons of those popups take no tap.
TEST(TableExtrasWiring, TheGameWiresTheDealerCatalogueAndEveryTableSceneCarriesTheTableExtras)
{
    LobbyServerResponse::Services() = {};
    SixDiceTestWorld t;
    const LobbyServerResponse::Hooks& hooks = LobbyServerResponse::Services();
    ASSERT_TRUE(hooks.setDefaultDealerId);
    EXPECT_EQ(DataAsset::Load().GetDealerNameIndexPair().at("dealer_bob"), 1);

    ASSERT_TRUE(t.EnterOffline());

    using Screens = ScreenManager::UIScreens;
    // Each table with the buttons of its online-only popups, which take no tap offline.
    struct TableScene {
        const char* scene;
        bool dice;
        std::vector<const char*> onlineOnly;
    };
    const std::vector<TableScene> tables = {
        {"SixDice", true,
         {"Canvas/SixDiceTable/Buttons/Chat", "Canvas/SixDiceTable/Buttons/ChangeDealer",
          "Canvas/SixDiceTable/Buttons/ChangeDice"}},
        {"Inbetween", false, {"Canvas/Panel/Footer/Left/Chat", "TableWorldCanvas/Table/ChangeDealer"}},
        {"DicePoker", true,
         {"Canvas/DicePokerTable/Buttons/Chat", "Canvas/DicePokerTable/Buttons/ChangeDice",
          "Canvas/DicePokerTable/TableBG/ChangeDealer"}},
    };
    for (const TableScene& table : tables) {
        SCOPED_TRACE(table.scene);
        ASSERT_TRUE(t.world.LoadScene(table.scene));
        t.world.Step(2);
        TableViewBase* view = eng::Object::FindObjectOfType<TableViewBase>(true);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->chatUI);
        EXPECT_TRUE(view->dealer);
        EXPECT_TRUE(view->opponentProfilePanel);
        EXPECT_TRUE(view->rewardTargetParticle);
        ASSERT_TRUE(view->players);
        ASSERT_EQ(view->players->ChildCount(), 5);
        for (int i = 0; i < view->players->ChildCount(); ++i) {
            eng::Object& seat = *view->players->GetChild(i);
            EXPECT_NE(seat.GetComponent<GameTablePlayer>(), nullptr) << seat.Name();
            for (const std::string& part : {"Gift_" + std::to_string(i), std::string("GiftItem"),
                                           std::string("GiftItemGif"), std::string("GiftStatic"),
                                           std::string("ChatBG/Text")}) {
                EXPECT_NE(seat.Find(part), nullptr) << seat.Name() << " " << part;
            }
            EXPECT_EQ(seat.Find("GainXP") != nullptr, i == 0) << seat.Name();
            eng::Object* picture = seat.Find(view->playerImagePath);
            EXPECT_TRUE(picture != nullptr && picture->GetComponent<eng::Button>() != nullptr) << seat.Name();
        }
        for (Screens screen : {Screens::Chat, Screens::Gift, Screens::ChangeDealer}) {
            EXPECT_NE(ScreenManager::Instance()->GetScreenObject(screen), nullptr) << ScreenManager::ScreenName(screen);
        }
        EXPECT_EQ(ScreenManager::Instance()->GetScreenObject(Screens::ChangeDice) != nullptr, table.dice);
        for (const char* path : table.onlineOnly) {
            eng::Object* object = t.world.Find(path);
            auto* button = object != nullptr ? object->GetComponent<eng::Button>() : nullptr;
            ASSERT_NE(button, nullptr) << path;
            EXPECT_FALSE(button->IsUsable()) << path;
        }
    }
    LobbyServerResponse::Services() = {};
}

TEST(SocialWiring, TheLaunchSceneMakesTheFacebookManagerAndTheScenesRegisterTheSocialScreens)
{
    HeadlessWorld world;
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    SocketManager::ResetInstance();
    ASSERT_TRUE(world.LoadScene("GameLaunch"));
    world.Step(2);
    ASSERT_NE(FacebookManager::instance, nullptr);
    // Every popup's "FacebookInvite" reaches the Facebook manager.
    EXPECT_TRUE(GameManager::Existing()->services.sendFacebookInvite);

    using Screens = ScreenManager::UIScreens;
    ScreenManager* screens = ScreenManager::Instance();
    ASSERT_TRUE(world.LoadScene("Lobby"));
    world.Step(2);
    for (Screens screen : {Screens::Settings, Screens::LinkAccount, Screens::Profile, Screens::RateUs, Screens::ReportIssue,
                           Screens::AddFriend}) {
        EXPECT_NE(screens->GetScreenObject(screen), nullptr) << ScreenManager::ScreenName(screen);
    }
    for (const char* table : {"SixDice", "DicePoker", "Inbetween"}) {
        ASSERT_TRUE(world.LoadScene(table));
        world.Step(2);
        EXPECT_NE(screens->GetScreenObject(Screens::Settings), nullptr) << table;
        EXPECT_NE(screens->GetScreenObject(Screens::Profile), nullptr) << table;
    }
    SocketManager::ResetInstance();
}

TEST(SixDiceWiring, TheTableScreenFindsAndShowsTheScenesTutorialOnlyWhenAskedFor)
{
    for (const bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial ? "tutorial" : "ordinary table");
        HeadlessWorld world;
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        SocketManager::ResetInstance();
        GameManager& game = eng::Object::Create("Managers").AddComponent<GameManager>();
        game.isOnline = false;
        game.isSixDiceTutorial = tutorial;
        world.Step();
        ASSERT_TRUE(world.LoadScene("SixDice"));
        world.Step();
        auto* view = eng::Object::FindObjectOfType<SixDiceTableView>(true);
        auto* component = eng::Object::FindObjectOfType<SixDiceTutorial>(true);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(view->sixDiceTutorial.Get(), tutorial ? component : nullptr);
        EXPECT_EQ(component->GetObject().ActiveInHierarchy(), tutorial);
        if (tutorial) {
            EXPECT_EQ(component->stepOne.Get(), world.Find("SixDiceTutorial/Tutorial/Step1"));
            EXPECT_EQ(component->stepTwo.Get(), world.Find("SixDiceTutorial/Tutorial/Step2"));
        }
        const bool silentEntry = dynamic_cast<SixDiceTutorialRequest*>(
                                     SocketManager::Instance().GetGameSocket(GameManager::GameType::SixDice)) != nullptr;
        EXPECT_EQ(silentEntry, tutorial);
        SocketManager::ResetInstance();
    }
}

TEST(SlotsScreenWiring, TheSlotSceneMakesItsControllerAndBuildsFiveReels)
{
    HeadlessWorld world;
    GameManager::ResetSharedObjects();
    GameModelFactory::ResetInstance();
    eng::Object::Create("Managers").AddComponent<GameManager>();
    world.Step();
    ASSERT_TRUE(world.LoadScene("SlotMachine"));
    world.Step(2);
    auto* view = eng::Object::FindObjectOfType<SlotsGameView>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Controller(), nullptr);
    EXPECT_EQ(view->Controller()->View(), view);
    for (int reel = 0; reel < SlotsGameData::Reels; ++reel) {
        ASSERT_NE(view->Reel(reel), nullptr) << reel;
        EXPECT_TRUE(view->Reel(reel)->IsBuilt()) << reel;
        EXPECT_NE(view->Reel(reel)->CardAtRow(2), nullptr) << reel;
    }
}
