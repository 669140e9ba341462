#pragma once

#include "store/IIAPBase.h"

#include <memory>
#include <string>

namespace PluginManager {

// Holds the store network of the plug-in layer; none is ever set.
struct IAPNetworksHolder {
    std::unique_ptr<IIAPBase> network;
};

// The plug-in layer's store front: forwards the three buy operations to its network and, without one,
// warns. A plain shared object made on first use.
class IAPManager {
public:
    static IAPManager& Instance();

    void BuyConsumableProductWithID(const std::string& productId);
    void BuyNonConsumableProductWithID(const std::string& productId);
    void BuySubscritionProductWithID(const std::string& productId);

    IAPNetworksHolder holder;

private:
    IIAPBase* Network();
};

} // namespace PluginManager
