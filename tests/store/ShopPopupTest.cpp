/*
 * Drives the shop, sale, video reward and banner popups in a simulated game and checks their
 * texts, buttons and purchases. The fixture clears the process-wide objects, opens the lobby and
 * fills the catalogue and balances; a test then usually starts the store, shows a screen and taps
 * it. A buy goes through the popup to CorvaneIAP, and the tests read back its purchase list along
 * with the click guard and game state in GameManager. The store's answers, the closing of popups
 * and the notices take frames, so the order is act, run frames, then check.
 */
#include "StoreWorld.h"
#include "engine/RenderTestSupport.h"

#include "core/ChipPicture.h"
#include "core/CustomEventManager.h"
#include "core/GameData.h"
#include "core/LobbyModel.h"
#include "core/MiscHelper.h"
#include "core/ShopData.h"
#include "core/UserDetails.h"
#include "core/WaitingLine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "net/LobbyLeagueEntry.h"
#include "net/LobbyServerResponse.h"
#include "slots/SlotsGameController.h"
#include "store/CorvaneIAP.h"
#include "store/Shop.h"
#include "support/DrawnAbove.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

namespace {

using Screens = ScreenManager::UIScreens;
// The 64-bit parameter widens plain literals such as 10000 before they are formatted, so expected
// texts are built the same way for small and large amounts.
std::string K(std::int64_t amount)
{
    return MiscHelper::ToKiloFormat(amount);
}
using State = GameManager::GameState;
// These paths hold for the lobby scene. At a table or the slot machine the same popup stands under
// StoreCanvas, so those tests spell out their own paths.
constexpr const char* ShopPath = "Canvas/Popups/ShopPopup";
constexpr const char* ChipRows = "Canvas/Popups/ShopPopup/PopupBG/Content/ChipsScroll/View/Content";
constexpr const char* CoinRows = "Canvas/Popups/ShopPopup/PopupBG/Content/CoinsScroll/View/Content";
constexpr const char* Offer = "Canvas/Popups/ShopPopup/PopupBG/Content/Offer";

// The lobby with a catalogue of four chip packs, two coin packs, a best buy and a sale, a store that knows
// every product but the last chip pack, and snapshots where STORE_SNAPSHOTS points (a temporary folder
// otherwise).
class ShopPopupTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the world already exists when the shared
    // objects are dropped. The resets must come before OpenLobby and the data, or values left by
    // an earlier test would leak in and the new data would be lost.
    ShopPopupTest()
    {
        GameManager::ResetSharedObjects();
        GameModelFactory::ResetInstance();
        SocketManager::ResetInstance();
        // The flag is static and outlives a test. Starting from false lets the first test prove
        // that showing the shop turns the chip tab on.
        Shop::isChipTab = false;
        store.OpenLobby();
        GameData& data = GameModelFactory::Instance().gameData;
        // The fields are the id, the base amount, a percentage, the amount with the bonus, and the
        // tag percentage. So chips_2 reads 50K + League Bonus = 65K with a 15% tag, while the
        // closing 0 of chips_1 hides its tag. The best buy and the sale show the third field
        // instead: 150 becomes "+150% FREE".
        data.shopChipsData = {ShopData("chips_1:10000:0:12000:0"), ShopData("chips_2:50000:10:65000:15"),
                              ShopData("chips_3:250000:20:350000:0"), ShopData("chips_4:1000000:30:1500000:25")};
        data.shopCoinsData = {ShopData("coins_1:50:0:60:0"), ShopData("coins_2:500:10:650:0")};
        data.shopBestBuyData = {ShopData("best_1:5000000:150:12500000:0")};
        data.saleData = ShopData("sale_1:2000000:100:4000000:0");
        // chips_4 is left out on purpose: it is in the catalogue but has no store product, so its
        // row stays at "Loading" and cannot be bought.
        data.iapProductIds = {"chips_1", "chips_2", "chips_3", "coins_1", "coins_2", "best_1", "sale_1"};
        GameModelFactory::Instance().userDetails.Chips(1234567);
        GameModelFactory::Instance().userDetails.Coins(420);
    }
    // A destructor body runs before the members are destroyed, so the socket manager is dropped
    // while the world and the store still stand.
    ~ShopPopupTest() override { SocketManager::ResetInstance(); }

    // The result decides how a purchase ends: "success" by default, "fail" for the declined
    // payment. Call it before showing the shop so that the rows find their prices.
    void StartStore(const std::string& result = "success")
    {
        // The price names no product, which is why chip rows, the best buy and the sale all read
        // INR 80.00.
        store.store->SetPrice("INR", "80.00");
        // Only the one key is answered here; every other setting keeps the fallback the store
        // passes in.
        ASSERT_EQ(store.store->Configure([&](std::string_view key, std::string_view fallback) {
            return key == "store.result" ? result : std::string(fallback);
        }), "");
        CorvaneIAP::Instance()->Init();
        // Init does not finish at once: the store's answer comes with the frames, and the
        // assertion after them stops a store that never became ready.
        store.Frames(2);
        ASSERT_TRUE(CorvaneIAP::Instance()->IsInitialized());
    }
    void Snap(const std::string& name)
    {
        const char* dir = std::getenv("STORE_SNAPSHOTS");
        const std::filesystem::path file = std::filesystem::path(dir != nullptr ? dir : snapshots.Path().string()) / name;
        // This lobby plays offline, so its offline panel would stand over the popup; online it is hidden.
        store.At("OfflineCanvas/OfflineGame").SetActive(false);
        // One frame is run after hiding the panel so that the picture is taken without it.
        store.Frames(1);
        screen.Snap(file);
    }
    GameManager& Game() { return *GameManager::Existing(); }

    TempDir snapshots;
    // Order matters here: the store is built on screen.world, so screen must be declared first,
    // and it is then destroyed after the store.
    OffscreenWorld screen{{1920, 1080}};
    StoreWorld store{screen.world};
};

// Rows are named by their index, and the price button inside a row carries the same number:
// "/3/3/Text" is the price on the button of the fourth row.
TEST_F(ShopPopupTest, RowsShowStorePricesBonusTagsAndTheBestBuyOnBothTabs)
{
    StartStore();
    store.Show(Screens::Shop);
    ASSERT_TRUE(store.At(ShopPath).ActiveInHierarchy());
    EXPECT_TRUE(Shop::isChipTab) << "the chip tab is on at the first show";
    EXPECT_EQ(store.TextAt(std::string(ChipRows) + "/0/Info"), K(10000) + " + League Bonus = " + K(12000));
    EXPECT_EQ(store.TextAt(std::string(ChipRows) + "/0/0/Text"), "INR 80.00");
    EXPECT_FALSE(store.At(std::string(ChipRows) + "/0/Tag").ActiveSelf());
    EXPECT_TRUE(store.At(std::string(ChipRows) + "/1/Tag").ActiveSelf());
    EXPECT_EQ(store.TextAt(std::string(ChipRows) + "/1/Tag/Percent"), "15%");
    EXPECT_EQ(store.TextAt(std::string(ChipRows) + "/3/3/Text"), "Loading") << "the store does not sell chips_4";
    EXPECT_EQ(store.TextAt(std::string(Offer) + "/Quantity"), K(5000000));
    EXPECT_EQ(store.TextAt(std::string(Offer) + "/BonusPercent"), "+150% FREE");
    EXPECT_EQ(store.TextAt(std::string(Offer) + "/PriceBG/New"), "INR 80.00");
    EXPECT_EQ(store.TextAt("Canvas/Popups/ShopPopup/PopupBG/Content/CurrentBG/Amount"), K(1234567));
    Snap("shop-chips.png");

    // The tab switches the list, the balance and the offer's picture together: the amount changes
    // from the chips, 1234567, to the coins, 420.
    store.Click("Canvas/Popups/ShopPopup/PopupBG/Content/Tabs/Coins");
    EXPECT_FALSE(Shop::isChipTab);
    EXPECT_FALSE(store.At("Canvas/Popups/ShopPopup/PopupBG/Content/ChipsScroll").ActiveSelf());
    EXPECT_TRUE(store.At("Canvas/Popups/ShopPopup/PopupBG/Content/CoinsScroll").ActiveSelf());
    EXPECT_EQ(store.TextAt(std::string(CoinRows) + "/1/Info"), K(500) + " + League Bonus = " + K(650));
    EXPECT_EQ(store.TextAt("Canvas/Popups/ShopPopup/PopupBG/Content/CurrentBG/Amount"), K(420));
    EXPECT_TRUE(store.At(std::string(Offer) + "/CoinImage").ActiveSelf());
    store.Frames(2);
    Snap("shop-coins.png");
}

TEST_F(ShopPopupTest, TheLeagueLineNamesThePlayersLeagueAndItsPurchaseBonus)
{
    const std::string line = std::string(ShopPath) + "/" + Shop::LeagueLinePath;
    // The general line is read before the shop is first shown, so the later comparison has the
    // untouched text to hold against.
    const std::string general = store.TextAt(line);
    GameData& data = GameModelFactory::Instance().gameData;
    UserDetails& user = GameModelFactory::Instance().userDetails;
    user.currentLeague = 2;
    store.Show(Screens::Shop);
    EXPECT_EQ(store.TextAt(line), general) << "without a league table the general line stays";
    ScreenManager::Instance()->GoBack();
    // The popup needs frames to close before it can be shown afresh; the league line is checked
    // again on that second show.
    store.Frames(30);

    // The player's league is 2, so the second entry applies and its p:10 gives "10% extra". The
    // first entry carries p:5, so picking the wrong one would show.
    data.leagueData = {LobbyLeagueEntry::Parse("i:1$h:1000@0$p:5$f:1$r:2000@0$lu:50000@0$lv:300@0$a:1$b:10"),
                       LobbyLeagueEntry::Parse("i:2$h:2000@0$p:10$f:2$r:4000@0$lu:100000@0$lv:600@0$a:11$b:20")};
    store.Show(Screens::Shop);
    EXPECT_EQ(store.TextAt(line), "SILVER league bonus 10% extra");
    // The line sits where the network notice shows; the picture waits for the notice to go.
    screen.world.Advance(4);
    Snap("shop-league.png");
}

// Opened before the catalogue came, the shop says it is loading and shows no offer to buy; a catalogue that
// does not come is said to have failed, and one that comes fills the rows and takes the line away.
TEST_F(ShopPopupTest, WithoutItsCatalogueTheShopSaysItIsLoadingAndWhenItDidNotCome)
{
    const std::string waiting = "Canvas/Popups/ShopPopup/PopupBG/Content/Waiting";
    GameData& data = GameModelFactory::Instance().gameData;
    // The exchange empties each list and keeps its packs for later. This happens before the first
    // show, so the shop opens with nothing to list.
    const auto chips = std::exchange(data.shopChipsData, {});
    const auto coins = std::exchange(data.shopCoinsData, {});
    const auto best = std::exchange(data.shopBestBuyData, {});
    StartStore();
    store.Show(Screens::Shop);
    EXPECT_TRUE(store.At(waiting).ActiveInHierarchy());
    EXPECT_EQ(store.TextAt(waiting + "/Text"), "Loading...");
    EXPECT_FALSE(store.At(Offer).ActiveSelf()) << "no offer to price or buy";
    // Half a second past the limit, the line must have changed from loading to failed.
    screen.world.Advance(WaitingLine::PatienceSeconds + 0.5);
    EXPECT_EQ(store.TextAt(waiting + "/Text"), "The shop did not load. Please try again later.");
    Snap("shop-not-loaded.png");

    data.shopChipsData = chips;
    data.shopCoinsData = coins;
    data.shopBestBuyData = best;
    // The lists are filled before the event because it carries only the name "CartData" and no
    // packs; the open shop has to find them in the game data.
    CustomEventManager::Instance().Invoke(CustomEventManager::CustomEvents::ResponseReceivedFromLobby,
                                          {std::string("CartData")});
    store.Frames(2);
    EXPECT_FALSE(store.At(waiting).ActiveInHierarchy());
    EXPECT_TRUE(store.At(Offer).ActiveSelf());
    EXPECT_TRUE(store.At(std::string(ChipRows) + "/3").ActiveSelf());
}

TEST_F(ShopPopupTest, ARowBuysFromItsOwnListOnceAndAPackWithoutAPriceCannotBeBought)
{
    StartStore();
    store.Show(Screens::Shop);
    // A chip row bought while the coin tab is on still buys the chip pack it shows.
    store.Click("Canvas/Popups/ShopPopup/PopupBG/Content/Tabs/Coins");
    Shop* shop = store.At(ShopPath).GetComponent<Shop>();
    // The flag, not the open tab, picks the list: index 1 with true is chips_2, where the coin
    // list would have given coins_2.
    shop->BuyHandler("1", true);
    EXPECT_TRUE(Game().shopClicked);
    EXPECT_EQ(Game().GetGameState(), State::Pause);
    // This would buy coins_1, but the first buy has set shopClicked and is still running, so the
    // list of purchases stays at one.
    shop->BuyHandler("0", false);
    store.Frames(2);
    ASSERT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), 1u) << "the second tap found a purchase running";
    EXPECT_EQ(CorvaneIAP::Instance()->PurchasedProduct()[0].product.definitionId, "chips_2");
    EXPECT_EQ(CorvaneIAP::Instance()->PurchasedProduct()[0].saleType, "shop");

    // The guard is lowered by hand; left up from the first purchase, it would hide whether the tap
    // on the priceless row had raised it again.
    Game().shopClicked = false;
    const std::string noPrice = std::string(ChipRows) + "/3/3";
    store.Click("Canvas/Popups/ShopPopup/PopupBG/Content/Tabs/Chips");
    store.Click(noPrice);
    EXPECT_FALSE(Game().shopClicked) << "a row without a price does nothing";
}

TEST_F(ShopPopupTest, ABuyThatCannotOpenTheSheetClearsTheGuardAndLeavesTheStateAlone)
{
    // The store never answers its initialisation: every buy stops at "not initialised".
    ASSERT_EQ(store.store->Configure([](std::string_view key, std::string_view fallback) {
        return key == "store.init" ? std::string("notready") : std::string(fallback);
    }), "");
    CorvaneIAP::Instance()->Init();
    store.Frames(2);
    // A known state is set first, so the last check can tell that the failed buy did not leave the
    // game paused.
    Game().SetGameState(State::MainMenu);
    store.Show(Screens::Shop);
    EXPECT_EQ(store.TextAt(std::string(Offer) + "/PriceBG/New"), "Loading");
    EXPECT_FALSE(store.At(std::string(Offer) + "/OfferBuy").GetComponent<eng::Button>()->IsInteractable())
        << "the best buy looks and is disabled while the store is not ready";
    Snap("shop-not-ready.png");
    // With the log emptied, the message found below can only come from this buy. Buy is called
    // directly because the popup's own button is disabled.
    screen.world.ClearLog();
    EXPECT_FALSE(CorvaneIAP::Instance()->Buy(GameModelFactory::Instance().gameData.shopBestBuyData.front(), "bestbuy", ""));
    EXPECT_TRUE(screen.world.LogContains("[CorvaneIAP] - PurchaseProduct best_1 FAIL. 'CorvaneIAP' Not initialized."));
    EXPECT_FALSE(Game().shopClicked) << "a later tap must still work";
    EXPECT_EQ(Game().GetGameState(), State::MainMenu);
}

// The sale shows 2000000 as the old value and 4000000 as the new one, with 100% from the field
// between them. Its purchase is recorded as "sale", where a shop row records "shop".
TEST_F(ShopPopupTest, SaleAndVideoRewardShowTheirOffers)
{
    StartStore();
    store.Show(Screens::Sale);
    const std::string sale = "Canvas/Popups/SalePopup/PopupBG/";
    EXPECT_EQ(store.TextAt(sale + "Old/Value"), K(2000000));
    EXPECT_EQ(store.TextAt(sale + "New/Value"), K(4000000));
    EXPECT_EQ(store.TextAt(sale + "ForJust"), "For just INR 80.00");
    EXPECT_EQ(store.TextAt(sale + "Percentage"), "100%");
    Snap("sale.png");
    store.Click(sale + "Buy");
    store.Frames(2);
    ASSERT_EQ(CorvaneIAP::Instance()->PurchasedProduct().size(), 1u);
    EXPECT_EQ(CorvaneIAP::Instance()->PurchasedProduct()[0].saleType, "sale");
    ScreenManager::Instance()->GoBack();
    store.Frames(30);

    GameModelFactory::Instance().userDetails.rewardVideoChips = 2500;
    store.Show(Screens::VideoReward);
    // The reward is formatted from a 32-bit value here rather than through K, which would widen it
    // to 64 bits.
    EXPECT_EQ(store.TextAt("Canvas/Popups/VideoRewardPopup/PopupBG/Content/Chip/Value"), MiscHelper::ToKiloFormat(std::int32_t{2500}));
    EXPECT_EQ(store.At("Canvas/Popups/VideoRewardPopup/PopupBG/Content/Chip/Icon").GetComponent<eng::Image>()->Sprite(),
              ChipPicture::Of(2500));
    EXPECT_FALSE(store.At("Canvas/Popups/VideoRewardPopup/PopupBG/Content/WatchVideo").GetComponent<eng::Button>()->IsInteractable())
        << "no network is built, so no video is ready";
    Snap("video-reward.png");
}

} // namespace

namespace {

// The chips at the table, 48000, differ from the 1234567 the fixture puts in the lobby balance, so
// the amount shown tells which of the two the popup reads.
TEST_F(ShopPopupTest, AtATableTheShopShowsTheTableChips)
{
    StartStore();
    GameModelFactory::Instance().userDetails.InChips(48000);
    ASSERT_TRUE(screen.world.LoadScene("SixDice"));
    store.Frames(3);
    store.Show(Screens::Shop);
    ASSERT_TRUE(store.At("StoreCanvas/ShopPopup").ActiveInHierarchy());
    EXPECT_EQ(store.TextAt("StoreCanvas/ShopPopup/PopupBG/Content/CurrentBG/Amount"), K(48000));
    EXPECT_EQ(store.TextAt("StoreCanvas/ShopPopup/PopupBG/Content/ChipsScroll/View/Content/0/0/Text"), "INR 80.00");
    const char* dir = std::getenv("STORE_SNAPSHOTS");
    // A picture is taken only when the variable is set, with no temporary folder to fall back on,
    // and directly through the screen, so the lobby's offline panel is not looked up.
    if (dir != nullptr) {
        screen.Snap(std::filesystem::path(dir) / "shop-table.png");
    }
}

TEST_F(ShopPopupTest, AFailedPurchasesNoticeLeavesTheLeagueLineInView)
{
    StartStore("fail");
    store.Show(Screens::Shop);
    // The offline panel is hidden first, as it would otherwise count among the elements drawn
    // above the league line and the row.
    store.At("OfflineCanvas/OfflineGame").SetActive(false);
    store.Click(std::string(ChipRows) + "/0/0");
    // The notice may queue behind the lobby's own "Connection is back".
    const auto& ui = eng::UiSystem::For(screen.world.App());
    // The wait ends as soon as the notice shows and gives up after 600 frames, so a notice that
    // never comes fails the assertion below instead of hanging the test.
    for (int frame = 0; frame < 600 && !ui.AnyTextShows("Payment declined"); ++frame) {
        store.Frames(1);
    }
    // The notice gets a few more frames before its place is judged, and the assertion then makes
    // sure it is still showing; without it, the empty lists would prove nothing.
    store.Frames(15);
    ASSERT_TRUE(ui.AnyTextShows("Payment declined"));
    EXPECT_EQ(ElementsDrawnAbove(store.At(std::string(ShopPath) + "/PopupBG/Content/LeagueImage")), std::vector<std::string>{});
    EXPECT_EQ(ElementsDrawnAbove(store.At(std::string(ChipRows) + "/0")), std::vector<std::string>{});
    Snap("shop-failure-notice.png");
}

// At the machine the balance is the controller's userChips, taken from the player's 2000000 chips.
// InChips is 0, so a popup that read the table chips would show a different amount.
TEST_F(ShopPopupTest, AtTheSlotMachineTheShopShowsTheMachinesBalanceBeforeAndAfterAPurchase)
{
    StartStore();
    UserDetails& user = GameModelFactory::Instance().userDetails;
    user.Chips(2000000);
    user.InChips(0);
    Game().CurrentGameType(GameManager::GameType::Slots);
    ASSERT_TRUE(screen.world.LoadScene("SlotMachine"));
    store.Frames(5);
    ASSERT_NE(SlotsGameController::Instance(), nullptr);
    ASSERT_EQ(SlotsGameController::Instance()->userChips, 2000000);
    store.Show(Screens::Shop);
    const std::string amount = "StoreCanvas/ShopPopup/PopupBG/Content/CurrentBG/Amount";
    ASSERT_TRUE(store.At("StoreCanvas/ShopPopup").ActiveInHierarchy());
    EXPECT_EQ(store.TextAt(amount), K(2000000));

    // The lobby's answer to a purchase made at the machine adds the pack to the machine's balance.
    LobbyServerResponse lobby;
    // The answer is fed straight to the response handler with no purchase made in the store:
    // 2000000 + 12000 gives the 2012000 expected in both the controller and the open popup.
    lobby.ProcessResponse("IAPStatus#success:12000:x");
    store.Frames(2);
    EXPECT_EQ(SlotsGameController::Instance()->userChips, 2012000);
    EXPECT_EQ(store.TextAt(amount), K(2012000));
}

} // namespace

namespace {

TEST_F(ShopPopupTest, TheInHouseBannerOpensOnlyWebLinks)
{
    std::vector<std::string> opened;
    // Links are recorded instead of opened. The lambda holds a reference to the local list, so it
    // must not be called once this test has returned.
    Game().services.openUrl = [&](const std::string& url) { opened.push_back(url); };
    GameData& data = GameModelFactory::Instance().gameData;
    struct Case {
        const char* link;
        bool opens;
    };
    // http and https links reach openUrl once each; the file and intent links must not reach it at
    // all.
    for (const Case& c : {Case{"https://example.com/offer", true}, Case{"http://example.com/a", true},
                          Case{"file:///etc/passwd", false}, Case{"intent://x#Intent;end", false}}) {
        SCOPED_TRACE(c.link);
        LobbyModel::AdRotatorDetails advertisement;
        advertisement.redirectionURL = c.link;
        data.adRotatorDetails = {advertisement};
        data.inhouseAdIndex = 0;
        // The record is emptied for each link, so the count belongs to this tap alone.
        opened.clear();
        store.Show(Screens::AdBanner);
        store.Click("Canvas/Popups/AdBannerPopup/PopupBG/Banner");
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        ScreenManager::Instance()->GoBack();
        store.Frames(30);
    }
    // The list still holds the single advertisement of the last round, so index 3 lies past its
    // end.
    data.inhouseAdIndex = 3;
    opened.clear();
    store.Show(Screens::AdBanner);
    store.Click("Canvas/Popups/AdBannerPopup/PopupBG/Banner");
    EXPECT_TRUE(opened.empty()) << "an index outside the list opens nothing";
}

} // namespace

namespace {

// The largest packs a catalogue can list, with a long store price and the widest bonus: every row's texts
// stay inside their boxes, clear of the price buttons beside them.
TEST_F(ShopPopupTest, RowsWithTheLargestPacksAndALongPriceFitTheirBoxes)
{
    GameData& data = GameModelFactory::Instance().gameData;
    // These two packs replace the fixture's four, and they reuse ids the store sells so that both
    // rows can get the long price.
    data.shopChipsData = {ShopData("chips_1:999999999999999:999:999999999999999:999"),
                          ShopData("chips_2:888888888888888:888:999999999999999:100")};
    // The steps of StartStore are repeated here because it would set the price back to 80.00; the
    // long price has to be in place before Init.
    store.store->SetPrice("INR", "99999999.00");
    ASSERT_EQ(store.store->Configure([](std::string_view key, std::string_view fallback) {
        return key == "store.result" ? std::string("success") : std::string(fallback);
    }), "");
    CorvaneIAP::Instance()->Init();
    store.Frames(2);
    store.Show(Screens::Shop);
    store.Frames(2);
    Snap("shop-largest-packs.png");
    // The long price must have arrived before the boxes are measured; a row still at "Loading"
    // would fit easily and show nothing about the widest text.
    ASSERT_EQ(store.TextAt(std::string(ChipRows) + "/0/0/Text"), "INR 99999999.00");
    EXPECT_EQ(TextsThatOverflow(store.At(ChipRows)), std::vector<std::string>{});
}

} // namespace
