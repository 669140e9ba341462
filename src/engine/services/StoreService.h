#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The in-app purchase service over the platform store: consumable products registered by id, an
// initialisation answered through a listener, products with their store details, purchases that the
// listener may leave pending until the game confirms them. Every listener call runs on the main thread
// inside Pump.
class StoreService {
public:
    enum class InitFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
    enum class PurchaseFailureReason {
        PurchasingUnavailable,
        ExistingPurchasePending,
        ProductUnavailable,
        SignatureInvalid,
        UserCancelled,
        PaymentDeclined,
        DuplicateTransaction,
        Unknown
    };
    // What the listener answers a completed purchase with: Pending keeps the transaction open until
    // ConfirmPendingPurchase.
    enum class ProcessingResult { Complete, Pending };

    struct Product {
        std::string definitionId;
        std::string storeSpecificId;
        bool availableToPurchase = false;
        bool hasReceipt = false;
        std::string receipt;       // never logged
        std::string transactionId; // never logged
        std::string localizedPrice; // decimal text, '.' as separator: "80.00"
        std::string localizedPriceString;
        std::string isoCurrencyCode;
        std::string localizedTitle;
        std::string localizedDescription;
    };

    // Receives the store's answers. A listener must stay alive until it is replaced by another Initialize
    // or removed with RemoveListener.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void OnInitialized() = 0;
        virtual void OnInitializeFailed(InitFailureReason reason) = 0;
        virtual ProcessingResult ProcessPurchase(const Product& product) = 0;
        virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
    };

    virtual ~StoreService() = default;

    // Registers the ids as consumables and starts initialisation; the listener hears the answer on a
    // later Pump. A new call replaces the product list when it answers.
    virtual void Initialize(const std::vector<std::string>& consumableIds, Listener& listener) = 0;
    virtual void RemoveListener(Listener& listener) = 0;
    virtual bool IsInitialized() const = 0;
    // Pointers into this list stay valid until the next initialisation answers.
    virtual const std::vector<Product>& Products() const = 0;
    virtual const Product* FindProduct(std::string_view definitionId) const = 0;
    virtual const Product* FindByStoreSpecificId(std::string_view storeSpecificId) const = 0;
    // Opens the purchase sheet; the answer (ProcessPurchase or OnPurchaseFailed) comes on a later Pump.
    virtual void InitiatePurchase(std::string_view definitionId) = 0;
    // Closes the pending transaction of a purchase the listener answered Pending.
    virtual void ConfirmPendingPurchase(std::string_view definitionId) = 0;
    // Delivers waiting answers; the main loop calls it once a frame.
    virtual void Pump() = 0;

    static std::string_view ReasonName(InitFailureReason reason)
    {
        switch (reason) {
        case InitFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case InitFailureReason::NoProductsAvailable: return "NoProductsAvailable";
        case InitFailureReason::AppNotKnown: return "AppNotKnown";
        }
        return "Unknown";
    }

    static std::string_view ReasonName(PurchaseFailureReason reason)
    {
        switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown: return "Unknown";
        }
        return "Unknown";
    }
};

} // namespace eng
