// Rewards at the Six Dice, In Between and Dice Poker tables, on the real table scenes joined on a scripted table server,
// with the lobby's answers on a real connection to a scripted lobby: a level-up is shown at the table and
// closes by itself, and a timed bonus collected at the table tells the player that it waits in the lobby,
// where it opens once.
#include "LobbyTestWorld.h"
#include "tables/DicePokerTestWorld.h"
#include "tables/InBetweenTestWorld.h"
#include "tables/SixDiceTestWorld.h"

#include "core/LobbyModel.h"
#include "lobby/BonusUI.h"
#include "lobby/LevelUpUI.h"
#include "lobby/TimedBonus.h"
#include "net/LobbyServerRequest.h"
#include "support/ScriptedServer.h"
#include "support/ScriptedTableServer.h"

#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr const char* LevelUp = "RewardCanvas/LevelUpPopup/";
constexpr const char* Notice = "Managers/GenericToast/PopupBG/DescriptionText";

// The lobby connection of a table world, open to a scripted lobby, the player signed in on it.
class TableLobby {
public:
    TableLobby()
    {
        // Rewards an earlier world left waiting are not this table's.
        LobbyModel::ResetInstance();
        LobbyTestWorld::OpenSignedInLobby(server);
    }

    ScriptedServer server;
};

std::string TextAt(HeadlessWorld& world, const std::string& path)
{
    eng::Object* object = world.Find(path);
    auto* text = object != nullptr ? object->GetComponent<eng::Text>() : nullptr;
    return text != nullptr && object->ActiveInHierarchy() ? text->GetText() : std::string("<none>");
}

bool ShownAt(HeadlessWorld& world, const std::string& path)
{
    eng::Object* object = world.Find(path);
    return object != nullptr && object->ActiveInHierarchy();
}

// One table world seated online, with its lobby.
template <class World>
struct SeatedTable {
    SeatedTable()
    {
        table.AnswerHeartbeats();
        table.Server().AllowUnread();
        World::User().Name("Ann");
        World::User().Chips(500000);
        lobby = std::make_unique<TableLobby>();
        t.JoinOnline(table.Port());
        EXPECT_TRUE(t.PumpUntil([] { return World::View() != nullptr; }));
        t.world.Step(3);
    }

    // Sends a lobby line and runs frames until `done`.
    bool Answer(const std::string& line, const std::function<bool()>& done)
    {
        lobby->server.SendLine(line);
        return t.PumpUntil(done);
    }

    ScriptedTableServer table;
    World t;
    std::unique_ptr<TableLobby> lobby;
};

template <class World>
void LevelUpIsShownAtTheTable()
{
    SeatedTable<World> seated;
    HeadlessWorld& world = seated.t.world;
    ASSERT_TRUE(seated.Answer("LLUP#DName:Ann,NextLvl:11@LvlChBns:12000,LvlCoBns:0",
                              [&] { return ShownAt(world, std::string(LevelUp)); }));
    EXPECT_EQ(TextAt(world, std::string(LevelUp) + "Holder/LevelGlow/Lvl/Text"), "11");
    eng::Object* chip = world.Find(std::string(LevelUp) + "Holder/OnlyChipsBG/Chips");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->GetComponent<eng::Image>()->Sprite(), "Art/Chips/12K");
    // It closes by itself.
    world.Advance(LevelUpUI::AutoHideSeconds + 1.0);
    EXPECT_FALSE(ShownAt(world, std::string(LevelUp)));
}

template <class World>
void TimedBonusAtTheTableWaitsInTheLobby()
{
    SeatedTable<World> seated;
    HeadlessWorld& world = seated.t.world;
    TimedBonus* bonus = World::View()->timedBonus.get();
    ASSERT_NE(bonus, nullptr);
    bonus->EnableCollection();
    eng::Object* button = bonus->bonusButton.Get();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->GetComponent<eng::Button>()->Press());
    seated.lobby->server.ExpectLine("deliverBns#");
    ASSERT_TRUE(seated.Answer("DeliverBns#success@500000@20@500@0@0:30:0",
                              [&] { return TextAt(world, Notice) == BonusUI::WaitsInLobbyNotice; }));
    ASSERT_EQ(LobbyModel::Instance().pendingBonus.size(), 1u) << "the bonus waits for the lobby";
    EXPECT_EQ(LobbyModel::Instance().pendingBonus.front().chips, 500);
}

TEST(TableRewardsTest, ALevelUpReachedAtSixDiceIsShownThereAndClosesByItself)
{
    LevelUpIsShownAtTheTable<SixDiceTestWorld>();
}

TEST(TableRewardsTest, ALevelUpReachedAtInBetweenIsShownThereAndClosesByItself)
{
    LevelUpIsShownAtTheTable<InBetweenTestWorld>();
}

TEST(TableRewardsTest, ATimedBonusCollectedAtSixDiceSaysItWaitsInTheLobby)
{
    TimedBonusAtTheTableWaitsInTheLobby<SixDiceTestWorld>();
}

TEST(TableRewardsTest, ATimedBonusCollectedAtInBetweenSaysItWaitsInTheLobby)
{
    TimedBonusAtTheTableWaitsInTheLobby<InBetweenTestWorld>();
}

TEST(TableRewardsTest, ALevelUpWithANewLeagueReachedAtDicePokerShowsBothPopupsThereEachClosingByItself)
{
    DicePokerTestWorld t;
    TableLobby lobby;
    // Two leagues, the second reached with its 25,000 bonus.
    GameModelFactory::Instance().gameData.leagueData.clear();
    lobby.server.SendLine("LRDAck#i:1$h:1000@0$p:5$f:1$r:2000@0$lu:50000@0$lv:300@0$a:1$b:10,"
                          "i:2$h:2000@0$p:10$f:2$r:4000@0$lu:100000@0$lv:600@0$a:11$b:20");
    ASSERT_TRUE(t.PumpUntil([] { return GameModelFactory::Instance().gameData.leagueData.size() == 2; }));
    t.Rejoin();
    ASSERT_TRUE(t.PumpUntil([&t] { return t.world.Find(LevelUp) != nullptr; })) << "the table scene holds the popup";
    HeadlessWorld& world = t.world;
    lobby.server.SendLine("LLUP#DName:Ann,NextLvl:11@LvlChBns:12000,LvlCoBns:0@LgBns:25000,x:0,NxtLg:2");
    ASSERT_TRUE(t.PumpUntil([&] { return ShownAt(world, std::string(LevelUp)); }));
    EXPECT_EQ(TextAt(world, std::string(LevelUp) + "Holder/LevelGlow/Lvl/Text"), "11");
    EXPECT_EQ(world.Find(std::string(LevelUp) + "Holder/OnlyChipsBG/Chips")->GetComponent<eng::Image>()->Sprite(),
              "Art/Chips/12K");

    const std::string leagueUp = "RewardCanvas/LeagueUpPopup/";
    world.Advance(LevelUpUI::AutoHideSeconds + 1.0);
    EXPECT_FALSE(ShownAt(world, std::string(LevelUp)));
    ASSERT_TRUE(ShownAt(world, leagueUp)) << "the new league follows the level";
    EXPECT_EQ(TextAt(world, leagueUp + "PopupBG/Content/ChipsBG/Value"), "25K");
    EXPECT_EQ(world.Find(leagueUp + "PopupBG/Content/ChipsBG/Chips")->GetComponent<eng::Image>()->Sprite(),
              "Art/Chips/25K")
        << "the chip beside the league bonus shows it";
    world.Advance(LevelUpUI::AutoHideSeconds + 1.0);
    EXPECT_FALSE(ShownAt(world, leagueUp));
}

} // namespace
