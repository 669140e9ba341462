#include "engine/services/DesktopStore.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <optional>

namespace eng {

namespace {

bool IsDecimal(std::string_view text)
{
    bool digits = false;
    bool point = false;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits;
}

bool IsCurrencyCode(std::string_view text)
{
    if (text.size() != 3) {
        return false;
    }
    for (char c : text) {
        if (std::isupper(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return true;
}

std::set<std::string> SplitIds(const std::string& text)
{
    std::set<std::string> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            ids.insert(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return ids;
}

} // namespace

std::string DesktopStore::Configure(const SettingLookup& setting)
{
    std::string problems;
    auto note = [&problems](const std::string& problem) {
        problems += problems.empty() ? problem : "; " + problem;
    };
    std::string initText = setting("store.init", ServiceOutcomeName(initOutcome));
    std::optional<ServiceOutcome> init = ParseServiceOutcome(initText);
    if (init && *init != ServiceOutcome::Cancel) {
        initOutcome = *init;
    } else {
        note(BadSettingMessage("store.init", initText, "success or fail"));
    }
    std::string resultText = setting("store.result", ServiceOutcomeName(purchaseOutcome));
    if (std::optional<ServiceOutcome> result = ParseServiceOutcome(resultText)) {
        purchaseOutcome = *result;
    } else {
        note(BadSettingMessage("store.result", resultText, "success, fail or cancel"));
    }
    std::string priceText = setting("store.price", price);
    if (IsDecimal(priceText)) {
        price = priceText;
    } else {
        note(BadSettingMessage("store.price", priceText, "a decimal amount such as 80.00"));
    }
    std::string currencyText = setting("store.currency", currency);
    if (IsCurrencyCode(currencyText)) {
        currency = currencyText;
    } else {
        note(BadSettingMessage("store.currency", currencyText, "a three-letter code such as INR"));
    }
    unavailable = SplitIds(setting("store.unavailable", ""));
    return problems;
}

void DesktopStore::SetPrice(std::string currencyCode, std::string decimalPrice)
{
    currency = std::move(currencyCode);
    price = std::move(decimalPrice);
}

DesktopStore::Product DesktopStore::MakeProduct(const std::string& id) const
{
    Product product;
    product.definitionId = id;
    product.storeSpecificId = id;
    product.availableToPurchase = unavailable.count(id) == 0;
    product.localizedPrice = price;
    product.localizedPriceString = currency + " " + price;
    product.isoCurrencyCode = currency;
    product.localizedTitle = id + " (sandbox)";
    product.localizedDescription = "Desktop sandbox product; buying it takes no money";
    return product;
}

void DesktopStore::Initialize(const std::vector<std::string>& consumableIds, Listener& newListener)
{
    listener = &newListener;
    Log::Info("Store sandbox: initialising with " + std::to_string(consumableIds.size()) + " consumable products");
    answers.Post([this, ids = consumableIds] {
        if (initOutcome != ServiceOutcome::Success) {
            Log::Info("Store sandbox: initialisation failed (PurchasingUnavailable)");
            if (listener != nullptr) {
                listener->OnInitializeFailed(InitFailureReason::PurchasingUnavailable);
            }
            return;
        }
        if (ids.empty()) {
            Log::Info("Store sandbox: initialisation failed (NoProductsAvailable)");
            if (listener != nullptr) {
                listener->OnInitializeFailed(InitFailureReason::NoProductsAvailable);
            }
            return;
        }
        // Receipts of open transactions belong to their products; a rebuilt list keeps them.
        std::vector<Product> rebuilt;
        for (const std::string& id : ids) {
            bool duplicate = false;
            for (const Product& p : rebuilt) {
                duplicate = duplicate || p.definitionId == id;
            }
            if (duplicate || id.empty()) {
                continue;
            }
            Product product = MakeProduct(id);
            if (const Product* old = FindProduct(id); old != nullptr && pending.count(id) != 0) {
                product.hasReceipt = old->hasReceipt;
                product.receipt = old->receipt;
                product.transactionId = old->transactionId;
            }
            rebuilt.push_back(std::move(product));
        }
        products = std::move(rebuilt);
        initialized = true;
        Log::Info("Store sandbox: initialised");
        if (listener != nullptr) {
            listener->OnInitialized();
        }
    });
}

void DesktopStore::RemoveListener(Listener& oldListener)
{
    if (listener == &oldListener) {
        listener = nullptr;
    }
}

const StoreService::Product* DesktopStore::FindProduct(std::string_view definitionId) const
{
    for (const Product& product : products) {
        if (product.definitionId == definitionId) {
            return &product;
        }
    }
    return nullptr;
}

const StoreService::Product* DesktopStore::FindByStoreSpecificId(std::string_view storeSpecificId) const
{
    for (const Product& product : products) {
        if (product.storeSpecificId == storeSpecificId) {
            return &product;
        }
    }
    return nullptr;
}

StoreService::Product* DesktopStore::Find(std::string_view definitionId)
{
    for (Product& product : products) {
        if (product.definitionId == definitionId) {
            return &product;
        }
    }
    return nullptr;
}

void DesktopStore::InitiatePurchase(std::string_view definitionId)
{
    std::string id(definitionId);
    const Product* product = FindProduct(id);
    std::optional<PurchaseFailureReason> refusal;
    if (!initialized) {
        refusal = PurchaseFailureReason::PurchasingUnavailable;
    } else if (purchaseInProgress || pending.count(id) != 0) {
        // Like a real store: one sheet at a time, and a consumable cannot be bought again while its
        // previous transaction is still open.
        refusal = PurchaseFailureReason::ExistingPurchasePending;
    } else if (product == nullptr || !product->availableToPurchase) {
        refusal = PurchaseFailureReason::ProductUnavailable;
    }
    if (refusal) {
        answers.Post([this, id, reason = *refusal] { Fail(id, reason); });
        return;
    }
    purchaseInProgress = true;
    Log::Info("Store sandbox: purchase sheet for " + id + " opened (sandbox: no payment is taken)");
    answers.Post([this, id] {
        purchaseInProgress = false;
        switch (purchaseOutcome) {
        case ServiceOutcome::Success: Complete(id); break;
        case ServiceOutcome::Fail: Fail(id, PurchaseFailureReason::PaymentDeclined); break;
        case ServiceOutcome::Cancel: Fail(id, PurchaseFailureReason::UserCancelled); break;
        }
    });
}

void DesktopStore::Fail(std::string_view definitionId, PurchaseFailureReason reason)
{
    std::string id(definitionId);
    Log::Info("Store sandbox: purchase of " + id + " failed (" + std::string(ReasonName(reason)) + ")");
    if (listener == nullptr) {
        return;
    }
    const Product* product = FindProduct(id);
    Product unknown;
    unknown.definitionId = id;
    unknown.storeSpecificId = id;
    listener->OnPurchaseFailed(product != nullptr ? *product : unknown, reason);
}

void DesktopStore::Complete(const std::string& definitionId)
{
    Product* product = Find(definitionId);
    if (product == nullptr) {
        Fail(definitionId, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    ++transactionCount;
    std::string transaction = "SANDBOX." + std::to_string(transactionCount);
    nlohmann::json inner = {
        {"orderId", transaction},
        {"productId", product->storeSpecificId},
        {"purchaseToken", "sandbox-token-" + std::to_string(transactionCount)},
    };
    nlohmann::json payload = {{"json", inner.dump()}, {"signature", ""}};
    nlohmann::json receipt = {{"Store", "DesktopSandbox"}, {"TransactionID", transaction}, {"Payload", payload.dump()}};
    product->hasReceipt = true;
    product->receipt = receipt.dump();
    product->transactionId = transaction;
    Log::Info("Store sandbox: purchase of " + definitionId + " completed (sandbox receipt, no payment taken)");
    if (listener == nullptr) {
        return;
    }
    Product delivered = *product;
    if (listener->ProcessPurchase(delivered) == ProcessingResult::Pending) {
        pending.insert(definitionId);
        Log::Info("Store sandbox: transaction of " + definitionId + " left pending");
    } else {
        Log::Info("Store sandbox: transaction of " + definitionId + " finished");
    }
}

void DesktopStore::ConfirmPendingPurchase(std::string_view definitionId)
{
    std::string id(definitionId);
    if (pending.erase(id) == 0) {
        Log::Warning("Store sandbox: no pending transaction of " + id + " to confirm");
        return;
    }
    if (Product* product = Find(id)) {
        product->hasReceipt = false;
        product->receipt.clear();
        product->transactionId.clear();
    }
    Log::Info("Store sandbox: pending transaction of " + id + " confirmed");
}

void DesktopStore::Pump()
{
    answers.Pump();
}

} // namespace eng
