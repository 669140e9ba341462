/*
 * Shows a spinning reel with a small fixed pool of card objects that are repositioned and redrawn
 * instead of created as the reel moves. Build makes the strip and the pool, OnFrame advances the
 * strip while it spins, and Layout turns the strip's offset into card positions and codes. Until
 * Build has run there is no strip, and OnFrame and Layout do nothing.
 */
#include "slots/InfiniteVerticalScroll.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

#include <cmath>

ENG_REGISTER_COMPONENT(InfiniteVerticalScroll);

namespace {

constexpr int PoolSize = ReelStrip::Rows + 2; // a row above and below the view, for the cards in motion

void SetActive(eng::Object* object, bool active)
{
    if (object != nullptr && object->ActiveSelf() != active) {
        object->SetActive(active);
    }
}

void SetSprite(eng::Object* object, const std::string& sprite)
{
    if (eng::Image* image = object ? object->GetComponent<eng::Image>() : nullptr) {
        image->SetSprite(sprite);
    }
}

std::string SuitSymbol(char suit)
{
    switch (suit) {
    case 'c': return "Art/SlotsCardsNew/Club";
    case 'd': return "Art/SlotsCardsNew/Diamond";
    case 'h': return "Art/SlotsCardsNew/Heart";
    default: return "Art/SlotsCardsNew/Spade";
    }
}

} // namespace

void InfiniteVerticalScroll::ReadProperties(eng::Properties& properties)
{
    properties.Read("instantiateInitialCardDeck", instantiateInitialCardDeck);
    // Must not be zero, since Layout divides the offset by it.
    properties.Read("cardHeight", cardHeight);
}

void InfiniteVerticalScroll::Build(std::vector<std::string>& sharedStartDeck)
{
    std::vector<std::string> deck =
        ReelStrip::ShuffledDeck([](int lo, int hi) { return eng::Random::Range(lo, hi + 1); });
    // The reel with this flag overwrites the shared deck, and every reel then takes its start
    // cards from it, so the flagged reel has to be built before those that should match it. The
    // copy must precede the move into the strip.
    if (instantiateInitialCardDeck) {
        sharedStartDeck = deck;
    }
    strip.emplace(std::move(deck), cardHeight);
    if (!strip->TakeStartCards(sharedStartDeck)) {
        eng::Log::Error("Reel " + GetObject().Name() + ": the shared start deck is too short (" +
                        std::to_string(sharedStartDeck.size()) + " cards); the reel starts on its own cards");
    }
    eng::Object* content = GetObject().FindChild("Content");
    if (content == nullptr) {
        eng::Log::Error("Reel " + GetObject().Name() + " has no child \"Content\"");
        return;
    }
    cards.clear();
    for (int i = 0; i < PoolSize; ++i) {
        eng::Object* card = content->GetChild(i);
        if (card == nullptr) {
            card = eng::Instantiate(CardPrefab, content);
        }
        if (card != nullptr) {
            cards.emplace_back(card);
        }
    }
    Layout();
}

eng::Object* InfiniteVerticalScroll::CardAtRow(int row) const
{
    // Row 0, the top visible row, is cards[1]. Row -1 is the card above the view; anything lower
    // wraps to a huge index and gives null.
    const auto index = static_cast<std::size_t>(row + 1);
    return index < cards.size() ? cards[index].Get() : nullptr;
}

void InfiniteVerticalScroll::OnFrame()
{
    if (!strip || !strip->IsSpinning()) {
        return;
    }
    strip->Advance(eng::Time::DeltaTime());
    Layout();
}

void InfiniteVerticalScroll::Layout()
{
    if (!strip) {
        return;
    }
    const float rows = strip->Offset() / cardHeight;
    // Floor keeps the fraction between 0 and 1 for negative offsets too. With cardHeight 100 and
    // offset 250, rows is 2.5: row 0 sits at y = -50 and shows code index 0 - 2 = -2. When the
    // offset reaches 300, each row takes over the code of the row above, so the motion has no
    // jump.
    const float whole = std::floor(rows);
    const float fraction = rows - whole;
    const auto first = static_cast<std::int64_t>(whole);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        eng::Object* card = cards[i].Get();
        if (card == nullptr) {
            continue;
        }
        const int row = static_cast<int>(i) - 1;
        auto& rect = card->Rect();
        rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
        rect.pivot = {0.5f, 1.0f};
        rect.anchoredPosition = {0.0f, -(static_cast<float>(row) + fraction) * cardHeight};
        const std::string& code = strip->CodeAt(row - first);
        // The object's name records the code it shows, so sprites are set only when the code
        // changes. Renaming a card elsewhere would force or suppress a redraw.
        if (card->Name() != code) {
            ShowCode(*card, code);
        }
    }
}

void InfiniteVerticalScroll::ShowCode(eng::Object& card, const std::string& code)
{
    card.SetName(code);
    const bool special = code == "jc" || code == "sc";
    eng::Object* face = card.FindChild("Face");
    SetActive(face, special);
    SetActive(card.FindChild("Number"), !special);
    SetActive(card.FindChild("Symbol"), !special);
    if (special) {
        SetSprite(face, "Art/Cards/" + code);
        return;
    }
    // The first character picks the symbol and the rest the number sprite: "h7" shows Heart and
    // "Art/SlotsCardsNew/7". The code must not be empty, or substr(1) throws.
    SetSprite(card.FindChild("Number"), "Art/SlotsCardsNew/" + code.substr(1));
    SetSprite(card.FindChild("Symbol"), SuitSymbol(code[0]));
}
