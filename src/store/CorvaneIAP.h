#pragma once

#include "core/Singleton.h"
#include "engine/services/StoreService.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GameManager;
class LobbyServerRequest;
class ShopData;

// The store component: starts the in-app purchase service with the lobby's product ids, keeps the price
// map, starts purchases and reports every completed purchase to the lobby server. A purchase is finished in
// two halves: the store completes it, the client reports it; only the lobby's acknowledgement confirms the
// store transaction. One persistent object ("CorvaneIAP") for the whole run, so that a purchase waiting for
// its acknowledgement survives every scene load.
//
// Contract: the store answers only inside its Pump, on the main thread. A transaction the store delivers
// more than once (every initialisation hands the open ones over again, also after a restart) is kept once,
// by its transaction id, and reported only when it was not known yet.
class CorvaneIAP : public Singleton<CorvaneIAP>, public eng::StoreService::Listener {
public:
    // A completed purchase waiting for the lobby's acknowledgement, with what its report carries.
    struct PendingPurchase {
        eng::StoreService::Product product;
        std::string saleType;
        // Read from the receipt; none while the receipt has not carried one.
        std::optional<std::string> purchaseToken;
        // The lobby refused its last report: it is reported again after the next sign-in and until then waits
        // for no confirmation (the store keeps it open, so its pack still cannot be bought).
        bool refused = false;
    };

    static constexpr const char* ObjectName = "CorvaneIAP";
    // Settings key prefix of the sale type of an open transaction, by its transaction id: written once when
    // the store completes the purchase, so a transaction the store hands over again after a restart is
    // reported as the offer that was paid for, whatever was tapped since.
    static constexpr std::string_view SaleTypeKeyPrefix = "IapSaleType.";

    // The store component, made on its own persistent object on first use; null when no App runs.
    static CorvaneIAP* Instance();
    // Fills the lobby interpreter's store hooks.
    static void Wire(GameManager& gameManager);

    void OnCreate() override;
    void OnDestroyed() override;

    // Registers GameData::iapProductIds as consumables and starts the initialisation.
    void Init();
    bool IsInitialized() const { return controller != nullptr && extensions; }
    // Opens the purchase sheet for the product; false (after its log line) when it cannot open.
    bool PurchaseProduct(const std::string& productId);
    // The store is ready and offers the product (otherwise one log line says why not).
    bool CanPurchase(const std::string& productId) const;
    // A completed purchase of the product waits for the lobby's acknowledgement: the store refuses the
    // pack until then.
    bool HasPendingPurchase(const std::string& productId) const;
    // A pending purchase of the product whose last report the lobby refused.
    bool WasRefused(const std::string& productId) const;
    void SendPurchaseStatusToSever(const PendingPurchase& purchase);
    // Confirms the oldest pending purchase of the store product id (the acknowledgement names no
    // transaction) and drops it from the pending list; false when none was pending.
    bool ConfirmPendingPurchase(const std::string& storeSpecificId);
    void RestorePurchases();

    // The buy steps shared by the shop's rows, its best-buy offer and the sale popup: guarded by
    // GameManager::shopClicked, announces the purchase ("iapInit") and opens the sheet. A purchase the store
    // cannot start (not ready, no such product, the pack's last purchase still open) is neither announced
    // nor changes anything. False when the tap did nothing or the sheet could not open (shopClicked is clear
    // again then).
    bool Buy(const ShopData& item, const std::string& saleType, const std::string& analyticsEvent);

    // The player's one-line notice for a purchase the store did not complete.
    static std::string FailureNotice(eng::StoreService::PurchaseFailureReason reason);
    static constexpr const char* UnusablePurchaseMessage = "The purchase could not be completed";
    static constexpr float FailureNoticeSeconds = 2.5f;
    // A tap on a pack whose last purchase the lobby has not confirmed yet.
    static constexpr const char* PackStillOpenMessage = "Your last purchase of this pack is still being confirmed";
    // The same tap after the lobby refused that purchase (its report goes again at the next sign-in).
    static constexpr const char* PackRefusedMessage =
        "Your last purchase of this pack was refused; it is checked again at your next sign-in";
    // A report the lobby has not answered this long after the purchase completed.
    static constexpr const char* ConfirmingMessage = "Your purchase is being confirmed";
    static constexpr double ConfirmationWaitSeconds = 15.0;

    // Every pending purchase reported again; with oneAtATime only while no report is on its way, and only
    // those not yet reported on this session (so each acknowledgement lets the next one go).
    void ReportPendingPurchases(bool oneAtATime);
    // A report was written to the lobby connection that is still open and its acknowledgement is awaited.
    bool isIapRequestSentToServer() const;
    // The lobby answered the report of the pack it names (`productId`, the store-specific id; the oldest report
    // on its way when it names none of them); a refused one stays for the next sign-in's report but no
    // longer counts as waiting for its confirmation.
    void ClearReportInProgress(bool refused = false, const std::string& productId = {});
    const std::vector<PendingPurchase>& PurchasedProduct() const { return purchasedProduct; }

    // The currency code and price of a store product id from GameData::productPriceDetails.
    static std::optional<std::pair<std::string, std::string>> PricePair(const std::string& bundleIdentifier);
    // The purchase token inside a platform receipt (Payload -> json -> purchaseToken); none when the receipt
    // does not have that shape. Logs its steps, never the receipt or the token.
    static std::optional<std::string> ReadPurchaseToken(const std::string& receipt);
    // The device's local time as "yyyyMMddHHmmss".
    static std::string LocalTimeStamp();

    // The store's answers.
    void OnInitialized() override;
    void OnInitializeFailed(eng::StoreService::InitFailureReason reason) override;
    eng::StoreService::ProcessingResult ProcessPurchase(const eng::StoreService::Product& product) override;
    void OnPurchaseFailed(const eng::StoreService::Product& product,
                          eng::StoreService::PurchaseFailureReason reason) override;

private:
    static eng::StoreService* Service();
    // Clears the buy guard and leaves the pause of the purchase sheet.
    static void EndPurchaseInProgress();
    eng::StoreService::ProcessingResult FinishUnusablePurchase(const eng::StoreService::Product& product);
    // One line for the player when the lobby has not answered the report in time.
    void AwaitConfirmation(const std::string& transactionId);
    // The lobby connection when it is open and has answered a sign-in or a resume.
    LobbyServerRequest* ReadyLobby() const;

    // The purchase service's controller and extension provider, held once initialisation succeeded.
    eng::StoreService* controller = nullptr;
    bool extensions = false;
    std::vector<PendingPurchase> purchasedProduct;
    // Transactions the lobby acknowledged while the store could not be told; confirmed when it hands
    // them over again.
    std::set<std::string> acknowledgedTransactions;
    // The lobby connection (its generation) that carries the report being acknowledged.
    std::optional<std::uint64_t> reportConnection;
    // Transactions reported on connection reportConnection and not answered yet, oldest first: the lobby
    // answers the reports in order.
    std::deque<std::string> answersOwed;
    std::optional<std::uint64_t> answersOwedOn;
    // Transactions reported on the session of connection reportedSession, so that one-at-a-time reporting
    // moves on to the next.
    std::set<std::string> reportedThisSession;
    std::optional<std::uint64_t> reportedSession;
};
