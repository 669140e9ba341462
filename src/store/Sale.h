#pragma once

#include "core/PopupMenuBase.h"
#include "core/ShopData.h"

#include <optional>
#include <string>

// The sale popup: the lobby's one-off offer (GameData::saleData) with its old and new amounts, its price
// and its bonus; "Buy" starts the purchase of the offer.
//
// The store tells no screen when it becomes ready: like the shop, the popup fills itself again when the
// store's readiness changes while it is open, so its price and buy button come with the store. It follows
// the lobby's offer the same way: a new "Sale" line while it is open shows the new offer, and "Buy" buys the
// offer on screen, never one the player has not seen.
class Sale : public PopupMenuBase {
public:
    void OnShow() override;
    void OnFrame() override;
    void OnClick(const std::string& name) override;

private:
    void Fill();
    // The lobby's offer differs from the one on screen.
    bool OfferChanged() const;

    bool shownStoreReady = false;
    std::optional<ShopData> shownOffer;
};
