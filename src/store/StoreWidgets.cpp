/*
 * Fills named parts of a store popup and ties its buy buttons to the state of the store. The
 * setters look up an object by path, then its component, and do nothing when either is absent.
 * Price text and button state both rest on the price lookup for a product id and are set once per
 * call, so a caller repeats the calls when prices arrive.
 */
#include "store/StoreWidgets.h"

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "store/CorvaneIAP.h"

namespace StoreWidgets {

void SetText(eng::Object& root, std::string_view path, const std::string& text)
{
    if (eng::Object* object = root.Find(path)) {
        if (auto* label = object->GetComponent<eng::Text>()) {
            label->SetText(text);
        }
    }
}

void SetSprite(eng::Object& root, std::string_view path, const std::string& sprite)
{
    if (eng::Object* object = root.Find(path)) {
        if (auto* image = object->GetComponent<eng::Image>()) {
            image->SetSprite(sprite);
        }
    }
}

void SetActive(eng::Object& root, std::string_view path, bool active)
{
    if (eng::Object* object = root.Find(path)) {
        object->SetActive(active);
    }
}

std::string PriceLabel(const std::string& bundleIdentifier, const std::string& fallback)
{
    const auto price = CorvaneIAP::PricePair(bundleIdentifier);
    return price ? price->first + " " + price->second : fallback;
}

bool CanBuy(const std::string& bundleIdentifier)
{
    const CorvaneIAP* store = CorvaneIAP::Existing();
    // Existing() may return null, so the pointer is tested before use. A ready store that has no
    // price for this product still gives false.
    return store != nullptr && store->IsInitialized() && CorvaneIAP::PricePair(bundleIdentifier).has_value();
}

void SetBuyable(eng::Object& root, std::string_view path, const std::string& bundleIdentifier)
{
    // An empty path means the root itself carries the button.
    eng::Object* object = path.empty() ? &root : root.Find(path);
    if (auto* button = object == nullptr ? nullptr : object->GetComponent<eng::Button>()) {
        button->SetInteractable(CanBuy(bundleIdentifier));
    }
}

} // namespace StoreWidgets
