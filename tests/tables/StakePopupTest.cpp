/*
 * Drives a Stake component in a headless scene and checks the rows it lists, the labels it writes
 * and whether pressing Play joins a table or queues a dialog. The fixture fills the shared
 * GameModelFactory with levels, loads the scene, sets the game type and player level and then
 * opens the popup, so each test starts with three Six Dice rows. Tests set a balance, press a
 * row's button and read either joins or the popup queue. Game type and levels have to be set
 * before the popup opens, since opening fills the rows from them.
 */
#include "core/GameBetData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "support/HeadlessWorld.h"
#include "tables/Stake.h"

#include <gtest/gtest.h>

namespace {

// Stakes has no children here, so the rows that tests look up as "0", "1" and "2" are made by the
// popup itself. The stakesContent path has to keep matching the tree below it.
constexpr const char* PopupScene = R"({
  "objects": [
    { "name": "Canvas", "tag": "Canvas", "children": [
      { "name": "StakePopup", "active": false,
        "components": [ { "type": "Stake", "properties": { "screenType": "Popup", "thisScreen": "Stake" },
                          "refs": { "stakesContent": "Canvas/StakePopup/PopupBG/Content/Stakes" } } ],
        "children": [ { "name": "PopupBG", "children": [
          { "name": "Close", "components": [ { "type": "Button" } ] },
          { "name": "Content", "children": [
            { "name": "Layout", "children": [ { "name": "MaxBet", "components": [ { "type": "Text" } ] } ] },
            { "name": "Stakes" } ] } ] } ] } ] } ]
})";

// The stake popup of a lobby, with two Six Dice levels (the second from level 5) and a third for huge
// balances; joins are recorded instead of connecting.
class StakePopupTest : public ::testing::Test {
protected:
    StakePopupTest()
    {
        // The models are shared by the whole process and levels are appended to them. Leftovers
        // from an earlier test would shift the row indices, so the reset comes before any write.
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        eng::Object& managers = eng::Object::Create("Managers");
        game = &managers.AddComponent<GameManager>();
        managers.AddComponent<PopupQueueManager>();
        // Reads currentGameIndex at the moment of the call, so a recorded join also proves that
        // the popup stored the chosen row before asking to join.
        game->services.joinTable = [this] { joins.push_back(GameModelFactory::Instance().userDetails.currentGameIndex); };
        auto& levels = GameModelFactory::Instance().gameData.gameBetData[GameManager::GameType::SixDice];
        // The balance needed to enter is ante plus bet1: 100 + 200 = 300 for the first row and
        // 3,000,000,000 + 1,000,000,000 = 4,000,000,000 for the third.
        const char* rows[] = {
            "GID:1,ante:100,bet1:200,bet2:300,bet3:400,bet4:0,PL:5,MAX_BT:25000,maxRounds:0,entryAmt:0,LVL:1,LG:B",
            "GID:2,ante:1000,bet1:2000,bet2:3000,bet3:4000,bet4:0,PL:5,MAX_BT:90000,maxRounds:0,entryAmt:0,LVL:5,LG:B",
            ("GID:3,ante:3000000000,bet1:1000000000,bet2:1,bet3:1,bet4:0,PL:5,MAX_BT:1,maxRounds:0,entryAmt:0,LVL:1,"
             "LG:B"),
        };
        for (const char* row : rows) {
            levels.emplace_back("SixDice", "4600", "127.0.0.1", row);
        }
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so after a failed
        // load the lines below still run.
        EXPECT_TRUE(world.LoadSceneText(PopupScene));
        world.Step();
        game->CurrentGameType(GameManager::GameType::SixDice);
        // Level 3 lies between the LVL values 1 and 5, which leaves rows 0 and 2 open and locks
        // row 1.
        GameModelFactory::Instance().userDetails.currentLevel = 3;
        popup = world.Find("Canvas/StakePopup");
        Open();
    }

    // Opening hides the popup's body until its opening animation shows it; the test shows it at once.
    void Open()
    {
        popup->SetActive(true);
        popup->Find("PopupBG")->SetActive(true);
    }

    std::string Label(const std::string& path) { return popup->Find(path)->GetComponent<eng::Text>()->GetText(); }
    // The row is the child's name under Stakes, counted from 0 in the order the levels were added.
    // Nothing is checked for null, so the row must exist.
    eng::Button& Play(int row)
    {
        return *popup->Find("PopupBG/Content/Stakes/" + std::to_string(row) + "/Play")->GetComponent<eng::Button>();
    }
    std::size_t DialogCount() { return PopupQueueManager::Existing()->Dialogs().size(); }

    // Declared before joins, so the world is built before the constructor body creates objects in
    // it and is destroyed after the vector.
    HeadlessWorld world;
    GameManager* game = nullptr;
    eng::Object* popup = nullptr;
    std::vector<int> joins;
};

} // namespace

TEST_F(StakePopupTest, ListsTheLevelsAndLocksThoseAboveThePlayer)
{
    EXPECT_EQ(Label("PopupBG/Content/Layout/MaxBet"), "MAX BET");
    EXPECT_EQ(Label("PopupBG/Content/Stakes/0/Ante"), "100");
    EXPECT_EQ(Label("PopupBG/Content/Stakes/0/MinBet"), "200");
    EXPECT_EQ(Label("PopupBG/Content/Stakes/0/MaxBet"), "25K");
    // An open row leaves the text on its button empty; only a locked one explains itself there.
    EXPECT_EQ(Label("PopupBG/Content/Stakes/0/Play/Text"), "");
    EXPECT_EQ(Label("PopupBG/Content/Stakes/1/Play/Text"), "Reach Level 5");
    // A locked button refuses the press itself, unlike a row the player cannot afford, whose press
    // is accepted and then answered with a dialog.
    EXPECT_FALSE(Play(1).Press());
    EXPECT_TRUE(joins.empty());
}

TEST_F(StakePopupTest, PlayJoinsALevelTheBalanceCanEnter)
{
    // Exactly the minimum of row 0, 100 + 200, so the comparison has to let an equal balance in.
    GameModelFactory::Instance().userDetails.Chips(300);
    EXPECT_TRUE(Play(0).Press());
    EXPECT_EQ(joins, std::vector<int>{0});
    EXPECT_EQ(GameModelFactory::Instance().userDetails.lastPlayedSixDice, 0);
    EXPECT_EQ(DialogCount(), 0u);
}

TEST_F(StakePopupTest, PlayRefusesALevelTheBalanceCannotEnter)
{
    // One chip below the minimum of 300.
    GameModelFactory::Instance().userDetails.Chips(299);
    // True means that the button took the press, not that a table was joined.
    EXPECT_TRUE(Play(0).Press());
    EXPECT_TRUE(joins.empty());
    ASSERT_EQ(DialogCount(), 1u);
    EXPECT_EQ(PopupQueueManager::Existing()->Dialogs().front()->title, "LOW BALANCE");
}

TEST_F(StakePopupTest, HugeEntryMinimumsCompareInSixtyFourBits)
{
    // 4,000,000,000 to enter: a balance above 2^31 is still too little, one above the minimum enters.
    GameModelFactory::Instance().userDetails.Chips(3999999999);
    // As a signed 32-bit number 4,000,000,000 would wrap to -294,967,296, and this balance would
    // wrongly pass.
    EXPECT_TRUE(Play(2).Press());
    EXPECT_TRUE(joins.empty());
    GameModelFactory::Instance().userDetails.Chips(4000000000);
    EXPECT_TRUE(Play(2).Press());
    // The single entry comes from the second press; the refused one left nothing behind.
    EXPECT_EQ(joins, std::vector<int>{2});
}

TEST_F(StakePopupTest, ReopeningForInBetweenReusesTheRows)
{
    auto& levels = GameModelFactory::Instance().gameData.gameBetData[GameManager::GameType::Inbetween];
    levels.emplace_back("Inbetween", "4600", "127.0.0.1",
                        "GID:9,ante:500,bet1:0,bet2:0,bet3:0,bet4:0,PL:5,MAX_BT:80000,maxRounds:0,entryAmt:0,LVL:1,LG:B,MPOT:90000");
    // Closed first, so that Open activates the popup anew and the rows are filled for the new game
    // type.
    popup->SetActive(false);
    game->CurrentGameType(GameManager::GameType::Inbetween);
    Open();
    EXPECT_EQ(Label("PopupBG/Content/Layout/MaxBet"), "POT MAX");
    // With bet1 at 0 the minimum shown is the ante, 500.
    EXPECT_EQ(Label("PopupBG/Content/Stakes/0/MinBet"), "500");
    // The three rows made for Six Dice stay. In Between has one level, so row 0 is refilled and
    // the spare rows are switched off, not removed.
    EXPECT_EQ(popup->Find("PopupBG/Content/Stakes")->ChildCount(), 3);
    EXPECT_FALSE(popup->Find("PopupBG/Content/Stakes/1")->ActiveSelf());
}
