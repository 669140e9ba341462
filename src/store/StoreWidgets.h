#pragma once

#include <string>
#include <string_view>

namespace eng {
class Object;
}

// Small lookups the store's popups share: a text, an image or an object below a root by hierarchy path.
// A missing object or component is skipped, so a popup with a part left out still works.
namespace StoreWidgets {

void SetText(eng::Object& root, std::string_view path, const std::string& text);
void SetSprite(eng::Object& root, std::string_view path, const std::string& sprite);
void SetActive(eng::Object& root, std::string_view path, bool active);
// "{currency} {price}" for a store product id, or `fallback` when its price has not arrived.
std::string PriceLabel(const std::string& bundleIdentifier, const std::string& fallback);
// The store is ready and has priced the product: its buy button is usable.
bool CanBuy(const std::string& bundleIdentifier);
// A buy button below root that looks and is usable only while the product can be bought.
void SetBuyable(eng::Object& root, std::string_view path, const std::string& bundleIdentifier);

} // namespace StoreWidgets
