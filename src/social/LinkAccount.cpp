/*
 * Writes the current free-chips amount into the popup's label each time it is shown, and answers
 * its buttons with an analytics event and, for the link button, a Facebook login.
 */
#include "social/LinkAccount.h"

#include "core/GameAnalytics.h"
#include "core/GameData.h"
#include "core/GameModelFactory.h"
#include "core/MiscHelper.h"
#include "social/FacebookManager.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

ENG_REGISTER_COMPONENT(LinkAccount);

void LinkAccount::OnShow()
{
    PopupMenuBase::OnShow();
    if (eng::Object* label = GetObject().Find("PopupBG/Content/GetFreeContainer/Text")) {
        if (eng::Text* text = label->GetComponent<eng::Text>()) {
            const std::int64_t chips = GameModelFactory::Instance().gameData.socialConvertionChips;
            text->SetText("Get <size=20><b>" + MiscHelper::ToKiloFormat(chips) + "</b></size> FREE CHIPS");
        }
    }
}

void LinkAccount::OnClick(const std::string& name)
{
    PopupMenuBase::OnClick(name);
    if (name == "FacebookLink") {
        // Logged before the manager is looked up, so the tap is counted even when no
        // FacebookManager exists and no login starts.
        GameAnalytics::Log(FirebaseManager::EventName::Lobby_FB_popup_FB_click);
        if (FacebookManager* manager = FacebookManager::instance) {
            manager->Login(true);
        }
    } else if (name == "Close" || name == "Back") {
        GameAnalytics::Log(FirebaseManager::EventName::Lobby_FB_popup_close);
    }
}
