/*
 * These tests take a desktop store through its life as a game sees it: configure, initialise with
 * product ids and a listener, start a purchase, and confirm it. Initialisation results and
 * purchase outcomes reach the listener during Pump, so tests often check that nothing has arrived
 * before pumping. A successful purchase stays open until it is confirmed, and while open it blocks
 * another purchase of that product. The last test adds a transaction file, through which an open
 * purchase passes from one store object to the next.
 */
#include "engine/core/Log.h"
#include "engine/services/DesktopStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using eng::DesktopStore;
using eng::ServiceOutcome;
using eng::StoreService;
using Reason = StoreService::PurchaseFailureReason;

// Records what the store tells the game, the way the store component would receive it.
class RecordingListener : public StoreService::Listener {
public:
    // A counter rather than a flag, so that a second notification within one test would be
    // noticed.
    int initialised = 0;
    std::vector<StoreService::InitFailureReason> initFailures;
    std::vector<StoreService::Product> purchased;
    std::vector<std::pair<std::string, Reason>> failures;
    // Pending tells the store that the game has not finished with the purchase, which keeps the
    // transaction open until ConfirmPendingPurchase is called.
    StoreService::ProcessingResult answer = StoreService::ProcessingResult::Pending;

    void OnInitialized() override { ++initialised; }
    void OnInitializeFailed(StoreService::InitFailureReason reason) override { initFailures.push_back(reason); }
    // Keeps a copy of the product as it was at delivery, receipt included, so that later
    // deliveries can be compared with earlier ones.
    StoreService::ProcessingResult ProcessPurchase(const StoreService::Product& product) override
    {
        purchased.push_back(product);
        return answer;
    }
    void OnPurchaseFailed(const StoreService::Product& product, Reason reason) override
    {
        failures.emplace_back(product.definitionId, reason);
    }
};

// Keys that a test leaves out fall back to the store's defaults, so a test names just the settings
// it depends on. The returned lookup owns its copy of the map.
eng::SettingLookup Settings(std::map<std::string, std::string> values)
{
    return [values](std::string_view key, std::string_view fallback) {
        auto it = values.find(std::string(key));
        return it != values.end() ? it->second : std::string(fallback);
    };
}

// Provides a store that is not yet configured, together with its listener. Tests that need several
// outcomes create their own pairs instead, so that the listener's records start empty for each
// outcome.
class ServicesStoreTest : public testing::Test {
protected:
    // Usable once per test, because it expects the listener's counter to be 0 before the pump and
    // 1 after it. The three product ids are fixed here; settings such as store.unavailable refer
    // to them by name.
    void InitialiseWith(std::map<std::string, std::string> settings)
    {
        ASSERT_EQ(store.Configure(Settings(std::move(settings))), "");
        store.Initialize({"chips_1", "chips_2", "sale_1"}, listener);
        EXPECT_EQ(listener.initialised, 0) << "the store answers on a later frame";
        store.Pump();
        ASSERT_EQ(listener.initialised, 1);
    }

    DesktopStore store;
    RecordingListener listener;
};

TEST_F(ServicesStoreTest, ProductsCarryTheConfiguredStoreDetails)
{
    InitialiseWith({{"store.price", "149.50"}, {"store.currency", "USD"}, {"store.unavailable", "sale_1"}});
    // The unavailable sale_1 is still listed. It differs in its availableToPurchase flag, not in
    // being left out.
    ASSERT_EQ(store.Products().size(), 3u);
    const StoreService::Product* product = store.FindProduct("chips_2");
    ASSERT_NE(product, nullptr);
    // Both lookups must lead to the same object, so the addresses are compared, not the contents.
    EXPECT_EQ(store.FindByStoreSpecificId(product->storeSpecificId), product);
    EXPECT_TRUE(product->availableToPurchase);
    EXPECT_EQ(product->localizedPrice, "149.50");
    EXPECT_EQ(product->isoCurrencyCode, "USD");
    EXPECT_FALSE(product->localizedPriceString.empty());
    EXPECT_FALSE(product->hasReceipt);
    EXPECT_FALSE(store.FindProduct("sale_1")->availableToPurchase);
    EXPECT_EQ(store.FindProduct("missing"), nullptr);
}

// Follows one purchase from request to confirmation, and checks on the way that the log reveals
// neither its token nor its transaction id.
TEST_F(ServicesStoreTest, ASuccessfulPurchaseStaysPendingUntilConfirmed)
{
    InitialiseWith({{"store.result", "success"}});
    std::vector<std::string> logLines;
    int listenerId = eng::Log::AddListener([&](eng::Log::Level, const std::string& line) { logLines.push_back(line); });

    store.InitiatePurchase("chips_1");
    EXPECT_TRUE(listener.purchased.empty());
    store.Pump();
    // Removed before the first ASSERT that follows. A failed ASSERT returns from the test at once,
    // and the listener would stay registered while holding a reference to the destroyed logLines.
    eng::Log::RemoveListener(listenerId);

    ASSERT_EQ(listener.purchased.size(), 1u);
    // Refers into the listener's vector, so it must not be used after the next successful
    // purchase, whose push_back may move the elements.
    const StoreService::Product& bought = listener.purchased[0];
    EXPECT_EQ(bought.definitionId, "chips_1");
    EXPECT_TRUE(bought.hasReceipt);
    EXPECT_FALSE(bought.transactionId.empty());
    // The receipt nests its token the way a platform store's does, and says it is a sandbox receipt.
    nlohmann::json receipt = nlohmann::json::parse(bought.receipt);
    EXPECT_EQ(receipt["Store"], "DesktopSandbox");
    // Payload is a string that itself contains JSON, and its "json" member is again such a string.
    // Reaching the token therefore takes three parses, not one walk down a tree.
    nlohmann::json payload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
    std::string token = nlohmann::json::parse(payload["json"].get<std::string>())["purchaseToken"];
    EXPECT_FALSE(token.empty());
    for (const std::string& line : logLines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(bought.transactionId), std::string::npos) << line;
    }

    EXPECT_EQ(store.PendingPurchases().count("chips_1"), 1u);
    // The same consumable cannot be bought again while its transaction is open.
    store.InitiatePurchase("chips_1");
    // The refusal is delivered like any other failure, through the listener during Pump, and the
    // open transaction is left as it was.
    store.Pump();
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_EQ(listener.failures[0].second, Reason::ExistingPurchasePending);

    // Confirming takes effect at once, without a pump. After that the same product can be bought
    // again, which brings the number of purchases to 2.
    store.ConfirmPendingPurchase("chips_1");
    EXPECT_TRUE(store.PendingPurchases().empty());
    store.InitiatePurchase("chips_1");
    store.Pump();
    EXPECT_EQ(listener.purchased.size(), 2u);
}

// A purchase that does not go through must reach the listener once with the matching reason, must
// not be reported as bought and must leave nothing open.
TEST_F(ServicesStoreTest, FailedAndCancelledPurchasesReachTheFailureCallback)
{
    struct Case {
        const char* setting;
        Reason reason;
    };
    for (const Case& c : {Case{"fail", Reason::PaymentDeclined}, Case{"cancel", Reason::UserCancelled}}) {
        // A separate store and listener for each outcome, so that the expected count of one
        // failure holds in both rounds.
        DesktopStore fresh;
        RecordingListener heard;
        ASSERT_EQ(fresh.Configure(Settings({{"store.result", c.setting}})), "");
        fresh.Initialize({"chips_1"}, heard);
        fresh.Pump();
        fresh.InitiatePurchase("chips_1");
        fresh.Pump();
        EXPECT_TRUE(heard.purchased.empty()) << c.setting;
        ASSERT_EQ(heard.failures.size(), 1u) << c.setting;
        EXPECT_EQ(heard.failures[0], std::make_pair(std::string("chips_1"), c.reason));
        EXPECT_TRUE(fresh.PendingPurchases().empty());
    }
}

TEST_F(ServicesStoreTest, PurchasesTheStoreCannotStartFailAsynchronously)
{
    // There is nobody to tell yet, so this request is dropped. It is not kept for later either:
    // the failures are still empty after the initialisation below.
    store.InitiatePurchase("chips_1");
    store.Pump();
    ASSERT_EQ(listener.failures.size(), 0u) << "no listener before initialisation";

    InitialiseWith({{"store.result", "success"}, {"store.unavailable", "sale_1"}});
    // An unknown product and an unavailable one are refused with the same reason. Both requests
    // are made before a single pump, and the failures arrive in the order of the calls.
    store.InitiatePurchase("nope");
    store.InitiatePurchase("sale_1");
    EXPECT_TRUE(listener.failures.empty());
    store.Pump();
    ASSERT_EQ(listener.failures.size(), 2u);
    EXPECT_EQ(listener.failures[0], std::make_pair(std::string("nope"), Reason::ProductUnavailable));
    EXPECT_EQ(listener.failures[1], std::make_pair(std::string("sale_1"), Reason::ProductUnavailable));

    // One purchase sheet at a time.
    store.InitiatePurchase("chips_1");
    // This is a different product, but chips_1 is still being bought. The pump completes the first
    // purchase and refuses this one as ExistingPurchasePending.
    store.InitiatePurchase("chips_2");
    store.Pump();
    EXPECT_EQ(listener.purchased.size(), 1u);
    EXPECT_EQ(listener.failures.back(), std::make_pair(std::string("chips_2"), Reason::ExistingPurchasePending));
}

// Although initialisation failed, the listener stays registered. A purchase tried afterwards is
// therefore reported to it as PurchasingUnavailable, unlike one made before Initialize was ever
// called.
TEST_F(ServicesStoreTest, AFailedInitialisationLeavesTheStoreUnusable)
{
    ASSERT_EQ(store.Configure(Settings({{"store.init", "fail"}})), "");
    store.Initialize({"chips_1"}, listener);
    store.Pump();
    EXPECT_EQ(listener.initialised, 0);
    ASSERT_EQ(listener.initFailures.size(), 1u);
    EXPECT_FALSE(store.IsInitialized());
    store.InitiatePurchase("chips_1");
    store.Pump();
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_EQ(listener.failures[0].second, Reason::PurchasingUnavailable);
}

// The listener is removed while the answer to its purchase is still waiting. The pump must then
// not call it, since a real listener may already be destroyed by that time.
TEST_F(ServicesStoreTest, ARemovedListenerHearsNothing)
{
    InitialiseWith({{"store.result", "success"}});
    store.InitiatePurchase("chips_1");
    store.RemoveListener(listener);
    store.Pump();
    EXPECT_TRUE(listener.purchased.empty());
}

// Configure reports problems but does not stop the store from working. Each rejected value leaves
// its default in place, as seen from the price of 80.00 and the cancelled purchase.
TEST_F(ServicesStoreTest, BadSettingsAreReportedAndKeepTheirDefaults)
{
    std::string problems = store.Configure(
        Settings({{"store.result", "maybe"}, {"store.price", "12,50"}, {"store.currency", "rupees"}}));
    EXPECT_NE(problems.find("store.result=maybe"), std::string::npos) << problems;
    EXPECT_NE(problems.find("store.price=12,50"), std::string::npos) << problems;
    EXPECT_NE(problems.find("store.currency=rupees"), std::string::npos) << problems;
    store.Initialize({"chips_1"}, listener);
    store.Pump();
    EXPECT_EQ(store.FindProduct("chips_1")->localizedPrice, "80.00");
    store.InitiatePurchase("chips_1");
    store.Pump();
    ASSERT_EQ(listener.failures.size(), 1u);
    EXPECT_EQ(listener.failures[0].second, Reason::UserCancelled) << "purchases are cancelled unless asked";
}

TEST_F(ServicesStoreTest, FailureReasonsMalformedReceiptsAndAStoreThatIsNotReadyFollowTheSettings)
{
    struct Case {
        const char* result;
        std::optional<Reason> reason; // none: the purchase completes
    };
    // The first three values name a failure reason directly. The last one lets the purchase
    // complete with a receipt that the game cannot use.
    for (const Case& c : {Case{"SignatureInvalid", Reason::SignatureInvalid},
                          Case{"DuplicateTransaction", Reason::DuplicateTransaction},
                          Case{"PurchasingUnavailable", Reason::PurchasingUnavailable}, Case{"malformed", {}}}) {
        DesktopStore fresh;
        RecordingListener heard;
        ASSERT_EQ(fresh.Configure(Settings({{"store.result", c.result}})), "");
        fresh.Initialize({"chips_1"}, heard);
        fresh.Pump();
        fresh.InitiatePurchase("chips_1");
        fresh.Pump();
        if (c.reason) {
            ASSERT_EQ(heard.failures.size(), 1u) << c.result;
            EXPECT_EQ(heard.failures[0].second, *c.reason) << c.result;
            continue;
        }
        ASSERT_EQ(heard.purchased.size(), 1u);
        nlohmann::json receipt = nlohmann::json::parse(heard.purchased[0].receipt);
        EXPECT_FALSE(receipt.contains("Payload")) << "a malformed receipt carries no token";
        // A malformed receipt does not close the transaction. It stays open like any other
        // completed purchase until it is confirmed.
        EXPECT_EQ(fresh.PendingPurchases().count("chips_1"), 1u);
    }

    DesktopStore idle;
    RecordingListener heard;
    ASSERT_EQ(idle.Configure(Settings({{"store.init", "notready"}})), "");
    idle.Initialize({"chips_1"}, heard);
    // With notready neither callback may come. One pump would not show this, as a normal answer
    // also waits for a pump, so several frames are run.
    for (int frame = 0; frame < 5; ++frame) {
        idle.Pump();
    }
    EXPECT_EQ(heard.initialised, 0);
    EXPECT_TRUE(heard.initFailures.empty());
    EXPECT_FALSE(idle.IsInitialized());
}

TEST(ServicesStoreTransactions, OpenTransactionsComeBackAtEveryInitialisationAndAfterARestartUntilConfirmedOnce)
{
    TempDir dir;
    const std::filesystem::path file = dir / "store-sandbox.json";
    std::string token;
    {
        // The block ends the life of this store before another one opens the file, which plays the
        // part of the process exiting with a purchase still open.
        DesktopStore store;
        store.SetTransactionFile(file);
        store.SetPurchaseOutcome(ServiceOutcome::Success);
        RecordingListener listener;
        store.Initialize({"chips_1", "chips_2"}, listener);
        store.Pump();
        store.InitiatePurchase("chips_1");
        store.Pump();
        ASSERT_EQ(listener.purchased.size(), 1u);
        nlohmann::json receipt = nlohmann::json::parse(listener.purchased[0].receipt);
        nlohmann::json payload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
        token = nlohmann::json::parse(payload["json"].get<std::string>())["purchaseToken"];

        // A new initialisation in the same run delivers the open transaction again, with its receipt.
        store.Initialize({"chips_1", "chips_2"}, listener);
        store.Pump();
        ASSERT_EQ(listener.purchased.size(), 2u);
        EXPECT_EQ(listener.purchased[1].transactionId, listener.purchased[0].transactionId);
        EXPECT_EQ(listener.purchased[1].receipt, listener.purchased[0].receipt);
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto permissions = std::filesystem::status(file).permissions();
    // Masking with perms::all drops the set-id and sticky bits, so just the read, write and
    // execute bits are compared. Only the owner may read or write the file.
    EXPECT_EQ(permissions & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "the file holds receipts";

    // The next process finds it again, and only after initialisation.
    DesktopStore restarted;
    restarted.SetTransactionFile(file);
    RecordingListener listener;
    // No purchase outcome is set on this store and nothing is bought, so what it delivers has to
    // come from the file.
    restarted.Initialize({"chips_1", "chips_2"}, listener);
    EXPECT_TRUE(listener.purchased.empty());
    restarted.Pump();
    ASSERT_EQ(listener.purchased.size(), 1u);
    EXPECT_EQ(listener.purchased[0].definitionId, "chips_1");
    // The token can be searched for in the raw receipt because the nested levels escape the quotes
    // around it, not the token's own characters.
    EXPECT_NE(listener.purchased[0].receipt.find(token), std::string::npos);

    std::vector<std::string> warnings;
    // The level is ignored, so lines of any level are collected. The refusal is picked out by its
    // text below.
    int listenerId = eng::Log::AddListener([&](eng::Log::Level, const std::string& line) { warnings.push_back(line); });
    restarted.ConfirmPendingPurchase("chips_1");
    restarted.ConfirmPendingPurchase("chips_1");
    eng::Log::RemoveListener(listenerId);
    EXPECT_TRUE(restarted.PendingPurchases().empty());
    // Exactly one refusal is wanted: 0 would mean that the second confirmation passed silently, 2
    // that the first one had also found nothing.
    int refused = 0;
    for (const std::string& line : warnings) {
        refused += line.find("no pending transaction of chips_1") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(refused, 1) << "the second confirmation finds nothing to close";

    // Another store on the same file shows that confirming changed what is stored, not just the
    // memory of the restarted store.
    DesktopStore third;
    third.SetTransactionFile(file);
    RecordingListener later;
    third.Initialize({"chips_1"}, later);
    third.Pump();
    EXPECT_TRUE(later.purchased.empty()) << "a confirmed transaction never comes back";
    std::ifstream in(file);
    // Reads the file as plain text, so a token left anywhere in it would be found, even in an
    // entry marked as closed. The extra parentheses around the first iterator keep this from being
    // parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(token), std::string::npos);
}

} // namespace
