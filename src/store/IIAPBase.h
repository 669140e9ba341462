#pragma once

#include <functional>
#include <string>

namespace PluginManager {

// A store network as the plug-in layer declares it: buying consumables, non-consumables and subscriptions,
// with notifications of success and failure. No network implements it; the store component drives the
// platform's purchase service itself.
class IIAPBase {
public:
    using OnPurchase = std::function<void(const std::string& productId)>;

    virtual ~IIAPBase() = default;

    virtual void Init() = 0;
    virtual void BuyConsumableProduct(const std::string& productId) = 0;
    virtual void BuyNonConsumableProduct(const std::string& productId) = 0;
    virtual void BuySubscriptionProduct(const std::string& productId) = 0;
    virtual void SubscribeOnProductPurchaseSuccess(const void* owner, OnPurchase handler) = 0;
    virtual void UnsubscribeOnProductPurchaseSuccess(const void* owner) = 0;
    virtual void SubscribeOnProductPurchaseFailed(const void* owner, OnPurchase handler) = 0;
    virtual void UnsubscribeOnProductPurchaseFailed(const void* owner) = 0;
};

} // namespace PluginManager
