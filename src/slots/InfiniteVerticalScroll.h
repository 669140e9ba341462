#pragma once

#include "slots/ReelStrip.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {
class Object;
}

// One reel of the slot screen: a clipped column whose child "Content" holds a few card objects (prefab
// "SlotCard") that show the strip's cards at the strip's offset; the motion itself is ReelStrip's, advanced
// by game time every frame. At rest the content's children 1 to 3 are rows 0 to 2, named by their codes.
class InfiniteVerticalScroll : public eng::Component {
public:
    static constexpr const char* CardPrefab = "SlotCard";

    void ReadProperties(eng::Properties& properties) override;
    void OnFrame() override;

    // Builds the strip from a freshly shuffled deck. The reel with instantiateInitialCardDeck (built
    // first) fills `sharedStartDeck` with its deck; every reel then takes its start cards from it.
    void Build(std::vector<std::string>& sharedStartDeck);
    bool IsBuilt() const { return strip.has_value(); }
    ReelStrip& Strip() { return *strip; }
    const ReelStrip& Strip() const { return *strip; }
    // The card object showing row `row` (0 to 2) at rest.
    eng::Object* CardAtRow(int row) const;
    // Places the card objects for the strip's offset and gives them their pictures.
    void Layout();

    static void ShowCode(eng::Object& card, const std::string& code);

    bool instantiateInitialCardDeck = false;
    float cardHeight = 170.0f;

private:
    std::optional<ReelStrip> strip;
    std::vector<eng::Ref<eng::Object>> cards;
};
