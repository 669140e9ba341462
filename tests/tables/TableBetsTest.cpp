/*
 * Checks how a table view and its BetManager keep the bet labels and the players' balances in step
 * while chips and coins fly between seats and regions. BetsTableView supplies three regions, and
 * the scene text supplies the labels and two seats. The fixture fills the user details and seat
 * records, registers the seat list with the game data, loads the scene and then seats the players.
 * Tests change a balance or record first, call the view, check what changes at once, and advance
 * the clock to check what changes on landing. The view only displays balances that the test has
 * already set.
 */
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/ObjectMovementHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "support/HeadlessWorld.h"
#include "tables/BetManager.h"
#include "tables/TablePlayerManager.h"
#include "tables/TableViewBase.h"

#include <gtest/gtest.h>

namespace {

// A table screen with three bet regions: the pot (chips), a coin side bet and a second chip place.
class BetsTableView : public TableViewBase {
public:
    // The values index both the betText list of the scene and the region list given to
    // InitBetManager, so the three orders have to agree.
    enum Region { Pot = 0, Side = 1, Bonus = 2 };

    // The label paths are set before the base class runs, so they are in place for the setup it
    // does.
    void OnCreate() override
    {
        playerNamePath = "Name";
        playerChipsPath = "Chips";
        playerCoinsPath = "Coins";
        TableViewBase::OnCreate();
    }
    void ClearGameData() override {}
    void InitializeBetManager() override
    {
        // The pointer comes from the scene's betManager reference. ASSERT_NE leaves this function
        // when it is null, and the tests repeat the check before they use bets.
        BetManager* bets = betManager.Get();
        ASSERT_NE(bets, nullptr);
        // One entry per Region value, in the same order. The currency decides which of a player's
        // labels a bet touches: Side is the only one in coins.
        bets->InitBetManager(nullptr, 1.0f,
                             {{{0, 0, 0}, BetManager::BetCurrency::Chips},
                              {{100, 0, 0}, BetManager::BetCurrency::Coins},
                              {{0, 100, 0}, BetManager::BetCurrency::Chips}},
                             nullptr);
        bets->minDistance = 100.0f;
        bets->offsetDistance = 200.0f;
    }
    void CollectAnte() override {}
};

// The scene names its components as text, so the type has to be registered for the loader to
// create it.
ENG_REGISTER_COMPONENT(BetsTableView);

// The view, the mover and the bet manager all sit on Table. The two seats have empty names; the
// tests find them as "Ann" and "Bob", names they get when the view seats the players.
constexpr const char* TableScene = R"({
  "objects": [
    { "name": "Canvas", "tag": "Canvas", "children": [
      { "name": "Table",
        "components": [
          { "type": "BetsTableView", "properties": { "screenType": "FullScreen", "thisScreen": "GameUI" },
            "refs": { "betManager": "Canvas/Table",
                      "betText": [ "Canvas/Table/Pot", "Canvas/Table/Side", "Canvas/Table/Bonus" ] } },
          { "type": "ObjectMovementHelper" },
          { "type": "BetManager" } ],
        "children": [
          { "name": "Pot", "components": [ { "type": "Text" } ] },
          { "name": "Side", "components": [ { "type": "Text" } ] },
          { "name": "Bonus", "components": [ { "type": "Text" } ] },
          { "name": "BG", "children": [ { "name": "PlayerTable", "children": [
            { "name": "", "transform": { "position": [0, -300, 0] }, "children": [
              { "name": "Name", "components": [ { "type": "Text" } ] },
              { "name": "Chips", "components": [ { "type": "Text" } ] },
              { "name": "Coins", "components": [ { "type": "Text" } ] } ] },
            { "name": "", "transform": { "position": [300, 0, 0] }, "children": [
              { "name": "Name", "components": [ { "type": "Text" } ] },
              { "name": "Chips", "components": [ { "type": "Text" } ] },
              { "name": "Coins", "components": [ { "type": "Text" } ] } ] } ] } ] } ] } ] } ]
})";

// The user Ann and the player Bob seated at an In Between-like table of the screen above.
class TableBetsTest : public ::testing::Test {
protected:
    TableBetsTest()
    {
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        game = &eng::Object::Create("Managers").AddComponent<GameManager>();
        game->CurrentGameType(GameManager::GameType::Inbetween);
        GameModelFactory& models = GameModelFactory::Instance();
        models.userDetails.Name("Ann");
        models.userDetails.InChips(5000);
        models.userDetails.Coins(40);
        // Ann is added first below, so index 0 points at the user's own record.
        models.userDetails.playerIndexInTableArray = 0;
        seats.AddPlayerToTable("plN:Ann,ch:5000,co:40,ps:p");
        seats.AddPlayerToTable("plN:Bob,ch:3000,co:10,ps:p");
        // The game data is handed a pointer to a member of this fixture, which is why the
        // destructor has to take it back.
        models.gameData.RecordSeatList(GameManager::GameType::Inbetween, &seats);
        EXPECT_TRUE(world.LoadSceneText(TableScene, "Inbetween"));
        world.Step();
        view = eng::Object::FindObjectOfType<BetsTableView>(true);
        // Comes after the seat records are filled and the scene has run a frame. The seat paths
        // used by the tests hold the player names from here on.
        view->SetPlayerPosition("Seats");
        bets = view->betManager.Get();
    }
    ~TableBetsTest() override
    {
        // The shared models live on after the test while seats does not. The body runs before any
        // member is destroyed, so the pointer is gone before it could dangle.
        GameModelFactory::Instance().gameData.RecordSeatList(GameManager::GameType::Inbetween, nullptr);
    }

    std::string Label(const std::string& path) const
    {
        return world.Find(path)->GetComponent<eng::Text>()->GetText();
    }
    // Index 0 means Ann and any other value means Bob.
    std::string Seat(int index, const std::string& part) const
    {
        return Label("Canvas/Table/BG/PlayerTable/" + std::string(index == 0 ? "Ann" : "Bob") + "/" + part);
    }
    eng::Vec3 SeatPosition(int index) const { return view->SeatAt(index)->Position(); }
    // Gives the live record, so writing to it stands for a message from the server. The name must
    // belong to a seated player, as the pointer is not checked.
    GameTablePlayerInfo& Record(const char* name) { return *seats.GetTablePlayerInfo(name); }

    // Destroyed after seats, since members go in reverse order; the view in this world can
    // therefore outlive the seat records.
    HeadlessWorld world;
    TablePlayerManager seats;
    GameManager* game = nullptr;
    BetsTableView* view = nullptr;
    BetManager* bets = nullptr;
};

} // namespace

TEST_F(TableBetsTest, TheViewTakesItsMoverBetManagerAndLabels)
{
    ASSERT_NE(bets, nullptr);
    // The scene gives no reference for the mover, so the view has to find it on its own object.
    EXPECT_EQ(view->objectMovementHelper, view->GetObject().GetComponent<ObjectMovementHelper>());
    EXPECT_EQ(view->betText.size(), 3u);
    EXPECT_EQ(bets->betRegions.size(), 3u);
    // The table's bonus button belongs to the game views; without one the frame goes on.
    EXPECT_FALSE(view->timedBonus);
    world.Step();
}

TEST_F(TableBetsTest, PlacingABetUpdatesThePlayersBalanceAtOnceAndTheRegionOnLanding)
{
    ASSERT_NE(bets, nullptr);
    // The test takes the 500 off itself, 5000 - 500 = 4500. Ann's seat record still says 5000, so
    // the label has to come from the user details.
    GameModelFactory::Instance().userDetails.InChips(4500);
    view->PlaceBet("Ann", SeatPosition(0), BetsTableView::Pot, 500);
    EXPECT_EQ(Seat(0, "Chips"), MiscHelper::ToKiloFormat(std::int64_t{4500}));
    // The pot's label stays empty while the chips are in flight.
    EXPECT_EQ(Label("Canvas/Table/Pot"), "");

    // Bob is not the user, so his label follows his seat record. Side is a coin region, hence his
    // chips stay at 3000.
    Record("Bob").coins = 5;
    view->PlaceBet("Bob", SeatPosition(1), BetsTableView::Side, 5);
    EXPECT_EQ(Seat(1, "Coins"), "5");
    EXPECT_EQ(Seat(1, "Chips"), MiscHelper::ToKiloFormat(std::int64_t{3000}));

    // One second is long enough for both flights to land.
    world.Advance(1.0);
    EXPECT_EQ(Label("Canvas/Table/Pot"), "500");
    EXPECT_EQ(Label("Canvas/Table/Side"), "5");
}

TEST_F(TableBetsTest, MovingAndCollectingUpdateTheSourceAtOnceAndTheTargetOnLanding)
{
    ASSERT_NE(bets, nullptr);
    // Set on the bet manager directly, to give the moves below something to take from.
    bets->OverrideBet(BetsTableView::Pot, 1500);
    bets->OverrideBet(BetsTableView::Side, 30);

    view->MoveBet(BetsTableView::Pot, BetsTableView::Bonus, 400, "Ann");
    // The source drops at once, 1500 - 400 = 1,100, and the target waits for the landing.
    EXPECT_EQ(Label("Canvas/Table/Pot"), "1,100");
    EXPECT_EQ(Label("Canvas/Table/Bonus"), "");
    world.Advance(1.0);
    EXPECT_EQ(Label("Canvas/Table/Bonus"), "400");

    // The user's winnings count up on the chips label; another player's chips and coins show their record.
    Record("Ann").chips = 4000;
    // Differs from the 4000 in Ann's record on purpose: the record reads 5100 after the landing,
    // which shows that it is brought up to the user's balance.
    GameModelFactory::Instance().userDetails.InChips(5100);
    Record("Bob").chips = 3400;
    Record("Bob").coins = 40;
    // Each collection takes the whole region: 1100 left in the pot, the 400 moved to Bonus and the
    // 30 coins, so all three labels drop to 0.
    view->CollectBet("Ann", SeatPosition(0), BetsTableView::Pot, 1100);
    view->CollectBet("Bob", SeatPosition(1), BetsTableView::Bonus, 400);
    view->CollectBet("Bob", SeatPosition(1), BetsTableView::Side, 30);
    EXPECT_EQ(Label("Canvas/Table/Pot"), "0");
    EXPECT_EQ(Label("Canvas/Table/Bonus"), "0");
    EXPECT_EQ(Label("Canvas/Table/Side"), "0");
    // Bob's record already says 3400, but his label keeps the old amount until the chips arrive.
    EXPECT_EQ(Seat(1, "Chips"), MiscHelper::ToKiloFormat(std::int64_t{3000}));
    EXPECT_EQ(Seat(1, "Coins"), "10");
    world.Advance(1.0);
    EXPECT_EQ(Seat(1, "Chips"), MiscHelper::ToKiloFormat(std::int64_t{3400}));
    EXPECT_EQ(Seat(1, "Coins"), "40");
    EXPECT_EQ(Record("Ann").chips, 5100);
    // The first second covers the flight; the user's label then still needs time to count up to
    // 5100.
    world.Advance(1.0);
    EXPECT_EQ(Seat(0, "Chips"), MiscHelper::ToKiloFormat(std::int64_t{5100}));
}

TEST_F(TableBetsTest, ResettingAndOverridingSetTheRegionsLabel)
{
    ASSERT_NE(bets, nullptr);
    view->OverrideBet(BetsTableView::Pot, 25000);
    EXPECT_EQ(Label("Canvas/Table/Pot"), MiscHelper::ToKiloFormat(std::int64_t{25000}));
    // A negative amount is shown as 0.
    view->OverrideBet(BetsTableView::Pot, -300);
    EXPECT_EQ(Label("Canvas/Table/Pot"), "0");
    view->OverrideBet(BetsTableView::Pot, 700);
    view->ResetBet(BetsTableView::Pot);
    EXPECT_EQ(Label("Canvas/Table/Pot"), "0");
    // The stored amount is reset as well as the label, so a later bet starts from 0.
    EXPECT_EQ(bets->GetBetAmountInRegion(BetsTableView::Pot), 0);
    // Regions without a label or a region: nothing changes, nothing breaks.
    view->ResetBet(7);
    // Valid regions run from 0 to 2. A negative index has to be caught too, not only one that is
    // too large.
    view->OverrideBet(-2, 100);
    view->UpdateBetRegionInUI(5);
}
