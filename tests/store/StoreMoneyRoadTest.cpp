/*
 * Plays the desktop client's purchase path end to end, from a tap or a Buy call, through the
 * store's answer, to the lobby's verdict. A purchase is announced with iapInit#, completed by the
 * store while frames are pumped, reported with iapUpdate# and settled by iapUpdateAck#: success
 * confirms the store transaction, Fail leaves it open. The tests compare three records of this:
 * CorvaneIAP's PurchasedProduct, the store's PendingPurchases and the lines the lobby receives.
 * The fixture owns the lobby and the store folder while ClientRun owns the client, so one run can
 * end and another start on the same folder. Game time moves as frames run, not while a lobby line
 * is awaited.
 */
#include "StoreClientRun.h"
#include "support/FrameWait.h"
#include "support/LobbyLines.h"
#include "support/TempDir.h"

#include "core/GameData.h"
#include "core/PopupQueueManager.h"
#include "core/PopupWindow.h"
#include "core/CustomEventManager.h"
#include "core/PlayerPrefData.h"
#include "engine/ui/Button.h"
#include "core/ShopData.h"
#include "core/UserDetails.h"
#include "engine/core/SceneManager.h"
#include "store/AdManager.h"
#include "store/CorvaneIAP.h"
#include "store/Shop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using State = GameManager::GameState;

// Holds what must outlive a client: ClientRun keeps a reference to the lobby and is a local of the
// test body, so it is gone before these members are destroyed.
class StoreMoneyRoadLobbyPort : public ::testing::Test {
protected:
    StoreMoneyRoadLobbyPort()
    {
        // Set up before a client connects, so that the pulse is answered in kind and push token
        // lines need no mention in the tests.
        lobby.Reply("pulse#", "pulse#");
        lobby.Ignore("pntoken#.*");
    }

    // Every log line of a run: neither a purchase token nor a receipt.
    static void ExpectNoSecretsLogged(const ClientRun& run)
    {
        // The first fragment is the token prefix that ExpectReport matches in iapUpdate#. EXPECT
        // rather than ASSERT lets the loop go on and print each offending line.
        for (const std::string& line : run.world.LogLines()) {
            EXPECT_EQ(line.find("sandbox-token-"), std::string::npos) << line;
            EXPECT_EQ(line.find("purchaseToken"), std::string::npos) << line;
            EXPECT_EQ(line.find("DesktopSandbox"), std::string::npos) << line;
        }
    }

    // The store's transaction file lives here. GoogleTest builds a new fixture for each test, so
    // open transactions pass between the runs of one test but not between tests.
    TempDir storeFolder;
    ScriptedServer lobby{ScriptedServer::LobbyPort};
};

// Takes one purchase through a lost connection, a refusal and a success. After each step it checks
// both sides: what the lobby was told and what the store still holds open.
TEST_F(StoreMoneyRoadLobbyPort, APurchaseIsReportedOncePerSessionAndConfirmedOnlyOnTheServersSuccess)
{
    ClientRun run(lobby, storeFolder.Path());
    // The launch sign-in is expected to send LRData#NA, while the later sign-ins in this test
    // expect UC42, the code the client has learned by then.
    run.ToLobby("NA");
    ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::Shop);
    run.Run(0.5);
    ASSERT_TRUE(run.stand.At(RowZeroBuy).ActiveInHierarchy());

    // The buy goes out; the connection closes before the store completes.
    std::string error;
    // Clicked through UiSystem and not run.Click, which would run 0.1 s of frames with the store
    // pumped. The store could then complete the purchase before the connection is cut.
    ASSERT_TRUE(eng::UiSystem::For(run.world.App()).Click(run.stand.At(RowZeroBuy), error)) << error;
    ASSERT_FALSE(lobby.ExpectMatch("iapInit#chips_1:UC42_[0-9]{14}:INR:80\\.00:shop:NA").empty());
    EXPECT_EQ(run.Game().GetGameState(), State::Pause);
    run.DropAndResume();
    ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
    // DropAndResume steps the world without pumping the store. These are the first pumped frames
    // since the tap, so the purchase completes here, connected again but not yet signed in.
    run.Run(0.5);
    ASSERT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), 1u) << "the store completed the purchase";
    // Besides checking, this runs half a second of frames and reads the lobby's queue until it is
    // empty. A line expected after it must therefore be sent after it.
    run.ExpectNoReport();
    EXPECT_EQ(run.stand.store->PendingPurchases().count("chips_1"), 1u) << "nothing is confirmed";

    // Signed in again: exactly one report, with the purchase's own sale type.
    GameModelFactory::Instance().userDetails.iapSaleType = "bestbuy";
    run.SignInAnswer("UC42");
    // The user's iapSaleType was just overwritten with "bestbuy", so a report that still says
    // "shop" must take its sale type from the purchase and not from the current user details.
    ASSERT_FALSE(run.ExpectReport("shop").empty());
    // A games list can also set off a report, as the test with two waiting purchases shows. Here
    // the purchase has already been reported in this session, so nothing more may go out.
    run.Deliver(ResumedGamesList);
    run.ExpectNoReport();

    // A refusal confirms nothing; the purchase is reported again at the next sign-in.
    run.Deliver("iapUpdateAck#Fail:chips_1");
    const auto& dialogs = PopupQueueManager::Existing()->Dialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back()->message, "Purchase Failed");
    // The refusal must leave the store transaction open, or there would be nothing left to report
    // at the sign-in that follows.
    EXPECT_EQ(run.stand.store->PendingPurchases().count("chips_1"), 1u);
    run.SignInAnswer("UC42");
    ASSERT_FALSE(run.ExpectReport("shop").empty());
    run.ExpectNoReport();

    // The success confirms the transaction exactly once; it is never reported again.
    run.world.ClearLog();
    run.Deliver("iapUpdateAck#success:chips_1");
    EXPECT_TRUE(run.stand.store->PendingPurchases().empty());
    // The log was cleared just before the acknowledgement, so the count of 1 covers this
    // confirmation alone.
    EXPECT_EQ(run.world.LogCount("pending transaction of chips_1 confirmed"), 1);
    EXPECT_TRUE(CorvaneIAP::Instance()->PurchasedProduct().empty());
    EXPECT_NE(run.Game().GetGameState(), State::Pause);
    // Repeats two events that can bring a purchase back, a sign-in and a new store initialisation,
    // to show that neither finds anything left to report.
    run.SignInAnswer("UC42");
    run.Deliver(ProductIdsLine);
    run.ExpectNoReport();
    ExpectNoSecretsLogged(run);
    lobby.AllowUnread();
}

TEST_F(StoreMoneyRoadLobbyPort, AnOpenPurchaseSurvivesALaunchSceneReloadAndARestartReportedOnceEachTime)
{
    {
        // The inner scope is the life of the first process. Its end destroys the client and resets
        // SocketManager before the second ClientRun is built on the same folder.
        ClientRun run(lobby, storeFolder.Path());
        run.ToLobby("NA");
        // Bought while the lobby is away: the store completes, nothing can be reported.
        ASSERT_TRUE(CorvaneIAP::Instance()->Buy(GameModelFactory::Instance().gameData.shopChipsData.front(), "shop", ""));
        // Buy was called on CorvaneIAP directly because run.Buy would go on to run 0.3 s of frames
        // and let the store answer before the drop.
        ASSERT_FALSE(lobby.ExpectMatch("iapInit#chips_1:.*").empty());
        run.DropAndResume();
        ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
        run.Run(0.5);
        ASSERT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), 1u);

        // The switch to online play reloads the launch scene: start-up runs again on a new connection.
        run.Game().SetGameState(State::MainMenu);
        // The old connection is closed before the scene loads again, so the lobbyInit# expected
        // below has to come from the start-up's new one.
        SocketManager::Instance().lobbySocket->CloseSocketConnection();
        run.Game().LoadScene(GameManager::SceneLaunch, true);
        run.Run(0.2);
        ASSERT_EQ(run.world.Scenes().ActiveSceneName(), "GameLaunch");
        ASSERT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), 1u) << "the pending purchase outlives the reload";
        run.Run(4.2);
        ASSERT_TRUE(lobby.WaitForClient());
        run.Run(0.2);
        ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
        // The user code is left open with a pattern, since this test needs only a completed
        // sign-in.
        run.SignIn(".*");
        // The report comes before the products line is sent: the record stayed in memory across
        // the reload, so it does not depend on the store handing the purchase over again.
        ASSERT_FALSE(run.ExpectReport("shop").empty());
        // The store hands the open transaction over again at the new initialisation: known, not reported.
        run.Deliver(ProductIdsLine);
        run.Run(0.3);
        run.Deliver(ResumedGamesList);
        run.ExpectNoReport();
        // The store's second delivery of the same transaction must be matched to the known entry
        // and not added as a second one.
        EXPECT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), 1u);
        ExpectNoSecretsLogged(run);
    }
    // A new process: the store delivers the purchase again once it is initialised.
    ClientRun restarted(lobby, storeFolder.Path());
    // Start-up is walked by hand because ToLobby sends the products line right after the sign-in,
    // leaving no moment to check that nothing is reported before the store is initialised.
    restarted.Run(4.2);
    ASSERT_TRUE(lobby.WaitForClient());
    restarted.Run(0.2);
    ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
    restarted.SignIn(".*");
    // RoadOptions reset CorvaneIAP's record when this run was built, so unlike after the scene
    // reload, signing in finds no purchase to report until the store delivers it from its file.
    restarted.ExpectNoReport();
    restarted.Deliver(ProductIdsLine);
    restarted.Run(0.3);
    ASSERT_FALSE(restarted.ExpectReport("shop").empty());
    restarted.Deliver(ResumedGamesList);
    restarted.ExpectNoReport();
    restarted.Deliver("iapUpdateAck#success:chips_1");
    EXPECT_TRUE(restarted.stand.store->PendingPurchases().empty());
    ExpectNoSecretsLogged(restarted);
    lobby.AllowUnread();
}

// The one-line notice of the newest queued notice, or none.
std::string NewestNotice()
{
    // The newest notice is at the back. PopupQueueManager must already exist, so call this after
    // the launch scene has loaded.
    const auto& notices = PopupQueueManager::Existing()->Notices();
    return notices.empty() ? std::string() : notices.back()->message;
}

// A completed purchase whose receipt cannot be used has nothing to report, so it must be ended in
// the store at once. Left open, it would block the pack, since a pack with an open purchase cannot
// be bought again.
TEST_F(StoreMoneyRoadLobbyPort, AReceiptWithoutItsTokenEndsThePurchaseAndTheSamePackCanBeBoughtAfter)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobby("NA");
    // The store asks this function for its settings by key. Returning the fallback for other keys
    // changes the purchase result and nothing else.
    run.stand.store->Configure([](std::string_view key, std::string_view fallback) {
        return std::string(key == "store.result" ? "malformed" : fallback);
    });
    run.Buy(0);
    EXPECT_NE(run.Game().GetGameState(), State::Pause);
    EXPECT_FALSE(run.Game().shopClicked);
    // Bound by reference, so the same name shows the newest dialog again at the end of the test.
    const auto& dialogs = PopupQueueManager::Existing()->Dialogs();
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back()->message, CorvaneIAP::UnusablePurchaseMessage);
    EXPECT_TRUE(run.stand.store->PendingPurchases().empty()) << "the store transaction is ended";
    EXPECT_TRUE(CorvaneIAP::Instance()->PurchasedProduct().empty());
    run.ExpectNoReport();

    // The same pack again, now with a good receipt: reported, acknowledged, confirmed.
    run.stand.store->SetPurchaseOutcome(eng::ServiceOutcome::Success);
    // run.Buy asserts that the purchase is accepted, which also proves that the unusable one left
    // no open entry behind for this pack.
    run.Buy(0);
    ASSERT_FALSE(run.ExpectReport("shop").empty());
    run.Deliver("iapUpdateAck#success:chips_1");
    EXPECT_TRUE(run.stand.store->PendingPurchases().empty());
    EXPECT_EQ(dialogs.back()->message, "Purchase Success");
    ExpectNoSecretsLogged(run);
    lobby.AllowUnread();
}

// Checks that waiting purchases go out one at a time after a reconnect: chips_1 is reported, and
// chips_2 follows once chips_1 has been acknowledged.
TEST_F(StoreMoneyRoadLobbyPort, TwoWaitingPurchasesAreBothReportedOnTheResumedSessionAndCreditedOnce)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobby("NA");
    run.Deliver(ResumedGamesList);
    // The first pack is refused by the server and stays pending; the second's answer never comes.
    run.Buy(0);
    ASSERT_FALSE(run.ExpectReport("shop").empty());
    run.Deliver("iapUpdateAck#Fail:chips_1");
    run.Buy(1);
    ASSERT_FALSE(run.ExpectReport("shop", "chips_2").empty());
    run.ExpectNoReport();
    // Both stay on record for different reasons: chips_1 was refused, chips_2 was never answered.
    // A new session reports both kinds.
    ASSERT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), 2u);

    // The refusal's dialog is read before the network dialog can show.
    ASSERT_TRUE(run.ClickLabel("OK"));
    run.DropAndResume();
    ASSERT_FALSE(lobby.ExpectMatch("lobbyInit#type:.*").empty());
    // No sign-in answer is sent on this connection. The games list of the resumed session is
    // enough to start the reports.
    run.Deliver(ResumedGamesList);
    ASSERT_FALSE(run.ExpectReport("shop").empty());
    // chips_2 must still be held back here, because the report for chips_1 has no answer yet.
    run.ExpectNoReport();
    // Each acknowledgement lets the next waiting report go; a refused one is not sent again this session.
    run.Deliver("iapUpdateAck#success:chips_1");
    ASSERT_FALSE(run.ExpectReport("shop", "chips_2").empty());
    run.ExpectNoReport();
    run.Deliver("iapUpdateAck#success:chips_2");
    run.ExpectNoReport();
    EXPECT_TRUE(run.stand.store->PendingPurchases().empty());
    EXPECT_TRUE(CorvaneIAP::Instance()->PurchasedProduct().empty());

    // A replayed acknowledgement confirms nothing, so no second "Purchase Success" is queued.
    auto successes = [] {
        // Counts the dialogs still queued, among them those of the two real successes, so the
        // check compares the count before and after the replay instead of expecting a fixed
        // number.
        int count = 0;
        for (const PopupWindow* dialog : PopupQueueManager::Existing()->Dialogs()) {
            count += dialog->message == "Purchase Success" ? 1 : 0;
        }
        return count;
    };
    const int before = successes();
    run.Deliver("iapUpdateAck#success:chips_2");
    EXPECT_EQ(successes(), before);
    lobby.AllowUnread();
}

// The offer lives in gameData.saleData and the button in the lobby's HUD. A confirmed sale
// purchase must clear the first and hide the second without a further line from the lobby.
TEST_F(StoreMoneyRoadLobbyPort, TheSaleButtonGoesWhenTheBoughtSaleOfferIsDropped)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobby("NA");
    run.Deliver("Sale#a:b:x~chips_2~50000~20~60000~0");
    run.Deliver("saleValue#900000000");
    GameModelFactory::Instance().userDetails.Chips(5000);
    // The chips were set directly and not by a lobby line, so the HUD is told explicitly to
    // refresh.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::UpdateHudDetails);
    run.Run(0.2);
    eng::Object& sale = run.stand.At("Canvas/Lobby/Hud/Footer/Sale");
    // Without this check the final one would prove nothing, since a button that never showed is
    // inactive too.
    ASSERT_TRUE(sale.ActiveInHierarchy());
    ASSERT_TRUE(CorvaneIAP::Instance()->Buy(*GameModelFactory::Instance().gameData.saleData, "sale", ""));
    ASSERT_FALSE(lobby.ExpectMatch("iapInit#chips_2:.*").empty());
    run.Run(0.3);
    ASSERT_FALSE(run.ExpectReport("sale", "chips_2").empty());
    run.Deliver("iapUpdateAck#success:chips_2");
    EXPECT_FALSE(GameModelFactory::Instance().gameData.saleData.has_value());
    EXPECT_FALSE(sale.ActiveInHierarchy());
    lobby.AllowUnread();
}

// Runs three failed results through one client. run.Buy asserts that the pack is accepted, so each
// round also proves that the round before left no open purchase.
TEST_F(StoreMoneyRoadLobbyPort, APurchaseTheStoreDoesNotCompleteTellsThePlayerInOneLine)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobby("NA");
    struct Case {
        std::string result;
        std::string notice;
    };
    // Two results have a notice of their own. The third stands for a store error the player cannot
    // act on, and gets the general text.
    for (const Case& c : {Case{"cancel", "Purchase cancelled"}, Case{"fail", "Payment declined"},
                          Case{"SignatureInvalid", "Purchase could not be completed"}}) {
        SCOPED_TRACE(c.result);
        run.stand.store->Configure([&c](std::string_view key, std::string_view fallback) {
            return std::string(key == "store.result" ? std::string_view(c.result) : fallback);
        });
        run.Buy(0);
        EXPECT_EQ(NewestNotice(), c.notice);
        EXPECT_FALSE(run.Game().shopClicked);
        EXPECT_NE(run.Game().GetGameState(), State::Pause);
    }
    run.ExpectNoReport();
    lobby.AllowUnread();
}

// The shop's BEST BUY button, which sells the first entry of the catalogue's BestBuy section.
constexpr const char* OfferBuy = "Canvas/Popups/ShopPopup/PopupBG/Content/Offer/OfferBuy";
// The same pack is the sale, the best buy and a shop row: only the sale type says which was paid for.
constexpr const char* OnePackCartLine = "CartData#Chips@chips_1:10000:0:12000:0,chips_2:50000:10:65000:0"
                                        "$BestBuy@chips_2:50000:150:125000:0";

// The sale is refused by the lobby and so stays open. A tap on the same pack elsewhere in the shop
// must then neither start a purchase nor turn the stored sale type into "bestbuy".
TEST_F(StoreMoneyRoadLobbyPort, ATapOnAPackWhosePurchaseIsStillOpenChangesNothingAndTheSaleStaysASale)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobby("NA");
    run.Deliver(OnePackCartLine);
    run.Deliver("Sale#a:b:x~chips_2~50000~20~60000~0");
    ASSERT_TRUE(CorvaneIAP::Instance()->Buy(*GameModelFactory::Instance().gameData.saleData, "sale", ""));
    ASSERT_FALSE(lobby.ExpectMatch("iapInit#chips_2:.*:sale:NA").empty());
    run.Run(0.3);
    ASSERT_FALSE(run.ExpectReport("sale", "chips_2").empty());
    run.Deliver("iapUpdateAck#Fail:chips_2");
    ASSERT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), 1u);
    // The key is built from the transaction and not the pack, because one pack can be sold as a
    // sale, a best buy or a shop row.
    const std::string saleTypeKey = std::string(CorvaneIAP::SaleTypeKeyPrefix) +
                                    CorvaneIAP::Instance()->PurchasedProduct().front().product.transactionId;
    EXPECT_EQ(PlayerPrefData::GetStringValue(saleTypeKey), "sale") << "kept in the data folder's settings";

    // BEST BUY on the same pack: the store would refuse it, so nothing is announced or rewritten; the
    // notice says the purchase was refused, not that it is still being confirmed.
    ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::Shop);
    run.Run(0.5);
    // The button itself is usable and takes the tap. It is CorvaneIAP that turns the purchase
    // down, before the iapInit# line.
    ASSERT_TRUE(run.Click(OfferBuy));
    EXPECT_EQ(NewestNotice(), CorvaneIAP::PackRefusedMessage);
    EXPECT_FALSE(run.Game().shopClicked);
    EXPECT_NE(run.Game().GetGameState(), State::Pause);
    run.ExpectNoLine("iapInit#");
    EXPECT_EQ(PlayerPrefData::GetStringValue(saleTypeKey), "sale");
    // The store was not even asked, or its own refusal of a second purchase would be in the log.
    EXPECT_EQ(run.world.LogCount("ExistingPurchasePending"), 0);
    run.Run(CorvaneIAP::ConfirmationWaitSeconds);
    EXPECT_EQ(run.world.LogCount("the lobby has not confirmed the purchase yet"), 0)
        << "the refusal was an answer, and its dialog said so";

    // The next session hears of the sale, once; its confirmation lets the key go.
    run.SignInAnswer("UC42");
    ASSERT_FALSE(run.ExpectReport("sale", "chips_2").empty());
    run.ExpectNoReport();
    run.Deliver("iapUpdateAck#success:chips_2");
    EXPECT_TRUE(run.stand.store->PendingPurchases().empty());
    EXPECT_EQ(PlayerPrefData::GetStringValue(saleTypeKey), "");
    lobby.AllowUnread();
}

// The shop is freed as soon as the store has finished, while the wait for the lobby runs on in the
// background and ends in a single message.
TEST_F(StoreMoneyRoadLobbyPort, AReportTheLobbyLeavesUnansweredFreesTheShopAndSaysOnceThatItIsBeingConfirmed)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobby("NA");
    run.Buy(0);
    ASSERT_FALSE(run.ExpectReport("shop").empty());
    EXPECT_NE(run.Game().GetGameState(), State::Pause) << "the store's half is done";
    EXPECT_FALSE(run.Game().shopClicked);
    const auto& ui = eng::UiSystem::For(run.world.App());
    // run.Buy has already used 0.3 s, so this stops about 0.7 s or more short of the limit. The
    // next 1.5 s carry the clock at least 0.5 s past it.
    run.Run(CorvaneIAP::ConfirmationWaitSeconds - 1.0);
    EXPECT_FALSE(ui.AnyTextShows(CorvaneIAP::ConfirmingMessage));
    run.Run(1.5);
    EXPECT_TRUE(ui.AnyTextShows(CorvaneIAP::ConfirmingMessage));
    EXPECT_EQ(run.world.LogCount("the lobby has not confirmed the purchase yet"), 1);

    // A second pack is bought meanwhile; both acknowledgements confirm their own purchase.
    run.Buy(1);
    // A new purchase is reported at once even though chips_1 is unanswered. The one-at-a-time
    // order applies to purchases left waiting from an earlier session.
    ASSERT_FALSE(run.ExpectReport("shop", "chips_2").empty());
    // Answered in the reverse of the order bought, so the acknowledgement has to be matched by the
    // product it names.
    run.Deliver("iapUpdateAck#success:chips_2");
    run.Deliver("iapUpdateAck#success:chips_1");
    EXPECT_TRUE(run.stand.store->PendingPurchases().empty());
    EXPECT_TRUE(CorvaneIAP::Instance()->PurchasedProduct().empty());
    run.Run(CorvaneIAP::ConfirmationWaitSeconds + 1.0);
    EXPECT_EQ(run.world.LogCount("the lobby has not confirmed the purchase yet"), 1)
        << "a confirmed purchase says nothing more";
    lobby.AllowUnread();
}

// Two guards are checked: the buttons are disabled, and Buy itself returns false, so a call that
// does not come from a button is stopped as well.
TEST_F(StoreMoneyRoadLobbyPort, WithTheStoreNotReadyNoBuyButtonIsUsableAndNothingIsAnnouncedUntilItIs)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobbyWithTheStoreNotReady(ScreenManager::UIScreens::Shop);
    auto usable = [&run](const std::string& path) {
        return run.stand.At(path).GetComponent<eng::Button>()->IsInteractable();
    };
    EXPECT_EQ(run.stand.TextAt(std::string(RowZeroBuy) + "/Text"), "Loading");
    EXPECT_FALSE(usable(RowZeroBuy));
    EXPECT_FALSE(usable(OfferBuy));
    EXPECT_FALSE(CorvaneIAP::Instance()->Buy(GameModelFactory::Instance().gameData.shopBestBuyData.front(), "bestbuy", ""));
    // The offer exists because ToLobbyWithTheStoreNotReady delivered a Sale# line. Dereferencing
    // saleData without one would be undefined.
    EXPECT_FALSE(CorvaneIAP::Instance()->Buy(*GameModelFactory::Instance().gameData.saleData, "sale", ""));
    EXPECT_FALSE(run.Game().shopClicked);
    run.ExpectNoLine("iapInit#");

    // The store becomes ready while the shop is open: its prices and buttons come alive.
    run.stand.store->Configure([](std::string_view, std::string_view fallback) { return std::string(fallback); });
    run.stand.store->SetPurchaseOutcome(eng::ServiceOutcome::Success);
    // The products line is what starts an initialisation, so it is sent again once the store is
    // set to answer normally.
    run.Deliver(ProductIdsLine);
    run.Run(0.3);
    // The shop was not reopened in between, so the open popup must have refreshed its own row.
    EXPECT_EQ(run.stand.TextAt(std::string(RowZeroBuy) + "/Text"), "INR 80.00");
    EXPECT_TRUE(usable(RowZeroBuy));
    EXPECT_TRUE(usable(OfferBuy));
    ASSERT_TRUE(run.Click(RowZeroBuy));
    ASSERT_FALSE(lobby.ExpectMatch("iapInit#chips_1:UC42_[0-9]{14}:INR:80\\.00:shop:NA").empty());
    lobby.AllowUnread();
}

// Guards against one shared timer: an answer for chips_2 must neither stop nor restart the wait of
// chips_1.
TEST_F(StoreMoneyRoadLobbyPort, EachPurchaseWaitsForItsOwnAnswerWhateverOtherPacksAreAnsweredMeanwhile)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobby("NA");
    run.Buy(0);
    ASSERT_FALSE(run.ExpectReport("shop").empty());
    run.Run(2.0);
    // A second pack bought and answered within the first one's wait.
    run.Buy(1);
    ASSERT_FALSE(run.ExpectReport("shop", "chips_2").empty());
    run.Deliver("iapUpdateAck#success:chips_2");
    const auto& ui = eng::UiSystem::For(run.world.App());
    // For chips_1 at least 2.0 + 0.3 + 0.1 s have passed before this, so it ends about 1.4 s
    // beyond the limit. A timer restarted by the second purchase would still be short of it, and
    // the message would be missing.
    run.Run(CorvaneIAP::ConfirmationWaitSeconds - 1.0);
    EXPECT_TRUE(ui.AnyTextShows(CorvaneIAP::ConfirmingMessage)) << "the first purchase is still unanswered";
    EXPECT_EQ(run.world.LogCount("the lobby has not confirmed the purchase yet"), 1);
    ASSERT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), 1u);
    EXPECT_EQ(CorvaneIAP::Instance()->PurchasedProduct().front().product.definitionId, "chips_1");
    run.Deliver("iapUpdateAck#success:chips_1");
    EXPECT_TRUE(CorvaneIAP::Instance()->PurchasedProduct().empty());
    lobby.AllowUnread();
}

// The sale popup is drawn while no price is known and must fill it in by itself, without being
// closed and opened again.
TEST_F(StoreMoneyRoadLobbyPort, ASalePopupOpenedBeforeTheStoreIsReadyShowsItsPriceOnceItIs)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobbyWithTheStoreNotReady(ScreenManager::UIScreens::Sale);
    const std::string Sale = "Canvas/Popups/SalePopup/PopupBG/";
    const auto buyable = [&run, &Sale] {
        return run.stand.At(std::string(Sale) + "Buy").GetComponent<eng::Button>()->IsInteractable();
    };
    // The question mark holds the place of the price until the store has supplied one.
    EXPECT_EQ(run.stand.TextAt(std::string(Sale) + "ForJust"), "For just INR ?");
    EXPECT_FALSE(buyable());

    // The store becomes ready while the popup is open.
    run.stand.store->Configure([](std::string_view, std::string_view fallback) { return std::string(fallback); });
    run.stand.store->SetPurchaseOutcome(eng::ServiceOutcome::Success);
    run.Deliver(ProductIdsLine);
    run.Run(0.3);
    EXPECT_EQ(run.stand.TextAt(std::string(Sale) + "ForJust"), "For just INR 80.00");
    EXPECT_TRUE(buyable());
    lobby.AllowUnread();
}

// Both the texts and the Buy button must follow the new offer. If only one did, the player would
// pay for a pack other than the one shown.
TEST_F(StoreMoneyRoadLobbyPort, AnOpenSalePopupFollowsANewOfferAndBuyNowBuysTheOfferItShows)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobby("NA");
    // After the first ~ come the pack, the old amount, the percentage and the new amount: 50000
    // plus 100% is 100000, shown as 50K, 100% and 100K. The next offer gives 10000 plus 20%, which
    // is 12000, shown as 12K.
    run.Deliver("Sale#x:y:m~chips_2~50000~100~100000~0");
    ScreenManager::Instance()->ShowUIScreen(ScreenManager::UIScreens::Sale);
    run.Run(0.5);
    const std::string sale = "Canvas/Popups/SalePopup/PopupBG/";
    EXPECT_EQ(run.stand.TextAt(sale + "Old/Value"), "50K");
    EXPECT_EQ(run.stand.TextAt(sale + "New/Value"), "100K");
    EXPECT_EQ(run.stand.TextAt(sale + "Percentage"), "100%");

    // The lobby changes its offer while the popup is open.
    run.Deliver("Sale#x:y:m~chips_1~10000~20~12000~0");
    EXPECT_EQ(run.stand.TextAt(sale + "Old/Value"), "10K");
    EXPECT_EQ(run.stand.TextAt(sale + "New/Value"), "12K");
    // The shadow is a text object of its own, so it has to be updated together with the value it
    // lies behind.
    EXPECT_EQ(run.stand.TextAt(sale + "New/Shadow"), "12K");
    EXPECT_EQ(run.stand.TextAt(sale + "Percentage"), "20%");
    // The sandbox price is 80.00 for chips_1 and chips_2 alike, so this text cannot tell the
    // offers apart. The iapInit# line below does that.
    EXPECT_EQ(run.stand.TextAt(sale + "ForJust"), "For just INR 80.00");

    ASSERT_TRUE(run.Click(sale + "Buy"));
    ASSERT_FALSE(lobby.ExpectMatch("iapInit#chips_1:.*:sale:.*").empty()) << "the offer on screen is bought";
    ASSERT_FALSE(run.ExpectReport("sale").empty());
    run.Deliver("iapUpdateAck#success:chips_1");
    EXPECT_TRUE(CorvaneIAP::Instance()->PurchasedProduct().empty());
    EXPECT_FALSE(GameModelFactory::Instance().gameData.saleData.has_value()) << "the bought offer is gone";
    lobby.AllowUnread();
}

// Mixes a success and a refusal for two purchases open at once, with the answers in the reverse of
// the order bought. Each must settle its own pack and stop its own wait.
TEST_F(StoreMoneyRoadLobbyPort, AnswersInTheLobbysOrderSettleThePacksTheyNameAndARefusedPackSaysSo)
{
    ClientRun run(lobby, storeFolder.Path());
    run.ToLobby("NA");
    run.Buy(0);
    ASSERT_FALSE(run.ExpectReport("shop").empty());
    run.Run(2.0);
    run.Buy(1);
    ASSERT_FALSE(run.ExpectReport("shop", "chips_2").empty());
    // The second pack's success comes first, then the first pack's refusal.
    run.Deliver("iapUpdateAck#success:chips_2");
    run.Deliver("iapUpdateAck#Fail:chips_1");
    const std::vector<CorvaneIAP::PendingPurchase>& open = CorvaneIAP::Instance()->PurchasedProduct();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front().product.definitionId, "chips_1");
    // The refusal is remembered per pack. It decides which of the two messages a later tap on the
    // pack brings.
    EXPECT_TRUE(CorvaneIAP::Instance()->WasRefused("chips_1"));
    ASSERT_EQ(run.stand.store->PendingPurchases().size(), 1u) << "only the success is confirmed in the store";

    // The refused pack tapped again says it was refused, not that it is being confirmed.
    const auto& ui = eng::UiSystem::For(run.world.App());
    run.Run(1.0);
    EXPECT_FALSE(CorvaneIAP::Instance()->Buy(GameModelFactory::Instance().gameData.shopChipsData.at(0), "shop", ""));
    run.Run(0.2);
    // A pack with an open purchase has two possible texts, one for a refusal and one for an answer
    // still awaited, so the wrong one is checked to be absent.
    EXPECT_TRUE(ui.AnyTextShows(CorvaneIAP::PackRefusedMessage));
    EXPECT_FALSE(ui.AnyTextShows(CorvaneIAP::PackStillOpenMessage));
    // By now both purchases are older than the wait, so a timer that either answer had failed to
    // stop would have written its log line.
    run.Run(CorvaneIAP::ConfirmationWaitSeconds);
    EXPECT_EQ(run.world.LogCount("the lobby has not confirmed the purchase yet"), 0)
        << "no purchase waits: one was confirmed, the other refused";
    lobby.AllowUnread();
}

} // namespace
