/*
 * Fills the paytable popup when it is created: online, the payout text of each hand is looked up
 * in the model and written to the row whose name matches HandName. Offline, or before the Slots
 * model exists, OnCreate leaves early and the scene's own texts remain.
 */
#include "slots/SlotsGameInfo.h"

#include "core/FtueManager.h"
#include "core/GameAnalytics.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <array>

ENG_REGISTER_COMPONENT(SlotsGameInfo);

std::string_view SlotsGameInfo::HandName(SlotsGameData::Suit hand)
{
    static constexpr std::array<std::string_view, SlotsGameData::SuitCount> names = {
        "OnePair", "TwoPair", "ThreeOfAKind", "FourOfAKind", "FiveOfAKind",
        "FullHouse", "Straight", "Flush", "StraightFlush", "RoyalFlush",
    };
    // These names have to match the row objects in the scene and follow the Suit order. A value
    // outside the enum gives an empty name.
    const auto index = static_cast<std::size_t>(hand);
    return index < names.size() ? names[index] : std::string_view{};
}

void SlotsGameInfo::OnCreate()
{
    PopupMenuBase::OnCreate();
    const GameManager* manager = GameManager::Existing();
    const auto& model = GameModelFactory::Instance().gameData.slotsGameData;
    if (manager == nullptr || !manager->isOnline || !model) {
        return;
    }
    const eng::Object* layout = GetObject().Find(PayoutLayoutPath);
    if (layout == nullptr) {
        return;
    }
    for (int value = 0; value < SlotsGameData::SuitCount; ++value) {
        const auto hand = static_cast<SlotsGameData::Suit>(value);
        const auto payout = model->slotsPayouts.find(hand);
        // By child name, one level at a time: a hand name never reaches another object.
        const eng::Object* row = layout->FindChild(HandName(hand));
        const eng::Object* chips = row ? row->FindChild("Chips") : nullptr;
        eng::Object* textObject = chips ? chips->FindChild("Text") : nullptr;
        eng::Text* text = textObject ? textObject->GetComponent<eng::Text>() : nullptr;
        // The lookups above pass a null along, so a row with a missing child, or a hand without a
        // payout, keeps the text it has and the loop goes on to the next hand.
        if (text != nullptr && payout != model->slotsPayouts.end()) {
            text->SetText("X  " + payout->second);
        }
    }
}

void SlotsGameInfo::GoBack()
{
    GameAnalytics::SendFtue(FtueManager::EventName::Slots_info_popup_close_btn_click);
    PopupMenuBase::GoBack();
}
