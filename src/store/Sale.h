#pragma once

#include "core/PopupMenuBase.h"

#include <string>

// The sale popup: the lobby's one-off offer (GameData::saleData) with its old and new amounts, its price
// and its bonus; "Buy" starts the purchase of the offer.
class Sale : public PopupMenuBase {
public:
    void OnShow() override;
    void OnClick(const std::string& name) override;
};
