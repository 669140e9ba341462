/*
 * Feeds server lines to the lobby interpreter and checks what they change: user and game models,
 * pending rewards, dialogs, notices, raised events, hook calls and requests sent back. The four
 * suites for profile, rewards, catalogue and store are aliases of one fixture and differ only in
 * name. Where the effect of a line depends on the loaded scene or the game state, the test sets
 * that up before sending the line. Many tests send several lines in the same world, so later
 * checks can build on values left by earlier ones.
 */
#include "net/LobbyServerResponseFixture.h"

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "net/WireGrammar.h"

namespace lobbytest {
namespace {

using ProfileTest = LobbyResponseTest;
using RewardsTest = LobbyResponseTest;
using CatalogueTest = LobbyResponseTest;
using StoreTest = LobbyResponseTest;

// The rows run in order in one world, and the model is not reset between them. Where a command
// raises an event of its own, that event comes before ResponseReceivedFromLobby, so listeners to
// the general event hear it last.
TEST_F(ProfileTest, ProfileAndSwitchLines)
{
    struct Case {
        std::string line;
        std::function<void()> check;
        // The exact events in the order raised, without game-state changes.
        std::vector<std::string> events;
    };
    // Two rules are easy to miss in these rows. Gained XP is cut to a whole number before it is
    // judged, so 0.5 counts as 0 and raises no ShowXPOnLobby, while 25.9 gives 25 and does.
    // SplashSwitch accepts "tRuE" in any letter case, but AmateurLB needs exactly "Enable", and
    // "enable" turns it off.
    const Case cases[] = {
        {"playerInfo#a:7,b:8,c:2,d:3,e:150,f:900,g:40,h:10,i:5,j:12,k:600",
         [&] {
             // Every value in the line is different, so swapping two keys would fail a check. For
             // example, f:900 is the XP needed for the next level and k:600 the XP needed for the
             // next league.
             EXPECT_EQ(User().currentLevel, 7);
             EXPECT_EQ(User().nextLevel, 8);
             EXPECT_EQ(User().currentLeague, 2);
             EXPECT_EQ(User().nextLeague, 3);
             EXPECT_EQ(User().currentXp, 150);
             EXPECT_EQ(User().requiredXp, 900);
             EXPECT_EQ(User().levelUpXp, 40);
             EXPECT_EQ(User().leagueUpXp, 10);
             EXPECT_EQ(User().leagueMinLevel, 5);
             EXPECT_EQ(User().leagueMaxLevel, 12);
             EXPECT_EQ(User().requiredLeagueXp, 600);
         },
         {"UpdateHudDetails", "ResponseReceivedFromLobby:playerInfo"}},
        {"update#Coins:12.9,x:1,pc:5000000000.5,inplay:300",
         [&] {
             // The amount does not fit in 32 bits, so chips need a 64-bit value from parsing to
             // storage. Fractions are dropped, and the unknown key x is passed over.
             EXPECT_EQ(User().Chips(), 5000000000);
             EXPECT_EQ(User().Coins(), 12);
             EXPECT_EQ(User().InChips(), 300);
         },
         {"UpdateHudDetails", "ResponseReceivedFromLobby:update"}},
        {"ACCOUNT_DATA#a:b:c:d:e:4321.7:65",
         [&] {
             // This line is read by position, not by key: the sixth field holds the chips and the
             // seventh the coins. Unlike update, it raises no UpdateHudDetails.
             EXPECT_EQ(User().Chips(), 4321);
             EXPECT_EQ(User().Coins(), 65);
         },
         {"ResponseReceivedFromLobby:ACCOUNT_DATA"}},
        {"ReloadChips#500000",
         [&] {
             // The amount replaces the balance and is not added to it: the row before left 4321
             // chips, and the result is exactly 500000.
             EXPECT_EQ(User().Chips(), 500000);
             EXPECT_EQ(NoticeTexts().back(), "Chips have been reloaded");
             EXPECT_FLOAT_EQ(popups->Notices().back()->autoHideDelay, 1.5f);
         },
         {"ResponseReceivedFromLobby:ReloadChips"}},
        {"UXP#a:b:c", [&] { EXPECT_EQ(User().gainXP, 0); }, {"ResponseReceivedFromLobby:UXP"}},
        {"UXP#a:b:c:0.5", [&] { EXPECT_EQ(User().gainXP, 0); }, {"ResponseReceivedFromLobby:UXP"}},
        {"UXP#a:b:c:25.9", [&] { EXPECT_EQ(User().gainXP, 25); }, {"ShowXPOnLobby", "ResponseReceivedFromLobby:UXP"}},
        {"picChange#x:5:NewName",
         [&] {
             // The avatar goes to the saved settings and the name to the user model.
             EXPECT_EQ(prefs.GetInt("avatarId"), 5);
             EXPECT_EQ(User().Name(), "NewName");
         },
         {"ChangeAvatar", "ResponseReceivedFromLobby:picChange"}},
        {"CoinsLimit#25", [&] { EXPECT_EQ(Data().coinsLimit, 25); }, {"ResponseReceivedFromLobby:CoinsLimit"}},
        {"Slide#Weekend bonus is live:ignored",
         [&] {
             // Only the text before the first colon is shown.
             EXPECT_EQ(NoticeTexts().back(), "Weekend bonus is live");
             EXPECT_FLOAT_EQ(popups->Notices().back()->autoHideDelay, 1.7f);
         },
         {"ResponseReceivedFromLobby:Slide"}},
        {"UXSwitch#ftue:false,ftue_tech:true,rtue:false,other:false,bare",
         [&] {
             // The switches are stored as text, not as booleans. The unknown key and the entry
             // without a value are skipped and do not spoil the rest of the line.
             EXPECT_EQ(manager->Ux_fute, "false");
             EXPECT_EQ(manager->Ux_fute_tech, "true");
             EXPECT_EQ(manager->ux_rtue, "false");
         },
         {"ResponseReceivedFromLobby:UXSwitch"}},
        {"AdRotator#One~com.one~http://l/1~http://b/1~http://r/1^Two~com.two~l2~b2~r2",
         [&] {
             // A caret separates the ads and a tilde their fields, so the colons inside the web
             // addresses remain part of the values.
             ASSERT_EQ(Data().adRotatorDetails.size(), 2u);
             EXPECT_EQ(Data().adRotatorDetails[0].name, "One");
             EXPECT_EQ(Data().adRotatorDetails[0].bundleID, "com.one");
             EXPECT_EQ(Data().adRotatorDetails[0].logoURL, "http://l/1");
             EXPECT_EQ(Data().adRotatorDetails[0].bannerURL, "http://b/1");
             EXPECT_EQ(Data().adRotatorDetails[0].redirectionURL, "http://r/1");
             EXPECT_EQ(Data().adRotatorDetails[1].redirectionURL, "r2");
         },
         {"ResponseReceivedFromLobby:AdRotator"}},
        {"SplashSwitch#tRuE", [&] { EXPECT_TRUE(Data().splashSwitch); }, {"ResponseReceivedFromLobby:SplashSwitch"}},
        {"GameVidOrder#1:Slots,,2:SixDice,3:Inbetween",
         [&] { EXPECT_EQ(Data().GamesOrder, (std::vector<std::string>{"Slots", "SixDice", "Inbetween"})); },
         {"ResponseReceivedFromLobby:GameVidOrder"}},
        {"AmateurLB#Enable", [&] { EXPECT_TRUE(Data().isAmateurEnabled); }, {"ResponseReceivedFromLobby:AmateurLB"}},
        {"AmateurLB#enable", [&] { EXPECT_FALSE(Data().isAmateurEnabled); }, {"ResponseReceivedFromLobby:AmateurLB"}},
        {"pulse#", [] {}, {"ResponseReceivedFromLobby:pulse"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Removes the events of the row before, since the comparison below covers the whole list.
        events.clear();
        Interpret(c.line);
        c.check();
        EXPECT_EQ(Events(), c.events);
    }
}

TEST_F(ProfileTest, RefreshTokenSendsThePushTokenAgain)
{
    SocketManager::Instance().hooks.pushToken = [] { return std::string("PUSHTOKEN"); };
    User().UserCode("UC9");
    Interpret("RefreshToken#");
    // The middle field is the device id, which this test does not set, so the pattern accepts any
    // text without spaces there, even none. The reply uses the RefreshTokenAck form of the token
    // request.
    server.ExpectMatch("RefreshTokenAck#PUSHTOKEN \\S* UC9");
}

TEST_F(RewardsTest, BonusCollectionAndDelivery)
{
    // Values are found by key, and an unknown key is skipped before its value is read as a number,
    // so x:notread does no harm.
    Interpret("grabBonusAck#c:125000.9,x:notread,co:14");
    EXPECT_EQ(User().Chips(), 125000);
    EXPECT_EQ(User().Coins(), 14);

    // The fields after the status are chips, coins, bonus chips, bonus coins and the waiting time.
    // The time 0:30:0 is hours, minutes and seconds, which gives 30 * 60 = 1800 seconds.
    Interpret("DeliverBns#success@200000@30@5000@2@0:30:0");
    EXPECT_EQ(User().Chips(), 200000);
    EXPECT_EQ(User().Coins(), 30);
    EXPECT_EQ(User().bonusChips, 5000);
    EXPECT_EQ(User().bonusCoins, 2);
    EXPECT_FLOAT_EQ(User().remaingTime, 1800.0f);
    EXPECT_TRUE(User().isDeliverBnsSuccess);

    events.clear();
    // A failure that carries a time is still a complete answer: it clears the success flag and
    // raises the usual event.
    Interpret("DeliverBns#fail@0:30:0");
    EXPECT_FLOAT_EQ(User().remaingTime, 1800.0f);
    EXPECT_FALSE(User().isDeliverBnsSuccess);
    EXPECT_EQ(Events(), std::vector<std::string>{"ResponseReceivedFromLobby:DeliverBns"});

    // A refused delivery ends silently and leaves the countdown as it was.
    events.clear();
    // None of the lines below contains 42, so an overwritten countdown would show.
    User().remaingTime = 42.0f;
    Interpret("DeliverBns#fail@null");
    // The null in the place of the time decides the refusal, not the status word: this line says
    // success and still raises no event.
    Interpret("DeliverBns#success@1@2@null");
    EXPECT_FLOAT_EQ(User().remaingTime, 42.0f);
    EXPECT_TRUE(Events().empty());
}

TEST_F(RewardsTest, ReferralAndLeaderboardRewardsQueueAndShowInTheLobby)
{
    std::vector<std::string> shown;
    // The presenter functions only note what would be shown, so the test can check the order of
    // the rewards without any window.
    LobbyModel::Instance().presenter.showBonus = [&](bool sendsCollect) {
        shown.push_back(sendsCollect ? "collect" : "no-collect");
    };
    LobbyModel::Instance().presenter.showLeaderboardResult = [&](int rank, int chips, int coins) {
        shown.push_back("rank " + std::to_string(rank) + " " + std::to_string(chips) + " " + std::to_string(coins));
    };

    // Outside the lobby the rewards wait.
    Interpret("REBonus#x");
    // The line before has no amount and queues nothing. This one queues 2500, with the fraction
    // dropped, so exactly one entry waits.
    Interpret("REBonus#x:2500.8");
    ASSERT_EQ(LobbyModel::Instance().pendingBonus.size(), 1u);
    EXPECT_EQ(LobbyModel::Instance().pendingBonus[0].chips, 2500);
    EXPECT_TRUE(shown.empty());

    LoadScene("Lobby");
    // The leaderboard reward joins the queue behind the referral bonus, and its arrival in the
    // lobby brings up the older one. Rank is the first field and chips the third.
    Interpret("lbBonus#2:0:1100:0");
    EXPECT_EQ(shown, std::vector<std::string>{"no-collect"}) << "the oldest pending bonus shows first";
    // Collecting the bonus on screen is what brings up the next one, so two rewards are not shown
    // at once.
    LobbyModel::Instance().PendingBonusCollected();
    EXPECT_EQ(shown, (std::vector<std::string>{"no-collect", "rank 2 1100 0"}));

    // Chips beyond the 32-bit bonus range are held at its end; a negative reward credits nothing.
    LobbyModel::Instance().pendingBonus.clear();
    // The leaderboard reward is still the current one, so it is removed together with the queue.
    // Otherwise the lines below would not start from an empty state.
    LobbyModel::Instance().currentBonus.reset();
    LobbyModel::Instance().presenter = {};
    // The exponent form is read as a number: 3e9 is 3000000000, above the 32-bit limit of
    // 2147483647.
    Interpret("REBonus#x:3e9");
    Interpret("REBonus#x:-3e9");
    EXPECT_EQ(LobbyModel::Instance().pendingBonus[0].chips, INT32_MAX);
    EXPECT_EQ(LobbyModel::Instance().pendingBonus[1].chips, 0);
}

TEST_F(RewardsTest, RefereeBonusClaimAndReferralCodeAnswer)
{
    // The claim line carries no amount, so the bonus takes its chips from this field.
    User().refereeChips = 7500;
    User().UserCode("UC5");
    SocketManager::Instance().lobbySocket->MarkSessionReady();
    Interpret("ClaimYourRefferedBonus#");
    // The claimed bonus takes its turn in the queue, and its collect will be heard by the lobby.
    ASSERT_EQ(LobbyModel::Instance().pendingBonus.size(), 1u);
    // A reference into the queue, so the queue must not change until the checks on it are done.
    const LobbyModel::BonusData& claimed = LobbyModel::Instance().pendingBonus.front();
    EXPECT_EQ(claimed.bonusType, LobbyModel::BonusType::Referral);
    EXPECT_EQ(claimed.chips, 7500);
    EXPECT_TRUE(claimed.claimed);
    server.ExpectLine("CLMB#UC5");

    // Only the success answer is silent. Any other text, like the one below, becomes the message
    // of a failure dialog with a single OK button.
    Interpret("ReferCodeAck#success");
    EXPECT_TRUE(DialogTexts().empty());
    Interpret("ReferCodeAck#Code already used");
    EXPECT_EQ(DialogTexts(), std::vector<std::string>{"CLAIM FAILED|Code already used|OK|"});
}

TEST_F(RewardsTest, LevelUpInTheLobbyAtATableAndInSlots)
{
    User().Name("Me");
    std::vector<std::string> popup;
    // Notes each popup as chips/league index/league bonus/closing mode, for example
    // "10000/2/50000/auto".
    Hooks().fillLevelUpPopup = [&](int chips, int leagueIndex, int leagueBonus, bool autoHide) {
        popup.push_back(std::to_string(chips) + "/" + std::to_string(leagueIndex) + "/" + std::to_string(leagueBonus) +
                        (autoHide ? "/auto" : "/stay"));
    };

    // Another player's level-up is not ours.
    Interpret("LLUP#DName:Other,NextLvl:6@LvlChBns:10000,LvlCoBns:0");
    // The name in the line must match the user's own. If it does not, even the general response
    // event is left out.
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(User().currentLevel, 1);

    LoadScene("Lobby");
    // The groups are separated by @: first the player and the level, then the level bonus, and
    // optionally the league bonus.
    Interpret("LLUP#DName:Me,NextLvl:6@LvlChBns:10000,LvlCoBns:0");
    EXPECT_EQ(User().currentLevel, 6);
    // NextLvl is the level just reached, so 6 becomes the current level and 7 the next.
    EXPECT_EQ(User().nextLevel, 7);
    // -1 for the index and the bonus means that the line had no league group.
    EXPECT_EQ(popup, std::vector<std::string>{"10000/-1/-1/stay"});
    // In the lobby the popup is shown at once and nothing is held back for the header bar.
    EXPECT_EQ(LobbyModel::Instance().GetPendingLevelUpData(), nullptr);
    EXPECT_EQ(Events().back(), "ResponseReceivedFromLobby:LLUP");

    // At a table: held for the header bar, shown with auto-hide; a lower second level-up changes nothing.
    popup.clear();
    LoadScene("SixDice");
    Interpret("LLUP#DName:Me,NextLvl:6@LvlChBns:10000,LvlCoBns:0@LgChBns:50000,LgCoBns:0,NxtLg:3");
    // Level 5 is below the pending level 6, so the held data stays as it is. The popup for 900
    // chips is still filled, as the last check of this part shows.
    Interpret("LLUP#DName:Me,NextLvl:5@LvlChBns:900,LvlCoBns:0");
    const LobbyModel::LevelUpData* pending = LobbyModel::Instance().GetPendingLevelUpData();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->Level, 6);
    EXPECT_EQ(pending->RewardChips, 10000);
    // The index counts from zero while NxtLg counts from one, so league 3 gives index 2. The
    // user's current league becomes 3 and the next one 4.
    EXPECT_EQ(pending->LeagueIndex, 2);
    EXPECT_EQ(pending->LeagueReward, 50000);
    EXPECT_EQ(User().currentLeague, 3);
    EXPECT_EQ(User().nextLeague, 4);
    EXPECT_EQ(popup, (std::vector<std::string>{"10000/2/50000/auto", "900/-1/-1/auto"}));

    // In Slots the header bar shows it later.
    popup.clear();
    // Without this the level held from the table would still be pending, and the check for a new
    // entry would prove less.
    LobbyModel::Instance().ClearLevelUpData();
    LoadScene("SlotMachine");
    Interpret("LLUP#DName:Me,NextLvl:8@LvlChBns:1,LvlCoBns:2");
    // In Slots the popup hook is not called at all, and the level-up is only stored as pending.
    EXPECT_TRUE(popup.empty());
    ASSERT_NE(LobbyModel::Instance().GetPendingLevelUpData(), nullptr);
    EXPECT_EQ(LobbyModel::Instance().GetPendingLevelUpData()->Level, 8);
}

TEST_F(RewardsTest, LeagueTableRunsTheRejoinInTheLobbyAndSendsThePushToken)
{
    // Refers to the live list in the model, so each later check sees what the latest line left
    // there.
    const std::vector<LobbyLeagueEntry>& leagues = Data().leagueData;
    int userIdSet = 0;
    int rejoins = 0;
    Hooks().setAnalyticsUserId = [&] { ++userIdSet; };
    manager->services.rejoinTable = [&] { ++rejoins; };
    SocketManager::Instance().hooks.pushToken = [] { return std::string("PT"); };
    User().UserCode("UC3");

    // Commas separate leagues, $ their fields and @ the chips from the coins, so h:100@2 means 100
    // hourly chips and 2 hourly coins. Everything after the star is ignored.
    Interpret("LRDAck#i:1$h:100@2$p:10$f:5$r:1000@0$lu:5000@1$lv:200@0$a:1$b:10,"
              "i:2$h:200@3$p:15$f:6$r:2000@0$lu:9000@2$lv:400@0$a:11$b:20*ignored");

    ASSERT_EQ(leagues.size(), 2u);
    EXPECT_EQ(leagues[0].id, 1);
    EXPECT_EQ(leagues[0].hourlyChips, 100);
    EXPECT_EQ(leagues[0].hourlyCoins, 2);
    EXPECT_EQ(leagues[0].purchaseBonusPercentage, 10);
    EXPECT_EQ(leagues[0].freeBonusPercentage, 5);
    EXPECT_EQ(leagues[0].referralChips, 1000);
    EXPECT_EQ(leagues[0].leagueUpChips, 5000);
    EXPECT_EQ(leagues[0].leagueUpCoins, 1);
    EXPECT_EQ(leagues[0].levelUpChips, 200);
    EXPECT_EQ(leagues[0].firstLevel, 1);
    EXPECT_EQ(leagues[0].lastLevel, 10);
    EXPECT_EQ(leagues[1].lastLevel, 20);
    // The league table also sets off follow-up work: the push token is sent and the analytics user
    // id is set once.
    server.ExpectMatch("pntoken#PT \\S* UC3");
    EXPECT_EQ(userIdSet, 1);
    EXPECT_EQ(rejoins, 0) << "no rejoin outside the lobby scene";
    EXPECT_EQ(Events().back(), "ResponseReceivedFromLobby:LRDAck");

    LoadScene("Lobby");
    manager->isRejoin = true;
    // An empty table still runs the pending rejoin, now that the lobby scene is loaded and the
    // flag is set. It also empties the list.
    Interpret("LRDAck#");
    EXPECT_EQ(rejoins, 1);
    EXPECT_TRUE(leagues.empty());

    // A malformed league ends the line; the leagues before it still replace the table.
    EXPECT_THROW(Interpret("LRDAck#i:1$h:100@2$p:10$f:5$r:1000@0$lu:5000@1$lv:200@0$a:1$b:10,i:x"), WireGrammar::Error);
    // The first league was complete before i:x failed to parse as a number, so the list holds that
    // one entry although the call threw.
    EXPECT_EQ(leagues.size(), 1u);
}

TEST_F(CatalogueTest, GiftsDealersChatAndIssues)
{
    Interpret("gifts#1:Rose:100.9:0$2:Cake:0:5");
    // This command adds to the list instead of replacing it, giving 2 + 1 = 3 gifts. Its entry is
    // marked as animated, while the two from the plain command are not.
    Interpret("ANIMATED_GIFTS#9:Fireworks:5000:1");
    ASSERT_EQ(Data().gifts.size(), 3u);
    EXPECT_EQ(Data().gifts[0].name, "Rose");
    EXPECT_EQ(Data().gifts[0].chips, 100);
    EXPECT_FALSE(Data().gifts[1].isAnimated);
    EXPECT_TRUE(Data().gifts[2].isAnimated);
    Interpret("gifts#3:Tea:10:0");
    EXPECT_EQ(Data().gifts.size(), 1u) << "a gift list replaces the animated ones too";

    // The dealers the "Data" asset has pictures for, lower-cased and without the extension.
    std::vector<int> defaults;
    // Records every call and not just the last, so the test can see how the default moves from
    // dealer to dealer.
    Hooks().setDefaultDealerId = [&](int id) { defaults.push_back(id); };
    // The second dealer has no picture and is dropped, so four entries give three dealers. A price
    // of 0.0 counts as free, just like 0.
    Interpret("DEALER_DATA#1:Dealer_Anna.png:0:0$2:unknown.png:0:0$3:DEALER_BOB.PNG:0.0:0$4:dealer_dev:500:2");
    const std::vector<LobbyDealerEntry>& dealers = Data().dealerData;
    ASSERT_EQ(dealers.size(), 3u);
    EXPECT_EQ(dealers[0].id, 1);
    EXPECT_EQ(dealers[1].id, 3);
    // The index is the position of the picture in the asset, not in the line: the third entry gets
    // 1 and the last one 3.
    EXPECT_EQ(dealers[1].imageIndex, 1);
    EXPECT_EQ(dealers[2].imageIndex, 3);
    EXPECT_EQ(dealers[2].chipCost, 500);
    // The hook runs for each free dealer in turn, first 1 and then 3, so the later call wins. The
    // dealer costing 500 is never offered as the default.
    EXPECT_EQ(defaults, (std::vector<int>{1, 3})) << "the last free dealer is the default";
    EXPECT_EQ(User().dealerID, 3);

    // The number before each message is dropped, and the empty entry between the two commas is
    // skipped.
    Interpret("chMsg#1:Good luck!,,2:Nice roll");
    EXPECT_EQ(Data().chatMessages, (std::vector<std::string>{"Good luck!", "Nice roll"}));
    // The separators are not those of the chat line: here a colon parts the issues and a tilde
    // parts the number from the text.
    Interpret("rateUs#1~Slow game:2~Crash");
    EXPECT_EQ(Data().rateUsIssues, (std::vector<std::string>{"Slow game", "Crash"}));
}

TEST_F(CatalogueTest, ShopCatalogueAndSaleOffer)
{
    // $ separates groups, @ follows the group name, commas separate packs and colons their fields.
    // The last field may be null, as in c1, or a percentage, as in c2.
    Interpret("CartData#Chips@c1:1000:10:1100:null,c2:5000:20:6000:5$Coins@k1:10:0:10:null"
              "$More@c3:9000:0:9000:null$BestBuy@b1:1:2:3:4");
    ASSERT_EQ(Data().shopChipsData.size(), 2u);
    ASSERT_EQ(Data().shopCoinsData.size(), 2u) << "an unnamed group continues the list before it";
    EXPECT_EQ(Data().shopCoinsData[1].bundleIdentifier, "c3");
    ASSERT_EQ(Data().shopBestBuyData.size(), 1u);
    EXPECT_FLOAT_EQ(Data().shopChipsData[1].bonusIncrementPercentage, 5.0f);

    // An empty catalogue is a valid answer that clears all three lists, so old offers do not stay
    // in the shop.
    Interpret("LtShopData#");
    EXPECT_TRUE(Data().shopChipsData.empty());
    EXPECT_TRUE(Data().shopCoinsData.empty());
    EXPECT_TRUE(Data().shopBestBuyData.empty());
    EXPECT_EQ(Events().back(), "ResponseReceivedFromLobby:LtShopData");

    // Without a third field there is no offer to read, so none is created.
    Interpret("Sale#a:b");
    EXPECT_FALSE(Data().saleData.has_value());
    // The offer is the third colon field and has its own parts separated by tildes. The second
    // part is the pack id and the fifth the total, 375000.
    Interpret("Sale#a:b:S~sale_pack~250000~50~375000~10");
    ASSERT_TRUE(Data().saleData.has_value());
    EXPECT_EQ(Data().saleData->bundleIdentifier, "sale_pack");
    EXPECT_EQ(Data().saleData->totalQuantity, 375000);
    Interpret("Sale#a:b");
    EXPECT_EQ(Data().saleData->bundleIdentifier, "sale_pack") << "a short sale line leaves the offer";

    // An empty value is read as 0 and is not an error.
    Interpret("saleValue#");
    EXPECT_EQ(Data().saleLimit, 0);
    // Larger than 32 bits can hold, so the limit must be kept as a 64-bit number.
    Interpret("saleValue#9000000000");
    EXPECT_EQ(Data().saleLimit, 9000000000);
}

TEST_F(StoreTest, PurchaseAnswerShowsSuccessOnlyForAnExplicitSuccess)
{
    struct Case {
        // The text after the command: a status, then the product id, which may be missing as in
        // "fail".
        std::string payload;
        // The expected dialog in the form used by DialogTexts. An empty string means that no
        // dialog may appear.
        std::string dialog;
        // The product ids handed to the confirm hook. The list stays empty for every status other
        // than success, so a failed purchase is never confirmed.
        std::vector<std::string> confirmed;
        bool saleKept;
    };
    // The status is compared without regard to letter case, and anything but success counts as
    // failed, including "pending" and an empty status.
    const Case cases[] = {
        {"success:sale_pack", "|Purchase Success|OK|", {"sale_pack"}, false},
        {"SUCCESS:chips_1", "|Purchase Success|OK|", {"chips_1"}, true},
        {"Fail:sale_pack", "|Purchase Failed|OK|", {}, true},
        {"error:sale_pack", "|Purchase Failed|OK|", {}, true},
        {"pending:sale_pack", "|Purchase Failed|OK|", {}, true},
        {":sale_pack", "|Purchase Failed|OK|", {}, true},
        {"fail", "|Purchase Failed|OK|", {}, true},
        // A success that matches no pending purchase (a replay) credits nothing and says nothing.
        {"success:replayed_pack", "", {"replayed_pack"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        ShopData sale("sale_pack:1:2:3:4");
        // Set again for every row, because a confirmed purchase of this pack removes the offer.
        Data().saleData = sale;
        std::vector<std::string> confirmed;
        std::vector<bool> cleared;
        Hooks().confirmPurchase = [&](const std::string& id) {
            confirmed.push_back(id);
            // The return value tells the interpreter whether a pending purchase matched. False
            // stands for a repeated answer, which shows no dialog and leaves the sale in place.
            return id != "replayed_pack";
        };
        Hooks().clearPurchaseReportInProgress = [&](bool refused, const std::string&) { cleared.push_back(refused); };
        manager->shopClicked = true;
        // Going through MainMenu before Pause gives the interpreter a state to return to, which is
        // checked after the answer.
        manager->SetGameState(State::MainMenu);
        manager->SetGameState(State::Pause);

        Interpret("iapUpdateAck#" + c.payload);

        EXPECT_FALSE(manager->shopClicked);
        // Once, saying whether the report was refused.
        EXPECT_EQ(cleared, std::vector<bool>{c.dialog == "|Purchase Failed|OK|"});
        if (c.dialog.empty()) {
            EXPECT_TRUE(DialogTexts().empty());
        } else {
            EXPECT_EQ(DialogTexts().back(), c.dialog);
        }
        EXPECT_EQ(confirmed, c.confirmed);
        // The offer goes only when the confirmed product is the sale pack itself. The successful
        // purchase of chips_1 leaves it in place.
        EXPECT_EQ(Data().saleData.has_value(), c.saleKept);
        EXPECT_EQ(manager->GetGameState(), State::MainMenu) << "the store sheet is answered";
        // Closes the dialogs of this row by reporting their hide animation as finished. One left
        // open would break the last row, which expects no dialog at all.
        while (popups->IsPopupVisible()) {
            popups->Dialogs().front()->OnHideAnimationComplete();
        }
    }
}

TEST_F(StoreTest, ProductIdsPurchaseStatusVideoAndAdvertisementSwitches)
{
    int storeStarts = 0;
    // Counts how often the store is started. The product list must trigger this once, after the
    // ids have arrived.
    Hooks().startStore = [&] { ++storeStarts; };
    Interpret("IAPProductIds#chips_1,chips_2,sale_pack");
    EXPECT_EQ(Data().iapProductIds, (std::vector<std::string>{"chips_1", "chips_2", "sale_pack"}));
    EXPECT_EQ(storeStarts, 1);

    std::vector<std::int64_t> slotChips;
    Hooks().addSlotsChips = [&](std::int64_t chips) { slotChips.push_back(chips); };
    Interpret("IAPStatus#ok:5000:x");
    EXPECT_TRUE(slotChips.empty()) << "only the slot screen takes bought chips";
    EXPECT_EQ(Events().back(), "ResponseReceivedFromLobby:IAPStatus");
    // The purchase event is raised outside the slot screen too; only the direct credit through the
    // hook depends on the scene.
    EXPECT_TRUE(Raised("UpdatePurchaseChips"));
    LoadScene("SlotMachine");
    Interpret("IAPStatus#ok:5000:x");
    Interpret("IAPStatus#ok:lots:x");
    Interpret("IAPStatus#ok:5000");
    // Three lines give two entries: an amount that is not a number is passed on as 0, and a line
    // with only two fields adds nothing.
    EXPECT_EQ(slotChips, (std::vector<std::int64_t>{5000, 0}));

    // As with a purchase answer, the game is paused from the main menu so that the failed video
    // can be seen to return there.
    manager->SetGameState(State::MainMenu);
    manager->SetGameState(State::Pause);
    Interpret("WatchVidAck#FAIL@x@0");
    EXPECT_EQ(DialogTexts().back(), "|Failed to add chips|OK|");
    EXPECT_EQ(manager->GetGameState(), State::MainMenu);
    // The amount is the third field, and 1500.7 is cut to 1500.
    Interpret("WatchVidAck#ok@x@1500.7");
    EXPECT_EQ(User().rewardVideoChips, 1500);

    Interpret("VideoRewardA#c:2500.5,x:1");
    EXPECT_EQ(Data().videoRewardChips, 2500);

    int adStarts = 0;
    Hooks().startAdManager = [&] { ++adStarts; };
    // Groups are separated by a tilde, and their names match in any letter case, as VIDEO shows.
    // Only networks marked true are kept, in the order of the line. The entry without a value and
    // the unknown group are ignored.
    Interpret("AddsSwitch#logo@fb:true,adRotator:true,x:false~VIDEO@unity:true,admob:false,bare~other@z:true");
    EXPECT_EQ(Data().nativeAdsOrder, (std::vector<std::string>{"fb", "adRotator"}));
    EXPECT_EQ(Data().videoAdsOrder, std::vector<std::string>{"unity"});
    EXPECT_FALSE(Data().enableAdrotator) << "another network leads the logo group";
    // The rotator is now first in the logo group, which switches it on; being listed second above
    // was not enough. The line has no video group, so the earlier video order is emptied as well.
    Interpret("AddsSwitch#logo@adRotator:true,fb:true");
    EXPECT_TRUE(Data().enableAdrotator);
    EXPECT_TRUE(Data().videoAdsOrder.empty());
    // Each of the two lines starts the ad manager, not only the first.
    EXPECT_EQ(adStarts, 2);
}

TEST_F(StoreTest, LeaderboardLinesAndSlotsRouting)
{
    // The payload is passed on as the event's argument without being split, so reading the rows is
    // left to the listeners.
    Interpret("LBoardA#1:Anna:5000$2:Bob:4000");
    EXPECT_EQ(Events(), (std::vector<std::string>{"LeaderboardDataReceived:1:Anna:5000$2:Bob:4000",
                                                  "ResponseReceivedFromLobby:LBoardA"}));
    events.clear();
    Interpret("LBEnd#");
    EXPECT_EQ(Events(), (std::vector<std::string>{"LeaderboardEnded", "ResponseReceivedFromLobby:LBEnd"}));
    // Both reward answers are stored as plain text, in separate fields for the two leaderboards.
    Interpret("VRA#r:1");
    Interpret("VARA#r:2");
    EXPECT_EQ(Data().leaderboardReward, "r:1");
    EXPECT_EQ(Data().amateurLeaderboardReward, "r:2");

    std::vector<std::string> slots;
    Hooks().readSlotsCommand = [&](std::string_view command, std::string_view payload) {
        // The arguments are views of text owned by the caller, so they are copied into strings
        // before being kept for the later check.
        slots.push_back(std::string(command) + "=" + std::string(payload));
    };
    // No slot scene is loaded in this test. The game state alone decides whether the spin result
    // is passed on.
    manager->SetGameState(State::MainMenu);
    events.clear();
    Interpret("SltWinAmt#2500.9");
    EXPECT_TRUE(slots.empty());
    EXPECT_TRUE(Events().empty()) << "a spin result in the lobby belongs to no spin";

    manager->SetGameState(State::InGame);
    // The same line as before now reaches the slots hook with its payload untouched: 2500.9 keeps
    // its fraction, because turning it into a number is left to the receiver.
    Interpret("SltWinAmt#2500.9");
    Interpret("FreeSpin#20000");
    EXPECT_EQ(slots, (std::vector<std::string>{"SltWinAmt=2500.9", "FreeSpin=20000"}));
    EXPECT_EQ(Events().back(), "ResponseReceivedFromLobby:FreeSpin");
}

} // namespace
} // namespace lobbytest
