#pragma once

#include "engine/services/CompletionQueue.h"
#include "engine/services/ServiceOutcome.h"
#include "engine/services/SettingLookup.h"
#include "engine/services/StoreService.h"

#include <set>
#include <string>
#include <vector>

namespace eng {

// The desktop stand-in for the store, behaving like a store's test sandbox: every registered id becomes a
// product at one configured price, a purchase takes no money and ends as the settings say, and a
// completed purchase carries a receipt marked "DesktopSandbox" with a sandbox purchase token that no
// real store would accept. Settings: "store.init=success|fail", "store.result=success|fail|cancel"
// (default cancel), "store.price" (decimal text, default "80.00"), "store.currency" (default "INR"),
// "store.unavailable" (comma-separated ids listed but not purchasable).
class DesktopStore : public StoreService {
public:
    // Returns an empty text, or the problems with the settings (those settings keep their defaults).
    std::string Configure(const SettingLookup& setting);
    void SetInitOutcome(ServiceOutcome outcome) { initOutcome = outcome; }
    void SetPurchaseOutcome(ServiceOutcome outcome) { purchaseOutcome = outcome; }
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
    const std::set<std::string>& PendingPurchases() const { return pending; }

private:
    Product MakeProduct(const std::string& id) const;
    // Tells the listener at once; callers are already answering on a Pump.
    void Fail(std::string_view definitionId, PurchaseFailureReason reason);
    void Complete(const std::string& definitionId);
    Product* Find(std::string_view definitionId);

    CompletionQueue answers;
    Listener* listener = nullptr;
    ServiceOutcome initOutcome = ServiceOutcome::Success;
    ServiceOutcome purchaseOutcome = ServiceOutcome::Cancel;
    std::string currency = "INR";
    std::string price = "80.00";
    std::set<std::string> unavailable;
    bool initialized = false;
    bool purchaseInProgress = false;
    int transactionCount = 0;
    std::vector<Product> products;
    std::set<std::string> pending;
};

} // namespace eng
