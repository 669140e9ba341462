/*
 * Fills the sale popup from the lobby's offer and starts its purchase. Each fill copies the offer
 * and the store's readiness; the frame check and the buy tap compare that copy with the live data,
 * and a difference leads to a new fill. The purchase is made from the copy.
 */
#include "store/Sale.h"

#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "core/ShopData.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "store/CorvaneIAP.h"
#include "store/StoreWidgets.h"

#include <cmath>

ENG_REGISTER_COMPONENT(Sale);

void Sale::OnShow()
{
    PopupMenuBase::OnShow();
    Fill();
}

void Sale::OnFrame()
{
    const CorvaneIAP* store = CorvaneIAP::Existing();
    if ((store != nullptr && store->IsInitialized()) != shownStoreReady || OfferChanged()) {
        Fill();
    }
}

// An offer on one side only counts as a change; none on both sides does not. When both exist, just
// these five fields decide.
bool Sale::OfferChanged() const
{
    const auto& sale = GameModelFactory::Instance().gameData.saleData;
    if (!sale || !shownOffer) {
        return sale.has_value() != shownOffer.has_value();
    }
    return sale->bundleIdentifier != shownOffer->bundleIdentifier || sale->quantity != shownOffer->quantity ||
           sale->totalQuantity != shownOffer->totalQuantity || sale->bonusPercentage != shownOffer->bonusPercentage ||
           sale->bonusIncrementPercentage != shownOffer->bonusIncrementPercentage;
}

void Sale::Fill()
{
    const CorvaneIAP* store = CorvaneIAP::Existing();
    shownStoreReady = store != nullptr && store->IsInitialized();
    const auto& sale = GameModelFactory::Instance().gameData.saleData;
    // Copied before the empty check: otherwise a withdrawn offer would differ from the copy on
    // each frame and be filled again each time. The old texts stay, but Buy then finds nothing to
    // purchase.
    shownOffer = sale;
    if (!sale) {
        return;
    }
    eng::Object& root = GetObject();
    StoreWidgets::SetText(root, "PopupBG/Old/Value", MiscHelper::ToKiloFormat(sale->quantity));
    StoreWidgets::SetText(root, "PopupBG/New/Value", MiscHelper::ToKiloFormat(sale->totalQuantity));
    StoreWidgets::SetText(root, "PopupBG/New/Shadow", MiscHelper::ToKiloFormat(sale->totalQuantity));
    StoreWidgets::SetText(root, "PopupBG/ForJust", "For just " + StoreWidgets::PriceLabel(sale->bundleIdentifier, "INR ?"));
    StoreWidgets::SetBuyable(root, "PopupBG/Buy", sale->bundleIdentifier);
    // Halves round away from zero, so 12.5 shows as 13%.
    StoreWidgets::SetText(root, "PopupBG/Percentage",
                          std::to_string(static_cast<long long>(std::lround(sale->bonusPercentage))) + "%");
}

void Sale::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    if (name != "Buy") {
        return;
    }
    // An offer that changed since the popup was filled is shown first; the next tap buys it.
    if (OfferChanged()) {
        Fill();
        return;
    }
    CorvaneIAP* store = CorvaneIAP::Instance();
    if (shownOffer && store != nullptr) {
        store->Buy(*shownOffer, "sale", "");
    }
}
