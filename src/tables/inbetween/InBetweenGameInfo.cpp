/*
 * Fills the popup's label from the current bet level and game id on each showing. InfoText builds
 * the string without touching the popup; OnShow finds the level and the label, and writes nothing
 * when the label or its text component is absent.
 */
#include "tables/inbetween/InBetweenGameInfo.h"

#include "core/GameBetData.h"
#include "core/GameManager.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

ENG_REGISTER_COMPONENT(InBetweenGameInfo);

std::string InBetweenGameInfo::InfoText(const GameBetData* level, const std::string& gameId)
{
    // Taking the field as a member pointer keeps the null check for the three amounts in one
    // place.
    const auto amount = [level](std::int64_t GameBetData::*field) {
        return MiscHelper::ToKiloFormat(level != nullptr ? level->*field : 0);
    };
    return ": " + (level != nullptr ? level->gc : std::string()) + " \n : " + amount(&GameBetData::ante) + " \n : " +
           amount(&GameBetData::bet1) + " \n : " + amount(&GameBetData::maxBet) + " \n : " + gameId;
}

void InBetweenGameInfo::OnShow()
{
    PopupMenuBase::OnShow();
    const GameManager* manager = GameManager::Existing();
    const GameBetData* level = manager != nullptr ? manager->gameBetData.get() : nullptr;
    if (eng::Object* label = GetObject().Find("PopupBG/Content/GameInfo")) {
        if (auto* text = label->GetComponent<eng::Text>()) {
            text->SetText(InfoText(level, GameModelFactory::Instance().userDetails.gameId));
        }
    }
}
