#include "core/CustomEventManager.h"
#include "support/TestPaths.h"
#include "core/GameBetData.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/ScreenManager.h"
#include "lobby/LobbyUI.h"
#include "net/SocketManager.h"

#include "engine/core/Object.h"
#include "engine/render/SpriteCatalog.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "support/SceneLookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// This world has no lobby server: its NETWORK dialog is put away without running a button.
void CloseEveryDialog()
{
    PopupQueueManager* popups = PopupQueueManager::Instance();
    while (popups->IsPopupVisible()) {
        popups->Dialogs().front()->OnHideAnimationComplete();
    }
}
using GameType = GameManager::GameType;

constexpr const char* LaunchScene = R"({ "objects": [ { "name": "GameManager", "components": [
    { "type": "GameManager" }, { "type": "ScreenManager" }, { "type": "PopupQueueManager" } ] } ] })";

// An assets folder with the real lobby scene and prefabs, and table scenes that exist but hold nothing
// (the tables' own scenes are not under test here). There is no Slots scene.
fs::path MakeAssets(const TempDir& dir)
{
    const fs::path source = testpaths::AssetsDir();
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "scenes");
    fs::copy_file(source / "scenes" / "Lobby.json", assets / "scenes" / "Lobby.json");
    fs::copy(source / "prefabs", assets / "prefabs", fs::copy_options::recursive);
    fs::create_directory_symlink(source / "Resources", assets / "Resources");
    for (const char* scene : {"SixDice", "Inbetween"}) {
        std::ofstream(assets / "scenes" / (std::string(scene) + ".json")) << R"({ "objects": [] })";
    }
    return assets;
}

std::string Level(int gid, long long ante, long long bet1)
{
    return "GID:" + std::to_string(gid) + ",ante:" + std::to_string(ante) + ",bet1:" + std::to_string(bet1) +
           ",bet2:0,bet3:0,bet4:0,PL:5,MAX_BT:100000,MPOT:400000,maxRounds:0,entryAmt:0,LVL:1,LG:Bronze";
}

// The lobby scene over a launch object, with a games list the test writes before the lobby opens; joins
// are recorded instead of connecting.
class LobbyGameListTest : public ::testing::Test {
protected:
    LobbyGameListTest()
    {
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        SocketManager::ResetInstance();
        LobbyUI::isFirstGuestLogin = true;
        LobbyUI::isFirstFBLogin = true;
        LobbyUI::SlotsMinimumBets() = nullptr;
        EXPECT_TRUE(world.LoadSceneText(LaunchScene, "Launch"));
        world.Step();
        game = GameManager::Instance();
        game->services.joinTable = [this] { joins.push_back(Models().userDetails.currentGameIndex); };
        GameData& data = Models().gameData;
        // Six Dice: 12,000 then 120,000 to enter; In Between online: three antes; Dice Poker one level.
        data.gameBetData[GameType::SixDice] = {GameBetData("SixDice", "4524", "127.0.0.1", Level(11, 2000, 10000)),
                                               GameBetData("SixDice", "4524", "127.0.0.1", Level(12, 20000, 100000))};
        data.gameBetData[GameType::Inbetween] = {GameBetData("Inbetween", "4525", "127.0.0.1", Level(21, 333, 0)),
                                                 GameBetData("Inbetween", "4525", "127.0.0.1", Level(22, 500, 0))};
        data.gameBetData[GameType::DicePoker] = {GameBetData("DicePoker", "4526", "127.0.0.1", Level(31, 100, 100))};
        Models().userDetails.Chips(1000000);
    }
    ~LobbyGameListTest() override
    {
        LobbyUI::SlotsMinimumBets() = nullptr;
        SocketManager::ResetInstance();
    }

    static GameModelFactory& Models() { return GameModelFactory::Instance(); }

    void OpenLobby()
    {
        ASSERT_TRUE(world.LoadScene("Lobby"));
        world.Step(2);
    }

    std::string WidgetPath(int slot) const
    {
        const std::string name(LobbyUI::WidgetNames[static_cast<std::size_t>(slot)]);
        return "Canvas/Lobby/GameList/Content/" + name + "/" + name;
    }
    eng::Object& At(const std::string& path) { return ObjectAt(world, path); }
    std::string Label(int slot) { return At(WidgetPath(slot) + "/Stake/Text").GetComponent<eng::Text>()->GetText(); }
    bool Click(const std::string& path)
    {
        std::string error;
        return eng::UiSystem::For(world.App()).Click(At(path), error);
    }
    LobbyUI& Lobby() { return *At("Canvas/Lobby").GetComponent<LobbyUI>(); }

    TempDir dir;
    HeadlessWorld world{HeadlessWorld::Options{.assetsDir = MakeAssets(dir)}};
    GameManager* game = nullptr;
    std::vector<int> joins;
};

TEST_F(LobbyGameListTest, ServerOrderPlacesTheGreyedDicePokerSecond)
{
    Models().gameData.GamesOrder = {"IB", "DP", "SD", "Slots"};
    OpenLobby();
    const std::vector<std::string> tags = {"Inbetween", "DicePoker", "SixDice", "Slots"};
    const std::vector<std::string> pictures = {"in_between", "dice_poker", "six_dice", "poker_slots"};
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(At(WidgetPath(slot)).Parent()->Tag(), tags[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(At(WidgetPath(slot)).GetComponent<eng::Image>()->Sprite(), "Art/Widgets/" + pictures[static_cast<std::size_t>(slot)]);
    }
    eng::Object& dicePoker = At(WidgetPath(1));
    EXPECT_FALSE(dicePoker.FindChild("Stake")->ActiveSelf());
    EXPECT_FALSE(dicePoker.FindChild("Edit")->ActiveSelf());
    EXPECT_TRUE(dicePoker.FindChild("Image")->ActiveSelf());
    EXPECT_FALSE(dicePoker.GetComponent<eng::Button>()->IsInteractable());
    EXPECT_EQ(dicePoker.GetComponent<eng::Image>()->GetColor(), (eng::Color{185 / 255.0f, 183 / 255.0f, 183 / 255.0f, 1}));
    EXPECT_FALSE(Click(WidgetPath(1)));
    EXPECT_EQ(game->CurrentGameType(), GameType::None);
    // Online, the table games show their stake and the edit mark.
    EXPECT_TRUE(At(WidgetPath(0) + "/Edit").ActiveSelf());
    EXPECT_TRUE(At(WidgetPath(2) + "/Edit").ActiveSelf());
    EXPECT_EQ(Label(0), "999");
    EXPECT_EQ(Label(2), "12K");
}

TEST_F(LobbyGameListTest, EmptyOrderShowsTheDefaultOrder)
{
    OpenLobby();
    EXPECT_EQ(Models().gameData.GamesOrder, (std::vector<std::string>{"SD", "IB", "Slots", "DP"}));
    const std::vector<std::string> tags = {"SixDice", "Inbetween", "Slots", "DicePoker"};
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(At(WidgetPath(slot)).Parent()->Tag(), tags[static_cast<std::size_t>(slot)]) << slot;
    }
}

TEST_F(LobbyGameListTest, UnknownAndSurplusCodesAndMissingWidgetsAreSkipped)
{
    // A fifth code has no widget; In Between has levels but no code, so no widget; Six Dice has no levels.
    Models().gameData.GamesOrder = {"SD", "XX", "Slots", "DP", "IB"};
    Models().gameData.gameBetData[GameType::SixDice].clear();
    OpenLobby();
    EXPECT_EQ(At(WidgetPath(1)).Parent()->Tag(), "");
    EXPECT_EQ(At(WidgetPath(1)).GetComponent<eng::Image>()->Sprite(), "Art/Widgets/");
    EXPECT_FALSE(At(WidgetPath(1) + "/Stake").ActiveSelf());
    EXPECT_TRUE(Click(WidgetPath(0)));
    EXPECT_TRUE(joins.empty());
    EXPECT_TRUE(world.LogContains("Lobby: no widget for game code 'IB' at place 4"));
}

// A table game without bet levels has no stake to show or edit; levels that arrive later bring them back.
TEST_F(LobbyGameListTest, ATableGameWithoutBetLevelsShowsNoStakeOrPencil)
{
    game->isOnline = true;
    Models().gameData.gameBetData[GameType::SixDice].clear();
    Models().gameData.gameBetData.erase(GameType::Inbetween);
    OpenLobby();
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(At(WidgetPath(slot) + "/Stake").ActiveSelf());
        EXPECT_FALSE(At(WidgetPath(slot) + "/Edit").ActiveSelf());
    }
    Models().gameData.gameBetData[GameType::SixDice] = {
        GameBetData("SixDice", "4524", "127.0.0.1", Level(11, 2000, 10000))};
    Lobby().PopulateLobbyGames();
    EXPECT_TRUE(At(WidgetPath(0) + "/Stake").ActiveSelf());
    EXPECT_TRUE(At(WidgetPath(0) + "/Edit").ActiveSelf());
    EXPECT_EQ(Label(0), "12K");
    EXPECT_FALSE(At(WidgetPath(1) + "/Stake").ActiveSelf());
}

TEST_F(LobbyGameListTest, TooFewChipsForTheLastLevelShowsLevelZeroAndForgetsTheLevel)
{
    Models().userDetails.lastPlayedSixDice = 1;
    Models().userDetails.lastPlayedInbetween = 7; // beyond the list
    Models().userDetails.Chips(50000);
    OpenLobby();
    EXPECT_EQ(Label(0), "12K");
    EXPECT_EQ(Models().userDetails.lastPlayedSixDice, 0);
    EXPECT_EQ(Models().userDetails.lastPlayedInbetween, 0);
}

TEST_F(LobbyGameListTest, ATapJoinsTheLastLevelOnceEvenAfterTheListWasFilledAgain)
{
    Models().userDetails.lastPlayedSixDice = 1;
    OpenLobby();
    EXPECT_EQ(Label(0), "120K");
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ReloadLobbyGames);
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ReloadLobbyGames);
    EXPECT_TRUE(Click(WidgetPath(0)));
    EXPECT_EQ(joins, std::vector<int>{1});
    EXPECT_EQ(world.LogCount("Joining gameindex 1"), 1);
    EXPECT_EQ(game->CurrentGameType(), GameType::SixDice);
    // A join under way: a second tap only plays the sound.
    EXPECT_TRUE(Click(WidgetPath(1)));
    EXPECT_EQ(joins, std::vector<int>{1});
}

TEST_F(LobbyGameListTest, ATapOnATransparentCornerOfAWidgetOpensNothing)
{
    // The running game knows its pictures' shapes; so does this world.
    eng::SpriteCatalog::InstallSizeResolver(eng::UiSystem::For(world.App()));
    OpenLobby();
    // No lobby server runs here: the "NETWORK" dialog in front is not what this test taps.
    At("GameManager/GenericPopup").SetActive(false);
    const eng::Rect tile = At(WidgetPath(0)).Rect().screenRect;
    const auto tap = [&](eng::Vec2 point) {
        world.App().GetInput().FeedPointerDown(point);
        world.Step();
        world.App().GetInput().FeedPointerUp(point);
        world.Step();
    };
    tap({tile.x + 2, tile.y + 2});
    tap({tile.x + tile.width - 2, tile.y + tile.height - 2});
    EXPECT_TRUE(joins.empty()) << "the rounded corners are transparent";
    EXPECT_NE(eng::UiSystem::For(world.App()).Raycast({tile.x + 2, tile.y + 2}), &At(WidgetPath(0)));
    EXPECT_EQ(game->CurrentGameType(), GameType::None);
    tap(tile.Center());
    EXPECT_EQ(joins, std::vector<int>{0});
    EXPECT_EQ(game->CurrentGameType(), GameType::SixDice);
}

TEST_F(LobbyGameListTest, TooFewChipsBringTheLowBalanceDialog)
{
    Models().userDetails.Chips(5000);
    OpenLobby();
    EXPECT_TRUE(Click(WidgetPath(0)));
    EXPECT_TRUE(joins.empty());
    EXPECT_EQ(game->CurrentGameType(), GameType::None);
    // Queued behind the "NETWORK" dialog of a lobby opened online without a lobby connection.
    const auto& dialogs = PopupQueueManager::Instance()->Dialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back()->title, "LOW BALANCE");
    EXPECT_EQ(dialogs.back()->buttonName1, "OK");
    EXPECT_EQ(dialogs.back()->buttonName2, "BUY CHIPS");
}

TEST_F(LobbyGameListTest, TheStakeButtonOpensTheStakePopupAndBackClosesIt)
{
    OpenLobby();
    // This world has no lobby server, and back leaves its NETWORK dialog on top of everything: put it away.
    CloseEveryDialog();
    ASSERT_FALSE(PopupQueueManager::Instance()->IsPopupVisible());
    EXPECT_TRUE(Click(WidgetPath(0) + "/Stake"));
    world.Step(2);
    EXPECT_EQ(ScreenManager::Instance()->ActiveScreen(), ScreenManager::UIScreens::Stake);
    EXPECT_EQ(game->CurrentGameType(), GameType::SixDice);
    EXPECT_TRUE(At("Canvas/Popups/StakePopup/PopupBG/Content/Stakes/1").ActiveSelf());
    world.App().GetInput().FeedBack();
    world.Advance(0.5);
    EXPECT_FALSE(At("Canvas/Popups/StakePopup").ActiveSelf());
    EXPECT_EQ(game->CurrentGameType(), GameType::None);
    // The lobby ignores the back key.
    world.App().GetInput().FeedBack();
    world.Step(2);
    EXPECT_TRUE(At("Canvas/Lobby").ActiveSelf());
}

// Back acts on what is on top: under the NETWORK dialog, which back leaves in place, the stake popup hidden
// beneath it stays open and its game stays chosen.
TEST_F(LobbyGameListTest, BackUnderTheNetworkDialogLeavesThePopupUnderItOpen)
{
    OpenLobby();
    CloseEveryDialog();
    EXPECT_TRUE(Click(WidgetPath(0) + "/Stake"));
    world.Step(2);
    ASSERT_EQ(ScreenManager::Instance()->ActiveScreen(), ScreenManager::UIScreens::Stake);
    PopupQueueManager::Instance()->SetPopup("NETWORK", "Disconnected from server", "RETRY", nullptr);
    PopupQueueManager::Instance()->KeepOnBack("Disconnected from server");
    world.Advance(0.5);
    ASSERT_TRUE(PopupQueueManager::Instance()->IsPopupVisible());
    for (int press = 0; press < 2; ++press) {
        world.App().GetInput().FeedBack();
        world.Advance(0.5);
        EXPECT_TRUE(At("Canvas/Popups/StakePopup").ActiveSelf()) << "press " << press;
        EXPECT_TRUE(PopupQueueManager::Instance()->IsPopupVisible()) << "press " << press;
        EXPECT_EQ(game->CurrentGameType(), GameType::SixDice) << "press " << press;
    }
}

TEST_F(LobbyGameListTest, OfflineHidesEditingAndThePanelJoinsTheOnlySixDiceLevel)
{
    game->isOnline = false;
    Models().userDetails.lastPlayedSixDice = 1;
    OpenLobby();
    EXPECT_FALSE(At(WidgetPath(0) + "/Edit").ActiveSelf());
    EXPECT_EQ(Label(0), "12K");
    // Offline the stake cannot change: its chip is drawn and handled as the disabled control it is.
    EXPECT_FALSE(At(WidgetPath(0) + "/Stake").GetComponent<eng::Button>()->IsInteractable());
    EXPECT_FALSE(Click(WidgetPath(0) + "/Stake"));
    EXPECT_NE(ScreenManager::Instance()->ActiveScreen(), ScreenManager::UIScreens::Stake);
    EXPECT_TRUE(At("OfflineCanvas/OfflineGame").ActiveSelf());

    EXPECT_TRUE(Click("OfflineCanvas/OfflineGame/OfflineGamePar/SixDice"));
    EXPECT_TRUE(world.LogContains("Six Dice"));
    EXPECT_EQ(game->CurrentGameType(), GameType::SixDice);
    EXPECT_EQ(Models().userDetails.gameDefId, "11");
}

// Offline every stake chip, the slot machine's too, is dimmed, and a tap on it enters its tile.
TEST_F(LobbyGameListTest, OfflineEveryStakeChipIsDimmedAndATapOnItEntersItsTile)
{
    LobbyUI::SlotsMinimumBets() = [] { return std::vector<std::int64_t>{10000}; };
    game->isOnline = false;
    OpenLobby();
    const auto tap = [&](eng::Vec2 point) {
        world.App().GetInput().FeedPointerDown(point);
        world.Step();
        world.App().GetInput().FeedPointerUp(point);
        world.Step();
    };
    // The slot machine first: its missing scene leaves the lobby free for the next tap.
    for (int slot : {2, 0}) {
        eng::Object& chip = At(WidgetPath(slot) + "/Stake");
        EXPECT_FALSE(chip.GetComponent<eng::Button>()->IsInteractable()) << slot;
        tap(chip.Rect().screenRect.Center());
    }
    EXPECT_EQ(joins, std::vector<int>{0});
    EXPECT_EQ(world.LogCount("is not available yet"), 1) << "the Slots tile was entered";
}

TEST_F(LobbyGameListTest, SlotsShowsNineLinesAndAMissingSceneLeavesThePlayerInTheLobby)
{
    LobbyUI::SlotsMinimumBets() = [] { return std::vector<std::int64_t>{1000, 10000}; };
    Models().userDetails.currentLeague = 2;
    OpenLobby();
    EXPECT_EQ(Label(2), "90K");
    EXPECT_TRUE(Click(WidgetPath(2)));
    EXPECT_EQ(world.LogCount("is not available yet"), 1);
    EXPECT_EQ(game->CurrentGameType(), GameType::None);
    EXPECT_NE(game->GetGameState(), GameManager::GameState::InGame);

    Models().userDetails.Chips(89999);
    EXPECT_TRUE(Click(WidgetPath(2)));
    EXPECT_EQ(PopupQueueManager::Instance()->Dialogs().back()->title, "LOW BALANCE");
}

TEST(LobbyLabels, StakeLabelsUseTheShortFormFromAThousand)
{
    const std::vector<std::pair<long long, std::string>> cases = {
        {0, "0"}, {999, "999"}, {1000, "1K"}, {1500, "1K"}, {12000, "12K"}, {1234567, "1,234K"}, {5000000000LL, "5,000,000K"}};
    for (const auto& [minimum, label] : cases) {
        EXPECT_EQ(LobbyUI::StakeLabel(minimum), label) << minimum;
    }
}

} // namespace
