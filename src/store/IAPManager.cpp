/*
 * Passes buy calls on to whatever network the holder carries at that moment; while it is empty, a
 * call ends with a logged warning.
 */
#include "store/IAPManager.h"

#include "engine/core/Log.h"

namespace PluginManager {

IAPManager& IAPManager::Instance()
{
    static IAPManager manager;
    return manager;
}

// Callers must test the result for null, since the warning alone does not stop a call.
IIAPBase* IAPManager::Network()
{
    if (!holder.network) {
        eng::Log::Warning("Please Initialize IAP Network");
    }
    return holder.network.get();
}

void IAPManager::BuyConsumableProductWithID(const std::string& productId)
{
    if (IIAPBase* network = Network()) {
        network->BuyConsumableProduct(productId);
    }
}

void IAPManager::BuyNonConsumableProductWithID(const std::string& productId)
{
    if (IIAPBase* network = Network()) {
        network->BuyNonConsumableProduct(productId);
    }
}

void IAPManager::BuySubscritionProductWithID(const std::string& productId)
{
    if (IIAPBase* network = Network()) {
        network->BuySubscriptionProduct(productId);
    }
}

} // namespace PluginManager
