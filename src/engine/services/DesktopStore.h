#pragma once

#include "engine/services/CompletionQueue.h"
#include "engine/services/ServiceOutcome.h"
#include "engine/services/SettingLookup.h"
#include "engine/services/StoreService.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {

// The desktop stand-in for the store, behaving like a store's test sandbox: every registered id becomes a
// product at one configured price, a purchase takes no money and ends as the settings say, and a
// completed purchase carries a receipt marked "DesktopSandbox" with a sandbox purchase token that no
// real store would accept.
//
// Like a real store it keeps every transaction answered Pending open until it is confirmed, and delivers
// the open ones again (ProcessPurchase) after every successful initialisation. With a transaction file
// (SetTransactionFile; the application puts it in its data folder) the open transactions also survive a
// restart of the process; the file holds receipts, so it is readable by its owner only.
//
// Settings: "store.init=success|fail|notready" (notready: initialisation never answers),
// "store.result=success|fail|cancel|malformed" or a failure reason by name such as "SignatureInvalid"
// (default cancel; fail declines the payment; malformed completes with a receipt that lacks its
// payload), "store.price" (decimal text, default "80.00"), "store.currency" (default "INR"),
// "store.unavailable" (comma-separated ids listed but not purchasable).
class DesktopStore : public StoreService {
public:
    // Returns an empty text, or the problems with the settings (those settings keep their defaults).
    std::string Configure(const SettingLookup& setting);
    void SetInitOutcome(ServiceOutcome outcome) { initOutcome = outcome; }
    void SetPurchaseOutcome(ServiceOutcome outcome);
    // Reads the open transactions kept there and keeps them there from now on.
    void SetTransactionFile(std::filesystem::path file);
    void SetPrice(std::string currencyCode, std::string decimalPrice);
    void SetUnavailable(std::set<std::string> ids) { unavailable = std::move(ids); }

    void Initialize(const std::vector<std::string>& consumableIds, Listener& listener) override;
    void RemoveListener(Listener& listener) override;
    bool IsInitialized() const override { return initialized; }
    const std::vector<Product>& Products() const override { return products; }
    const Product* FindProduct(std::string_view definitionId) const override;
    const Product* FindByStoreSpecificId(std::string_view storeSpecificId) const override;
    void InitiatePurchase(std::string_view definitionId) override;
    void ConfirmPendingPurchase(std::string_view definitionId) override;
    void Pump() override;

    // Transactions answered Pending and not yet confirmed, by product definition id.
    std::set<std::string> PendingPurchases() const;

private:
    Product MakeProduct(const std::string& id) const;
    // Tells the listener at once; callers are already answering on a Pump.
    void Fail(std::string_view definitionId, PurchaseFailureReason reason);
    void Complete(const std::string& definitionId);
    // Hands an open transaction to the listener; it stays open unless the listener answers Complete.
    void Deliver(const Product& purchase);
    Product* Find(std::string_view definitionId);
    void LoadTransactions();
    void SaveTransactions() const;

    CompletionQueue answers;
    Listener* listener = nullptr;
    ServiceOutcome initOutcome = ServiceOutcome::Success;
    ServiceOutcome purchaseOutcome = ServiceOutcome::Cancel;
    // A failure the settings name instead of the outcome's; malformedReceipt completes with a bad receipt.
    std::optional<PurchaseFailureReason> failureReason;
    bool malformedReceipt = false;
    bool initNeverAnswers = false;
    std::filesystem::path transactionFile;
    std::string currency = "INR";
    std::string price = "80.00";
    std::set<std::string> unavailable;
    bool initialized = false;
    bool purchaseInProgress = false;
    int transactionCount = 0;
    std::vector<Product> products;
    // Open transactions by definition id, with their receipts.
    std::map<std::string, Product> pending;
};

} // namespace eng
